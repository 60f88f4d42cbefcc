/*
 * Draws a phase diagram for two chosen components and lets the user save it, copy it or enter
 * vapour-pressure data. Drawing runs through DrawClick, which has Request gather the fields, calls
 * phase::ComputePhaseDiagram and keeps the result in diagram_; saving and copying the data read
 * that member later, so they give the last drawing and not the current fields. The component lists
 * mirror the store row for row and are rebuilt whenever the window becomes active. The second form
 * is a modal dialog for one component's Antoine constants, and what it returns is written to disk
 * before the shared properties change.
 */
#include "ui/phase/fphase.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>

#include <algorithm>
#include <fstream>
#include <utility>

#include "database/component_vapour_pressure.h"
#include "platform/text/text_conventions.h"

namespace solvexa {
namespace {

// The static is created empty on first use, and an empty chooser means Qt's own dialog. The
// reference returned lets SetSaveFileChooser replace the chooser in place.
SaveFileChooser& Chooser() {
  static SaveFileChooser chooser;
  return chooser;
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter) {
  if (Chooser()) return Chooser()(parent, caption, filter);
  return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The break goes before a line, and only once there is text, so none trails at the end: "a", "",
// "b" gives "a\n\nb". Empty lines at the very start are lost for the same reason.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

constexpr int kDefaultPoints = 101;
constexpr const char* kDefaultPressure = "1";       // in atm
constexpr const char* kDefaultTemperature = "350";  // in K

}  // namespace

// Returns the chooser that was set before, so that a caller can put it back afterwards. Passing an
// empty one brings back Qt's dialog.
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser) {
  return std::exchange(Chooser(), std::move(chooser));
}

fPhase::fPhase(const ComponentStore& store, PropertiesStore& properties,
               std::filesystem::path databaseDirectory, std::span<const LibraryCompound> library,
               const std::string& first, const std::string& second, QWidget* parent)
    : forms::Form(parent),
      store_(store),
      properties_(properties),
      databaseDirectory_(std::move(databaseDirectory)),
      library_(library) {
  setObjectName("fPhase");
  setWindowTitle("Phase Diagram");
  SetControlBox(true);  // a window of its own: a close box and a task-bar entry
  // The controls fill 10800 x 7440 twips; the frame of a window with a
  // control box comes on top.
  SetOuterSize(10800 + forms::kFrameWidthTwips, 7440 + forms::kFrameHeightTwips);
  // The controls have to exist first, since the calls that follow use their pointers.
  CreateControls();
  // Connected before the lists get their selections, so the selections below do reach the
  // handlers. Redraw ignores them, as the window is not visible yet; the first drawing comes with
  // Open.
  ConnectControls();
  DescribeControls();
  NameControls({{QStringLiteral("Fixed"), QStringLiteral("Fixed pressure or temperature")},
                {QStringLiteral("Points"), QStringLiteral("Number of points")},
                {QStringLiteral("Plot"), QStringLiteral("Phase diagram")}});

  // Load.
  // Beside the owner, or over its centre.
  if (parent != nullptr) forms::MoveBeside(*this, *parent->window());
  ViewChanged();
  LoadComponentLists();
  // findText gives -1 for a name that is not in the list, which leaves the list without a
  // selection.
  Component1->setCurrentIndex(Component1->findText(QString::fromStdString(first)));
  Component2->setCurrentIndex(Component2->findText(QString::fromStdString(second)));
  ComponentChanged();
}

// The pair and its sources, the diagram's settings, the plot with the
// azeotropes and notes beside it, and the command buttons.
void fPhase::CreateControls() {
  auto label = [this](const char* name, const char* caption, int left, int top, int width,
                      int height) {
    return forms::NewLabel(this, name, caption, left, top, width, height);
  };
  auto button = [this](const char* name, const char* caption, int left, int top, int width) {
    return forms::NewButton(this, name, caption, left, top, width, 372);
  };
  auto combo = [this](const char* name, int left, int top, int width) {
    return forms::NewControl<QComboBox>(this, name, left, top, width, 315);
  };

  label("Label1", "Component 1:", 120, 150, 1200, 252);
  Component1 = combo("Component1", 1380, 120, 2400);
  Source1 = label("Source1", "", 3900, 150, 6780, 252);
  label("Label2", "Component 2:", 120, 570, 1200, 252);
  Component2 = combo("Component2", 1380, 540, 2400);
  Source2 = label("Source2", "", 3900, 570, 6780, 252);

  label("Label3", "Diagram:", 120, 990, 1200, 252);
  View = combo("View", 1380, 960, 3240);
  // The row of a caption is cast straight to phase::PhaseView in ViewChanged and Request, so the
  // captions have to stand in the order of the enumerators.
  for (const std::string_view caption : phase::kViewCaptions) View->addItem(Text(caption));
  label("Label4", "At:", 4800, 990, 360, 252);
  Fixed = forms::NewControl<forms::TextBox>(this, "Fixed", 5160, 960, 1080, 315);
  FixedUnit = combo("FixedUnit", 6300, 960, 900);
  label("Label5", "Points:", 7380, 990, 720, 252);
  Points = forms::NewControl<forms::TextBox>(this, "Points", 8100, 960, 720, 315);
  Points->setText(QString::number(kDefaultPoints));
  Draw = button("Draw", "&Draw", 9000, 930, 1680);

  Plot = forms::NewControl<plot::PlotWidget>(this, "Plot", 120, 1440, 7800, 5400);
  Plot->SetFixedXRange(plot::Range{0.0, 1.0});
  Plot->SetEmptyMessage("Choose two components and press Draw.");

  PointsCaption = label("Label6", "Azeotropes:", 8040, 1440, 2640, 252);
  Azeotropes = label("Azeotropes", "", 8040, 1740, 2640, 1800);
  Azeotropes->setWordWrap(true);
  Azeotropes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Notes = label("Notes", "", 8040, 3660, 2640, 3180);
  Notes->setWordWrap(true);
  Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  VaporPressure = button("VaporPressure", "&Vapour pressure\u2026", 120, 6960, 2040);
  SavePicture = button("SavePicture", "Save &picture\u2026", 2280, 6960, 1680);
  SaveData = button("SaveData", "Save d&ata\u2026", 4080, 6960, 1680);
  Copy = button("Copy", "&Copy", 5880, 6960, 1200);
  Exit = button("Exit", "Close", 9000, 6960, 1680);

  SetDefaultButton(Draw);
  SetCancelButton(Exit);
}

void fPhase::ConnectControls() {
  connect(Draw, &QPushButton::clicked, this, &fPhase::DrawClick);
  // A change of view or component draws again; a changed value or number of
  // points waits for Draw (or Enter).
  connect(View, &QComboBox::currentIndexChanged, this, [this] {
    // The order matters: ViewChanged may replace the fixed value and its units, and the drawing
    // that follows reads them.
    ViewChanged();
    Redraw();
  });
  for (QComboBox* list : {Component1, Component2}) {
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
      ComponentChanged();
      Redraw();
    });
  }
  connect(VaporPressure, &QPushButton::clicked, this, &fPhase::VaporPressureClick);
  connect(SavePicture, &QPushButton::clicked, this, &fPhase::SavePictureClick);
  connect(SaveData, &QPushButton::clicked, this, &fPhase::SaveDataClick);
  connect(Copy, &QPushButton::clicked, this, &fPhase::CopyClick);
  connect(Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Shows the window for the given pair, whether it is hidden or already open. The lists are
// reloaded first so that components added since then can be found.
void fPhase::Open(const std::string& first, const std::string& second) {
  LoadComponentLists();
  for (const auto& [list, name] : {std::pair{Component1, &first}, std::pair{Component2, &second}}) {
    // A name that is not in the list leaves the current selection alone.
    if (const int at = list->findText(QString::fromStdString(*name)); at >= 0)
      list->setCurrentIndex(at);
  }
  show();
  raise();
  activateWindow();
  // Called directly because the selections above may have changed nothing, or may have been made
  // while the window was hidden; in both cases Redraw has drawn nothing.
  if (Component1->currentIndex() >= 0 && Component2->currentIndex() >= 0) DrawClick();
}

// Rebuilds both lists from the store and selects the same names again, since a component's
// position may have changed. Row 0 holds component 1, an offset that ChosenComponent relies on.
// The diagram itself is not drawn again here.
void fPhase::LoadComponentLists() {
  for (QComboBox* list : {Component1, Component2}) {
    const QString chosen = list->currentText();
    // Without the block, clearing and refilling would run the change handlers, and with them a
    // drawing, on a half-filled list. The captions are brought up to date once, after both lists
    // are done.
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 1; i <= store_.ComponentCount(); ++i)
      list->addItem(QString::fromStdString(TrimCopy(store_.GetComponentName(i))));
    // A component that has gone from the store gives -1, so its list ends up with no selection.
    list->setCurrentIndex(list->findText(chosen));
  }
  ComponentChanged();
}

