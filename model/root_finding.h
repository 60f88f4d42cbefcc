// Root finding for the phase-equilibrium calculations: Brent's method
// (R. P. Brent, Algorithms for Minimization without Derivatives, 1973,
// ch. 4), which keeps a bracket and takes inverse-quadratic or secant steps
// inside it, falling back to bisection whenever such a step would not shrink
// the bracket fast enough. It never leaves the bracket it is given. Beside
// it, the golden-section search for a least value in a bracket.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace solvexa {

struct RootOutcome {
  std::optional<double> root;  // empty when f failed (gave NaN) or the iterations ran out
  double value = 0.0;          // f(root)
  int evaluations = 0;
};

// A root of `f` in [a, b], where fa = f(a) and fb = f(b) are finite and of
// opposite signs (or one of them is 0). The root is returned once the
// bracket around it is at most 2 (tolerance / 2 + 2 eps |root|) wide, so it
// lies within `tolerance` of a sign change of f. `f` returns NaN when it
// cannot be evaluated; the search then stops without a root.
template <typename F>
[[nodiscard]] RootOutcome BrentRoot(F&& f, double a, double b, double fa, double fb,
                                    double tolerance, int maxEvaluations = 200) {
  RootOutcome outcome;
  if (fa == 0) {
    outcome.root = a;
    outcome.value = fa;
    return outcome;
  }
  if (fb == 0) {
    outcome.root = b;
    outcome.value = fb;
    return outcome;
  }
  if (!std::isfinite(fa) || !std::isfinite(fb) || (fa > 0) == (fb > 0)) return outcome;
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  double c = b;
  double fc = fb;
  double d = b - a;
  double e = d;
  while (outcome.evaluations < maxEvaluations) {
    if ((fb > 0) == (fc > 0)) {  // keep the root between b and c
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {  // b is the best estimate
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 2 * kEps * std::fabs(b) + 0.5 * tolerance;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0) {
      outcome.root = b;
      outcome.value = fb;
      return outcome;
    }
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p = 0;
      double q = 0;
      if (a == c) {  // secant
        p = 2 * xm * s;
        q = 1 - s;
      } else {  // inverse quadratic interpolation
        const double qa = fa / fc;
        const double r = fb / fc;
        p = s * (2 * xm * qa * (qa - r) - (b - a) * (r - 1));
        q = (qa - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2 * p < std::fmin(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {  // bisection
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = f(b);
    ++outcome.evaluations;
    if (!std::isfinite(fb)) return outcome;
  }
  return outcome;
}

// The middle of the bracket golden-section search narrows [a, b] to, at most
// `tolerance` wide, around a least value of `f` (a function with one least
// value in [a, b]; with more, one of them).
template <typename F>
[[nodiscard]] double GoldenSectionMinimum(F&& f, double a, double b, double tolerance) {
  const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
  double c = b - ratio * (b - a);
  double d = a + ratio * (b - a);
  double fc = f(c);
  double fd = f(d);
  while (b - a > tolerance) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - ratio * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + ratio * (b - a);
      fd = f(d);
    }
  }
  return 0.5 * (a + b);
}

}  // namespace solvexa
