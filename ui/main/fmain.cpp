/*
 * Builds the main window and runs its commands on a component store that it holds by reference.
 * The constructor makes all controls, then StartUp picks the parameter set, loads the data, fills
 * the lists and only then shows, sizes and clears the window. A toolbar button is wired straight
 * to its handler, while a menu item passes its key to MenuCommand, which falls back on the
 * toolbar's table. Position 0 of a component list is the empty entry and position k is component k
 * of the store; the handlers rely on this numbering. Results are shown by Calculate and wiped
 * through ClearActCoeff, which also takes back the marks for missing pairs.
 */
#include "ui/main/fmain.h"

#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <limits>
#include <utility>

#include "database/database_lock.h"
#include "database/library.h"
#include "database/settings_file.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "platform/forms/previous_instance.h"
#include "platform/text/text_conventions.h"
#include "ui/about/fabout.h"
#include "ui/builder/builder_protocol.h"
#include "ui/database/fdatabase.h"
#include "ui/diagrams/fdiagrams.h"
#include "ui/library/library_window.h"
#include "ui/library/structure_assignment.h"
#include "ui/main/clipboard_text.h"
#include "ui/main/input_filters.h"
#include "ui/main/layout.h"
#include "ui/main/main_menu.h"
#include "ui/main/startup_notice.h"
#include "ui/phase/fphase.h"
#include "ui/shared/save_failure.h"

// The toolbar images live in a resource of this static library; naming it
// here keeps the linker from dropping it.
static void InitMainIcons() { Q_INIT_RESOURCE(main_icons); }