// Turns the list row into the store's position, which counts from 1: row 0 is position 1, and no
// selection (-1) becomes 0 and gives an empty component. The upper limit matters when the store
// has shrunk since the list was filled. Callers test for an empty name.
phase::PhaseComponent fPhase::ChosenComponent(int which) const {
  const QComboBox* list = which == 0 ? Component1 : Component2;
  const int position = list->currentIndex() + 1;
  if (position < 1 || position > store_.ComponentCount()) return {};
  return {TrimCopy(store_.GetComponentName(position)),
          TrimCopy(store_.GetComponentGroups(position))};
}

// Shows beside each list where the vapour pressure of its component comes from. It has to run
// after a change of selection and also after a change of the properties, which sends no signal of
// its own.
void fPhase::ComponentChanged() {
  for (int which = 0; which < 2; ++which) {
    const phase::PhaseComponent c = ChosenComponent(which);
    forms::Label* source = which == 0 ? Source1 : Source2;
    if (c.name.empty()) {
      source->SetCaption("");
      continue;
    }
    source->SetCaption(QString::fromStdString(
        phase::VaporPressureCaption(VaporPressureOf(c.name, c.groups, properties_, library_))));
  }
}

void fPhase::ViewChanged() {
  const auto view = static_cast<phase::PhaseView>(std::max(View->currentIndex(), 0));
  const bool atPressure = phase::AtFixedPressure(view);
  // Going between two views that fix the same quantity keeps the value and unit the user has set.
  // The count is tested as well so that the first call fills the list whatever lastAtPressure_
  // holds.
  if (atPressure == lastAtPressure_ && FixedUnit->count() > 0) return;
  lastAtPressure_ = atPressure;
  const QSignalBlocker block(FixedUnit);
  FixedUnit->clear();
  if (atPressure) {
    for (const PressureUnit unit : kPressureUnits) FixedUnit->addItem(Text(PressureUnitName(unit)));
    // The enumerator's value serves as the row, so kPressureUnits has to list the units in the
    // order of the enumeration.
    FixedUnit->setCurrentIndex(static_cast<int>(PressureUnit::kAtm));
    Fixed->setText(kDefaultPressure);
  } else {
    for (const std::string_view name : phase::kTemperatureUnitNames) FixedUnit->addItem(Text(name));
    FixedUnit->setCurrentIndex(0);
    Fixed->setText(kDefaultTemperature);
  }
}

