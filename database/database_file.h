// The component database file "DATABASE.SVX": a little-endian 16-bit count,
// then that many 64-byte records (20-byte name, 44-byte group text,
// Windows-1252, space-padded), with no header and nothing between records.
// Bytes behind the last record are ignored by a load and kept by a save.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "database/component_store.h"
#include "database/database_lock.h"
#include "database/database_records.h"

namespace solvexa {

inline constexpr std::string_view kDatabaseFileName = "DATABASE.SVX";
inline constexpr std::string_view kDatabaseBackupName = "DATABASE.BAK";

enum class LoadOutcome {
  kRead,        // the file was read whole
  kCreated,     // there was no file; an empty one (00 00) was created
  kNotCreated,  // there was no file, and none could be created; the store is empty
  kUnreadable,  // the file could not be read; the store is empty, a copy kept as DATABASE.BAK
  kIncomplete,  // the file ended early; the whole records present were kept, a copy kept
};

struct LoadReport {
  LoadOutcome outcome = LoadOutcome::kRead;
  int recordsRead = 0;      // records now in the store
  int recordsExpected = 0;  // the count the file stated (kIncomplete)
  std::string reason;       // what went wrong: kUnreadable, kIncomplete, kNotCreated, a failed
                            // copy
  bool backupKept = false;  // kUnreadable, kIncomplete: the copy DATABASE.BAK was made
};

// Replaces the store with the contents of `directory`/DATABASE.SVX, or
// creates that file holding the count 0 when it does not exist. A name that
// is a folder, a FIFO or a device is unreadable and is neither read nor copied. Never fails
// towards its caller: every problem ends in an empty (or, for a short file,
// partial) store and is described in the report. A file that cannot be read
// is never changed by the load; it is copied to DATABASE.BAK first, the way
// a save replaces a file (a link at that name is replaced, never followed).
// Only the count and the records are read, whatever lies behind them.
LoadReport LoadDatabase(ComponentStore& store, const std::filesystem::path& directory);

// Writes the store to `directory`/DATABASE.SVX without ever leaving a
// half-written file: the new contents (count, records, and the old file's
// bytes behind the new last record) go to a temporary file of their own in
// the same folder, which is flushed to disk and renamed over the old one
// (AtomicReplacement). Saves of one folder take turns through its lock,
// DATABASE.LCK, held from reading the old file to the rename; a save that
// cannot take it within kDatabaseLockWait fails. A DATABASE.SVX that is a
// symbolic link is saved through it, beside its target. A file its user may
// not write, or that is no ordinary file, is left as it is and the save
// fails. On every failure the old file stays as it was, and the status says
// why: Busy (the lock was not had in time), PermissionDenied (a read-only
// file, a folder others may write), NotSupported (no ordinary file, or more
// components than the file can hold), IOError (the disk or the rename
// failed); its message is for the user.
[[nodiscard]] Status SaveDatabase(const ComponentStore& store,
                                  const std::filesystem::path& directory);

// The same under a lock of `directory` that the caller already holds, for a
// caller that saves further files beside the database under the same lock.
[[nodiscard]] Status SaveDatabase(const ComponentStore& store,
                                  const std::filesystem::path& directory, const DatabaseLock& lock);

// Copies the ordinary file `file`, whole, to `directory`/`backupName` in one
// step under the folder's lock, with the file's own permissions (a copy of
// an unreadable file before anything can replace it). Ok, or why the copy
// was not made: NotSupported for no ordinary file, the failed call's code,
// or the status of the lock or of the replacement.
[[nodiscard]] Status KeepBackupCopy(const std::filesystem::path& file,
                                    const std::filesystem::path& directory,
                                    std::string_view backupName);

// True when `path` names an existing ordinary file; every failure gives false.
[[nodiscard]] bool FileExists(const std::filesystem::path& path);

}  // namespace solvexa
