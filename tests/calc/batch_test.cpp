// The batch engine of solvexa-calc: numbers printed exactly as "%.*g"
// prints them, fields split as the batch splits them, the same results from
// the component cache and the kept matrix as from a fresh computation, and
// the same output, message and status for any number of jobs, also when a
// bad line stops the batch blocks into the input.
#include "app/calc/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/calc/calculator.h"
#include "app/calc/calculator_parts.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A program directory of this test run: without a database file unless a
// test writes one.
fs::path ProgramDirectory(const std::string& name) {
  return fs::temp_directory_path() /
         ("solvexa-batch-test-" + name + "-" + std::to_string(::getpid()));
}

// By default no database: most batches below name their components by
// group text.
Result Calc(const std::vector<std::string>& args, const std::string& input,
            const fs::path& dir = ProgramDirectory("none")) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Result r;
  r.status = solvexa::calc::RunCalculator(args, in, out, err, dir);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string Printf(double value, int precision) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.*g", precision, value);
  return {text, static_cast<std::size_t>(n)};
}

TEST(BatchNumbers, PrintedExactlyAsPrintfPrintsThem) {
  // Zeros, the ends of the range, subnormals, exact midpoints of some
  // precision (n / 2^k), carries into a new digit, powers of ten.
  const double edges[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.1,
                          1e-5,
                          0.0001,
                          0.5,
                          0.25,
                          0.125,
                          0.0625,
                          2.5,
                          12.5,
                          1234.5,
                          0.375,
                          99.5,
                          999999.5,
                          9.9999999999,
                          0.00099999995,
                          9.99995,
                          100000,
                          1e15,
                          1e16,
                          1e17,
                          123456789012345678.0,
                          1e100,
                          1e-300,
                          5e-324,
                          2.2250738585072014e-308,
                          1.7976931348623157e308,
                          2321.2434,
                          1.10371,
                          1e-120};
  std::mt19937_64 random(20261220);
  std::vector<double> values(std::begin(edges), std::end(edges));
  for (int n = 0; n < 20000; ++n) {
    // Any finite double: random bits, NaN and infinity left out.
    const double v = std::bit_cast<double>(random());
    if (std::isfinite(v)) values.push_back(v);
    // And decimals of few digits, as fractions and temperatures are typed.
    values.push_back(static_cast<double>(random() % 100000) / std::pow(10.0, random() % 9));
  }
  for (int precision = 1; precision <= 17; ++precision) {
    for (const double v : values) {
      std::string text;
      solvexa::calc::AppendNumber(text, v, precision);
      ASSERT_EQ(text, Printf(v, precision)) << "precision " << precision;
    }
  }
}

TEST(BatchNumbers, ReadExactlyAsFromCharsReadsThem) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0.5",
                                    "5.",
                                    ".5",
                                    "298.15",
                                    "1e3",
                                    "0.1",
                                    "123456789012345",
                                    "1234567890123456",
                                    "9007199254740993",
                                    "-.25"};
  std::mt19937_64 random(42);
  for (int n = 0; n < 20000; ++n) {
    std::string digits = std::to_string(random() % 1000000000000000ull);
    const std::size_t point = random() % (digits.size() + 1);
    if (random() % 4 != 0) digits.insert(point, ".");
    if (random() % 3 == 0) digits.insert(0, "-");
    texts.push_back(digits);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    const std::string_view unsigned_ = text[0] == '+' ? std::string_view(text).substr(1) : text;
    std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), expected);
    double value = 0;
    ASSERT_EQ(solvexa::calc::ParseNumber(text, value), solvexa::calc::NumberStatus::kOk) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(BatchFields, SplitAtSpacesTabsAndCarriageReturns) {
  struct Case {
    const char* line;
    std::vector<std::string_view> fields;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\r", {}},
      {"300 1,2;2,6; 0.5", {"300", "1,2;2,6;", "0.5"}},
      {"\t300\t\ta  b\r", {"300", "a", "b"}},
      {"x", {"x"}},
      // A name in double quotes, spaces and all; the quotes are not part of it.
      {"300 \"methyl ethyl ketone\" 0.5\t\"a\"\r", {"300", "methyl ethyl ketone", "0.5", "a"}},
      {"\"\" 1", {"", "1"}},
  };
  std::vector<std::string_view> fields;
  for (const Case& c : cases) {
    EXPECT_EQ(solvexa::calc::SplitFields(c.line, fields), "") << c.line;
    EXPECT_EQ(fields, c.fields) << '"' << c.line << '"';
  }
  const Case errors[] = {{"300 \"water 1", {}}, {"300 \"water\"x 1", {}}};
  for (const Case& c : errors) {
    EXPECT_NE(solvexa::calc::SplitFields(c.line, fields), "") << c.line;
  }
}

