// --lle, --lle-curve and --flash over the core's liquid-liquid equilibria
// (model/liquid_liquid.h) and flash (model/flash.h). Fractions print as the
// calculator prints numbers, temperatures in the unit of --unit.
#include "app/calc/lle_commands.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/table_writer.h"
#include "database/mixture.h"
#include "model/flash.h"
#include "model/liquid_liquid.h"
#include "model/parameter_set.h"
#include "platform/text/text_conventions.h"

namespace solvexa::calc {
namespace {

// Tie lines printed per branch of a ternary binodal, the edge's first.
constexpr int kTieLinesPerBranch = 10;

// Parses each token into its own pair list and builds the matrix from all of them at the end, so
// components keep the order of the arguments. The first token that fails ends the loop with its
// message in `error` and leaves `matrix` as it was.
bool ReadComponents(std::span<const std::string_view> tokens, const Database& db,
                    GroupCountMatrix& matrix, std::string& error) {
  std::vector<std::vector<GroupPair>> components;
  std::vector<GroupPair> parsed;
  for (const std::string_view token : tokens) {
    // The empty list goes in first because AddComponentPairs fills it in place through
    // components.back().
    components.emplace_back();
    if (!AddComponentPairs(token, db, parsed, components.back(), error)) return false;
  }
  matrix = MatrixOfPairs(components);
  return true;
}

// Ends a table. A failed flush overrides the status passed in, so a run with uncomputed points
// still exits with kExitCannotWrite when the output is lost.
int Finish(TableWriter& table, std::ostream& err, int status = kExitOk) {
  if (!table.Flush()) {
    Report(err, "cannot write the results");
    return kExitCannotWrite;
  }
  return status;
}

// An uncomputed split prints no table, only its reason on `err`. A pair that stays one liquid is a
// valid answer: the single row "none" with kExitOk.
int RunBinary(const CommandRequest& request, const GroupCountMatrix& matrix, double kelvin,
              std::ostream& out, std::ostream& err) {
  const LiquidSplitOutcome o = BinaryLiquidSplit(matrix, kelvin, *request.settings.parameters);
  if (!o.computed) {
    Report(err, o.reason);
    return kExitCannotCompute;
  }
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  if (!o.split) {
    table.Field("none");
    table.EndRow();
    return Finish(table, err);
  }
  table.Field("phase");
  // positional[0] is the temperature, so the two component names start at index 1.
  table.Field(Trim(request.positional[1]));
  table.Field(Trim(request.positional[2]));
  table.EndRow();
  struct Row {
    const char* name;
    double x1;
    double x2;
  };
  // The outcome is grouped by liquid: "First" values make row L1 and "Second" values row L2, each
  // with the fractions of both components.
  const Row rows[] = {{"L1", o.split->x1First, o.split->x2First},
                      {"L2", o.split->x1Second, o.split->x2Second}};
  for (const Row& row : rows) {
    table.Field(row.name);
    table.Number(row.x1, precision);
    table.Number(row.x2, precision);
    table.EndRow();
  }
  return Finish(table, err);
}

// Prints the tie lines of all branches, then the plait points, and only then reports branches that
// carry a reason. A partly traced binodal therefore still shows what was found, though the exit
// status is kExitCannotCompute.
int RunTernary(const CommandRequest& request, const GroupCountMatrix& matrix, double kelvin,
               std::ostream& out, std::ostream& err) {
  const TernaryBinodal b = TraceTernaryBinodal(matrix, kelvin, *request.settings.parameters);
  if (!b.computed) {
    Report(err, b.reason);
    return kExitCannotCompute;
  }
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  if (b.branches.empty()) {
    table.Field("none");
    table.EndRow();
    return Finish(table, err);
  }
  for (const std::string_view name :
       {"xA_L1", "xB_L1", "xC_L1", "xA_L2", "xB_L2", "xC_L2", "point"})
    table.Field(name);
  table.EndRow();
  for (const BinodalBranch& branch : b.branches) {
    for (const TieLine& t : EvenlySpacedTieLines(branch, kTieLinesPerBranch)) {
      for (const double x : t.first) table.Number(x, precision);
      for (const double x : t.second) table.Number(x, precision);
      // Tie lines leave the "point" column empty, which keeps these rows as wide as the seven-name
      // header.
      table.Field("");
      table.EndRow();
    }
  }
  for (const BinodalBranch& branch : b.branches) {
    if (!branch.plait) continue;
    // At a plait point the two liquids have become identical, so the same composition fills both
    // the L1 and the L2 columns.
    for (int copy = 0; copy < 2; ++copy) {
      for (const double x : *branch.plait) table.Number(x, precision);
    }
    table.Field("plait");
    table.EndRow();
  }
  int status = kExitOk;
  for (const BinodalBranch& branch : b.branches) {
    if (!branch.reason.empty()) {
      Report(err, branch.reason);
      status = kExitCannotCompute;
    }
  }
  return Finish(table, err, status);
}

// The argument count picks the calculation: three (T A B) run the binary split, four (T A B C) the
// ternary binodal.
int RunLle(const CommandRequest& request, const Database& db, std::ostream& out,
           std::ostream& err) {
  const auto args = request.positional;
  if (args.size() != 3 && args.size() != 4) {
    Report(err, "--lle takes T A B, or T A B C");
    return kExitBadInput;
  }
  std::string error;
  double t = 0;
  double kelvin = 0;
  GroupCountMatrix matrix;
  // The checks short-circuit, so `error` holds the first problem only, with the temperature
  // checked before the components.
  if (!ParseTemperature(args[0], request.settings, t, kelvin, error) ||
      !ReadComponents(args.subspan(1), db, matrix, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  NoteTemperature(request, kelvin);
  const int status = args.size() == 3 ? RunBinary(request, matrix, kelvin, out, err)
                                      : RunTernary(request, matrix, kelvin, out, err);
  // This also runs after the answer "none", which counts as success. A failed run has already
  // reported its own reason.
  if (status == kExitOk) WarnOfMissingPairs(err, *request.settings.parameters, matrix);
  return status;
}

// One row per temperature comes first, then the critical points, then the exit status. A
// temperature that fails does not stop the table; it lowers the status to kExitCannotCompute.
int RunLleCurve(const CommandRequest& request, const Database& db, std::ostream& out,
                std::ostream& err) {
  const auto args = request.positional;
  if (args.size() != 5) {
    Report(err, "--lle-curve takes STEPS T1 T2 A B");
    return kExitBadInput;
  }
  std::string error;
  int steps = 0;
  double t1 = 0;
  double t2 = 0;
  double k1 = 0;
  double k2 = 0;
  GroupCountMatrix matrix;
  if (!ParseSteps(args[0], kMaxSteps, steps, error) ||
      !ParseTemperature(args[1], request.settings, t1, k1, error) ||
      !ParseTemperature(args[2], request.settings, t2, k2, error) ||
      !ReadComponents(args.subspan(3), db, matrix, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  const SolubilityCurve curve =
      MutualSolubilityCurve(matrix, k1, k2, steps, *request.settings.parameters);
  const int precision = request.settings.precision;
  const TemperatureUnit unit = request.settings.unit;
  TableWriter table(out, request.csv);
  // Only the first component's fraction is listed for each liquid; the second's is 1 minus it.
  for (const std::string_view name : {"T", "x1_L1", "x1_L2", "point"}) table.Field(name);
  table.EndRow();
  for (const SolubilityRow& row : curve.rows) {
    NoteTemperature(request, row.temperatureK);
    table.Number(FromKelvin(row.temperatureK, unit), precision);
    // Each case writes exactly two cells so that "point" stays the fourth column: "-" for a
    // temperature that failed, numbers for two liquids, blanks where the pair does not split.
    if (!row.computed) {
      table.Field("-");
      table.Field("-");
    } else if (row.split) {
      table.Number(row.split->x1First, precision);
      table.Number(row.split->x1Second, precision);
    } else {
      table.Field("");
      table.Field("");
    }
    table.Field("");
    table.EndRow();
  }
  for (const CriticalSolutionPoint& c : curve.critical) {
    table.Number(FromKelvin(c.temperatureK, unit), precision);
    // The two liquids merge at a critical solution point, so one x1 serves both columns.
    table.Number(c.x1, precision);
    table.Number(c.x1, precision);
    table.Field(c.kind == CriticalKind::kUpper ? "UCST" : "LCST");
    table.EndRow();
  }
  if (curve.failed > 0) {
    // Dereferencing `first` below relies on curve.failed being above 0 only when some row has
    // `computed` false.
    const auto first = std::find_if(curve.rows.begin(), curve.rows.end(),
                                    [](const SolubilityRow& r) { return !r.computed; });
    // The table is flushed before the summary is reported, so a write failure gives its own
    // message and the summary is skipped. With 3 failures in 11 rows the summary starts "3 of 11
    // temperatures".
    const int status = Finish(table, err, kExitCannotCompute);
    if (status == kExitCannotWrite) return status;
    Report(err,
           std::to_string(curve.failed) + " of " + std::to_string(curve.rows.size()) +
               " temperatures cannot be computed (shown as \"-\"); the first: " + first->reason);
    return status;
  }
  const int status = Finish(table, err);
  if (status == kExitOk) WarnOfMissingPairs(err, *request.settings.parameters, matrix);
  return status;
}

int RunFlash(const CommandRequest& request, const Database& db, const VaporPressureSources& sources,
             std::ostream& out, std::ostream& err) {
  const auto args = request.positional;
  constexpr const char* kUsage = "--flash takes T P C1 z1 C2 z2 ... (one to six components)";
  // T and P plus name and fraction pairs make an even count of at least 4; six components give 14
  // arguments, and (14 - 2) / 2 = 6. Testing for fewer than 4 first keeps the unsigned subtraction
  // from wrapping.
  if (args.size() < 4 || args.size() % 2 != 0 ||
      (args.size() - 2) / 2 > static_cast<std::size_t>(kMaxEquilibriumComponents)) {
    Report(err, kUsage);
    return kExitBadInput;
  }
  std::string error;
  double t = 0;
  double kelvin = 0;
  double p = 0;
  if (!ParseTemperature(args[0], request.settings, t, kelvin, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  if (const NumberStatus s = ParseNumber(args[1], p); s != NumberStatus::kOk) {
    Report(err, NumberProblem(s, "pressure", args[1]));
    return kExitBadInput;
  }
  const double pressurePa = ToPascal(p, request.pressureUnit);
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // isfinite catches infinity, such as from an overflowing unit conversion.
  if (!(pressurePa > 0) || !std::isfinite(pressurePa)) {
    Report(err, "pressure " + Quoted(args[1]) + " " +
                    std::string(PressureUnitName(request.pressureUnit)) +
                    " is not a positive pressure");
    return kExitBadInput;
  }
  const std::size_t nc = (args.size() - 2) / 2;
  VleMixture mixture;
  mixture.parameters = request.settings.parameters;
  std::vector<std::vector<GroupPair>> groups(nc);
  mixture.components.assign(nc, VleComponent{});
  std::vector<double> feed(nc);
  double sum = 0;
  for (std::size_t i = 0; i < nc; ++i) {
    // Component i has its name at 2 + 2i and its fraction at 3 + 2i: for i = 1, args[4] and
    // args[5].
    const std::string_view name = args[2 + 2 * i];
    if (!ParseFraction(args[3 + 2 * i], name, feed[i], error) ||
        !ReadVleComponent(name, db, sources, groups[i], mixture.components[i], error)) {
      Report(err, error);
      return kExitBadInput;
    }
    sum += feed[i];
  }
  // The fractions need not sum to 1 here: 0.2 and 0.2 pass, and the feed goes to IsothermalFlash
  // as entered. A total of 0 describes no composition and is refused.
  if (sum == 0) {
    Report(err, "the fractions sum to 0");
    return kExitBadInput;
  }
  mixture.groups = MatrixOfPairs(groups);
  NoteTemperature(request, kelvin);
  const FlashOutcome o = IsothermalFlash(mixture, feed, kelvin, pressurePa);
  // Both kinds of warning come before the `computed` check, so they are shown even when the flash
  // then fails.
  for (const RangeExcursion& e : o.excursions)
    Report(err, "warning: " + RangeExcursionText(mixture, e));
  for (const int i : o.supercritical)
    Report(err, "warning: " + SupercriticalText(mixture, i, kelvin));
  if (!o.computed) {
    Report(err, o.reason);
    return kExitCannotCompute;
  }
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  table.Field("phase");
  table.Field("fraction");
  // Names head the columns in argument order, the same order as `feed`, and the values of phase.x
  // are printed beneath them.
  for (std::size_t i = 0; i < nc; ++i) table.Field(Trim(args[2 + 2 * i]));
  table.EndRow();
  for (const FlashPhase& phase : o.phases) {
    table.Field(phase.name);
    table.Number(phase.fraction, precision);
    for (const double x : phase.x) table.Number(x, precision);
    table.EndRow();
  }
  const int status = Finish(table, err);
  if (status == kExitOk) WarnOfMissingPairs(err, ParametersOf(mixture), mixture.groups);
  return status;
}

}  // namespace

// Keep this list in step with RunLleCommand, which runs a name it does not test for as --lle.
bool IsLleCommand(std::string_view arg) {
  return arg == "--lle" || arg == "--lle-curve" || arg == "--flash";
}

// Anything other than --lle-curve and --flash falls through to RunLle, so callers should check
// IsLleCommand first. Only the flash uses `sources`.
int RunLleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err) {
  if (request.command == "--lle-curve") return RunLleCurve(request, db, out, err);
  if (request.command == "--flash") return RunFlash(request, db, sources, out, err);
  return RunLle(request, db, out, err);
}

}  // namespace solvexa::calc
