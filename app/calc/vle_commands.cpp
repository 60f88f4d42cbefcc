// The phase-equilibrium commands over the core's bubble and dew points,
// binary curves and azeotrope search. A COMPONENT is read as every command
// reads it; its vapour pressure comes from its properties entry or the
// library (database/component_vapour_pressure.h). A group text or a
// structure has no vapour pressure of its own and is refused.
#include "app/calc/vle_commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/component_names.h"
#include "app/calc/table_writer.h"
#include "database/component_vapour_pressure.h"
#include "database/mixture.h"
#include "model/phase_equilibrium.h"
#include "platform/text/text_conventions.h"

namespace solvexa::calc {
namespace {

// Turns a command's positional text into kelvin or pascal and a mixture, hands these to the
// equilibrium model and prints the answer through a TableWriter. RunVleCommand maps the option to
// a Command and passes it to RunPoint, RunAzeotrope or RunDiagram, which read their arguments
// first and write to `out` once the model has answered, so bad input leaves `out` untouched.
// ReadPointInput and SolvePoint offer the reading and solving halves of RunPoint without the
// printing. Nothing is kept between calls except what the caller holds in a PointInput.
enum class Command { kBubbleP, kBubbleT, kDewP, kDewT, kAzeotrope, kAzeotropeT, kPxy, kTxy };

struct CommandName {
  std::string_view option;
  Command command;
};
// CommandOf, IsVleCommand and the usage message of ReadPoint search this table. A new Command
// needs a row here, as ReadPoint dereferences the row it finds without testing for the end.
// IsPointCommand and PointAtTemperature compare against literals of their own.
constexpr CommandName kCommands[] = {
    {"--bubble-p", Command::kBubbleP},
    {"--bubble-t", Command::kBubbleT},
    {"--dew-p", Command::kDewP},
    {"--dew-t", Command::kDewT},
    {"--azeotrope", Command::kAzeotrope},
    {"--azeotrope-t", Command::kAzeotropeT},
    {"--pxy", Command::kPxy},
    {"--txy", Command::kTxy},
};

// An option that is not in the table comes back as kBubbleP, not as an error, so callers test it
// with IsVleCommand or IsPointCommand first.
Command CommandOf(std::string_view option) {
  for (const CommandName& c : kCommands) {
    if (c.option == option) return c.command;
  }
  return Command::kBubbleP;
}

// The quantity a command holds fixed: a temperature in the unit of --unit
// or a pressure in that of --pressure-unit; in kelvin or pascal.
bool ParseFixed(std::string_view text, bool temperature, const CommandRequest& request,
                double& fixed, std::string& error) {
  if (temperature) {
    // Needed as an argument and then dropped: callers get `fixed` alone.
    double value = 0;
    return ParseTemperature(text, request.settings, value, fixed, error);
  }
  double value = 0;
  if (const NumberStatus s = ParseNumber(text, value); s != NumberStatus::kOk) {
    error = NumberProblem(s, "pressure", text);
    return false;
  }
  fixed = ToPascal(value, request.pressureUnit);
  // Tested after the conversion, so that a value which overflows or vanishes in pascal is refused
  // too. The negated comparison also catches NaN, for which `fixed <= 0` would be false.
  if (!(fixed > 0) || !std::isfinite(fixed)) {
    error = "pressure " + Quoted(text) + " " + std::string(PressureUnitName(request.pressureUnit)) +
            " is not a positive pressure";
    return false;
  }
  return true;
}

// The quantity a command computes, a pressure or a temperature, in the unit
// of the request.
void AddComputed(TableWriter& table, bool pressure, double pressurePa, double temperatureK,
                 const CommandRequest& request) {
  // Takes both quantities and picks one by the flag, so a caller passes pressure and temperature
  // as the model gave them, in pascal and kelvin.
  table.Number(pressure ? FromPascal(pressurePa, request.pressureUnit)
                        : FromKelvin(temperatureK, request.settings.unit),
               request.settings.precision);
}

// Writes what the table holds; false (and the user told) when it cannot.
bool Finish(TableWriter& table, std::ostream& err) {
  // Also catches an earlier failure: EndRow ignores the result of the Flush it makes for a full
  // block, but the stream stays in its failed state, so this last Flush reports it.
  if (table.Flush()) return true;
  Report(err, "cannot write the results");
  return false;
}

// Fills the components and groups of `mixture` in the order of `tokens`; `parameters` is left for
// the caller to set. It stops at the first token that cannot be read, and `mixture` is then partly
// filled and not to be used.
bool ReadMixture(std::span<const std::string_view> tokens, const Database& db,
                 const VaporPressureSources& sources, VleMixture& mixture, std::string& error) {
  std::vector<std::vector<GroupPair>> groups(tokens.size());
  mixture.components.assign(tokens.size(), VleComponent{});
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!ReadVleComponent(tokens[i], db, sources, groups[i], mixture.components[i], error))
      return false;
  }
  // Built after the loop because the matrix is made from the group lists of all components
  // together.
  mixture.groups = MatrixOfPairs(groups);
  return true;
}

