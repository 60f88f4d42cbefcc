// solvexa-calc --batch. A line is computed on a fast path: its fields split
// in one pass, numbers read in place, each COMPONENT looked up in a cache of
// the texts read before, the group count matrix kept while the components
// stay the same, the results printed with std::to_chars. Whatever the fast
// path does not take (a bad line, a mixture the model refuses, an unusual
// size) goes through SolveMixture, which gives the result or the message, so
// that no message text is ever built for a line that is fine.
//
// The input is read in blocks of whole lines into a ring of slots. With
// several jobs every thread, the calling one included, does everything in
// turn: it takes the oldest block not yet taken, reads one more ahead while
// few wait, computes its block, and writes, in input order, every finished
// block that is next in line. The ring bounds the blocks in flight, and so
// the memory. The first bad line and the first failed write each stop every
// thread: nothing more is read, computed or written.
#include "app/calc/batch.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <istream>
#include <ostream>
#include <system_error>
#include <thread>

#include "app/calc/calculator.h"
#include "database/mixture.h"
#include "model/mixture_input.h"
#include "model/parameter_sets.h"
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

std::string_view SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    while (p != end && IsSeparator(*p)) ++p;
    if (p == end) return {};
    if (*p == '"') {
      const char* start = ++p;
      while (p != end && *p != '"') ++p;
      if (p == end) return "a double quote is not closed";
      fields.emplace_back(start, static_cast<std::size_t>(p - start));
      if (++p != end && !IsSeparator(*p)) return "a closing double quote is followed by text";
      continue;
    }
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

// Input text of one block, at most (but for a longer line). It keeps the
// buffers of a block's text and output below the size for which malloc maps
// pages of their own, which are slow to fault in and to unmap.
constexpr std::size_t kBlockBytes = 64 * 1024;
// How long a thread without work watches for a block before it sleeps.
constexpr std::chrono::microseconds kWatchBeforeSleep{2000};
// The fast path takes mixtures up to this size; larger ones go through
// SolveMixture.
constexpr std::size_t kFastComponents = 64;

// ---------------------------------------------------------------------------
// One line

// Computes lines, keeping its buffers, cache and matrix from one line to the
// next. One per thread.
class LineEngine final : public BatchLineEngine {
 public:
  LineEngine(const BatchRequest& request, const Database& db, std::mutex* readLock)
      : settings_(request.settings), csv_(request.csv), db_(db), readLock_(readLock) {}

  // Appends the output line of `line` to `out` (nothing for a skipped line);
  // false, with `outcome` set, when the line stops the batch.
  bool Run(std::string_view line, std::string& out, BatchLineOutcome& outcome) override {
    computedK_ = 0;
    present_ = 0;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') return true;
    if (const std::string_view problem = SplitFields(line, fields_); !problem.empty()) {
      return Refuse(outcome, problem);
    }
    if (csv_ && fields_.size() > 1 + 2 * kCsvBatchComponents) {
      return Refuse(outcome,
                    "more than six components (--format csv has the columns gamma1 to "
                    "gamma6)");
    }
    if (Fast()) {
      present_ = fastPresent_;
      Append(out, fast_.gammas);
      computedK_ = fast_.temperatureK;
      return true;
    }
    std::unique_lock<std::mutex> lock;
    if (readLock_ != nullptr) lock = std::unique_lock<std::mutex>(*readLock_);
    outcome.status = SolveMixture(fields_, settings_, db_, slow_, outcome.error);
    if (outcome.status != kExitOk) {
      outcome.failed = true;
      return false;
    }
    present_ = MainGroupsPresent(*settings_.parameters, slow_.matrix);
    Append(out, slow_.gammas);
    computedK_ = slow_.temperatureK;
    return true;
  }

  // Whether a pair is missing is remembered for the main groups seen last.
  [[nodiscard]] std::uint64_t MissingPairGroups() override {
    if (present_ == 0) return 0;
    if (present_ != checkedPresent_) {
      checkedPresent_ = present_;
      checkedMissing_ = !MissingPairsAmong(*settings_.parameters, present_).empty();
    }
    return checkedMissing_ ? present_ : 0;
  }

  // The temperature of the mixture of the line run last, 0 when it was
  // skipped.
  [[nodiscard]] double ComputedK() const override { return computedK_; }

 private:
  static bool Refuse(BatchLineOutcome& outcome, std::string_view problem) {
    outcome.failed = true;
    outcome.status = kExitBadInput;
    outcome.error = problem;
    return false;
  }

