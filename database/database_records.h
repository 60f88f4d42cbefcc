// The bytes of the database file "DATABASE.SVX" and the one reader of its
// records: a little-endian 16-bit count, then that many 64-byte records
// (20-byte name, 44-byte group text, Windows-1252, space-padded), with no
// header and nothing between records. The load of the window program and the
// calculator's read-only lookup both read the file through ReadRecords(), and
// the save writes it through EncodeRecords().
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_store.h"

namespace solvexa {

inline constexpr int kCountBytes = 2;
inline constexpr int kRecordBytes = kNameChars + kGroupsChars;  // no separator between fields

// The count the first kCountBytes bytes state, as the file's signed 16-bit
// number (a negative count marks a damaged file). `bytes` holds at least
// kCountBytes bytes.
[[nodiscard]] std::int16_t DecodeCount(std::string_view bytes);
// One record from the kRecordBytes bytes `bytes` starts with.
[[nodiscard]] ComponentRecord DecodeRecord(std::string_view bytes);

// The count and the records, as the file holds them.
[[nodiscard]] std::string EncodeRecords(const std::vector<ComponentRecord>& records);

// What a reading of the file found.
enum class RecordsStatus {
  kRead,           // the count and every record it states
  kMissing,        // there is no file of that name
  kNotOrdinary,    // the name is a folder, a device, a FIFO or a socket (`kind` says which)
  kFailed,         // the file could not be opened or read (`error` holds the errno value)
  kTooShort,       // fewer than kCountBytes bytes
  kNegativeCount,  // the count is below 0
  kIncomplete,     // the file ends before the last record it states
};

struct RecordsReading {
  RecordsStatus status = RecordsStatus::kRead;
  std::vector<ComponentRecord> records;  // kRead: all; kIncomplete: the whole records present
  int statedCount = 0;  // the count of the file (kRead, kNegativeCount, kIncomplete)
  int error = 0;        // kFailed, kMissing: the errno value
  std::string kind;     // kNotOrdinary: "a folder", "a FIFO", ...
};

// Reads the count and the records of the file at `path`, and nothing behind
// them, so that the cost follows the count and not the size of the file. Only
// reads: the file is opened read-only and is never created or changed. A
// FIFO, device or socket of that name is refused without being opened.
[[nodiscard]] RecordsReading ReadRecords(const std::filesystem::path& path);

}  // namespace solvexa
