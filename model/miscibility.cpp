// The miscibility screen of the pairs of a mixture, kept per pair.
#include "model/miscibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "model/liquid_split.h"

namespace solvexa {
namespace {

using Range = MiscibleRanges::Range;

// A NaN, infinite, zero or negative critical temperature counts as unknown.
bool KnownCritical(double tc) { return std::isfinite(tc) && tc > 0; }

// The pair (i, j) of `groups` as a two-component matrix holding only the
// columns either uses.
GroupCountMatrix PairMatrix(const GroupCountMatrix& groups, int i, int j) {
  // Rows i and j are 1-based because row 0 holds the subgroup numbers. If the two components use
  // only columns 1 and 4, the pair has two columns and its column 2 is a copy of column 4.
  std::vector<int> columns;
  for (int c = 1; c <= groups.Columns(); ++c) {
    if (groups(i, c) != 0 || groups(j, c) != 0) columns.push_back(c);
  }
  GroupCountMatrix pair(2, static_cast<int>(columns.size()));
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const int c = static_cast<int>(k) + 1;
    pair(0, c) = groups(0, columns[k]);
    pair(1, c) = groups(i, columns[k]);
    pair(2, c) = groups(j, columns[k]);
  }
  return pair;
}

// Adds the raw bytes of v, so two keys agree only where the values agree bit for bit. The width
// added is that of T, so changing the type of an argument changes the key.
template <typename T>
void Append(std::string& key, T v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Everything the screen of the pair (i, j) of `groups` depends on: the
// ceiling, its group counts and the parameters of those groups.
void PairKey(const GroupCountMatrix& groups, int i, int j, const ParameterSet& parameters,
             double ceilingK, std::string& key) {
  key.clear();
  Append(key, ceilingK);
  // The distinct main groups in order of first appearance. Each is entered once, so mainCount
  // cannot pass kMainGroupCount and the array cannot overflow.
  std::array<int, kMainGroupCount + 1> mains{};
  std::size_t mainCount = 0;
  for (int c = 1; c <= groups.Columns(); ++c) {
    if (groups(i, c) == 0 && groups(j, c) == 0) continue;
    const std::int16_t subgroup = groups(0, c);
    Append(key, subgroup);
    Append(key, groups(i, c));
    Append(key, groups(j, c));
    // A subgroup number outside the table has no parameters to index. Its number and counts are
    // already in the key.
    if (subgroup < 1 || subgroup > kSubgroupCount) continue;
    const SubgroupParameters& s = parameters.subgroups[static_cast<std::size_t>(subgroup)];
    Append(key, s.mainGroup);
    Append(key, s.R);
    Append(key, s.Q);
    if (s.mainGroup >= 1 && s.mainGroup <= kMainGroupCount &&
        std::find(mains.begin(), mains.begin() + static_cast<std::ptrdiff_t>(mainCount),
                  s.mainGroup) == mains.begin() + static_cast<std::ptrdiff_t>(mainCount))
      mains[mainCount++] = s.mainGroup;
  }
  // Both orders (a, b) and (b, a) go in, since the interaction table is read by row and column and
  // need not be symmetric.
  for (std::size_t a = 0; a < mainCount; ++a) {
    for (std::size_t b = 0; b < mainCount; ++b) {
      Append(key, parameters.interaction[static_cast<std::size_t>(mains[a])]
                                        [static_cast<std::size_t>(mains[b])]);
    }
  }
}

// The screen of one pair: the ranges between neighbouring grid temperatures
// whose least factors both exceed kMiscibleFactor.
std::vector<Range> ScreenPair(const GroupCountMatrix& pair, const ParameterSet& parameters,
                              double ceilingK, int& calls) {
  std::vector<Range> ranges;
  // Written as a negation so that a NaN ceiling also gives no ranges.
  if (!(ceilingK > kScreenLowestK)) return ranges;
  // The grid is even in 1/T, which places more temperatures at the cold end. Between 600 K and 200
  // K, for example, the halfway point is 300 K, not 400 K.
  const double lowInverse = 1.0 / ceilingK;
  const double highInverse = 1.0 / kScreenLowestK;
  bool open = false;   // in a range
  double openK = 0.0;  // where it starts
  // The previous grid temperature. When a range closes, this is the coldest one that still passed.
  double last = 0.0;
  for (int k = 0; k <= kScreenTemperatures; ++k) {
    // From the ceiling down, so that the ranges come out descending.
    const double t =
        k == 0 ? ceilingK
        : k == kScreenTemperatures
            ? kScreenLowestK
            : 1.0 / (lowInverse + (highInverse - lowInverse) * k / kScreenTemperatures);
    const LeastFactorOutcome least =
        LeastThermodynamicFactor(pair, t, parameters, kScreenCompositionSteps);
    calls += least.modelCalls;
    // A temperature the model cannot compute counts as not miscible, so it ends a range just as a
    // low factor does.
    const bool mixes = least.computed && least.factor > kMiscibleFactor;
    if (mixes && !open) {
      open = true;
      openK = t;
    }
    // With 600, 500, 400 and 300 K passing, passing, failing and passing, the failure at 400 K
    // closes the range 500-600 K. The lone pass at 300 K leaves openK equal to last and gives no
    // range, as it has no passing neighbour.
    if (!mixes && open) {
      if (openK > last) ranges.push_back({last, openK});
      open = false;
    }
    last = t;
  }
  if (open && openK > last) ranges.push_back({last, openK});
  // Intersection needs its ranges ascending.
  std::reverse(ranges.begin(), ranges.end());
  return ranges;
}

// The intersection of two sets of ascending disjoint ranges.
std::vector<Range> Intersection(const std::vector<Range>& a, const std::vector<Range>& b) {
  std::vector<Range> out;
  std::size_t i = 0;
  std::size_t j = 0;
  // Of 200-300 and 350-500 with 250-400, the first step gives 250-300 and moves on in a, whose
  // range ends first; the second gives 350-400 and moves on in b. Ranges that only touch at one
  // temperature give nothing.
  while (i < a.size() && j < b.size()) {
    const double low = std::max(a[i].lowK, b[j].lowK);
    const double high = std::min(a[i].highK, b[j].highK);
    if (low < high) out.push_back({low, high});
    if (a[i].highK < b[j].highK) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

// The pairs screened so far, by PairKey.
class ScreenCache {
 public:
  // The ranges kept under `key` into `ranges`; false when none are.
  bool Find(const std::string& key, std::vector<Range>& ranges) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = known_.find(key);
    if (found == known_.end()) return false;
    // Copied while the lock is held, because Keep in another thread may clear the map.
    ranges = found->second;
    return true;
  }
  void Keep(const std::string& key, const std::vector<Range>& ranges) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A full cache is emptied whole. That loses only time, since a dropped pair is screened again
    // when next asked for.
    if (known_.size() >= kScreenCacheSize) known_.clear();
    // When two threads have screened the same pair at once, emplace leaves the first entry in
    // place.
    known_.emplace(key, ranges);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<Range>> known_;
};

ScreenCache& Cache() {
  // Built on first use and shared by all threads, which is why the class locks.
  static ScreenCache cache;
  return cache;
}

}  // namespace

// Both ends of a range count as covered. With no ranges, or at a NaN temperature, the answer is
// false.
bool MiscibleRanges::Covers(double temperatureK) const {
  return std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) {
    return temperatureK >= r.lowK && temperatureK <= r.highK;
  });
}

