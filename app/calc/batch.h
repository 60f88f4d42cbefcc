// solvexa-calc --batch: mixtures read one a line from a stream, computed on
// one or more threads, their results written in input order. The pieces a
// line goes through (splitting it into fields, the cache of component texts
// already read) serve the other commands that read many mixtures too.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc/calculator_parts.h"
#include "database/groupspec.h"

namespace solvexa::calc {

inline constexpr int kMaxJobs = 1024;

struct BatchRequest {
  Settings settings;
  int jobs = 0;  // threads; 0: every core the process may use
};

// Runs --batch over the lines of `in` and returns the exit status. Blank
// lines and lines whose first field starts with '#' are skipped; every other
// line prints the activity coefficients of its mixture, separated by tabs.
// The first line that is bad or cannot be computed stops the batch after the
// results of every line before it, with "line N: ..." on `err`; the output
// is the same for any number of jobs.
[[nodiscard]] int RunBatch(const BatchRequest& request, const Database& db, std::istream& in,
                           std::ostream& out, std::ostream& err);

// How many cores this process may run on (at least 1).
[[nodiscard]] int UsableCores();

// The fields of a line, split at spaces, tabs and carriage returns in one
// pass; `fields` is cleared first.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);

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
