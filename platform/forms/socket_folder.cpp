// Choosing and checking the previous-copy socket's folder.
#include "platform/forms/socket_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace solvexa::forms {

namespace {

// Copies the value, because the pointer from getenv may not outlive a later change to the
// environment. A variable set to nothing comes back as an empty string, which Absolute turns down
// just as it does an unset one.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

// Creates `path` and its missing parents; only the last one gets mode 0700
// (the parents are ordinary folders of the user's home).
void MakeFolders(const std::string& path) {
  // The search starts at 1 to skip the root slash: "/h/u/solvexa" makes "/h", "/h/u", then the
  // whole path. Results of mkdir are ignored, since an existing folder also fails; a real failure
  // surfaces in the CheckPrivateFolder call that follows.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    ::mkdir(path.substr(0, at).c_str(), 0755);
  }
  ::mkdir(path.c_str(), 0700);
}

}  // namespace

SocketEnvironment SocketEnvironment::FromProcess() {
  return {Variable("XDG_RUNTIME_DIR"), Variable("XDG_STATE_HOME"), Variable("HOME")};
}

std::string CheckPrivateFolder(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself; stat would follow it, and the link test below could never
  // match.
  if (::lstat(path.c_str(), &info) != 0) {
    return "The folder " + path + " cannot be used: " + std::strerror(errno) + ".";
  }
  if (S_ISLNK(info.st_mode)) return "The folder " + path + " is a symbolic link.";
  if (!S_ISDIR(info.st_mode)) return path + " is not a folder.";
  if (info.st_uid != ::geteuid()) return "The folder " + path + " belongs to another user.";
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Each shift isolates one octal digit, so mode 0750 reads "750".
    return "The folder " + path + " may be entered by other users (mode " +
           std::to_string((info.st_mode >> 6) & 7) + std::to_string((info.st_mode >> 3) & 7) +
           std::to_string(info.st_mode & 7) + ").";
  }
  return {};
}

SocketFolder ChooseSocketFolder(const SocketEnvironment& environment) {
  // A runtime folder that fails is passed over and its reason dropped.
  if (Absolute(environment.runtimeDir) && CheckPrivateFolder(*environment.runtimeDir).empty()) {
    return {*environment.runtimeDir, {}};
  }
  std::string state;
  if (Absolute(environment.stateHome)) {
    state = *environment.stateHome + "/solvexa";
  } else if (Absolute(environment.home)) {
    state = *environment.home + "/.local/state/solvexa";
  } else {
    return {{}, "Neither XDG_RUNTIME_DIR nor HOME names a folder for the previous-copy check."};
  }
  // A base ending in a slash leaves a doubled one: "/s/" gives "/s//solvexa", shortened here to
  // "/s/solvexa".
  while (state.size() > 1 && state.find("//") != std::string::npos) {
    state.erase(state.find("//"), 1);
  }
  // An existing folder keeps its mode, so one with 0755 is refused below, not tightened.
  MakeFolders(state);
  if (std::string problem = CheckPrivateFolder(state); !problem.empty()) {
    return {{}, problem + " It is not used for the previous-copy check."};
  }
  return {state, {}};
}

}  // namespace solvexa::forms
