// Look-up in the compound library; the table itself is generated at build
// time from database/library.tsv.
#include "database/library.h"

#include <algorithm>

namespace solvexa {
namespace {

// Changes A to Z only and passes other bytes through, so the result does not depend on the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal takes no end for `b` and would
  // read past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                 [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
  // An empty part found in an empty text gives begin(), which is also end(), so that case needs
  // its own test to count as a match.
  return found != text.end() || part.empty();
}

}  // namespace

bool LibraryCompoundMatches(const LibraryCompound& compound, std::string_view query) {
  return ContainsIgnoringAsciiCase(compound.name, query) || compound.cas == query ||
         (!query.empty() && (EqualIgnoringAsciiCase(compound.formula, query) ||
                             EqualIgnoringAsciiCase(compound.structuralFormula, query)));
}

const LibraryCompound* FindLibraryCompound(std::string_view nameOrCas) {
  return FindLibraryCompound(nameOrCas, LibraryCompounds());
}

const LibraryCompound* FindLibraryCompound(std::string_view nameOrCas,
                                           std::span<const LibraryCompound> compounds) {
  // Without this, an empty text would match the first compound that has no CAS number, since its
  // `cas` is empty too.
  if (nameOrCas.empty()) return nullptr;
  for (const LibraryCompound& compound : compounds) {
    if (EqualIgnoringAsciiCase(compound.name, nameOrCas)) return &compound;
  }
  // A second pass, so that a name match anywhere in the list wins over a CAS match that stands
  // earlier.
  for (const LibraryCompound& compound : compounds) {
    if (compound.cas == nameOrCas) return &compound;
  }
  return nullptr;
}

}  // namespace solvexa
