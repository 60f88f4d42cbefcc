// Replacing a file through an exclusively created temporary file and rename.
#include "database/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "database/file_io.h"

namespace solvexa {

namespace file_io {
namespace {
FaultInjector& Injector() {
  static FaultInjector injector;
  return injector;
}
}  // namespace

void SetFaultInjector(FaultInjector injector) { Injector() = std::move(injector); }

namespace {
std::chrono::milliseconds& Wait() {
  static std::chrono::milliseconds wait = kDatabaseLockWait;
  return wait;
}
}  // namespace

void SetLockWait(std::chrono::milliseconds wait) { Wait() = wait; }
std::chrono::milliseconds LockWait() { return Wait(); }

int Injected(Step step) {
  const FaultInjector& injector = Injector();
  return injector ? injector(step) : 0;
}

int WriteAll(int fd, std::string_view bytes) {
  if (const int injected = Injected(Step::kWriteTemp)) return injected;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}
}  // namespace file_io

namespace {

using file_io::Step;

constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomChars = 6;
constexpr int kTempAttempts = 100;
constexpr int kMaxLinkHops = 40;                    // as the kernel's own limit
constexpr std::size_t kCopyPieceBytes = 64 * 1024;  // what a copy holds in memory at once

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

// The file a chain of symbolic links at `path` ends in (`path` itself when
// it is no link); the target need not exist. 0 in `error`, ELOOP, or EPERM
// for a link made by another user than the effective one or root: the
// user's own links are followed, but one that someone else planted never
// decides where a save writes.
std::filesystem::path ResolveLinks(const std::filesystem::path& path, int& error) {
  error = 0;
  std::filesystem::path at = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
      error = EPERM;
      return at;
    }
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  error = ELOOP;
  return at;
}

// Whether the user may write the file. Root could write anything, so for
// root a file without any write permission counts as read-only: it was
// made so to stay as it is.
bool MayWrite(const std::filesystem::path& path, const struct stat& info) {
  if (::geteuid() != 0) return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::string RandomChars() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded again in a forked child, which would otherwise repeat its parent's names.
  thread_local pid_t seededFor = 0;
  thread_local std::mt19937_64 engine;
  if (seededFor != ::getpid()) {
    seededFor = ::getpid();
    std::random_device device;
    engine.seed((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                static_cast<std::uint64_t>(seededFor));
  }
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string chars(kTempRandomChars, ' ');
  for (char& c : chars) c = kAlphabet[pick(engine)];
  return chars;
}

bool IsTempNameOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTempRandomChars + kTempSuffix.size()) return false;
  if (name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return false;
  for (const char c : name.substr(base.size() + 1, kTempRandomChars)) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// Removes the temporary files that killed writers of `target` left behind.
// Only called under the lock, while no other writer can be at work.
void RemoveLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string base = target.filename().string();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempNameOf(entry->d_name, base)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Gives the new file `fd` the owner and group of the old file; the errno
// value of a failure, 0 on success. Root saving a user's file keeps it the
// user's, and fails when it cannot, as a save that cannot keep the
// permissions does. Others cannot give a file away: theirs keeps the old
// file's group where they belong to it and is otherwise their own, as it
// should be.
int GiveOwnerOf(const struct stat& old, int fd) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return 0;
  if (const int injected = file_io::Injected(file_io::Step::kOwnTemp)) return injected;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return 0;
  if (errno != EPERM || ::geteuid() == 0) return errno;
  if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM) return 0;
  return errno;
}

}  // namespace