void ReportExcursions(std::ostream& err, const VleMixture& mixture,
                      std::span<const RangeExcursion> excursions) {
  for (const RangeExcursion& e : excursions) {
    Report(err, "warning: " + RangeExcursionText(mixture, e));
  }
}

void ReportSupercritical(std::ostream& err, const VleMixture& mixture,
                         std::span<const int> components, double temperatureK) {
  for (const int i : components) {
    Report(err, "warning: " + SupercriticalText(mixture, i, temperatureK));
  }
}

// The arguments of a point command read into `input`; kExitOk, or
// kExitBadInput with `error` set.
int ReadPoint(Command command, std::span<const std::string_view> args,
              const CommandRequest& request, const Database& db,
              const VaporPressureSources& sources, PointInput& input, std::string& error,
              bool sameComponents = false) {
  // The letter in the command's name is the quantity computed, so the P commands hold the
  // temperature fixed. For a bubble point the given fractions are the liquid's, for a dew point
  // the vapour's.
  const bool atTemperature = command == Command::kBubbleP || command == Command::kDewP;
  const bool bubble = command == Command::kBubbleP || command == Command::kBubbleT;
  const std::string option(
      std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandName& c) {
        return c.command == command;
      })->option);
  // One fixed quantity plus pairs makes an odd count: T C1 x1 C2 x2 is 5 arguments, and (5 - 1) /
  // 2 = 2 components. An even count means a component without its fraction, or the reverse.
  if (args.size() < 3 || args.size() % 2 == 0 ||
      (args.size() - 1) / 2 > static_cast<std::size_t>(kMaxEquilibriumComponents)) {
    error = option + (atTemperature ? " takes T" : " takes P") +
            (bubble ? " C1 x1 C2 x2 ..." : " C1 y1 C2 y2 ...") + " (one to six components)";
    return kExitBadInput;
  }
  if (!ParseFixed(args[0], atTemperature, request, input.fixed, error)) return kExitBadInput;
  const std::size_t nc = (args.size() - 1) / 2;
  // Cleared because a caller may pass the same `input` again; without this the new names and
  // fractions would be added behind the old ones.
  input.names.clear();
  input.fractions.clear();
  for (std::size_t i = 0; i < nc; ++i) {
    // Pair i lies behind the fixed quantity: for i = 1 the name is args[3] and its fraction
    // args[4]. The names are stored as views, so the text behind `args` must outlive `input`.
    const std::string_view name = args[1 + 2 * i];
    const std::string_view text = args[2 + 2 * i];
    double x = 0;
    if (!ParseFraction(text, name, x, error)) return kExitBadInput;
    input.names.push_back(name);
    input.fractions.push_back(x);
  }
  double sum = 0;
  for (const double x : input.fractions) sum += x;
  // A total of zero describes no composition. A total other than 1 is neither refused nor rescaled
  // here.
  if (sum == 0) {
    error = "the fractions sum to 0";
    return kExitBadInput;
  }
  // By now the fixed quantity, names and fractions are new, while the mixture, its `parameters`
  // included, is the one read before. The names are not compared with it, so the caller must pass
  // the same components in the same order.
  if (sameComponents) return kExitOk;
  if (!ReadMixture(input.names, db, sources, input.mixture, error)) return kExitBadInput;
  input.mixture.parameters = request.settings.parameters;
  return kExitOk;
}

