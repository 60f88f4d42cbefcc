// The plot widget's decisions without a window: nice tick steps, tick
// positions and labels on linear and logarithmic axes, axis ranges, the
// data-to-pixel mapping, the nearest point, the series styles and colour
// scale in grey, and the Gibbs triangle's geometry and contour lines.
#include "ui/plot/plot_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace solvexa::plot {
namespace {

// Checks the arithmetic behind the plots through direct calls, mostly with tables of inputs and
// expected results. A rounded step decides where linear ticks sit and how many decimals their
// labels carry, axis ranges widen to such steps or to whole decades, and AxisMap turns a range
// into pixels. For the triangle, GridIndex fixes the order in which ContourLines expects its node
// values, and the two plane conversions let contour ends be checked as compositions. No state is
// shared between the tests.
TEST(PlotTicks, NiceStepIsOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double raw, step;
  } cases[] = {{0.07, 0.1}, {0.1, 0.1}, {0.11, 0.2}, {0.2, 0.2},   {0.21, 0.5},
               {0.5, 0.5},  {0.6, 1},   {1, 1},      {1.2, 2},     {3, 5},
               {7, 10},     {12.5, 20}, {450, 500},  {1e-7, 1e-7}, {3e-7, 5e-7}};
  // The step is rounded up, never down: 0.11 becomes 0.2 and 450 becomes 500, while a value that
  // is already nice, such as 0.2, stays.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.raw), c.step) << c.raw;
  // Zero and negative input give 1, so the result can still be used as a step.
  EXPECT_EQ(NiceStep(0), 1.0);
  EXPECT_EQ(NiceStep(-3), 1.0);
}