namespace solvexa {

// The index ties three arrays together: entry i here has its picture in ImageList1[i] and its
// widget in Buttons[i]. Entry 0 also supplies the window icon, so reordering the table changes
// that icon too.
const std::array<fMain::ToolbarButton, kMainButtons> fMain::kToolbar = {{
    {kMainButtonKeys[0], "Calculate activity coefficients", ":/main/icons/calculator.svg",
     &fMain::Calculate},
    {kMainButtonKeys[1], "Clears the previous input", ":/main/icons/page.svg", &fMain::ClearForm},
    {kMainButtonKeys[2], "Copy results to clipboard", ":/main/icons/clipboard.svg",
     &fMain::CopyToClipboard},
    {kMainButtonKeys[3], "Define a new component to the UNIFAC database",
     ":/main/icons/box_arrow.svg", &fMain::Define},
    {kMainButtonKeys[4], "Add/edit components in the component database", ":/main/icons/knife.svg",
     &fMain::OpenDatabase},
    {kMainButtonKeys[5], "About %1", ":/main/icons/pinned_note.svg", &fMain::ShowAbout},
    {kMainButtonKeys[6], "Exit %1", ":/main/icons/door_arrow.svg", &fMain::Exit},
}};

namespace {

// Stored geometry of the window (twips); start-up replaces the size.
constexpr int kStoredLeft = 1512;
constexpr int kStoredTop = 2220;
constexpr int kStoredWidth = 5700;
constexpr int kStoredHeight = 3996;
constexpr int kFrameLeft = 60;
// Only the first placing of the frame uses this top and the width below; LayOut replaces both once
// the size of the toolbar is known, and keeps the left edge.
constexpr int kFrameStoredTop = 780;
constexpr int kFrameStoredWidth = 5532;
constexpr int kRowPitch = 300;  // the rows are 300 twips apart

constexpr int kImagePixels = 32;
// The toolbar leaves this gap after each button and counts it in the width
// it reports for a button, so that seven buttons always fit into the width
// that the layout gives the window, its border included.
constexpr int kButtonGapPixels = 4;
constexpr int kButtonMarginPixels = 10;  // inside a button, both sides together

// A tooltip of the table, with the application title in place of "%1".
QString TooltipText(const char* tooltip) {
  // A tooltip without the placeholder passes through unchanged, so the same call serves each entry
  // of the table.
  return QString::fromLatin1(tooltip).replace(QLatin1String("%1"),
                                              QLatin1String(forms::kApplicationTitle));
}

// Draws an SVG resource into a square pixmap of kImagePixels. The resources must be registered
// before this runs, which is why the constructor calls InitMainIcons first.
QPixmap RenderImage(const char* resource) {
  QSvgRenderer renderer{QString::fromLatin1(resource)};
  QPixmap pixmap(kImagePixels, kImagePixels);
  // A new pixmap has undefined contents; without this fill, the parts the drawing leaves open
  // would show garbage instead of the button behind them.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  return pixmap;
}

// Sets the colour for the three palette groups, because the box of an empty row is disabled and
// would otherwise be painted with the Disabled group's own base colour.
void SetBoxColour(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, colour);
  }
  box->setPalette(palette);
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QColor EmptyRowColour() { return QColor(128, 128, 255); }
QColor ChosenResultColour() { return QColor(255, 255, 0); }
QColor MissingPairResultColour() { return QColor(255, 160, 122); }

namespace {
// The status line in the frame's title row, at its right: room for
// "unifac2 \u26a0 not reliable" beside the caption.
constexpr int kParameterStatusPixels = 200;
constexpr int kParameterStatusHeightPixels = 18;
}  // namespace
// Asks the application's palette and not the box's: SetBoxColour has overwritten the base colour
// in the box's own palette, so the normal colour can no longer be read there.
QColor WindowBackgroundColour() {
  return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

fMain::fMain(ComponentStore& store, std::filesystem::path databaseDirectory,
             forms::PreviousInstance* previous, QWidget* parent)
    : forms::Form(parent), store_(store), databaseDirectory_(std::move(databaseDirectory)) {
  // Must come before CreateControls, which renders the toolbar pictures from this resource.
  InitMainIcons();
  CreateControls();
  DescribeControls();
  NameControls(
      {{QStringLiteral("Temp"), QStringLiteral("Temperature")},
       {forms::ArrayName("MoleFract", 0), QStringLiteral("Mole fraction of component 1")},
       {forms::ArrayName("MoleFract", 1), QStringLiteral("Mole fraction of component 2")},
       {forms::ArrayName("MoleFract", 2), QStringLiteral("Mole fraction of component 3")},
       {forms::ArrayName("MoleFract", 3), QStringLiteral("Mole fraction of component 4")},
       {forms::ArrayName("MoleFract", 4), QStringLiteral("Mole fraction of component 5")},
       {forms::ArrayName("MoleFract", 5), QStringLiteral("Mole fraction of component 6")}});
  // Comes last because the start-up fills, shows and lays out controls that must exist by then. It
  // may return early when another copy is running, so callers have to ask EndedAtStartup.
  StartUp(previous);
}

void fMain::CreateControls() {
  setObjectName(QStringLiteral("fMain"));
  setWindowTitle(QStringLiteral("Solvexa"));
  // The main window keeps its close box; it has no minimise or maximise box.
  SetControlBox(true);
  const QFont windowFont = forms::MakeFont(QStringLiteral("MS Sans Serif"), 8.25);
  setFont(windowFont);
  Move(kStoredLeft, kStoredTop);
  SetOuterSize(kStoredWidth, kStoredHeight);

  // The pictures are rendered before the window icon and the toolbar, which both take them from
  // ImageList1.
  for (int i = 0; i < kMainButtons; ++i) ImageList1[i] = RenderImage(kToolbar[i].picture);
  setWindowIcon(QIcon(ImageList1[0]));

  CreateMenuBar();
  CreateToolbar();
  CreateConditions(windowFont);
  CreateRows(windowFont);
  ConnectKeyFilters();
  ChainTabOrder();
}

// The seven buttons of kToolbar, all as wide as the widest one needs.
void fMain::CreateToolbar() {
  Toolbar = new QToolBar(this);
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setMovable(false);
  Toolbar->setFloatable(false);
  Toolbar->setIconSize(QSize(kImagePixels, kImagePixels));
  Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Toolbar->setContentsMargins(0, 0, 0, 0);
  Toolbar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: %1px; }")
                             .arg(kButtonGapPixels));
  // The first loop finds the largest width and height, and the second gives that size to all
  // buttons. A caption 20 pixels wide counts as the image's 32 plus 10, so 42; one of 60 pixels
  // gives 70, and then all seven are 70 wide.
  int widest = 0;
  int tallest = 0;
  for (int i = 0; i < kMainButtons; ++i) {
    const ToolbarButton& entry = kToolbar[i];
    const QString key = QString::fromLatin1(entry.key);
    auto* button = new QToolButton(Toolbar);
    button->setObjectName(key);
    button->setText(key);
    button->setToolTip(TooltipText(entry.tooltip));
    button->setIcon(QIcon(ImageList1[i]));
    button->setIconSize(QSize(kImagePixels, kImagePixels));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, so the user's place in the input is kept
    // unless the command itself moves it.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, entry.handler);
    Toolbar->addWidget(button);
    Buttons[i] = button;
    // As wide as the caption or the image needs, with a small margin each side.
    const int captionWidth = button->fontMetrics().horizontalAdvance(key);
    widest = std::max(widest, std::max(captionWidth, kImagePixels) + kButtonMarginPixels);
    tallest = std::max(tallest, button->sizeHint().height());
  }
  // LayOut measures only Buttons[0] and depends on all the buttons having this one size.
  for (QToolButton* button : Buttons) button->setFixedSize(widest, tallest);
}

