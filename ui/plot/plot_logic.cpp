// Ticks, labels, ranges, mapping and the Gibbs triangle of the plots.
#include "ui/plot/plot_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace solvexa::plot {
namespace {

// Turns data values into what a plot shows, and pixels back into data: tick positions and their
// text, axis ranges, nearest points, series styles, triangle coordinates, map colours and contour
// pieces. NiceStep sets the spacing for AxisRange, LinearTicks and the decade steps of LogTicks,
// and TickLabel takes its digits from that spacing. ContourLines finds its node values through
// GridIndex and places them with TriangleToPlane. No function keeps state between calls, so they
// may be called in any order.
std::string Printf(const char* format, int digits, double value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, digits, value);
  return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, 63)));
}

// "-0" and "-0.00" lose their sign.
std::string WithoutNegativeZero(std::string text) {
  // Only text made up entirely of '-', '0' and '.' loses its sign, so "-0.00" becomes "0.00" while
  // "-0.05" is left alone.
  if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace

double NiceStep(double raw) {
  // The negated test also catches NaN. Callers divide by the result, so it must be positive and
  // finite.
  if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
  // For raw = 30 the decade is 10; 10 and 20 are too small, so the step is 50. The factor 10
  // covers raws above 5 decades, such as 70, which gives 100.
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    // A little tolerance, so that 0.2 (stored just above) stays 0.2.
    if (m * decade >= raw * (1 - 1e-12)) return m * decade;
  }
  return 10.0 * decade;
}

Ticks LinearTicks(double lo, double hi, int maxTicks) {
  Ticks ticks;
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
  // n ticks enclose n - 1 intervals; the lower bound of 1 keeps the division valid for maxTicks of
  // 1 or less.
  const int intervals = std::max(1, maxTicks - 1);
  ticks.step = NiceStep((hi - lo) / intervals);
  // The slack of 1e-9 steps keeps a tick that sits on an end of the range: 0.3 / 0.1 comes out
  // just below 3, and a bare floor would drop it. For 0 to 1 with 8 ticks the step is 0.2 and k
  // runs from 0 to 5.
  const double first = std::ceil(lo / ticks.step - 1e-9);
  const double last = std::floor(hi / ticks.step + 1e-9);
  for (double k = first; k <= last; k += 1.0) {
    const double value = k * ticks.step;
    // ceil of a small negative number gives -0.0, which compares equal to 0 and is replaced here.
    ticks.values.push_back(value == 0 ? 0.0 : value);
  }
  return ticks;
}

Ticks LogTicks(double lo, double hi, int maxTicks) {
  Ticks ticks;
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return ticks;
  const double first = std::ceil(std::log10(lo) - 1e-9);
  const double last = std::floor(std::log10(hi) + 1e-9);
  const double decades = std::log10(hi) - std::log10(lo);
  if (decades < 2) {
    // Within a decade or two: 1, 2 and 5 of each decade.
    ticks.step = 0;
    // Starts one decade early when lo is not a power of ten, since its 2 or 5 may still lie in
    // range. For 3 to 40 this yields 5, 10 and 20.
    for (double d = std::floor(std::log10(lo)); d <= last; d += 1.0) {
      for (const double m : {1.0, 2.0, 5.0}) {
        const double value = m * std::pow(10.0, d);
        if (value >= lo * (1 - 1e-12) && value <= hi * (1 + 1e-12)) ticks.values.push_back(value);
      }
    }
    return ticks;
  }
  // Never less than one decade, so that each tick stays a whole power of ten. From 1e-3 to 1e9
  // with 8 ticks, 12 / 7 rounds up to 2 decades.
  const double every = std::max(1.0, NiceStep((last - first) / std::max(1, maxTicks - 1)));
  ticks.step = every;
  // Starting at a multiple of the spacing keeps 10^0 among the candidates: exponents -3 to 9 in
  // twos give -2, 0, ... 8.
  for (double d = std::ceil(first / every) * every; d <= last; d += every) {
    ticks.values.push_back(std::pow(10.0, d));
  }
  return ticks;
}

std::string TickLabel(double value, double step) {
  // A value far below the spacing is rounding residue of zero, and zero must not reach log10
  // below.
  if (value == 0 || std::abs(value) < step * 1e-9) return "0";
  const double magnitude = std::max(std::abs(value), step);
  if (magnitude >= 1e6 || step < 1e-4) {
    // Exponent form with as many mantissa digits as the step needs.
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const int stepExponent = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    // One mantissa digit for each decade between value and step: 2500000 at step 500000 has
    // exponents 6 and 5, hence one digit and "2.5e+06".
    const int digits = std::clamp(exponent - stepExponent, 0, 15);
    return WithoutNegativeZero(Printf("%.*e", digits, value));
  }
  // Step 0.2 has a floored logarithm of -1 and gets one decimal; step 50 would get -1 and is
  // clamped to none. The 1e-9 guards powers of ten whose logarithm falls just short.
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 15);
  return WithoutNegativeZero(Printf("%.*f", decimals, value));
}

