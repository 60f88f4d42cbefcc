// Tests of where a component's vapour pressure comes from: the properties
// entry first, then the library by name, then by groups, and the typed
// Antoine form kept in the entry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "database/component_vapour_pressure.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

VaporPressureCorrelation Eq101(double a) { return {101, {a, -7000, -9, 6e-6, 2}, 200, 500}; }

// A small library: three compounds with their own groups, and two isomers
// that share theirs.
const std::array<LibraryCompound, 5> kLibrary = {{
    {"Ethanol", "64-17-5", "CH3CH2OH", "C2H6O", "CCO", 46.07, 513.92, 6.1e6, 351.8, Eq101(88.0),
     "1,1;2,1;15,1;"},
    {"Water", "7732-18-5", "HOH", "H2O", "O", 18.02, 647.14, 2.2e7, 373.15, Eq101(74.5), "17,1;"},
    {"O-xylene", "95-47-6", "", "C8H10", "Cc1ccccc1C", 106.2, 630.3, 3.7e6, 417.6, Eq101(90.0),
     "9,4;11,2;"},
    {"M-xylene", "108-38-3", "", "C8H10", "Cc1cccc(C)c1", 106.2, 617, 3.5e6, 412.3, Eq101(91.0),
     "9,4;11,2;"},
    {"Carbon monoxide", "630-08-0", "CO", "", "[C-]#[O+]", 28.0, 132.9, 3.5e6, 81.7, Eq101(40.0),
     ""},
}};

TEST(ComponentVaporPressureTest, EntryThenLibraryNameThenLibraryGroups) {
  PropertiesStore properties;
  ComponentProperties own;
  own.cas = "64-17-5";
  own.vaporPressure = Eq101(1.0);
  properties.Set(KeyOf("my ethanol", "1,1;2,1;15,1;"), own);
  ComponentProperties without;  // an entry with no correlation is passed over
  without.cas = "7732-18-5";
  properties.Set(KeyOf("water", "17,1;"), without);

  struct Case {
    const char* name;
    const char* groups;
    VaporPressureOrigin origin;
    const LibraryCompound* compound;
    double a;  // coefficient A of the correlation found
  };
  const Case cases[] = {
      {"my ethanol", "1,1;2,1;15,1;          ", VaporPressureOrigin::kProperties, &kLibrary[0],
       1.0},
      {"water", "17,1;", VaporPressureOrigin::kLibraryName, &kLibrary[1], 74.5},
      {"ETHANOL", "10,6;", VaporPressureOrigin::kLibraryName, &kLibrary[0], 88.0},
      {"spirit", "15,1;1,1;2,1;", VaporPressureOrigin::kLibraryGroups, &kLibrary[0], 88.0},
      {"xylene", "9,4;11,2;", VaporPressureOrigin::kNone, nullptr, 0.0},  // two isomers
      {"benzene", "10,6;", VaporPressureOrigin::kNone, nullptr, 0.0},
      {"broken", "10,x;", VaporPressureOrigin::kNone, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComponentVaporPressure found = VaporPressureOf(c.name, c.groups, properties, kLibrary);
    EXPECT_EQ(found.origin, c.origin);
    EXPECT_EQ(found.compound, c.compound);
    EXPECT_EQ(found.correlation.coefficients[0], c.a);
    EXPECT_EQ(found.correlation.equation, c.origin == VaporPressureOrigin::kNone ? 0 : 101);
  }
  EXPECT_EQ(VaporPressureOf("water", "17,1;", properties, kLibrary).CriticalTemperatureK(), 647.14);
  EXPECT_TRUE(
      std::isnan(VaporPressureOf("x", "10,6;", properties, kLibrary).CriticalTemperatureK()));
  EXPECT_EQ(VaporPressureOf(kLibrary[4]).origin, VaporPressureOrigin::kLibraryCompound);
}

TEST(ComponentVaporPressureTest, TypedAntoineIsStoredBesideTheOtherFields) {
  PropertiesStore properties;
  ComponentProperties entry;
  entry.cas = "7732-18-5";
  entry.otherFields = {{"note", "kept"}};
  const PropertiesKey key = KeyOf("water", "17,1;");
  properties.Set(key, entry);
  const AntoineCorrelation& typed = vletest::kWaterAntoine;
  SetTypedAntoine(properties, key, typed);
  SetTypedAntoine(properties, key, typed);  // replaces, does not repeat

  const ComponentProperties* stored = properties.Find(key);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->cas, "7732-18-5");
  ASSERT_EQ(stored->otherFields.size(), 2u);
  EXPECT_EQ(stored->otherFields[0].first, "note");
  EXPECT_EQ(stored->otherFields[1].second, "8.07131 1730.63 233.426 10 mmHg C 1 100");
  // Through the file and back.
  const DecodedProperties decoded = DecodeProperties(EncodeProperties(properties));
  ASSERT_TRUE(decoded.readable);
  const ComponentVaporPressure found =
      VaporPressureOf("water", "17,1;", decoded.properties, kLibrary);
  EXPECT_EQ(found.origin, VaporPressureOrigin::kProperties);
  EXPECT_EQ(found.compound, &kLibrary[1]);  // by CAS
  ASSERT_TRUE(found.antoine);
  EXPECT_EQ(*found.antoine, typed);
  EXPECT_NEAR(VaporPressurePa(found.correlation, 373.15) / AntoinePressurePa(typed, 373.15), 1.0,
              1e-12);

  // A correlation changed since leaves the typed form behind.
  PropertiesStore changed = decoded.properties;
  ComponentProperties other = *changed.Find(key);
  other.vaporPressure = Eq101(74.5);
  changed.Set(key, other);
  EXPECT_FALSE(VaporPressureOf("water", "17,1;", changed, kLibrary).antoine);
}

}  // namespace
}  // namespace solvexa