  void Append(std::string& out, const std::vector<double>& gammas) const {
    const char separator = csv_ ? ',' : '\t';
    for (std::size_t i = 0; i < gammas.size(); ++i) {
      if (i != 0) out += separator;
      AppendNumber(out, gammas[i], settings_.precision);
    }
    if (csv_) {
      for (std::size_t i = gammas.size(); i < kCsvBatchComponents; ++i) out += ',';
      out += "\r\n";
    } else {
      out += '\n';
    }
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
    // A later component of the line may have taken an earlier one's slot
    // of the cache; such a line goes to SolveMixture.
    for (std::size_t i = 0; i < nc; ++i) {
      if (entries_[i]->component != fields_[1 + 2 * i]) return false;
    }
    if (!NormaliseToUnitSum(fast_.fractions)) return false;
    if (!sameComponents) {
      componentPairs_.resize(nc);
      matrixIds_.resize(nc);
      for (std::size_t i = 0; i < nc; ++i) {
        componentPairs_[i] = entries_[i]->pairs;
        matrixIds_[i] = entries_[i]->id;
      }
      FillGroupCountMatrix(componentPairs_, fast_.matrix);
      fastPresent_ = MainGroupsPresent(*settings_.parameters, fast_.matrix);
    }
    fast_.modelFractions.assign(fast_.fractions.begin(), fast_.fractions.end());
    fast_.gammas.resize(nc);
    fast_.temperatureK = temperatureK;
    return UnifacGamma(*settings_.parameters, fast_.matrix, fast_.modelFractions, temperatureK,
                       fast_.gammas);
  }

  const Settings& settings_;
  const bool csv_;
  const Database& db_;
  std::mutex* readLock_;
  double computedK_ = 0;
  std::vector<std::string_view> fields_;
  ComponentCache cache_;
  std::vector<const ComponentCache::Entry*> entries_;
  std::vector<std::span<const GroupPair>> componentPairs_;  // the pairs of entries_
  std::vector<std::uint64_t> matrixIds_;  // the cache entries fast_.matrix was built from
  MixtureWorkspace fast_;
  MixtureWorkspace slow_;
  std::uint64_t fastPresent_ = 0;  // the main groups of fast_.matrix
  std::uint64_t present_ = 0;
  std::uint64_t checkedPresent_ = 0;
  bool checkedMissing_ = false;
};

// What the lines of a block came to: how many there are (up to the line
// that stopped the batch, if one did) and that line.
struct BlockResult {
  long long lines = 0;
  bool stopped = false;
  BatchLineOutcome outcome;  // of the line that stopped the batch
  // The first line of the block computed outside the fitted range (0: none)
  // and its temperature.
  long long outsideLine = 0;
  double outsideK = 0;
  long long unsolved = 0;  // lines without a solution, written as such
  // The main groups of each line whose mixture rests on a pair without a
  // published cell, for the first line of the block with those groups: the
  // line within the block (1-based) and the mask.
  std::vector<std::pair<long long, std::uint64_t>> missing;
  // The engines' warnings, each key once with its first line in the block.
  std::vector<std::pair<long long, BatchWarning>> warnings;
};

// Adds `warning` of line `line` to `into` unless its key is there already.
void NoteWarning(std::vector<std::pair<long long, BatchWarning>>& into, long long line,
                 const BatchWarning& warning) {
  if (std::none_of(into.begin(), into.end(),
                   [&](const auto& seen) { return seen.second.key == warning.key; }))
    into.emplace_back(line, warning);
}

// Computes the lines of `block` (whole lines, each ending in '\n' except
// perhaps the last), appending their output to `out`. A line that stops the
// batch is counted: it is line `lines` of the block.
void RunBlock(BatchLineEngine& engine, std::string_view block, std::string& out,
              BlockResult& result) {
  result = BlockResult{};
  while (!block.empty()) {
    const std::size_t end = std::min(block.find('\n'), block.size());
    ++result.lines;
    if (!engine.Run(block.substr(0, end), out, result.outcome)) {
      result.stopped = true;
      return;
    }
    if (engine.Unsolved()) ++result.unsolved;
    if (result.outsideLine == 0 && engine.ComputedK() > 0 &&
        OutsideFittedRange(engine.ComputedK())) {
      result.outsideLine = result.lines;
      result.outsideK = engine.ComputedK();
    }
    if (const std::uint64_t present = engine.MissingPairGroups();
        present != 0 &&
        std::none_of(result.missing.begin(), result.missing.end(),
                     [present](const auto& seen) { return seen.second == present; })) {
      result.missing.emplace_back(result.lines, present);
    }
    for (const BatchWarning& warning : engine.Warnings())
      NoteWarning(result.warnings, result.lines, warning);
    block.remove_prefix(std::min(end + 1, block.size()));
  }
}