std::string LogTickLabel(double value) {
  if (value >= 1e-3 && value < 1e5) return Printf("%.*g", 6, value);
  return Printf("%.*e", 0, value);
}

std::string ValueText(double value, int digits) {
  return WithoutNegativeZero(Printf("%.*g", digits, value));
}

Range AxisRange(std::span<const double> values, bool log, int maxTicks) {
  // Starting with the ends crossed makes lo <= hi false exactly when no value was usable.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const double v : values) {
    if (!std::isfinite(v) || (log && !(v > 0))) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (log) {
    if (!(lo <= hi)) return {1.0, 10.0};
    double dlo = std::floor(std::log10(lo) + 1e-12);
    double dhi = std::ceil(std::log10(hi) - 1e-12);
    // Values that all equal one power of ten would give an empty range; 100 alone becomes 100 to
    // 1000.
    if (dhi <= dlo) dhi = dlo + 1;
    return {std::pow(10.0, dlo), std::pow(10.0, dhi)};
  }
  if (!(lo <= hi)) return {0.0, 1.0};
  if (hi - lo <= std::abs(hi) * 1e-12) {
    // One value (or all equal): a range around it.
    const double half = lo == 0 ? 1.0 : std::abs(lo) * 0.1;
    lo -= half;
    hi += half;
  }
  const double step = NiceStep((hi - lo) / std::max(1, maxTicks - 1));
  // Rounds outwards to multiples of the step: 0.3 to 9.2 with 8 ticks has step 2 and becomes 0 to
  // 10.
  return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step};
}

// Nothing is clamped, so a value outside d0 to d1 lands outside p0 to p1. d0 and d1 must differ,
// and with log the value and both ends must be positive.
double AxisMap::ToPixel(double value) const {
  if (log) {
    const double l0 = std::log10(d0);
    const double l1 = std::log10(d1);
    return p0 + (std::log10(value) - l0) / (l1 - l0) * (p1 - p0);
  }
  return p0 + (value - d0) / (d1 - d0) * (p1 - p0);
}

double AxisMap::ToData(double pixel) const {
  const double f = (pixel - p0) / (p1 - p0);
  if (log) {
    const double l0 = std::log10(d0);
    const double l1 = std::log10(d1);
    return std::pow(10.0, l0 + f * (l1 - l0));
  }
  return d0 + f * (d1 - d0);
}

