// solvexa._solvexa, the compiled part of the Python module: the calculator's
// reading of components (app/calc/component_input.h) and the core's model
// and equilibria behind a few functions of plain values and NumPy arrays.
// The public interface, its docstrings and its result types are in
// solvexa/__init__.py; what is here raises ValueError with the calculator's
// messages for bad input, NoSolution where the model finds no answer, and
// hands warnings back as texts for __init__.py to issue.
//
// A call over m mixtures reads its components once, holding the GIL, then
// releases it and computes the rows on up to `threads` threads, each row
// exactly as solvexa-calc --batch computes its line: the fractions
// normalised by NormaliseToUnitSum, the model called on a copy.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/calc/batch.h"
#include "app/calc/calculator_parts.h"
#include "app/calc/component_input.h"
#include "app/calc/component_names.h"
#include "database/library.h"
#include "database/library_names.h"
#include "database/mixture.h"
#include "model/flash.h"
#include "model/liquid_liquid.h"
#include "model/liquid_split.h"
#include "model/mixture_input.h"
#include "model/parameter_set.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/phase_equilibrium.h"
#include "model/unifac.h"
#include "platform/text/text_conventions.h"
#include "structure/structure_module.h"

namespace py = pybind11;

namespace solvexa::python {
namespace {

// Raised as solvexa.NoSolution (a subclass of ArithmeticError).
class NoSolutionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most threads a call may ask for, as --jobs.
constexpr int kMaxThreads = 1024;
// Rows below this many per thread are not worth a thread of their own.
constexpr std::size_t kRowsPerThread = 512;

// A database file and the properties beside it, read once; or, made
// without a path, no database (names come from the library alone). The
// component texts read before are kept with their pairs. Used only while
// the GIL is held.
class DatabaseHandle {
 public:
  DatabaseHandle() { db_.present = true; }  // no file: nothing to say about one
  explicit DatabaseHandle(const std::string& path) {
    std::string error;
    if (!calc::ReadDatabase(path, true, db_, error)) throw py::value_error(error);
    properties_ = calc::ReadPropertiesIn(db_.path.parent_path(), propertiesWarning_);
  }

  [[nodiscard]] const calc::Database& Db() const { return db_; }
  [[nodiscard]] std::string Path() const { return db_.path.string(); }
  [[nodiscard]] const std::string& PropertiesWarning() const { return propertiesWarning_; }
  [[nodiscard]] calc::VaporPressureSources Sources() const {
    return calc::VaporPressureSources{properties_, LibraryCompounds()};
  }

  // The pairs of one COMPONENT, as the calculator reads it.
  const std::vector<GroupPair>& PairsOf(const std::string& component) {
    if (const auto found = pairs_.find(component); found != pairs_.end()) return found->second;
    std::vector<GroupPair> pairs;
    std::vector<GroupPair> parsed;
    std::string error;
    if (!calc::AddComponentPairs(component, db_, parsed, pairs, error))
      throw py::value_error(error);
    return pairs_.emplace(component, std::move(pairs)).first->second;
  }

