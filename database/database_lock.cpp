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

// Read and write for the owner only: the lock, the database and its
// properties are the user's, and a lock others can open is one they can hold.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::string WaitText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) {
    const auto seconds = wait.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return std::to_string(wait.count()) + " ms";
}
}  // namespace

Status CheckDatabaseFolder(const std::filesystem::path& directory) {
  const std::string shown = directory.string();
  struct stat link {};
  if (::lstat(directory.c_str(), &link) != 0) {
    const int error = errno;
    const std::string text =
        "The database folder " + shown + " cannot be reached: " + std::strerror(error) + ".";
    return error == ENOENT ? Status::NotFound(text) : Status::IOError(text);
  }
  const uid_t user = ::geteuid();
  if (S_ISLNK(link.st_mode) && link.st_uid != user && link.st_uid != 0) {
    return Status::PermissionDenied("The database folder " + shown +
                                    " is a link made by another user, so nothing is saved there.");
  }
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? errno : ENOTDIR;
    return Status::IOError("The database folder " + shown +
                           " cannot be reached: " + std::strerror(error) + ".");
  }
  if (info.st_uid != user) {
    return Status::PermissionDenied("The database folder " + shown +
                                    " belongs to another user, so nothing is saved there.");
  }
  const bool othersWrite = (info.st_mode & S_IWOTH) != 0 ||
                           ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid());
  if (othersWrite) {
    return Status::PermissionDenied("The database folder " + shown +
                                    " may be written by other users, so nothing is saved there.");
  }
  return Status::Ok();
}

DatabaseLock::DatabaseLock(const std::filesystem::path& directory, std::chrono::milliseconds wait)
    : directory_(directory) {
  if (Status folder = CheckDatabaseFolder(directory); !folder.ok()) {
    status_ = std::move(folder);
    return;
  }
  const std::filesystem::path path = directory / kDatabaseLockName;
  const auto text = [&path](const std::string& what, int error) {
    return "The lock file " + path.string() + " " + what +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + ".";
  };

  // O_NONBLOCK: opening a FIFO planted at the name returns at once instead
  // of waiting for a writer; the type check below then refuses it.
  constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | kFlags, kOwnerOnly);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | kFlags, kOwnerOnly);  // flock needs only read access
  }
  if (fd < 0) {
    const int error = errno;
    status_ = error == ELOOP
                  ? Status::NotSupported(text("is a symbolic link and was not used", error))
                  : Status::FromErrno(error, text("could not be opened", error));
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    const std::string why =
        text("is not an ordinary file and was not used", S_ISREG(info.st_mode) ? error : 0);
    status_ = S_ISREG(info.st_mode) ? Status::FromErrno(error, why) : Status::NotSupported(why);
    return;
  }
  // A lock file of an earlier version, or one the umask left open, is
  // closed to others before it is taken.
  if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) (void)::fchmod(fd, kOwnerOnly);

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (error == EWOULDBLOCK) {
        status_ = Status::Busy("Another save of the database in " + directory.string() +
                               " did not finish within " + WaitText(wait) + " (" + path.string() +
                               " is locked); nothing was written.");
      } else {
        status_ = Status::FromErrno(error, text("could not be locked", error));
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
      status_(std::move(other.status_)) {}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    directory_ = std::move(other.directory_);
    status_ = std::move(other.status_);
  }
  return *this;
}

DatabaseLock::~DatabaseLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace solvexa