// Frame1 with the temperature, its unit and the captions of the columns.
// Controls inside the frame keep the window's font, not the frame's.
void fMain::CreateConditions(const QFont& windowFont) {
  Frame1 = new QGroupBox(QStringLiteral("System Conditions"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFont(forms::MakeFont(QStringLiteral("Arial"), 10.2, true));
  forms::Place(Frame1, kFrameLeft, kFrameStoredTop, kFrameStoredWidth, kFrame1HeightTwips);
  // The parameter set in use, in the frame's title row at its right: its
  // name unless it is the program's own, and after results that rest on a
  // pair without a published parameter, that notice (tooltip: the pairs).
  ParameterStatus = new forms::Label(Frame1);
  ParameterStatus->setObjectName(QStringLiteral("ParameterStatus"));
  ParameterStatus->setAccessibleName(QStringLiteral("Parameter set"));
  ParameterStatus->setFont(windowFont);
  ParameterStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Makes a label inside Frame1 and sets the window's font on it, since a child would otherwise
  // inherit the frame's bold Arial. The label is returned so that a caption can be styled further,
  // as the results title is.
  auto caption = [&](const char* name, const char* text, int left, int top, int width, int height) {
    forms::Label* label =
        forms::NewLabel(Frame1, name, QString::fromUtf8(text), left, top, width, height);
    label->setFont(windowFont);
    return label;
  };
  caption("Label1", "Temperature", 540, 360, 1752, 252);

  Temp = forms::NewControl<forms::TextBox>(Frame1, QStringLiteral("Temp"), 1740, 300, 972, 288);
  Temp->setFont(windowFont);
  Temp->setMaxLength(kTempMaxChars);

  TempUnits =
      forms::NewControl<QComboBox>(Frame1, QStringLiteral("TempUnits"), 2760, 300, 552, 288);
  TempUnits->setFont(windowFont);
  // The order matters: the position in this list is the unit index handed to the key filter, the
  // calculation and the Diagrams window.
  TempUnits->addItems({QStringLiteral("K"), QString::fromUtf8("°C"), QString::fromUtf8("°F"),
                       QString::fromUtf8("°R")});

  caption("Label2", "Component", 540, 840, 1572, 192);
  caption("Label3", "Mole Fraction", 2460, 840, 1032, 252);
  forms::Label* resultsTitle =
      caption("Label4", "UNIFAC Activity Coefficient", 3660, 540, 1752, 552);
  resultsTitle->setFont(forms::MakeFont(QStringLiteral("ZapfHumnst BT"), 10.2, true));
  resultsTitle->SetForeColor(QColor(0, 0, 128));
  resultsTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  resultsTitle->setWordWrap(true);
}

// The six rows of number, component list, mole fraction and result, empty.
void fMain::CreateRows(const QFont& windowFont) {
  for (int r = 0; r < kMainRows; ++r) {
    // Row 0 starts at 1140 twips and row 5 at 1140 + 5 * 300 = 2640. The number sits 60 twips
    // lower to line up with the text in the boxes.
    const int top = 1140 + kRowPitch * r;
    forms::Label* number = forms::NewLabel(Frame1, forms::ArrayName("Number", r),
                                           QString::number(r + 1), 300, top + 60, 192, 192);
    number->setFont(windowFont);

    Component[r] =
        forms::NewControl<QComboBox>(Frame1, forms::ArrayName("Component", r), 480, top, 1812, 288);
    Component[r]->setFont(windowFont);
    // This signal also fires when code changes the position, not just on a user's choice.
    // EmptyComponent therefore comes back into OnComponentClick, and LoadComponentLists blocks the
    // signal while it refills.
    connect(Component[r], &QComboBox::currentIndexChanged, this,
            [this, r](int) { OnComponentClick(r); });

    MoleFract[r] = forms::NewControl<forms::TextBox>(Frame1, forms::ArrayName("MoleFract", r), 2460,
                                                     top, 1032, 288);
    MoleFract[r]->setFont(windowFont);
    // No length limit (a line edit's own default stops at 32767 characters).
    MoleFract[r]->setMaxLength(std::numeric_limits<int>::max());
    SetBoxColour(MoleFract[r], EmptyRowColour());

    ActCoeff[r] =
        forms::NewLabel(Frame1, forms::ArrayName("ActCoeff", r), QString(), 3720, top, 1692, 288);
    ActCoeff[r]->setFont(windowFont);
    ActCoeff[r]->SetSingleBorder(true);
    ActCoeff[r]->SetBackColor(EmptyRowColour());
    ActCoeff[r]->setEnabled(false);
  }
}

// A refused key is dropped before the box sees it.
void fMain::ConnectKeyFilters() {
  // The results are wiped before the filter decides, so even a refused key empties them. The
  // filter gets the text as it stands before the key, together with the unit.
  Temp->KeyPress = [this](int code) {
    ClearActCoeff();
    return FilterTempKey(code, Temp->text().toStdString(), TempUnits->currentIndex());
  };
  for (int r = 0; r < kMainRows; ++r) {
    MoleFract[r]->KeyPress = [this, r](int code) {
      // Looks only at this row's result to decide, but then empties all six, since each
      // coefficient depends on the whole mixture.
      if (!ActCoeff[r]->Caption().isEmpty()) ClearActCoeff();
      return FilterMoleFractKey(code, MoleFract[r]->text().toStdString());
    };
  }
}

// The temperature and its unit, the six lists, then the six boxes.
void fMain::ChainTabOrder() {
  QWidget* previousInChain = Temp;
  // setTabOrder links just two widgets, so the chain remembers the last one and hangs the next
  // behind it.
  auto chain = [&previousInChain](QWidget* next) {
    QWidget::setTabOrder(previousInChain, next);
    previousInChain = next;
  };
  chain(TempUnits);
  for (QComboBox* list : Component) chain(list);
  for (forms::TextBox* box : MoleFract) chain(box);
}

// Builds the menus from the table of MainMenus. Texts are passed as pointer and length, so they
// need no terminating zero. Items whose key starts with the parameters prefix become checkable
// choices; all items report to MenuCommand.
void fMain::CreateMenuBar() {
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  MenuBar->setNativeMenuBar(false);  // part of the window, whatever the desktop
  for (const MainMenu& entry : MainMenus()) {
    QMenu* menu = MenuBar->addMenu(QString::fromUtf8(entry.title.data(), entry.title.size()));
    menu->setObjectName(QString::fromUtf8(entry.name.data(), entry.name.size()));
    for (const MainMenuItem& item : entry.items) {
      QAction* action = menu->addAction(QString::fromUtf8(item.text.data(), item.text.size()));
      const QString key = QString::fromUtf8(item.key.data(), item.key.size());
      action->setObjectName(QString::fromUtf8(item.name.data(), item.name.size()));
      if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(
            QString::fromUtf8(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size()))));
      }
      if (key.startsWith(QLatin1String(kParametersKeyPrefix.data(),
                                       static_cast<qsizetype>(kParametersKeyPrefix.size())))) {
        // The group is made with the first parameter item and is exclusive by Qt's default, so
        // checking one set unchecks the one before.
        if (parameterGroup_ == nullptr) parameterGroup_ = new QActionGroup(this);
        action->setCheckable(true);
        // Keeps the key without its prefix, which is the set's name; ChooseParameters compares it
        // with the chosen name to find the item to check.
        action->setData(key.mid(static_cast<qsizetype>(kParametersKeyPrefix.size())));
        parameterGroup_->addAction(action);
        parameterActions_.push_back(action);
      }
      // The key is captured by value because it is local to this pass of the loop and the action
      // outlives it.
      connect(action, &QAction::triggered, this, [this, key] { MenuCommand(key); });
    }
  }
}