 private:
  calc::Database db_;
  PropertiesStore properties_;
  std::string propertiesWarning_;
  std::unordered_map<std::string, std::vector<GroupPair>> pairs_;
};

DatabaseHandle& NoDatabase() {
  static DatabaseHandle none;
  return none;
}

DatabaseHandle& HandleOf(DatabaseHandle* database) {
  return database != nullptr ? *database : NoDatabase();
}

// The parameter set of a name, refused as the calculator's --parameters
// refuses it.
const ParameterSet& ParametersNamed(const std::string& name) {
  if (const ParameterSet* set = FindParameterSet(name); set != nullptr) return *set;
  std::string names;
  const auto sets = ParameterSets();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (i > 0) names += i + 1 == sets.size() ? " or " : ", ";
    names += sets[i]->name;
  }
  throw py::value_error("unknown parameter set " + calc::Quoted(name) + " (use " + names + ")");
}

// What a call warns of, for __init__.py to issue through the warnings
// module: a kind ("parameters": a pair of main groups without published
// parameters, "range": a temperature outside a range) and the text.
using Warning = std::pair<std::string, std::string>;

// The calculator's warning of the pairs, without its "warning: ".
void AddMissingPairs(std::vector<Warning>& warnings, const ParameterSet& parameters,
                     const GroupCountMatrix& matrix) {
  const std::vector<MainGroupPair> pairs = MissingPairs(parameters, matrix);
  if (!pairs.empty()) warnings.emplace_back("parameters", MissingPairsWarning(pairs));
}

// The calculator's warning of the first temperature outside the range the
// group interactions were fitted in, without its "warning: ".
void AddFittedRange(std::vector<Warning>& warnings, const calc::FittedRangeNote& note) {
  std::string text = calc::FittedRangeWarning(note, calc::kDefaultPrecision);
  constexpr std::string_view kPrefix = "warning: ";
  if (text.empty()) return;
  if (text.starts_with(kPrefix)) text.erase(0, kPrefix.size());
  warnings.emplace_back("range", std::move(text));
}

int ThreadsOf(const py::object& threads) {
  if (threads.is_none()) return calc::UsableCores();
  const int count = threads.cast<int>();
  if (count < 1 || count > kMaxThreads) {
    throw py::value_error("threads " + std::to_string(count) + " is not a whole number from 1 to " +
                          std::to_string(kMaxThreads));
  }
  return count;
}

// Runs body(first, last) over the rows [0, rows) on up to `threads` threads,
// without the GIL.
template <typename Body>
void ForRows(std::size_t rows, int threads, Body body) {
  const std::size_t wanted = std::max<std::size_t>(1, (rows + kRowsPerThread - 1) / kRowsPerThread);
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), wanted);
  const py::gil_scoped_release release;
  if (count <= 1) {
    body(std::size_t{0}, rows);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(count - 1);
  const std::size_t share = rows / count;
  const std::size_t extra = rows % count;
  std::size_t first = 0;
  std::size_t ownFirst = 0;
  std::size_t ownLast = 0;
  for (std::size_t t = 0; t < count; ++t) {
    const std::size_t last = first + share + (t < extra ? 1 : 0);
    if (t + 1 == count) {
      ownFirst = first;
      ownLast = last;
    } else {
      workers.emplace_back([&body, first, last] { body(first, last); });
    }
    first = last;
  }
  body(ownFirst, ownLast);
  for (std::thread& worker : workers) worker.join();
}

// Why a row of fractions or a temperature cannot be used, found on any
// thread, told after the threads end; the lowest row wins.
struct RowProblem {
  // kPressure: a flash's pressure, told as kTemperature is with "P".
  enum class Kind { kNone, kTemperature, kPressure, kFraction, kZeroSum, kModel, kNoPoint };
  Kind kind = Kind::kNone;
  std::size_t row = 0;
  std::size_t component = 0;
  double value = 0.0;
  std::string reason;  // kNoPoint
};

void KeepFirst(RowProblem& kept, RowProblem found) {
  if (found.kind == RowProblem::Kind::kNone) return;
  if (kept.kind == RowProblem::Kind::kNone || found.row < kept.row) kept = std::move(found);
}

// Calls row(r, fractions, found) for the rows [0, rows) on up to `threads`
// threads, with a vector for the row's fractions; a thread's rows stop at
// the first that sets `found`. The problem of the lowest row, or none.
template <typename Row>
RowProblem FirstRowProblem(std::size_t rows, int threads, Row row) {
  RowProblem problem;
  std::mutex problemLock;
  ForRows(rows, threads, [&](std::size_t first, std::size_t last) {
    std::vector<double> fractions;
    RowProblem found;
    for (std::size_t r = first; r < last && found.kind == RowProblem::Kind::kNone; ++r)
      row(r, fractions, found);
    const std::lock_guard<std::mutex> lock(problemLock);
    KeepFirst(problem, std::move(found));
  });
  return problem;
}

[[noreturn]] void Raise(const RowProblem& problem, std::size_t rows,
                        const std::vector<std::string>& components, std::string_view quantity) {
  std::string text = rows > 1 ? "row " + std::to_string(problem.row) + ": " : std::string();
  const std::string value = calc::FormatNumber(problem.value, 17);
  switch (problem.kind) {
    case RowProblem::Kind::kTemperature:
      text += std::string(quantity) + " " + value +
              (std::isfinite(problem.value) ? " is not positive" : " is not a finite number");
      throw py::value_error(text);
    case RowProblem::Kind::kFraction:
      text += "fraction " + value + " of component " + calc::Quoted(components[problem.component]) +
              (std::isfinite(problem.value) ? " is negative" : " is not a finite number");
      throw py::value_error(text);
    case RowProblem::Kind::kZeroSum:
      throw py::value_error(text + "the fractions sum to 0");
    case RowProblem::Kind::kModel:
      throw NoSolutionError(text + "the UNIFAC model cannot compute this mixture at " + value +
                            " K");
    case RowProblem::Kind::kNoPoint:
    case RowProblem::Kind::kPressure:
    case RowProblem::Kind::kNone:
      break;
  }
  throw NoSolutionError(text + problem.reason);
}

