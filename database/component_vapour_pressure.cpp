// The lookup of a component's vapour-pressure data.
#include "database/component_vapour_pressure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "database/groupspec.h"
#include "platform/text/text_conventions.h"

namespace solvexa {
namespace {

// The pairs of a group text as the model sees them: a later pair for a
// subgroup replaces an earlier one; std::nullopt when the text does not parse.
std::optional<std::map<int, int>> GroupsOf(std::string_view text) {
  const ParsedGroupSpec parsed = ReadGroupSpec(text);
  // A text that fails to parse gives no groups at all, even if some pairs were read before the
  // error.
  if (parsed.errorFlag != 0) return std::nullopt;
  std::map<int, int> groups;
  for (const GroupPair& pair : parsed.columns) {
    if (pair.subgroup == 0) continue;
    groups[pair.subgroup] = pair.count;
  }
  // An empty map becomes std::nullopt too, so a component without groups is never matched to a
  // compound by its groups.
  if (groups.empty()) return std::nullopt;
  return groups;
}

// Only ASCII A to Z are folded; other bytes, such as those of accented UTF-8 letters, must be
// identical.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

const LibraryCompound* ByName(std::string_view name, std::span<const LibraryCompound> library) {
  for (const LibraryCompound& c : library) {
    if (SameNameIgnoringCase(c.name, name)) return &c;
  }
  return nullptr;
}

const LibraryCompound* ByCas(std::string_view cas, std::span<const LibraryCompound> library) {
  // Without this test an entry with no CAS number would match the first library compound that has
  // none either.
  if (cas.empty()) return nullptr;
  for (const LibraryCompound& c : library) {
    if (c.cas == cas) return &c;
  }
  return nullptr;
}

}  // namespace

// The result is NaN when no compound is linked or its value is not a positive finite number.
// Comparisons such as < and == with NaN are false, so callers need std::isnan or std::isfinite.
double ComponentVaporPressure::CriticalTemperatureK() const {
  if (compound != nullptr && std::isfinite(compound->criticalTemperatureK) &&
      compound->criticalTemperatureK > 0)
    return compound->criticalTemperatureK;
  return std::numeric_limits<double>::quiet_NaN();
}

const LibraryCompound* OnlyLibraryCompoundWithGroups(std::string_view groups,
                                                     std::span<const LibraryCompound> library) {
  const auto wanted = GroupsOf(Trim(groups));
  if (!wanted) return nullptr;
  const LibraryCompound* found = nullptr;
  for (const LibraryCompound& c : library) {
    if (c.groups.empty()) continue;
    // Maps are ordered by subgroup, so "12,1;10,5;" equals "10,5;12,1;". A library text that does
    // not parse gives std::nullopt, which cannot equal the engaged `wanted`.
    if (GroupsOf(c.groups) == wanted) {
      if (found != nullptr) return nullptr;  // two with the same groups: neither
      found = &c;
    }
  }
  return found;
}

// The result points into the library, so the compound must outlive it.
ComponentVaporPressure VaporPressureOf(const LibraryCompound& compound) {
  ComponentVaporPressure data;
  data.correlation = compound.vaporPressure;
  data.origin = VaporPressureOrigin::kLibraryCompound;
  data.compound = &compound;
  return data;
}

// Sources are tried in order: the component's own entry, a library compound of the same name, then
// the only one with the same groups. If none applies, the default-constructed data is returned
// with no correlation filled in.
ComponentVaporPressure VaporPressureOf(std::string_view name, std::string_view groups,
                                       const PropertiesStore& properties,
                                       std::span<const LibraryCompound> library) {
  const PropertiesKey key = KeyOf(name, groups);
  const LibraryCompound* sameName = ByName(key.name, library);
  const LibraryCompound* sameGroups =
      sameName != nullptr ? nullptr : OnlyLibraryCompoundWithGroups(key.groups, library);
  ComponentVaporPressure data;
  // An entry with equation 0, say one holding just a CAS number, does not end the search; the
  // library may still supply the correlation.
  if (const ComponentProperties* entry = properties.Find(key);
      entry != nullptr && entry->vaporPressure.equation != 0) {
    data.correlation = entry->vaporPressure;
    data.origin = VaporPressureOrigin::kProperties;
    // The correlation stays the entry's own; the compound found here, by CAS number before name or
    // groups, only accompanies it.
    data.compound = ByCas(entry->cas, library);
    if (data.compound == nullptr) data.compound = sameName != nullptr ? sameName : sameGroups;
    // The typed form, as long as the correlation is still the one made from it.
    for (const auto& [fieldKey, value] : entry->otherFields) {
      if (fieldKey != kAntoinePropertiesKey) continue;
      const auto antoine = DecodeAntoine(value);
      if (!antoine) continue;
      const VaporPressureCorrelation made = ToCorrelation(*antoine);
      // The comparison is exact, without tolerance: if the correlation was replaced after the
      // Antoine form was stored, the stale form is not reported.
      if (made.equation == data.correlation.equation &&
          made.coefficients == data.correlation.coefficients &&
          made.minimumK == data.correlation.minimumK && made.maximumK == data.correlation.maximumK)
        data.antoine = antoine;
    }
    return data;
  }
  if (sameName != nullptr) {
    data = VaporPressureOf(*sameName);
    data.origin = VaporPressureOrigin::kLibraryName;
    return data;
  }
  if (sameGroups != nullptr) {
    data = VaporPressureOf(*sameGroups);
    data.origin = VaporPressureOrigin::kLibraryGroups;
    return data;
  }
  return data;
}

void SetTypedAntoine(PropertiesStore& properties, const PropertiesKey& key,
                     const AntoineCorrelation& antoine) {
  ComponentProperties entry;
  // Starting from a copy keeps the CAS number, SMILES and unrelated fields, since Set replaces the
  // whole entry.
  if (const ComponentProperties* old = properties.Find(key); old != nullptr) entry = *old;
  entry.vaporPressure = ToCorrelation(antoine);
  // The old field must go first, because a line with a repeated key is refused when the properties
  // file is read.
  std::erase_if(entry.otherFields,
                [](const auto& field) { return field.first == kAntoinePropertiesKey; });
  entry.otherFields.emplace_back(std::string(kAntoinePropertiesKey), EncodeAntoine(antoine));
  properties.Set(key, std::move(entry));
}

}  // namespace solvexa
