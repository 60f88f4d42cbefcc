// solvexa-embed-library: turns the compound library file (library.tsv, made
// by solvexa-import-library) into C++ source that defines the library's
// table, so that the program carries the library inside it and needs no file
// at run time. Run by the build.
//
//   solvexa-embed-library LIBRARY.tsv OUTPUT.cpp
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "embed_support.h"

namespace {

using solvexa::embed::Split;

constexpr std::size_t kColumns = 19;  // name .. normal_melting_point, as the importer writes them

// A C++ string literal holding `text` exactly: ASCII as is, everything else
// (UTF-8 bytes, quotes, backslashes) as octal escapes, which never run on
// into the next character.
std::string Literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\%03o", byte);
      out += escape.data();
    }
  }
  out += '"';
  return out;
}

// A number field as a C++ expression with the same double value; `missing`
// for an empty field.
bool Number(std::string_view text, std::string_view missing, std::string& out) {
  if (text.empty()) {
    out = missing;
    return true;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return false;
  std::array<char, 40> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
  out = buffer.data();
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: solvexa-embed-library LIBRARY.tsv OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "solvexa-embed-library: cannot read " << argv[1] << '\n';
    return 1;
  }
  auto fail = [&](long long lineNumber, const std::string& what) {
    std::cerr << argv[1] << ':' << lineNumber << ": " << what << '\n';
    return 1;
  };
  std::string version;
  bool headerSeen = false;
  std::ostringstream rows;
  std::string line;
  long long lineNumber = 0;
  std::size_t count = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> f = Split(line);
    if (version.empty()) {
      if (f.size() != 2 || f[0] != "version" || f[1].empty())
        return fail(lineNumber, "expected the line version<TAB>NUMBER");
      version = f[1];
      continue;
    }
    if (!headerSeen) {
      if (f.size() != kColumns || f[0] != "name")
        return fail(lineNumber, "expected the column names");
      headerSeen = true;
      continue;
    }
    if (f.size() != kColumns)
      return fail(lineNumber,
                  "has " + std::to_string(f.size()) + " fields, not " + std::to_string(kColumns));
    std::array<std::string, 12> n;  // molecular weight .. vp_Tmax
    for (std::size_t k = 0; k < n.size(); ++k) {
      const bool coefficient = k >= 5 && k <= 9;  // vp_A .. vp_E: unused ones are 0
      const bool equation = k == 4;
      if (!Number(f[5 + k], coefficient || equation ? "0.0" : "kMissing", n[k]))
        return fail(lineNumber, "field " + std::to_string(6 + k) + " is not a number");
    }
    std::string melting;
    if (!Number(f[18], "kMissing", melting)) return fail(lineNumber, "field 19 is not a number");
    std::string equation = n[4];
    if (equation.ends_with(".0")) equation.resize(equation.size() - 2);
    if (equation.find_first_not_of("0123456789") != std::string::npos)
      return fail(lineNumber, "the equation number is not a whole number");
    rows << "    {" << Literal(f[0]) << ", " << Literal(f[1]) << ", " << Literal(f[2]) << ", "
         << Literal(f[3]) << ", " << Literal(f[4]) << ", " << n[0] << ", " << n[1] << ", " << n[2]
         << ", " << n[3] << ", {" << equation << ", {" << n[5] << ", " << n[6] << ", " << n[7]
         << ", " << n[8] << ", " << n[9] << "}, " << n[10] << ", " << n[11] << "}, "
         << Literal(f[17]) << ", " << melting << "},\n";
    ++count;
  }
  if (!headerSeen || count == 0) return fail(lineNumber, "holds no compounds");

  std::ostringstream out;
  out << "// Made by solvexa-embed-library from the compound library file; do not edit.\n"
         "#include <array>\n"
         "#include <limits>\n"
         "\n"
         "#include \"database/library.h\"\n"
         "\n"
         "namespace solvexa {\n"
         "namespace {\n"
         "\n"
         "constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();\n"
         "\n"
         "constexpr std::array<LibraryCompound, "
      << count << "> kCompounds = {{\n"
      << rows.str()
      << "}};\n"
         "\n"
         "}  // namespace\n"
         "\n"
         "std::span<const LibraryCompound> LibraryCompounds() { return kCompounds; }\n"
         "\n"
         "std::string_view LibraryVersion() { return "
      << Literal(version)
      << "; }\n"
         "\n"
         "}  // namespace solvexa\n";
  return solvexa::embed::WriteSource(argv[2], out.str(), "solvexa-embed-library") ? 0 : 1;
}
