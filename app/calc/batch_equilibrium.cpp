// The lines of an equilibrium batch: each one read as the single command
// reads its arguments and solved by the same core call, on the batch
// machinery of --batch.
#include "app/calc/batch_equilibrium.h"

#include <cstdint>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/vle_commands.h"
#include "model/parameter_sets.h"

namespace solvexa::calc {
namespace {

// Solves the lines one at a time and keeps the mixture read last, so a run of lines with the same
// components reads it once. Run splits a line, fills input_, solves and appends the text to out;
// the other public methods then answer for that line, so they are asked before the next Run.
class EquilibriumLineEngine final : public BatchLineEngine {
 public:
  EquilibriumLineEngine(const CommandRequest& request, const Database& db,
                        const VaporPressureSources& sources, std::mutex* readLock)
      : request_(request), db_(db), sources_(sources), readLock_(readLock) {}

  bool Run(std::string_view line, std::string& out, BatchLineOutcome& outcome) override {
    // Cleared before anything can return, so a skipped or refused line does not report the line
    // before it.
    computedK_ = 0;
    unsolved_ = false;
    warnings_.clear();
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') return true;
    if (const std::string_view problem = SplitFields(line, fields_); !problem.empty())
      return Refuse(outcome, problem);
    // One leading number and two fields per component: with six components 13 fields is the
    // largest line CSV takes.
    if (request_.csv && fields_.size() > 1 + 2 * kCsvBatchComponents)
      return Refuse(outcome, "more than six components (--format csv has six columns)");
    // A line of the components of the line read before keeps their mixture.
    const bool same = SameComponents();
    {
      std::unique_lock<std::mutex> lock;
      // Held only while a new mixture is read. The block ends before SolvePoint, so engines
      // sharing the mutex solve without waiting for each other.
      if (readLock_ != nullptr && !same) lock = std::unique_lock<std::mutex>(*readLock_);
      std::string error;
      if (ReadPointInput(request_.command, fields_, request_, db_, sources_, input_, error, same) !=
          kExitOk) {
        // After a failed fresh read input_ can no longer be matched to the old names; forgetting
        // them makes the next line read everything again.
        if (!same) readNames_.clear();
        return Refuse(outcome, error);
      }
    }
    if (!same) {
      // Done once per mixture and kept in input_ for the following lines. The names are copied to
      // strings because fields_ holds only views and is refilled by the next line.
      input_.mixture.pairs = ScreenPairsOf(input_.mixture);
      readNames_.clear();
      for (std::size_t i = 1; i < fields_.size(); i += 2) readNames_.emplace_back(fields_[i]);
    }
    const EquilibriumOutcome solved = SolvePoint(request_.command, input_);
    const char separator = request_.csv ? ',' : '\t';
    // Returns true, so the batch goes on; computedK_ stays 0, which MissingPairGroups takes as no
    // result.
    if (!solved.point) {
      unsolved_ = true;
      out += '!';
      out += separator;
      out += request_.csv ? CsvQuoted(solved.reason) : solved.reason;
      out += request_.csv ? "\r\n" : "\n";
      return true;
    }
    const EquilibriumPoint& p = *solved.point;
    computedK_ = p.temperatureK;
    const bool atTemperature = PointAtTemperature(request_.command);
    const bool bubble = request_.command == "--bubble-p" || request_.command == "--bubble-t";
    NoteWarnings(p, bubble);
    const int precision = request_.settings.precision;
    AppendNumber(out,
                 atTemperature ? FromPascal(p.pressurePa, request_.pressureUnit)
                               : FromKelvin(p.temperatureK, request_.settings.unit),
                 precision);
    // The phase that was not given: vapour y for a bubble point, liquid x for a dew point.
    const std::vector<double>& other = bubble ? p.y : p.x;
    for (const double v : other) {
      out += separator;
      AppendNumber(out, v, precision);
    }
    if (request_.csv) {
      // Two components leave four commas to add, so the row has the header's seven fields.
      for (std::size_t i = other.size(); i < kCsvBatchComponents; ++i) out += ',';
      out += "\r\n";
    } else {
      out += '\n';
    }
    return true;
  }