// Draws only when the window is visible and both components are chosen, so that changes made
// during construction or with half a pair cost no computation and show no failure text.
void fPhase::Redraw() {
  if (isVisible() && Component1->currentIndex() >= 0 && Component2->currentIndex() >= 0)
    DrawClick();
}

// Collects the fields without reporting problems: what cannot be used is replaced by a value, and
// DrawClick decides which of these to refuse.
phase::PhaseRequest fPhase::Request() const {
  phase::PhaseRequest request;
  request.components = {ChosenComponent(0), ChosenComponent(1)};
  request.view = static_cast<phase::PhaseView>(std::max(View->currentIndex(), 0));
  // A text that yields no number is passed on as 0.
  const auto fixed = LeadingNumber(Fixed->text().toStdString());
  request.fixedValue = fixed ? *fixed : 0.0;
  if (phase::AtFixedPressure(request.view)) {
    // The row is clamped before the cast, because -1 (nothing selected) would turn into a huge
    // unsigned index.
    request.pressureUnit = kPressureUnits[static_cast<std::size_t>(
        std::clamp(FixedUnit->currentIndex(), 0, static_cast<int>(kPressureUnits.size()) - 1))];
  } else {
    request.temperatureUnit = std::max(FixedUnit->currentIndex(), 0);
  }
  const auto points = LeadingNumber(Points->text().toStdString());
  // 0 stands for "not usable": "101" gives 101, while "1", "10002" or an empty box gives 0, which
  // DrawClick answers with its message.
  request.points = points && *points >= 2 && *points <= 10001 ? static_cast<int>(*points) : 0;
  request.parameters = parameters_;
  return request;
}