// An empty list gives the plain status: black text with the set's source as tooltip. Otherwise the
// text is dark red and the tooltip lists the pairs. The set is read from parameters_, so that must
// be up to date before the call.
void fMain::ShowParameterStatus(const std::vector<MainGroupPair>& missing) {
  const std::string status = ParameterStatusText(*parameters_, missing);
  ParameterStatus->SetCaption(FromUtf8(status));
  ParameterStatus->SetForeColor(missing.empty() ? QColor(Qt::black) : QColor(176, 0, 0));
  ParameterStatus->setToolTip(
      FromUtf8(missing.empty() ? parameters_->source : MissingPairsWarning(missing)));
}

void fMain::ChooseParameters(const std::string& name, bool keep) {
  const ParameterSet* set = FindParameterSet(name);
  // With an unknown name, such as one read from the settings file, the set in use stays; at
  // start-up that is the standard set the member begins with.
  if (set == nullptr) return;
  parameters_ = set;
  // Goes through all items by name, because the call may come from the start-up, where no menu
  // item was clicked.
  for (QAction* action : parameterActions_) {
    action->setChecked(action->data().toString() == QString::fromStdString(name));
  }
  // The shown results were computed with the former set. parameters_ is already the new one here,
  // as the status is redrawn from it.
  ClearActCoeff();
  ShowParameterStatus({});
  // A window not opened yet is skipped here and gets the set from OpenDiagrams or OpenPhaseDiagram
  // when it is made.
  if (diagrams_ != nullptr) diagrams_->SetParameters(*set);
  if (phase_ != nullptr) phase_->SetParameters(*set);
  // Start-up passes false, since the name has just been read from the settings and need not be
  // written back.
  if (!keep) return;
  // The settings are read again and only the set's name is changed, so that writing them does not
  // reset the rest. If writing fails, the choice still holds for this run.
  ProgramSettings settings = ReadSettings(databaseDirectory_);
  settings.parameters = set->name;
  if (const Status saved = WriteSettings(databaseDirectory_, settings); !saved.ok()) {
    forms::MsgBox(
        "The choice of the parameter set could not be kept for the next start: " + saved.message(),
        forms::MessageStyle::kExclamation, "Error");
  }
}

