// Fuzz harness: solvexa-calc. The first line of the input holds the
// arguments (separated by spaces), the rest is standard input; every run
// must end with status 0, 1, 2 or 3 (3 only when writing fails, which a
// string stream never does). Each command is judged by properties of the
// numbers it prints, every one of which must be finite:
//  - one mixture and --batch: fractions in [0, 1] summing to 1 within the
//    printed precision, coefficients not negative, each batch line as its
//    mixture given as arguments, and the coefficients of a mixture those of
//    the plain evaluation of the model (reference/unifac_plain.h);
//  - bubble and dew points: both phases sum to 1, and on a point of one
//    liquid y_i P = x_i γ_i P_i^sat for every component, P^sat from the
//    component's own vapour-pressure data; where the liquid splits, the two
//    liquids it names have x'γ' = x''γ'' within what their four decimals allow;
//  - azeotropes: the kind agrees with the sign of y1 - x1 on either side;
//  - --pxy and --txy: each row of one liquid is its own bubble point;
//  - --screen: selectivity γA/γB, capacity 1/γB, highest selectivity first,
//    and the first rows equal to their single-point calculations;
//  - --sweep: x sums to 1, ln γ is the log of γ, gE/RT = Σ x ln γ, and the
//    rows equal to their single-point calculations.
// Curves and grids are computed on a few steps (see BoundSteps), so that
// one input takes milliseconds with the sanitizers, not minutes.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/calculator_parts.h"
#include "app/calc/component_names.h"
#include "database/component_vapour_pressure.h"
#include "database/library.h"
#include "database/mixture.h"
#include "fuzz/harness_folder.h"
#include "model/parameter_set.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/units.h"
#include "model/vapour_pressure.h"
#include "reference/unifac_plain.h"

namespace {

constexpr std::size_t kBatchLinesCompared = 8;

std::vector<std::string> Split(std::string_view line, std::string_view separators) {
  std::vector<std::string> fields;
  std::size_t p = 0;
  while ((p = line.find_first_not_of(separators, p)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(separators, p), line.size());
    fields.emplace_back(line.substr(p, end - p));
    p = end;
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A printed number: the whole field must be one finite number.
double Number(const std::string& field) {
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  if (field.empty() || end != field.c_str() + field.size() || !std::isfinite(value)) std::abort();
  return value;
}

void CheckCoefficient(const std::string& field) {
  if (Number(field) < 0) std::abort();
}

// An argument that starts with "-" and is not a negative number, as the
// calculator tells options.
bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// Brings the STEPS of --sweep, --tsweep, --pxy and --txy down to a few
// (12 for a grid of three components, 32 for a curve) when the command
// would accept the count: the same code runs for each step, and a ternary
// grid of 1,000 steps or a curve of 100,000 would take seconds to minutes
// with the sanitizers. A count the command refuses is left as it is.
void BoundSteps(std::vector<std::string>& args) {
  constexpr int kCurveSteps = 32;
  constexpr int kGridSteps = 12;
  constexpr int kMostSteps = 100'000;    // what a curve accepts
  constexpr int kMostGridSteps = 1'000;  // what a grid accepts
  std::string_view command;
  std::vector<std::size_t> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (optionsEnded || !LooksLikeOption(a)) {
      positional.push_back(i);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--sweep" || a == "--tsweep" || a == "--pxy" || a == "--txy" ||
               a == "--lle-curve") {
      command = a;
    } else if (a == "--unit" || a == "--database" || a == "--precision" || a == "--format" ||
               a == "--pressure-unit" || a == "--jobs" || a == "--parameters") {
      ++i;  // its value
    }
  }
  if (command.empty() || positional.empty()) return;
  std::string& text = args[positional.front()];
  int steps = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
  if (ec != std::errc() || end != text.data() + text.size()) return;
  const bool grid = command == "--sweep" && positional.size() == 5;
  const int bound = grid ? kGridSteps : kCurveSteps;
  if (steps > bound && steps <= (grid ? kMostGridSteps : kMostSteps)) text = std::to_string(bound);
}

struct Run {
  int status;
  std::string out;
  std::string err;
};

Run Calculate(const std::vector<std::string>& args, const std::string& input,
              const std::filesystem::path& folder) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = solvexa::calc::RunCalculator(args, in, out, err, folder);
  if (status < 0 || status > 2) std::abort();
  // Every message has its text.
  for (const std::string& line : Lines(err.str())) {
    if (line.size() <= std::string_view("solvexa-calc: ").size()) std::abort();
  }
  return {status, out.str(), err.str()};
}

// ---------------------------------------------------------------------------
// The judges of the commands

using solvexa::PressureUnit;
using solvexa::TemperatureUnit;

// The options a run was given, as far as the judges follow them.
struct Options {
  std::string command;  // empty: a mixture or --batch
  std::vector<std::string> positional;
  int precision = 6;
  TemperatureUnit unit = TemperatureUnit::kKelvin;
  PressureUnit pressureUnit = PressureUnit::kPa;
  std::string parametersName;  // empty: the standard set
  const solvexa::ParameterSet* parameters = &solvexa::StandardParameters();
  bool judged = true;  // false: an option or form the judges do not follow
};

constexpr std::array<std::string_view, 14> kCommands = {
    "--bubble-p", "--bubble-t", "--dew-p", "--dew-t",  "--azeotrope", "--azeotrope-t", "--pxy",
    "--txy",      "--screen",   "--sweep", "--tsweep", "--lle",       "--lle-curve",   "--flash"};

Options ReadOptions(const std::vector<std::string>& args) {
  Options o;
  bool ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (ended || !LooksLikeOption(a)) {
      o.positional.push_back(a);
      continue;
    }
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    std::string value;
    const bool takesValue = name == "--unit" || name == "--precision" || name == "--format" ||
                            name == "--pressure-unit" || name == "--jobs" || name == "--parameters";
    if (takesValue) {
      if (equals != std::string::npos) {
        value = a.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        o.judged = false;
      }
    }
    if (a == "--") {
      ended = true;
    } else if (std::find(kCommands.begin(), kCommands.end(), a) != kCommands.end()) {
      if (!o.command.empty()) o.judged = false;
      o.command = a;
    } else if (name == "--precision") {
      o.precision = std::atoi(value.c_str());
    } else if (name == "--unit") {
      static constexpr std::string_view kLetters = "KCFR";
      const std::size_t at =
          value.size() == 1
              ? kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))))
              : std::string_view::npos;
      if (at == std::string_view::npos) o.judged = false;
      o.unit = solvexa::TemperatureUnitAt(static_cast<int>(at));
    } else if (name == "--pressure-unit") {
      const auto unit = solvexa::PressureUnitFromName(value);
      if (!unit) o.judged = false;
      o.pressureUnit = unit.value_or(PressureUnit::kPa);
    } else if (name == "--format") {
      if (value != "tsv") o.judged = false;  // csv: compared with tsv before
    } else if (name == "--parameters") {
      o.parametersName = value;
      o.parameters = solvexa::FindParameterSet(value);
      if (o.parameters == nullptr) {
        o.judged = false;
        o.parameters = &solvexa::StandardParameters();
      }
    } else if (name != "--jobs") {
      o.judged = false;
    }
  }
  if (o.precision < 1 || o.precision > 17) o.judged = false;
  return o;
}

