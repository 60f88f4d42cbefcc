// The main window: the temperature with its unit, six rows of component,
// mole fraction and activity coefficient, and the toolbar of the program's
// seven commands. Constructing it is the program's start-up: it checks for
// a running copy, fills the UNIFAC tables, loads the component database,
// fills the component lists, shows itself, sizes itself to its toolbar and
// clears the input.
#pragma once

#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "database/database_file.h"
#include "platform/forms/forms.h"
#include "ui/main/calculation.h"
#include "ui/main/layout.h"

namespace solvexa::forms {
class PreviousInstance;
}

namespace solvexa {

class fDiagrams;
class fPhase;
struct MainSelection;

inline constexpr int kMainButtons = kToolbarButtons;

// The toolbar buttons' keys, which are also their captions, from the left.
inline constexpr std::array<const char*, kMainButtons> kMainButtonKeys = {
    "Calculate", "Clear", "Clipboard", "Define", "Database", "About", "Exit"};

class fMain : public forms::Form {
  Q_OBJECT

 public:
  // Runs the start-up. `previous` may be null (no previous-copy check).
  // `databaseDirectory` holds DATABASE.SVX: the program's directory when the
  // program runs, a temporary folder in tests.
  fMain(ComponentStore& store, std::filesystem::path databaseDirectory,
        forms::PreviousInstance* previous = nullptr, QWidget* parent = nullptr);

  // True when another copy was found at start-up: the window was never
  // shown and the program is to end at once.
  [[nodiscard]] bool EndedAtStartup() const { return endedAtStartup_; }
  // What LoadDatabase reported at start-up.
  [[nodiscard]] const LoadReport& DatabaseLoadReport() const { return loadReport_; }
  // The components' properties (DATABASE.PROPS), loaded at start-up.
  [[nodiscard]] PropertiesStore& Properties() { return properties_; }
  [[nodiscard]] const PropertiesLoadReport& PropertiesReport() const { return propertiesReport_; }

  // Empties the six result labels.
  void ClearActCoeff();
  // Makes row `index` (0..5) empty.
  void EmptyComponent(int index);
  // Makes all rows empty, empties the temperature and gives it the focus.
  void ClearForm();
  // Refills the six component lists from the store; no list has a
  // selection afterwards.
  void LoadComponentLists();

  // The toolbar's click: runs the command of `key`; any other key does nothing.
  void ButtonClick(const QString& key);
  // A menu item's command: the toolbar's keys, "Library", and the Diagrams
  // window's "CompositionCurves", "TemperatureDependence" and
  // "SolventScreening".
  void MenuCommand(const QString& key);

  // The UNIFAC parameter set the windows compute with: the Parameters
  // menu's choice, kept in the settings file beside the database.
  [[nodiscard]] const ParameterSet& Parameters() const { return *parameters_; }
  // Chooses the set `name` (nothing happens for a name of no set): checks
  // its menu item, empties the results, shows the set's name and tells the
  // Diagrams and phase-diagram windows; with `keep`, writes the settings
  // file (a failure is told in a message box).
  void ChooseParameters(const std::string& name, bool keep);

  // The Diagrams window, once a Diagrams command has opened it (else null).
  [[nodiscard]] fDiagrams* DiagramsWindow() const { return diagrams_; }
  // The phase-diagram window, once Phase diagram has opened it (else null).
  [[nodiscard]] fPhase* PhaseWindow() const { return phase_; }

 signals:
  // The window was unloaded (Exit or its close box): the program ends.
  void Unloaded();

 protected:
  void SystemClose() override;

 private:
  // The window's controls, made in these steps: the window itself and its
  // pictures, the menu bar, the toolbar, the frame with the temperature and
  // the captions, the six rows, then the key filters and the tab order.
  void CreateControls();
  void CreateMenuBar();
  void CreateToolbar();
  void CreateConditions(const QFont& windowFont);
  void CreateRows(const QFont& windowFont);
  void ConnectKeyFilters();
  void ChainTabOrder();
  void StartUp(forms::PreviousInstance* previous);
  void LayOut();
  void OnComponentClick(int row);
  void Calculate();
  void CopyToClipboard();
  void Define();
  void OpenDatabase();
  void OpenLibrary();
  void ShowAbout();
  void Exit();
  // Opens the Diagrams window (not modal) on view `view` of DiagramViews().
  void OpenDiagrams(int view);
  // Opens the phase-diagram window (not modal) on the first two chosen rows.
  void OpenPhaseDiagram();
  // The status at the menu bar's right for the set in use and the pairs of
  // the last result without a published parameter.
  void ShowParameterStatus(const std::vector<MainGroupPair>& missing);
  // The chosen rows, temperature and unit, for the Diagrams window.
  [[nodiscard]] MainSelection Selection() const;

  // One toolbar button: its key (also its caption and object name), tooltip,
  // picture (a resource) and the command it runs.
  struct ToolbarButton {
    const char* key;
    const char* tooltip;  // "%1" stands for the application title
    const char* picture;
    void (fMain::*handler)();
  };
  // The toolbar from the left; the menu bar runs the same commands by key.
  static const std::array<ToolbarButton, kMainButtons> kToolbar;

  // Above the toolbar; the window is taller by its height.
  QMenuBar* MenuBar = nullptr;
  QToolBar* Toolbar = nullptr;
  std::array<QToolButton*, kMainButtons> Buttons{};
  std::array<QPixmap, kMainButtons> ImageList1;
  QGroupBox* Frame1 = nullptr;
  forms::TextBox* Temp = nullptr;
  QComboBox* TempUnits = nullptr;
  std::array<QComboBox*, kMainRows> Component{};
  std::array<forms::TextBox*, kMainRows> MoleFract{};
  std::array<forms::Label*, kMainRows> ActCoeff{};
  forms::Label* ParameterStatus = nullptr;  // the menu bar's right corner
  QActionGroup* parameterGroup_ = nullptr;
  std::vector<QAction*> parameterActions_;
  const ParameterSet* parameters_ = &StandardParameters();
  std::array<bool, kMainRows> missingMarked_{};  // result labels marked for a missing pair

  ComponentStore& store_;
  std::filesystem::path databaseDirectory_;
  LoadReport loadReport_;
  PropertiesStore properties_;
  PropertiesLoadReport propertiesReport_;
  bool endedAtStartup_ = false;
  fDiagrams* diagrams_ = nullptr;  // a child of this window
  fPhase* phase_ = nullptr;        // a child of this window
};

// Colours of the rows.
[[nodiscard]] QColor EmptyRowColour();          // RGB(128, 128, 255)
[[nodiscard]] QColor ChosenResultColour();      // yellow
[[nodiscard]] QColor WindowBackgroundColour();  // the system's colour of text boxes
[[nodiscard]] QColor
MissingPairResultColour();  // a result resting on a missing pair: RGB(255, 160, 122)

}  // namespace solvexa