// Each line of a batch computed on its own, as a batch of one line.
std::string LineByLine(const std::string& input) {
  std::string expected;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    const Result one = Calc({"--batch", "--jobs", "1"}, line + "\n");
    EXPECT_EQ(one.status, 0) << line << ": " << one.err;
    expected += one.out;
  }
  return expected;
}

TEST(BatchCache, RepeatedAndChangingComponentsGiveFreshResults) {
  // Components that come back, change order and number, share subgroups,
  // and more distinct texts than the cache has slots.
  std::string input =
      "300 1,2;2,6; 0.5 10,5;12,1; 0.5\n"
      "310 10,5;12,1; 0.5 1,2;2,6; 0.5\n"
      "320 1,2;2,6; 0.2 10,5;12,1; 0.3 17,1; 0.5\n"
      "330 1,2;2,6; 0.2 10,5;12,1; 0.8\n"
      "340 1,2;2,6; 1\n"
      "350 1,2;2,4; 0.4 1,2;2,6; 0.6\n";
  for (int n = 1; n <= 1500; ++n) {
    input += "300 1,2;2," + std::to_string(n) + "; 0.5 10,5;12,1; 0.5\n";
    input += "300 10,5;12,1; 0.5 1,2;2," + std::to_string(n) + "; 0.5\n";
  }
  input += "300 1,2;2,6; 0.5 10,5;12,1; 0.5\n";
  const Result batch = Calc({"--batch", "--jobs", "1"}, input);
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.out, LineByLine(input));
}

TEST(BatchCache, ComponentsOfOneLineThatShareASlot) {
  // Pairs of texts that take the same slot of the cache: the second must
  // not take the first one's place in the line.
  const std::pair<std::string, std::string> pairs[] = {{"55,6;", "7,1;"}, {"55,5;", "7,2;"}};
  for (const auto& [a, b] : pairs) {
    std::string line = "338 ";
    line.append(a).append(" 0.5 ").append(b).append(" 0.5\n");
    const Result batch = Calc({"--batch"}, line);
    const Result alone = Calc({"--", "338", a, "0.5", b, "0.5"}, "");
    ASSERT_EQ(alone.status, 0) << alone.err;
    std::string expected;
    std::istringstream rows(alone.out);
    for (std::string row; std::getline(rows, row);) {
      if (!expected.empty()) expected += '\t';
      expected += row.substr(row.rfind('\t') + 1);
    }
    EXPECT_EQ(batch.out, expected + "\n") << a << " " << b;
  }
}

// A batch of `lines` mixtures of varying components, temperatures and
// fractions, several blocks of input long.
std::string LongBatch(int lines) {
  const char* components[] = {"1,2;2,6;", "10,5;12,1;", "10,6;",
                              "17,1;",    "1,2;2,4;",   "1,1;2,1;15,1;"};
  std::mt19937 random(7);
  std::string input;
  for (int n = 0; n < lines; ++n) {
    const char* a = components[random() % 6];
    const char* b = components[random() % 6];
    const double x = (random() % 1000) / 1000.0;
    char line[128];
    std::snprintf(line, sizeof line, "%.2f %s %.3f %s %.3f\n", 280.0 + (random() % 8000) / 100.0, a,
                  x, b, 1.0 - x);
    input += line;
    if (n % 5000 == 0) input += "# a comment\n\n";
  }
  return input;
}