void fMain::StartUp(forms::PreviousInstance* previous) {
  if (previous != nullptr) {
    qint64 other = 0;
    // The check comes before any loading, so a second copy leaves here with its lists unfilled and
    // no parameter set chosen from the settings.
    if (previous->ActivatePrevInstance(this, other)) {
      endedAtStartup_ = true;  // the other copy came forward; this one never shows
      return;
    }
    previous->SetMainWindow(this);
  }
  // The tables are filled before a set is chosen from the settings and before anything can be
  // calculated.
  InitParameters();
  ChooseParameters(ReadSettings(databaseDirectory_).parameters, false);
  forms::DoEvents();
  // Must precede LoadComponentLists, which copies the names out of the store. The reports are only
  // kept here; their messages wait until the window is visible.
  loadReport_ = LoadDatabase(store_, databaseDirectory_);
  propertiesReport_ = LoadProperties(properties_, databaseDirectory_);
  forms::DoEvents();
  TempUnits->setCurrentIndex(kUnitKelvin);
  LoadComponentLists();
  show();
  activateWindow();
  Toolbar->adjustSize();
  // Follows show and the toolbar's adjustSize, because it works from the real size of the buttons.
  // ClearForm comes after it and moves each list from no selection to the empty entry.
  LayOut();
  ClearForm();
  const std::optional<UserMessage> folderNotice =
      FolderNotice(CheckDatabaseFolder(databaseDirectory_));
  if (folderNotice) forms::MsgBox(folderNotice->text, folderNotice->style, folderNotice->title);
  // A database the refused folder could not be given is told by that notice.
  const bool toldByFolder = folderNotice && loadReport_.outcome == LoadOutcome::kNotCreated;
  // One cause gives one message: if the folder was refused and the database could not be created
  // there, only the folder's notice appears. With a folder notice and another load outcome, both
  // may appear.
  if (std::optional<UserMessage> notice = StartupNotice(loadReport_); notice && !toldByFolder) {
    forms::MsgBox(notice->text, notice->style, notice->title);
  }
  if (std::optional<UserMessage> notice = PropertiesNotice(propertiesReport_)) {
    forms::MsgBox(notice->text, notice->style, notice->title);
  }
  if (previous != nullptr) {
    if (auto notice = SingleCopyNotice(previous->Problem().toStdString())) {
      forms::MsgBox(notice->text, notice->style, notice->title);
    }
  }
}

