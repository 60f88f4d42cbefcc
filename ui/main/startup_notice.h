// What the main window tells the user at start-up about the component
// database file: nothing when it was read or newly created, a "Please note"
// message when it could not be read or was cut short (saying whether a copy
// of it is kept as DATABASE.BAK), or when a missing file could not be created
// (with the reason).
#pragma once

#include <optional>
#include <string>

#include "database/component_properties.h"
#include "database/database_file.h"
#include "ui/main/user_message.h"

namespace solvexa {

[[nodiscard]] std::optional<UserMessage> StartupNotice(const LoadReport& report);

// The notice when the previous-copy check cannot run (`problem` says why,
// empty when it runs): a second copy would then start beside this one.
[[nodiscard]] std::optional<UserMessage> SingleCopyNotice(const std::string& problem);

// The notice about DATABASE.PROPS: nothing when it was read or is missing,
// a "Please note" message when it could not be read whole (a copy kept as
// DATABASE.PROPS.BAK). The components themselves are not affected.
[[nodiscard]] std::optional<UserMessage> PropertiesNotice(const PropertiesLoadReport& report);

}  // namespace solvexa
