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
#include "platform/text/status.h"
#include "ui/main/user_message.h"

namespace solvexa {

[[nodiscard]] std::optional<UserMessage> StartupNotice(const LoadReport& report);

// The notice when the database folder is refused (CheckDatabaseFolder
// gives PermissionDenied): the program runs, but nothing is saved there.
// Nothing for any other status: a folder that cannot be reached is told by
// the load.
[[nodiscard]] std::optional<UserMessage> FolderNotice(const Status& folder);

// The notice when the previous-copy check cannot run (`problem` says why,
// empty when it runs): a second copy would then start beside this one.
[[nodiscard]] std::optional<UserMessage> SingleCopyNotice(const std::string& problem);

// The notice about DATABASE.PROPS: nothing when it was read or is missing,
// a "Please note" message when it could not be read whole (a copy kept as
// DATABASE.PROPS.BAK), or was refused (a special file, a link leading
// nowhere: with the reason). The components themselves are not affected.
[[nodiscard]] std::optional<UserMessage> PropertiesNotice(const PropertiesLoadReport& report);

}  // namespace solvexa