// Sizes the window from the toolbar and the menu bar, then places the rest inside it. The order
// counts: the outer size is set first because the frame, menu bar and toolbar widths are derived
// from Width().
void fMain::LayOut() {
  // The gap belongs to each button's share of the width, so a button of 70 pixels counts as 74.
  const int buttonWidthTwips = forms::PixelsToTwips(Buttons[0]->width() + kButtonGapPixels);
  const int buttonHeightTwips = forms::PixelsToTwips(Buttons[0]->height());
  const int menuBarPixels = MenuBar->sizeHint().height();
  const MainLayout layout =
      LayoutForButtons(buttonWidthTwips, buttonHeightTwips, forms::PixelsToTwips(menuBarPixels));
  SetOuterSize(layout.windowWidthTwips, layout.windowHeightTwips);
  const int frameWidthTwips = Width() - kFrame1MarginTwips;
  forms::Place(Frame1, kFrameLeft, layout.frameTopTwips, frameWidthTwips, kFrame1HeightTwips);
  // The menu bar along the top, the toolbar docked below it, both the full
  // width of the client area.
  const int clientWidthPixels = forms::TwipsToPixels(Width() - forms::kFrameWidthTwips);
  MenuBar->setGeometry(0, 0, clientWidthPixels, menuBarPixels);
  if (ParameterStatus != nullptr) {
    // Needs the frame's final width, so it follows the placing of Frame1. In a frame 400 pixels
    // wide the status starts at 400 - 200 - 8 = 192 and ends 8 pixels before the right edge.
    ParameterStatus->setGeometry(Frame1->width() - kParameterStatusPixels - 8, 0,
                                 kParameterStatusPixels, kParameterStatusHeightPixels);
  }
  Toolbar->setGeometry(0, menuBarPixels, clientWidthPixels, Buttons[0]->height());
}

// Captions are emptied in all rows, but the colour is restored only in rows that Calculate has
// marked. Painting all six would give empty rows the colour of chosen ones.
void fMain::ClearActCoeff() {
  for (forms::Label* label : ActCoeff) label->SetCaption(QString());
  for (int r = 0; r < kMainRows; ++r) {
    if (!missingMarked_[static_cast<std::size_t>(r)]) continue;
    missingMarked_[static_cast<std::size_t>(r)] = false;
    ActCoeff[r]->SetBackColor(ChosenResultColour());
    ActCoeff[r]->setToolTip(QString());
  }
  if (ParameterStatus != nullptr && parameters_ != nullptr) ShowParameterStatus({});
}

void fMain::EmptyComponent(int index) {
  if (index < 0 || index >= kMainRows) return;
  // If the list stood elsewhere, this runs OnComponentClick for the row, which calls back here
  // once; the position is then already 0, so no further signal follows. Through that call the
  // results of the other rows are emptied as well.
  Component[index]->setCurrentIndex(0);
  MoleFract[index]->setText(QString());
  MoleFract[index]->setEnabled(false);
  SetBoxColour(MoleFract[index], EmptyRowColour());
  ActCoeff[index]->SetCaption(QString());
  ActCoeff[index]->SetBackColor(EmptyRowColour());
}

// The temperature's unit is left as the user set it. The focus is set last, after the row changes
// have run.
void fMain::ClearForm() {
  for (int r = 0; r < kMainRows; ++r) EmptyComponent(r);
  Temp->setText(QString());
  Temp->setFocus();
}

void fMain::LoadComponentLists() {
  const int n = store_.ComponentCount();
  for (QComboBox* list : Component) {
    // Refilling is no choice of the user's: the row switch does not run.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItem(QStringLiteral("<< empty >>"));
    // Component numbers start at 1 and the empty entry holds position 0, so list position and
    // component number are equal without any conversion.
    for (int k = 1; k <= n; ++k) list->addItem(FromUtf8(store_.GetComponentName(k)));
    // Qt selects the first entry added to an empty list. Going back to no selection makes the
    // later step to position 0 a real change, so that ClearForm triggers the row switch.
    list->setCurrentIndex(-1);
  }
}

// Switches a row between chosen and empty after its list has moved. A chosen row gets its box
// enabled and coloured as input, and the focus goes there because the fraction is the next thing
// to type.
void fMain::OnComponentClick(int row) {
  if (RowStateFor(Component[row]->currentIndex()) == RowState::kChosen) {
    MoleFract[row]->setEnabled(true);
    ActCoeff[row]->setEnabled(true);
    SetBoxColour(MoleFract[row], WindowBackgroundColour());
    ActCoeff[row]->SetBackColor(ChosenResultColour());
    MoleFract[row]->setFocus();
  } else {
    EmptyComponent(row);
  }
  ClearActCoeff();
}

void fMain::ButtonClick(const QString& key) {
  const auto button =
      std::find_if(kToolbar.begin(), kToolbar.end(),
                   [&key](const ToolbarButton& b) { return key == QLatin1String(b.key); });
  if (button != kToolbar.end()) (this->*button->handler)();
}

