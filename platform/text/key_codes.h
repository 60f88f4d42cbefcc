// The character codes of the keys that the program's keystroke filters see
// besides printable characters (a KeyPress handler receives the code of the
// key, as a Windows-1252 character).
#pragma once

namespace solvexa {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEscape = 27;

}  // namespace solvexa