// ---------------------------------------------------------------------------
// The input in blocks

// Reads `in` in blocks of whole lines, into buffers that keep their storage.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  // The next block of kBlockBytes or less (more for a longer line); false
  // at the end of the input.
  bool Next(std::string& block) {
    block.assign(pending_);
    pending_.clear();
    // Just past the last line end in `block`; the text before holds none.
    std::size_t lineEnd = 0;
    while (!ended_ && (block.size() < kBlockBytes || lineEnd == 0)) {
      const std::size_t had = block.size();
      // Up to kBlockBytes in all, then as much again while no line ends.
      const std::size_t wanted = had < kBlockBytes ? kBlockBytes - had : kBlockBytes;
      block.resize(had + wanted);
      in_.read(block.data() + had, static_cast<std::streamsize>(wanted));
      block.resize(had + static_cast<std::size_t>(in_.gcount()));
      if (!in_) ended_ = true;
      if (const void* found = ::memrchr(block.data() + had, '\n', block.size() - had))
        lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - block.data()) + 1;
    }
    if (!ended_) {
      pending_.assign(block, lineEnd);
      block.resize(lineEnd);
    }
    return !block.empty();
  }

  [[nodiscard]] bool Ended() const { return ended_ && pending_.empty(); }
  [[nodiscard]] bool Bad() const { return in_.bad(); }

 private:
  std::istream& in_;
  std::string pending_;  // the start of the line after the block returned last
  bool ended_ = false;
};

// ---------------------------------------------------------------------------
// The batch on one thread and on several

// What the batch came to: where it stopped, if it did.
struct BatchEnd {
  BatchLineOutcome outcome;
  bool writeFailed = false;  // the output refused a block
  long long failedLine = 0;
  long long linesRead = 0;
  long long unsolved = 0;       // lines written without a solution
  FittedRangeNote fittedRange;  // over the lines written
  // The main groups of each line whose mixture rests on a pair without a
  // published cell, each once, with the first line that has them, in the
  // order of those lines.
  std::vector<std::pair<long long, std::uint64_t>> missing;
  // The engines' warnings, each key once with its first line.
  std::vector<std::pair<long long, BatchWarning>> warnings;
};