// The options of `o` as arguments, with 17 digits, before `command`.
std::vector<std::string> Exact(const Options& o, std::string_view command) {
  static constexpr std::array<std::string_view, 4> kLetters = {"K", "C", "F", "R"};
  std::vector<std::string> args = {
      "--precision",     "17",
      "--unit",          std::string(kLetters[static_cast<std::size_t>(o.unit)]),
      "--pressure-unit", std::string(solvexa::PressureUnitName(o.pressureUnit))};
  if (!o.parametersName.empty()) {
    args.emplace_back("--parameters");
    args.push_back(o.parametersName);
  }
  if (!command.empty()) args.emplace_back(command);
  args.emplace_back("--");
  return args;
}

std::string Text17(double value) {
  std::array<char, 40> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Half a unit in the last of `precision` digits, relative to the number.
double Rounding(int precision) { return 0.5 * std::pow(10.0, 1 - precision) * (1 + 1e-9); }

bool Near(double a, double b, double relative) {
  return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// The temperature `text` in kelvin as the calculator reads it, or nothing.
std::optional<double> Kelvin(const std::string& text, const Options& o) {
  double value = 0;
  double kelvin = 0;
  std::string error;
  if (!solvexa::calc::ParseTemperature(text, solvexa::calc::Settings{o.unit, 6}, value, kelvin,
                                       error))
    return std::nullopt;
  return kelvin;
}

// The pressure `text` in pascal, or nothing when it is no plain number.
std::optional<double> Pascal(const std::string& text, const Options& o) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(value > 0)) return std::nullopt;
  return solvexa::ToPascal(value, o.pressureUnit);
}

// The vapour pressure of the component `token` at T from its own data (the
// library's, as the harness's folder holds no database), or nothing.
std::optional<double> VaporPressure(const std::string& token, double temperatureK) {
  static const solvexa::calc::Database noDatabase;
  solvexa::calc::NamedComponent named;
  std::string error;
  if (!solvexa::calc::ResolveComponentName(token, noDatabase, named, error) ||
      named.compound == nullptr)
    return std::nullopt;
  const double p =
      solvexa::VaporPressurePa(solvexa::VaporPressureOf(*named.compound).correlation, temperatureK);
  if (!std::isfinite(p) || !(p > 0)) return std::nullopt;
  return p;
}

// The rows of a table, each split at tabs.
std::vector<std::vector<std::string>> Rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(out)) rows.push_back(Split(line, "\t"));
  return rows;
}

// One mixture's coefficients against the plain evaluation of the model, at
// the fractions the calculator printed with 17 digits (which read back to
// the very doubles it computed with).
void JudgeAgainstPlainModel(const Options& o, const std::filesystem::path& folder) {
  if (o.positional.size() < 3 || o.positional.size() % 2 == 0) return;
  const std::optional<double> kelvin = Kelvin(o.positional[0], o);
  if (!kelvin) return;
  std::vector<std::string> args = Exact(o, "");
  args.insert(args.end(), o.positional.begin(), o.positional.end());
  const Run exact = Calculate(args, "", folder);
  if (exact.status != 0) return;
  static const solvexa::calc::Database noDatabase;
  std::vector<std::vector<solvexa::GroupPair>> components;
  std::vector<solvexa::GroupPair> parsed;
  std::vector<double> x;
  std::vector<double> printed;
  const auto rows = Rows(exact.out);
  if (rows.size() != (o.positional.size() - 1) / 2) std::abort();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string error;
    if (!solvexa::calc::AddComponentPairs(o.positional[1 + 2 * i], noDatabase, parsed,
                                          components.emplace_back(), error))
      return;
    x.push_back(Number(rows[i].at(1)));
    printed.push_back(Number(rows[i].at(2)));
  }
  const solvexa::GroupCountMatrix matrix = solvexa::MatrixOfPairs(components);
  std::vector<double> gamma(x.size());
  if (!solvexa::reference::UnifacGammaPlain(*o.parameters, matrix, x, *kelvin, gamma)) return;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The model writes 1e100 for a coefficient whose exponential overflows.
    if (!std::isfinite(gamma[i]) || printed[i] == 1e100) continue;
    if (!Near(gamma[i], printed[i], 1e-12)) std::abort();
  }
}

// The liquids "x1 = a and x1 = b" a split bubble point names on standard
// error, for two components.
std::optional<std::pair<double, double>> NamedLiquids(const std::string& err) {
  const std::size_t at = err.find("splits into two liquids, x1 = ");
  if (at == std::string::npos) return std::nullopt;
  double a = 0;
  double b = 0;
  if (std::sscanf(err.c_str() + at, "splits into two liquids, x1 = %lf and x1 = %lf", &a, &b) != 2)
    return std::nullopt;
  return std::pair{a, b};
}

// ln(x_i γ_i) of both components of the liquid x1 at T (17 digits), or nothing.
std::optional<std::array<double, 2>> LnActivities(const Options& o, const std::string& a,
                                                  const std::string& b, double x1,
                                                  double temperatureK,
                                                  const std::filesystem::path& folder) {
  Options kelvin = o;
  kelvin.unit = TemperatureUnit::kKelvin;
  std::vector<std::string> args = Exact(kelvin, "");
  for (const std::string& t : {Text17(temperatureK), a, Text17(x1), b, Text17(1 - x1)})
    args.push_back(t);
  const Run run = Calculate(args, "", folder);
  if (run.status != 0) return std::nullopt;
  const auto rows = Rows(run.out);
  if (rows.size() != 2) std::abort();
  return std::array{std::log(Number(rows[0][1]) * Number(rows[0][2])),
                    std::log(Number(rows[1][1]) * Number(rows[1][2]))};
}

// One liquid of a pair as printed: x1 and how far the printing may have
// moved it.
struct PrintedLiquid {
  double x1;
  double half;
};

// Two liquids of the pair `a`, `b` at T have equal activities x'γ' = x''γ''
// of each component, within what their printed fractions allow (the spread
// of ln xγ over ±`half` of each).
void JudgeLiquidPair(const Options& o, const std::string& a, const std::string& b,
                     const std::array<PrintedLiquid, 2>& liquids, double temperatureK,
                     const std::filesystem::path& folder) {
  std::array<std::array<double, 2>, 2> ln{};
  std::array<double, 2> spread{};
  for (std::size_t l = 0; l < 2; ++l) {
    const auto [x1, half] = liquids[l];
    if (!(x1 > 2 * half && x1 < 1 - 2 * half)) return;
    const auto mid = LnActivities(o, a, b, x1, temperatureK, folder);
    const auto low = LnActivities(o, a, b, x1 - half, temperatureK, folder);
    const auto high = LnActivities(o, a, b, x1 + half, temperatureK, folder);
    if (!mid || !low || !high) return;
    ln[l] = *mid;
    for (std::size_t i = 0; i < 2; ++i) {
      spread[i] += std::max(std::fabs((*low)[i] - (*mid)[i]), std::fabs((*high)[i] - (*mid)[i]));
    }
  }
  for (std::size_t i = 0; i < 2; ++i) {
    if (std::fabs(ln[0][i] - ln[1][i]) > 1.5 * spread[i] + 1e-6) std::abort();
  }
}

