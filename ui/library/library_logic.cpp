/*
 * Turns library compounds and structures into the texts shown for them, and decides whether a
 * compound or a name can be accepted. A compound is addable when it has group text, and its
 * preview builds on that same test. Names are measured in characters, not bytes, both when checked
 * and when cut to length. The functions keep no state, so they can be called in any order.
 */
#include "ui/library/library_logic.h"

#include <cmath>
#include <cstdio>

#include "database/library_names.h"
#include "platform/text/codepage.h"
#include "platform/text/text_conventions.h"
#include "ui/shared/preview.h"

namespace solvexa {

namespace {

// The number of characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx, so the two bytes C3 A9 of "é" count once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

constexpr std::string_view kLineBreak = "\r\n";  // as the manager's preview breaks its lines

}  // namespace

std::vector<std::size_t> FilterLibrary(std::span<const LibraryCompound> library,
                                       std::string_view query) {
  return SearchLibrary(query, library);
}

bool CanBeAdded(const LibraryCompound& compound) { return !compound.groups.empty(); }

// The result is a view into the compound, which must outlive it.
std::string_view ListFormula(const LibraryCompound& compound) {
  return compound.formula.empty() ? compound.structuralFormula : compound.formula;
}

std::string BoilingPointText(double kelvin) {
  // A value that is not a positive finite number gives the empty text, which callers take as no
  // boiling point.
  if (!std::isfinite(kelvin) || kelvin <= 0) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f K", kelvin);
  return buffer;
}

std::string CompoundPreviewText(const LibraryCompound& compound) {
  std::string text = CanBeAdded(compound)
                         ? PreviewText(compound.groups)
                         : std::string("Outside the UNIFAC parameter table: cannot be added");
  std::string facts(ListFormula(compound));
  const std::string boiling = BoilingPointText(compound.normalBoilingPointK);
  // With the formula C2H6O and 351.44 this gives "C2H6O, Tb 351.44 K"; without a formula, "Tb
  // 351.44 K".
  if (!boiling.empty()) facts += (facts.empty() ? "Tb " : ", Tb ") + boiling;
  if (!facts.empty()) text += std::string(kLineBreak) + facts;
  return text;
}

std::string StructurePreviewText(std::string_view groups, int parts) {
  std::string text = PreviewText(groups);
  if (parts > 1) {
    text += std::string(kLineBreak) + "The groups of its " + std::to_string(parts) +
            " molecules are summed as one component";
  }
  return text;
}

std::string StructureRefusalText(std::string_view reason) {
  return "SMILES: " + std::string(reason);
}

LibraryNameCheck CheckLibraryName(std::string_view name, const ComponentStore& store) {
  const std::string_view trimmed = Trim(name);
  if (trimmed.empty()) return LibraryNameCheck::kBlank;
  // The length is that of the name as typed, so outer blanks count here though the comparison
  // below ignores them.
  if (CharacterCount(name) > static_cast<std::size_t>(kNameChars))
    return LibraryNameCheck::kTooLong;
  if (!IsCp1252Representable(name)) return LibraryNameCheck::kNotRepresentable;
  // Component numbers start at 1. The comparison is exact, so names differing only in case are
  // different.
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    if (Trim(store.GetComponentName(i)) == trimmed) return LibraryNameCheck::kInUse;
  }
  return LibraryNameCheck::kAccepted;
}

std::string NameForEditing(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of the character after the limit, so no character is split;
    // a name of exactly kNameChars characters comes back whole.
    if (characters == static_cast<std::size_t>(kNameChars)) return std::string(name.substr(0, at));
    ++characters;
  }
  return std::string(name);
}

const LibraryCompound* CompoundWithSmiles(std::span<const LibraryCompound> library,
                                          std::string_view smiles) {
  const std::string_view wanted = Trim(smiles);
  // Without this, a blank query would match the first compound that has no SMILES.
  if (wanted.empty()) return nullptr;
  for (const LibraryCompound& compound : library) {
    // Only the query is trimmed, and the texts must agree exactly: OCC does not find CCO. The
    // pointer refers into the caller's library and lasts no longer than it.
    if (compound.smiles == wanted) return &compound;
  }
  return nullptr;
}

}  // namespace solvexa
