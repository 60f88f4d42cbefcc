// --library and --assign. The library is part of the program; the
// assignment loads the structure module (and with it RDKit) only when
// --assign runs.
#include "app/calc/library_commands.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/calc/calculator.h"
#include "app/calc/calculator_parts.h"
#include "app/calc/table_writer.h"
#include "database/library.h"
#include "database/library_names.h"
#include "structure/structure_module.h"

namespace solvexa::calc {
namespace {

// NAME, CAS, FORMULA (the molecular formula; the databank's own where there
// is no SMILES, as for air) and the group text, "-" outside the table.
void AddListing(TableWriter& table, const LibraryCompound& compound) {
  table.Field(compound.name);
  table.Field(compound.cas);
  table.Field(compound.formula.empty() ? compound.structuralFormula : compound.formula);
  table.Field(compound.groups.empty() ? std::string_view("-") : compound.groups);
  table.EndRow();
}

int RunList(std::span<const std::string_view> positional, bool csv, std::ostream& out,
            std::ostream& err) {
  if (positional.size() > 1) {
    Report(err, "--library takes at most one QUERY (quote a name with spaces)");
    return kExitBadInput;
  }
  const std::string_view query = positional.empty() ? std::string_view() : positional[0];
  TableWriter table(out, csv);
  if (csv) table.Header({"name", "CAS", "formula", "groups"});
  bool any = false;
  const std::span<const LibraryCompound> library = LibraryCompounds();
  for (const std::size_t k : SearchLibrary(query, library)) {
    AddListing(table, library[k]);
    any = true;
  }
  if (!table.Flush()) {
    Report(err, "cannot write the list");
    return kExitCannotWrite;
  }
  if (!any) {
    Report(err, "no library compound matches " + Quoted(query));
    return kExitCannotCompute;
  }
  return kExitOk;
}

// "SMILES<TAB>GROUPS" or "SMILES<TAB>! REASON"; false when refused. In CSV
// the groups and the reason have fields of their own. A SMILES of several
// molecules says on `err` that their groups were summed.
bool AddAssignment(TableWriter& table, std::string_view given, std::ostream& err) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = given.find_first_not_of(kBlanks);
  const std::string_view smiles =
      first == std::string_view::npos
          ? std::string_view()
          : given.substr(first, given.find_last_not_of(kBlanks) - first + 1);
  const structure::Assignment assignment = structure::AssignGroupsInModule(smiles);
  table.Field(given);
  if (assignment.ok() && assignment.parts > 1) {
    Report(err, "SMILES " + Quoted(smiles) + ": the groups of its " +
                    std::to_string(assignment.parts) +
                    " molecules (parts separated by \".\") are summed as one component");
  }
  if (table.Csv()) {
    table.Field(assignment.ok() ? std::string_view(assignment.groupText) : std::string_view());
    table.Field(assignment.ok() ? std::string_view() : std::string_view(assignment.problem));
  } else if (assignment.ok()) {
    table.Field(assignment.groupText);
  } else {
    table.Field("! " + assignment.problem);
  }
  table.EndRow();
  return assignment.ok();
}

int RunAssign(std::span<const std::string_view> positional, bool csv, std::istream& in,
              std::ostream& out, std::ostream& err) {
  bool all = true;
  TableWriter table(out, csv);
  if (csv) table.Header({"SMILES", "groups", "reason"});
  bool written = true;
  if (!positional.empty()) {
    for (const std::string_view smiles : positional) all = AddAssignment(table, smiles, err) && all;
  } else {
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // a CRLF line
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      all = AddAssignment(table, line, err) && all;
      written = table.Flush() && written;  // each answer as soon as it is known
    }
    if (in.bad()) {
      Report(err, "cannot read the SMILES");
      return kExitBadInput;
    }
  }
  if (!table.Flush() || !written) {
    Report(err, "cannot write the groups");
    return kExitCannotWrite;
  }
  return all ? kExitOk : kExitCannotCompute;
}

}  // namespace

bool IsLibraryCommand(std::string_view arg) { return arg == "--library" || arg == "--assign"; }

int RunLibraryCommand(std::string_view command, std::span<const std::string_view> positional,
                      bool csv, std::istream& in, std::ostream& out, std::ostream& err) {
  return command == "--library" ? RunList(positional, csv, out, err)
                                : RunAssign(positional, csv, in, out, err);
}

}  // namespace solvexa::calc