AtomicReplacement::AtomicReplacement(const DatabaseLock& lock, const std::filesystem::path& path,
                                     ExistingFile existing, std::optional<mode_t> mode) {
  target_ = path;
  if (!lock.ok()) {
    status_ = lock.reason().empty() ? Status::IOError("The database folder is not locked.")
                                    : lock.status();
    return;
  }
  int error = 0;
  if (existing == ExistingFile::kUpdate) {
    target_ = ResolveLinks(path, error);
    if (error == EPERM) {
      status_ = Status::PermissionDenied(
          target_.string() + " is a link made by another user, so it was not followed.");
      return;
    }
    if (error != 0) {
      Fail("The file could not be reached through its links:", path, error);
      return;
    }
  }

  struct stat old {};
  bool haveOld = false;
  if (existing == ExistingFile::kUpdate) {
    error = file_io::Injected(Step::kReadFile);
    // O_NONBLOCK: a FIFO at the name is refused below, not waited on.
    oldFd_ = error != 0 ? -1
                        : ::open(target_.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (error == 0 && oldFd_ < 0 && errno != ENOENT) error = errno;
    if (error != 0) {
      Fail("The old file could not be read:", target_, error);
      return;
    }
    if (oldFd_ >= 0) {
      if (::fstat(oldFd_, &old) != 0) {
        Fail("The old file could not be read:", target_, errno);
        return;
      }
      if (!S_ISREG(old.st_mode)) {
        status_ = Status::NotSupported(target_.string() +
                                       " is not an ordinary file, so it was left as it is.");
        return;
      }
      if (!MayWrite(target_, old)) {
        status_ =
            Status::PermissionDenied(target_.string() + " is read-only, so it was left as it is.");
        return;
      }
      haveOld = true;
      oldSize_ = static_cast<std::uint64_t>(old.st_size);
    }
  }

  RemoveLeftovers(target_);
  const std::filesystem::path folder = target_.parent_path();
  const std::string base = target_.filename().string() + ".";
  error = file_io::Injected(Step::kOpenTemp);
  for (int attempt = 0; error == 0 && attempt < kTempAttempts; ++attempt) {
    temp_ = folder / (base + RandomChars() + std::string(kTempSuffix));
    // O_EXCL (which never follows a link) and a fresh name: nothing planted
    // in the folder is ever opened.
    tempFd_ =
        ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (tempFd_ >= 0) break;
    if (errno != EEXIST) error = errno;
  }
  if (tempFd_ < 0) {
    if (error == 0) error = EEXIST;
    const std::filesystem::path shown = temp_;
    temp_.clear();
    Fail("The temporary file could not be created:", shown, error);
    return;
  }

  if (haveOld) {
    if (const int failed = GiveOwnerOf(old, tempFd_); failed != 0) {
      Fail("The owner of the file could not be given to", temp_, failed);
      return;
    }
    if (!mode) mode = old.st_mode & 07777;
  }
  // A new file with other permissions than the old one would be a save that
  // changed who may read the database: the save fails instead.
  if (mode && ::fchmod(tempFd_, *mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
    Fail("The permissions of the file could not be given to", temp_, errno);
  }
}

AtomicReplacement::~AtomicReplacement() {
  if (tempFd_ >= 0) ::close(tempFd_);
  if (oldFd_ >= 0) ::close(oldFd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicReplacement::Fail(const std::string& what, const std::filesystem::path& path,
                             int error) {
  status_ = Status::FromErrno(error, Describe(what, path, error));
  return false;
}

bool AtomicReplacement::Append(std::string_view bytes) {
  if (!ok()) return false;
  const int error = file_io::WriteAll(tempFd_, bytes);
  return error == 0 || Fail("The new contents could not be written to", temp_, error);
}

bool AtomicReplacement::AppendFrom(int fd, std::uint64_t offset) {
  if (!ok()) return false;
  const auto piece = std::make_unique_for_overwrite<char[]>(kCopyPieceBytes);
  auto at = static_cast<off_t>(offset);
  for (;;) {
    const ssize_t got = ::pread(fd, piece.get(), kCopyPieceBytes, at);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail("The old file could not be read:", target_, errno);
    }
    at += got;
    if (!Append(std::string_view(piece.get(), static_cast<std::size_t>(got)))) return false;
  }
}

bool AtomicReplacement::Commit() {
  if (!ok()) return false;
  int error = file_io::Injected(Step::kSyncTemp);
  if (error == 0 && ::fsync(tempFd_) != 0) error = errno;
  if (error != 0) return Fail("The new contents could not be flushed to disk:", temp_, error);

  error = file_io::Injected(Step::kCloseTemp);
  const int fd = std::exchange(tempFd_, -1);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return Fail("The new contents could not be written to", temp_, error);

  error = file_io::Injected(Step::kRename);
  if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) return Fail("The file could not be replaced:", target_, error);
  committed_ = true;

  // Make the rename itself durable. The new contents are in place by now;
  // a failure here is still reported, since a power loss could undo them.
  const std::filesystem::path folder =
      target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  error = file_io::Injected(Step::kSyncFolder);
  if (error == 0) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) error = errno;
    if (dir >= 0) ::close(dir);
  }
  if (error != 0) {
    return Fail("The file was written, but its folder could not be flushed to disk:", folder,
                error);
  }
  return true;
}

Status ReplaceFileContents(const DatabaseLock& lock, const std::filesystem::path& path,
                           std::string_view bytes) {
  AtomicReplacement out(lock, path, ExistingFile::kUpdate);
  out.Append(bytes);
  if (out.Commit()) return Status::Ok();
  return out.status();
}

}  // namespace solvexa
