// Calls one evaluation of the model a given number of times on one of the
// benchmark mixtures, for counting instructions under callgrind
// (bench/callgrind-model runs it). Prints nothing but the last results, so
// that the calls cannot be left out.
//
//   solvexa_model_count current|baseline|plain binary|six CALLS
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "bench/unifac_baseline.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "reference/mixtures.h"
#include "reference/unifac_plain.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s current|baseline|plain binary|six CALLS\n", argv[0]);
    return 2;
  }
  const std::string_view variant = argv[1];
  const std::string_view mixture = argv[2];
  const long calls = std::strtol(argv[3], nullptr, 10);
  using Model =
      bool (*)(const solvexa::GroupCountMatrix&, std::span<double>, double, std::span<double>);
  Model evaluate = &solvexa::UnifacGamma;
  if (variant == "baseline") {
    evaluate = &solvexa::bench::UnifacGammaBaseline;
  } else if (variant == "plain") {
    evaluate = &solvexa::reference::UnifacGammaPlain;
  } else if (variant != "current") {
    std::fprintf(stderr, "unknown variant %s\n", argv[1]);
    return 2;
  }
  solvexa::InitParameters();
  const bool six = mixture == "six";
  const solvexa::GroupCountMatrix groups =
      six ? solvexa::reference::MatrixOf(solvexa::reference::kSixComponents)
          : solvexa::reference::MatrixOf(
                {solvexa::reference::kOctane, solvexa::reference::kToluene});
  const std::vector<double> given = six ? solvexa::reference::kSixFractions : std::vector{0.5, 0.5};
  std::vector<double> x = given;
  std::vector<double> gamma(x.size());
  for (long n = 0; n < calls; ++n) {
    if (!evaluate(groups, x, 298.15, gamma)) return 1;
  }
  for (const double g : gamma) std::printf("%.17g\n", g);
  return 0;
}