void Write(std::ostream& out, std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

// The batch on `jobs` threads, the calling thread one of them. Each thread
// takes the oldest block not yet taken, computes it, and writes every
// finished block that is next in line, so that no thread waits for another
// to write; the thread that takes a block also reads one more ahead while
// fewer than two blocks a thread wait, so that no thread is given to the
// input alone. The blocks lie in a ring of slots, and a slot is read into
// again only once its block is written: the ring bounds the memory.
class Batch {
 public:
  Batch(const BatchEngineMaker& makeEngine, LineReader& reader, std::ostream& out, BatchEnd& end,
        int jobs)
      : makeEngine_(makeEngine),
        reader_(reader),
        out_(out),
        end_(end),
        jobs_(static_cast<std::size_t>(jobs)),
        slots_(SlotsFor(jobs_)),
        outputs_(jobs_) {
    // All buffers from this thread's heap: freed by this thread at the end,
    // the heaps of the workers, which would shrink page by page, stay
    // untouched.
    for (Slot& slot : slots_) {
      slot.input.reserve(kBlockBytes);
      slot.output.reserve(kBlockBytes);
    }
    for (std::string& output : outputs_) output.reserve(kBlockBytes);
  }

  // Runs the batch from `firstBlock`, the block read first. This thread
  // starts on it at once; a second thread starts the others.
  void Run(std::string& firstBlock) {
    slots_[0].input.swap(firstBlock);
    filled_ = 1;
    std::mutex* readLock = jobs_ > 1 ? &readLock_ : nullptr;
    std::thread starter;
    if (jobs_ > 1) {
      try {
        starter = std::thread([this, readLock] { StartAndWork(jobs_ - 2, readLock); });
      } catch (const std::system_error&) {
        // No second thread: this one does the work alone.
      }
    }
    Work(0, readLock);
    if (starter.joinable()) starter.join();
  }

 private:
  // Starts `others` more threads, then works beside them until the end.
  void StartAndWork(std::size_t others, std::mutex* readLock) {
    std::vector<std::thread> threads;
    threads.reserve(others);
    try {
      while (threads.size() < others) {
        const std::size_t thread = 2 + threads.size();
        threads.emplace_back([this, thread, readLock] { Work(thread, readLock); });
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for: those that started do the work.
    }
    Work(1, readLock);
    for (std::thread& thread : threads) thread.join();
  }

  struct Slot {
    std::string input;
    std::string output;
    BlockResult result;
    bool done = false;  // computed, not yet written
  };

  // Room for the blocks being computed, as many again read ahead, and the
  // rest for the blocks computed while an older one is still being computed
  // (its thread perhaps paused by the system): 8 a thread for up to 64
  // threads, fewer beyond; one thread needs a block read ahead only.
  static std::size_t SlotsFor(std::size_t jobs) {
    if (jobs == 1) return 2;
    return std::max(3 * jobs, std::min<std::size_t>(8 * jobs, 512));
  }

  Slot& SlotOf(std::uint64_t block) { return slots_[block % slots_.size()]; }

  // Whether a thread may read the next block now (with mutex_ held).
  [[nodiscard]] bool CanRead() const {
    return !reading_ && !ended_ && filled_ - written_ < slots_.size();
  }

  // Reads the next block into its slot; `lock` is held on entry and on
  // return, and released while reading.
  void ReadBlock(std::unique_lock<std::mutex>& lock) {
    reading_ = true;
    Slot& slot = SlotOf(filled_);
    lock.unlock();
    const bool more = reader_.Next(slot.input);
    lock.lock();
    reading_ = false;
    if (more) {
      ++filled_;
      Changed(false);
    } else {
      ended_ = true;
      Changed(true);
    }
  }

  // Tells the waiting threads that what follows mutex_ has changed (with
  // mutex_ held): one of them, or all.
  void Changed(bool all) {
    changes_.fetch_add(1, std::memory_order_release);
    if (all) {
      changed_.notify_all();
    } else {
      changed_.notify_one();
    }
  }

  // Waits until ready() holds; `lock` is held on entry and on return. A
  // thread put to sleep can take a millisecond to run again once woken, on
  // a virtual machine with idle cores more than on others, longer than a
  // block takes to read: so the thread first watches for changes for a
  // while, giving way to other threads, and only then sleeps.
  template <class Ready>
  void WaitFor(std::unique_lock<std::mutex>& lock, const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= until) {
        changed_.wait(lock, ready);
        return;
      }
      const std::uint64_t seen = changes_.load(std::memory_order_acquire);
      lock.unlock();
      while (changes_.load(std::memory_order_acquire) == seen &&
             std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
      }
      lock.lock();
    }
  }

  // Works as thread `thread` (0: the calling thread) until the end.
  void Work(std::size_t thread, std::mutex* readLock) {
    const std::unique_ptr<BatchLineEngine> engine = makeEngine_(readLock);
    std::string& output = outputs_[thread];
    BlockResult result;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      WaitFor(lock,
              [this] { return stop_ || taken_ < filled_ || CanRead() || (ended_ && !reading_); });
      if (stop_) return;
      if (taken_ == filled_) {
        if (!CanRead()) return;  // the input is at its end and every block taken
        ReadBlock(lock);
        continue;
      }
      Slot& slot = SlotOf(taken_++);
      if (CanRead() && filled_ - taken_ < 2 * jobs_) ReadBlock(lock);
      lock.unlock();
      RunBlock(*engine, slot.input, output, result);
      lock.lock();
      slot.output.swap(output);
      output.clear();
      slot.result = std::move(result);
      slot.done = true;
      if (!writing_) WriteFinished(lock);
    }
  }

  // Writes the finished blocks from the oldest unwritten one on; `lock` is
  // held on entry and on return, and released while writing.
  void WriteFinished(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    while (!stop_ && written_ < filled_ && SlotOf(written_).done) {
      Slot& slot = SlotOf(written_);
      lock.unlock();
      Write(out_, slot.output);
      lock.lock();
      slot.done = false;
      if (slot.result.outsideLine != 0)
        end_.fittedRange.Note(slot.result.outsideK, end_.linesRead + slot.result.outsideLine);
      for (const auto& noted : slot.result.missing) {
        const std::uint64_t present = noted.second;
        if (std::none_of(end_.missing.begin(), end_.missing.end(),
                         [present](const auto& seen) { return seen.second == present; })) {
          end_.missing.emplace_back(end_.linesRead + noted.first, present);
        }
      }
      for (const auto& [line, warning] : slot.result.warnings)
        NoteWarning(end_.warnings, end_.linesRead + line, warning);
      if (!out_) {
        end_.writeFailed = true;
        stop_ = true;
        Changed(true);
        break;
      }
      if (slot.result.stopped) {
        end_.outcome = std::move(slot.result.outcome);
        end_.failedLine = end_.linesRead + slot.result.lines;
        stop_ = true;
        Changed(true);
        break;
      }
      end_.linesRead += slot.result.lines;
      end_.unsolved += slot.result.unsolved;
      ++written_;
      Changed(false);
    }
    writing_ = false;
  }

  const BatchEngineMaker& makeEngine_;
  LineReader& reader_;
  std::ostream& out_;
  BatchEnd& end_;
  const std::size_t jobs_;
  std::vector<Slot> slots_;
  std::vector<std::string> outputs_;  // the output buffer of each thread
  std::mutex readLock_;               // reading the database, one thread at a time

  std::mutex mutex_;  // guards what follows, and the slots' hand-over
  std::condition_variable changed_;
  std::atomic<std::uint64_t> changes_{0};  // counts the changes below, for WaitFor
  std::uint64_t filled_ = 0;               // blocks read into their slots
  std::uint64_t taken_ = 0;                // blocks a thread has taken
  std::uint64_t written_ = 0;              // blocks written
  bool reading_ = false;                   // a thread is reading the next block
  bool ended_ = false;                     // the input is read to its end
  bool stop_ = false;                      // a line stopped the batch
  bool writing_ = false;                   // a thread is writing finished blocks
};

}  // namespace

