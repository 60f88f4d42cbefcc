// The decisions of the plot widget as plain functions: where the ticks of an
// axis go ("nice numbers", 1, 2 or 5 times a power of ten, and decades on a
// logarithmic axis), how a tick value is written, how data values map to
// pixels and back, the range an axis shows for its data, the point nearest
// the mouse, and the Gibbs triangle of a ternary map (its geometry, the
// colour scale and the contour lines). Standard C++ only, so that the same
// numbers hold on the screen and in every exported picture.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace solvexa::plot {

// ---- Ticks and labels ----------------------------------------------------------

// The smallest 1, 2 or 5 times a power of ten that is at least `raw` (> 0).
[[nodiscard]] double NiceStep(double raw);

struct Ticks {
  std::vector<double> values;  // ascending, inside [lo, hi]
  double step = 0.0;           // linear: the spacing; logarithmic: the spacing in decades
};

// Ticks at whole multiples of a nice step, at most about `maxTicks` of them,
// covering [lo, hi] (lo < hi). Each value is (integer) * step, so no rounding
// drift builds up, and zero is written 0, never -0.
[[nodiscard]] Ticks LinearTicks(double lo, double hi, int maxTicks);

// Ticks of a logarithmic axis over [lo, hi] (0 < lo < hi): every decade, or
// every second, fifth, ... decade when there are too many; the 2 and 5 of
// each decade as well when the range spans less than two decades.
[[nodiscard]] Ticks LogTicks(double lo, double hi, int maxTicks);

// The text of a tick value on a linear axis of spacing `step`: as many
// decimals as the step needs ("0.25", "1.5", "300"), and the exponent form
// for very large or very small numbers ("2e+06", "5e-05"); never "-0".
[[nodiscard]] std::string TickLabel(double value, double step);

// The text of a tick on a logarithmic axis ("0.01", "1", "1000", "1e+06").
[[nodiscard]] std::string LogTickLabel(double value);

// The text of a value in a read-out, with `digits` significant digits.
[[nodiscard]] std::string ValueText(double value, int digits = 6);

// ---- Ranges and mapping -------------------------------------------------------

struct Range {
  double lo = 0.0;
  double hi = 1.0;
  friend bool operator==(const Range&, const Range&) = default;
};

// The range an axis shows for `values`: from the smallest to the largest
// finite value (positive ones only when `log`), widened to the nearest ticks
// on a linear axis and to whole decades on a logarithmic one. A single value
// gets a range around it; no usable value gives [0, 1] (or [1, 10]).
[[nodiscard]] Range AxisRange(std::span<const double> values, bool log, int maxTicks);

// Data values along one axis to pixels and back: linear, or linear in
// log10 of the value. Pixel p0 stands for d0 and p1 for d1 (p1 < p0 for a
// y axis growing upwards).
struct AxisMap {
  double d0 = 0.0;
  double d1 = 1.0;
  double p0 = 0.0;
  double p1 = 1.0;
  bool log = false;

  [[nodiscard]] double ToPixel(double value) const;
  [[nodiscard]] double ToData(double pixel) const;
};

// Index of the point nearest (px, py) among points given in pixels, or
// std::nullopt when none lies within `radius` pixels. Non-finite points are
// never nearest.
[[nodiscard]] std::optional<std::size_t> NearestPoint(std::span<const double> xs,
                                                      std::span<const double> ys, double px,
                                                      double py, double radius);

// ---- Series styles ---------------------------------------------------------------

// A line style that stays apart from the others in grey print: the colours
// differ in lightness as well as in hue, and each has its own dash pattern.
struct SeriesStyle {
  std::array<int, 3> rgb{};
  int dash = 0;  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 long dash
};
[[nodiscard]] SeriesStyle StyleOfSeries(std::size_t index);

// ---- The Gibbs triangle --------------------------------------------------------

// A point of the triangle in the plane: corner 1 (x1 = 1) at the top
// (0.5, sqrt(3)/2), corner 2 bottom left (0, 0), corner 3 bottom right
// (1, 0); y grows upwards.
struct PlanePoint {
  double u = 0.0;
  double v = 0.0;
};
[[nodiscard]] PlanePoint TriangleToPlane(double x1, double x2, double x3);
// The mole fractions of a plane point (they sum to 1; outside the triangle
// one of them is negative).
[[nodiscard]] std::array<double, 3> PlaneToTriangle(PlanePoint p);

// Colour of a value on the map's scale, t in [0, 1] (clamped): dark blue
// through green to yellow, lighter at every step, so that the map reads in
// grey print too.
[[nodiscard]] std::array<int, 3> MapColour(double t);

// One straight piece of a contour line, between two plane points.
struct ContourSegment {
  PlanePoint a;
  PlanePoint b;
};

// The contour line of `level` over a triangular grid of `steps` steps whose
// node values are given in the grid order of the sweeps (i ascending, then
// j: node (i, j) has x1 = i / steps, x2 = j / steps); a missing value
// (std::nullopt) leaves the cells around it without line. Marching
// triangles: each grid cell crossed by the level contributes one segment.
[[nodiscard]] std::vector<ContourSegment> ContourLines(
    int steps, std::span<const std::optional<double>> values, double level);

// The index in grid order of node (i, j) of a grid of `steps` steps.
[[nodiscard]] std::size_t GridIndex(int steps, int i, int j);

// The liquid-liquid overlay of a ternary map, in the map's corner order (the
// fractions of corners 1, 2 and 3): each two-liquid region bounded by its
// binodal (a closed polygon), the tie lines drawn, and the plait points.
struct TernaryOverlay {
  std::vector<std::vector<std::array<double, 3>>> regions;
  std::vector<std::array<std::array<double, 3>, 2>> tieLines;
  std::vector<std::array<double, 3>> plaits;
};

}  // namespace solvexa::plot
