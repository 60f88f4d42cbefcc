// The main window's menu bar as data: each menu's title and its items, each
// item naming the command it runs by the command's key (the toolbar's keys,
// "Library", and the views of the Diagrams window). Every title and item carries a mnemonic
// ("&File"), unique among the titles and within its menu, so that every command can be reached from
// the keyboard.
#pragma once

#include <span>
#include <string_view>

namespace solvexa {

struct MainMenuItem {
  std::string_view text;  // "&Calculate"; "…" marks an item that opens a window
  std::string_view key;   // the command: "Calculate"
  std::string_view name;  // object name of the item: "MenuCalculate"
  // The desktop's usual shortcut for the command, in QKeySequence's portable
  // text ("Ctrl+Q"); empty for none.
  std::string_view shortcut = {};
};

struct MainMenu {
  std::string_view title;  // "&File"
  std::string_view name;   // object name of the menu: "FileMenu"
  std::span<const MainMenuItem> items;
};

// The key prefix of the Parameters menu's items: "Parameters:unifac2"
// chooses the set "unifac2".
inline constexpr std::string_view kParametersKeyPrefix = "Parameters:";

// The menus from the left.
[[nodiscard]] std::span<const MainMenu> MainMenus();

// The mnemonic of a menu text, lower-cased (ASCII): the character after the
// first "&" that is not itself "&&"; 0 when the text has none.
[[nodiscard]] char MnemonicOf(std::string_view text);

}  // namespace solvexa