// `input.fixed` must suit the command: kelvin for the two pressure commands, pascal for the two
// temperature ones. The default branch stands for kDewT and would also take a command that is not
// a point command, so callers pass none of those.
EquilibriumOutcome Solve(Command command, const PointInput& input) {
  switch (command) {
    case Command::kBubbleP:
      return BubblePressure(input.mixture, input.fractions, input.fixed);
    case Command::kBubbleT:
      return BubbleTemperature(input.mixture, input.fractions, input.fixed);
    case Command::kDewP:
      return DewPressure(input.mixture, input.fractions, input.fixed);
    default:
      return DewTemperature(input.mixture, input.fractions, input.fixed);
  }
}

int RunPoint(Command command, const CommandRequest& request, const Database& db,
             const VaporPressureSources& sources, std::ostream& out, std::ostream& err) {
  const bool atTemperature = command == Command::kBubbleP || command == Command::kDewP;
  const bool bubble = command == Command::kBubbleP || command == Command::kBubbleT;
  PointInput input;
  std::string error;
  if (const int status = ReadPoint(command, request.positional, request, db, sources, input, error);
      status != kExitOk) {
    Report(err, error);
    return status;
  }
  const VleMixture& mixture = input.mixture;
  const std::vector<std::string_view>& names = input.names;
  const std::size_t nc = names.size();
  const EquilibriumOutcome outcome = Solve(command, input);
  // Without a point there is a reason instead, and the command ends before a table is made.
  if (!outcome.point) {
    Report(err, outcome.reason);
    return kExitCannotCompute;
  }
  const EquilibriumPoint& p = *outcome.point;
  ReportExcursions(err, mixture, p.excursions);
  WarnOfMissingPairs(err, ParametersOf(mixture), mixture.groups);
  ReportSupercritical(err, mixture, p.supercritical, p.temperatureK);
  if (p.liquids)
    Report(err, bubble ? CoexistingLiquidsText(mixture, *p.liquids)
                       : FirstLiquidsText(mixture, *p.liquids));
  NoteTemperature(request, p.temperatureK);
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  // Tab-separated: the computed quantity on a line of its own, then a line
  // per component. CSV: one table, the computed quantity on every row.
  if (request.csv) {
    // The column order must match the rows below. --bubble-p gives P, component, x, gamma, y;
    // --dew-t gives T, component, y, gamma, x.
    table.Header(
        {atTemperature ? "P" : "T", "component", bubble ? "x" : "y", "gamma", bubble ? "y" : "x"});
  } else {
    table.Field(atTemperature ? "P" : "T");
    AddComputed(table, atTemperature, p.pressurePa, p.temperatureK, request);
    table.EndRow();
  }
  for (std::size_t i = 0; i < nc; ++i) {
    if (request.csv) AddComputed(table, atTemperature, p.pressurePa, p.temperatureK, request);
    table.Field(names[i]);
    // The phase whose fractions were given comes first, then gamma, then the phase computed, by
    // the same `bubble` test as in the header.
    for (const double v : {bubble ? p.x[i] : p.y[i], p.gamma[i], bubble ? p.y[i] : p.x[i]})
      table.Number(v, precision);
    table.EndRow();
  }
  return Finish(table, err) ? kExitOk : kExitCannotWrite;
}