// The prefix is tested first and what follows it is taken as a set's name, to be kept in the
// settings. Keys that match none of the window commands go to ButtonClick, which ignores those it
// does not know.
void fMain::MenuCommand(const QString& key) {
  const QLatin1String prefix(kParametersKeyPrefix.data(),
                             static_cast<qsizetype>(kParametersKeyPrefix.size()));
  if (key.startsWith(prefix)) {
    ChooseParameters(key.mid(prefix.size()).toStdString(), true);
  } else if (key == QLatin1String("Library")) {
    OpenLibrary();
  } else if (key == QLatin1String("CompositionCurves")) {
    OpenDiagrams(static_cast<int>(DiagramView::kCompositionCurves));
  } else if (key == QLatin1String("PhaseDiagram")) {
    OpenPhaseDiagram();
  } else if (key == QLatin1String("TemperatureDependence")) {
    OpenDiagrams(static_cast<int>(DiagramView::kTemperatureDependence));
  } else if (key == QLatin1String("SolventScreening")) {
    OpenDiagrams(static_cast<int>(DiagramView::kSolventScreening));
  } else {
    ButtonClick(key);
  }
}

MainSelection fMain::Selection() const {
  MainSelection selection;
  selection.temperatureText = Temp->text().toStdString();
  selection.unitIndex = TempUnits->currentIndex();
  for (int r = 0; r < kMainRows; ++r) {
    const int position = Component[r]->currentIndex();
    // Leaves out rows with no selection (-1), the empty entry (0) and positions beyond the store's
    // count.
    if (position < 1 || position > store_.ComponentCount()) continue;
    DiagramRow row;
    row.component =
        DiagramComponent{TrimCopy(store_.GetComponentName(position)),
                         TrimCopy(store_.GetComponentGroups(position)), ComponentSource::kDatabase};
    row.fractionText = MoleFract[r]->text().toStdString();
    // The size is taken before the row is added: with rows 1, 3 and 4 chosen it is 0, 1 and 2, so
    // rows 1 and 3 vary and row 4 does not.
    row.varied = selection.rows.size() < 2;  // the first two vary, the others keep theirs
    selection.rows.push_back(std::move(row));
  }
  return selection;
}

void fMain::OpenDiagrams(int view) {
  if (diagrams_ == nullptr) {
    // Made on first use and then kept, so later commands only switch its view. The callback reads
    // the form whenever it is called, so it delivers the input of that moment, not of the opening.
    diagrams_ = new fDiagrams(
        store_, LibraryCompounds(), [this] { return Selection(); }, this);
    diagrams_->SetProperties(&properties_);
    diagrams_->SetParameters(*parameters_);
  }
  diagrams_->Open(static_cast<DiagramView>(view));
}

void fMain::OpenPhaseDiagram() {
  // The first two chosen rows make the pair.
  std::vector<std::string> chosen;
  for (int r = 0; r < kMainRows; ++r) {
    const int position = Component[r]->currentIndex();
    if (position >= 1 && position <= store_.ComponentCount())
      chosen.push_back(TrimCopy(store_.GetComponentName(position)));
  }
  // Guarantees two names to index below: with one row chosen the second name is an empty string,
  // with none both are. Further chosen rows stay in the list unused.
  chosen.resize(std::max<std::size_t>(chosen.size(), 2));
  if (phase_ == nullptr) {
    phase_ = new fPhase(store_, properties_, databaseDirectory_, LibraryCompounds(), chosen[0],
                        chosen[1], this);
    phase_->SetParameters(*parameters_);
  }
  // Also needed when the window already exists, since the chosen rows may have changed since it
  // was last opened.
  phase_->Open(chosen[0], chosen[1]);
}

