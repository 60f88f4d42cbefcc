// solvexa-import-library: turns the pure-component databank (its XML file)
// into the program's compound library file, database/library.tsv. The
// library file is checked into the source tree and compiled into the
// program; this tool is run by hand when the databank changes, and by the
// test that checks that importing again gives the checked-in file byte for
// byte.
//
//   solvexa-import-library DATABANK.xml OUTPUT.tsv
//
// The databank's version is read from its file name ("...-v8.32.xml"). Every
// compound is written, in the databank's order; a field the databank leaves
// out stays empty. Numbers are copied as the databank writes them, so that
// nothing is rounded on the way. The molecular formula is computed from the
// SMILES by RDKit (read without sanitising, so that a structure whose
// valences RDKit refuses still has its formula).
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <RDGeneral/RDLog.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Subgroups 1..84 are those of the program's parameter tables; higher
// numbers belong to later extensions of the method.
constexpr int kLastSubgroup = 84;

// A vapour-pressure correlation has the coefficients A..E.
constexpr int kCoefficients = 5;

struct ImportError {
  std::string message;
};

// The message of an ImportError from its parts.
ImportError Problem(std::initializer_list<std::string_view> parts) {
  ImportError error;
  for (const std::string_view part : parts) error.message += part;
  return error;
}

// The value attribute of a compound's child element, "" when it is missing.
std::string Value(const pugi::xml_node& compound, const char* element) {
  return compound.child(element).attribute("value").value();
}

// A field of the library file: no tab, newline or carriage return may occur in
// it, since they separate the fields and the records.
std::string Field(std::string text, const std::string& compound, const char* what) {
  if (text.find_first_of("\t\r\n") != std::string::npos)
    throw ImportError{compound + ": the " + what + " holds a tab or a line break"};
  return text;
}

// A number field: empty, or a decimal number as the databank writes it.
std::string NumberField(const std::string& text, const std::string& compound, const char* what) {
  if (text.empty()) return text;
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value))
    throw ImportError{compound + ": the " + what + " '" + text + "' is not a number"};
  return text;
}

// The molecular formula of a SMILES: read as usual, or, where RDKit refuses
// the valences (carbon monoxide "[C+]#[O-]"), read without sanitising, which
// still counts every atom and its hydrogens.
std::string MolecularFormula(const std::string& smiles, const std::string& compound) {
  if (smiles.empty()) return {};
  const RDLog::LogStateSetter quiet;  // the refusals are expected; keep them off stderr
  std::unique_ptr<RDKit::RWMol> mol;
  try {
    mol.reset(RDKit::SmilesToMol(smiles));
  } catch (const std::exception&) {
    mol.reset();
  }
  if (!mol) {
    RDKit::SmilesParserParams params;
    params.sanitize = false;
    try {
      mol.reset(RDKit::SmilesToMol(smiles, params));
      if (mol) mol->updatePropertyCache(false);
    } catch (const std::exception& e) {
      throw ImportError{compound + ": the SMILES '" + smiles + "' cannot be read: " + e.what()};
    }
  }
  if (!mol) throw ImportError{compound + ": the SMILES '" + smiles + "' cannot be read"};
  return RDKit::Descriptors::calcMolFormula(*mol);
}

// The databank's original-UNIFAC groups as a group text, pairs in ascending
// subgroup number; empty when the compound has none or any subgroup lies
// outside 1..84.
std::string GroupText(const pugi::xml_node& compound, const std::string& name) {
  std::vector<std::pair<int, int>> pairs;
  for (const pugi::xml_node group : compound.child("UnifacVLE").children("group")) {
    const std::string id = group.attribute("id").value();
    const std::string count = group.attribute("value").value();
    int subgroup = 0;
    int n = 0;
    const auto [p1, e1] = std::from_chars(id.data(), id.data() + id.size(), subgroup);
    const auto [p2, e2] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (e1 != std::errc() || p1 != id.data() + id.size() || e2 != std::errc() ||
        p2 != count.data() + count.size() || subgroup < 1 || n < 1)
      throw Problem({name, ": the UNIFAC group '", id, "' x '", count, "' is not read"});
    pairs.emplace_back(subgroup, n);
  }
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    if (pairs[k].first == pairs[k - 1].first)
      throw ImportError{name + ": subgroup " + std::to_string(pairs[k].first) + " appears twice"};
  }
  std::string text;
  for (const auto& [subgroup, count] : pairs) {
    if (subgroup > kLastSubgroup) return {};
    text += std::to_string(subgroup) + ',' + std::to_string(count) + ';';
  }
  return text;
}

