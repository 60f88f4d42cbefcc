// solvexa-calc --batch: mixtures read one a line from a stream, computed on
// one or more threads, their results written in input order. The pieces a
// line goes through (splitting it into fields, the cache of component texts
// already read) serve the other commands that read many mixtures too.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/calculator_parts.h"
#include "database/groupspec.h"

namespace solvexa::calc {

inline constexpr int kMaxJobs = 1024;

// The most components a line may have in CSV: the header names gamma1 to
// gamma6.
inline constexpr std::size_t kCsvBatchComponents = 6;

struct BatchRequest {
  Settings settings;
  int jobs = 0;                            // threads; 0: every core the process may use
  bool csv = false;                        // --format csv
  FittedRangeNote* fittedRange = nullptr;  // the first line outside the fitted range
};

// Runs --batch over the lines of `in` and returns the exit status. Blank
// lines and lines whose first field starts with '#' are skipped; every other
// line prints the activity coefficients of its mixture, separated by tabs;
// in CSV under the header "gamma1,...,gamma6", each row of six fields with
// those a line does not use left empty (a line of more components is bad).
// The first line that is bad or cannot be computed stops the batch after the
// results of every line before it, with "line N: ..." on `err`; the output
// is the same for any number of jobs.
[[nodiscard]] int RunBatch(const BatchRequest& request, const Database& db, std::istream& in,
                           std::ostream& out, std::ostream& err);

// What a line that stops a batch came to.
struct BatchLineOutcome {
  bool failed = false;
  int status = kExitOk;
  std::string error;
};

// A warning a batch gives once, with the first line that has it: the same
// kind of warning about the same thing has the same key.
struct BatchWarning {
  std::string key;
  std::string text;  // as the single command words it, "warning: " included
};

// Computes the lines of a batch, keeping what it likes from one line to the
// next; one per thread.
class BatchLineEngine {
 public:
  virtual ~BatchLineEngine() = default;
  // Appends the output line of `line` to `out` (nothing for a skipped line);
  // false, with `outcome` set, when the line stops the batch.
  virtual bool Run(std::string_view line, std::string& out, BatchLineOutcome& outcome) = 0;
  // The temperature of the mixture of the line run last, 0 when none.
  [[nodiscard]] virtual double ComputedK() const = 0;
  // The line run last has no solution and says so in its output line; the
  // batch goes on and ends with kExitCannotCompute.
  [[nodiscard]] virtual bool Unsolved() const { return false; }
  // The main groups (as MainGroupsPresent gives them) of the mixture of the
  // line run last when it rests on a pair without a published parameter; 0
  // otherwise.
  [[nodiscard]] virtual std::uint64_t MissingPairGroups() { return 0; }
  // The warnings of the line run last (valid until the next Run).
  [[nodiscard]] virtual std::span<const BatchWarning> Warnings() const { return {}; }
};

// Makes the engine of one thread; `readLock` (nullptr on one thread) is
// held by an engine while it reads the shared database.
using BatchEngineMaker = std::function<std::unique_ptr<BatchLineEngine>(std::mutex* readLock)>;

// The machinery of --batch for any kind of line: writes `header`, then the
// lines of `in` through the engines, in input order on request.jobs threads.
// The first line that stops the batch ends it after every line before it,
// with "line N: ..." on `err`. A batch whose lines all have results ends
// with its warnings, each once with its first line: "line N: warning: ...".
[[nodiscard]] int RunLines(const BatchRequest& request, const BatchEngineMaker& makeEngine,
                           std::string_view header, std::istream& in, std::ostream& out,
                           std::ostream& err);

// How many cores this process may run on (at least 1).
[[nodiscard]] int UsableCores();

// The fields of a line, split at spaces, tabs and carriage returns in one
// pass; `fields` is cleared first. A field that starts with a double quote
// runs to the next double quote and is the text between them ("methyl ethyl
// ketone"). Returns what is wrong with the quotes, empty when nothing is.
[[nodiscard]] std::string_view SplitFields(std::string_view line,
                                           std::vector<std::string_view>& fields);

// The pairs of the COMPONENT arguments seen before (group texts and names),
// so that a text that comes again is not read again. Bounded: a fixed number
// of slots, a text taking the slot of its hash; a text that no longer has
// its slot is read again when it comes back.
class ComponentCache {
 public:
  struct Entry {
    std::string component;
    std::vector<GroupPair> pairs;  // as AddComponentPairs gives them
    std::uint64_t id = 0;          // unique for each filling of a slot; 0: empty
  };

  ComponentCache();

  // The entry of `component`, read with AddComponentPairs on a miss (under
  // `readLock` when given, for threads that share `db`); nullptr when
  // AddComponentPairs refuses it (nothing is kept then).
  [[nodiscard]] const Entry* Find(std::string_view component, const Database& db,
                                  std::mutex* readLock);

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of 2
  std::vector<Entry> slots_;
  std::uint64_t nextId_ = 1;
  std::vector<GroupPair> parsed_;
  std::string error_;
};

}  // namespace solvexa::calc
