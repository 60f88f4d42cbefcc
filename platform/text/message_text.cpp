// Escaping and cutting echoed text.
#include "platform/text/message_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace solvexa {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its
// code point; 0 when the bytes there are no valid sequence (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, or a
// value beyond U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, char32_t& code) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Characters shown as "\u{...}": C1 controls, line and paragraph
// separators, and the bidirectional controls that reorder what follows.
bool Invisible(char32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x200E && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069) || code == 0x061C || code == 0xFEFF;
}

// Appends the shown form of the character at the start of `text` and gives
// the number of bytes it took.
std::size_t AppendShown(std::string& out, std::string_view text) {
  std::array<char, 16> buffer{};
  char32_t code = 0;
  const std::size_t length = Utf8Sequence(text, code);
  if (length == 0) {
    std::snprintf(buffer.data(), buffer.size(), "\\x%02X", static_cast<std::uint8_t>(text[0]));
    out += buffer.data();
    return 1;
  }
  if (code == '\\') {
    out += "\\\\";
  } else if (code == '\n') {
    out += "\\n";
  } else if (code == '\r') {
    out += "\\r";
  } else if (code == '\t') {
    out += "\\t";
  } else if (code < 0x20 || code == 0x7F) {
    std::snprintf(buffer.data(), buffer.size(), "\\x%02X", static_cast<unsigned>(code));
    out += buffer.data();
  } else if (Invisible(code)) {
    std::snprintf(buffer.data(), buffer.size(), "\\u{%04X}", static_cast<unsigned>(code));
    out += buffer.data();
  } else {
    out.append(text.substr(0, length));
  }
  return length;
}

}  // namespace

std::string EscapedForMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) at += AppendShown(out, text.substr(at));
  return out;
}

std::string QuotedForMessage(std::string_view text) {
  std::string out = "'";
  std::size_t at = 0;
  for (std::size_t shown = 0; at < text.size() && shown < kMessageTextChars; ++shown) {
    at += AppendShown(out, text.substr(at));
  }
  if (at < text.size()) {
    out += "...' (" + std::to_string(text.size()) + " bytes)";
    return out;
  }
  return out + "'";
}

}  // namespace solvexa
