// solvexa-embed-parameters: turns the parameter-set files of model/parameters
// (the subgroups of the current revision and the interaction tables of the
// revision and of UNIFAC 2.0) into C++ source that defines them as constant
// data, so that the program carries them and reads no file at run time. Run
// by the build, which fails when a file is not whole: 84 subgroup rows
// numbered in order with their main groups in rising order, R > 0 and
// Q >= 0; 43 rows of 43 finite numbers with 0 on the diagonal; and, for the
// UNIFAC 2.0 table, which was completed by its authors, no cell marked 9000.
// Every number is copied as written, so the program holds the nearest double
// to the published decimal.
//
//   solvexa-embed-parameters SUBGROUPS.tsv REVISED.tsv UNIFAC2.tsv OUTPUT.cpp
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "embed_support.h"

namespace {

using solvexa::embed::Split;

constexpr int kSubgroupCount = 84;   // as model/parameter_tables.h
constexpr int kMainGroupCount = 43;  // as model/parameter_tables.h
constexpr int kSubgroupNameChars = 10;
constexpr double kNoParameter = 9000.0;     // marks a pair without a published parameter
constexpr std::size_t kSubgroupFields = 5;  // No, Name, MainGroup, R, Q

// Parses a whole field as a finite double.
bool Parse(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value);
}

// Printable ASCII that needs no escape in a string literal.
bool PlainName(std::string_view text) {
  for (const char c : text) {
    if (c <= ' ' || c > '~' || c == '"' || c == '\\' || c == '?') return false;
  }
  return true;
}

// The field as a C++ floating literal of the same value: the text as
// written, with ".0" added to a whole number.
std::string Literal(std::string_view text) {
  std::string out(text);
  if (out.find_first_of(".eE") == std::string::npos) out += ".0";
  return out;
}

// The data lines of a file (blank lines and '#' comments left out), with
// their line numbers.
struct Line {
  long long number;
  std::string text;
};

bool ReadLines(const char* path, std::vector<Line>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "solvexa-embed-parameters: cannot read " << path << '\n';
    return false;
  }
  std::string text;
  long long number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text.front() == '#') continue;
    lines.push_back({number, text});
  }
  return true;
}

bool Fail(const char* path, long long line, const std::string& what) {
  std::cerr << path << ':' << line << ": " << what << '\n';
  return false;
}

bool Subgroups(const char* path, std::ostringstream& out) {
  std::vector<Line> lines;
  if (!ReadLines(path, lines)) return false;
  if (lines.size() != static_cast<std::size_t>(kSubgroupCount))
    return Fail(path, 0,
                "holds " + std::to_string(lines.size()) + " subgroups, not " +
                    std::to_string(kSubgroupCount));
  int lastMainGroup = 1;
  out << "constexpr SubgroupRows kRevisedSubgroupRows = {{\n    {0, {}, 0, 0.0, 0.0},\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::vector<std::string_view> f = Split(line.text);
    if (f.size() != kSubgroupFields)
      return Fail(path, line.number, "has " + std::to_string(f.size()) + " fields, not 5");
    if (f[0] != std::to_string(i + 1))
      return Fail(path, line.number, "is not subgroup " + std::to_string(i + 1));
    if (f[1].empty() || f[1].size() > static_cast<std::size_t>(kSubgroupNameChars) ||
        !PlainName(f[1]))
      return Fail(path, line.number, "has no name of 1 to 10 plain characters");
    double main = 0;
    double r = 0;
    double q = 0;
    if (!Parse(f[2], main) || main != std::floor(main) || main < lastMainGroup ||
        main > kMainGroupCount)
      return Fail(path, line.number, "has a main group out of order");
    lastMainGroup = static_cast<int>(main);
    if (!Parse(f[3], r) || !(r > 0)) return Fail(path, line.number, "has no R > 0");
    if (!Parse(f[4], q) || !(q >= 0)) return Fail(path, line.number, "has no Q >= 0");
    out << "    {" << f[0] << ", \"" << f[1] << "\", " << f[2] << ", " << Literal(f[3]) << ", "
        << Literal(f[4]) << "},\n";
  }
  if (lastMainGroup != kMainGroupCount)
    return Fail(path, lines.back().number, "does not end with main group 43");
  out << "}};\n\n";
  return true;
}

bool Interaction(const char* path, const char* name, bool complete, std::ostringstream& out) {
  std::vector<Line> lines;
  if (!ReadLines(path, lines)) return false;
  if (lines.size() != static_cast<std::size_t>(kMainGroupCount))
    return Fail(
        path, 0,
        "holds " + std::to_string(lines.size()) + " rows, not " + std::to_string(kMainGroupCount));
  out << "constexpr InteractionCells " << name << " = {{\n    {},\n";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    const std::vector<std::string_view> f = Split(line.text);
    if (f.size() != static_cast<std::size_t>(kMainGroupCount))
      return Fail(path, line.number, "has " + std::to_string(f.size()) + " fields, not 43");
    out << "    {0.0";
    for (std::size_t m = 0; m < f.size(); ++m) {
      double value = 0;
      if (!Parse(f[m], value))
        return Fail(path, line.number, "field " + std::to_string(m + 1) + " is not a number");
      if (m == k && value != 0) return Fail(path, line.number, "has no 0 on the diagonal");
      if (complete && value == kNoParameter)
        return Fail(path, line.number,
                    "field " + std::to_string(m + 1) + " marks a missing pair in a complete table");
      out << ", " << Literal(f[m]);
    }
    out << "},\n";
  }
  out << "}};\n\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr
        << "usage: solvexa-embed-parameters SUBGROUPS.tsv REVISED.tsv UNIFAC2.tsv OUTPUT.cpp\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Made by solvexa-embed-parameters from model/parameters; do not edit.\n"
         "#include \"model/parameter_set_data.h\"\n"
         "\n"
         "namespace solvexa::parameter_data {\n"
         "namespace {\n"
         "\n"
         "// clang-format off\n";
  if (!Subgroups(argv[1], out)) return 1;
  if (!Interaction(argv[2], "kRevisedCells", false, out)) return 1;
  if (!Interaction(argv[3], "kUnifac2Cells", true, out)) return 1;
  out << "// clang-format on\n"
         "\n"
         "}  // namespace\n"
         "\n"
         "const SubgroupRows& RevisedSubgroups() { return kRevisedSubgroupRows; }\n"
         "const InteractionCells& RevisedInteraction() { return kRevisedCells; }\n"
         "const InteractionCells& Unifac2Interaction() { return kUnifac2Cells; }\n"
         "\n"
         "}  // namespace solvexa::parameter_data\n";
  return solvexa::embed::WriteSource(argv[4], out.str(), "solvexa-embed-parameters") ? 0 : 1;
}
