// The component builder: the name step, then the subgroup step, shown one at
// a time until the user cancels or the subgroup step stores the component.
#pragma once

#include "database/component_store.h"
#include "platform/forms/forms.h"

#include <functional>

namespace solvexa {

// Runs the two-step builder (both steps centre over `mainWindow`).
// `completion` runs when the builder ends, before its two windows are
// unloaded. A completed run has appended exactly one component at the end of
// `store`; a cancelled one has changed nothing. The steps are owned by
// `owner`, the window the builder was started from, so that they stand above
// it and take no task-bar entry of their own.
void RunComponentBuilder(ComponentStore& store, const forms::Form& mainWindow,
                         const std::function<void()>& completion = {}, QWidget* owner = nullptr);

}  // namespace solvexa
