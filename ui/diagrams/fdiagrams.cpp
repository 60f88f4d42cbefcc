// The Diagrams window: its controls, the redraw on every change, and the export.
#include "ui/diagrams/fdiagrams.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/text/text_conventions.h"

namespace solvexa {
namespace {

// The window's geometry, in logical pixels (15 twips each).
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 610;
constexpr int kRowTop = 86;
constexpr int kRowPitch = 28;
constexpr int kPlotLeft = 310;
constexpr int kPlotTop = 8;
constexpr int kPlotWidth = 540;
constexpr int kPlotHeight = 540;

// Both markers are negative because the other entries of a component list carry their index in
// choices_ as item data, so neither can be mistaken for a component.
constexpr int kEmptyEntry = -1;  // item data of "<< empty >>"
constexpr int kGoneEntry = -2;   // item data of a held component no longer offered

// One string for the file dialog, which splits it at the double semicolons. Each filter has a
// single extension in brackets, and FilterSuffix relies on that form to complete a file name typed
// without one.
const char* const kPictureFilters =
    "PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";
const char* const kDataFilters = "CSV table (*.csv)";

// The forms helpers take twips, while this window is laid out in pixels. Every place and size
// passes through here once, so 28 pixels become 420 twips.
constexpr int Px(int pixels) { return pixels * forms::kTwipsPerPixel; }

// A control of type T at a place given in logical pixels.
template <class T>
T* NewAt(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  return forms::NewControl<T>(parent, name, Px(left), Px(top), Px(width), Px(height));
}

// A caption one line high, at a place in logical pixels.
void NewCaption(QWidget* parent, const char* name, const char* caption, int left, int top,
                int width) {
  forms::NewLabel(parent, QString::fromLatin1(name), QString::fromUtf8(caption), Px(left), Px(top),
                  Px(width), Px(20));
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
// A string_view carries no terminating zero that could be relied on, so its length is passed
// along.
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The extension a filter names ("PNG picture (*.png)" gives "png").
QString FilterSuffix(const QString& filter) {
  // For "PNG picture (*.png)" the star is at 13 and the bracket at 18, so three characters are
  // taken from 15: "png". Without a closing bracket the rest of the text is taken, and an empty
  // filter gives an empty suffix.
  const qsizetype star = filter.indexOf(QLatin1String("*."));
  if (star < 0) return {};
  const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
  return filter.mid(star + 2, close < 0 ? -1 : close - star - 2);
}

// A cell of a numeric column: shown with six digits, sorted by its value;
// an empty cell sorts after every number.
class NumberItem : public QTableWidgetItem {
 public:
  explicit NumberItem(std::optional<double> value) : value_(value) {
    if (value) setText(QString::number(*value, 'g', 6));
    // The number is also kept under UserRole, unrounded, since the displayed text has only six
    // digits. An empty cell stores an invalid QVariant, which differs from a stored zero.
    setData(Qt::UserRole, value ? QVariant(*value) : QVariant());
  }
  bool operator<(const QTableWidgetItem& other) const override {
    // A plain text item can share the column with numbers when a cell holds words. There is no
    // value to compare with then, so Qt's own comparison of the items decides.
    const auto* number = dynamic_cast<const NumberItem*>(&other);
    if (number == nullptr) return QTableWidgetItem::operator<(other);
    // At least one side is empty here. A number against an empty cell gives true, the reverse
    // false, and two empty cells give false both ways, which keeps the ordering consistent for the
    // sort. In descending order the operands swap, so the empty cells come first.
    if (!value_ || !number->value_) return value_.has_value() && !number->value_;
    return *value_ < *number->value_;
  }

 private:
  std::optional<double> value_;
};

// Replaces the whole content of a table. With numbersFrom1 the cells from the second column on
// become NumberItems where they read as numbers or are empty; otherwise each cell keeps its text
// exactly as the model wrote it.
void FillTable(QTableWidget* table, const DataTable& data, bool numbersFrom1) {
  // With sorting on, the table could move a row as soon as its sort cell is set, and the remaining
  // cells of that row would land in another one. The caller turns sorting back on afterwards if it
  // wants it.
  table->setSortingEnabled(false);
  table->clear();
  table->setColumnCount(static_cast<int>(data.header.size()));
  table->setRowCount(static_cast<int>(data.rows.size()));
  QStringList header;
  for (const std::string& h : data.header) header << FromUtf8(h);
  table->setHorizontalHeaderLabels(header);
  for (std::size_t r = 0; r < data.rows.size(); ++r) {
    for (std::size_t c = 0; c < data.rows[r].size(); ++c) {
      const std::string& cell = data.rows[r][c];
      bool isNumber = false;
      const double value = QString::fromStdString(cell).toDouble(&isNumber);
      QTableWidgetItem* item = nullptr;
      if (numbersFrom1 && c >= 1 && (isNumber || cell.empty())) {
        item = new NumberItem(isNumber ? std::optional<double>(value) : std::nullopt);
      } else {
        item = new QTableWidgetItem(FromUtf8(cell));
      }
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // The table takes ownership of the item and deletes it at the next clear().
      table->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  table->resizeColumnsToContents();
}

}  // namespace

fDiagrams::fDiagrams(const ComponentStore& store, std::span<const LibraryCompound> library,
                     std::function<MainSelection()> takeFromMain, QWidget* parent)
    : forms::Form(parent),
      store_(store),
      library_(library),
      takeFromMain_(std::move(takeFromMain)),
      askSaveFile_([this](const QString& caption, const QString& filters, QString& chosen) {
        // The dialog returns an empty path when it is cancelled, which both save commands take as
        // the end of the command. The filter the user picked comes back through chosen.
        return QFileDialog::getSaveFileName(this, caption, QString(), filters, &chosen);
      }) {
  // This already ends with a first ViewChange, so a drawing is attempted while no row holds a
  // component yet. The lists of components are filled further down by ReloadChoices.
  CreateControls();
  DescribeControls();
  NameControls(
      {{forms::ArrayName("MoleFract", 0), QStringLiteral("Mole fraction of component 1")},
       {forms::ArrayName("MoleFract", 1), QStringLiteral("Mole fraction of component 2")},
       {forms::ArrayName("MoleFract", 2), QStringLiteral("Mole fraction of component 3")},
       {forms::ArrayName("MoleFract", 3), QStringLiteral("Mole fraction of component 4")},
       {forms::ArrayName("MoleFract", 4), QStringLiteral("Mole fraction of component 5")},
       {forms::ArrayName("MoleFract", 5), QStringLiteral("Mole fraction of component 6")},
       {QStringLiteral("Temp"), QStringLiteral("Temperature")},
       {QStringLiteral("Points"), QStringLiteral("Number of points")},
       {QStringLiteral("TempFrom"), QStringLiteral("Lowest temperature")},
       {QStringLiteral("TempTo"), QStringLiteral("Highest temperature")},
       {QStringLiteral("Plot"), QStringLiteral("Plot of the curves")},
       {QStringLiteral("Ternary"), QStringLiteral("Ternary map")},
       {QStringLiteral("Dilution"), QStringLiteral("Activity coefficients at infinite dilution")},
       {QStringLiteral("Screening"), QStringLiteral("Solvents ranked by selectivity")}});
  ReloadChoices();
  // Beside the main window, or over its centre.
  if (parent != nullptr) forms::MoveBeside(*this, *parent->window());
}

void fDiagrams::CreateControls() {
  setObjectName(QStringLiteral("fDiagrams"));
  setWindowTitle(QStringLiteral("Diagrams"));
  SetControlBox(true);  // a window of its own beside the main window, with a close box
  const QFont windowFont = forms::MakeFont(QStringLiteral("MS Sans Serif"), 8.25);
  setFont(windowFont);
  SetOuterSize(Px(kWindowWidth + 8), Px(kWindowHeight + 27));

  CreateChoices();
  CreateSettings();
  CreateResults();
  // Connected only after the three functions above have created the controls and set their first
  // texts. Adding the first entry to a combo box already changes its current index, and a handler
  // running then would read controls that do not exist yet.
  ConnectControls();
  // Comes last because it fills the Quantity list, enables the controls that fit the view and
  // draws, and so reads nearly every control.
  ViewChange();
}

// The view, the quantity shown and the rows of components.
void fDiagrams::CreateChoices() {
  NewCaption(this, "Label1", "View", 8, 10, 60);
  View = NewAt<QComboBox>(this, QStringLiteral("View"), 70, 8, 230, 24);
  // The position in this list is the index into DiagramViews(). ViewChange, Input and Open all
  // depend on it, so the entries must be neither sorted nor filtered.
  for (const DiagramViewInfo& info : DiagramViews()) View->addItem(FromView(info.caption));

  NewCaption(this, "Label2", "Show", 8, 38, 60);
  Quantity = NewAt<QComboBox>(this, QStringLiteral("Quantity"), 70, 36, 230, 24);

  NewCaption(this, "Label3", "Component", 8, 66, 170);
  NewCaption(this, "Label4", "Mole fraction", 188, 66, 80);
  NewCaption(this, "Label5", "Vary", 266, 66, 34);
  for (int r = 0; r < kDiagramRows; ++r) {
    // Row 0 starts at 86 and row 5 at 86 + 5 * 28 = 226. The button below the rows and the
    // settings take their places from the same constants, so another row moves them down.
    const int top = kRowTop + kRowPitch * r;
    Component[r] = NewAt<QComboBox>(this, forms::ArrayName("Component", r), 8, top, 176, 24);
    MoleFract[r] = NewAt<forms::TextBox>(this, forms::ArrayName("MoleFract", r), 188, top, 72, 24);
    Vary[r] = NewAt<QCheckBox>(this, forms::ArrayName("Vary", r), 272, top + 2, 24, 20);
  }
  TakeFromMain = NewAt<QPushButton>(this, QStringLiteral("TakeFromMain"), 8,
                                    kRowTop + kRowPitch * kDiagramRows + 2, 292, 26);
  TakeFromMain->setText(QStringLiteral("&Take from main window"));
}

// The temperature, the number of points, the y scale and the temperature range.
void fDiagrams::CreateSettings() {
  // With six rows this is 86 + 168 + 40 = 294; the places of all the settings are relative to it.
  const int settingsTop = kRowTop + kRowPitch * kDiagramRows + 40;
  NewCaption(this, "Label6", "Temperature", 8, settingsTop + 2, 90);
  Temp = NewAt<forms::TextBox>(this, QStringLiteral("Temp"), 100, settingsTop, 90, 24);
  Temp->setText(QStringLiteral("298.15"));
  TempUnits = NewAt<QComboBox>(this, QStringLiteral("TempUnits"), 196, settingsTop, 60, 24);
  // The order is that of DiagramInput::unitIndex (0 K, 1 °C, 2 °F, 3 °R), because the current
  // index is passed on as it stands.
  TempUnits->addItems({QStringLiteral("K"), QString::fromUtf8("°C"), QString::fromUtf8("°F"),
                       QString::fromUtf8("°R")});

  NewCaption(this, "Label7", "Points", 8, settingsTop + 30, 90);
  Points = NewAt<forms::TextBox>(this, QStringLiteral("Points"), 100, settingsTop + 28, 90, 24);
  Points->setText(QString::number(kDefaultPoints));

  LogY = NewAt<QCheckBox>(this, QStringLiteral("LogY"), 196, settingsTop + 28, 104, 24);
  LogY->setText(QStringLiteral("Logarithmic &y"));

  AllSolvents = NewAt<QCheckBox>(this, QStringLiteral("AllSolvents"), 8, settingsTop + 84, 292, 24);
  AllSolvents->setText(QStringLiteral("List &every solvent (also those not ranked)"));
  AllSolvents->setToolTip(
      QStringLiteral("Also list, after the ranked ones, the solvents not liquid at the "
                     "temperature and those resting on a pair of main groups without a "
                     "published parameter"));

  NewCaption(this, "Label8", "T from", 8, settingsTop + 58, 90);
  TempFrom = NewAt<forms::TextBox>(this, QStringLiteral("TempFrom"), 100, settingsTop + 56, 90, 24);
  NewCaption(this, "Label9", "to", 196, settingsTop + 58, 18);
  TempTo = NewAt<forms::TextBox>(this, QStringLiteral("TempTo"), 216, settingsTop + 56, 84, 24);
  // Unit 0 is kelvin, the entry TempUnits shows at the start, so the range and the unit agree.
  const auto range = DefaultTemperatureRange(0);
  TempFrom->setText(FromUtf8(range[0]));
  TempTo->setText(FromUtf8(range[1]));
}

// The command buttons, the plot, the map and the tables that take its
// place, the values at infinite dilution, the note and the read-out.
void fDiagrams::CreateResults() {
  // The ampersand in a caption marks its Alt key. P, D, C and L are used here, T, Y and E on other
  // controls of the window; a letter used twice would only move the focus between its controls.
  auto button = [this](const char* name, const char* caption, int left, int top) {
    auto* b = NewAt<QPushButton>(this, QString::fromLatin1(name), left, top, 144, 26);
    b->setText(QString::fromUtf8(caption));
    return b;
  };
  SavePicture = button("SavePicture", "Save &picture\u2026", 8, kWindowHeight - 70);
  SaveData = button("SaveData", "Save &data\u2026", 156, kWindowHeight - 70);
  Copy = button("Copy", "&Copy", 8, kWindowHeight - 38);
  Close = button("Close", "C&lose", 156, kWindowHeight - 38);
  SetCancelButton(Close);  // Escape closes the window

  // The plot and the map take the same rectangle, and the two tables fill it together. ShowOutcome
  // makes visible just what fits the outcome, so they never cover each other.
  Plot = NewAt<plot::PlotWidget>(this, QStringLiteral("Plot"), kPlotLeft, kPlotTop, kPlotWidth,
                                 kPlotHeight);
  Ternary = NewAt<plot::TernaryWidget>(this, QStringLiteral("Ternary"), kPlotLeft, kPlotTop,
                                       kPlotWidth, kPlotHeight);
  // The upper table covers 8 to 158 and the screening 164 to 548, which is also the lower edge of
  // the plot.
  Dilution =
      NewAt<QTableWidget>(this, QStringLiteral("Dilution"), kPlotLeft, kPlotTop, kPlotWidth, 150);
  Screening = NewAt<QTableWidget>(this, QStringLiteral("Screening"), kPlotLeft, kPlotTop + 156,
                                  kPlotWidth, kPlotHeight - 156);
  for (QTableWidget* table : {Dilution, Screening}) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(20);
  }
  // The column right of the plot is 1000 - 310 - 540 - 16 = 134 pixels wide. This label ends at
  // 420 and the parameter notice below it starts at 428, so a change of one height has to be
  // matched in the other.
  InfDilution =
      NewAt<forms::Label>(this, QStringLiteral("InfDilution"), kPlotLeft + kPlotWidth + 8, kPlotTop,
                          kWindowWidth - kPlotLeft - kPlotWidth - 16, kPlotHeight - 128);
  InfDilution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  InfDilution->setWordWrap(true);
  InfDilution->setFont(forms::MakeFont(QStringLiteral("Arial"), 9.75));
  Note = NewAt<forms::Label>(this, QStringLiteral("Note"), kPlotLeft, kPlotTop + kPlotHeight + 6,
                             kWindowWidth - kPlotLeft - 8, 20);
  ReadOut = NewAt<forms::Label>(this, QStringLiteral("ReadOut"), kPlotLeft,
                                kPlotTop + kPlotHeight + 30, kWindowWidth - kPlotLeft - 8, 20);
  // Beside the values at infinite dilution, under them: a result resting
  // on a parameter never published is not reliable.
  ParameterNotice = NewAt<forms::Label>(this, QStringLiteral("ParameterNotice"),
                                        kPlotLeft + kPlotWidth + 8, kPlotTop + kPlotHeight - 120,
                                        kWindowWidth - kPlotLeft - kPlotWidth - 16, 120);
  ParameterNotice->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  ParameterNotice->setWordWrap(true);
  ParameterNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
}

// Every change redraws; the program's own changes are fenced by filling_.
void fDiagrams::ConnectControls() {
  // ViewChange ends in Redraw itself, so a change of view needs no second connection for the
  // drawing.
  connect(View, &QComboBox::currentIndexChanged, this, [this](int) { ViewChange(); });
  connect(Quantity, &QComboBox::currentIndexChanged, this, [this](int) { Redraw(); });
  for (int r = 0; r < kDiagramRows; ++r) {
    // The row is captured by value; a reference to r would dangle once the loop has ended.
    connect(Component[r], &QComboBox::currentIndexChanged, this,
            [this, r](int) { ComponentChange(r); });
    // Sent at every keystroke, so the model also sees half-typed numbers. What it cannot draw
    // comes back as an error text shown in place of the plot.
    connect(MoleFract[r], &QLineEdit::textChanged, this, [this] { Redraw(); });
    connect(Vary[r], &QCheckBox::toggled, this, [this] { Redraw(); });
  }
  for (forms::TextBox* box : {Temp, Points, TempFrom, TempTo}) {
    connect(box, &QLineEdit::textChanged, this, [this] { Redraw(); });
  }
  connect(TempUnits, &QComboBox::currentIndexChanged, this, [this](int) { Redraw(); });
  connect(LogY, &QCheckBox::toggled, this, [this] { Redraw(); });
  connect(AllSolvents, &QCheckBox::toggled, this, [this] { Redraw(); });
  connect(TakeFromMain, &QPushButton::clicked, this, &fDiagrams::Take);
  connect(SavePicture, &QPushButton::clicked, this, &fDiagrams::SavePictureClick);
  connect(SaveData, &QPushButton::clicked, this, &fDiagrams::SaveDataClick);
  connect(Copy, &QPushButton::clicked, this, &fDiagrams::CopyClick);
  // The window is hidden, not destroyed: its rows, texts and last outcome are still there when it
  // is opened again.
  connect(Close, &QPushButton::clicked, this, &QWidget::hide);
  connect(Plot, &plot::PlotWidget::ReadOutChanged, this,
          [this](const QString& text) { ReadOut->SetCaption(text); });
  connect(Ternary, &plot::TernaryWidget::Hovered, this, &fDiagrams::TernaryHovered);
  connect(Ternary, &plot::TernaryWidget::LeftTriangle, this,
          [this] { ReadOut->SetCaption(QString()); });
}

// Takes the main window's mixture first, because the number of components taken decides which view
// is opened.
void fDiagrams::Open(DiagramView view) {
  Take();
  // Three components taken: their compositions are the triangle's.
  const auto taken =
      std::count_if(held_.begin(), held_.end(), [](const auto& c) { return c.has_value(); });
  // Only a request for the composition curves is turned into the map, and only with exactly three
  // components. The other views open as asked.
  if (view == DiagramView::kCompositionCurves && taken == 3) view = DiagramView::kTernaryMap;
  const auto views = DiagramViews();
  for (std::size_t k = 0; k < views.size(); ++k) {
    // Selecting another view runs ViewChange through the signal. If the view is already selected
    // no signal is sent, and the drawing made by Take stands.
    if (views[k].view == view) View->setCurrentIndex(static_cast<int>(k));
  }
  show();
  raise();
  activateWindow();
}

// Overwrites all rows with the main window's selection, under one fence, and draws once at the
// end. Without a source function it leaves everything as it is.
void fDiagrams::Take() {
  if (!takeFromMain_) return;
  const MainSelection selection = takeFromMain_();
  // Each setText and setChecked below would otherwise trigger a drawing of a mixture that is half
  // old and half new.
  filling_ = true;
  held_.fill(std::nullopt);
  for (int r = 0; r < kDiagramRows; ++r) {
    // The selection may have fewer rows than the window. With two rows given, rows 2 to 5 get a
    // default DiagramRow: no component, an empty fraction and no tick.
    const bool taken = static_cast<std::size_t>(r) < selection.rows.size();
    const DiagramRow row = taken ? selection.rows[static_cast<std::size_t>(r)] : DiagramRow{};
    held_[r] = row.component;
    MoleFract[r]->setText(FromUtf8(row.fractionText));
    Vary[r]->setChecked(row.varied);
  }
  // An empty temperature in the main window leaves the window's own.
  if (!Trim(selection.temperatureText).empty()) Temp->setText(FromUtf8(selection.temperatureText));
  // The range boxes are read in the window's unit and are not converted. When the unit changes
  // they get the default range of the new unit; when it stays the same, a range typed by the user
  // is kept.
  if (selection.unitIndex != TempUnits->currentIndex()) {
    // The index is limited to the four entries of the list. A value of -1 would leave the combo
    // box without a selection.
    TempUnits->setCurrentIndex(std::clamp(selection.unitIndex, 0, 3));
    const auto range = DefaultTemperatureRange(TempUnits->currentIndex());
    TempFrom->setText(FromUtf8(range[0]));
    TempTo->setText(FromUtf8(range[1]));
  }
  // Lowered before the redraw below, because Redraw does nothing while the flag is set.
  // ReloadChoices raises it again for its own work and restores it.
  filling_ = false;
  ReloadChoices();
  Redraw();
}

// Rebuilds choices_ and the six lists together, since the item data of the lists are indexes into
// choices_. What each row holds in held_ is left untouched, and the caller has to redraw.
void fDiagrams::ReloadChoices() {
  choices_ = ComponentChoices(store_, library_);
  // The earlier state is restored at the end instead of plain false, so that a caller's own fence
  // would survive this call.
  const bool wasFilling = filling_;
  // Clearing a list and adding its first entry change its index. Without the fence ComponentChange
  // would take "<< empty >>" for the user's choice and drop the held component.
  filling_ = true;
  for (int r = 0; r < kDiagramRows; ++r) {
    QComboBox* list = Component[r];
    list->clear();
    list->addItem(QStringLiteral("<< empty >>"), kEmptyEntry);
    int selected = 0;
    for (std::size_t k = 0; k < choices_.size(); ++k) {
      list->addItem(FromUtf8(ChoiceText(choices_[k])), static_cast<int>(k));
      // Name, group text and source must all agree, so a component whose groups were edited counts
      // as gone. The position in the list is k + 1, because the empty entry comes first; if two
      // choices are equal, the later one is selected.
      if (held_[r] && choices_[k] == *held_[r]) selected = list->count() - 1;
    }
    if (held_[r] && selected == 0) {
      // Gone from the database: kept, and said so, until the user chooses again.
      list->addItem(FromUtf8(held_[r]->name + " (no longer in the database)"), kGoneEntry);
      // Position 0 is the empty entry, so a selection still at 0 for a held component meant that
      // it was not found. The entry just added then becomes the selected one.
      selected = list->count() - 1;
    }
    list->setCurrentIndex(selected);
  }
  filling_ = wasFilling;
}

void fDiagrams::ComponentChange(int row) {
  if (filling_) return;
  // The marker of a component that is gone fits neither branch below, so choosing it again keeps
  // what the row holds.
  const int data = Component[row]->currentData().toInt();
  if (data == kEmptyEntry) {
    held_[row].reset();
  } else if (data >= 0 && static_cast<std::size_t>(data) < choices_.size()) {
    held_[row] = choices_[static_cast<std::size_t>(data)];
  }
  Redraw();
}

void fDiagrams::ViewChange() {
  // The current index is -1 when nothing is selected; the lower limit of 0 keeps the access inside
  // the table.
  const DiagramViewInfo& info =
      DiagramViews()[static_cast<std::size_t>(std::max(0, View->currentIndex()))];
  const bool wasFilling = filling_;
  filling_ = true;
  // Emptying and refilling this list sends index changes, each of which would draw with a quantity
  // that may belong to the previous view.
  Quantity->clear();
  for (const std::string_view q : info.quantities) Quantity->addItem(FromView(q));
  // The index means something different in each view, so it starts again at the first quantity.
  Quantity->setCurrentIndex(0);
  const bool temperatureRange = info.view == DiagramView::kTemperatureDependence;
  // A disabled box keeps its text, which Input still passes on, and shows it again unchanged when
  // the user returns to a view that uses it.
  TempFrom->setEnabled(temperatureRange);
  TempTo->setEnabled(temperatureRange);
  Temp->setEnabled(!temperatureRange);
  Points->setEnabled(info.view != DiagramView::kSolventScreening);
  LogY->setEnabled(info.view == DiagramView::kCompositionCurves ||
                   info.view == DiagramView::kTemperatureDependence);
  AllSolvents->setEnabled(info.view == DiagramView::kSolventScreening);
  filling_ = wasFilling;
  Redraw();
}

// Collects the controls as they are, with the numbers still as text. Reading and checking them is
// left to DrawDiagram, whose error text the window then shows.
DiagramInput fDiagrams::Input() const {
  DiagramInput input;
  input.view = DiagramViews()[static_cast<std::size_t>(std::max(0, View->currentIndex()))].view;
  input.quantity = std::max(0, Quantity->currentIndex());
  for (int r = 0; r < kDiagramRows; ++r) {
    // Taken from held_ and not from the list, so a component no longer in the database still
    // reaches the drawing with its name and groups.
    input.rows[r].component = held_[r];
    input.rows[r].fractionText = MoleFract[r]->text().toStdString();
    input.rows[r].varied = Vary[r]->isChecked();
  }
  input.temperatureText = Temp->text().toStdString();
  input.unitIndex = TempUnits->currentIndex();
  input.pointsText = Points->text().toStdString();
  input.fromText = TempFrom->text().toStdString();
  input.toText = TempTo->text().toStdString();
  input.logY = LogY->isChecked();
  input.parameters = parameters_;
  input.allSolvents = AllSolvents->isChecked();
  input.properties = properties_;
  return input;
}

void fDiagrams::Redraw() {
  if (filling_) return;
  // The outcome is kept because saving, copying and the read-out work on it later, so an export
  // holds what is on the screen.
  outcome_ = DrawDiagram(Input(), store_, library_);
  ShowOutcome();
}

void fDiagrams::ShowOutcome() {
  const DiagramOutcome& o = outcome_;
  // Without a drawing the plot stays visible too, as the place where the error text appears.
  const bool curves = o.kind == PlotKind::kCurves || o.kind == PlotKind::kNone;
  Plot->setVisible(curves);
  Ternary->setVisible(o.kind == PlotKind::kTriangle);
  Dilution->setVisible(o.kind == PlotKind::kTable);
  Screening->setVisible(o.kind == PlotKind::kTable);
  // The text belongs to a point of the previous drawing.
  ReadOut->SetCaption(QString());
  if (o.kind == PlotKind::kNone) {
    // The curves and titles of the last drawing are removed, so that the message does not stand
    // among them.
    Plot->SetData({}, QString(), QString());
    Plot->SetTitle(QString());
    Plot->SetEmptyMessage(FromUtf8(o.error));
  } else if (o.kind == PlotKind::kCurves) {
    std::vector<plot::Series> series;
    series.reserve(o.curves.size());
    // The points are copied, not moved, since outcome_ stays the window's record of what is drawn.
    for (const CurveData& c : o.curves) series.push_back({FromUtf8(c.name), c.xs, c.ys});
    // The composition axis is fixed from 0 to 1. For other curves nullopt is passed, so that a
    // range set by an earlier view does not stay on their axis.
    Plot->SetFixedXRange(
        o.fixedX ? std::optional<plot::Range>(plot::Range{(*o.fixedX)[0], (*o.fixedX)[1]})
                 : std::nullopt);
    Plot->SetLogY(o.logY);
    Plot->SetData(std::move(series), FromUtf8(o.xTitle), FromUtf8(o.yTitle));
    Plot->SetTitle(FromUtf8(o.title));
  } else if (o.kind == PlotKind::kTriangle) {
    Ternary->SetData(o.steps, o.mapValues,
                     {FromUtf8(o.corners[0]), FromUtf8(o.corners[1]), FromUtf8(o.corners[2])},
                     FromUtf8(o.mapTitle));
    // Without a liquid-liquid split an empty overlay is passed, replacing the binodal and tie
    // lines of the map before.
    Ternary->SetLiquidOverlay(o.liquids ? o.liquids->drawn : plot::TernaryOverlay{});
    Ternary->SetReadOut(QString());
  } else {
    FillTable(Dilution, o.dilution, false);
    FillTable(Screening, o.data, true);
    // Turned on once all rows are in place. Qt then sorts at once by the column and direction the
    // header currently marks.
    Screening->setSortingEnabled(true);
  }
  InfDilution->SetCaption(FromUtf8(o.sideText));
  Note->SetCaption(FromUtf8(o.note));
  ParameterNotice->SetCaption(FromUtf8(o.parameterNotice));
  const QString exportNote = QStringLiteral("UNIFAC parameter set: ") + FromUtf8(o.parameterSet);
  Plot->SetExportNote(exportNote);
  Ternary->SetExportNote(exportNote);
  ParameterNotice->setToolTip(FromUtf8(o.parameterNotice));
  // The tables cannot be saved as a picture, but their data can be saved and copied, so those two
  // buttons depend on the table's header instead.
  const bool drawn = o.kind == PlotKind::kCurves || o.kind == PlotKind::kTriangle;
  SavePicture->setEnabled(drawn);
  SaveData->setEnabled(!o.data.header.empty());
  Copy->setEnabled(!o.data.header.empty());
}

// The widget a picture can be saved from, or nullptr for tables and errors. It asks the outcome
// and not visibility, because the plot is also visible while it only shows an error.
plot::PlotSurface* fDiagrams::CurrentSurface() const {
  if (outcome_.kind == PlotKind::kTriangle) return Ternary;
  if (outcome_.kind == PlotKind::kCurves) return Plot;
  return nullptr;
}

void fDiagrams::SavePictureClick() {
  plot::PlotSurface* surface = CurrentSurface();
  if (surface == nullptr) return;
  QString filter;
  QString path =
      askSaveFile_(QStringLiteral("Save picture"), QString::fromLatin1(kPictureFilters), filter);
  if (path.isEmpty()) return;
  // The extension typed by the user decides the format, even if another filter is selected in the
  // dialog.
  std::optional<plot::PictureFormat> format = plot::PictureFormatOf(path);
  if (!format) {
    // No known extension: the one of the chosen filter (PNG when none).
    const QString suffix = FilterSuffix(filter);
    // "mix" saved under the SVG filter becomes "mix.svg". The format is then worked out again from
    // the completed path.
    path += QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("png") : suffix);
    format = plot::PictureFormatOf(path);
  }
  if (!format || !surface->SavePicture(path, *format)) {
    forms::MsgBox("The picture could not be written to \"" + path.toStdString() + "\".",
                  forms::MessageStyle::kExclamation, "Error");
  }
}

void fDiagrams::SaveDataClick() {
  if (outcome_.data.header.empty()) return;
  QString filter;
  QString path =
      askSaveFile_(QStringLiteral("Save data"), QString::fromLatin1(kDataFilters), filter);
  if (path.isEmpty()) return;
  // Only a missing extension is added: "run" becomes "run.csv", while "run.txt" keeps its name and
  // still receives CSV text.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  auto write = [](const QString& to, const std::string& text) {
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed write leaves an existing file as it was.
    QSaveFile file(to);
    // The order matters: commit is reached only after the file was opened and every byte was
    // accepted. No text mode is used, so the line ends made by CsvText are written unchanged.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
      forms::MsgBox("The data could not be written to \"" + to.toStdString() + "\".",
                    forms::MessageStyle::kExclamation, "Error");
    }
    return written;
  };
  // If the main table fails, its message has been shown and the tie lines are not attempted.
  if (!write(path, CsvText(outcome_.data))) return;
  // The tie lines of the liquid-liquid overlay beside it: NAME-tie-lines.csv.
  if (!outcome_.tieLines.header.empty()) {
    // completeBaseName drops only the last extension, so "run.v2.csv" gives "run.v2-tie-lines.csv"
    // in the same folder. A failure here shows its own message and leaves the main table in place.
    const QFileInfo info(path);
    write(info.dir().filePath(info.completeBaseName() + QStringLiteral("-tie-lines.") +
                              info.suffix()),
          CsvText(outcome_.tieLines));
  }
}