// Only the address is kept, so the set has to live as long as the window uses it.
void fPhase::SetParameters(const ParameterSet& parameters) {
  parameters_ = &parameters;
  Redraw();
}

// Checks the request, computes the diagram and passes it to the plot and the labels. The checks on
// the input and the computation both report through diagram_.failure, so one branch below handles
// every refusal.
void fPhase::DrawClick() {
  const phase::PhaseRequest request = Request();
  if (request.components[0].name.empty() || request.components[1].name.empty()) {
    // Assigning a fresh diagram drops the table of the previous drawing; otherwise saving or
    // copying would still give the old pair's data under a failure message.
    diagram_ = {};
    diagram_.failure = "Choose two components.";
  } else if (request.points == 0) {
    diagram_ = {};
    diagram_.failure = "The number of points must be a whole number from 2 to 10001.";
  } else {
    diagram_ = phase::ComputePhaseDiagram(request, properties_, library_);
  }
  // Curves, marks and captions are all cleared, so nothing of an earlier pair stays beside the
  // message. diagram_ is kept, because needsVaporPressure may name the component whose data has to
  // be entered.
  if (!diagram_.failure.empty()) {
    Plot->SetData({}, QString(), QString());
    Plot->SetMarks({});
    Plot->SetEmptyMessage(QString::fromStdString(diagram_.failure));
    Azeotropes->SetCaption("");
    Notes->SetCaption("");
    return;
  }
  std::vector<plot::Series> series;
  for (const phase::Curve& c : diagram_.curves)
    series.push_back({QString::fromStdString(c.name), c.xs, c.ys});
  Plot->SetExportNote(QStringLiteral("UNIFAC parameter set: ") +
                      QString::fromStdString(diagram_.parameterSet));
  Plot->SetData(std::move(series), QString::fromStdString(diagram_.xTitle),
                QString::fromStdString(diagram_.yTitle));
  std::vector<plot::PlotMark> marks;
  const QString markName = QString::fromStdString(diagram_.markName);
  // All marks of a diagram share one name.
  for (const phase::Mark& mark : diagram_.marks) marks.push_back({mark.x, mark.y, markName});
  Plot->SetMarks(std::move(marks));
  Plot->SetTitle(QString::fromStdString(diagram_.title));
  PointsCaption->SetCaption(QString::fromStdString(diagram_.pointsCaption));
  Azeotropes->SetCaption(QString::fromStdString(Lines(diagram_.azeotropes)));
  Notes->SetCaption(QString::fromStdString(Lines(diagram_.notes)));
}

void fPhase::VaporPressureClick() {
  // The component the last drawing lacked data for, else the first.
  const int which = diagram_.needsVaporPressure >= 0 ? diagram_.needsVaporPressure : 0;
  const phase::PhaseComponent c = ChosenComponent(which);
  if (c.name.empty()) {
    forms::MsgBox("Choose the component first.", forms::MessageStyle::kInformation, "Please note");
    return;
  }
  const ComponentVaporPressure data = VaporPressureOf(c.name, c.groups, properties_, library_);
  fAntoine form(QString::fromStdString(c.name), data.antoine, *this, this);
  form.ShowModal();
  // OkClick sets the tag "1" once the fields have been read; Cancel and the close box set "0" and
  // change nothing.
  if (form.Tag != "1" || !form.Result()) return;
  // The change is made on a copy and saved first. If the save fails, properties_ still agrees with
  // what was there before, and the user's entry is given up with a message.
  PropertiesStore changed = properties_;
  SetTypedAntoine(changed, KeyOf(c.name, c.groups), *form.Result());
  const Status saved = SaveProperties(changed, databaseDirectory_);
  if (!saved.ok()) {
    forms::MsgBox("The vapour pressure of " + c.name + " cannot be saved:\n\r" + saved.message(),
                  forms::MessageStyle::kExclamation, "Error");
    return;
  }
  properties_ = std::move(changed);
  // The caption beside the component and the diagram both depend on the new constants, and no
  // selection has changed that would refresh them.
  ComponentChanged();
  DrawClick();
}

