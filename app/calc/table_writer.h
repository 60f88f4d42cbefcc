// Rows of fields as the calculator's table commands print them: separated by
// tabs, one row a line (LF), or as RFC 4180 CSV (commas, a field quoted when
// it holds a comma, a quote or a line end, CR LF line ends). Numbers print as
// AppendNumber prints them. The text is held in blocks and written as each
// fills, so a long table needs no more memory than a block.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "app/calc/calculator_parts.h"

namespace solvexa::calc {

class TableWriter {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  TableWriter(std::ostream& out, bool csv) : out_(out), csv_(csv) {
    block_.reserve(kBlockBytes + 1024);
  }

  void Field(std::string_view text) {
    Separate();
    if (csv_ && text.find_first_of(",\"\r\n") != std::string_view::npos) {
      block_ += '"';
      for (const char c : text) {
        if (c == '"') block_ += '"';
        block_ += c;
      }
      block_ += '"';
    } else {
      block_ += text;
    }
  }
  // A row of field names.
  void Header(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) Field(name);
    EndRow();
  }
  void Number(double value, int precision) {
    Separate();
    AppendNumber(block_, value, precision);
  }
  [[nodiscard]] bool Csv() const { return csv_; }
  void EndRow() {
    block_ += csv_ ? "\r\n" : "\n";
    first_ = true;
    if (block_.size() >= kBlockBytes) Flush();
  }
  // Writes what is held; false when the stream failed.
  bool Flush() {
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
    out_.flush();
    return static_cast<bool>(out_);
  }

 private:
  void Separate() {
    if (!first_) block_ += csv_ ? ',' : '\t';
    first_ = false;
  }

  std::ostream& out_;
  bool csv_;
  bool first_ = true;
  std::string block_;
};

}  // namespace solvexa::calc
