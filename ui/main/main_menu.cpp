/*
 * Holds the menu bar as constant tables that are ready at compile time and handed out as a view,
 * so a caller may keep the span for the whole run. The menu rows refer to the item arrays by span,
 * so each array has to stand before the table that uses it.
 */
#include "ui/main/main_menu.h"

#include <array>

namespace solvexa {

namespace {

// The count is part of the type: a new row needs a higher one to compile, while a count set too
// high would add a blank item.
constexpr std::array<MainMenuItem, 1> kFileItems = {{
    {"E&xit", "Exit", "MenuExit", "Ctrl+Q"},
}};
// Rows with three strings leave the shortcut at its empty default.
constexpr std::array<MainMenuItem, 3> kEditItems = {{
    {"&Calculate", "Calculate", "MenuCalculate"},
    {"C&lear", "Clear", "MenuClear"},
    {"Co&py results", "Clipboard", "MenuClipboard"},
}};
constexpr std::array<MainMenuItem, 3> kComponentItems = {{
    {"&Define\u2026", "Define", "MenuDefine"},
    {"Data&base\u2026", "Database", "MenuDatabase"},
    {"&Library\u2026", "Library", "MenuLibrary", "Ctrl+L"},
}};
constexpr std::array<MainMenuItem, 4> kDiagramItems = {{
    {"&Composition curves\u2026", "CompositionCurves", "MenuCompositionCurves", "Ctrl+D"},
    {"&Phase diagram\u2026", "PhaseDiagram", "MenuPhaseDiagram"},
    {"&Temperature dependence\u2026", "TemperatureDependence", "MenuTemperatureDependence"},
    {"&Solvent screening\u2026", "SolventScreening", "MenuSolventScreening"},
}};
// The parameter sets (model/parameter_sets.h), one checked; key
// "Parameters:" and the set's name.
constexpr std::array<MainMenuItem, 3> kParameterItems = {{
    {"&standard: the program's own table", "Parameters:standard", "MenuParametersStandard"},
    {"&revised: the current published revision", "Parameters:revised", "MenuParametersRevised"},
    {"&unifac2: UNIFAC 2.0, no pair missing", "Parameters:unifac2", "MenuParametersUnifac2"},
}};
constexpr std::array<MainMenuItem, 1> kHelpItems = {{
    {"&About", "About", "MenuAbout", "F1"},
}};

constexpr std::array<MainMenu, 6> kMenus = {{
    {"&File", "FileMenu", kFileItems},
    {"&Edit", "EditMenu", kEditItems},
    {"&Components", "ComponentsMenu", kComponentItems},
    {"&Diagrams", "DiagramsMenu", kDiagramItems},
    {"&Parameters", "ParametersMenu", kParameterItems},
    {"&Help", "HelpMenu", kHelpItems},
}};

}  // namespace

std::span<const MainMenu> MainMenus() { return kMenus; }

// The loop stops one short of the end so that text[i + 1] exists; a lone "&" at the end therefore
// gives 0. "Co&py results" gives 'p'.
char MnemonicOf(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // "&&" is a plain "&"
      continue;
    }
    const char c = text[i + 1];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return 0;
}

}  // namespace solvexa
