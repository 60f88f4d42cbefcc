// solvexa-calc in the tests: a run's status and output, a program folder of
// the test's own, database files written byte by byte, and output tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/calc/calculator.h"
#include "tests/support/test_folder.h"

namespace solvexa::testsupport {

struct CalcResult {
  int status = -1;
  std::string out;
  std::string err;
};

// RunCalculator with `args` and the standard input `input`, for a program
// in `programFolder`.
inline CalcResult RunCalc(const std::vector<std::string>& args,
                          const std::filesystem::path& programFolder,
                          const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  CalcResult r;
  r.status = calc::RunCalculator(args, in, out, err, programFolder);
  r.out = out.str();
  r.err = err.str();
  return r;
}

using DatabaseRecords = std::vector<std::pair<std::string, std::string>>;

// A database file of 64-byte records: the 16-bit little-endian count
// (`count` < 0 takes the number of records), then each name and group text
// space-padded to 20 and 44 bytes, then `tail`.
inline std::string DatabaseBytes(const DatabaseRecords& records, int count = -1,
                                 const std::string& tail = "") {
  const auto n = static_cast<std::uint16_t>(count < 0 ? static_cast<int>(records.size()) : count);
  std::string bytes;
  bytes += static_cast<char>(n & 0xFF);
  bytes += static_cast<char>(n >> 8);
  for (const auto& [name, groups] : records) {
    bytes += name + std::string(20 - name.size(), ' ');
    bytes += groups + std::string(44 - groups.size(), ' ');
  }
  bytes += tail;
  return bytes;
}

// A test with a program folder of its own, empty unless the test writes a
// DATABASE.SVX there, so that no default database is found by chance.
class CalculatorRunTest : public ::testing::Test {
 protected:
  explicit CalculatorRunTest(std::string_view prefix) : folder_(prefix), dir_(folder_.Path()) {}

  [[nodiscard]] CalcResult Calc(const std::vector<std::string>& args,
                                const std::string& input = "") const {
    return RunCalc(args, dir_, input);
  }
  // DATABASE.SVX in the program folder with these records.
  void WriteDatabase(const DatabaseRecords& records) const {
    WriteAll(dir_ / "DATABASE.SVX", DatabaseBytes(records));
  }

  TestFolder folder_;
  std::filesystem::path dir_;
};

// The cells of each line of `text`, split at `separator`.
inline std::vector<std::vector<std::string>> Table(const std::string& text, char separator = '\t') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, separator);) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The records of RFC 4180 CSV text: fields separated by commas, quoted
// fields with their quotes doubled, every record ending in CR LF. A text
// that breaks those rules is a test failure.
inline std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          field += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      if (i >= text.size()) {
        ADD_FAILURE() << "a quoted field is not closed: " << text;
        return records;
      }
      ++i;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
      if (text[i] == '"') ADD_FAILURE() << "a quote inside an unquoted field: " << text;
      field += text[i++];
    }
    if (i >= text.size()) {
      ADD_FAILURE() << "the last record has no CR LF: " << text;
      return records;
    }
    record.push_back(std::move(field));
    field.clear();
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") != 0) {
      ADD_FAILURE() << "a line end that is not CR LF: " << text;
      return records;
    }
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

}  // namespace solvexa::testsupport