TEST(BatchJobs, SameOutputMessageAndStatusForAnyNumberOfJobs) {
  const std::string good = LongBatch(30000);  // about 1 MB: several blocks
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::string message;  // on err, "" when none
  };
  std::string badName = good;
  badName.insert(good.find('\n', good.size() * 3 / 4) + 1, "300 1,2;2,6; 0.5 nonesuch 0.5\n");
  std::string refused = good;
  refused.insert(good.find('\n', good.size() / 2) + 1, "5 17,1; 0.5 24,1; 0.5\n");
  std::string lastLine = good + "300 1,2;2,6; 0.5 10,5;12,1; 0.5 extra";
  const auto lineOf = [](const std::string& text, const std::string& line) {
    const std::size_t at = text.find("\n" + line) + 1;
    return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
  };
  const Case cases[] = {
      {"all good", good, 0, ""},
      {"an unknown name", badName, 2,
       "line " + lineOf(badName, "300 1,2;2,6; 0.5 nonesuch") + ": unknown component name"},
      {"a mixture the model refuses", refused, 1,
       "line " + lineOf(refused, "5 17,1;") + ": the UNIFAC model cannot compute"},
      {"a bad last line without a line end", lastLine, 2,
       "line " + lineOf(lastLine, "300 1,2;2,6; 0.5 10,5;12,1; 0.5 extra") +
           ": component 'extra' has no FRACTION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result one = Calc({"--batch", "--jobs", "1"}, c.input);
    EXPECT_EQ(one.status, c.status);
    if (c.message.empty()) {
      EXPECT_EQ(one.err, "");
    } else {
      EXPECT_EQ(one.err.find("solvexa-calc: " + c.message), 0u) << one.err;
    }
    for (const char* jobs : {"2", "3", "8"}) {
      const Result many = Calc({"--batch", "--jobs", jobs}, c.input);
      EXPECT_EQ(many.status, one.status) << jobs << " jobs";
      EXPECT_EQ(many.err, one.err) << jobs << " jobs";
      EXPECT_TRUE(many.out == one.out) << jobs << " jobs: the output differs";
    }
  }
  // Every line's results as computed on its own (a sample of the lines).
  const std::string head = good.substr(0, good.find('\n', 20000) + 1);
  EXPECT_EQ(Calc({"--batch", "--jobs", "4"}, head).out, LineByLine(head));
}

// An output that takes `room` bytes and then refuses every write, as a pipe
// whose reader has gone does with SIGPIPE ignored.
class ShortOutput : public std::streambuf {
 public:
  explicit ShortOutput(std::size_t room) : room_(room) {}

 protected:
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override {
    const auto n = static_cast<std::size_t>(count);
    if (n > room_) return 0;
    room_ -= n;
    return count;
  }
  int_type overflow(int_type c) override {
    return xsputn(nullptr, 1) == 1 ? traits_type::not_eof(c) : traits_type::eof();
  }

 private:
  std::size_t room_;
};

// An input that counts how much of it was read.
class CountedInput : public std::stringbuf {
 public:
  explicit CountedInput(const std::string& text) : std::stringbuf(text) {}
  [[nodiscard]] std::size_t Taken() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// The first write that fails stops the batch on every thread: the status
// says the results could not be written, and the rest of the input is left
// unread instead of being computed for nobody.
TEST(BatchJobs, FirstFailedWriteStopsEveryThread) {
  const std::string input = LongBatch(200000);  // about 7 MB
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string(jobs) + " jobs");
    CountedInput source(input);
    std::istream in(&source);
    ShortOutput sink(100000);
    std::ostream out(&sink);
    std::ostringstream err;
    EXPECT_EQ(solvexa::calc::RunCalculator({"--batch", "--jobs", jobs}, in, out, err,
                                           ProgramDirectory("none")),
              solvexa::calc::kExitCannotWrite);
    EXPECT_EQ(err.str().find("solvexa-calc: cannot write the results after line "), 0u)
        << err.str();
    // At most the ring of blocks in flight (32 of 64 KiB for 4 jobs) is read past the failure.
    EXPECT_LT(source.Taken(), input.size() / 2);
  }
}

