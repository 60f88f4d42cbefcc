// Text from outside (a component name, a file name, an argument) as a
// one-line message shows it: every character printable, the text valid
// UTF-8, and its length bounded, so that a name can neither break the line,
// send control sequences to a terminal, nor flood it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace solvexa {

// The characters of a quoted text a message shows at most.
inline constexpr std::size_t kMessageTextChars = 80;

// `text` with backslash escapes for everything a terminal would act on or
// could not show: "\\" for a backslash, "\n", "\r", "\t", "\xHH" for the
// other control characters (C0 and DEL) and for each byte that is not part
// of a valid UTF-8 sequence, "\u{HHHH}" for the C1 controls, the line and
// paragraph separators and the bidirectional controls. Other characters,
// non-ASCII ones included, are kept.
[[nodiscard]] std::string EscapedForMessage(std::string_view text);

// The escaped text in single quotes, cut after kMessageTextChars characters
// of the text (never inside a character or an escape); a cut text ends in
// "..." inside the quotes and its length follows: 'abc...' (1048576 bytes).
[[nodiscard]] std::string QuotedForMessage(std::string_view text);

}  // namespace solvexa