// The liquids a split bubble point names carry four decimals.
void JudgeNamedLiquids(const Options& o, const std::pair<double, double>& liquids,
                       double temperatureK, const std::filesystem::path& folder) {
  if (o.positional.size() != 5) return;
  constexpr double kHalfDecimal = 0.00005;
  JudgeLiquidPair(
      o, o.positional[1], o.positional[3],
      {PrintedLiquid{liquids.first, kHalfDecimal}, PrintedLiquid{liquids.second, kHalfDecimal}},
      temperatureK, folder);
}

// --lle-curve: each row's two liquids with equal activities, at the row's
// temperature T1 + i (T2 - T1) / STEPS (the printed one holds too few digits
// where γ changes fast with T).
void JudgeSolubilityCurve(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const auto rows = Rows(run.out);
  const double r = Rounding(o.precision);
  if (o.positional.size() != 5 || rows.empty()) return;  // --lle-curve STEPS T1 T2 A B
  const int steps = std::atoi(o.positional[0].c_str());
  const auto firstK = Kelvin(o.positional[1], o);
  const auto lastK = Kelvin(o.positional[2], o);
  if (steps < 1 || !firstK || !lastK || rows.size() < static_cast<std::size_t>(steps) + 2) return;
  std::size_t judged = 0;
  for (int i = 0; i <= steps && judged < 2; ++i) {
    const auto& row = rows[static_cast<std::size_t>(i) + 1];
    if (row.size() != 3 || row[1] == "-") continue;  // one liquid, or not computed
    const double kelvin = i == steps ? *lastK : *firstK + (*lastK - *firstK) * i / steps;
    if (!Near(solvexa::ToKelvin(Number(row[0]), o.unit), kelvin, 1.01 * r) &&
        std::fabs(solvexa::ToKelvin(Number(row[0]), o.unit) - kelvin) > 1.01 * r * 1000)
      std::abort();
    const double first = Number(row[1]);
    const double second = Number(row[2]);
    if (first < 0 || second > 1 + r || first > second + 2 * r) std::abort();
    ++judged;
    // Only x1 is printed: 1 - x1 is known to r x1.
    JudgeLiquidPair(
        o, o.positional[3], o.positional[4],
        {PrintedLiquid{first, 1.01 * r * first}, PrintedLiquid{second, 1.01 * r * second}}, kelvin,
        folder);
  }
}

// --bubble-p, --bubble-t, --dew-p, --dew-t.
void JudgePoint(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const bool bubble = o.command == "--bubble-p" || o.command == "--bubble-t";
  const bool atTemperature = o.command == "--bubble-p" || o.command == "--dew-p";
  const auto rows = Rows(run.out);
  const std::size_t n = (o.positional.size() - 1) / 2;
  if (rows.size() != n + 1 || rows[0].size() != 2) std::abort();
  if (rows[0][0] != (atTemperature ? "P" : "T")) std::abort();
  const double computed = Number(rows[0][1]);
  // A pressure, or a temperature above 0 K in the unit of --unit.
  if (!((atTemperature ? computed : solvexa::ToKelvin(computed, o.unit)) > 0)) std::abort();
  const double r = Rounding(o.precision);
  double sumGiven = 0;
  double sumOther = 0;
  std::vector<double> x(n), gamma(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (rows[i + 1].size() != 4) std::abort();
    const double given = Number(rows[i + 1][1]);
    const double other = Number(rows[i + 1][3]);
    gamma[i] = Number(rows[i + 1][2]);
    if (given < 0 || given > 1 + r || other < 0 || other > 1 + r || !(gamma[i] > 0)) std::abort();
    sumGiven += given;
    sumOther += other;
    x[i] = bubble ? given : other;
    y[i] = bubble ? other : given;
  }
  const double sumRounding = static_cast<double>(n) * r + 1e-12;
  if (std::fabs(sumGiven - 1) > sumRounding || std::fabs(sumOther - 1) > sumRounding) std::abort();

  std::optional<double> temperatureK;
  std::optional<double> pressurePa;
  if (atTemperature) {
    temperatureK = Kelvin(o.positional[0], o);
    pressurePa = solvexa::ToPascal(computed, o.pressureUnit);
  } else {
    temperatureK = solvexa::ToKelvin(computed, o.unit);
    pressurePa = Pascal(o.positional[0], o);
  }
  if (!temperatureK || !pressurePa) return;
  if (const auto liquids = NamedLiquids(run.err)) {
    if (bubble) JudgeNamedLiquids(o, *liquids, *temperatureK, folder);
    return;
  }
  if (run.err.find("splits") != std::string::npos) return;  // more components: not judged
  // Modified Raoult's law, component by component, within the printed
  // digits of x, γ, y and P, and of a printed temperature (through the
  // change of P^sat over half its last digit).
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<double> psat = VaporPressure(o.positional[1 + 2 * i], *temperatureK);
    if (!psat) return;
    double psatSpread = 0;
    if (!atTemperature) {
      const auto dT = *temperatureK * r * 1.1;
      for (const double t : {*temperatureK - dT, *temperatureK + dT}) {
        const auto p = VaporPressure(o.positional[1 + 2 * i], t);
        if (!p) return;
        psatSpread = std::max(psatSpread, std::fabs(*p - *psat) / *psat);
      }
    }
    const double liquidSide = x[i] * gamma[i] * *psat;
    const double vapourSide = y[i] * *pressurePa;
    if (!Near(liquidSide, vapourSide, 5 * r + 1.5 * psatSpread + 1e-12) &&
        std::max(liquidSide, vapourSide) > 1e-200)
      std::abort();
  }
}

// The bubble point of the pair at x1 under the fixed quantity of an
// azeotrope or diagram command (17 digits): y1 and the computed T or P, or
// nothing (no solution, or a liquid that splits).
std::optional<std::pair<double, double>> BubbleOfPair(const Options& o, bool atTemperature,
                                                      const std::string& fixed, double x1,
                                                      const std::filesystem::path& folder) {
  std::vector<std::string> args = Exact(o, atTemperature ? "--bubble-p" : "--bubble-t");
  for (const std::string& t : {fixed, o.positional[o.positional.size() - 2], Text17(x1),
                               o.positional.back(), Text17(1 - x1)})
    args.push_back(t);
  const Run run = Calculate(args, "", folder);
  if (run.status != 0 || run.err.find("splits") != std::string::npos) return std::nullopt;
  const auto rows = Rows(run.out);
  if (rows.size() != 3 || rows[1].size() != 4) std::abort();
  return std::pair{Number(rows[1][3]), Number(rows[0][1])};
}