int RunLines(const BatchRequest& request, const BatchEngineMaker& makeEngine,
             std::string_view header, std::istream& in, std::ostream& out, std::ostream& err) {
  LineReader reader(in);
  BatchEnd end;
  std::string text(header);
  Write(out, text);
  std::string block;
  if (reader.Next(block)) {
    const int jobs = request.jobs > 0 ? request.jobs : UsableCores();
    // A batch of one block needs no more threads than this one.
    Batch(makeEngine, reader, out, end, reader.Ended() ? 1 : jobs).Run(block);
  }
  out.flush();
  if (end.writeFailed || !out) {
    Report(err, "cannot write the results after line " + std::to_string(end.linesRead));
    return kExitCannotWrite;
  }
  if (end.outcome.failed) {
    Report(err, "line " + std::to_string(end.failedLine) + ": " + end.outcome.error);
    return end.outcome.status;
  }
  if (reader.Bad()) {
    Report(err, "cannot read the mixtures after line " + std::to_string(end.linesRead));
    return kExitBadInput;
  }
  if (end.unsolved > 0) {
    Report(err, std::to_string(end.unsolved) + " of " + std::to_string(end.linesRead) +
                    " lines have no solution (shown as \"!\" and the reason)");
    return kExitCannotCompute;
  }
  // Warnings go with results only: a batch that fails gives its one error.
  // One warning for each set of pairs, with its first line: the main groups
  // come in the order of their first lines.
  std::vector<std::vector<MainGroupPair>> warned;
  for (const auto& [line, present] : end.missing) {
    std::vector<MainGroupPair> pairs = MissingPairsAmong(*request.settings.parameters, present);
    if (std::find(warned.begin(), warned.end(), pairs) != warned.end()) continue;
    Report(err, "line " + std::to_string(line) + ": warning: " + MissingPairsWarning(pairs));
    warned.push_back(std::move(pairs));
  }
  for (const auto& [line, warning] : end.warnings)
    Report(err, "line " + std::to_string(line) + ": " + warning.text);
  if (request.fittedRange != nullptr && end.fittedRange.outsideK)
    *request.fittedRange = end.fittedRange;
  return kExitOk;
}

int RunBatch(const BatchRequest& request, const Database& db, std::istream& in, std::ostream& out,
             std::ostream& err) {
  std::string header;
  if (request.csv) {
    for (std::size_t i = 1; i <= kCsvBatchComponents; ++i) {
      header += "gamma" + std::to_string(i);
      header += i < kCsvBatchComponents ? "," : "\r\n";
    }
  }
  const BatchEngineMaker make = [&](std::mutex* readLock) {
    return std::make_unique<LineEngine>(request, db, readLock);
  };
  return RunLines(request, make, header, in, out, err);
}

}  // namespace solvexa::calc
