// The component builder: the name step, then the subgroup step, shown one at
// a time until the user cancels or the subgroup step stores the component.
#pragma once

#include "database/component_store.h"
#include "platform/forms/forms.h"
#include "ui/builder/builder_model.h"

#include <functional>
#include <string_view>

namespace solvexa {

// Work to do when the builder ends, before its windows are unloaded; it is
// told how the run ended.
using BuilderCompletion = std::function<void(BuilderOutcome)>;

// Runs the two-step builder (both steps centre over `mainWindow`).
// `completion` runs when the builder ends, before its two windows are
// unloaded. A stored run has appended exactly one component at the end of
// `store`; a cancelled or refused one has changed nothing. The steps are
// owned by `owner`, the window the builder was started from, so that they
// stand above it and take no task-bar entry of their own.
[[nodiscard]] BuilderOutcome RunComponentBuilder(ComponentStore& store,
                                                 const forms::Form& mainWindow,
                                                 const BuilderCompletion& completion = {},
                                                 QWidget* owner = nullptr);
// The same, for completion work that need not know how the run ended.
[[nodiscard]] BuilderOutcome RunComponentBuilder(ComponentStore& store,
                                                 const forms::Form& mainWindow,
                                                 const std::function<void()>& completion,
                                                 QWidget* owner = nullptr);

// Opens the subgroup step alone on the component at record `position`
// (1-based), with the rows of its group text `groups`, and shows it until
// the user leaves it. A stored edit has replaced that record's group text;
// a cancelled or refused one has changed nothing.
[[nodiscard]] BuilderOutcome EditComponentGroups(ComponentStore& store,
                                                 const forms::Form& mainWindow, int position,
                                                 std::string_view groups, QWidget* owner = nullptr);

}  // namespace solvexa