// The version in a databank file name "NAME-v8.32.xml"; empty when there is none.
std::string VersionOf(const std::string& path) {
  constexpr std::string_view kSuffix = ".xml";
  const std::size_t v = path.rfind("-v");
  if (v == std::string::npos || !path.ends_with(kSuffix)) return {};
  std::string version = path.substr(v + 2, path.size() - kSuffix.size() - v - 2);
  const std::size_t dot = version.find('.');
  const bool digits = version.find_first_not_of("0123456789.") == std::string::npos;
  if (!digits || dot == std::string::npos || dot == 0 || dot + 1 == version.size() ||
      version.find('.', dot + 1) != std::string::npos)
    return {};
  return version;
}

std::string Import(const std::string& databankPath) {
  const std::string version = VersionOf(databankPath);
  if (version.empty())
    throw ImportError{"the file name " + databankPath + " gives no version (NAME-v8.32.xml)"};

  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(databankPath.c_str());
  if (!parsed)
    throw ImportError{databankPath + ": " + parsed.description() + " at byte " +
                      std::to_string(parsed.offset)};
  const pugi::xml_node root = doc.child("compounds");
  if (!root) throw ImportError{databankPath + ": no <compounds> element"};

  std::ostringstream out;
  int count = 0;
  for ([[maybe_unused]] const pugi::xml_node c : root.children("compound")) ++count;
  out << "# Solvexa compound library: " << count
      << " compounds of the pure-component databank version " << version << ".\n"
      << "# Made by solvexa-import-library; do not edit. Tab-separated, UTF-8; an empty field\n"
      << "# is one the databank leaves out. Units: kg/kmol, K, Pa. The vapour-pressure\n"
      << "# correlation (vp_*) is the databank's, with its equation number: 101\n"
      << "# ln(P/Pa) = A + B/T + C ln T + D T^E, 10 ln(P/Pa) = A - B/(T + C). groups is\n"
      << "# the original-UNIFAC group text, empty when a subgroup lies outside 1..84.\n"
      << "# normal_melting_point is the databank's melting point at 1 atm.\n"
      << "version\t" << version << '\n'
      << "name\tcas\tstructural_formula\tformula\tsmiles\tmolecular_weight\tcritical_temperature\t"
         "critical_pressure\tnormal_boiling_point\tvp_equation\tvp_A\tvp_B\tvp_C\tvp_D\tvp_E\t"
         "vp_Tmin\tvp_Tmax\tgroups\tnormal_melting_point\n";
  for (const pugi::xml_node c : root.children("compound")) {
    const std::string name = Field(Value(c, "CompoundID"), "?", "name");
    if (name.empty()) throw ImportError{"a compound has no name"};
    const std::string smiles = Field(Value(c, "Smiles"), name, "SMILES");
    out << name << '\t' << Field(Value(c, "CAS"), name, "CAS number") << '\t'
        << Field(Value(c, "StructureFormula"), name, "structural formula") << '\t'
        << MolecularFormula(smiles, name) << '\t' << smiles << '\t'
        << NumberField(Value(c, "MolecularWeight"), name, "molecular weight") << '\t'
        << NumberField(Value(c, "CriticalTemperature"), name, "critical temperature") << '\t'
        << NumberField(Value(c, "CriticalPressure"), name, "critical pressure") << '\t'
        << NumberField(Value(c, "NormalBoilingPointTemperature"), name, "boiling point") << '\t';
    const pugi::xml_node vp = c.child("VaporPressure");
    if (vp) {
      const std::string equation = Value(vp, "eqno");
      int number = 0;
      const auto [p, e] =
          std::from_chars(equation.data(), equation.data() + equation.size(), number);
      if (e != std::errc() || p != equation.data() + equation.size() || number <= 0)
        throw Problem({name, ": vapour-pressure equation '", equation, "' is not read"});
      out << equation;
      constexpr const char* kNames[kCoefficients] = {"A", "B", "C", "D", "E"};
      for (const char* coefficient : kNames)
        out << '\t' << NumberField(Value(vp, coefficient), name, "vapour-pressure coefficient");
      out << '\t' << NumberField(Value(vp, "Tmin"), name, "vapour-pressure Tmin") << '\t'
          << NumberField(Value(vp, "Tmax"), name, "vapour-pressure Tmax");
    } else {
      out << "\t\t\t\t\t\t\t";
    }
    out << '\t' << GroupText(c, name) << '\t'
        << NumberField(Value(c, "NormalMeltingPointTemperature"), name, "melting point") << '\n';
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: solvexa-import-library DATABANK.xml OUTPUT.tsv\n";
    return 2;
  }
  try {
    const std::string library = Import(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << library;
    out.close();
    if (!out) {
      std::cerr << "solvexa-import-library: cannot write " << argv[2] << '\n';
      return 1;
    }
  } catch (const ImportError& e) {
    std::cerr << "solvexa-import-library: " << e.message << '\n';
    return 1;
  } catch (...) {
    std::cerr << "solvexa-import-library: the import failed\n";
    return 1;
  }
  return 0;
}
