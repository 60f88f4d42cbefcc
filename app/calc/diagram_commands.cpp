// --sweep, --tsweep and --screen over the sweeps and the screening of the
// core. Components are read as every calculator command reads them; the
// numbers print as the calculator prints them ("%.*g" with --precision
// digits), grid fractions exactly as the grid makes them.
#include "app/calc/diagram_commands.h"

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/component_names.h"
#include "app/calc/table_writer.h"
#include "app/calc/vle_commands.h"
#include "database/component_properties.h"
#include "database/library.h"
#include "database/mixture.h"
#include "database/screening.h"
#include "model/reason_text.h"
#include "model/sweeps.h"

namespace solvexa::calc {
namespace {

// A ternary grid of 1000 steps has 501501 points.
constexpr int kMaxTernarySteps = 1'000;

// Adds one list of pairs per token, in order, and stops at the first bad one, whose list may be
// partly filled. Callers give up on false and do not look at the lists.
bool ReadComponents(std::span<const std::string_view> tokens, const Database& db,
                    std::vector<std::vector<GroupPair>>& components, std::string& error) {
  std::vector<GroupPair> parsed;
  for (const std::string_view token : tokens) {
    components.emplace_back();
    if (!AddComponentPairs(token, db, parsed, components.back(), error)) return false;
  }
  return true;
}

// Why `value`, the quantity `name`, cannot be printed: it overflows a double
// (or is no number), or, for a quantity that must be positive, underflows
// to 0. Empty when it is fine.
std::string Unrepresentable(std::string_view name, double value, bool positive) {
  // NaN is tested first because isfinite is false for it as well, and it would be reported as an
  // overflow.
  if (std::isnan(value)) return std::string(name) + " is not a number";
  if (!std::isfinite(value)) return std::string(name) + " overflows";
  if (positive && !(value > 0)) return std::string(name) + " underflows to 0";
  return {};
}

// `rows` of `total` could not be computed or printed, the first for the
// reason `first` (empty when the model refused it without one).
int Finish(TableWriter& table, std::ostream& err, long long refused, long long points,
           const std::string& first = {}, std::string_view what = "points") {
  // The flush comes before the count of refused points, so a failed write decides the exit status
  // even when some points could not be computed.
  if (!table.Flush()) {
    Report(err, "cannot write the results");
    return kExitCannotWrite;
  }
  // The table is already complete at this point, with dashes in the refused places. Two refused
  // points of a sweep of 10 steps read "2 of 11 points cannot be computed", and the status tells
  // scripts that the table has gaps.
  if (refused > 0) {
    Report(err, std::to_string(refused) + " of " + std::to_string(points) + " " +
                    std::string(what) + " cannot be computed (shown as \"-\")" +
                    (first.empty() ? std::string() : "; the first: " + first));
    return kExitCannotCompute;
  }
  return kExitOk;
}

int RunSweep(const CommandRequest& request, const Database& db, std::ostream& out,
             std::ostream& err) {
  const auto args = request.positional;
  if (args.size() != 4 && args.size() != 5) {
    Report(err, "--sweep takes STEPS TEMPERATURE A B, or STEPS TEMPERATURE A B C");
    return kExitBadInput;
  }
  std::string error;
  int steps = 0;
  double t = 0;
  double kelvin = 0;
  std::vector<std::vector<GroupPair>> components;
  // The chain stops at the first failure, so `error` belongs to the leftmost bad argument. The
  // limit on STEPS depends on the number of components: the points of a ternary grid grow with the
  // square of the steps.
  if (!ParseSteps(args[0], args.size() == 4 ? kMaxSteps : kMaxTernarySteps, steps, error) ||
      !ParseTemperature(args[1], request.settings, t, kelvin, error) ||
      !ReadComponents(args.subspan(2), db, components, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  const GroupCountMatrix matrix = MatrixOfPairs(components);
  const int nc = matrix.Components();
  NoteTemperature(request, kelvin);
  const int precision = request.settings.precision;
  const ParameterSet& parameters = *request.settings.parameters;
  WarnOfMissingPairs(err, parameters, matrix);

  TableWriter table(out, request.csv);
  static constexpr std::string_view kBinary[] = {"x1",        "x2",        "gamma1", "gamma2",
                                                 "ln_gamma1", "ln_gamma2", "gE_RT"};
  static constexpr std::string_view kTernary[] = {"x1",        "x2",     "x3",        "gamma1",
                                                  "gamma2",    "gamma3", "ln_gamma1", "ln_gamma2",
                                                  "ln_gamma3", "gE_RT"};
  for (const std::string_view name : nc == 2 ? std::span<const std::string_view>(kBinary)
                                             : std::span<const std::string_view>(kTernary))
    table.Field(name);
  table.EndRow();

  long long refused = 0;
  long long points = 0;
  std::string first;
  const auto header = nc == 2 ? std::span<const std::string_view>(kBinary)
                              : std::span<const std::string_view>(kTernary);
  // The callback writes a row for each point it is given, so the rows do not pile up in a list
  // here. It must write as many fields as the header has: `nc` fractions, `nc` gammas, `nc`
  // logarithms and gE_RT, which makes 7 or 10.
  const SectionStatus status = VisitSection(
      matrix, WholeMixture(nc), kelvin, steps,
      [&](const MixturePoint& p) {
        ++points;
        for (const double x : p.x) table.Number(x, precision);
        std::string why;
        if (p.computed) {
          const auto n = static_cast<std::size_t>(nc);
          // `header` supplies the names for the messages, so its order must match these offsets.
          // With two components and i = 1, header[3] is gamma2, header[5] is ln_gamma2 and
          // header[6] is gE_RT. A gamma of 0 is an underflow, while a logarithm may well be 0 or
          // negative.
          for (std::size_t i = 0; i < n && why.empty(); ++i) {
            why = Unrepresentable(header[n + i], p.gamma[i], true);
            if (why.empty()) why = Unrepresentable(header[2 * n + i], p.lnGamma[i], false);
          }
          if (why.empty()) why = Unrepresentable(header[3 * n], p.gERT, false);
        }
        if (!p.computed || !why.empty()) {
          // The reason is kept for the very first refused point alone. If the model refused that
          // one without a reason, `first` stays empty, and a later reason is not passed off as the
          // first.
          if (++refused == 1 && !why.empty())
            first = why + " at x1 = " + reason_text::Number(p.x[0]);
          // The fractions are already written, so the dashes fill the rest of the row: 5 for two
          // components, 7 for three.
          for (int k = 0; k < 2 * nc + 1; ++k) table.Field("-");
        } else {
          for (const double g : p.gamma) table.Number(g, precision);
          for (const double l : p.lnGamma) table.Number(l, precision);
          table.Number(p.gERT, precision);
        }
        table.EndRow();
      },
      parameters);
  (void)status;  // always kOk: two or three components, all varied, steps >= 1
  return Finish(table, err, refused, points, first);
}

int RunTemperatureSweep(const CommandRequest& request, const Database& db, std::ostream& out,
                        std::ostream& err) {
  const auto args = request.positional;
  if (args.size() != 5) {
    Report(err, "--tsweep takes STEPS T1 T2 A B");
    return kExitBadInput;
  }
  std::string error;
  int steps = 0;
  double t1 = 0;
  double t2 = 0;
  double kelvin = 0;
  std::vector<std::vector<GroupPair>> components;
  // `kelvin` is overwritten by the second temperature and serves merely to have both checked
  // against 0 K. `t1` and `t2` stay in the unit of --unit, in which the steps are even and the T
  // column is printed.
  if (!ParseSteps(args[0], kMaxSteps, steps, error) ||
      !ParseTemperature(args[1], request.settings, t1, kelvin, error) ||
      !ParseTemperature(args[2], request.settings, t2, kelvin, error) ||
      !ReadComponents(args.subspan(3), db, components, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  const GroupCountMatrix matrix = MatrixOfPairs(components);
  const Section whole = WholeMixture(2);
  // The temperatures lie between T1 and T2: the ends say whether any lies
  // outside the fitted range.
  NoteTemperature(request, ToKelvin(t1, request.settings.unit));
  NoteTemperature(request, ToKelvin(t2, request.settings.unit));
  const int precision = request.settings.precision;
  const ParameterSet& parameters = *request.settings.parameters;
  WarnOfMissingPairs(err, parameters, matrix);

  TableWriter table(out, request.csv);
  for (const std::string_view name : {"T", "gamma1_inf", "gamma2_inf"}) table.Field(name);
  table.EndRow();
  long long refused = 0;
  std::string first;
  // Both ends are included, so there are steps + 1 rows: 4 steps from 300 to 400 give 300, 325,
  // 350, 375 and 400. If T1 is above T2, the table runs downwards.
  for (int i = 0; i <= steps; ++i) {
    // Between T1 and T2, both above 0 K, so every step is too.
    const double t = t1 + static_cast<double>(i) * (t2 - t1) / steps;
    const InfiniteDilution values =
        InfiniteDilutionOf(matrix, whole, ToKelvin(t, request.settings.unit), parameters);
    table.Number(t, precision);
    bool refusedHere = false;
    // The two values are judged apart, so a row can show one number beside one dash.
    for (const auto& [name, v] :
         {std::pair{"gamma1_inf", values.first}, std::pair{"gamma2_inf", values.second}}) {
      const std::string why = v ? Unrepresentable(name, *v, true) : std::string();
      if (v && why.empty()) {
        table.Number(*v, precision);
        continue;
      }
      table.Field("-");
      // `refused` grows after the row is done, so here 0 still means that no earlier row was
      // refused, and `refusedHere` holds off the second column. The message thus tells about the
      // first dash of the table, or gives no reason if that one had none.
      if (!refusedHere && refused == 0 && !why.empty())
        first = why + " at T = " + reason_text::Number(t);
      refusedHere = true;
    }
    // Counts rows and not dashes, to match the steps + 1 points that Finish is given as the total.
    if (refusedHere) ++refused;
    table.EndRow();
  }
  return Finish(table, err, refused, static_cast<long long>(steps) + 1, first);
}

int RunScreen(const CommandRequest& request, const Database& db, std::ostream& out,
              std::ostream& err) {
  const auto args = request.positional;
  if (args.size() != 3) {
    Report(err, "--screen takes TEMPERATURE A B");
    return kExitBadInput;
  }
  std::string error;
  double t = 0;
  double kelvin = 0;
  std::vector<std::vector<GroupPair>> components;
  if (!ParseTemperature(args[0], request.settings, t, kelvin, error) ||
      !ReadComponents(args.subspan(1), db, components, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  // The pair as group texts for the screening, from the pairs just checked,
  // named as the library names a compound when they came from there, so
  // that neither is taken as its own solvent.
  auto textOf = [](const std::vector<GroupPair>& pairs) {
    std::string text;
    for (const GroupPair& p : pairs) {
      text += std::to_string(p.subgroup) + ',' + std::to_string(p.count) + ';';
    }
    return text;
  };
  // Builds a solute from the pairs that were already checked: 1,2 and 2,4 become "1,2;2,4;". A
  // compound typed by synonym or CAS number takes the library's name and number, so the screening
  // can recognise it among the candidates. A database name or a group text keeps the text as
  // typed.
  auto solute = [&](std::string_view token, const std::vector<GroupPair>& pairs) {
    SolventCandidate c = CandidateOf(std::string(token), textOf(pairs));
    NamedComponent named;
    std::string ignored;
    // A group text must not be looked up as a name. For the other tokens ReadComponents has
    // already succeeded with the same database, so the error text is of no interest.
    if (!LooksLikeGroupText(token) && ResolveComponentName(token, db, named, ignored) &&
        named.compound != nullptr) {
      c.name = std::string(named.compound->name);
      c.cas = std::string(named.compound->cas);
    }
    return c;
  };
  const SolventCandidate a = solute(args[1], components[0]);
  const SolventCandidate b = solute(args[2], components[1]);
  // The database's components (their CAS numbers from DATABASE.PROPS), then
  // the library's compounds not among them (those outside the parameter
  // table have no groups: skipped and counted).
  std::string warning;
  // The properties file is looked for in the database's own folder, and not at all without a
  // database. A problem with it is reported as a warning and does not stop the screening.
  const PropertiesStore properties =
      db.present ? ReadPropertiesIn(db.path.parent_path(), warning) : PropertiesStore{};
  if (!warning.empty()) Report(err, "warning: " + warning);
  std::vector<SolventCandidate> database;
  database.reserve(db.names.size());
  for (std::size_t k = 0; k < db.names.size(); ++k) {
    SolventCandidate c = CandidateOf(db.names[k], db.groups[k]);
    // The key is made from the name and the groups together, so an entry is found by both and not
    // by the name alone.
    if (const ComponentProperties* p = properties.Find(KeyOf(db.names[k], db.groups[k])))
      c.cas = p->cas;
    database.push_back(std::move(c));
  }
  // The rows of the screening refer to solvents by their index in this list, so it must stay
  // unchanged until the table is written.
  const std::vector<SolventCandidate> candidates = SolventCandidates(database, LibraryCompounds());

  const Screening screening = ScreenSolvents(
      a, b, candidates, kelvin, ScreeningOptions{request.settings.parameters, request.all});
  NoteTemperature(request, kelvin);
  const int precision = request.settings.precision;
  TableWriter table(out, request.csv);
  for (const std::string_view name :
       {"solvent", "gammaA_inf", "gammaB_inf", "selectivity", "capacity"}) {
    table.Field(name);
  }
  // The header and the rows must agree on this extra column: the loop below adds its field under
  // the same condition.
  if (request.all) table.Field("not_ranked");
  table.EndRow();
  long long refused = 0;
  std::string first;
  for (const ScreeningRow& row : screening.rows) {
    const SolventCandidate& solvent = candidates[row.solvent];
    // The suffix keeps a library compound apart from a database component that has the same name.
    const std::string name = solvent.library ? solvent.name + " (library)" : solvent.name;
    table.Field(name);
    // The selectivity and capacity of a solvent resting on a missing pair
    // are left empty.
    const bool rated = row.missingPairs.empty();
    const std::pair<std::string_view, double> values[] = {{"gammaA_inf", row.gammaA},
                                                          {"gammaB_inf", row.gammaB},
                                                          {"selectivity", row.selectivity},
                                                          {"capacity", row.capacity}};
    bool refusedHere = false;
    for (const auto& [column, v] : values) {
      // An empty field means not rated, a dash means not representable. The empty one does not
      // count as refused, so such a solvent alone leaves the exit status at kExitOk. The test goes
      // by the column name, so a renamed gamma column would lose its number here and its underflow
      // check below.
      if (!rated && !column.starts_with("gamma")) {
        table.Field("");
        continue;
      }
      const std::string why = Unrepresentable(column, v, column.starts_with("gamma"));
      if (why.empty()) {
        table.Number(v, precision);
        continue;
      }
      table.Field("-");
      // As in the temperature sweep, this keeps the reason for the first dash of the whole table,
      // here with the name of the solvent.
      if (!refusedHere && refused == 0) {
        first = why;
        first += " in " + name;
      }
      refusedHere = true;
    }
    if (refusedHere) ++refused;
    if (request.all) table.Field(UnrankedReason(row));
    table.EndRow();
  }
  // The notes below are given only after a complete table. They are information and leave the
  // status at kExitOk.
  const int status =
      Finish(table, err, refused, static_cast<long long>(screening.rows.size()), first, "solvents");
  if (status == kExitOk && screening.skipped > 0) {
    Report(err,
           std::to_string(screening.skipped) + " of " +
               std::to_string(candidates.size() - static_cast<std::size_t>(screening.solutes)) +
               " compounds skipped: outside the parameter table or not computable");
  }
  // With --all these solvents are already in the table with their reason, so the hint would be
  // pointless.
  if (status == kExitOk && screening.unranked > 0 && !request.all) {
    Report(err, std::to_string(screening.unranked) +
                    " solvents not ranked: not liquid at the temperature or resting on a pair "
                    "without a published parameter (--all lists them)");
  }
  return status;
}

}  // namespace

bool IsDiagramCommand(std::string_view arg) {
  return arg == "--sweep" || arg == "--tsweep" || arg == "--screen";
}

// Whatever is not one of the two sweeps runs as --screen, so the caller must have asked
// IsDiagramCommand first. A new command needs a line in both functions.
int RunDiagramCommand(const CommandRequest& request, const Database& db, std::ostream& out,
                      std::ostream& err) {
  if (request.command == "--sweep") return RunSweep(request, db, out, err);
  if (request.command == "--tsweep") return RunTemperatureSweep(request, db, out, err);
  return RunScreen(request, db, out, err);
}

}  // namespace solvexa::calc