namespace {

// The ranges of the pair (i, j), 0-based, as kept or screened now.
std::vector<Range> PairRanges(const GroupCountMatrix& groups, std::span<const double> criticalK,
                              const ParameterSet& parameters, int i, int j, int& calls) {
  const double a = criticalK[static_cast<std::size_t>(i)];
  const double b = criticalK[static_cast<std::size_t>(j)];
  // The higher known critical temperature is the ceiling: 500 K and an unknown one give 500 K.
  // Only when both are unknown does kUnknownCriticalK stand in.
  const double ceilingK = KnownCritical(a) || KnownCritical(b)
                              ? std::max(KnownCritical(a) ? a : 0.0, KnownCritical(b) ? b : 0.0)
                              : kUnknownCriticalK;
  // One buffer per thread, so its memory is reused from pair to pair without a lock.
  thread_local std::string key;
  PairKey(groups, i + 1, j + 1, parameters, ceilingK, key);
  std::vector<Range> ranges;
  // An empty set of ranges is a kept result too, so a pair that never passes is not screened
  // again. A hit leaves calls unchanged.
  if (Cache().Find(key, ranges)) return ranges;
  // The cache is not locked during the screen, so other threads can go on looking up pairs
  // meanwhile.
  ranges = ScreenPair(PairMatrix(groups, i + 1, j + 1), parameters, ceilingK, calls);
  Cache().Keep(key, ranges);
  return ranges;
}

bool Fits(const GroupCountMatrix& groups, std::span<const double> criticalK) {
  const int n = groups.Components();
  return n >= 1 && criticalK.size() == static_cast<std::size_t>(n);
}

}  // namespace

