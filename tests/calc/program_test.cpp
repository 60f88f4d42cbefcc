// The installed solvexa-calc program itself: its exit status and output for
// the n-octane / toluene example.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

TEST(CalculatorProgram, PrintsTheFirstWorkedExample) {
  const std::string command =
      std::string("'") + SOLVEXA_CALC_PROGRAM + "' 298.15 '1,2;2,6;' 0.5 '10,5;12,1;' 0.5";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 256> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out, "1,2;2,6;\t0.5\t1.10371\n10,5;12,1;\t0.5\t1.12461\n");
}