// The fractions of one row, checked as the calculator reads them and, for
// the model (`normalise`), made to sum 1 as the calculator does; the
// equilibria normalise their fractions themselves. False with `problem` set.
bool ReadFractions(const double* given, std::size_t n, std::size_t row, bool normalise,
                   std::vector<double>& x, RowProblem& problem) {
  x.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = given[i];
    if (!std::isfinite(v) || v < 0) {
      problem = {RowProblem::Kind::kFraction, row, i, v, {}};
      return false;
    }
    x[i] = v == 0 ? 0.0 : v;  // "-0" is 0
  }
  const bool zero = std::all_of(x.begin(), x.end(), [](double v) { return v == 0; });
  if (zero || (normalise && !NormaliseToUnitSum(x))) {
    problem = {RowProblem::Kind::kZeroSum, row, 0, 0.0, {}};
    return false;
  }
  return true;
}

bool GoodFixed(double value, std::size_t row, RowProblem& problem) {
  if (std::isfinite(value) && value > 0) return true;
  problem = {RowProblem::Kind::kTemperature, row, 0, value, {}};
  return false;
}

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// x as rows of n fractions: (n,) is one row, (m, n) m rows.
struct Rows {
  Array array;
  std::size_t rows = 0;
  bool single = false;
};

Rows RowsOf(const py::object& x, std::size_t n, std::string_view what) {
  Rows rows;
  rows.array = Array::ensure(x);
  if (!rows.array) throw py::value_error(std::string(what) + " is not an array of numbers");
  const py::ssize_t ndim = rows.array.ndim();
  const auto columns = ndim == 1 ? rows.array.shape(0) : ndim == 2 ? rows.array.shape(1) : -1;
  if (columns != static_cast<py::ssize_t>(n)) {
    throw py::value_error(std::string(what) + " must have the shape (" + std::to_string(n) +
                          ",) or (m, " + std::to_string(n) + ") for " + std::to_string(n) +
                          " components");
  }
  rows.single = ndim == 1;
  rows.rows = ndim == 1 ? 1 : static_cast<std::size_t>(rows.array.shape(0));
  return rows;
}

// A temperature or pressure: a number for every row, or one per row.
struct Fixed {
  Array array;
  bool scalar = true;
  double At(std::size_t row) const { return array.data()[scalar ? 0 : row]; }
};

Fixed FixedOf(const py::object& value, const Rows& rows, std::string_view what) {
  Fixed fixed;
  fixed.array = Array::ensure(value);
  if (!fixed.array) throw py::value_error(std::string(what) + " is not a number");
  if (fixed.array.ndim() == 0) return fixed;
  if (fixed.array.ndim() == 1 && !rows.single &&
      fixed.array.shape(0) == static_cast<py::ssize_t>(rows.rows)) {
    fixed.scalar = false;
    return fixed;
  }
  throw py::value_error(std::string(what) + " must be a number or, for m mixtures, an array (m,)");
}

// ---------------------------------------------------------------------------
// Activity coefficients

GroupCountMatrix MatrixOf(DatabaseHandle& handle, const std::vector<std::string>& components) {
  if (components.empty()) throw py::value_error("no components");
  MixtureGroups groups;
  for (const std::string& component : components) {
    const std::vector<GroupPair>& pairs = handle.PairsOf(component);
    groups.StartComponent();
    for (const GroupPair& pair : pairs) groups.Add(pair);
  }
  GroupCountMatrix matrix;
  FillGroupCountMatrix(groups, matrix);
  return matrix;
}

py::tuple Gamma(const py::object& temperature, const std::vector<std::string>& components,
                const py::object& x, const std::string& parameters, const py::object& threads,
                DatabaseHandle* database) {
  const ParameterSet& set = ParametersNamed(parameters);
  const int threadCount = ThreadsOf(threads);
  const GroupCountMatrix matrix = MatrixOf(HandleOf(database), components);
  const std::size_t n = components.size();
  const Rows rows = RowsOf(x, n, "x");
  const Fixed t = FixedOf(temperature, rows, "T");
  Array result(rows.array.request().shape);
  const double* in = rows.array.data();
  double* out = result.mutable_data();
  const RowProblem problem = FirstRowProblem(
      rows.rows, threadCount,
      [&](std::size_t r, std::vector<double>& fractions, RowProblem& found) {
        const double temperatureK = t.At(r);
        if (!GoodFixed(temperatureK, r, found) ||
            !ReadFractions(in + r * n, n, r, true, fractions, found))
          return;
        if (!UnifacGamma(set, matrix, fractions, temperatureK, std::span<double>(out + r * n, n)))
          found = {RowProblem::Kind::kModel, r, 0, temperatureK, {}};
      });
  if (problem.kind != RowProblem::Kind::kNone) Raise(problem, rows.rows, components, "T");
  std::vector<Warning> warnings;
  AddMissingPairs(warnings, set, matrix);
  calc::FittedRangeNote fitted;
  for (std::size_t r = 0; r < (t.scalar ? 1 : rows.rows) && !fitted.outsideK; ++r)
    fitted.Note(t.At(r));
  AddFittedRange(warnings, fitted);
  return py::make_tuple(result, warnings);
}

