// The Diagrams window: composition curves of two components, the ternary
// map of three, the temperature dependence of the values at infinite
// dilution, and the solvent screening, for components chosen from the
// database or the library. It is not modal and changes nothing in the main
// window; "Take from main window" copies the main window's components,
// mole fractions, temperature and unit. It holds its components by name and
// group text, so that the database manager may reorder, rename or delete
// them meanwhile: a component that is gone is said so, never replaced.
// Save picture writes PNG, SVG or PDF of the plot as drawn on the screen;
// Save data writes the table behind it as CSV; Copy puts it on the
// clipboard as tab-separated text.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "database/component_store.h"
#include "database/library.h"
#include "platform/forms/forms.h"
#include "ui/diagrams/diagram_logic.h"
#include "ui/plot/plot_widget.h"

namespace solvexa {

// What "Take from main window" copies: the chosen rows, in row order, the
// temperature text and the unit.
struct MainSelection {
  std::vector<DiagramRow> rows;  // at most kDiagramRows
  std::string temperatureText;
  int unitIndex = 0;
};

// Asks for a file to write: the caption, the filters ("PNG picture (*.png)",
// ...) separated by ";;"; returns the chosen path (empty when cancelled) and
// the filter chosen. The window asks through QFileDialog unless a test sets
// another.
using SaveFileAsker =
    std::function<QString(const QString& caption, const QString& filters, QString& chosenFilter)>;

class fDiagrams : public forms::Form {
  Q_OBJECT

 public:
  fDiagrams(const ComponentStore& store, std::span<const LibraryCompound> library,
            std::function<MainSelection()> takeFromMain, QWidget* parent = nullptr);

  // Shows the window with `view`, taking the main window's selection first.
  void Open(DiagramView view);

  // Redraws from the controls (every change of a control does this).
  void Redraw();
  // Refills the component lists from the database, keeping every row's
  // component by name and group text (a gone one stays, marked).
  void ReloadChoices();

  void SetSaveFileAsker(SaveFileAsker asker) { askSaveFile_ = std::move(asker); }

  // The UNIFAC parameter set every view computes with (the main window's
  // choice); redraws.
  void SetParameters(const ParameterSet& parameters);
  // The database components' properties, for the screening's CAS numbers
  // (the main window's; may stay unset).
  void SetProperties(const PropertiesStore* properties) { properties_ = properties; }

  [[nodiscard]] DiagramInput Input() const;
  [[nodiscard]] const DiagramOutcome& Outcome() const { return outcome_; }

 protected:
  void SystemClose() override;
  void changeEvent(QEvent* event) override;

 private:
  // The controls, made in these steps: the choices of view and components,
  // the settings, the results, then their connections.
  void CreateControls();
  void CreateChoices();
  void CreateSettings();
  void CreateResults();
  void ConnectControls();
  void Take();
  void ViewChange();
  void ComponentChange(int row);
  void ShowOutcome();
  void SavePictureClick();
  void SaveDataClick();
  void CopyClick();
  void TernaryHovered(double x1, double x2, double x3);
  [[nodiscard]] plot::PlotSurface* CurrentSurface() const;

  QComboBox* View = nullptr;
  QComboBox* Quantity = nullptr;
  std::array<QComboBox*, kDiagramRows> Component{};
  std::array<forms::TextBox*, kDiagramRows> MoleFract{};
  std::array<QCheckBox*, kDiagramRows> Vary{};
  QPushButton* TakeFromMain = nullptr;
  forms::TextBox* Temp = nullptr;
  QComboBox* TempUnits = nullptr;
  forms::TextBox* Points = nullptr;
  QCheckBox* LogY = nullptr;
  QCheckBox* AllSolvents = nullptr;  // the screening lists the solvents it does not rank
  forms::TextBox* TempFrom = nullptr;
  forms::TextBox* TempTo = nullptr;
  QPushButton* SavePicture = nullptr;
  QPushButton* SaveData = nullptr;
  QPushButton* Copy = nullptr;
  QPushButton* Close = nullptr;
  plot::PlotWidget* Plot = nullptr;
  plot::TernaryWidget* Ternary = nullptr;
  QTableWidget* Dilution = nullptr;
  QTableWidget* Screening = nullptr;
  forms::Label* InfDilution = nullptr;
  forms::Label* Note = nullptr;
  // Under the note: the notice of a pair without a published parameter.
  forms::Label* ParameterNotice = nullptr;
  forms::Label* ReadOut = nullptr;

  const ComponentStore& store_;
  std::span<const LibraryCompound> library_;
  std::function<MainSelection()> takeFromMain_;
  SaveFileAsker askSaveFile_;
  std::vector<DiagramComponent> choices_;
  std::array<std::optional<DiagramComponent>, kDiagramRows> held_{};
  DiagramOutcome outcome_;
  const ParameterSet* parameters_ = &StandardParameters();
  const PropertiesStore* properties_ = nullptr;
  bool filling_ = false;  // controls are being set by the program: no redraw
};

}  // namespace solvexa