// --azeotrope, --azeotrope-t: y1 - x1 changes sign at each azeotrope, from +
// to - at a minimum-boiling one and from - to + at a maximum-boiling one.
void JudgeAzeotropes(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const bool atTemperature = o.command == "--azeotrope-t";
  const auto rows = Rows(run.out);
  if (rows.size() == 1 && rows[0] == std::vector<std::string>{"none"}) return;
  std::vector<double> at;
  for (const auto& row : rows) {
    if (row.size() < 3) std::abort();
    at.push_back(Number(row[0]));
    if (at.back() < 0 || at.back() > 1 || !(Number(row[1]) > 0)) std::abort();
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string& kind = rows[k][2];
    if (kind == "heterogeneous") continue;
    if (kind != "minimum-boiling" && kind != "maximum-boiling") std::abort();
    double delta = std::min({0.01, at[k] / 2, (1 - at[k]) / 2});
    if (k > 0) delta = std::min(delta, (at[k] - at[k - 1]) / 2);
    if (k + 1 < at.size()) delta = std::min(delta, (at[k + 1] - at[k]) / 2);
    if (delta < 1e-4) continue;
    const auto left = BubbleOfPair(o, atTemperature, o.positional[0], at[k] - delta, folder);
    const auto right = BubbleOfPair(o, atTemperature, o.positional[0], at[k] + delta, folder);
    if (!left || !right) continue;
    const double before = left->first - (at[k] - delta);
    const double after = right->first - (at[k] + delta);
    constexpr double kClear = 1e-9;  // a sign too close to 0 to tell says nothing
    const bool minimum = before > kClear && after < -kClear;
    const bool maximum = before < -kClear && after > kClear;
    if ((kind == "minimum-boiling" && maximum) || (kind == "maximum-boiling" && minimum))
      std::abort();
  }
}

// --pxy, --txy: a row of one liquid is the bubble point of its x1.
void JudgeDiagram(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const bool isothermal = o.command == "--pxy";
  const auto rows = Rows(run.out);
  if (rows.empty() || rows[0].size() < 3) std::abort();
  const double r = Rounding(o.precision);
  std::size_t judged = 0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    if (row.size() != rows[0].size()) std::abort();
    const double x1 = Number(row[0]);
    if (x1 < 0 || x1 > 1) std::abort();
    if (row[1] == "-") continue;
    const double y1 = Number(row[1]);
    const double value = Number(row[2]);
    if (y1 < 0 || y1 > 1 + r || !(value > 0)) std::abort();
    if (row.size() > 3 && row[3] != "L") continue;
    if (judged++ >= 2) continue;  // a few rows: each is a point of its own
    // The row's point of the grid of step 1/STEPS: the printed x1 holds too
    // few digits where γ is steep (a few tens of kelvin).
    const int steps = std::atoi(o.positional[0].c_str());
    double at = x1;
    if (steps > 0) {
      const double grid = std::round(x1 * steps);
      if (std::fabs(x1 * steps - grid) <= 1.01 * r * steps * std::max(x1, 1e-300))
        at = grid / steps;
    }
    const auto bubble = BubbleOfPair(o, isothermal, o.positional[1], at, folder);
    if (!bubble) continue;
    if (std::fabs(bubble->first - y1) > r * std::max(y1, 1e-300) + 1e-300 &&
        !Near(bubble->first, y1, 1.01 * r))
      std::abort();
    if (!Near(bubble->second, value, 1.01 * r)) std::abort();
  }
}

// The coefficient of the first component of "T token 0 solvent 1", or nothing.
std::optional<double> DiluteCoefficient(const Options& o, const std::string& token,
                                        const std::string& solvent,
                                        const std::filesystem::path& folder) {
  Options same = o;
  std::vector<std::string> args = Exact(same, "");
  args[1] = std::to_string(o.precision);
  for (const std::string& t : {o.positional[0], token, std::string("0"), solvent, std::string("1")})
    args.push_back(t);
  const Run run = Calculate(args, "", folder);
  if (run.status != 0) return std::nullopt;
  const auto rows = Rows(run.out);
  if (rows.size() != 2) std::abort();
  return Number(rows[0][2]);
}

// The group text of a solvent the screening names ("NAME (library)"), or nothing.
std::optional<std::string> SolventGroups(const std::string& name) {
  constexpr std::string_view kMark = " (library)";
  if (name.size() <= kMark.size() || name.compare(name.size() - kMark.size(), kMark.size(), kMark))
    return std::nullopt;
  const std::string_view bare(name.data(), name.size() - kMark.size());
  for (const solvexa::LibraryCompound& c : solvexa::LibraryCompounds()) {
    if (c.name == bare && !c.groups.empty()) return std::string(c.groups);
  }
  return std::nullopt;
}

void JudgeScreen(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const auto rows = Rows(run.out);
  if (rows.empty() || rows[0].size() != 5) std::abort();
  const double r = Rounding(o.precision);
  double lastSelectivity = INFINITY;
  std::size_t compared = 0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    if (row.size() != 5) std::abort();
    if (row[1] == "-" || row[2] == "-" || row[3] == "-" || row[4] == "-") continue;
    const double a = Number(row[1]);
    const double b = Number(row[2]);
    const double selectivity = Number(row[3]);
    const double capacity = Number(row[4]);
    if (!(a > 0) || !(b > 0)) std::abort();
    if (!Near(selectivity, a / b, 3.01 * r) || !Near(capacity, 1 / b, 2.01 * r)) std::abort();
    if (selectivity > lastSelectivity * (1 + 2.01 * r)) std::abort();
    lastSelectivity = selectivity;
    if (compared >= 2) continue;
    const std::optional<std::string> groups = SolventGroups(row[0]);
    if (!groups) continue;
    ++compared;
    const auto alone = DiluteCoefficient(o, o.positional[1], *groups, folder);
    const auto other = DiluteCoefficient(o, o.positional[2], *groups, folder);
    if (!alone || !other) continue;
    if (!Near(*alone, a, 2.01 * r) || !Near(*other, b, 2.01 * r)) std::abort();
  }
}

