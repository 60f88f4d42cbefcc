// The folder lock over flock(). flock() locks belong to the open file, not
// to the process, so two locks taken in one process exclude each other too,
// and closing some other descriptor of the same file never drops one.
#include "database/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace solvexa {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{10};

std::string WaitText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) {
    const auto seconds = wait.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return std::to_string(wait.count()) + " ms";
}
}  // namespace

DatabaseLock::DatabaseLock(const std::filesystem::path& directory, std::chrono::milliseconds wait)
    : directory_(directory) {
  const std::filesystem::path path = directory / kDatabaseLockName;
  const auto fail = [this, &path](const std::string& what, int error) {
    reason_ = "The lock file " + path.string() + " " + what +
              (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + ".";
  };

  // O_NONBLOCK: opening a FIFO planted at the name returns at once instead
  // of waiting for a writer; the type check below then refuses it.
  constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | kFlags, 0666);  // flock needs only read access
  }
  if (fd < 0) {
    fail(errno == ELOOP ? "is a symbolic link and was not used" : "could not be opened", errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    fail("is not an ordinary file and was not used", S_ISREG(info.st_mode) ? error : 0);
    return;
  }

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (error == EWOULDBLOCK) {
        reason_ = "Another save of the database in " + directory.string() +
                  " did not finish within " + WaitText(wait) + " (" + path.string() +
                  " is locked); nothing was written.";
      } else {
        fail("could not be locked", error);
      }
      return;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  fd_ = fd;
}

DatabaseLock::DatabaseLock(DatabaseLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      directory_(std::move(other.directory_)),
      reason_(std::move(other.reason_)) {}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    directory_ = std::move(other.directory_);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

DatabaseLock::~DatabaseLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace solvexa
