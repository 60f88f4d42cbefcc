// The single-byte code page of the database file (Windows-1252). In memory
// every text is UTF-8; the file holds one byte per character. The five bytes
// that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters U+0081 etc., as the system's own conversion does, so
// that every file byte survives a load and a save unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvexa {

// Decodes Windows-1252 bytes to UTF-8. Cannot fail.
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);

// Encodes UTF-8 text as Windows-1252 bytes, one per character. std::nullopt
// when the text holds a character that Windows-1252 cannot hold or is not
// valid UTF-8.
[[nodiscard]] std::optional<std::string> Utf8ToCp1252(std::string_view text);

// True when every character of the UTF-8 text can be stored in the file.
[[nodiscard]] bool IsCp1252Representable(std::string_view text);

// Number of characters (code points) of a UTF-8 text.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);

}  // namespace solvexa