void JudgeSweep(const Options& o, const Run& run, const std::filesystem::path& folder) {
  const auto rows = Rows(run.out);
  const std::size_t nc = o.positional.size() - 2;
  if (rows.empty() || rows[0].size() != 3 * nc + 1) std::abort();
  const double r = Rounding(o.precision);
  std::size_t compared = 0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    if (row.size() != 3 * nc + 1) std::abort();
    std::vector<double> x(nc);
    double sum = 0;
    for (std::size_t i = 0; i < nc; ++i) {
      x[i] = Number(row[i]);
      if (x[i] < 0 || x[i] > 1 + r) std::abort();
      sum += x[i];
    }
    if (std::fabs(sum - 1) > static_cast<double>(nc) * r + 1e-12) std::abort();
    if (row[nc] == "-") continue;
    double gE = 0;
    std::vector<double> gamma(nc);
    for (std::size_t i = 0; i < nc; ++i) {
      gamma[i] = Number(row[nc + i]);
      const double lnGamma = Number(row[2 * nc + i]);
      if (!(gamma[i] > 0)) std::abort();
      if (std::fabs(std::log(gamma[i]) - lnGamma) > 1.01 * r * (1 + std::fabs(lnGamma)))
        std::abort();
      gE += x[i] * lnGamma;
    }
    double scale = 0;
    for (std::size_t i = 0; i < nc; ++i) scale += x[i] * std::fabs(Number(row[2 * nc + i]));
    if (std::fabs(gE - Number(row[3 * nc])) > 3.01 * r * (scale + std::fabs(gE)) + 1e-12)
      std::abort();
    if (compared++ >= 2) continue;
    std::vector<std::string> args = Exact(o, "");
    args[1] = std::to_string(o.precision);
    args.push_back(o.positional[1]);
    // The row's point of the grid of step 1/STEPS: the printed fractions
    // hold too few digits where γ is steep.
    const int steps = std::atoi(o.positional[0].c_str());
    for (std::size_t i = 0; i < nc; ++i) {
      double at = x[i];
      if (steps > 0) {
        const double k = std::round(x[i] * steps);
        if (std::fabs(x[i] * steps - k) <= 1.01 * r * steps * x[i]) at = k / steps;
      }
      args.push_back(o.positional[2 + i]);
      args.push_back(Text17(at));
    }
    const Run alone = Calculate(args, "", folder);
    if (alone.status != 0) continue;
    const auto single = Rows(alone.out);
    if (single.size() != nc) std::abort();
    for (std::size_t i = 0; i < nc; ++i) {
      if (!Near(Number(single[i][2]), gamma[i], 2.01 * r)) std::abort();
    }
  }
}

// The components `tokens` as one group matrix (the library's names, the
// harness's folder holding no database), or nothing.
std::optional<solvexa::GroupCountMatrix> MatrixOf(const std::vector<std::string>& tokens) {
  static const solvexa::calc::Database noDatabase;
  std::vector<std::vector<solvexa::GroupPair>> components;
  std::vector<solvexa::GroupPair> parsed;
  for (const std::string& token : tokens) {
    std::string error;
    if (!solvexa::calc::AddComponentPairs(token, noDatabase, parsed, components.emplace_back(),
                                          error))
      return std::nullopt;
  }
  return solvexa::MatrixOfPairs(components);
}

// ln(x_i γ_i) of a printed liquid by the plain evaluation of the model, and
// how far the printing of x may have moved it: the sum over the components
// j of the change when x_j moves by ±`rounding` of itself (fractions
// normalised). Components printed as 0 or so small that the rounding is not
// relative are left out (`judged` false).
struct PlainLiquid {
  std::vector<double> lnActivity;
  std::vector<double> spread;
  std::vector<bool> judged;
};

std::optional<std::vector<double>> PlainGamma(const Options& o,
                                              const solvexa::GroupCountMatrix& matrix,
                                              std::vector<double> x, double temperatureK) {
  double sum = 0;
  for (const double v : x) sum += v;
  if (!(sum > 0)) return std::nullopt;
  for (double& v : x) v /= sum;
  std::vector<double> gamma(x.size());
  std::vector<double> given = x;
  if (!solvexa::reference::UnifacGammaPlain(*o.parameters, matrix, given, temperatureK, gamma))
    return std::nullopt;
  for (const double g : gamma) {
    // The model writes 1e100 for a coefficient whose exponential overflows.
    if (!std::isfinite(g) || !(g > 0) || g == 1e100) return std::nullopt;
  }
  for (std::size_t i = 0; i < x.size(); ++i) gamma[i] = std::log(x[i] * gamma[i]);
  return gamma;
}

std::optional<PlainLiquid> PlainActivities(const Options& o,
                                           const solvexa::GroupCountMatrix& matrix,
                                           const std::vector<double>& x, double temperatureK,
                                           double rounding) {
  constexpr double kSmallest = 1e-290;
  const auto mid = PlainGamma(o, matrix, x, temperatureK);
  if (!mid) return std::nullopt;
  PlainLiquid liquid{*mid, std::vector<double>(x.size(), 0.0), std::vector<bool>(x.size())};
  for (std::size_t i = 0; i < x.size(); ++i) liquid.judged[i] = x[i] >= kSmallest;
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (x[j] == 0) continue;
    std::vector<double> moved = x;
    for (const double factor : {1 - rounding, 1 + rounding}) {
      moved[j] = x[j] * factor;
      const auto ln = PlainGamma(o, matrix, moved, temperatureK);
      if (!ln) return std::nullopt;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (liquid.judged[i])
          liquid.spread[i] = std::max(liquid.spread[i], std::fabs((*ln)[i] - (*mid)[i]));
      }
    }
  }
  // The spread of each j was taken as a maximum over all j at once: make it
  // the sum over j, bounding it by the number of components.
  for (double& v : liquid.spread) v *= static_cast<double>(x.size());
  return liquid;
}

// Whether two liquids have equal activities x'γ' = x''γ'' of every
// component both print clearly.
bool EqualActivities(const PlainLiquid& first, const PlainLiquid& second) {
  for (std::size_t i = 0; i < first.lnActivity.size(); ++i) {
    if (!first.judged[i] || !second.judged[i]) continue;
    if (std::fabs(first.lnActivity[i] - second.lnActivity[i]) >
        1.5 * (first.spread[i] + second.spread[i]) + 1e-9)
      return false;
  }
  return true;
}

void JudgeEqualActivities(const PlainLiquid& first, const PlainLiquid& second) {
  if (!EqualActivities(first, second)) std::abort();
}

// Printed mole fractions in [0, 1] summing to 1.
std::vector<double> Fractions(const std::vector<std::string>& fields, std::size_t from,
                              std::size_t count, double rounding) {
  std::vector<double> x(count);
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    x[i] = Number(fields.at(from + i));
    if (x[i] < 0 || x[i] > 1 + rounding) std::abort();
    sum += x[i];
  }
  if (std::fabs(sum - 1) > static_cast<double>(count) * rounding + 1e-12) std::abort();
  return x;
}