// ---------------------------------------------------------------------------
// Bubble and dew points

enum class PointKind { kBubbleP, kBubbleT, kDewP, kDewT };

VleMixture VleMixtureOf(DatabaseHandle& handle, const std::vector<std::string>& components,
                        const ParameterSet& set) {
  if (components.empty() || components.size() > static_cast<std::size_t>(kMaxEquilibriumComponents))
    throw py::value_error("an equilibrium takes one to six components");
  VleMixture mixture;
  std::vector<std::vector<GroupPair>> groups(components.size());
  mixture.components.assign(components.size(), VleComponent{});
  std::string error;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!calc::ReadVleComponent(components[i], handle.Db(), handle.Sources(), groups[i],
                                mixture.components[i], error))
      throw py::value_error(error);
  }
  mixture.groups = MatrixOfPairs(groups);
  mixture.parameters = &set;
  return mixture;
}

// The warnings of an equilibrium computed at the temperatures noted in
// `fitted`: vapour pressures used outside their correlations' ranges,
// components above their critical temperatures (`supercritical`, each with
// the first temperature at which it was), the fitted range, missing pairs.
std::vector<Warning> Warnings(const DatabaseHandle& handle, const VleMixture& mixture,
                              std::span<const RangeExcursion> excursions,
                              const std::vector<std::optional<double>>& supercritical,
                              const calc::FittedRangeNote& fitted) {
  std::vector<Warning> warnings;
  if (!handle.PropertiesWarning().empty())
    warnings.emplace_back("range", handle.PropertiesWarning());
  for (const RangeExcursion& e : excursions)
    warnings.emplace_back("range", RangeExcursionText(mixture, e));
  for (std::size_t i = 0; i < supercritical.size(); ++i) {
    if (supercritical[i])
      warnings.emplace_back("range",
                            SupercriticalText(mixture, static_cast<int>(i), *supercritical[i]));
  }
  AddFittedRange(warnings, fitted);
  AddMissingPairs(warnings, ParametersOf(mixture), mixture.groups);
  return warnings;
}