TEST(PlotTicks, LinearTicksSitOnWholeMultiplesInsideTheRange) {
  const struct {
    double lo, hi;
    int maxTicks;
    std::vector<double> values;
  } cases[] = {
      {0, 1, 6, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {0, 1, 11, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
      {-0.3, 0.3, 7, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      {273.15, 373.15, 6, {280, 300, 320, 340, 360}},
      {0.95, 4.4, 8, {1, 1.5, 2, 2.5, 3, 3.5, 4}},
      {1e-6, 5e-6, 5, {1e-6, 2e-6, 3e-6, 4e-6, 5e-6}},
  };
  // For 273.15 to 373.15 with at most 6 ticks, a step of 10 would give ten ticks, so the step is
  // 20 and the first multiple inside the range is 280.
  for (const auto& c : cases) {
    const Ticks t = LinearTicks(c.lo, c.hi, c.maxTicks);
    ASSERT_EQ(t.values.size(), c.values.size()) << c.lo << ".." << c.hi;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_NEAR(t.values[k], c.values[k], 1e-12 * std::max(1.0, std::abs(c.values[k])));
      // A negative zero compares equal to 0 and would pass the check above; the range from -0.3 to
      // 0.3 is the one that could produce it.
      EXPECT_FALSE(std::signbit(t.values[k]) && t.values[k] == 0) << "-0 at " << k;
    }
  }
  // An empty, reversed or NaN range yields no ticks at all.
  EXPECT_TRUE(LinearTicks(1, 1, 5).values.empty());
  EXPECT_TRUE(LinearTicks(2, 1, 5).values.empty());
  EXPECT_TRUE(LinearTicks(0, NAN, 5).values.empty());
}

TEST(PlotTicks, LogTicksAreDecadesOrOneTwoFive) {
  EXPECT_EQ(LogTicks(1, 1000, 8).values, (std::vector<double>{1, 10, 100, 1000}));
  EXPECT_EQ(LogTicks(0.5, 20, 8).values, (std::vector<double>{0.5, 1, 2, 5, 10, 20}));
  // Twelve decades in at most about seven ticks: every second decade.
  const Ticks wide = LogTicks(1e-6, 1e6, 7);
  // On a logarithmic axis this step counts decades: 1e-6, 1e-4 and so on up to 1e6 make seven
  // ticks.
  EXPECT_EQ(wide.step, 2);
  EXPECT_EQ(wide.values.size(), 7u);
  EXPECT_DOUBLE_EQ(wide.values.front(), 1e-6);
  EXPECT_DOUBLE_EQ(wide.values.back(), 1e6);
  // Zero has no logarithm, so a range starting there gets no ticks.
  EXPECT_TRUE(LogTicks(0, 10, 8).values.empty());
}

TEST(PlotTicks, LabelsCarryTheDecimalsTheStepNeeds) {
  // The step sets the decimals: 0.25 with step 0.05 needs two. Values like 1e-17 are rounding
  // residue next to a step of 0.1 and must read 0, without a minus sign.
  const struct {
    double value, step;
    const char* text;
  } cases[] = {
      {0, 0.2, "0"},
      {0.4, 0.2, "0.4"},
      {1.5, 0.5, "1.5"},
      {0.25, 0.05, "0.25"},
      {300, 20, "300"},
      {-0.1, 0.1, "-0.1"},
      {1e-17, 0.1, "0"},
      {-1e-17, 0.1, "0"},
      {2e6, 1e6, "2e+06"},
      {2.5e6, 5e5, "2.5e+06"},
      {5e-5, 1e-5, "5e-05"},
      {0.0001, 0.0001, "0.0001"},
      {373.15, 0.05, "373.15"},
  };
  for (const auto& c : cases) EXPECT_EQ(TickLabel(c.value, c.step), c.text) << c.value;
  const struct {
    double value;
    const char* text;
  } logCases[] = {{0.01, "0.01"}, {1, "1"}, {1000, "1000"}, {1e6, "1e+06"}, {1e-5, "1e-05"}};
  for (const auto& c : logCases) EXPECT_EQ(LogTickLabel(c.value), c.text) << c.value;
  EXPECT_EQ(ValueText(-0.0), "0");
  EXPECT_EQ(ValueText(3.5660001), "3.566");
}

TEST(PlotRanges, AxisRangeWidensToTicksOrDecades) {
  // For 0.03 to 0.33 the step is 0.05, which widens the range to 0 and 0.35. A single value gets
  // room on both sides, 2 becoming 1.8 to 2.2. Values that are not finite are ignored, and so are
  // those not above zero on a logarithmic axis, where 0.5 and 3 are left and give 0.1 to 10.
  const struct {
    std::vector<double> values;
    bool log;
    Range range;
  } cases[] = {
      {{1, 3.566}, false, {1, 4}},
      {{0.03, 0.33}, false, {0, 0.35}},
      {{-0.2, 1.27}, false, {-0.5, 1.5}},
      {{2, 2}, false, {1.8, 2.2}},
      {{0, 0}, false, {-1, 1}},
      {{NAN, INFINITY}, false, {0, 1}},
      {{}, false, {0, 1}},
      {{1, 6882.9}, true, {1, 10000}},
      {{-1, 0, 0.5, 3}, true, {0.1, 10}},
      {{10, 10}, true, {10, 100}},
      {{-1, 0}, true, {1, 10}},
  };
  for (const auto& c : cases) {
    const Range r = AxisRange(c.values, c.log, 8);
    EXPECT_NEAR(r.lo, c.range.lo, 1e-12) << c.values.size() << (c.log ? " log" : "");
    EXPECT_NEAR(r.hi, c.range.hi, 1e-9) << c.values.size() << (c.log ? " log" : "");
  }
}

TEST(PlotRanges, AxisMapsDataToPixelsAndBack) {
  const AxisMap x{0, 1, 72, 572, false};
  EXPECT_DOUBLE_EQ(x.ToPixel(0), 72);
  // Halfway along the data is halfway along the pixels: 72 + 0.5 * 500 = 322.
  EXPECT_DOUBLE_EQ(x.ToPixel(0.5), 322);
  EXPECT_DOUBLE_EQ(x.ToPixel(1), 572);
  EXPECT_DOUBLE_EQ(x.ToData(322), 0.5);
  // A y axis grows upwards: its first data value sits at the larger pixel.
  const AxisMap y{1, 1000, 400, 100, true};
  EXPECT_DOUBLE_EQ(y.ToPixel(1), 400);
  // 10 is one of the three decades from 1 to 1000, so it lies a third of the way: 400 - 300 / 3 =
  // 300.
  EXPECT_DOUBLE_EQ(y.ToPixel(10), 300);
  EXPECT_DOUBLE_EQ(y.ToPixel(1000), 100);
  for (const double v : {1.0, 3.0, 42.0, 999.0}) EXPECT_NEAR(y.ToData(y.ToPixel(v)), v, 1e-12 * v);
}

TEST(PlotRanges, NearestPointWithinTheRadius) {
  const std::vector<double> xs = {10, 20, NAN, 40};
  const std::vector<double> ys = {10, 10, 10, 10};
  // The distance uses both coordinates: (18, 12) is about 2.8 from (20, 10), inside the radius of
  // 5.
  EXPECT_EQ(NearestPoint(xs, ys, 18, 12, 5), 1u);
  EXPECT_EQ(NearestPoint(xs, ys, 31, 10, 20), 3u);  // 40 is nearer than 20; NaN is skipped
  EXPECT_EQ(NearestPoint(xs, ys, 30, 10, 5), std::nullopt);
  EXPECT_EQ(NearestPoint({}, {}, 0, 0, 100), std::nullopt);
}

// The usual luma weights, giving roughly the grey that a colour becomes in a black-and-white
// print.
double Grey(const std::array<int, 3>& rgb) {
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

TEST(PlotStyles, SeriesDifferInGreyOrInDashAndTheScaleGetsLighter) {
  // Each pair among the first six series must differ in dash and also by more than 8 grey levels
  // out of 255.
  for (std::size_t a = 0; a < 6; ++a) {
    for (std::size_t b = a + 1; b < 6; ++b) {
      const SeriesStyle sa = StyleOfSeries(a);
      const SeriesStyle sb = StyleOfSeries(b);
      EXPECT_NE(sa.dash, sb.dash) << a << " " << b;
      EXPECT_GT(std::abs(Grey(sa.rgb) - Grey(sb.rgb)), 8) << a << " " << b;
    }
  }
  // Starting below zero lets the first colour pass even if it is pure black.
  double previous = -1;
  for (int k = 0; k <= 20; ++k) {
    const double grey = Grey(MapColour(k / 20.0));
    EXPECT_GT(grey, previous) << k;
    previous = grey;
  }
  // Positions outside 0 to 1 are clamped to the nearer end, and NaN takes the low end.
  EXPECT_EQ(MapColour(-1), MapColour(0));
  EXPECT_EQ(MapColour(2), MapColour(1));
  EXPECT_EQ(MapColour(NAN), MapColour(0));
}

TEST(PlotTriangle, CornersAndRoundTrip) {
  // The first component's corner is at the top, the second's at the origin and the third's at u =
  // 1, so the sides have length 1.
  const PlanePoint top = TriangleToPlane(1, 0, 0);
  EXPECT_DOUBLE_EQ(top.u, 0.5);
  EXPECT_DOUBLE_EQ(top.v, std::sqrt(3.0) / 2);
  EXPECT_DOUBLE_EQ(TriangleToPlane(0, 1, 0).u, 0);
  EXPECT_DOUBLE_EQ(TriangleToPlane(0, 0, 1).u, 1);
  for (const auto& x :
       {std::array<double, 3>{0.2, 0.3, 0.5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0, 0.25, 0.75}}) {
    const auto back = PlaneToTriangle(TriangleToPlane(x[0], x[1], x[2]));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], x[k], 1e-15);
  }
  // Outside the triangle one fraction is negative.
  const auto outside = PlaneToTriangle({0.05, 0.5});
  // Here x1 = 0.5 / 0.866 = 0.577 and x3 = 0.05 - 0.577 / 2 = -0.239, so the point lies beyond the
  // left side.
  EXPECT_TRUE(outside[0] < 0 || outside[1] < 0 || outside[2] < 0);
}

TEST(PlotTriangle, GridIndexFollowsTheSweepOrder) {
  std::size_t k = 0;
  for (int i = 0; i <= 5; ++i) {
    // Row i holds 6 - i nodes, so the six nodes of row 0 take 0 to 5 and (1, 0) is number 6.
    for (int j = 0; j <= 5 - i; ++j) EXPECT_EQ(GridIndex(5, i, j), k++) << i << "," << j;
  }
}

TEST(PlotTriangle, ContourOfALinearFieldIsTheStraightLineOfItsLevel) {
  constexpr int kSteps = 10;
  // The value is x1 itself: the level 0.45 is the line x1 = 0.45 across
  // the triangle, made of one segment per cell it crosses.
  std::vector<std::optional<double>> values;
  // The nodes are filled in the order of GridIndex. Since x1 takes whole tenths, the level 0.45
  // passes between two rows and meets no node.
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps - i; ++j) values.emplace_back(i / 10.0);
  }
  const auto segments = ContourLines(kSteps, values, 0.45);
  ASSERT_FALSE(segments.empty());
  double length = 0;
  for (const ContourSegment& s : segments) {
    EXPECT_NEAR(PlaneToTriangle(s.a)[0], 0.45, 1e-12);
    EXPECT_NEAR(PlaneToTriangle(s.b)[0], 0.45, 1e-12);
    // The summed length would show a gap or a segment drawn twice, which the checks of the end
    // points alone would miss.
    length += std::hypot(s.b.u - s.a.u, s.b.v - s.a.v);
  }
  EXPECT_NEAR(length, 1 - 0.45, 1e-12);  // the side of the triangle at that height

  // A missing node blanks the cells around it; outside the range, no line.
  values[GridIndex(kSteps, 4, 3)] = std::nullopt;
  // The emptied node has x1 = 0.4, in the row just below the line, so cells the line crosses lose
  // their segments.
  EXPECT_LT(ContourLines(kSteps, values, 0.45).size(), segments.size());
  EXPECT_TRUE(ContourLines(kSteps, values, 2.0).empty());
  // Ten steps need 66 nodes; a list of three empty values gives no line.
  EXPECT_TRUE(ContourLines(kSteps, std::vector<std::optional<double>>(3), 0.5).empty());
}

}  // namespace
}  // namespace solvexa::plot
