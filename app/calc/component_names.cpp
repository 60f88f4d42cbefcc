// Component names of the calculator: the database, SMILES, the library.
#include "app/calc/component_names.h"

#include "database/library_names.h"
#include "platform/text/text_conventions.h"
#include "structure/structure_module.h"

namespace solvexa::calc {

bool ResolveComponentName(std::string_view token, const Database& db, NamedComponent& component,
                          std::string& error) {
  return ResolveComponentName(token, db, LibraryCompounds(), component, error);
}

bool ResolveComponentName(std::string_view token, const Database& db,
                          std::span<const LibraryCompound> library, NamedComponent& component,
                          std::string& error) {
  // The caller may reuse `component`, so both pointers are cleared first. They tell where a name
  // came from: one of them is set for the database or the library, neither for a SMILES.
  component.compound = nullptr;
  component.databaseName = nullptr;
  const std::string_view name = Trim(token);
  // The database comes first, so its component hides a library compound of the same name. The
  // pointer and the view set here lead into `db`, which must outlive `component` and stay
  // unchanged.
  if (const auto found = db.byName.find(name); found != db.byName.end()) {
    component.databaseName = &db.names[found->second];
    component.groups = db.groups[found->second];
    component.origin =
        "component " + Quoted(token) + " with group text " + Quoted(component.groups);
    return true;
  }
  if (token.starts_with(kSmilesPrefix)) {
    const std::string_view smiles = token.substr(kSmilesPrefix.size());
    structure::Assignment assignment = structure::AssignGroupsInModule(smiles);
    if (!assignment.ok()) {
      error = "SMILES " + Quoted(smiles) + ": " + assignment.problem;
      return false;
    }
    component.assigned = std::move(assignment.groupText);
    // `groups` views the string held in this same object, so it must be read while `component` is
    // alive. In a copy it would still point into the original.
    component.groups = component.assigned;
    component.origin = "SMILES " + Quoted(smiles) + " with group text " + Quoted(component.groups);
    return true;
  }
  if (const LibraryCompound* compound = ResolveLibraryName(name, library); compound != nullptr) {
    // The compound was found, so this ends with its own message instead of falling through to the
    // suggestions for unknown names.
    if (compound->groups.empty()) {
      error = "library compound " + Quoted(compound->name) +
              " lies outside the parameter table (it has no groups of subgroups 1..84)";
      return false;
    }
    component.compound = compound;
    component.groups = compound->groups;
    component.origin = "library compound " + Quoted(compound->name) + " with group text " +
                       Quoted(compound->groups);
    return true;
  }
  error = "unknown component name " + Quoted(token);
  if (!db.present) error += " (no database file " + Quoted(db.path.string()) + ")";
  error += DidYouMean(name, library);
  return false;
}

}  // namespace solvexa::calc
