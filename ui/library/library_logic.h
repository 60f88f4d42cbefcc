// The compound library window's decisions as plain functions: which
// compounds a search shows, the texts of the list and of the preview, and
// whether a compound's name can be stored as it stands or must go through
// the name step first.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_store.h"
#include "database/library.h"

namespace solvexa {

// The positions in `library` of the compounds `query` finds, best first:
// exact matches of name, synonym or CAS number, then names that start with
// the text, then the rest (SearchLibrary).
[[nodiscard]] std::vector<std::size_t> FilterLibrary(std::span<const LibraryCompound> library,
                                                     std::string_view query);

// A compound whose groups lie in the parameter table; only those can be added.
[[nodiscard]] bool CanBeAdded(const LibraryCompound& compound);

// The formula the list shows: the molecular formula, or the databank's
// structural one when there is no SMILES to compute it from.
[[nodiscard]] std::string_view ListFormula(const LibraryCompound& compound);

// The normal boiling point as the preview shows it, "383.78 K"; the empty
// text when the databank gives none.
[[nodiscard]] std::string BoilingPointText(double kelvin);

// The preview of a compound: its subgroups as the database manager's
// preview shows them, then a line with its formula and normal boiling point
// ("5 x ACH ; 1 x ACCH3" CR LF "C7H8, Tb 383.78 K"). A compound outside the
// parameter table says so in place of the subgroups.
[[nodiscard]] std::string CompoundPreviewText(const LibraryCompound& compound);

// The preview of a structure's groups; a structure of several molecules
// (`parts`, separated by "." in its SMILES) adds a line saying that their
// groups were summed.
[[nodiscard]] std::string StructurePreviewText(std::string_view groups, int parts = 1);

// The preview of a refused structure: "SMILES: " and the reason, as the
// calculator words its refusals.
[[nodiscard]] std::string StructureRefusalText(std::string_view reason);

// Why a name cannot be stored as it stands.
enum class LibraryNameCheck {
  kAccepted,
  kTooLong,           // more characters than the name field's 20
  kBlank,             // nothing but spaces
  kInUse,             // the trimmed name of a stored component (case-sensitive)
  kNotRepresentable,  // a character the database file cannot hold
};
[[nodiscard]] LibraryNameCheck CheckLibraryName(std::string_view name, const ComponentStore& store);

// The name offered to the user in the name step: its first 20 characters
// (not bytes), so that the user sees where it would end.
[[nodiscard]] std::string NameForEditing(std::string_view name);

// The library compound whose SMILES is exactly `smiles` (after trimming),
// nullptr when none is.
[[nodiscard]] const LibraryCompound* CompoundWithSmiles(std::span<const LibraryCompound> library,
                                                        std::string_view smiles);

}  // namespace solvexa