// (T, P, x, y, gamma, Psat, phases, liquids, warnings): numbers, (n,)
// arrays, a text and a pair of arrays or None for one composition given as
// (n,); (m,) and (m, n) arrays and lists of m for m.
py::tuple Point(int kind, const py::object& fixedValue, const std::vector<std::string>& components,
                const py::object& composition, const std::string& parameters,
                const py::object& threads, DatabaseHandle* database) {
  const auto pointKind = static_cast<PointKind>(kind);
  const bool atTemperature = pointKind == PointKind::kBubbleP || pointKind == PointKind::kDewP;
  const ParameterSet& set = ParametersNamed(parameters);
  const int threadCount = ThreadsOf(threads);
  DatabaseHandle& handle = HandleOf(database);
  VleMixture mixture = VleMixtureOf(handle, components, set);
  mixture.pairs = ScreenPairsOf(mixture);  // every row is of this mixture
  const std::size_t n = components.size();
  const bool bubble = pointKind == PointKind::kBubbleP || pointKind == PointKind::kBubbleT;
  const Rows rows = RowsOf(composition, n, bubble ? "x" : "y");
  const Fixed fixed = FixedOf(fixedValue, rows, atTemperature ? "T" : "P");
  const std::size_t m = rows.rows;
  std::vector<EquilibriumPoint> points(m);
  const double* in = rows.array.data();
  const RowProblem problem = FirstRowProblem(
      m, threadCount, [&](std::size_t r, std::vector<double>& fractions, RowProblem& found) {
        const double value = fixed.At(r);
        if (!GoodFixed(value, r, found) ||
            !ReadFractions(in + r * n, n, r, false, fractions, found))
          return;
        EquilibriumOutcome outcome;
        switch (pointKind) {
          case PointKind::kBubbleP:
            outcome = BubblePressure(mixture, fractions, value);
            break;
          case PointKind::kBubbleT:
            outcome = BubbleTemperature(mixture, fractions, value);
            break;
          case PointKind::kDewP:
            outcome = DewPressure(mixture, fractions, value);
            break;
          case PointKind::kDewT:
            outcome = DewTemperature(mixture, fractions, value);
            break;
        }
        if (!outcome.point) {
          found = {RowProblem::Kind::kNoPoint, r, 0, value, outcome.reason};
          return;
        }
        points[r] = std::move(*outcome.point);
      });
  if (problem.kind != RowProblem::Kind::kNone)
    Raise(problem, m, components, atTemperature ? "T" : "P");

  std::vector<RangeExcursion> excursions;
  std::vector<std::optional<double>> supercritical(n);
  calc::FittedRangeNote fitted;
  for (const EquilibriumPoint& point : points) {
    MergeExcursions(excursions, point.excursions);
    for (const int i : point.supercritical) {
      if (!supercritical[static_cast<std::size_t>(i)])
        supercritical[static_cast<std::size_t>(i)] = point.temperatureK;
    }
    fitted.Note(point.temperatureK);
  }
  std::vector<py::ssize_t> shape =
      rows.single
          ? std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)}
          : std::vector<py::ssize_t>{static_cast<py::ssize_t>(m), static_cast<py::ssize_t>(n)};
  Array x(shape);
  Array y(shape);
  Array gamma(shape);
  Array psat(shape);
  Array t(std::vector<py::ssize_t>{static_cast<py::ssize_t>(m)});
  Array p(std::vector<py::ssize_t>{static_cast<py::ssize_t>(m)});
  for (std::size_t r = 0; r < m; ++r) {
    const EquilibriumPoint& point = points[r];
    t.mutable_data()[r] = point.temperatureK;
    p.mutable_data()[r] = point.pressurePa;
    std::copy(point.x.begin(), point.x.end(), x.mutable_data() + r * n);
    std::copy(point.y.begin(), point.y.end(), y.mutable_data() + r * n);
    std::copy(point.gamma.begin(), point.gamma.end(), gamma.mutable_data() + r * n);
    std::copy(point.vaporPressurePa.begin(), point.vaporPressurePa.end(),
              psat.mutable_data() + r * n);
  }
  // "VL", or "VLL" at a three-phase point with its two liquids.
  py::list phases;
  py::list liquids;
  for (const EquilibriumPoint& point : points) {
    phases.append(point.liquids ? "VLL" : "VL");
    if (!point.liquids) {
      liquids.append(py::none());
      continue;
    }
    liquids.append(
        py::make_tuple(Array(point.liquids->xFirst.size(), point.liquids->xFirst.data()),
                       Array(point.liquids->xSecond.size(), point.liquids->xSecond.data())));
  }
  const std::vector<Warning> warnings =
      Warnings(handle, mixture, excursions, supercritical, fitted);
  if (rows.single) {
    return py::make_tuple(points[0].temperatureK, points[0].pressurePa, x, y, gamma, psat,
                          phases[0], liquids[0], warnings);
  }
  return py::make_tuple(t, p, x, y, gamma, psat, phases, liquids, warnings);
}

// ---------------------------------------------------------------------------
// Azeotropes

// ([(x1, T, P, kind, x1' or None, x1'' or None), ...], warnings)
py::tuple Azeotropes(const std::vector<std::string>& components, const py::object& pressure,
                     const py::object& temperature, const std::string& parameters,
                     DatabaseHandle* database) {
  if (pressure.is_none() == temperature.is_none())
    throw py::value_error("azeotropes takes either P or T");
  const ParameterSet& set = ParametersNamed(parameters);
  DatabaseHandle& handle = HandleOf(database);
  if (components.size() != 2) throw py::value_error("azeotropes takes two components");
  const VleMixture mixture = VleMixtureOf(handle, components, set);
  const bool atTemperature = !temperature.is_none();
  const double fixed = (atTemperature ? temperature : pressure).cast<double>();
  RowProblem problem;
  if (!GoodFixed(fixed, 0, problem)) Raise(problem, 1, components, atTemperature ? "T" : "P");
  AzeotropeSearch search;
  {
    const py::gil_scoped_release release;
    search = atTemperature ? AzeotropesAtTemperature(mixture, fixed)
                           : AzeotropesAtPressure(mixture, fixed);
  }
  if (!search.completed) throw NoSolutionError(search.reason);
  py::list found;
  for (const Azeotrope& a : search.azeotropes) {
    const bool heterogeneous = a.kind == AzeotropeKind::kHeterogeneous;
    found.append(
        py::make_tuple(a.x1, a.temperatureK, a.pressurePa, std::string(AzeotropeKindName(a.kind)),
                       heterogeneous ? py::object(py::float_(a.liquidX1First)) : py::none(),
                       heterogeneous ? py::object(py::float_(a.liquidX1Second)) : py::none()));
  }
  calc::FittedRangeNote fitted;
  for (const Azeotrope& a : search.azeotropes) fitted.Note(a.temperatureK);
  return py::make_tuple(found, Warnings(handle, mixture, search.excursions, {}, fitted));
}

