// Replacing a file in one step. The new contents go to a temporary file of
// their own beside the file (a fresh name, created exclusively, so a link or
// a FIFO planted at some name is never written through or waited on), which
// is flushed to disk and renamed over the file. A crash, a kill or a full
// disk therefore leaves the old or the new file, never a mixture. Callers hold
// the folder's DatabaseLock throughout, so writers of one file take turns.
//
//   DatabaseLock lock(folder);
//   AtomicReplacement out(lock, folder / "DATABASE.PROPS", ExistingFile::kUpdate);
//   out.Append(bytes);
//   if (!out.Commit()) return Fail(out.reason());
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/database_lock.h"

namespace solvexa {

// The files the program makes in the database folder (the database, its
// properties, the lock, their temporary files) are the user's alone.
inline constexpr mode_t kNewFileMode = 0600;

// What becomes of the file that is there now.
enum class ExistingFile {
  // The user's file: a symbolic link is followed and its target replaced
  // (beside the target); the file's mode (less setuid and setgid) and, where
  // permitted, its owner carry over; a file its user may not write, or one
  // that is not an ordinary file, is left as it is and the replacement
  // fails. The old file stays open for reading (OldFile()).
  kUpdate,
  // A file the program makes for itself (a copy): whatever stands at the
  // name, a link included, is replaced and never followed or read.
  kReplace,
};

class AtomicReplacement {
 public:
  // Prepares the replacement of `path` under `lock`, which must be held.
  // `mode` sets the permissions of the new file; without it they are those
  // of the old file (kUpdate: a file the user opened to others stays open),
  // or kNewFileMode. The temporary file is kNewFileMode until then, so that
  // nobody else can open it while it is written.
  AtomicReplacement(const DatabaseLock& lock, const std::filesystem::path& path,
                    ExistingFile existing, std::optional<mode_t> mode = std::nullopt);
  AtomicReplacement(const AtomicReplacement&) = delete;
  AtomicReplacement& operator=(const AtomicReplacement&) = delete;
  // Removes the temporary file unless Commit() renamed it into place.
  ~AtomicReplacement();

  // False after any failure; status() then says what failed, and every
  // later call does nothing and gives false: the lock's own status when it
  // is not held, PermissionDenied for a read-only file, a link made by another
  // user or a refused system call, NotSupported for a file that is no
  // ordinary file, IOError for a failure of the disk, the rename included.
  // Its message (reason()) is for the user.
  [[nodiscard]] bool ok() const { return status_.ok(); }
  [[nodiscard]] const Status& status() const { return status_; }
  [[nodiscard]] const std::string& reason() const { return status_.message(); }

  // The file that Commit() replaces: `path`, or the target of its links.
  [[nodiscard]] const std::filesystem::path& Target() const { return target_; }
  // kUpdate: the old file, open for reading (-1 when there was none), and its size.
  [[nodiscard]] int OldFile() const { return oldFd_; }
  [[nodiscard]] std::uint64_t OldSize() const { return oldSize_; }

  // Appends bytes to the new contents.
  bool Append(std::string_view bytes);
  // Appends the bytes of the open file `fd` from `offset` to its end,
  // a piece at a time (the file may be far larger than memory allows).
  bool AppendFrom(int fd, std::uint64_t offset);
  // Flushes the new file, renames it over Target() and flushes the folder.
  // A failure of the last step is reported although the new file is in place.
  bool Commit();

 private:
  bool Fail(const std::string& what, const std::filesystem::path& path, int error);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int tempFd_ = -1;
  int oldFd_ = -1;
  std::uint64_t oldSize_ = 0;
  bool committed_ = false;
  Status status_;
};

// The whole replacement in one call: `path` (kUpdate) gets exactly `bytes`.
// Ok, or the replacement's status() saying why the file was left as it was.
[[nodiscard]] Status ReplaceFileContents(const DatabaseLock& lock,
                                         const std::filesystem::path& path, std::string_view bytes);

}  // namespace solvexa
