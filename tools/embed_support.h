// What the generators of compiled-in data share: reading a tab-separated
// line and writing the generated source.
#pragma once

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace solvexa::embed {

// The fields of one tab-separated line, empty ones included.
inline std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

// Writes `text` as the whole of the file `path`; false, told on the error
// stream under the name of `tool`, when it cannot.
inline bool WriteSource(const char* path, const std::string& text, std::string_view tool) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << tool << ": cannot write " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace solvexa::embed