std::optional<std::size_t> NearestPoint(std::span<const double> xs, std::span<const double> ys,
                                        double px, double py, double radius) {
  std::optional<std::size_t> best;
  double bestDistance = radius * radius;
  for (std::size_t k = 0; k < std::min(xs.size(), ys.size()); ++k) {
    if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
    const double d = (xs[k] - px) * (xs[k] - px) + (ys[k] - py) * (ys[k] - py);
    // Equality counts, so a point exactly on the radius is found, and of two equally near points
    // the later one wins.
    if (d <= bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

SeriesStyle StyleOfSeries(std::size_t index) {
  // Lightness falls off in steps from the first to the last, so that each
  // grey tone differs from its neighbours; the dashes tell them apart too.
  static constexpr std::array<SeriesStyle, 6> kStyles = {{
      {{0, 60, 150}, 0},     // dark blue, solid
      {{213, 94, 0}, 1},     // vermilion, dashed
      {{30, 30, 30}, 3},     // near black, dash-dot
      {{0, 158, 115}, 2},    // bluish green, dotted
      {{204, 121, 167}, 4},  // reddish purple, dash-dot-dot
      {{230, 159, 0}, 5},    // orange, long dash
  }};
  // Styles repeat after the sixth, so index 6 looks like index 0.
  return kStyles[index % kStyles.size()];
}

PlanePoint TriangleToPlane(double x1, double x2, double x3) {
  (void)x2;  // corner 2 lies at the origin
  // The point is the corners' average weighted by the fractions: (0.2, 0.3, 0.5) gives u = 0.1 +
  // 0.5 = 0.6 and v = 0.173.
  const double top = std::sqrt(3.0) / 2;
  return {x1 * 0.5 + x3 * 1.0, x1 * top};
}

std::array<double, 3> PlaneToTriangle(PlanePoint p) {
  // Undoes TriangleToPlane: v alone fixes x1, u less half of x1 leaves x3, and x2 is the remainder
  // to 1.
  const double x1 = p.v / (std::sqrt(3.0) / 2);
  const double x3 = p.u - 0.5 * x1;
  return {x1, 1.0 - x1 - x3, x3};
}

std::array<int, 3> MapColour(double t) {
  // Samples of a perceptually even scale from dark blue-violet to yellow,
  // each lighter than the one before.
  static constexpr std::array<std::array<double, 3>, 9> kScale = {{
      {68, 1, 84},
      {72, 40, 120},
      {62, 74, 137},
      {49, 104, 142},
      {38, 130, 142},
      {31, 158, 137},
      {53, 183, 121},
      {110, 206, 88},
      {253, 231, 37},
  }};
  // Must come before the clamp, which would let NaN through to the index conversion.
  if (!std::isfinite(t)) t = 0;
  t = std::clamp(t, 0.0, 1.0);
  const double at = t * (kScale.size() - 1);
  // Capped so that k + 1 exists; t = 1 gives k = 7 and f = 1, the last sample. t = 0.3 gives k = 2
  // and f = 0.4, hence (57, 86, 139).
  const std::size_t k = std::min(static_cast<std::size_t>(at), kScale.size() - 2);
  const double f = at - static_cast<double>(k);
  std::array<int, 3> rgb{};
  for (std::size_t c = 0; c < 3; ++c) {
    rgb[c] = static_cast<int>(std::lround(kScale[k][c] + f * (kScale[k + 1][c] - kScale[k][c])));
  }
  return rgb;
}

std::size_t GridIndex(int steps, int i, int j) {
  const auto s = static_cast<std::size_t>(steps);
  const auto ui = static_cast<std::size_t>(i);
  // Row i holds steps - i + 1 nodes, and the first two terms add up the rows before it. With 4
  // steps, node (2, 1) follows rows of 5 and 4 nodes: 10 - 1 + 1 = 10. The indices are not
  // checked.
  return ui * (s + 1) - ui * (ui - (ui > 0 ? 1 : 0)) / 2 + static_cast<std::size_t>(j);
}

std::vector<ContourSegment> ContourLines(int steps, std::span<const std::optional<double>> values,
                                         double level) {
  std::vector<ContourSegment> segments;
  // Node (steps, 0) is the last in grid order, so its index plus one is the node count. Longer
  // input is accepted.
  if (steps < 1 || values.size() < GridIndex(steps, steps, 0) + 1) return segments;
  // A double, so that i / n below is not an integer division.
  const double n = steps;
  struct Node {
    PlanePoint p;
    double value;
  };
  auto node = [&](int i, int j, Node& out) {
    const std::optional<double>& v = values[GridIndex(steps, i, j)];
    if (!v || !std::isfinite(*v)) return false;
    out = {TriangleToPlane(i / n, j / n, (steps - i - j) / n), *v};
    return true;
  };
  // One cell: the points where the level crosses its edges.
  auto cell = [&](const Node& a, const Node& b, const Node& c) {
    std::array<PlanePoint, 3> crossing{};
    int count = 0;
    const std::array<std::array<const Node*, 2>, 3> edges = {{{&a, &b}, {&b, &c}, {&c, &a}}};
    for (const auto& [p, q] : edges) {
      // A node exactly at the level counts as above, so a cell has either no crossed edge or two,
      // and the two values of a crossed edge always differ, which keeps the division valid. Values
      // 1, 3, 5 at level 2 cross a-b at 0.5 and c-a at 0.75.
      const bool pAbove = p->value >= level;
      const bool qAbove = q->value >= level;
      if (pAbove == qAbove || count == 2) continue;
      const double f = (level - p->value) / (q->value - p->value);
      crossing[static_cast<std::size_t>(count++)] = {p->p.u + f * (q->p.u - p->p.u),
                                                     p->p.v + f * (q->p.v - p->p.v)};
    }
    if (count == 2) segments.push_back({crossing[0], crossing[1]});
  };
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps - i; ++j) {
      Node a;
      Node b;
      Node c;
      Node d;
      // The upward cell (i, j), (i + 1, j), (i, j + 1) ...
      if (node(i, j, a) && node(i + 1, j, b) && node(i, j + 1, c)) cell(a, b, c);
      // ... and the downward one (i + 1, j), (i + 1, j + 1), (i, j + 1).
      if (i + j + 2 <= steps && node(i + 1, j, b) && node(i + 1, j + 1, d) && node(i, j + 1, c)) {
        cell(b, d, c);
      }
    }
  }
  return segments;
}

}  // namespace solvexa::plot