  [[nodiscard]] double ComputedK() const override { return computedK_; }
  [[nodiscard]] std::span<const BatchWarning> Warnings() const override { return warnings_; }
  [[nodiscard]] bool Unsolved() const override { return unsolved_; }
  // A solved line's main groups when they hold a pair without a published
  // parameter; remembered for the main groups seen last.
  [[nodiscard]] std::uint64_t MissingPairGroups() override {
    if (computedK_ == 0) return 0;
    const ParameterSet& parameters = ParametersOf(input_.mixture);
    const std::uint64_t present = MainGroupsPresent(parameters, input_.mixture.groups);
    // The key is the present groups alone, so an engine has to stay with one parameter set.
    if (present != checkedPresent_) {
      checkedPresent_ = present;
      checkedMissing_ = !MissingPairsAmong(parameters, present).empty();
    }
    return checkedMissing_ ? present : 0;
  }

 private:
  // The single command's warnings of the point: each component above its
  // critical temperature, and the two liquids of a three-phase point.
  void NoteWarnings(const EquilibriumPoint& p, bool bubble) {
    const VleMixture& mixture = input_.mixture;
    // The first string names the case without its temperature, the second is the full text with
    // it.
    for (const int i : p.supercritical) {
      warnings_.push_back({"supercritical " + mixture.components[static_cast<std::size_t>(i)].name,
                           "warning: " + SupercriticalText(mixture, i, p.temperatureK)});
    }
    if (p.liquids) {
      warnings_.push_back({"liquids", bubble ? CoexistingLiquidsText(mixture, *p.liquids)
                                             : FirstLiquidsText(mixture, *p.liquids)});
    }
  }

  // Whether the line's component fields are those input_.mixture was read for.
  [[nodiscard]] bool SameComponents() const {
    // Two names need five fields. Names are compared as written, so another spelling or order
    // counts as a new mixture.
    if (readNames_.empty() || fields_.size() != 2 * readNames_.size() + 1) return false;
    for (std::size_t i = 0; i < readNames_.size(); ++i) {
      if (fields_[1 + 2 * i] != readNames_[i]) return false;
    }
    return true;
  }

  // Returns false so that Run can end with it directly.
  static bool Refuse(BatchLineOutcome& outcome, std::string_view problem) {
    outcome.failed = true;
    outcome.status = kExitBadInput;
    outcome.error = problem;
    return false;
  }

  // Quotes the text whether it needs it or not and doubles inner quotes: a "b" becomes "a ""b""".
  static std::string CsvQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    return quoted + '"';
  }

  // The references and the mutex are borrowed and must outlive the engine.
  const CommandRequest& request_;
  const Database& db_;
  const VaporPressureSources& sources_;
  std::mutex* readLock_;
  std::vector<std::string_view> fields_;
  PointInput input_;
  std::vector<std::string> readNames_;  // the components input_.mixture was read for
  double computedK_ = 0;
  bool unsolved_ = false;
  std::vector<BatchWarning> warnings_;
  std::uint64_t checkedPresent_ = 0;
  bool checkedMissing_ = false;
};

}  // namespace

int RunEquilibriumBatch(const CommandRequest& request, int jobs, const Database& db,
                        const VaporPressureSources& sources, std::istream& in, std::ostream& out,
                        std::ostream& err) {
  std::string header;
  if (request.csv) {
    const bool atTemperature = PointAtTemperature(request.command);
    const bool bubble = request.command == "--bubble-p" || request.command == "--bubble-t";
    // Names what is computed, so a command given T heads its first column P.
    header = atTemperature ? "P" : "T";
    for (std::size_t i = 1; i <= kCsvBatchComponents; ++i)
      header += std::string(bubble ? ",y" : ",x") + std::to_string(i);
    header += "\r\n";
  }
  const BatchRequest batch{request.settings, jobs, request.csv, request.fittedRange};
  // Each call builds an engine with its own fields, mixture and caches; only the inputs and the
  // lock are shared.
  const BatchEngineMaker make = [&](std::mutex* readLock) {
    return std::make_unique<EquilibriumLineEngine>(request, db, sources, readLock);
  };
  return RunLines(batch, make, header, in, out, err);
}

}  // namespace solvexa::calc