// Gathers the form into plain values, lets RunCalculation work on them and then applies the
// outcome: texts and marks, status, message, focus. Only this last part touches the controls.
void fMain::Calculate() {
  CalculationInput input;
  input.temperatureText = Temp->text().toStdString();
  input.unitIndex = TempUnits->currentIndex();
  for (int r = 0; r < kMainRows; ++r) {
    // A list without a selection reports -1; it is passed on as 0, the same as the empty entry.
    input.rows[r].position = std::max(0, Component[r]->currentIndex());
    input.rows[r].fractionText = MoleFract[r]->text().toStdString();
  }
  input.parameters = parameters_;
  const CalculationOutcome outcome = RunCalculation(input, store_);
  // Results that rest on a pair without a published parameter are marked:
  // another colour, the pairs in the tooltip, the notice in the status.
  const QString missing = FromUtf8(MissingPairsWarning(outcome.missingPairs));
  for (int r = 0; r < kMainRows; ++r) {
    // A row without a new text keeps what its box shows.
    if (outcome.fractionTexts[r]) MoleFract[r]->setText(FromUtf8(*outcome.fractionTexts[r]));
    if (outcome.resultTexts[r]) {
      ActCoeff[r]->SetCaption(FromUtf8(*outcome.resultTexts[r]));
      // Any missing pair marks each row that received a result, with the same tooltip naming all
      // the pairs. The flag lets ClearActCoeff find these rows again.
      if (!missing.isEmpty()) {
        ActCoeff[r]->SetBackColor(MissingPairResultColour());
        ActCoeff[r]->setToolTip(missing);
        missingMarked_[static_cast<std::size_t>(r)] = true;
      }
    }
  }
  ShowParameterStatus(outcome.missingPairs);
  if (outcome.message) {
    forms::MsgBox(outcome.message->text, outcome.message->style, outcome.message->title);
  }
  // The focus moves after the message box has closed, so the user lands in the field the outcome
  // names. focusRow is read only for the two targets that lie in a row.
  switch (outcome.focus) {
    case FocusTarget::kNone:
      break;
    case FocusTarget::kTemp:
      Temp->setFocus();
      // The box accepts no more than kTempMaxChars characters, so this selects the whole text and
      // typing replaces it.
      if (outcome.selectTemp) Temp->setSelection(0, kTempMaxChars);
      break;
    case FocusTarget::kComponent:
      Component[outcome.focusRow]->setFocus();
      break;
    case FocusTarget::kMoleFract:
      MoleFract[outcome.focusRow]->setFocus();
      break;
  }
}

void fMain::CopyToClipboard() {
  std::array<ClipboardRow, kMainRows> rows;
  for (int r = 0; r < kMainRows; ++r) {
    // The enabled state of the box serves as the row's chosen flag: OnComponentClick sets it and
    // EmptyComponent takes it away. With no row chosen, an empty text goes to the clipboard.
    rows[r].chosen = MoleFract[r]->isEnabled();
    if (!rows[r].chosen) continue;
    rows[r].name = store_.GetComponentName(Component[r]->currentIndex());
    rows[r].fraction = MoleFract[r]->text().toStdString();
    rows[r].result = ActCoeff[r]->Caption().toStdString();
  }
  forms::SetClipboardText(FromUtf8(ClipboardTextOf(rows)));
}

void fMain::Define() {
  static_cast<void>(RunComponentBuilder(
      store_, *this,
      [this](BuilderOutcome outcome) {
        if (outcome != BuilderOutcome::kStored) return;
        // The new component is taken to be the last in the store. Adding its name at the end of
        // each list keeps positions equal to component numbers and moves no selection.
        const int count = store_.ComponentCount();
        const QString name = FromUtf8(store_.GetComponentName(count));
        for (QComboBox* list : Component) list->addItem(name);
        // The new component is written at once, so that it is not lost when the
        // program ends before the database manager is next closed.
        const Status saved = SaveDatabase(store_, databaseDirectory_);
        // A failed save is reported, but the component stays in the store and in the lists for
        // this run.
        if (!saved.ok()) ReportSaveFailure(saved);
      },
      this));
}

void fMain::OpenDatabase() {
  {
    fDatabase manager(store_, properties_, databaseDirectory_, *this, this);
    manager.ShowModal();
  }
  // The lists are rebuilt in full, unlike in Define, because editing may have changed names or
  // positions. The refill leaves the rows' boxes and colours as they were, so ClearForm has to
  // follow and bring them in line.
  LoadComponentLists();
  ClearForm();
}

// As Define: the new components join every list at the end, and the rows
// keep their components, fractions and results. The window has saved them.
void fMain::OpenLibrary() {
  const int countBefore = store_.ComponentCount();
  {
    LibraryWindow library(store_, properties_, databaseDirectory_, LibraryCompounds(),
                          AssignGroupsOfStructure, *this, this);
    library.ShowModal();
  }
  // Adds only what lies beyond the old count: going from 40 to 43 components appends numbers 41,
  // 42 and 43. With no new components the loop does nothing.
  for (int k = countBefore + 1; k <= store_.ComponentCount(); ++k) {
    const QString name = FromUtf8(store_.GetComponentName(k));
    for (QComboBox* list : Component) list->addItem(name);
  }
}

void fMain::ShowAbout() {
  fAbout about(this);
  about.ShowModal();
}

// Hides the window and tells the listener, without deleting the object or asking for confirmation;
// ending the program is left to whoever receives the signal.
void fMain::Exit() {
  hide();
  emit Unloaded();
}

void fMain::SystemClose() { Exit(); }

}  // namespace solvexa