void fPhase::SavePictureClick() {
  QString file = ChooseSaveFile(this, "Save picture",
                                "PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)");
  if (file.isEmpty()) return;
  auto format = plot::PictureFormatOf(file);
  // A file name without a recognised picture format becomes a PNG: "plot" is saved as "plot.png".
  if (!format) {
    file += ".png";
    format = plot::PictureFormat::kPng;
  }
  if (!Plot->SavePicture(file, *format)) {
    forms::MsgBox("The picture cannot be written to " + file.toStdString() + ".",
                  forms::MessageStyle::kExclamation, "Error");
  }
}

void fPhase::SaveDataClick() {
  // After a failed drawing, or before the first one, there is no table and the button does
  // nothing.
  if (diagram_.table.empty()) return;
  QString file = ChooseSaveFile(this, "Save data", "CSV table (*.csv)");
  if (file.isEmpty()) return;
  if (!file.endsWith(".csv", Qt::CaseInsensitive)) file += ".csv";
  // Binary mode writes the line ends exactly as TableCsv gives them, on every platform.
  std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
  out << phase::TableCsv(diagram_);
  // Closing flushes the buffer, so an error such as a full disk may show only now. The stream is
  // therefore tested after this call, and the same test catches a file that could not be opened.
  out.close();
  if (!out) {
    forms::MsgBox("The data cannot be written to " + file.toStdString() + ".",
                  forms::MessageStyle::kExclamation, "Error");
  }
}

void fPhase::CopyClick() {
  // Returning here leaves the clipboard's present content in place.
  if (diagram_.table.empty()) return;
  QApplication::clipboard()->setText(QString::fromStdString(phase::TableClipboardText(diagram_)));
}

void fPhase::SystemClose() { close(); }

// The base class handles the event first. Becoming active also follows the closing of this
// window's own dialogs, so the reload has to keep the user's selections, as LoadComponentLists
// does.
void fPhase::changeEvent(QEvent* event) {
  forms::Form::changeEvent(event);
  // Coming back from the database manager: its changes show at once.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) LoadComponentLists();
}

// ---- fAntoine ------------------------------------------------------------