void fDiagrams::CopyClick() {
  if (outcome_.data.header.empty()) return;
  forms::SetClipboardText(FromUtf8(TabText(outcome_.data)));
}

void fDiagrams::TernaryHovered(double x1, double x2, double x3) {
  // The controls are read afresh for each position of the mouse. They agree with the map on screen
  // because every change of them redraws it. The overlay is passed as a pointer into outcome_, or
  // nullptr when the map has none.
  const QString text = FromUtf8(TernaryReadOut(Input(), store_, {x1, x2, x3},
                                               outcome_.liquids ? &*outcome_.liquids : nullptr));
  ReadOut->SetCaption(text);
  // The map gets the same text as the label below it. An empty text, where there is nothing to
  // report, clears both.
  Ternary->SetReadOut(text);
}

void fDiagrams::SetParameters(const ParameterSet& parameters) {
  // Only the address is kept, and each later drawing reads through it, so the set must outlive the
  // window or stay alive until another one is given.
  parameters_ = &parameters;
  Redraw();
}

// Does the same as the Close button, so the window keeps its contents either way.
void fDiagrams::SystemClose() { hide(); }

void fDiagrams::changeEvent(QEvent* event) {
  forms::Form::changeEvent(event);
  // Coming back from the database manager: its changes show at once.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // The event comes on losing the focus as well, which the test above leaves out. The lists are
    // rebuilt first; the redraw has to be asked for, because the rebuilding is fenced and draws
    // nothing by itself.
    ReloadChoices();
    Redraw();
  }
}

}  // namespace solvexa
