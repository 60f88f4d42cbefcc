// The Calculate command of the main window over plain values: the window's
// texts go in, and what the window must write back comes out (rewritten
// mole fractions, results, at most one message, where the focus goes).
//
// The run converts the temperature to kelvin and refuses one at or below
// absolute zero, takes the short cuts for no and one chosen row, refuses a
// component chosen twice, normalises the mole fractions so that they sum to
// 1 (rewriting their boxes with "0.000E-00#"), floors each fraction at
// 1e-100, builds the GroupCountMatrix over the union of the components'
// subgroups in ascending subgroup number, and calls the UNIFAC model.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_store.h"
#include "database/mixture.h"
#include "model/parameter_set.h"
#include "model/unifac.h"
#include "model/units.h"
#include "ui/main/user_message.h"

namespace solvexa {

inline constexpr int kMainRows = 6;
inline constexpr int kTempMaxChars = 6;  // the temperature box's length limit

struct CalculationRow {
  int position = 0;          // the chosen record of ComponentStore, 0 for an empty row
  std::string fractionText;  // the text of the row's mole-fraction box
};

struct CalculationInput {
  std::string temperatureText;
  int unitIndex = 0;
  std::array<CalculationRow, kMainRows> rows{};
  const ParameterSet* parameters = &StandardParameters();  // never nullptr
};

enum class FocusTarget { kNone, kTemp, kComponent, kMoleFract };

struct CalculationOutcome {
  // New texts for rows whose box or result label the run writes; unset
  // entries stay as they are.
  std::array<std::optional<std::string>, kMainRows> fractionTexts{};
  std::array<std::optional<std::string>, kMainRows> resultTexts{};
  // Shown after the texts are written.
  std::optional<UserMessage> message;
  FocusTarget focus = FocusTarget::kNone;
  int focusRow = -1;        // for kComponent and kMoleFract
  bool selectTemp = false;  // select the temperature text from 0, length kTempMaxChars
  // The pairs of main groups without a published parameter the results
  // rest on (every result of a mixture uses every pair); empty when all
  // are published or nothing was computed.
  std::vector<MainGroupPair> missingPairs;
};

// The rewritten texts of the normalisation of the six boxes, by
// RewriteFractionsToUnitSum() (model/mixture_input.h): when the leading numbers of
// all six boxes add up to exactly 1 nothing changes; otherwise each chosen
// row's box gets its number divided by the sum, or 1 / (chosen rows) when the
// sum is 0. Boxes of empty rows are never written. `fractions` must all be
// readable numbers (LeadingNumber not nullopt).
[[nodiscard]] std::array<std::optional<std::string>, kMainRows> NormaliseMoleFractions(
    const std::array<std::string, kMainRows>& fractionTexts,
    const std::array<bool, kMainRows>& chosen);

// The GroupCountMatrix of the first `components` group texts, in order, by
// MatrixOfGroupTexts() (database/mixture.h): the subgroup columns in
// ascending number, a later pair for the same subgroup replacing an earlier
// one. Refused, naming the 0-based index of the first component concerned,
// when a group text does not parse or names a subgroup outside 1..84.
[[nodiscard]] GroupMatrixResult BuildGroupCountMatrix(
    const std::array<std::string, kMainRows>& groupTexts, int components);

// The whole command. The store is only read.
[[nodiscard]] CalculationOutcome RunCalculation(const CalculationInput& input,
                                                const ComponentStore& store);

// The status at the main window's menu bar for the set in use and the
// pairs without a published parameter the last results rest on: the set's
// name unless it is "standard", then "\u26a0 not reliable" after such
// results ("revised \u26a0 not reliable"); empty for the program's own
// table and no such pair.
[[nodiscard]] std::string ParameterStatusText(const ParameterSet& parameters,
                                              const std::vector<MainGroupPair>& missing);

// The messages of the command (title "Error", exclamation icon, OK; LF CR between lines).
[[nodiscard]] UserMessage TemperatureMessage();
[[nodiscard]] UserMessage DuplicateComponentMessage();
[[nodiscard]] UserMessage CalculationFailedMessage();
[[nodiscard]] UserMessage ComponentDataMessage(std::string_view trimmedName);
[[nodiscard]] UserMessage MoleFractionRangeMessage();

}  // namespace solvexa
