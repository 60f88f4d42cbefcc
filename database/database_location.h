// Where the component database lives. The program keeps DATABASE.SVX (and
// the files that go with it: DATABASE.BAK, the lock, the properties) beside
// itself when its folder is the user's own to write: a per-user install, a
// build folder, a copied program folder. A system-wide install's folder is
// not, so there each user gets a database of their own in
// $XDG_DATA_HOME/solvexa/ (by default ~/.local/share/solvexa/); a
// DATABASE.SVX shipped in the program folder gives its starting contents and
// is never written. The window program and the calculator both ask here.
#pragma once

#include <filesystem>
#include <string>

#include "platform/text/status.h"

namespace solvexa {

// Name of the per-user database folder below the user's data folder.
inline constexpr const char* kUserDataFolderName = "solvexa";

// What the choice of folder is made from, gathered by ObserveLocationFacts.
struct LocationFacts {
  bool ownedByUser = false;  // the program folder's owner is the effective user
  bool writable = false;     // the effective user may create files in it
  bool superuser = false;    // the effective user is root
  std::string xdgDataHome;   // $XDG_DATA_HOME, empty when unset
  std::string home;          // $HOME, else the home folder of the user's account
};

struct DatabaseLocation {
  std::filesystem::path directory;  // holds DATABASE.SVX and the files beside it
  bool besideProgram = true;        // directory is the program folder itself
  // The program folder, when the database is the user's own elsewhere: a
  // DATABASE.SVX there is the starting contents of a new user database.
  std::filesystem::path startingContentsDirectory;
};

// The rule, as a function of plain values. The program folder is the user's
// when the user owns it and may write in it. Root owns the system's folders
// too, so for root a folder under /usr or /opt is never its own. Otherwise
// the folder is $XDG_DATA_HOME/solvexa when that variable holds an absolute
// path, else HOME/.local/share/solvexa; without any home folder the database
// stays beside the program (where saves then fail with their message).
[[nodiscard]] DatabaseLocation ChooseDatabaseLocation(const std::filesystem::path& programDirectory,
                                                      const LocationFacts& facts);

// The facts for `programDirectory` as the file system and the environment
// give them now. Changes nothing.
[[nodiscard]] LocationFacts ObserveLocationFacts(const std::filesystem::path& programDirectory);

// ChooseDatabaseLocation over the observed facts. Changes nothing.
[[nodiscard]] DatabaseLocation FindDatabaseLocation(const std::filesystem::path& programDirectory);

// Makes a per-user database folder ready for the first start: creates the
// folder (each new level with mode 0700) and, when it holds no DATABASE.SVX
// yet, copies the program folder's DATABASE.SVX (and DATABASE.PROPS) there
// as the starting contents. The copy is made whole under a temporary name
// and never replaces a file that is there. Does nothing for a database
// beside the program. When the folder cannot be made the load that follows
// reports it; the status only says why: the code of the failed call (IOError,
// PermissionDenied), or CheckDatabaseFolder's for a folder another user made
// or may write in; its message is for the user.
[[nodiscard]] Status PrepareDatabaseLocation(const DatabaseLocation& location);

// The folder whose DATABASE.SVX a reader that never writes (the calculator)
// takes: the location's folder, or, while a per-user database has not been
// started yet, the program folder with its starting contents.
[[nodiscard]] std::filesystem::path DatabaseDirectoryToRead(const DatabaseLocation& location);

}  // namespace solvexa
