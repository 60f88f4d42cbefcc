// The names people type for the library's compounds: the databank's own
// names and CAS numbers, a table of synonyms (common, IUPAC and abbreviated
// names), and names written without the "n-" of a straight chain ("hexane"
// for N-hexane). Used by the calculator, the windows and the Python module
// after the names of the component database; an unknown name gets the
// closest library names as a suggestion.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/library.h"

namespace solvexa {

struct LibrarySynonym {
  std::string_view synonym;   // "MEK"
  std::string_view compound;  // the library name of the compound it names, "Methyl ethyl ketone"
};
inline constexpr std::size_t kLibrarySynonymCount = 304;
extern const std::array<LibrarySynonym, kLibrarySynonymCount> kLibrarySynonyms;

// The compound of `compounds` (by default the library) that `name` names,
// ASCII case ignored: its own name or CAS number (FindLibraryCompound), else
// a synonym, else either of those with an "n-" prefix of a straight chain
// ignored on both sides ("hexane", "n-butyl alcohol"). The "N-" of a
// compound holding nitrogen names a substituent on the nitrogen, never a
// straight chain, and is never ignored. nullptr when nothing matches, or
// when the name without its prefix would name two compounds.
[[nodiscard]] const LibraryCompound* ResolveLibraryName(std::string_view name,
                                                        std::span<const LibraryCompound> compounds);
[[nodiscard]] const LibraryCompound* ResolveLibraryName(std::string_view name);

// The synonyms of the compound named `compoundName`, in table order.
[[nodiscard]] std::vector<std::string_view> SynonymsOf(std::string_view compoundName);

// The names of the `count` compounds of `compounds` with groups of the
// parameter table whose name, name without "n-", or a synonym is closest
// to `name` in edit distance (insertions, deletions, substitutions and
// swaps of neighbours, ASCII case ignored); closest first, ties in library
// order. Empty for an empty name or one of more than 100 bytes.
[[nodiscard]] std::vector<std::string_view> ClosestLibraryNames(
    std::string_view name, std::span<const LibraryCompound> compounds, std::size_t count = 3);

// The positions in `compounds` of those a search for `query` finds (its
// surrounding spaces ignored), best first: an exact match of name, synonym
// or CAS number (or the name ResolveLibraryName gives), then the names that
// start with the text (with or without the "n-" of a straight chain), then
// the rest: names that contain it, and molecular or structural formulas
// equal to it; within each in library order. A synonym counts only whole. Case is ignored
// (ASCII); an empty query finds every compound in library order.
[[nodiscard]] std::vector<std::size_t> SearchLibrary(std::string_view query,
                                                     std::span<const LibraryCompound> compounds);

// "; did you mean A, B, C?" with the closest library names, for the end of
// an "unknown component name" message; empty when there are none.
[[nodiscard]] std::string DidYouMean(std::string_view name,
                                     std::span<const LibraryCompound> compounds);

}  // namespace solvexa