// --lle T A B: two liquids, each summing to 1, L1 the poorer in A, with
// equal activities.
void JudgeBinaryLiquids(const Options& o, const Run& run) {
  const auto rows = Rows(run.out);
  if (rows.size() == 1 && rows[0] == std::vector<std::string>{"none"}) return;
  if (rows.size() != 3 || rows[1].size() != 3 || rows[2].size() != 3) std::abort();
  if (rows[1][0] != "L1" || rows[2][0] != "L2") std::abort();
  const double r = Rounding(o.precision);
  const std::vector<double> first = Fractions(rows[1], 1, 2, r);
  const std::vector<double> second = Fractions(rows[2], 1, 2, r);
  if (first[0] > second[0] * (1 + 2.02 * r) + 1e-300) std::abort();
  const auto kelvin = Kelvin(o.positional[0], o);
  const auto matrix = MatrixOf({o.positional[1], o.positional[2]});
  if (!kelvin || !matrix) return;
  const auto a = PlainActivities(o, *matrix, first, *kelvin, 1.01 * r);
  const auto b = PlainActivities(o, *matrix, second, *kelvin, 1.01 * r);
  if (a && b) JudgeEqualActivities(*a, *b);
}

// --lle T A B C: each tie line two liquids summing to 1 with equal
// activities, a plait point the same liquid twice.
void JudgeTernaryLiquids(const Options& o, const Run& run) {
  const auto rows = Rows(run.out);
  if (rows.size() == 1 && rows[0] == std::vector<std::string>{"none"}) return;
  if (rows.size() < 2 || rows[0].size() != 7) std::abort();
  const double r = Rounding(o.precision);
  const auto kelvin = Kelvin(o.positional[0], o);
  const auto matrix = MatrixOf({o.positional[1], o.positional[2], o.positional[3]});
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    // Split drops the empty point field of a tie line.
    const bool plait = row.size() == 7;
    if (row.size() != (plait ? 7U : 6U) || (plait && row[6] != "plait")) std::abort();
    const std::vector<double> first = Fractions(row, 0, 3, r);
    const std::vector<double> second = Fractions(row, 3, 3, r);
    if (plait) {
      if (!std::equal(row.begin(), row.begin() + 3, row.begin() + 3)) std::abort();
      continue;
    }
    if (!kelvin || !matrix) continue;
    const auto a = PlainActivities(o, *matrix, first, *kelvin, 1.01 * r);
    const auto b = PlainActivities(o, *matrix, second, *kelvin, 1.01 * r);
    if (!a || !b || EqualActivities(*a, *b)) continue;
    // A tie line on an edge (a component 0 in both liquids) may be the
    // pair's own split, where the branch starts: the model reads a fraction
    // of 0 as 1e-120, which at a few kelvin moves the others' coefficients.
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < 3; ++i) {
      if (first[i] != 0 || second[i] != 0) present.push_back(i);
    }
    if (present.size() != 2) std::abort();
    const auto pair = MatrixOf({o.positional[1 + present[0]], o.positional[1 + present[1]]});
    if (!pair) std::abort();
    const auto pa =
        PlainActivities(o, *pair, {first[present[0]], first[present[1]]}, *kelvin, 1.01 * r);
    const auto pb =
        PlainActivities(o, *pair, {second[present[0]], second[present[1]]}, *kelvin, 1.01 * r);
    if (pa && pb) JudgeEqualActivities(*pa, *pb);
  }
}

// --flash T P C1 z1 ...: the phases' shares in [0, 1] summing to 1, each
// phase's fractions summing to 1, the feed their sum z = Σ β x, a vapour
// meeting every liquid by y_i P = x_i γ_i P_i^sat, two liquids with equal
// activities, L1 the poorer in the first component, and liquids without a
// vapour below their bubble pressure.
void JudgeFlash(const Options& o, const Run& run) {
  const std::size_t nc = (o.positional.size() - 2) / 2;
  const auto rows = Rows(run.out);
  if (rows.size() < 2 || rows.size() > 4 || rows[0].size() != nc + 2) std::abort();
  const double r = Rounding(o.precision);
  std::vector<std::string> tokens;
  std::vector<double> z(nc);
  double feedSum = 0;
  for (std::size_t i = 0; i < nc; ++i) {
    tokens.push_back(o.positional[2 + 2 * i]);
    char* end = nullptr;
    const std::string& text = o.positional[3 + 2 * i];
    z[i] = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(z[i] >= 0)) z[i] = NAN;
    feedSum += z[i];
  }
  struct Phase {
    std::string name;
    double share;
    std::vector<double> x;
  };
  std::vector<Phase> phases;
  double shares = 0;
  static constexpr std::array<std::string_view, 3> kNames = {"V", "L1", "L2"};
  std::size_t nextName = 0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& row = rows[k];
    if (row.size() != nc + 2) std::abort();
    const auto at =
        std::find(kNames.begin() + static_cast<std::ptrdiff_t>(nextName), kNames.end(), row[0]);
    if (at == kNames.end()) std::abort();  // an unknown phase, or out of order
    nextName = static_cast<std::size_t>(at - kNames.begin()) + 1;
    const double share = Number(row[1]);
    if (share < 0 || share > 1 + r) std::abort();
    shares += share;
    phases.push_back({row[0], share, Fractions(row, 2, nc, r)});
  }
  if (std::fabs(shares - 1) > static_cast<double>(phases.size()) * r + 1e-12) std::abort();
  if (phases.size() == 3 && phases[0].name != "V") std::abort();
  // The feed is the sum of its phases.
  if (std::isfinite(feedSum) && feedSum > 0) {
    for (std::size_t i = 0; i < nc; ++i) {
      double sum = 0;
      double bound = 1e-12;
      for (const Phase& p : phases) {
        sum += p.share * p.x[i];
        bound += 2.02 * r * p.share * p.x[i];
      }
      if (std::fabs(sum - z[i] / feedSum) > bound) std::abort();
    }
  }
  const Phase* l1 = nullptr;
  const Phase* l2 = nullptr;
  const Phase* vapour = nullptr;
  for (const Phase& p : phases) (p.name == "V" ? vapour : p.name == "L1" ? l1 : l2) = &p;
  if (l1 && l2 && l1->x[0] > l2->x[0] * (1 + 2.02 * r) + 1e-300) std::abort();
  const auto kelvin = Kelvin(o.positional[0], o);
  const auto pressure = Pascal(o.positional[1], o);
  const auto matrix = MatrixOf(tokens);
  if (!kelvin || !pressure || !matrix) return;
  std::vector<double> psat(nc);
  for (std::size_t i = 0; i < nc; ++i) {
    const auto p = VaporPressure(tokens[i], *kelvin);
    if (!p) return;
    psat[i] = *p;
  }
  std::vector<PlainLiquid> liquids;
  for (const Phase* p : {l1, l2}) {
    if (p == nullptr) continue;
    const auto liquid = PlainActivities(o, *matrix, p->x, *kelvin, 1.01 * r);
    if (!liquid) return;
    liquids.push_back(*liquid);
  }
  if (liquids.size() == 2) JudgeEqualActivities(liquids[0], liquids[1]);
  if (vapour != nullptr) {
    for (const PlainLiquid& liquid : liquids) {
      for (std::size_t i = 0; i < nc; ++i) {
        if (!liquid.judged[i] || vapour->x[i] < 1e-290) continue;
        const double lnVapour = std::log(vapour->x[i] * *pressure);
        const double lnLiquid = liquid.lnActivity[i] + std::log(psat[i]);
        if (std::fabs(lnVapour - lnLiquid) > 1.5 * (liquid.spread[i] + 1.01 * r) + 1e-9)
          std::abort();
      }
    }
  } else if (!liquids.empty()) {
    // Below its bubble pressure: Σ x_i γ_i P_i^sat at most P.
    const PlainLiquid& liquid = liquids.front();
    double bubble = 0;
    for (std::size_t i = 0; i < nc; ++i) {
      bubble += std::exp(liquid.lnActivity[i] - 1.5 * liquid.spread[i] - 1e-9) * psat[i];
    }
    if (bubble > *pressure * (1 + 1e-9)) std::abort();
  }
}

