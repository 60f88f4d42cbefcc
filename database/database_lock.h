// The advisory lock that serialises writers of one database folder. Every
// save of DATABASE.SVX (and of any other file the program keeps beside it)
// holds it from reading the old file to renaming the new one into place, so
// that two copies of the program, or a hung copy that resumes, never write
// over each other's half-made file. The lock is an flock() on the file
// "DATABASE.LCK" in the folder; the kernel releases it when its holder ends,
// also when that holder is killed, so a lock is never left stale.
//
//   DatabaseLock lock(folder);
//   if (!lock.ok()) return Fail(lock.reason());
//   ... read the old files, write the new ones (AtomicReplacement) ...
//   // the destructor releases the lock
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text/status.h"

namespace solvexa {

inline constexpr std::string_view kDatabaseLockName = "DATABASE.LCK";

// How long a save waits for another save of the same folder before it fails.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{5000};

// Whether the program may keep its files in `directory`: the folder must
// belong to the effective user and must not be writable by other users
// (others at large, or a group the user's own primary group is not), since
// whoever may write in it could hold the lock, or plant a link at a name a
// save writes. A folder reached through a link counts as the link's target,
// but the link itself must be the user's or root's. Ok, or PermissionDenied
// saying why nothing is saved there, or the error of reaching the folder.
Status CheckDatabaseFolder(const std::filesystem::path& directory);

class DatabaseLock {
 public:
  // Takes the lock of `directory`, waiting up to `wait` for another holder.
  // The folder must pass CheckDatabaseFolder. The lock file is created when
  // missing, readable and writable by its owner only (an older one open to
  // others is closed to them), so that no other user can hold it; it is
  // opened without following a link and without blocking on a FIFO, and
  // must be an ordinary file. On failure ok() is false and status() says
  // why: Busy when another holder kept it past `wait`, PermissionDenied,
  // NotSupported for a lock file that is a link or no ordinary file, or
  // IOError; its message (reason()) is for the user.
  explicit DatabaseLock(const std::filesystem::path& directory,
                        std::chrono::milliseconds wait = kDatabaseLockWait);
  DatabaseLock(DatabaseLock&& other) noexcept;
  DatabaseLock& operator=(DatabaseLock&& other) noexcept;
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;
  ~DatabaseLock();

  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  [[nodiscard]] const Status& status() const { return status_; }
  [[nodiscard]] const std::string& reason() const { return status_.message(); }
  // The folder whose writers this lock serialises.
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

 private:
  int fd_ = -1;
  std::filesystem::path directory_;
  Status status_;
};

}  // namespace solvexa
