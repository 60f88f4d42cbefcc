// Internal to the database file code and its tests: the steps of a load and
// a save at which the file system can fail, a seam through which a test
// makes one of them fail as the system would, and the owner of a descriptor.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace solvexa::file_io {

enum class Step {
  kReadFile,    // reading DATABASE.SVX (load, and the old file's tail for a save)
  kCopyBackup,  // copying an unreadable file to DATABASE.BAK
  kCreateFile,  // creating a missing DATABASE.SVX
  kOpenTemp,    // creating the temporary file of a save
  kOwnTemp,     // giving it the owner of the old file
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

// The type of a file that is no ordinary one, for a message that names it:
// "a folder", "a FIFO", "a socket", "a character device", ...
[[nodiscard]] std::string KindOf(mode_t mode);

// Closes a file descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  // Closes now and gives the errno value of a failed close (0 on success).
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace solvexa::file_io