fAntoine::fAntoine(const QString& componentName, const std::optional<AntoineCorrelation>& current,
                   const forms::Form& owner, QWidget* parent)
    : forms::Form(parent) {
  setObjectName("fAntoine");
  setWindowTitle("Vapour Pressure");
  SetOuterSize(5400, 3120);
  auto label = [this](const char* name, const QString& caption, int left, int top, int width) {
    return forms::NewLabel(this, name, caption, left, top, width, 252);
  };
  auto box = [this](const char* name, int left, int top) {
    return forms::NewControl<forms::TextBox>(this, name, left, top, 1140, 315);
  };
  auto combo = [this](const char* name, int left, int top) {
    return forms::NewControl<QComboBox>(this, name, left, top, 1560, 315);
  };
  label("Label1", componentName + ":  log(P) = A \u2212 B / (t + C)", 120, 120, 5160);
  label("Label2", "A", 120, 570, 240);
  CoefficientA = box("CoefficientA", 360, 540);
  label("Label3", "B", 1860, 570, 240);
  CoefficientB = box("CoefficientB", 2100, 540);
  label("Label4", "C", 3600, 570, 240);
  CoefficientC = box("CoefficientC", 3840, 540);
  Logarithm = combo("Logarithm", 120, 1020);
  // The rows are read back by number: 0 is base 10 and 1 the natural logarithm, both when the form
  // is loaded and in OkClick. The temperature list works the same way, with 0 for K and 1 for °C.
  Logarithm->addItems({"log base 10", "ln (base e)"});
  PressureUnits = combo("PressureUnits", 1860, 1020);
  for (const PressureUnit unit : kPressureUnits)
    PressureUnits->addItem("P in " + QString::fromUtf8(PressureUnitName(unit).data()));
  TemperatureUnits = combo("TemperatureUnits", 3600, 1020);
  TemperatureUnits->addItems({"t in K", "t in \u00B0C"});
  label("Label5", "Valid from t =", 120, 1530, 1200);
  Minimum = box("Minimum", 1380, 1500);
  label("Label6", "to", 2640, 1530, 300);
  Maximum = box("Maximum", 3000, 1500);
  Problem = label("Problem", "", 120, 1980, 5160);
  Problem->SetForeColor(QColor(170, 0, 0));
  const CommandButtons buttons = AddCommandButtons("OK", 1500, 2880, 2520);
  connect(buttons.cancel, &QPushButton::clicked, this, &fAntoine::CancelClick);
  connect(buttons.accept, &QPushButton::clicked, this, &fAntoine::OkClick);
  DescribeControls();
  NameControls({{QStringLiteral("CoefficientA"), QStringLiteral("Antoine constant A")},
                {QStringLiteral("CoefficientB"), QStringLiteral("Antoine constant B")},
                {QStringLiteral("CoefficientC"), QStringLiteral("Antoine constant C")},
                {QStringLiteral("Minimum"), QStringLiteral("Lowest temperature of the range")},
                {QStringLiteral("Maximum"), QStringLiteral("Highest temperature of the range")}});

  // Load: the form entered before, else log base 10, mmHg and °C.
  const AntoineCorrelation shown =
      current.value_or(AntoineCorrelation{0, 0, 0, AntoineLogarithm::kBase10, PressureUnit::kMmHg,
                                          AntoineTemperatureUnit::kCelsius, 0, 0});
  if (current) {
    CoefficientA->setText(QString::fromStdString(phase::AntoineFieldText(shown.a)));
    CoefficientB->setText(QString::fromStdString(phase::AntoineFieldText(shown.b)));
    CoefficientC->setText(QString::fromStdString(phase::AntoineFieldText(shown.c)));
    Minimum->setText(QString::fromStdString(phase::AntoineFieldText(shown.minimum)));
    Maximum->setText(QString::fromStdString(phase::AntoineFieldText(shown.maximum)));
  }
  Logarithm->setCurrentIndex(shown.logarithm == AntoineLogarithm::kBase10 ? 0 : 1);
  PressureUnits->setCurrentIndex(static_cast<int>(shown.pressureUnit));
  TemperatureUnits->setCurrentIndex(shown.temperatureUnit == AntoineTemperatureUnit::kKelvin ? 0
                                                                                             : 1);
  // Neither OK nor Cancel yet; the caller accepts the form only when the tag is "1".
  Tag = "-1";
  CentreOver(owner);
  CoefficientA->setFocus();
}

// Reads the fields afresh at each press. If they cannot be used, result_ is empty, the reason
// appears in the form and the dialog stays open for another try; the tag "1" is set only with a
// result in hand.
void fAntoine::OkClick() {
  std::string problem;
  result_ = phase::ReadAntoineFields(
      CoefficientA->text().toStdString(), CoefficientB->text().toStdString(),
      CoefficientC->text().toStdString(), Minimum->text().toStdString(),
      Maximum->text().toStdString(),
      Logarithm->currentIndex() == 1 ? AntoineLogarithm::kNatural : AntoineLogarithm::kBase10,
      kPressureUnits[static_cast<std::size_t>(std::max(PressureUnits->currentIndex(), 0))],
      TemperatureUnits->currentIndex() == 0 ? AntoineTemperatureUnit::kKelvin
                                            : AntoineTemperatureUnit::kCelsius,
      problem);
  if (!result_) {
    Problem->SetCaption(QString::fromStdString(problem));
    return;
  }
  EndWithTag("1");
}

void fAntoine::CancelClick() { EndWithTag("0"); }

// The close box counts as Cancel, so the caller sees the tag "0" either way.
void fAntoine::SystemClose() { CancelClick(); }

}  // namespace solvexa
