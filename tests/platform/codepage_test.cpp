// Windows-1252 <-> UTF-8 conversion of the database file's texts.
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace solvexa {
namespace {

TEST(Codepage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8Length(text), 256u);
  const auto back = Utf8ToCp1252(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Codepage, MapsTheHighBytesToTheirCharacters) {
  struct Case {
    char byte;
    const char* utf8;
  } const cases[] = {
      {'\x80', "\u20AC"},  // euro sign
      {'\x81', "\u0081"},  // undefined in the code page: the control character
      {'\x8A', "\u0160"}, {'\x9F', "\u0178"}, {'\xA0', "\u00A0"},
      {'\xE9', "\u00E9"}, {'\xFF', "\u00FF"}, {'A', "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, c.byte)), c.utf8);
    const auto back = Utf8ToCp1252(c.utf8);
    ASSERT_TRUE(back.has_value()) << c.utf8;
    EXPECT_EQ(*back, std::string(1, c.byte));
  }
}

TEST(Codepage, RefusesWhatTheCodePageCannotHold) {
  const char* const refused[] = {
      "\u0100",            // outside the code page
      "caf\u00E9 \u4E2D",  // one bad character among good ones
      "\U0001F600",        // outside the basic plane
      "\u0080",            // the C1 control that the euro sign displaced
      "\xC3",              // truncated sequence
      "\xC0\xAF",          // overlong form of "/"
      "\xED\xA0\x80",      // surrogate
      "\xFF",              // not UTF-8 at all
  };
  for (const char* text : refused) {
    EXPECT_FALSE(Utf8ToCp1252(text).has_value()) << text;
    EXPECT_FALSE(IsCp1252Representable(text)) << text;
  }
  EXPECT_TRUE(IsCp1252Representable("n-octane \u00E9\u20AC"));
  EXPECT_EQ(Utf8Length("a\u00E9\u20AC"), 3u);
}

}  // namespace
}  // namespace solvexa
