// Echoed text in messages: escaped to printable UTF-8 on one line, and cut.
#include "platform/text/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace solvexa {
namespace {

TEST(MessageText, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string text;
    std::string shown;
  } const cases[] = {
      {"benzene", "benzene"},
      {"", ""},
      {"caf\u00E9 \u20AC \u6C34", "caf\u00E9 \u20AC \u6C34"},  // characters beyond ASCII stay
      {"a\nb", "a\\nb"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
      {"del\x7F", "del\\x7F"},
      {"\u0085next line", "\\u{0085}next line"},  // C1 control
      {"a\u2028b", "a\\u{2028}b"},
      {"abc\u202Efed", "abc\\u{202E}fed"},  // right-to-left override
      // Bytes that are no valid UTF-8: alone, cut short, overlong, a surrogate.
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"caf\xE9", "caf\\xE9"},
      {"\xC3", "\\xC3"},
      {"\xC0\x80", "\\xC0\\x80"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\x80x", "\\x80x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapedForMessage(c.text), c.shown);
    EXPECT_EQ(QuotedForMessage(c.text), "'" + c.shown + "'");
  }
}

TEST(MessageText, LongTextIsCutAtACharacterAndItsLengthGiven) {
  const std::string exact(kMessageTextChars, 'x');
  EXPECT_EQ(QuotedForMessage(exact), "'" + exact + "'");

  const std::string megabyte(1 << 20, 'n');
  EXPECT_EQ(QuotedForMessage(megabyte),
            "'" + std::string(kMessageTextChars, 'n') + "...' (1048576 bytes)");

  // Neither an escape nor a character of several bytes is split by the cut.
  std::string mixed;
  for (int i = 0; i < 100; ++i) mixed += "\u00E9\n";
  const std::string shown = QuotedForMessage(mixed);
  std::string expected = "'";
  for (std::size_t i = 0; i < kMessageTextChars / 2; ++i) expected += "\u00E9\\n";
  EXPECT_EQ(shown, expected + "...' (300 bytes)");
}

}  // namespace
}  // namespace solvexa
