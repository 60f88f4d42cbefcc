// solvexa-calc --batch. A line is computed on a fast path: its fields split
// in one pass, numbers read in place, each COMPONENT looked up in a cache of
// the texts read before, the group count matrix kept while the components
// stay the same, the results printed with std::to_chars. Whatever the fast
// path does not take (a bad line, a mixture the model refuses, an unusual
// size) goes through SolveMixture, which gives the result or the message, so
// that no message text is ever built for a line that is fine.
//
// The input is read in blocks of whole lines. With several jobs, worker
// threads compute the blocks and the reading thread writes their results in
// input order; a fixed number of blocks is in flight at any time.
#include "app/calc/batch.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>
#include <thread>

#include "app/calc/calculator.h"
#include "database/mixture.h"
#include "model/mixture_input.h"
#include "model/unifac.h"

namespace solvexa::calc {

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

namespace {

// The separators of a line's fields: space, tab, carriage return.
constexpr std::array<bool, 256> kSeparator = [] {
  std::array<bool, 256> separator{};
  separator[static_cast<unsigned char>(' ')] = true;
  separator[static_cast<unsigned char>('\t')] = true;
  separator[static_cast<unsigned char>('\r')] = true;
  return separator;
}();

bool IsSeparator(char c) { return kSeparator[static_cast<unsigned char>(c)]; }

}  // namespace

void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    while (p != end && IsSeparator(*p)) ++p;
    if (p == end) return;
    const char* start = p;
    while (p != end && !IsSeparator(*p)) ++p;
    fields.emplace_back(start, static_cast<std::size_t>(p - start));
  }
}

// ---------------------------------------------------------------------------
// ComponentCache

namespace {

// FNV-1a.
std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

ComponentCache::ComponentCache() : slots_(kSlots) {}

const ComponentCache::Entry* ComponentCache::Find(std::string_view component, const Database& db,
                                                  std::mutex* readLock) {
  Entry& slot = slots_[HashOf(component) & (kSlots - 1)];
  if (slot.id != 0 && slot.component == component) return &slot;
  slot.id = 0;
  slot.pairs.clear();
  bool read = false;
  if (readLock != nullptr) {
    const std::lock_guard<std::mutex> lock(*readLock);
    read = AddComponentPairs(component, db, parsed_, slot.pairs, error_);
  } else {
    read = AddComponentPairs(component, db, parsed_, slot.pairs, error_);
  }
  if (!read) return nullptr;
  slot.component.assign(component);
  slot.id = nextId_++;
  return &slot;
}

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;       // input text of one block, about
constexpr std::size_t kOutputFlushBytes = 64 * 1024;  // output written in pieces of this size
// The fast path takes mixtures up to this size; larger ones go through
// SolveMixture.
constexpr std::size_t kFastComponents = 64;

// ---------------------------------------------------------------------------
// One line

// What a line came to.
struct LineOutcome {
  bool failed = false;
  int status = kExitOk;
  std::string error;
};

// Computes lines, keeping its buffers, cache and matrix from one line to the
// next. One per thread.
class LineEngine {
 public:
  LineEngine(const Settings& settings, const Database& db, std::mutex* readLock)
      : settings_(settings), db_(db), readLock_(readLock) {}

  // Appends the output line of `line` to `out` (nothing for a skipped line);
  // false, with `outcome` set, when the line stops the batch.
  bool Run(std::string_view line, std::string& out, LineOutcome& outcome) {
    SplitFields(line, fields_);
    if (fields_.empty() || fields_.front().starts_with('#')) return true;
    if (Fast()) {
      Append(out, fast_.gammas);
      return true;
    }
    std::unique_lock<std::mutex> lock;
    if (readLock_ != nullptr) lock = std::unique_lock<std::mutex>(*readLock_);
    outcome.status = SolveMixture(fields_, settings_, db_, slow_, outcome.error);
    if (outcome.status != kExitOk) {
      outcome.failed = true;
      return false;
    }
    Append(out, slow_.gammas);
    return true;
  }

 private:
  void Append(std::string& out, const std::vector<double>& gammas) const {
    for (std::size_t i = 0; i < gammas.size(); ++i) {
      if (i != 0) out += '\t';
      AppendNumber(out, gammas[i], settings_.precision);
    }
    out += '\n';
  }

