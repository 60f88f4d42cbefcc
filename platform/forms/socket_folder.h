// Where the previous-copy check keeps its socket: a folder that belongs to
// the user and that only the user may enter, so that no other user can
// listen in the socket's place, plant a link there or block the name.
#pragma once

#include <optional>
#include <string>

namespace solvexa::forms {

// The environment the choice depends on; an unset variable is std::nullopt.
struct SocketEnvironment {
  std::optional<std::string> runtimeDir;  // XDG_RUNTIME_DIR
  std::optional<std::string> stateHome;   // XDG_STATE_HOME
  std::optional<std::string> home;        // HOME
  static SocketEnvironment FromProcess();
};

struct SocketFolder {
  std::string path;     // the folder to use; empty when none passed the check
  std::string problem;  // why no folder can be used, for the user (path empty)
};

// Checks that `path` is a folder (not a link to one) owned by this user
// with no access for group or others. The empty text when it is, else why not.
[[nodiscard]] std::string CheckPrivateFolder(const std::string& path);

// XDG_RUNTIME_DIR when it passes CheckPrivateFolder; else the program's
// state folder, XDG_STATE_HOME/solvexa (XDG_STATE_HOME when it is an
// absolute path) or HOME/.local/state/solvexa, created with mode 0700 when
// missing and then checked the same way. A folder that fails the check is
// never used.
[[nodiscard]] SocketFolder ChooseSocketFolder(const SocketEnvironment& environment);

}  // namespace solvexa::forms
