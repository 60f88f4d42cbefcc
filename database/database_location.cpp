// The database folder rule and the first start of a per-user database.
#include "database/database_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "database/atomic_file.h"
#include "database/component_properties.h"
#include "database/database_file.h"
#include "database/database_lock.h"

namespace solvexa {
namespace {

namespace fs = std::filesystem;

// The files a per-user database starts from, taken from the program folder.
// DATABASE.SVX last: its presence is what marks the database as started.
constexpr std::array<std::string_view, 2> kStartingFiles = {kPropertiesFileName, kDatabaseFileName};

// Folders of the installed system that root owns without their being its own.
constexpr std::array<std::string_view, 2> kSystemFolders = {"/usr", "/opt"};

bool LiesIn(const fs::path& path, std::string_view folder) {
  const std::string text = path.lexically_normal().generic_string();
  return text.size() >= folder.size() && text.compare(0, folder.size(), folder) == 0 &&
         (text.size() == folder.size() || text[folder.size()] == '/');
}

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Creates every missing level of `folder` with mode 0700, as a user's data
// folder should be; returns 0 or the errno value of the failing level.
int MakeFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return errno;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Copies `source` to `target` unless `target` exists: the bytes go to a
// temporary file beside `target`, which is flushed and then linked to its
// name, so that `target` appears whole or not at all and a file put there
// meanwhile is never replaced. Returns 0 or an errno value.
int CopyOnce(const fs::path& source, const fs::path& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  fs::path temp = target;
  temp += ".new" + std::to_string(::getpid());
  const int out =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0)
        error = errno;
      else
        done += put;
    }
    if (error != 0) break;
  }
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  if (error == 0 && ::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) error = errno;
  ::unlink(temp.c_str());
  return error;
}

}  // namespace

DatabaseLocation ChooseDatabaseLocation(const fs::path& programDirectory,
                                        const LocationFacts& facts) {
  bool own = facts.ownedByUser && facts.writable;
  if (own && facts.superuser) {
    for (const std::string_view folder : kSystemFolders) {
      if (LiesIn(programDirectory, folder)) own = false;
    }
  }
  if (own) return {programDirectory, true, {}};

  fs::path data;
  if (!facts.xdgDataHome.empty() && fs::path(facts.xdgDataHome).is_absolute()) {
    data = facts.xdgDataHome;  // a relative value is to be ignored
  } else if (!facts.home.empty()) {
    data = fs::path(facts.home) / ".local" / "share";
  } else {
    return {programDirectory, true, {}};
  }
  return {(data / kUserDataFolderName).lexically_normal(), false, programDirectory};
}

LocationFacts ObserveLocationFacts(const fs::path& programDirectory) {
  LocationFacts facts;
  const uid_t user = ::geteuid();
  struct stat info {};
  if (!programDirectory.empty() && ::stat(programDirectory.c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    facts.ownedByUser = info.st_uid == user;
    facts.writable = ::faccessat(AT_FDCWD, programDirectory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  }
  facts.superuser = user == 0;
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) facts.xdgDataHome = xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    facts.home = home;
  } else if (const passwd* account = ::getpwuid(user); account != nullptr && account->pw_dir) {
    facts.home = account->pw_dir;
  }
  return facts;
}

DatabaseLocation FindDatabaseLocation(const fs::path& programDirectory) {
  return ChooseDatabaseLocation(programDirectory, ObserveLocationFacts(programDirectory));
}

Status PrepareDatabaseLocation(const DatabaseLocation& location) {
  if (location.besideProgram) return Status::Ok();
  if (const int error = MakeFolders(location.directory); error != 0) {
    return Status::FromErrno(error, "The folder " + location.directory.string() +
                                        " could not be created: " + ErrorText(error) + ".");
  }
  // A folder of that name that another user made, or may write in, gets nothing.
  if (Status folder = CheckDatabaseFolder(location.directory); !folder.ok()) return folder;
  const fs::path database = location.directory / std::string(kDatabaseFileName);
  if (FileExists(database) || location.startingContentsDirectory.empty()) return Status::Ok();
  for (const std::string_view name : kStartingFiles) {
    const fs::path source = location.startingContentsDirectory / std::string(name);
    if (!FileExists(source)) continue;
    if (const int error = CopyOnce(source, location.directory / std::string(name)); error != 0) {
      return Status::FromErrno(error, "The starting contents " + source.string() +
                                          " could not be copied: " + ErrorText(error) + ".");
    }
  }
  return Status::Ok();
}

fs::path DatabaseDirectoryToRead(const DatabaseLocation& location) {
  if (location.besideProgram || location.startingContentsDirectory.empty() ||
      FileExists(location.directory / std::string(kDatabaseFileName)) ||
      !FileExists(location.startingContentsDirectory / std::string(kDatabaseFileName))) {
    return location.directory;
  }
  return location.startingContentsDirectory;
}

}  // namespace solvexa