// ---------------------------------------------------------------------------
// Liquid-liquid equilibria

// The activity coefficients of a liquid of the matrix; NaN where the model
// cannot compute it (a liquid the solver returned always can).
std::vector<double> GammaOf(const ParameterSet& set, const GroupCountMatrix& matrix,
                            std::vector<double> x, double temperatureK) {
  std::vector<double> gamma(x.size(), std::numeric_limits<double>::quiet_NaN());
  if (!UnifacGamma(set, matrix, x, temperatureK, gamma))
    std::fill(gamma.begin(), gamma.end(), std::numeric_limits<double>::quiet_NaN());
  return gamma;
}

Array RowsArray(const std::vector<std::vector<double>>& rows, std::size_t n) {
  Array array(
      std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows.size()), static_cast<py::ssize_t>(n)});
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::copy(rows[r].begin(), rows[r].end(), array.mutable_data() + r * n);
  return array;
}

// (first, second, gamma_first, gamma_second, branch, plaits, warnings): the
// k tie lines as (k, n) arrays of the liquid poorer in the first component
// and the other, their activity coefficients, the branch of each (k,), and
// the plait points (p, n). A binary has one tie line or none; a ternary the
// `tieLines` of each branch traced from a splitting edge, evenly spaced.
py::tuple Lle(double temperatureK, const std::vector<std::string>& components,
              const std::string& parameters, int tieLines, DatabaseHandle* database) {
  const ParameterSet& set = ParametersNamed(parameters);
  if (components.size() != 2 && components.size() != 3)
    throw py::value_error("lle takes two or three components");
  if (tieLines < 1) throw py::value_error("tie_lines must be 1 or more");
  const GroupCountMatrix matrix = MatrixOf(HandleOf(database), components);
  RowProblem problem;
  if (!GoodFixed(temperatureK, 0, problem)) Raise(problem, 1, components, "T");
  const std::size_t n = components.size();
  std::vector<std::vector<double>> first;
  std::vector<std::vector<double>> second;
  std::vector<double> branchOf;
  std::vector<std::vector<double>> plaits;
  std::vector<Warning> warnings;
  if (n == 2) {
    LiquidSplitOutcome outcome;
    {
      const py::gil_scoped_release release;
      outcome = BinaryLiquidSplit(matrix, temperatureK, set);
    }
    if (!outcome.computed) throw NoSolutionError(outcome.reason);
    if (outcome.split) {
      first.push_back({outcome.split->x1First, outcome.split->x2First});
      second.push_back({outcome.split->x1Second, outcome.split->x2Second});
      branchOf.push_back(0);
    }
  } else {
    TernaryBinodal binodal;
    {
      const py::gil_scoped_release release;
      binodal = TraceTernaryBinodal(matrix, temperatureK, set);
    }
    if (!binodal.computed) throw NoSolutionError(binodal.reason);
    for (std::size_t b = 0; b < binodal.branches.size(); ++b) {
      const BinodalBranch& branch = binodal.branches[b];
      for (const TieLine& line : EvenlySpacedTieLines(branch, tieLines)) {
        first.push_back(line.first);
        second.push_back(line.second);
        branchOf.push_back(static_cast<double>(b));
      }
      if (branch.plait) plaits.push_back(*branch.plait);
      if (!branch.reason.empty()) warnings.emplace_back("solver", branch.reason);
    }
  }
  std::vector<std::vector<double>> gammaFirst;
  std::vector<std::vector<double>> gammaSecond;
  for (std::size_t k = 0; k < first.size(); ++k) {
    // At the fractions made to sum 1, as gamma() takes them.
    for (const auto& [liquid, gammas] :
         {std::pair{&first[k], &gammaFirst}, std::pair{&second[k], &gammaSecond}}) {
      std::vector<double> x = *liquid;
      if (!NormaliseToUnitSum(x)) x = *liquid;
      gammas->push_back(GammaOf(set, matrix, x, temperatureK));
    }
  }
  calc::FittedRangeNote fitted;
  fitted.Note(temperatureK);
  AddFittedRange(warnings, fitted);
  AddMissingPairs(warnings, set, matrix);
  py::array_t<int> branches(static_cast<py::ssize_t>(branchOf.size()));
  for (std::size_t k = 0; k < branchOf.size(); ++k)
    branches.mutable_data()[k] = static_cast<int>(branchOf[k]);
  return py::make_tuple(RowsArray(first, n), RowsArray(second, n), RowsArray(gammaFirst, n),
                        RowsArray(gammaSecond, n), branches, RowsArray(plaits, n), warnings);
}

