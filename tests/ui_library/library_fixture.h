// A few compounds in the library's form, for the library window's tests:
// enough to search by name, CAS and both formulas, with a compound outside
// the parameter table, one without a boiling point and names too long for
// the database's name field.
#pragma once

#include <array>
#include <limits>

#include "database/library.h"

namespace solvexa::testing {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
inline constexpr VaporPressureCorrelation kTolueneVaporPressure{
    101, {76.945, -6729.8, -8.179, 5.3017e-06, 2}, 178.18, 591.75};

inline const std::array<LibraryCompound, 7> kFixtureLibrary = {{
    {"Water",
     "7732-18-5",
     "HOH",
     "H2O",
     "O",
     18.015,
     647.1,
     2.2064e7,
     373.15,
     {101, {73.649, -7258.2, -7.3037, 4.1653e-06, 2}, 273.16, 647.1},
     "17,1;"},
    {"Toluene", "108-88-3", "C6H5CH3", "C7H8", "Cc1ccccc1", 92.141, 591.75, 4.108e6, 383.78,
     kTolueneVaporPressure, "10,5;12,1;"},
    {"Carbon dioxide", "124-38-9", "CO2", "CO2", "O=C=O", 44.01, 304.21, 7.383e6, kNoValue, {}, ""},
    {"Air", "132259-10-0", "N2+O2", "", "", 28.951, 132.45, 3.774e6, 78.67, {}, ""},
    {"Ethyl acetate",
     "141-78-6",
     "CH3COOC2H5",
     "C4H8O2",
     "CCOC(C)=O",
     88.106,
     523.3,
     3.88e6,
     350.21,
     {},
     "1,1;2,1;22,1;"},
    {"2,2,4-Trimethylpentane",
     "540-84-1",
     "(CH3)3CCH2CH(CH3)2",
     "C8H18",
     "CC(C)CC(C)(C)C",
     114.23,
     543.96,
     2.568e6,
     372.39,
     {},
     "1,5;2,1;3,1;4,1;"},
    {"Methyl ethyl ketone",
     "78-93-3",
     "CH3COC2H5",
     "C4H8O",
     "CCC(C)=O",
     72.107,
     535.5,
     4.15e6,
     352.79,
     {},
     "1,1;2,1;19,1;"},
}};

}  // namespace solvexa::testing
