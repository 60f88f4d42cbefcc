// Pieces of the calculator shared by its commands (calculator.cpp and the
// *_commands.cpp files): number reading and printing, the temperature
// unit letters, the read-only database, and the reading of a COMPONENT argument.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/mixture_input.h"
#include "model/parameter_set.h"
#include "model/unifac.h"
#include "model/vapour_pressure.h"

namespace solvexa::calc {

inline constexpr int kDefaultPrecision = 6;

// The most STEPS a diagram takes: far beyond any useful diagram, and small
// enough that a mistyped STEPS ends in seconds.
inline constexpr int kMaxSteps = 100'000;

// The letters of --unit, in the order of TemperatureUnit: K, C (°C), F (°F), R (°R).
inline constexpr std::array<std::string_view, 4> kUnitLetters = {"K", "C", "F", "R"};

struct Settings {
  TemperatureUnit unit = TemperatureUnit::kKelvin;
  int precision = kDefaultPrecision;
  const ParameterSet* parameters = &StandardParameters();  // --parameters; never nullptr
};

// "solvexa-calc: warning: no published parameter for the main groups ..."
// on `err` when the mixture of `groups` rests on a pair of main groups
// without a published cell in `parameters`; nothing otherwise.
void WarnOfMissingPairs(std::ostream& err, const ParameterSet& parameters,
                        const GroupCountMatrix& groups);

// The temperatures the original UNIFAC group interactions were fitted at:
// the equilibrium data behind the published table lie between about 250 and
// 450 K (see the README, "Temperatures"). Results outside are extrapolated,
// and the calculator says so.
inline constexpr double kFittedLowK = 250.0;
inline constexpr double kFittedHighK = 450.0;

[[nodiscard]] inline bool OutsideFittedRange(double temperatureK) {
  return temperatureK < kFittedLowK || temperatureK > kFittedHighK;
}

// The first temperature of a command outside the fitted range (and, in a
// batch, its line), for the one warning a command gives.
struct FittedRangeNote {
  std::optional<double> outsideK;
  long long line = 0;  // a --batch line; 0 for the other commands

  void Note(double temperatureK, long long atLine = 0) {
    if (!outsideK && OutsideFittedRange(temperatureK)) {
      outsideK = temperatureK;
      line = atLine;
    }
  }
};

// "warning: the temperature 1000 K lies outside 250–450 K, ...", or with
// "line 3: " after "warning: "; empty when nothing was noted.
[[nodiscard]] std::string FittedRangeWarning(const FittedRangeNote& note, int precision);

// A command option with what the command line gives it.
struct CommandRequest {
  std::string_view command;                      // the option, "--sweep", "--bubble-p", ...
  std::span<const std::string_view> positional;  // the arguments after the options
  Settings settings;
  PressureUnit pressureUnit = PressureUnit::kPa;  // --pressure-unit
  bool csv = false;                               // --format csv
  FittedRangeNote* fittedRange = nullptr;         // where the temperatures computed at go
  bool all = false;  // --all: --screen lists the solvents it does not rank too
};

// Notes a temperature the command computed at, when the request keeps them.
inline void NoteTemperature(const CommandRequest& request, double temperatureK) {
  if (request.fittedRange != nullptr) request.fittedRange->Note(temperatureK);
}

// The component database as the calculator reads it.
struct Database {
  std::filesystem::path path;
  bool present = false;
  std::vector<std::string> names;                          // trimmed name, UTF-8, in file order
  std::vector<std::string> groups;                         // trimmed group text, UTF-8
  std::map<std::string, std::size_t, std::less<>> byName;  // trimmed name -> first record
};

// 'text', in single quotes, as messages name what the user typed: escaped
// and cut (QuotedForMessage), so that a message stays one line.
[[nodiscard]] std::string Quoted(std::string_view text);

// The shortest "%.*g" text of `value` with `precision` significant digits.
void AppendNumber(std::string& to, double value, int precision);
[[nodiscard]] std::string FormatNumber(double value, int precision);

enum class NumberStatus { kOk, kNotNumber, kTrailing, kOutOfRange };

// A whole token of the form [+-]digits[.digits] with at most 15 digits, as
// std::from_chars reads it (the nearest double); false for any other text.
[[nodiscard]] bool ReadPlainDecimal(std::string_view text, double& value);

// A whole token as a decimal number in the double range.
[[nodiscard]] NumberStatus ParseNumber(std::string_view text, double& value);
// "temperature '300x' has characters after the number", etc.
[[nodiscard]] std::string NumberProblem(NumberStatus status, std::string_view what,
                                        std::string_view text);

// A FRACTION argument of `component`: a number of 0 or more ("-0" reads as
// 0); false with `error` set otherwise.
[[nodiscard]] bool ParseFraction(std::string_view text, std::string_view component, double& x,
                                 std::string& error);

// A STEPS argument: a whole number from 1 to `maxSteps`.
[[nodiscard]] bool ParseSteps(std::string_view text, int maxSteps, int& steps, std::string& error);

// An argument made only of digits, commas and semicolons is a group text.
[[nodiscard]] bool LooksLikeGroupText(std::string_view text);

// Appends the pairs of the group text `text` to `pairs`, parsing through
// `parsed`; messages name the text `origin`. False with `error` set when it
// does not parse, names a subgroup outside 1..84 or gives a count below 1.
[[nodiscard]] bool AddGroupTextPairs(std::string_view text, std::string_view origin,
                                     std::vector<GroupPair>& parsed, std::vector<GroupPair>& pairs,
                                     std::string& error);

// Appends the pairs of one COMPONENT argument (a group text, a database
// name, smiles:SMILES or a library compound; see component_names.h) to
// `pairs`, parsing through `parsed`; false with `error` set when the
// argument names nothing or its text does not parse, names a subgroup
// outside 1..84 or gives a count below 1.
[[nodiscard]] bool AddComponentPairs(std::string_view token, const Database& db,
                                     std::vector<GroupPair>& parsed, std::vector<GroupPair>& pairs,
                                     std::string& error);

// Buffers kept from one mixture to the next, so that a batch allocates
// nothing once its mixtures stop growing.
struct MixtureWorkspace {
  MixtureGroups groups;                // the pairs of every component, in order
  std::vector<GroupPair> pairs;        // one component's pairs
  std::vector<GroupPair> parsed;       // one component's parse table
  std::vector<double> fractions;       // as given, then normalised
  std::vector<double> modelFractions;  // handed to the model, which may change them
  std::vector<double> gammas;
  GroupCountMatrix matrix;
  double temperatureK = 0.0;  // of the mixture computed last
};

// Computes one mixture from its tokens: TEMPERATURE COMPONENT FRACTION ...
// Returns the exit status: on kExitOk ws.fractions holds the normalised
// fractions and ws.gammas the activity coefficients; otherwise `error` says
// what is wrong.
[[nodiscard]] int SolveMixture(std::span<const std::string_view> tokens, const Settings& settings,
                               const Database& db, MixtureWorkspace& ws, std::string& error);

// A temperature argument in the unit of --unit (`value`) and its kelvin
// value, which must lie above 0 K; false with `error` set otherwise.
[[nodiscard]] bool ParseTemperature(std::string_view text, const Settings& settings, double& value,
                                    double& kelvin, std::string& error);

// "solvexa-calc: message" on a line of `err`.
void Report(std::ostream& err, std::string_view message);

// Writes the results in `text` to `out`; when that fails, says so on `err`
// and returns false.
[[nodiscard]] bool WriteResults(std::ostream& out, std::ostream& err, std::string_view text);

}  // namespace solvexa::calc