// ---------------------------------------------------------------------------
// The flash

// [(names, fractions (k,), x (k, n), gamma (k, n)), ...] for each feed row,
// and the warnings; a vapour's gamma row is NaN.
py::tuple Flash(const py::object& temperature, const py::object& pressure,
                const std::vector<std::string>& components, const py::object& feed,
                const std::string& parameters, const py::object& threads,
                DatabaseHandle* database) {
  const ParameterSet& set = ParametersNamed(parameters);
  const int threadCount = ThreadsOf(threads);
  DatabaseHandle& handle = HandleOf(database);
  const VleMixture mixture = VleMixtureOf(handle, components, set);
  const std::size_t n = components.size();
  const Rows rows = RowsOf(feed, n, "z");
  const Fixed t = FixedOf(temperature, rows, "T");
  const Fixed p = FixedOf(pressure, rows, "P");
  const std::size_t m = rows.rows;
  std::vector<FlashOutcome> outcomes(m);
  const double* in = rows.array.data();
  RowProblem problem = FirstRowProblem(
      m, threadCount, [&](std::size_t r, std::vector<double>& fractions, RowProblem& found) {
        if (!GoodFixed(t.At(r), r, found)) return;
        if (!GoodFixed(p.At(r), r, found)) {
          found.kind = RowProblem::Kind::kPressure;
          return;
        }
        if (!ReadFractions(in + r * n, n, r, false, fractions, found)) return;
        outcomes[r] = IsothermalFlash(mixture, fractions, t.At(r), p.At(r));
        if (!outcomes[r].computed)
          found = {RowProblem::Kind::kNoPoint, r, 0, 0.0, outcomes[r].reason};
      });
  if (problem.kind == RowProblem::Kind::kPressure) {
    problem.kind = RowProblem::Kind::kTemperature;
    Raise(problem, m, components, "P");
  }
  if (problem.kind != RowProblem::Kind::kNone) Raise(problem, m, components, "T");

  std::vector<RangeExcursion> excursions;
  std::vector<std::optional<double>> supercritical(n);
  calc::FittedRangeNote fitted;
  py::list results;
  for (std::size_t r = 0; r < m; ++r) {
    const FlashOutcome& o = outcomes[r];
    MergeExcursions(excursions, o.excursions);
    for (const int i : o.supercritical) {
      if (!supercritical[static_cast<std::size_t>(i)])
        supercritical[static_cast<std::size_t>(i)] = t.At(r);
    }
    fitted.Note(t.At(r));
    const std::size_t k = o.phases.size();
    std::vector<std::string> names;
    Array fractions(static_cast<py::ssize_t>(k));
    std::vector<std::vector<double>> x;
    std::vector<std::vector<double>> gamma;
    for (std::size_t j = 0; j < k; ++j) {
      const FlashPhase& phase = o.phases[j];
      names.push_back(phase.name);
      fractions.mutable_data()[j] = phase.fraction;
      x.push_back(phase.x);
      gamma.push_back(phase.gamma.empty()
                          ? std::vector<double>(n, std::numeric_limits<double>::quiet_NaN())
                          : phase.gamma);
    }
    results.append(py::make_tuple(names, fractions, RowsArray(x, n), RowsArray(gamma, n)));
  }
  return py::make_tuple(results, Warnings(handle, mixture, excursions, supercritical, fitted));
}

// ---------------------------------------------------------------------------
// The library, the assignment, the parameter sets

py::object NumberOrNone(double value) {
  return std::isfinite(value) ? py::object(py::float_(value)) : py::none();
}
py::object TextOrNone(std::string_view text) {
  return text.empty() ? py::none() : py::object(py::str(std::string(text)));
}

