// Internal to the database file code and its tests: the steps of a load and
// a save at which the file system can fail, and a seam through which a test
// makes one of them fail as the system would.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace solvexa::file_io {

enum class Step {
  kReadFile,    // reading DATABASE.SVX (load, and the old file's tail for a save)
  kCopyBackup,  // copying an unreadable file to DATABASE.BAK
  kCreateFile,  // creating a missing DATABASE.SVX
  kOpenTemp,    // creating the temporary file of a save
  kWriteTemp,   // writing the new contents
  kSyncTemp,    // flushing the temporary file to disk
  kCloseTemp,   // closing it
  kRename,      // renaming it over DATABASE.SVX
  kSyncFolder,  // flushing the folder entry to disk
};

// Called before each step; a non-zero result is taken as the errno value with
// which that step fails. The empty function (the default) injects nothing.
using FaultInjector = std::function<int(Step)>;
void SetFaultInjector(FaultInjector injector);

// The injected errno value for `step`, 0 when the step is to run normally.
[[nodiscard]] int Injected(Step step);

// How long a save waits for the folder's lock (kDatabaseLockWait unless a
// test shortens it).
void SetLockWait(std::chrono::milliseconds wait);
[[nodiscard]] std::chrono::milliseconds LockWait();

// Writes all of `bytes` (the step kWriteTemp); the errno value of a failure, 0 on success.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes);

}  // namespace solvexa::file_io