  // The line's mixture as SolveMixture computes it, or false for
  // SolveMixture to take the line.
  bool Fast() {
    const std::size_t count = fields_.size();
    if (count < 3 || count % 2 == 0 || (count - 1) / 2 > kFastComponents) return false;
    const std::size_t nc = (count - 1) / 2;
    double t = 0;
    if (ParseNumber(fields_[0], t) != NumberStatus::kOk) return false;
    const double temperatureK = ToKelvin(t, settings_.unit);
    if (!(temperatureK > 0)) return false;

    fast_.fractions.resize(nc);
    entries_.resize(nc);
    bool sameComponents = nc == matrixIds_.size();
    for (std::size_t i = 0; i < nc; ++i) {
      const ComponentCache::Entry* entry = cache_.Find(fields_[1 + 2 * i], db_, readLock_);
      if (entry == nullptr) return false;
      entries_[i] = entry;
      sameComponents = sameComponents && matrixIds_[i] == entry->id;
      double x = 0;
      if (ParseNumber(fields_[2 + 2 * i], x) != NumberStatus::kOk || x < 0) return false;
      fast_.fractions[i] = x == 0 ? 0.0 : x;
    }
    if (!NormaliseToUnitSum(fast_.fractions)) return false;
    if (!sameComponents) {
      fast_.groups.Clear();
      matrixIds_.resize(nc);
      for (std::size_t i = 0; i < nc; ++i) {
        fast_.groups.StartComponent();
        for (const GroupPair& pair : entries_[i]->pairs) fast_.groups.Add(pair);
        matrixIds_[i] = entries_[i]->id;
      }
      FillGroupCountMatrix(fast_.groups, fast_.matrix);
    }
    fast_.modelFractions.assign(fast_.fractions.begin(), fast_.fractions.end());
    fast_.gammas.resize(nc);
    return UnifacGamma(fast_.matrix, fast_.modelFractions, temperatureK, fast_.gammas);
  }

  const Settings& settings_;
  const Database& db_;
  std::mutex* readLock_;
  std::vector<std::string_view> fields_;
  ComponentCache cache_;
  std::vector<const ComponentCache::Entry*> entries_;
  std::vector<std::uint64_t> matrixIds_;  // the cache entries fast_.matrix was built from
  MixtureWorkspace fast_;
  MixtureWorkspace slow_;
};

// Computes the lines of `block` (whole lines, each ending in '\n' except
// perhaps the last), numbered from `firstLine`, appending their output to
// `out`. Returns false at the line that stops the batch, with its number.
bool RunBlock(LineEngine& engine, std::string_view block, long long firstLine, std::string& out,
              LineOutcome& outcome, long long& failedLine) {
  long long lineNumber = firstLine;
  while (!block.empty()) {
    const std::size_t end = std::min(block.find('\n'), block.size());
    if (!engine.Run(block.substr(0, end), out, outcome)) {
      failedLine = lineNumber;
      return false;
    }
    ++lineNumber;
    block.remove_prefix(std::min(end + 1, block.size()));
  }
  return true;
}

// ---------------------------------------------------------------------------
// The input in blocks

// Reads `in` in blocks of whole lines.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  // The next block of about kBlockBytes (more for a longer line) and its
  // line count; false at the end of the input.
  bool Next(std::string& block, long long& lines) {
    block.swap(pending_);
    pending_.clear();
    while (!ended_) {
      const std::size_t lastNewline = block.rfind('\n');
      if (lastNewline != std::string::npos && block.size() >= kBlockBytes) {
        pending_.assign(block, lastNewline + 1);
        block.resize(lastNewline + 1);
        break;
      }
      const std::size_t had = block.size();
      block.resize(had + kBlockBytes);
      in_.read(block.data() + had, static_cast<std::streamsize>(kBlockBytes));
      block.resize(had + static_cast<std::size_t>(in_.gcount()));
      if (!in_) ended_ = true;
    }
    lines = 0;
    for (const char* p = block.data();
         const void* found =
             std::memchr(p, '\n', static_cast<std::size_t>(block.data() + block.size() - p));) {
      ++lines;
      p = static_cast<const char*>(found) + 1;
    }
    if (!block.empty() && block.back() != '\n') ++lines;
    return !block.empty();
  }

  [[nodiscard]] bool Ended() const { return ended_ && pending_.empty(); }
  [[nodiscard]] bool Bad() const { return in_.bad(); }

 private:
  std::istream& in_;
  std::string pending_;  // the lines after the block returned last
  bool ended_ = false;
};

// ---------------------------------------------------------------------------
// The batch on one thread and on several

// What the batch came to: where it stopped, if it did.
struct BatchEnd {
  LineOutcome outcome;
  long long failedLine = 0;
  long long linesRead = 0;
};

