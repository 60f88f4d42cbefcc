// Where a component's vapour pressure comes from, for the phase-equilibrium
// calculations of the window program and the calculator alike: its entry in
// the properties file (DATABASE.PROPS), else the library compound of the same
// name (without regard to case), else the only library compound with exactly
// the same groups. A correlation the user typed in the Antoine form is kept
// in the properties entry as well, as the equivalent databank equation 10 and
// as typed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/component_properties.h"
#include "database/library.h"
#include "model/vapour_pressure.h"

namespace solvexa {

// The key of the typed Antoine form in a properties entry's other fields;
// its value is EncodeAntoine's text.
inline constexpr std::string_view kAntoinePropertiesKey = "antoine";

enum class VaporPressureOrigin {
  kNone,            // nothing found: the user must enter one
  kProperties,      // the component's own entry
  kLibraryName,     // the library compound of the same name
  kLibraryGroups,   // the only library compound with the same groups
  kLibraryCompound  // the component is itself a library compound
};

struct ComponentVaporPressure {
  VaporPressureCorrelation correlation;  // equation 0 when nothing was found
  VaporPressureOrigin origin = VaporPressureOrigin::kNone;
  // The library compound the data (or, for an entry of the properties file,
  // its CAS number, name or groups) lead to; nullptr when none.
  const LibraryCompound* compound = nullptr;
  std::optional<AntoineCorrelation> antoine;  // the form the user typed, if any
  // The compound's critical temperature, NaN when not known.
  [[nodiscard]] double CriticalTemperatureK() const;
};

// The data of the component `name` with the group text `groups` (as stored,
// padded or not). An entry of `properties` whose correlation has equation 0
// is passed over; any other one is taken even when the program cannot read
// its equation (the caller says so). Two library compounds with the same
// groups are no match.
[[nodiscard]] ComponentVaporPressure VaporPressureOf(std::string_view name, std::string_view groups,
                                                     const PropertiesStore& properties,
                                                     std::span<const LibraryCompound> library);

// The data of a library compound itself.
[[nodiscard]] ComponentVaporPressure VaporPressureOf(const LibraryCompound& compound);

// The library compound whose group text has exactly the pairs of `groups`
// (in any order), when exactly one has; nullptr otherwise.
[[nodiscard]] const LibraryCompound* OnlyLibraryCompoundWithGroups(
    std::string_view groups, std::span<const LibraryCompound> library);

// Stores the typed form in the entry of `key`: its equation-10 equivalent as
// the correlation and the form itself, keeping the entry's other fields.
void SetTypedAntoine(PropertiesStore& properties, const PropertiesKey& key,
                     const AntoineCorrelation& antoine);

}  // namespace solvexa