// The compounds a search finds, best first, as the calculator's --library
// lists them (every compound, in library order, without a query).
py::list Library(const std::optional<std::string>& query) {
  py::list compounds;
  const std::span<const LibraryCompound> library = LibraryCompounds();
  for (const std::size_t k :
       SearchLibrary(query ? std::string_view(*query) : std::string_view(), library)) {
    const LibraryCompound& c = library[k];
    py::dict entry;
    entry["name"] = std::string(c.name);
    entry["CAS"] = TextOrNone(c.cas);
    entry["formula"] = TextOrNone(c.formula);
    entry["structural_formula"] = TextOrNone(c.structuralFormula);
    entry["SMILES"] = TextOrNone(c.smiles);
    entry["groups"] = TextOrNone(c.groups);
    entry["MW"] = NumberOrNone(c.molecularWeight);
    entry["Tb"] = NumberOrNone(c.normalBoilingPointK);
    entry["Tm"] = NumberOrNone(c.normalMeltingPointK);
    entry["Tc"] = NumberOrNone(c.criticalTemperatureK);
    entry["Pc"] = NumberOrNone(c.criticalPressurePa);
    entry["vapour_pressure"] = HasVaporPressure(c.vaporPressure);
    std::vector<std::string> synonyms;
    for (const std::string_view synonym : SynonymsOf(c.name)) synonyms.emplace_back(synonym);
    entry["synonyms"] = std::move(synonyms);
    compounds.append(std::move(entry));
  }
  return compounds;
}

// (group text, warnings) of one SMILES, read as --assign reads it (blanks
// around it ignored); a SMILES of several molecules is noted.
py::tuple Assign(const std::string& given) {
  const std::string smiles = TrimCopy(given);
  structure::Assignment assignment;
  {
    const py::gil_scoped_release release;
    assignment = structure::AssignGroupsInModule(smiles);
  }
  if (!assignment.ok())
    throw py::value_error("SMILES " + calc::Quoted(smiles) + ": " + assignment.problem);
  std::vector<Warning> warnings;
  if (assignment.parts > 1) {
    warnings.emplace_back("structure", "SMILES " + calc::Quoted(smiles) + ": the groups of its " +
                                           std::to_string(assignment.parts) +
                                           " molecules (parts separated by \".\") are summed as "
                                           "one component");
  }
  return py::make_tuple(assignment.groupText, warnings);
}

py::list ParameterSetList() {
  py::list sets;
  for (const ParameterSet* set : ParameterSets()) {
    py::dict entry;
    entry["name"] = set->name;
    entry["source"] = set->source;
    sets.append(std::move(entry));
  }
  return sets;
}

}  // namespace
}  // namespace solvexa::python

PYBIND11_MODULE(_solvexa, m) {
  using namespace solvexa::python;
  solvexa::InitParameters();
  m.doc() = "The compiled core of the solvexa package (use the package, not this module).";
  py::register_exception<NoSolutionError>(m, "NoSolution", PyExc_ArithmeticError);

  py::class_<DatabaseHandle>(m, "_Database")
      .def(py::init<const std::string&>(), py::arg("path"))
      .def_property_readonly("path", &DatabaseHandle::Path)
      .def_property_readonly("names", [](const DatabaseHandle& h) { return h.Db().names; })
      .def_property_readonly("group_texts", [](const DatabaseHandle& h) { return h.Db().groups; })
      .def_property_readonly("warning", &DatabaseHandle::PropertiesWarning);

  m.def("_gamma", &Gamma, py::arg("T"), py::arg("components"), py::arg("x"), py::arg("parameters"),
        py::arg("threads"), py::arg("database").none(true));
  m.def("_point", &Point, py::arg("kind"), py::arg("fixed"), py::arg("components"),
        py::arg("composition"), py::arg("parameters"), py::arg("threads"),
        py::arg("database").none(true));
  m.def("_azeotropes", &Azeotropes, py::arg("components"), py::arg("P"), py::arg("T"),
        py::arg("parameters"), py::arg("database").none(true));
  m.def("_flash", &Flash, py::arg("T"), py::arg("P"), py::arg("components"), py::arg("z"),
        py::arg("parameters"), py::arg("threads"), py::arg("database").none(true));
  m.def("_lle", &Lle, py::arg("T"), py::arg("components"), py::arg("parameters"),
        py::arg("tie_lines"), py::arg("database").none(true));
  m.def("_library", &Library, py::arg("query"));
  m.def("_assign", &Assign, py::arg("smiles"));
  m.def("_parameter_sets", &ParameterSetList);
  m.def("_use_structure_folder",
        [](const std::string& folder) { solvexa::structure::UseModuleFolder(folder); });
  // The structure module's folder relative to the installed package.
  m.attr("_installed_modules") = SOLVEXA_INSTALLED_MODULES;
  m.def("_library_version", [] { return std::string(solvexa::LibraryVersion()); });
}
