// The phase-diagram window: the Txy, Pxy, xy and relative-volatility views
// of a pair of database components by the modified Raoult's law over UNIFAC,
// with the azeotropes marked on the plot and listed beside it, and the
// pictures and data exported as the composition curves are. Not modal. A
// component without vapour-pressure data gets one from the Antoine form the
// user types (fAntoine), kept in DATABASE.PROPS.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "database/library.h"
#include "platform/forms/forms.h"
#include "ui/phase/phase_logic.h"
#include "ui/plot/plot_widget.h"

namespace solvexa {

// Where Save picture and Save data write: the file the user chose, or the
// empty text for none. Tests put a seam of their own here.
using SaveFileChooser =
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);

class fPhase : public forms::Form {
  Q_OBJECT

 public:
  // Lists the store's components; `first` and `second` (names, may be
  // empty) are chosen at first, with the pressure in `unit`. The store is
  // only read; `properties` gains an entry when an Antoine form is entered
  // and is then saved in `databaseDirectory`.
  fPhase(const ComponentStore& store, PropertiesStore& properties,
         std::filesystem::path databaseDirectory, std::span<const LibraryCompound> library,
         const std::string& first, const std::string& second, QWidget* parent = nullptr);

  // Shows the window with `first` and `second` chosen where they are names
  // of the store (the others stay as they are), and draws when both are set.
  void Open(const std::string& first, const std::string& second);

  // The UNIFAC parameter set the diagram is computed with (the main
  // window's choice); redraws.
  void SetParameters(const ParameterSet& parameters);
  // Refills the component lists from the store (after the database manager
  // has changed it), keeping the chosen names where they still exist.
  void LoadComponentLists();

  [[nodiscard]] const phase::PhaseDiagram& Diagram() const { return diagram_; }

 protected:
  void SystemClose() override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  // Computes and draws the chosen view.
  void DrawClick();
  void ViewChanged();
  void ComponentChanged();
  // Draws again when the window shows two components.
  void Redraw();
  void VaporPressureClick();
  void SavePictureClick();
  void SaveDataClick();
  void CopyClick();
  [[nodiscard]] phase::PhaseRequest Request() const;
  [[nodiscard]] phase::PhaseComponent ChosenComponent(int which) const;

  QComboBox* Component1 = nullptr;
  forms::Label* Source1 = nullptr;
  QComboBox* Component2 = nullptr;
  forms::Label* Source2 = nullptr;
  QComboBox* View = nullptr;
  forms::TextBox* Fixed = nullptr;
  QComboBox* FixedUnit = nullptr;
  forms::TextBox* Points = nullptr;
  QPushButton* Draw = nullptr;
  plot::PlotWidget* Plot = nullptr;
  forms::Label* PointsCaption = nullptr;  // "Label6"
  forms::Label* Azeotropes = nullptr;
  forms::Label* Notes = nullptr;
  QPushButton* VaporPressure = nullptr;
  QPushButton* SavePicture = nullptr;
  QPushButton* SaveData = nullptr;
  QPushButton* Copy = nullptr;
  QPushButton* Exit = nullptr;

  const ComponentStore& store_;
  PropertiesStore& properties_;
  std::filesystem::path databaseDirectory_;
  std::span<const LibraryCompound> library_;
  phase::PhaseDiagram diagram_;
  const ParameterSet* parameters_ = &StandardParameters();
  bool lastAtPressure_ = true;
};

// The typed Antoine form of one component: A, B, C, the logarithm, the
// pressure and temperature units and the range. OK checks the form and
// reports through Tag "1" with Result() set; Cancel "0".
class fAntoine : public forms::Form {
  Q_OBJECT

 public:
  fAntoine(const QString& componentName, const std::optional<AntoineCorrelation>& current,
           const forms::Form& owner, QWidget* parent = nullptr);

  [[nodiscard]] const std::optional<AntoineCorrelation>& Result() const { return result_; }

 protected:
  void SystemClose() override;

 private:
  void OkClick();
  void CancelClick();

  forms::TextBox* CoefficientA = nullptr;
  forms::TextBox* CoefficientB = nullptr;
  forms::TextBox* CoefficientC = nullptr;
  QComboBox* Logarithm = nullptr;
  QComboBox* PressureUnits = nullptr;
  QComboBox* TemperatureUnits = nullptr;
  forms::TextBox* Minimum = nullptr;
  forms::TextBox* Maximum = nullptr;
  forms::Label* Problem = nullptr;
  std::optional<AntoineCorrelation> result_;
};

}  // namespace solvexa