TEST(BatchJobs, NamesFromTheDatabaseOnEveryThread) {
  // The threads share the database: the same batch by names and by group
  // texts gives the same results for any number of jobs, and an unknown
  // name blocks into the input stops it at its line.
  const std::pair<const char*, const char*> records[] = {{"octane-1", "1,2;2,6;"},
                                                         {"toluene-1", "10,5;12,1;"},
                                                         {"benzene-1", "10,6;"},
                                                         {"water-1", "17,1;"}};
  const fs::path dir = ProgramDirectory("names");
  fs::create_directories(dir);
  {
    std::string bytes{static_cast<char>(std::size(records)), '\0'};
    for (const auto& [name, groups] : records) {
      bytes += name + std::string(20 - std::strlen(name), ' ');
      bytes += groups + std::string(44 - std::strlen(groups), ' ');
    }
    std::ofstream(dir / "DATABASE.SVX", std::ios::binary) << bytes;
  }
  std::string byName;
  std::string byText;
  const auto line = [](int t, const char* a, const char* b) {
    std::string text = std::to_string(t);
    text += ' ';
    text += a;
    text += " 0.3 ";
    text += b;
    text += " 0.7\n";
    return text;
  };
  std::mt19937 random(11);
  for (int n = 0; n < 30000; ++n) {
    const auto& a = records[random() % std::size(records)];
    const auto& b = records[random() % std::size(records)];
    const int t = 290 + static_cast<int>(random() % 40);
    // Some lines mix a name and a group text.
    byName += line(t, a.first, n % 3 == 0 ? b.second : b.first);
    byText += line(t, a.second, b.second);
  }
  std::string unknown = byName;
  unknown.insert(unknown.find('\n', unknown.size() * 2 / 3) + 1, "300 octane-1 0.5 nonesuch 0.5\n");
  const Result text = Calc({"--batch", "--jobs", "1"}, byText);
  ASSERT_EQ(text.status, 0) << text.err;
  const Result stopped = Calc({"--batch", "--jobs", "1"}, unknown, dir);
  EXPECT_EQ(stopped.status, 2);
  EXPECT_NE(stopped.err.find("unknown component name 'nonesuch'"), std::string::npos)
      << stopped.err;
  for (const char* jobs : {"1", "2", "8"}) {
    const Result names = Calc({"--batch", "--jobs", jobs}, byName, dir);
    EXPECT_EQ(names.status, 0) << jobs << " jobs: " << names.err;
    EXPECT_TRUE(names.out == text.out) << jobs << " jobs: the output differs";
    const Result many = Calc({"--batch", "--jobs", jobs}, unknown, dir);
    EXPECT_EQ(many.status, stopped.status) << jobs << " jobs";
    EXPECT_EQ(many.err, stopped.err) << jobs << " jobs";
    EXPECT_TRUE(many.out == stopped.out) << jobs << " jobs: the output differs";
  }
  fs::remove_all(dir);
}

TEST(BatchJobs, RefusedCounts) {
  for (const char* jobs : {"0", "-1", "x", "1025", ""}) {
    const Result r = Calc({"--jobs", jobs, "--batch"}, "");
    EXPECT_EQ(r.status, 2) << jobs;
    EXPECT_NE(r.err.find("jobs"), std::string::npos) << r.err;
  }
}

}  // namespace