// --tsweep STEPS T1 T2 A B: the temperatures T1 + k (T2 - T1) / STEPS and
// each row's coefficients those of the plain evaluation of A in B and B in A.
void JudgeTemperatureSweep(const Options& o, const Run& run) {
  const auto rows = Rows(run.out);
  const int steps = std::atoi(o.positional[0].c_str());
  if (steps < 1 || rows.size() != static_cast<std::size_t>(steps) + 2) std::abort();
  if (rows[0] != std::vector<std::string>{"T", "gamma1_inf", "gamma2_inf"}) std::abort();
  const double r = Rounding(o.precision);
  double t1 = 0;
  double t2 = 0;
  double kelvin = 0;
  std::string error;
  const solvexa::calc::Settings settings{o.unit, 6};
  if (!solvexa::calc::ParseTemperature(o.positional[1], settings, t1, kelvin, error) ||
      !solvexa::calc::ParseTemperature(o.positional[2], settings, t2, kelvin, error))
    std::abort();  // the command took them
  const auto matrix = MatrixOf({o.positional[3], o.positional[4]});
  for (int k = 0; k <= steps; ++k) {
    const auto& row = rows[static_cast<std::size_t>(k) + 1];
    if (row.size() != 3) std::abort();
    const double t = t1 + static_cast<double>(k) * (t2 - t1) / steps;
    if (std::fabs(Number(row[0]) - t) > 1.01 * r * std::fabs(t) + 1e-300) std::abort();
    if (!matrix || k > 3) continue;  // a few rows: each is a point of its own
    const double tK = solvexa::ToKelvin(t, o.unit);
    for (std::size_t i = 0; i < 2; ++i) {
      if (row[1 + i] == "-") continue;
      const double printed = Number(row[1 + i]);
      std::vector<double> x = {i == 0 ? 0.0 : 1.0, i == 0 ? 1.0 : 0.0};
      std::vector<double> gamma(2);
      if (!solvexa::reference::UnifacGammaPlain(*o.parameters, *matrix, x, tK, gamma)) continue;
      if (!std::isfinite(gamma[i]) || gamma[i] == 1e100) continue;
      if (!Near(printed, gamma[i], 1.01 * r)) std::abort();
    }
  }
}

// Judges a run of one of the commands (not a mixture or --batch).
void JudgeCommand(const Options& o, const Run& run, const std::filesystem::path& folder) {
  if (!o.judged || run.status != 0) return;
  const std::string& c = o.command;
  if (c == "--bubble-p" || c == "--bubble-t" || c == "--dew-p" || c == "--dew-t") {
    JudgePoint(o, run, folder);
  } else if (c == "--azeotrope" || c == "--azeotrope-t") {
    if (o.positional.size() == 3) JudgeAzeotropes(o, run, folder);
  } else if (c == "--pxy" || c == "--txy") {
    if (o.positional.size() == 4) JudgeDiagram(o, run, folder);
  } else if (c == "--screen") {
    if (o.positional.size() == 3) JudgeScreen(o, run, folder);
  } else if (c == "--sweep") {
    if (o.positional.size() == 4 || o.positional.size() == 5) JudgeSweep(o, run, folder);
  } else if (c == "--lle" && o.positional.size() == 3) {
    JudgeBinaryLiquids(o, run);
  } else if (c == "--lle" && o.positional.size() == 4) {
    JudgeTernaryLiquids(o, run);
  } else if (c == "--lle-curve") {
    JudgeSolubilityCurve(o, run, folder);
  } else if (c == "--flash") {
    if (o.positional.size() >= 4 && o.positional.size() % 2 == 0) JudgeFlash(o, run);
  } else if (c == "--tsweep") {
    if (o.positional.size() == 5) JudgeTemperatureSweep(o, run);
  }
  // Every printed number is finite, whatever the command.
  for (const auto& row : Rows(run.out)) {
    for (const std::string& field : row) {
      if (field == "inf" || field == "-inf" || field == "nan" || field == "-nan") std::abort();
    }
  }
}

// ---------------------------------------------------------------------------
// The CSV form

// The records of RFC 4180 text with CR LF line ends; a malformed text is a
// finding.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t p = 0;
  while (p < text.size()) {
    std::vector<std::string>& record = records.emplace_back();
    for (;;) {
      std::string field;
      if (p < text.size() && text[p] == '"') {
        for (++p;; ++p) {
          if (p >= text.size()) std::abort();  // an open quote
          if (text[p] != '"') {
            field += text[p];
          } else if (p + 1 < text.size() && text[p + 1] == '"') {
            field += '"';
            ++p;
          } else {
            ++p;
            break;
          }
        }
      } else {
        while (p < text.size() && text[p] != ',' && text[p] != '\r' && text[p] != '\n') {
          if (text[p] == '"') std::abort();  // a quote in an unquoted field
          field += text[p++];
        }
      }
      record.push_back(field);
      if (p < text.size() && text[p] == ',') {
        ++p;
        continue;
      }
      if (text.compare(p, 2, "\r\n") != 0) std::abort();  // a record ends with CR LF
      p += 2;
      break;
    }
  }
  return records;
}

// The distinct numbers of a table, in the order they first appear.
std::vector<std::string> NumbersOf(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> numbers;
  for (const auto& row : rows) {
    for (const std::string& field : row) {
      if (field.empty()) continue;
      char* end = nullptr;
      (void)std::strtod(field.c_str(), &end);
      if (end != field.c_str() + field.size()) continue;
      if (std::find(numbers.begin(), numbers.end(), field) == numbers.end())
        numbers.push_back(field);
    }
  }
  return numbers;
}

// The arguments without their one --format option, and whether it asked
// for csv; nothing when there is none, more than one, or the run prints its
// help or version, which are no tables.
struct FormatChoice {
  bool csv = false;
  std::vector<std::string> tsvArgs;
};