int RunAzeotrope(Command command, const CommandRequest& request, const Database& db,
                 const VaporPressureSources& sources, std::ostream& out, std::ostream& err) {
  const auto args = request.positional;
  const bool atTemperature = command == Command::kAzeotropeT;
  if (args.size() != 3) {
    Report(err, atTemperature ? "--azeotrope-t takes T A B" : "--azeotrope takes P A B");
    return kExitBadInput;
  }
  std::string error;
  double fixed = 0;
  VleMixture mixture;
  mixture.parameters = request.settings.parameters;
  // Evaluated left to right and stopped at the first failure, so `error` is about the first bad
  // argument and no component is read when the fixed quantity is wrong.
  if (!ParseFixed(args[0], atTemperature, request, fixed, error) ||
      !ReadMixture(args.subspan(1), db, sources, mixture, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  const AzeotropeSearch search = atTemperature ? AzeotropesAtTemperature(mixture, fixed)
                                               : AzeotropesAtPressure(mixture, fixed);
  // A search that did not complete is a failure; one that completed and found nothing is an
  // answer, printed as "none" or as a bare CSV header, with kExitOk.
  if (!search.completed) {
    Report(err, search.reason);
    return kExitCannotCompute;
  }
  ReportExcursions(err, mixture, search.excursions);
  WarnOfMissingPairs(err, ParametersOf(mixture), mixture.groups);
  Report(err, "note: " + AzeotropeSearchLimitText());
  for (const Azeotrope& a : search.azeotropes) {
    for (std::size_t i = 0; i < mixture.components.size(); ++i) {
      // A critical temperature of zero or below gives no warning. With 500 K, an azeotrope at 510
      // K is warned of and one at 490 K is not; the test is repeated for each azeotrope, so a
      // component can be named more than once.
      const double tc = mixture.components[i].criticalTemperatureK;
      if (tc > 0 && a.temperatureK > tc)
        Report(err, "warning: " + SupercriticalText(mixture, static_cast<int>(i), a.temperatureK));
    }
  }
  // A fixed temperature is noted once, even when no azeotrope was found. At a fixed pressure each
  // azeotrope has its own temperature, noted in the loop below.
  if (atTemperature) NoteTemperature(request, fixed);
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  // CSV: one table under a header, the two liquids' fields empty for a
  // homogeneous azeotrope, no row when there is none.
  if (request.csv) table.Header({"x1", atTemperature ? "P" : "T", "kind", "x1_L1", "x1_L2"});
  for (const Azeotrope& a : search.azeotropes) {
    if (!atTemperature) NoteTemperature(request, a.temperatureK);
    table.Number(a.x1, precision);
    AddComputed(table, atTemperature, a.pressurePa, a.temperatureK, request);
    table.Field(AzeotropeKindName(a.kind));
    if (a.kind == AzeotropeKind::kHeterogeneous) {
      table.Number(a.liquidX1First, precision);
      table.Number(a.liquidX1Second, precision);
    } else if (request.csv) {
      // Two empty fields keep a CSV row at the header's five columns. Tab-separated rows have no
      // header and simply end after the kind.
      table.Field("");
      table.Field("");
    }
    table.EndRow();
  }
  if (search.azeotropes.empty() && !request.csv) {
    table.Field("none");
    table.EndRow();
  }
  return Finish(table, err) ? kExitOk : kExitCannotWrite;
}

int RunDiagram(Command command, const CommandRequest& request, const Database& db,
               const VaporPressureSources& sources, std::ostream& out, std::ostream& err) {
  const auto args = request.positional;
  const bool isothermal = command == Command::kPxy;
  if (args.size() != 4) {
    Report(err, isothermal ? "--pxy takes STEPS T A B" : "--txy takes STEPS P A B");
    return kExitBadInput;
  }
  std::string error;
  int steps = 0;
  double fixed = 0;
  VleMixture mixture;
  mixture.parameters = request.settings.parameters;
  if (!ParseSteps(args[0], kMaxSteps, steps, error) ||
      !ParseFixed(args[1], isothermal, request, fixed, error) ||
      !ReadMixture(args.subspan(2), db, sources, mixture, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  const BinaryCurve curve =
      isothermal ? IsothermalCurve(mixture, fixed, steps) : IsobaricCurve(mixture, fixed, steps);
  ReportExcursions(err, mixture, curve.excursions);
  WarnOfMissingPairs(err, ParametersOf(mixture), mixture.groups);
  // A curve can run over many temperatures, so this warning is worded without one, unlike
  // SupercriticalText, which takes a temperature.
  for (const int i : curve.supercritical) {
    Report(err, "warning: " + mixture.components[static_cast<std::size_t>(i)].name +
                    " is above its critical temperature at some points: its vapour pressure is "
                    "extrapolated");
  }
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  // Written in both formats, whereas the point and azeotrope commands print a header for CSV
  // alone.
  for (const std::string_view name : {"x1", "y1", isothermal ? "P" : "T", "phases"})
    table.Field(name);
  table.EndRow();
  for (const BinaryPoint& p : curve.points) {
    if (p.computed) NoteTemperature(request, p.temperatureK);
    table.Number(p.x1, precision);
    if (!p.computed) {
      // Stands in for y1, the computed quantity and the phases, so a point without a solution
      // keeps its x1 and the row its four columns.
      table.Field("-");
      table.Field("-");
      table.Field("-");
    } else {
      table.Number(p.y1, precision);
      AddComputed(table, isothermal, p.pressurePa, p.temperatureK, request);
      table.Field(p.liquids == 2 ? "LL" : "L");
    }
    table.EndRow();
  }
  // Checked before the failed points, so kExitCannotWrite takes precedence over
  // kExitCannotCompute.
  if (!Finish(table, err)) return kExitCannotWrite;
  if (curve.failed > 0) {
    // Relies on `curve.failed` counting the points whose `computed` is false: when it is above
    // zero, the search must find one, as `first` is dereferenced below. The solved rows have
    // already been written by then.
    const auto first = std::find_if(curve.points.begin(), curve.points.end(),
                                    [](const BinaryPoint& p) { return !p.computed; });
    Report(err, std::to_string(curve.failed) + " of " + std::to_string(curve.points.size()) +
                    " points have no solution (shown as \"-\"); the first: " + first->reason);
    return kExitCannotCompute;
  }
  return kExitOk;
}

}  // namespace

bool IsPointCommand(std::string_view arg) {
  return arg == "--bubble-p" || arg == "--bubble-t" || arg == "--dew-p" || arg == "--dew-t";
}

// Meaningful for point commands alone: "--azeotrope-t" also holds a temperature fixed, yet gives
// false here.
bool PointAtTemperature(std::string_view option) {
  return option == "--bubble-p" || option == "--dew-p";
}

int ReadPointInput(std::string_view option, std::span<const std::string_view> args,
                   const CommandRequest& request, const Database& db,
                   const VaporPressureSources& sources, PointInput& input, std::string& error,
                   bool sameComponents) {
  return ReadPoint(CommandOf(option), args, request, db, sources, input, error, sameComponents);
}

// Expects an `input` for which ReadPointInput returned kExitOk with the same `option`, since the
// unit of `fixed` and the phase of the fractions depend on it.
EquilibriumOutcome SolvePoint(std::string_view option, const PointInput& input) {
  return Solve(CommandOf(option), input);
}

bool IsVleCommand(std::string_view arg) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const CommandName& c) { return c.option == arg; });
}

int RunVleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err) {
  const Command command = CommandOf(request.command);
  switch (command) {
    case Command::kAzeotrope:
    case Command::kAzeotropeT:
      return RunAzeotrope(command, request, db, sources, out, err);
    case Command::kPxy:
    case Command::kTxy:
      return RunDiagram(command, request, db, sources, out, err);
    // The four point commands, and through CommandOf's fallback an unknown option as well.
    default:
      return RunPoint(command, request, db, sources, out, err);
  }
}

}  // namespace solvexa::calc