MiscibleRanges MixtureMiscibility(const GroupCountMatrix& groups, std::span<const double> criticalK,
                                  std::span<const double> fractions,
                                  const ParameterSet& parameters) {
  MiscibleRanges out;
  const int n = groups.Components();
  if (!Fits(groups, criticalK) || fractions.size() != static_cast<std::size_t>(n)) return out;
  // Starts from every temperature, which an intersection leaves unchanged. A mixture with one
  // component present has no pair and keeps this whole range.
  out.ranges = {{0.0, std::numeric_limits<double>::infinity()}};
  for (int i = 0; i < n; ++i) {
    // Fractions decide only which components are present, not how much they count. A NaN fraction
    // counts as absent.
    if (!(fractions[static_cast<std::size_t>(i)] > 0)) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!(fractions[static_cast<std::size_t>(j)] > 0)) continue;
      out.ranges =
          Intersection(out.ranges, PairRanges(groups, criticalK, parameters, i, j, out.modelCalls));
      // An empty intersection cannot grow again, so the remaining pairs need no screening.
      if (out.ranges.empty()) return out;
    }
  }
  return out;
}

PairScreens ScreenEveryPair(const GroupCountMatrix& groups, std::span<const double> criticalK,
                            const ParameterSet& parameters) {
  PairScreens out;
  if (!Fits(groups, criticalK)) return out;
  const int n = groups.Components();
  out.components = n;
  // An n by n table by row in which only i < j is filled: with n = 3 the pair (1, 2) is at 1 * 3 +
  // 2 = 5. The other entries stay empty and must not be read as results.
  out.ranges.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      out.ranges[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) +
                 static_cast<std::size_t>(j)] =
          PairRanges(groups, criticalK, parameters, i, j, out.modelCalls);
    }
  }
  return out;
}

// Intersects the stored ranges without calling the model, so one ScreenEveryPair can serve many
// compositions of the same components. The fractions must be in the component order of the
// screens.
MiscibleRanges MixtureMiscibility(const PairScreens& screens, std::span<const double> fractions) {
  MiscibleRanges out;
  const int n = screens.components;
  if (n < 1 || fractions.size() != static_cast<std::size_t>(n)) return out;
  out.ranges = {{0.0, std::numeric_limits<double>::infinity()}};
  for (int i = 0; i < n; ++i) {
    if (!(fractions[static_cast<std::size_t>(i)] > 0)) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!(fractions[static_cast<std::size_t>(j)] > 0)) continue;
      // j starts above i, so only the filled half of the table is read.
      out.ranges = Intersection(
          out.ranges, screens.ranges[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) +
                                     static_cast<std::size_t>(j)]);
      if (out.ranges.empty()) return out;
    }
  }
  return out;
}

}  // namespace solvexa
