// --library and --assign. The library is part of the program; the
// assignment loads the structure module (and with it RDKit) only when
// --assign runs.
#include "app/calc/library_commands.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/calc/calculator.h"
#include "app/calc/calculator_parts.h"
#include "database/library.h"
#include "structure/structure_module.h"

namespace solvexa::calc {
namespace {

// NAME, CAS, FORMULA (the molecular formula; the databank's own where there
// is no SMILES, as for air) and the group text, "-" outside the table.
void AppendListing(std::string& text, const LibraryCompound& compound) {
  text += compound.name;
  text += '\t';
  text += compound.cas;
  text += '\t';
  text += compound.formula.empty() ? compound.structuralFormula : compound.formula;
  text += '\t';
  text += compound.groups.empty() ? std::string_view("-") : compound.groups;
  text += '\n';
}

int RunList(std::span<const std::string_view> positional, std::ostream& out, std::ostream& err) {
  if (positional.size() > 1) {
    Report(err, "--library takes at most one QUERY (quote a name with spaces)");
    return kExitBadInput;
  }
  const std::string_view query = positional.empty() ? std::string_view() : positional[0];
  std::string text;
  for (const LibraryCompound& compound : LibraryCompounds()) {
    if (LibraryCompoundMatches(compound, query)) AppendListing(text, compound);
  }
  out << text << std::flush;
  if (!out) {
    Report(err, "cannot write the list");
    return kExitCannotCompute;
  }
  if (text.empty()) {
    Report(err, "no library compound matches " + Quoted(query));
    return kExitCannotCompute;
  }
  return kExitOk;
}

// "SMILES<TAB>GROUPS" or "SMILES<TAB>! REASON"; false when refused. A SMILES
// of several molecules says on `err` that their groups were summed.
bool AppendAssignment(std::string& text, std::string_view given, std::ostream& err) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = given.find_first_not_of(kBlanks);
  const std::string_view smiles =
      first == std::string_view::npos
          ? std::string_view()
          : given.substr(first, given.find_last_not_of(kBlanks) - first + 1);
  const structure::Assignment assignment = structure::AssignGroupsInModule(smiles);
  text += given;
  text += '\t';
  if (assignment.ok()) {
    text += assignment.groupText;
    if (assignment.parts > 1) {
      Report(err, "SMILES " + Quoted(smiles) + ": the groups of its " +
                      std::to_string(assignment.parts) +
                      " molecules (parts separated by \".\") are summed as one component");
    }
  } else {
    text += "! ";
    text += assignment.problem;
  }
  text += '\n';
  return assignment.ok();
}

int RunAssign(std::span<const std::string_view> positional, std::istream& in, std::ostream& out,
              std::ostream& err) {
  bool all = true;
  std::string text;
  if (!positional.empty()) {
    for (const std::string_view smiles : positional)
      all = AppendAssignment(text, smiles, err) && all;
    out << text;
  } else {
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // a CRLF line
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      text.clear();
      all = AppendAssignment(text, line, err) && all;
      out << text;
    }
    if (in.bad()) {
      Report(err, "cannot read the SMILES");
      return kExitBadInput;
    }
  }
  out.flush();
  if (!out) {
    Report(err, "cannot write the groups");
    return kExitCannotCompute;
  }
  return all ? kExitOk : kExitCannotCompute;
}

}  // namespace

bool IsLibraryCommand(std::string_view arg) { return arg == "--library" || arg == "--assign"; }

int RunLibraryCommand(std::string_view command, std::span<const std::string_view> positional,
                      std::istream& in, std::ostream& out, std::ostream& err) {
  return command == "--library" ? RunList(positional, out, err)
                                : RunAssign(positional, in, out, err);
}

}  // namespace solvexa::calc