void Write(std::ostream& out, std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

void RunOnOneThread(const BatchRequest& request, const Database& db, LineReader& reader,
                    std::string block, long long blockLines, std::ostream& out, BatchEnd& end) {
  LineEngine engine(request.settings, db, nullptr);
  std::string output;
  output.reserve(kOutputFlushBytes + 4096);
  long long firstLine = 1;
  bool more = true;
  while (more) {
    std::string_view rest = block;
    long long lineNumber = firstLine;
    // Lines of the block in pieces of output, so that the output stays small.
    while (!rest.empty()) {
      const std::size_t stop = std::min(rest.find('\n'), rest.size());
      if (!engine.Run(rest.substr(0, stop), output, end.outcome)) {
        end.failedLine = lineNumber;
        Write(out, output);
        return;
      }
      ++lineNumber;
      rest.remove_prefix(std::min(stop + 1, rest.size()));
      if (output.size() >= kOutputFlushBytes) Write(out, output);
    }
    firstLine += blockLines;
    end.linesRead = firstLine - 1;
    more = reader.Next(block, blockLines);
  }
  Write(out, output);
}

// One block in flight.
struct Slot {
  enum class State { kFree, kReady, kTaken, kDone };
  State state = State::kFree;
  std::string input;
  long long firstLine = 0;
  long long lines = 0;
  std::string output;
  bool stopped = false;
  LineOutcome outcome;
  long long failedLine = 0;
};

void RunOnThreads(const BatchRequest& request, const Database& db, LineReader& reader,
                  std::string block, long long blockLines, int jobs, std::ostream& out,
                  BatchEnd& end) {
  std::vector<Slot> slots(2 * static_cast<std::size_t>(jobs));
  std::mutex mutex;
  std::condition_variable workReady;
  std::condition_variable blockDone;
  std::mutex readLock;     // AddComponentPairs and SolveMixture, one thread at a time
  std::size_t filled = 0;  // blocks handed to the workers
  std::size_t taken = 0;   // blocks a worker has taken
  bool quit = false;

  auto work = [&] {
    LineEngine engine(request.settings, db, &readLock);
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      workReady.wait(lock, [&] { return quit || taken < filled; });
      if (quit) return;
      Slot& slot = slots[taken++ % slots.size()];
      slot.state = Slot::State::kTaken;
      lock.unlock();
      slot.output.clear();
      slot.outcome = LineOutcome{};
      slot.stopped =
          !RunBlock(engine, slot.input, slot.firstLine, slot.output, slot.outcome, slot.failedLine);
      lock.lock();
      slot.state = Slot::State::kDone;
      blockDone.notify_all();
    }
  };
  std::vector<std::thread> workers;
  try {
    for (int n = 0; n < jobs; ++n) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those that started do the work.
    if (workers.empty()) {
      RunOnOneThread(request, db, reader, std::move(block), blockLines, out, end);
      return;
    }
  }

  long long nextLine = 1;
  bool more = true;
  std::size_t written = 0;
  auto fill = [&](std::string& text, long long lines) {
    Slot& slot = slots[filled % slots.size()];
    slot.input.swap(text);
    slot.firstLine = nextLine;
    slot.lines = lines;
    nextLine += lines;
    const std::lock_guard<std::mutex> lock(mutex);
    slot.state = Slot::State::kReady;
    ++filled;
    workReady.notify_one();
  };
  fill(block, blockLines);
  while (true) {
    // Keep every free slot busy, then write the oldest block when it is done.
    while (more && filled - written < slots.size()) {
      more = reader.Next(block, blockLines);
      if (more) fill(block, blockLines);
    }
    if (written == filled) break;
    Slot& slot = slots[written % slots.size()];
    {
      std::unique_lock<std::mutex> lock(mutex);
      blockDone.wait(lock, [&] { return slot.state == Slot::State::kDone; });
    }
    Write(out, slot.output);
    if (slot.stopped) {
      end.outcome = std::move(slot.outcome);
      end.failedLine = slot.failedLine;
      break;
    }
    end.linesRead = slot.firstLine + slot.lines - 1;
    slot.state = Slot::State::kFree;
    ++written;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex);
    quit = true;
    workReady.notify_all();
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

int RunBatch(const BatchRequest& request, const Database& db, std::istream& in, std::ostream& out,
             std::ostream& err) {
  LineReader reader(in);
  BatchEnd end;
  std::string block;
  long long blockLines = 0;
  if (reader.Next(block, blockLines)) {
    const int jobs = request.jobs > 0 ? request.jobs : UsableCores();
    // A batch of one block, or one job, needs no threads.
    if (jobs == 1 || reader.Ended()) {
      RunOnOneThread(request, db, reader, std::move(block), blockLines, out, end);
    } else {
      RunOnThreads(request, db, reader, std::move(block), blockLines, jobs, out, end);
    }
  }
  out.flush();
  if (end.outcome.failed) {
    Report(err, "line " + std::to_string(end.failedLine) + ": " + end.outcome.error);
    return end.outcome.status;
  }
  if (reader.Bad()) {
    Report(err, "cannot read the mixtures after line " + std::to_string(end.linesRead));
    return kExitBadInput;
  }
  if (!out) {
    Report(err, "cannot write the results");
    return kExitCannotCompute;
  }
  return kExitOk;
}

}  // namespace solvexa::calc