std::optional<FormatChoice> WithoutFormat(const std::vector<std::string>& args) {
  // The help and the version are answered first, whatever comes before.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h" || a == "--version") return std::nullopt;
  }
  std::optional<FormatChoice> choice;
  FormatChoice c;
  bool ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (ended || !LooksLikeOption(a)) {
      c.tsvArgs.push_back(a);
      continue;
    }
    ended = a == "--";
    const std::string name = a.substr(0, a.find('='));
    const bool takesValue = name == "--unit" || name == "--precision" || name == "--format" ||
                            name == "--pressure-unit" || name == "--jobs" ||
                            name == "--parameters" || name == "--database";
    const bool valueFollows = takesValue && a.find('=') == std::string::npos;
    if (name != "--format") {
      c.tsvArgs.push_back(a);
      if (valueFollows && i + 1 < args.size()) c.tsvArgs.push_back(args[++i]);
      continue;
    }
    if (choice || (valueFollows && i + 1 >= args.size())) return std::nullopt;
    const std::string value = valueFollows ? args[++i] : a.substr(a.find('=') + 1);
    if (value != "csv" && value != "tsv") return std::nullopt;
    choice = FormatChoice{value == "csv", {}};
  }
  if (choice) choice->tsvArgs = std::move(c.tsvArgs);
  return choice;
}

// A csv run prints the numbers of its tsv run, in the same order, with the
// same messages and status; the same number of fields on every record. A
// batch in csv stops at a line of more than six components, which has no
// columns there: what it printed before is the start of the tsv run's.
void JudgeCsv(const Run& csv, const Run& tsv, bool echoesInput) {
  const auto records = CsvRecords(csv.out);
  for (const auto& record : records) {
    // A batch line without a solution is "!" and its reason.
    if (record.size() != records.front().size() && record.front() != "!") std::abort();
  }
  const std::vector<std::string> numbers = NumbersOf(records);
  const std::vector<std::string> tsvNumbers = NumbersOf(Rows(tsv.out));
  if (csv.err.find("more than six components (--format csv has") != std::string::npos) {
    if (csv.status == 0 || numbers.size() > tsvNumbers.size() ||
        !std::equal(numbers.begin(), numbers.end(), tsvNumbers.begin()))
      std::abort();
    return;
  }
  if (csv.status != tsv.status || csv.err != tsv.err) std::abort();
  // --assign prints each SMILES as given, whose tabs and line ends the tsv
  // form cannot set apart.
  if (!echoesInput && numbers != tsvNumbers) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path& folder = []() -> const std::filesystem::path& {
    solvexa::InitParameters();
    return solvexa::fuzz::HarnessFolder("solvexa-fuzz-calc");
  }();

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  std::vector<std::string> args = Split(input.substr(0, newline), " \t\n\v\f\r");
  // Never let the harness name a database file outside its own folder.
  bool mixtures = true;  // the run computes activity coefficients
  bool batch = false;
  int precision = 6;
  bool optionsEnded = false;
  bool positional = false;  // words other than options and their values
  for (std::string& a : args) {
    if (a == "--database" || a.rfind("--database=", 0) == 0) a = "--precision";
  }
  BoundSteps(args);
  const std::string stdinText = newline == std::string::npos ? "" : input.substr(newline + 1);
  // The csv form is compared with the tsv form, which is judged.
  std::optional<Run> csvRun;
  if (const auto format = WithoutFormat(args)) {
    if (format->csv) csvRun = Calculate(args, stdinText, folder);
    args = format->tsvArgs;
  }
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h" || a == "--version") mixtures = false;  // answered first
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.rfind("--", 0) != 0) {
      positional = true;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      positional = true;  // what follows is no option, whatever it looks like
    } else if (a == "--unit" || a == "--precision" || a == "--parameters") {
      if (a == "--precision" && i + 1 < args.size()) precision = std::atoi(args[i + 1].c_str());
      ++i;  // its value
    } else if (a == "--batch") {
      batch = true;
    } else if (a.rfind("--precision=", 0) == 0) {
      precision = std::atoi(a.c_str() + 12);
    } else if (a.rfind("--unit=", 0) != 0 && a.rfind("--parameters=", 0) != 0) {
      mixtures = false;  // another command, or an option the check does not follow
    }
  }
  const Run run = Calculate(args, stdinText, folder);
  if (csvRun) {
    const bool assign = std::find(args.begin(), std::find(args.begin(), args.end(), "--"),
                                  "--assign") != args.end();
    JudgeCsv(*csvRun, run, assign);
  }
  const Options judged = ReadOptions(args);
  if (!judged.command.empty() && !mixtures) {
    bool helpAsked = false;
    for (const std::string& a : args) helpAsked |= a == "--help" || a == "-h" || a == "--version";
    if (!helpAsked) JudgeCommand(judged, run, folder);
    return 0;
  }
  if (!mixtures || precision < 1 || precision > 17) return 0;
  // Half a unit in the last printed digit, relative to the number printed.
  const double rounding = 0.5 * std::pow(10.0, 1 - precision) * (1 + 1e-9);

  if (!batch) {
    if (run.status != 0) return 0;
    double sum = 0;
    std::size_t components = 0;
    for (const std::string& line : Lines(run.out)) {
      const std::vector<std::string> fields = Split(line, "\t");
      if (fields.size() != 3) std::abort();
      const double fraction = Number(fields[1]);
      if (fraction < 0 || fraction > 1 + rounding) std::abort();
      CheckCoefficient(fields[2]);
      sum += fraction;
      ++components;
    }
    if (components == 0 || std::fabs(sum - 1) > components * rounding + 1e-12) std::abort();
    if (judged.judged && judged.command.empty()) JudgeAgainstPlainModel(judged, folder);
    return 0;
  }

  // Batch: each printed line is the coefficients of one accepted mixture.
  std::vector<std::string> options;
  for (const std::string& a : args) {
    if (a != "--batch") options.push_back(a);
  }
  if (positional) return 0;  // words beside the options: not compared
  const std::vector<std::string> printed = Lines(run.out);
  for (const std::string& line : printed) {
    for (const std::string& field : Split(line, "\t")) CheckCoefficient(field);
  }
  std::size_t mixture = 0;
  for (const std::string& line : Lines(stdinText)) {
    if (mixture >= kBatchLinesCompared) break;
    const std::vector<std::string> tokens = Split(line, " \t\r");
    if (tokens.empty() || tokens.front().rfind('#', 0) == 0) continue;
    std::vector<std::string> single = options;
    single.emplace_back("--");
    single.insert(single.end(), tokens.begin(), tokens.end());
    const Run alone = Calculate(single, "", folder);
    if (alone.status != 0) {
      // The batch stops here, with this line's status and nothing more printed.
      if (run.status != alone.status || printed.size() != mixture) std::abort();
      return 0;
    }
    if (mixture >= printed.size()) std::abort();
    std::string coefficients;
    for (const std::string& l : Lines(alone.out)) {
      const std::vector<std::string> fields = Split(l, "\t");
      if (fields.size() != 3) std::abort();
      if (!coefficients.empty()) coefficients += '\t';
      coefficients += fields[2];
    }
    if (coefficients != printed[mixture]) std::abort();
    ++mixture;
  }
  return 0;
}
