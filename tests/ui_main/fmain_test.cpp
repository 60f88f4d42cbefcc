// The main window driven through its real widgets: start-up, the rows and
// their colours, the key filters on the boxes, a whole calculation, the
// toolbar commands, and the Define, Database and About commands with their
// modal dialogs answered from timers.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QtTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_store.h"
#include "database/database_file.h"
#include "database/settings_file.h"
#include "platform/forms/forms.h"
#include "tests/support/controls.h"
#include "ui/about/fabout.h"
#include "ui/builder/fbuilder.h"
#include "ui/builder/funame.h"
#include "ui/database/fdatabase.h"
#include "ui/diagrams/fdiagrams.h"
#include "ui/library/library_window.h"
#include "ui/main/fmain.h"
#include "ui/main/layout.h"
#include "ui/phase/fphase.h"

namespace solvexa {
namespace {

using forms::PixelsToTwips;
using forms::TwipsToPixels;

// Records every message box and answers it with `answer`.
class MessageRecorder {
 public:
  // Installs its own handler for message boxes and keeps the previous one, which the destructor
  // puts back. Recorders therefore have to end in the reverse order of their creation, as local
  // variables do. With the handler in place a test is not held up by a box waiting for a click.
  explicit MessageRecorder(int answer = forms::kIdOk) {
    previous_ = forms::SetMessageBoxSeam([this, answer](const forms::MessageBoxCall& call) {
      calls.push_back(call);
      // Noted at the moment of the call, because a check after the start could not tell whether
      // the window was already visible when the message came.
      mainWindowShown.push_back(MainWindowShown());
      return answer;
    });
  }
  ~MessageRecorder() { forms::SetMessageBoxSeam(previous_); }
  // The installed handler holds a pointer to this object, so a copy would not receive the calls,
  // and its destructor would restore the handler a second time.
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Searches the application's top-level windows because the recorder is created before the main
  // window and has no pointer to it.
  static bool MainWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<fMain*>(w) != nullptr && w->isVisible()) return true;
    }
    return false;
  }

  std::vector<forms::MessageBoxCall> calls;
  std::vector<bool> mainWindowShown;

 private:
  forms::MessageBoxSeam previous_;
};

// Runs `action` on the modal window of type T once it is shown. Gives up
// (and fails the test) after about five seconds, hiding whatever modal
// window is shown so that the test cannot hang.
template <typename T>
void WhenModal(std::function<void(T&)> action, int triesLeft = 500) {
  // A modal dialog runs its own event loop inside the click that opens it, so the test's next
  // statement has to wait until the dialog closes. A timer still fires in that loop. WhenModal is
  // therefore called before the click. 500 further tries, 10 ms apart, make up the five seconds.
  QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
    // The cast gives null when there is no modal window or when it is of another type, and both
    // count as not yet shown.
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (window != nullptr && window->isVisible()) {
      // The action has to close the dialog, directly or through one of its buttons; until then the
      // click that opened it does not return.
      action(*window);
    } else if (triesLeft > 0) {
      // A single-shot timer fires once, so each further try sets a new one and hands the action on
      // to it.
      WhenModal<T>(std::move(action), triesLeft - 1);
    } else {
      ADD_FAILURE() << "the expected dialog was never shown";
      if (QWidget* other = QApplication::activeModalWidget()) other->hide();
    }
  });
}

// Runs the main window on a temporary database folder. A test first prepares the files, then
// creates a MessageRecorder if messages can appear during the start, and then calls Start.
class MainWindow : public ::testing::Test {
 protected:
  // Writes the six default components into the test's database folder.
  void WriteDefaults() {
    ComponentStore defaults;
    ResetToDefaultComponents(defaults);
    ASSERT_TRUE(SaveDatabase(defaults, Dir()).ok());
  }
  std::filesystem::path Dir() const { return dir_.path().toStdString(); }
  // There is no call to show here: the window shows itself, and the test merely waits until it is
  // on the screen. Called again after window.reset(), this acts as a restart on the same folder.
  void Start() {
    window = std::make_unique<fMain>(store, Dir());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window's controls, by their names.
  [[nodiscard]] forms::TextBox* Temp() const { return Control<forms::TextBox>(*window, "Temp"); }
  [[nodiscard]] QComboBox* TempUnits() const { return Control<QComboBox>(*window, "TempUnits"); }
  [[nodiscard]] QComboBox* Component(int r) const {
    return Control<QComboBox>(*window, "Component", r);
  }
  [[nodiscard]] std::vector<QComboBox*> Components() const {
    return Controls<QComboBox>(*window, "Component", kMainRows);
  }
  [[nodiscard]] forms::TextBox* MoleFract(int r) const {
    return Control<forms::TextBox>(*window, "MoleFract", r);
  }
  [[nodiscard]] forms::Label* ActCoeff(int r) const {
    return Control<forms::Label>(*window, "ActCoeff", r);
  }
  [[nodiscard]] forms::Label* Number(int r) const {
    return Control<forms::Label>(*window, "Number", r);
  }
  // Finds labels that stand alone; the labels that repeat in the rows are found by name and row
  // number.
  [[nodiscard]] forms::Label* Caption(std::string_view name) const {
    return Control<forms::Label>(*window, name);
  }
  [[nodiscard]] QGroupBox* Frame1() const { return Control<QGroupBox>(*window, "Frame1"); }
  [[nodiscard]] QMenuBar* MenuBar() const { return Control<QMenuBar>(*window, "MenuBar"); }
  [[nodiscard]] QToolBar* Toolbar() const { return Control<QToolBar>(*window, "Toolbar"); }
  // The toolbar buttons from the left, named by their keys.
  [[nodiscard]] QToolButton* Button(int i) const {
    return Control<QToolButton>(*window, kMainButtonKeys[i]);
  }
  [[nodiscard]] std::vector<QToolButton*> Buttons() const {
    std::vector<QToolButton*> buttons;
    buttons.reserve(kMainButtons);
    for (int i = 0; i < kMainButtons; ++i) buttons.push_back(Button(i));
    return buttons;
  }
  // Position 0 is "<< empty >>", so position n is component n of the store.
  void Choose(int row, int position) { Component(row)->setCurrentIndex(position); }
  // Presses the real button, found by its caption. An unknown caption fails the test instead of
  // passing silently as if the command had done nothing.
  void Click(const char* key) {
    for (QToolButton* button : Buttons()) {
      if (button->text() == QLatin1String(key)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no button " << key;
  }
  // The worked example: n-octane and toluene, 0.5 each, at 25 °C.
  void EnterWorkedExample() {
    // Unit 1 is °C, and positions 4 and 5 are n-octane and toluene among the default components.
    // In each row the component comes first, because the fraction box is disabled until one is
    // chosen and would not take the keys.
    TempUnits()->setCurrentIndex(1);
    QTest::keyClicks(Temp(), "25");
    Choose(0, 4);
    QTest::keyClicks(MoleFract(0), "0.5");
    Choose(1, 5);
    QTest::keyClicks(MoleFract(1), "0.5");
  }
  static std::vector<QString> Items(const QComboBox* list) {
    std::vector<QString> items;
    items.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i));
    return items;
  }
  // Alt and the menu title's letter open a menu; the item's letter runs it.
  void RunMenu(Qt::Key title, Qt::Key item) {
    // Keys with Alt reach the menu bar of the active window only, so the window is activated, and
    // the activation awaited, before the first key.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), title, Qt::AltModifier);
    // The open menu is a popup of its own. The second key goes to it directly, without Alt.
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QTest::keyClick(menu, item);
  }
  // Reads the folder into a separate store, so the count is that of the file on disk and not of
  // the store the window works on.
  static int StoredCount(const std::filesystem::path& dir) {
    ComponentStore reread;
    (void)LoadDatabase(reread, dir);
    return reread.ComponentCount();
  }
  // Checks an unused row: position 0 chosen, no fraction, no result, and both fields in the colour
  // of an empty row.
  void ExpectRowEmpty(int r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(Component(r)->currentIndex(), 0);
    EXPECT_EQ(MoleFract(r)->text(), QString());
    EXPECT_FALSE(MoleFract(r)->isEnabled());
    // The box is disabled, so its colour is looked up in the palette's Disabled group; the label's
    // colour is read from the current group.
    EXPECT_EQ(MoleFract(r)->palette().color(QPalette::Disabled, QPalette::Base), EmptyRowColour());
    EXPECT_EQ(ActCoeff(r)->Caption(), QString());
    EXPECT_EQ(ActCoeff(r)->palette().color(QPalette::Window), EmptyRowColour());
  }

  // The order of these three members matters: they are destroyed from the last to the first, so
  // the window goes before the store it works on, and the folder is removed at the end.
  QTemporaryDir dir_;
  ComponentStore store;
  std::unique_ptr<fMain> window;
};

TEST_F(MainWindow, StartsWithEmptyRowsAndTheListsOfTheStore) {
  WriteDefaults();
  MessageRecorder messages;
  Start();
  EXPECT_TRUE(messages.calls.empty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Solvexa"));
  EXPECT_EQ(UnnamedFields(*window), std::vector<std::string>{});  // screen readers name each field
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(TempUnits()->currentIndex(), 0);
  EXPECT_EQ(Temp()->maxLength(), 6);
  // The mole-fraction boxes have no length limit.
  EXPECT_EQ(MoleFract(0)->maxLength(), std::numeric_limits<int>::max());
  EXPECT_EQ(window->focusWidget(), Temp());
  for (int r = 0; r < kMainRows; ++r) {
    ExpectRowEmpty(r);
    EXPECT_FALSE(ActCoeff(r)->isEnabled());
    const std::vector<QString> items = Items(Component(r));
    // The empty entry and the six default components. Names appear as stored, padded to 20
    // characters: "water" and 15 blanks.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], QStringLiteral("<< empty >>"));
    EXPECT_EQ(items[6], QStringLiteral("water") + QString(15, ' '));
  }
  // A second refill does not add to the lists.
  window->LoadComponentLists();
  window->LoadComponentLists();
  EXPECT_EQ(Component(3)->count(), 7);
  // A refill leaves nothing selected, not even "<< empty >>", so the code that refills the lists
  // has to set the position again.
  EXPECT_EQ(Component(3)->currentIndex(), -1);
}

TEST_F(MainWindow, EmptyStoreGivesListsOfOneItemAndANewFile) {
  MessageRecorder messages;
  Start();
  EXPECT_TRUE(messages.calls.empty());
  for (QComboBox* list : Components()) {
    EXPECT_EQ(Items(list), std::vector<QString>{QStringLiteral("<< empty >>")});
  }
  // A folder without a database is no error: the store stays empty, no message appears and the
  // start creates the file.
  EXPECT_TRUE(FileExists(Dir() / "DATABASE.SVX"));
}

TEST_F(MainWindow, UnreadableOrShortDatabaseIsNotedOnceTheWindowShows) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A record has 64 bytes, 20 for the name and 44 for the group text. The second case announces 3
  // records in its first two bytes, low byte first, and brings one, hence "1 of 3". The first case
  // is too short even for the count.
  const std::string record(64, 'x');
  const Case cases[] = {
      {std::string(1, '\x01'),
       "The component database could not be read.\n\rA copy of it has been kept as DATABASE.BAK."},
      {std::string("\x03\x00", 2) + record,
       "The component database was incomplete:\n\r1 of 3 components could be read.\n\r"
       "A copy of it has been kept as DATABASE.BAK."},
  };
  for (const Case& c : cases) {
    {
      // Truncating matters in the second round, when the folder still holds what the first round
      // left there.
      std::ofstream file(Dir() / "DATABASE.SVX", std::ios::binary | std::ios::trunc);
      file << c.bytes;
    }
    // Created before Start, because the note appears while the window is starting.
    MessageRecorder messages;
    Start();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, c.text);
    EXPECT_EQ(messages.calls[0].title, "Please note");
    EXPECT_EQ(static_cast<int>(messages.calls[0].style), 48);
    EXPECT_TRUE(messages.mainWindowShown[0]);
    // Closes this round's window before the next round writes a new file under the same name.
    window.reset();
  }
}

// A database folder others may write in is refused at start-up with the
// reason, once; the window still opens, and nothing is made there.
TEST_F(MainWindow, FolderOpenToOtherUsersIsNotedAndNothingIsSavedThere) {
  // Opens the folder to writing by the group and by others, the condition the start has to refuse.
  std::filesystem::permissions(Dir(), std::filesystem::perms::all);
  MessageRecorder messages;
  Start();
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].text,
            "The database folder " + Dir().string() +
                " may be written by other users, so nothing is saved there.\n\r"
                "Changes to the components last until the program ends.");
  EXPECT_TRUE(messages.mainWindowShown[0]);
  // A start with an empty folder normally creates this file, so its absence shows that the refusal
  // also covers that first save.
  EXPECT_FALSE(FileExists(Dir() / "DATABASE.SVX"));
  std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all);
}

TEST_F(MainWindow, SizedToItsToolbar) {
  Start();
  // The buttons share one width, so the first serves as the measure for the rest. The caption has
  // to be narrower than this width to be readable in full.
  const int buttonWidth = Button(0)->width();
  for (int i = 0; i < kMainButtons; ++i) {
    QToolButton* button = Button(i);
    EXPECT_EQ(button->text(), QString::fromLatin1(kMainButtonKeys[i]));
    EXPECT_EQ(button->width(), buttonWidth);
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()),
              buttonWidth);  // caption fits
    EXPECT_TRUE(button->isVisible());
  }
  EXPECT_EQ(Button(5)->toolTip(), QStringLiteral("About Gammix"));
  // The expected layout is computed from the buttons as they were really drawn, so the test does
  // not depend on the font in use. The distance between the left edges of two neighbours is the
  // pitch, which also includes a gap if there is one. LayoutForButtons works in twips, hence the
  // conversions.
  const MainLayout layout =
      LayoutForButtons(PixelsToTwips(Button(1)->x() - Button(0)->x()),
                       PixelsToTwips(Button(0)->height()), PixelsToTwips(MenuBar()->height()));
  EXPECT_EQ(window->Width(), layout.windowWidthTwips);
  EXPECT_EQ(window->Height(), layout.windowHeightTwips);
  EXPECT_EQ(Frame1()->y(), TwipsToPixels(layout.frameTopTwips));
  EXPECT_EQ(Frame1()->width(), TwipsToPixels(layout.frameWidthTwips));
  EXPECT_EQ(Frame1()->x(), TwipsToPixels(60));
  EXPECT_EQ(Frame1()->height(), TwipsToPixels(3132));
  // The menu bar along the top, the toolbar right below it and ending above
  // the frame, holding all seven buttons.
  EXPECT_GT(MenuBar()->height(), 0);
  EXPECT_EQ(MenuBar()->geometry(), QRect(0, 0, Toolbar()->width(), MenuBar()->height()));
  EXPECT_EQ(Toolbar()->y(), MenuBar()->height());
  EXPECT_LE(Toolbar()->geometry().bottom(), Frame1()->y());
  EXPECT_LE(Button(6)->geometry().right(), Toolbar()->width());
}

TEST_F(MainWindow, ControlsAtTheirPlaces) {
  Start();
  struct Case {
    QWidget* control;
    int left, top, width, height;
  };
  // Positions and sizes are in twips and relative to the frame, which is the parent of these
  // controls.
  std::vector<Case> cases = {
      {Caption("Label1"), 540, 360, 1752, 252},  {Temp(), 1740, 300, 972, 288},
      {TempUnits(), 2760, 300, 552, 288},        {Caption("Label2"), 540, 840, 1572, 192},
      {Caption("Label3"), 2460, 840, 1032, 252}, {Caption("Label4"), 3660, 540, 1752, 552},
  };
  // Rows are 300 twips apart: the component list of the last row, number 5, stands at 1140 + 1500
  // = 2640. The row numbers stand 60 lower than the boxes beside them.
  for (int r = 0; r < kMainRows; ++r) {
    cases.push_back({Number(r), 300, 1200 + 300 * r, 192, 192});
    cases.push_back({Component(r), 480, 1140 + 300 * r, 1812, 288});
    cases.push_back({MoleFract(r), 2460, 1140 + 300 * r, 1032, 288});
    cases.push_back({ActCoeff(r), 3720, 1140 + 300 * r, 1692, 288});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(c.control->parentWidget(), Frame1());
    // Each value is converted to pixels by itself. Converting the right or bottom edge instead
    // could round to a size one pixel off.
    EXPECT_EQ(c.control->geometry(), QRect(TwipsToPixels(c.left), TwipsToPixels(c.top),
                                           TwipsToPixels(c.width), TwipsToPixels(c.height)));
  }
  EXPECT_EQ(Number(5)->Caption(), QStringLiteral("6"));
  EXPECT_EQ(ActCoeff(2)->objectName(), QStringLiteral("ActCoeff(2)"));
  EXPECT_EQ(Caption("Label4")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_TRUE(Caption("Label4")->font().bold());
  EXPECT_DOUBLE_EQ(Caption("Label4")->font().pointSizeF(), 10.2);
  EXPECT_TRUE(Frame1()->font().bold());
  EXPECT_FALSE(Caption("Label1")->font().bold());  // the frame's font stays on its caption
  EXPECT_EQ(TempUnits()->itemText(2), QString::fromUtf8("°F"));
}

TEST_F(MainWindow, TabOrderRunsThroughListsThenEnabledBoxes) {
  WriteDefaults();
  Start();
  Choose(2, 1);
  // Choosing a component has moved the focus to that row's fraction box, so it is set back to the
  // start of the sequence.
  Temp()->setFocus();
  std::vector<QWidget*> expected = {TempUnits()};
  for (QComboBox* list : Components()) expected.push_back(list);
  expected.push_back(MoleFract(2));  // the disabled boxes are skipped
  // Each Tab goes to whatever has the focus, as a real key would, so one wrong step also shows up
  // in the steps after it.
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

TEST_F(MainWindow, RowSwitchAndColours) {
  WriteDefaults();
  Start();
  // Choosing a component in an empty row enables its box, recolours both fields and moves the
  // focus to the box, ready for typing.
  Choose(0, 1);
  EXPECT_TRUE(MoleFract(0)->isEnabled());
  EXPECT_TRUE(ActCoeff(0)->isEnabled());
  EXPECT_EQ(MoleFract(0)->palette().color(QPalette::Base), WindowBackgroundColour());
  EXPECT_EQ(ActCoeff(0)->palette().color(QPalette::Window), ChosenResultColour());
  EXPECT_EQ(window->focusWidget(), MoleFract(0));

  QTest::keyClicks(MoleFract(0), "0.3");
  // The component changes but the row stays in use, so what was typed is kept. Just the change to
  // position 0 empties the row.
  Choose(0, 6);  // another component: the fraction stays
  EXPECT_EQ(MoleFract(0)->text(), QStringLiteral("0.3"));
  EXPECT_TRUE(MoleFract(0)->isEnabled());

  Choose(0, 0);  // back to "<< empty >>": the fraction goes
  ExpectRowEmpty(0);
}

TEST_F(MainWindow, KeyFiltersOnTheBoxes) {
  WriteDefaults();
  Start();
  // In the first unit the minus is refused, as are the second point, the letters and the plus.
  // That leaves "12.5399", seven characters, and the limit of six cuts off the last 9.
  QTest::keyClicks(Temp(), "-12.5.3a+e99");
  EXPECT_EQ(Temp()->text(), QStringLiteral("12.539"));  // six characters at most
  window->ClearForm();
  TempUnits()->setCurrentIndex(1);
  // Below zero is possible in °C, so here a minus is accepted, but at the beginning only.
  QTest::keyClicks(Temp(), "-5-");
  EXPECT_EQ(Temp()->text(), QStringLiteral("-5"));

  Choose(3, 2);
  // After "0.5e" the minus is accepted as the sign of the exponent. The point is refused within an
  // exponent, the "E" because there is one already, and the plus and the "x" do not fit either,
  // which leaves "0.5e-3".
  QTest::keyClicks(MoleFract(3), "0.5e-.E3+x");
  EXPECT_EQ(MoleFract(3)->text(), QStringLiteral("0.5e-3"));
  // The filter reads the whole text, not the caret: "-" after a final "e"
  // is inserted wherever the caret is.
  MoleFract(3)->setText(QStringLiteral("1e"));
  MoleFract(3)->setCursorPosition(0);
  QTest::keyClicks(MoleFract(3), "-");
  EXPECT_EQ(MoleFract(3)->text(), QStringLiteral("-1e"));
}

TEST_F(MainWindow, WorkedExampleIntoTheLabels) {
  WriteDefaults();
  Start();
  EnterWorkedExample();
  MessageRecorder messages;
  Click("Calculate");
  EXPECT_TRUE(messages.calls.empty());
  EXPECT_EQ(ActCoeff(0)->Caption(), QStringLiteral("   1.1037E00"));
  EXPECT_EQ(ActCoeff(1)->Caption(), QStringLiteral("   1.1246E00"));
  // A row without a component takes no part in the run and gets no result.
  EXPECT_EQ(ActCoeff(2)->Caption(), QString());
  EXPECT_EQ(MoleFract(0)->text(), QStringLiteral("0.5"));
  EXPECT_EQ(window->focusWidget(), MoleFract(1));  // a run moves no focus
}

TEST_F(MainWindow, ResultsAreEmptiedByTheInput) {
  WriteDefaults();
  Start();
  EnterWorkedExample();
  // The first row's label stands for the results as a whole, which are emptied together.
  auto hasResults = [this] { return !ActCoeff(0)->Caption().isEmpty(); };

  Click("Calculate");
  TempUnits()->setCurrentIndex(2);  // a new unit leaves the results
  EXPECT_TRUE(hasResults());
  TempUnits()->setCurrentIndex(1);

  // The results go with the key press itself, whether or not the filter lets the character into
  // the box.
  QTest::keyClicks(Temp(), "x");  // even a refused key
  EXPECT_FALSE(hasResults());
  EXPECT_EQ(Temp()->text(), QStringLiteral("25"));

  // The window has no default or cancel button: Enter and Escape are keys
  // like any other for the filters, refused, and still empty the results.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // Calculated again in each round, because the key of the round before has emptied the results.
    Click("Calculate");
    QTest::keyClick(Temp(), key);
    EXPECT_FALSE(hasResults());
    EXPECT_EQ(Temp()->text(), QStringLiteral("25"));
    EXPECT_TRUE(window->isVisible());
  }

  Click("Calculate");
  QTest::keyClick(MoleFract(1), Qt::Key_Left);  // no character, no filter
  EXPECT_TRUE(hasResults());
  // This key is accepted and makes the fraction "0.50", the same number as before, yet the results
  // go, and those of both rows.
  QTest::keyClicks(MoleFract(1), "0");
  EXPECT_FALSE(hasResults());
  EXPECT_EQ(ActCoeff(1)->Caption(), QString());

  Click("Calculate");
  // Choosing a component in a row that was empty until now also changes the mixture, so the old
  // results do not stay.
  Choose(3, 6);
  EXPECT_FALSE(hasResults());
}

TEST_F(MainWindow, CalculationMessagesAndWhereTheFocusGoes) {
  WriteDefaults();
  Start();
  MessageRecorder messages;

  // Zero in the first unit is absolute zero itself, which is refused because the temperature has
  // to lie above it. The run ends there, so the fraction is not normalised and stays "0.7".
  QTest::keyClicks(Temp(), "0");
  Choose(0, 1);
  QTest::keyClicks(MoleFract(0), "0.7");
  Click("Calculate");
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].text,
            "Error in temperature input.\n\rTemperature must be above\n\rabosolute zero.");
  EXPECT_EQ(messages.calls[0].title, "Error");
  EXPECT_EQ(static_cast<int>(messages.calls[0].style), 48);
  EXPECT_EQ(window->focusWidget(), Temp());
  EXPECT_EQ(Temp()->selectedText(), QStringLiteral("0"));
  EXPECT_EQ(MoleFract(0)->text(), QStringLiteral("0.7"));

  // The message left the "0" selected, so typing replaces it. Without the selection the box would
  // now hold "0300".
  QTest::keyClicks(Temp(), "300");
  Choose(1, 2);
  // Component 1 is now chosen in rows 0 and 4. The focus goes to the later of the two, the one
  // that repeats an earlier choice.
  Choose(4, 1);
  Click("Calculate");
  ASSERT_EQ(messages.calls.size(), 2u);
  EXPECT_EQ(messages.calls[1].text,
            "Error in component input.\n\rComponents can not be selected\n\rmore then once");
  EXPECT_EQ(window->focusWidget(), Component(4));

  Choose(4, 3);
  // The key filter accepts this text because its form is right, but the value lies beyond the
  // range of a double, which ends near 1.8E308. The calculation therefore needs its own check.
  QTest::keyClicks(MoleFract(4), "1e999");
  Click("Calculate");
  ASSERT_EQ(messages.calls.size(), 3u);
  EXPECT_EQ(
      messages.calls[2].text,
      "Error in mole fraction input.\n\rA mole fraction is too large\n\rto be read as a number.");
  EXPECT_EQ(window->focusWidget(), MoleFract(4));
  EXPECT_EQ(MoleFract(0)->text(), QStringLiteral("0.7"));  // nothing rewritten
}

TEST_F(MainWindow, OneChosenRowAndNormalisedFractions) {
  WriteDefaults();
  Start();
  QTest::keyClicks(Temp(), "300");
  // With a single component the fraction is normalised to 0.25 / 0.25 = 1, and the activity
  // coefficient of a pure substance is 1.
  Choose(2, 3);
  QTest::keyClicks(MoleFract(2), "0.25");
  Click("Calculate");
  EXPECT_EQ(MoleFract(2)->text(), QStringLiteral("1"));
  EXPECT_EQ(ActCoeff(2)->Caption(), QStringLiteral("1"));

  Choose(0, 1);
  Choose(5, 6);
  // The run before has written a "1" into this box. It has to be empty like the two others for the
  // equal shares of 1/3 to apply.
  MoleFract(2)->clear();
  Click("Calculate");  // three empty boxes share alike
  for (int r : {0, 2, 5}) EXPECT_EQ(MoleFract(r)->text(), QStringLiteral("3.333E-01"));
  EXPECT_FALSE(ActCoeff(5)->Caption().isEmpty());
  EXPECT_EQ(MoleFract(1)->text(), QString());
}

TEST_F(MainWindow, ClipboardHoldsTheChosenRows) {
  WriteDefaults();
  Start();
  // Puts a text there first, so that the empty clipboard afterwards proves that the command
  // replaced the contents even with no row chosen.
  forms::SetClipboardText(QStringLiteral("something else"));
  Click("Clipboard");
  EXPECT_EQ(forms::ClipboardText(), QString());

  Choose(0, 1);
  QTest::keyClicks(MoleFract(0), "0.5");
  Choose(2, 6);
  QTest::keyClicks(MoleFract(2), "0.5");
  Click("Clipboard");
  // One line for each chosen row: the padded name, the fraction and the result, separated by tabs.
  // Before a calculation the result is empty but its tab is still there, so the number of columns
  // does not change.
  EXPECT_EQ(forms::ClipboardText(), QStringLiteral("benzene             \t0.5\t\n\r"
                                                   "water               \t0.5\t\n\r"));
  QTest::keyClicks(Temp(), "298.15");
  Click("Calculate");
  Click("Clipboard");
  EXPECT_EQ(forms::ClipboardText(), QStringLiteral("benzene             \t0.5\t   3.0876E00\n\r"
                                                   "water               \t0.5\t   4.6091E00\n\r"));
}

TEST_F(MainWindow, ClearKeepsTheUnitAndUnknownKeysDoNothing) {
  WriteDefaults();
  Start();
  TempUnits()->setCurrentIndex(2);
  QTest::keyClicks(Temp(), "70");
  Choose(1, 4);
  QTest::keyClicks(MoleFract(1), "1");
  // Calls the handler directly because no button has these keys, and Click would fail the test for
  // want of one. The temperature and the empty result below show that nothing ran.
  window->ButtonClick(QStringLiteral("calculate"));  // keys are case-sensitive
  window->ButtonClick(QStringLiteral("Nothing"));
  EXPECT_EQ(Temp()->text(), QStringLiteral("70"));
  EXPECT_EQ(ActCoeff(1)->Caption(), QString());
  Click("Clear");
  for (int r = 0; r < kMainRows; ++r) ExpectRowEmpty(r);
  EXPECT_EQ(Temp()->text(), QString());
  EXPECT_EQ(TempUnits()->currentIndex(), 2);
  EXPECT_EQ(window->focusWidget(), Temp());
}

TEST_F(MainWindow, ExitAndTheCloseBoxUnloadTheWindow) {
  Start();
  // Unloading hides the window and sends the signal but does not destroy the object, which is why
  // it can be shown again below.
  QSignalSpy unloaded(window.get(), &fMain::Unloaded);
  Click("Exit");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(unloaded.count(), 1);

  window->show();
  QCloseEvent close;
  // Marks the event as coming from the window system, as it does when the user clicks the close
  // box. A call of close() would arrive as a request by the program itself.
  QSpontaneKeyEvent::setSpontaneous(&close);
  QCoreApplication::instance()->notify(window.get(), &close);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(unloaded.count(), 2);
}

TEST_F(MainWindow, DefineAddsTheNewComponentEverywhereAndSavesIt) {
  WriteDefaults();
  Start();
  EnterWorkedExample();
  Click("Calculate");
  bool builderShown = false;
  // Define opens two dialogs in turn. The answer to the second is set up inside the answer to the
  // first, before the click that leads on, because that click may not return until the builder has
  // closed.
  WhenModal<fUName>([&builderShown](fUName& name) {
    Control<forms::TextBox>(name, "NewName")->setText(QStringLiteral("methanol"));
    WhenModal<fBuilder>([&builderShown](fBuilder& builder) {
      builderShown = true;
      Control<QListWidget>(builder, "List1")->item(15)->setSelected(true);  // subgroup 16
      Control<QListWidget>(builder, "List1")->item(0)->setSelected(true);   // subgroup 1
      // Command3 completes the builder with the subgroups selected so far.
      QTest::mouseClick(Control<QPushButton>(builder, "Command3"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(name, "Command2"), Qt::LeftButton);
  });
  Click("Define");
  // Without this check a Define that never reached the builder would show up only through the
  // counts below.
  EXPECT_TRUE(builderShown);
  ASSERT_EQ(store.ComponentCount(), 7);
  const QString padded = QStringLiteral("methanol") + QString(12, ' ');
  for (QComboBox* list : Components()) {
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(7), padded);
  }
  // The rows and their results are untouched.
  EXPECT_EQ(Component(0)->currentIndex(), 4);
  EXPECT_EQ(ActCoeff(1)->Caption(), QStringLiteral("   1.1246E00"));
  EXPECT_EQ(StoredCount(Dir()), 7);

  // Each call answers one dialog, so the second Define needs an answer of its own.
  WhenModal<fUName>([](fUName& name) {
    QTest::mouseClick(Control<QPushButton>(name, "Command1"), Qt::LeftButton);
  });
  Click("Define");  // cancelled: nothing changes
  EXPECT_EQ(Component(2)->count(), 8);
  EXPECT_EQ(store.ComponentCount(), 7);
}

TEST_F(MainWindow, DefineReportsAFailedSave) {
  WriteDefaults();
  Start();
  // A folder in the place of the file: the new contents cannot replace it.
  std::filesystem::remove(Dir() / "DATABASE.SVX");
  std::filesystem::create_directory(Dir() / "DATABASE.SVX");
  MessageRecorder messages;
  WhenModal<fUName>([](fUName& name) {
    Control<forms::TextBox>(name, "NewName")->setText(QStringLiteral("ethanol"));
    WhenModal<fBuilder>([](fBuilder& builder) {
      Control<QListWidget>(builder, "List1")->item(0)->setSelected(true);
      QTest::mouseClick(Control<QPushButton>(builder, "Command3"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(name, "Command2"), Qt::LeftButton);
  });
  Click("Define");
  // One message for the one failed save. Its text is compared up to the line break only, so the
  // wording after it is left open.
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].title, "Error");
  EXPECT_EQ(static_cast<int>(messages.calls[0].style), 48);
  EXPECT_EQ(messages.calls[0].text.rfind("The component database could not be saved.\n\r", 0), 0u);
  // The component stays in memory and in the lists.
  EXPECT_EQ(store.ComponentCount(), 7);
  EXPECT_EQ(Component(0)->count(), 8);
}

TEST_F(MainWindow, DatabaseRebuildsTheListsAndClearsTheForm) {
  WriteDefaults();
  Start();
  EnterWorkedExample();
  // With Yes as the recorded answer the deletion goes through without a real message box.
  MessageRecorder messages(forms::kIdYes);  // answers the question of Delete
  WhenModal<fDatabase>([](fDatabase& manager) {
    // Nothing is selected in the manager first, so this also relies on the first component being
    // the current one when it opens.
    QTest::mouseClick(Control<QPushButton>(manager, "Delete"),
                      Qt::LeftButton);  // the first component, benzene
    QTest::mouseClick(Control<QPushButton>(manager, "Exit"), Qt::LeftButton);
  });
  Click("Database");
  EXPECT_EQ(store.ComponentCount(), 5);
  for (QComboBox* list : Components()) {
    ASSERT_EQ(list->count(), 6);
    // Deleting moves the later components up by one: position 1, until now benzene, is
    // chlorobenzene. A position kept in a row would point to another substance, which is why the
    // form is cleared.
    EXPECT_EQ(list->itemText(1), QStringLiteral("chlorobenzene") + QString(7, ' '));
  }
  for (int r = 0; r < kMainRows; ++r) ExpectRowEmpty(r);
  EXPECT_EQ(Temp()->text(), QString());
  EXPECT_EQ(StoredCount(Dir()), 5);
}

TEST_F(MainWindow, AboutShowsTheAboutBox) {
  Start();
  bool shown = false;
  // The flag is needed because a command that opened nothing would otherwise leave no trace in the
  // checks after the click.
  WhenModal<fAbout>([&shown](fAbout& about) {
    shown = true;
    QTest::mouseClick(Control<QPushButton>(about, "BtnOK"), Qt::LeftButton);
  });
  Click("About");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, MenuBarRunsTheCommandsFromTheKeyboard) {
  Start();
  std::vector<QString> titles;
  // The ampersand marks the letter that opens the menu together with Alt; these are the letters
  // the calls below use.
  for (QAction* menu : MenuBar()->actions()) titles.push_back(menu->text());
  EXPECT_EQ(titles, (std::vector<QString>{"&File", "&Edit", "&Components", "&Diagrams",
                                          "&Parameters", "&Help"}));
  for (QMenu* menu : MenuBar()->findChildren<QMenu*>())
    EXPECT_EQ(menu->accessibleDescription(), menu->objectName());

  const auto run = [this](Qt::Key title, Qt::Key item) { RunMenu(title, item); };
  bool shown = false;
  WhenModal<fAbout>([&shown](fAbout& about) {
    shown = true;
    QTest::mouseClick(Control<QPushButton>(about, "BtnOK"), Qt::LeftButton);
  });
  run(Qt::Key_H, Qt::Key_A);
  EXPECT_TRUE(shown);

  // The same check as for the toolbar button: with no row chosen, copying leaves an empty
  // clipboard in place of this text.
  forms::SetClipboardText(QStringLiteral("something else"));
  run(Qt::Key_E, Qt::Key_P);
  EXPECT_EQ(forms::ClipboardText(), QString());

  QSignalSpy unloaded(window.get(), &fMain::Unloaded);
  run(Qt::Key_F, Qt::Key_X);
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_FALSE(window->isVisible());
}

// The Parameters menu chooses the set of Calculate and of the Diagrams
// window, kept in SOLVEXA.INI beside the database for the next start. With
// the program's own table, acrylonitrile (ACRY) and benzene (ACH) rest on a
// pair without a published parameter: the results are marked and the status
// says so; with UNIFAC 2.0 they are not.
TEST_F(MainWindow, ParametersMenuChoosesTheSetAndMarksResultsOnAMissingPair) {
  ComponentStore pair;
  ASSERT_EQ(pair.AddComponent("acrylonitrile", "69,1;"), StoreStatus::kOk);
  ASSERT_EQ(pair.AddComponent("benzene", "10,6;"), StoreStatus::kOk);
  ASSERT_TRUE(SaveDatabase(pair, Dir()).ok());
  Start();
  auto* status = Control<forms::Label>(*window, "ParameterStatus");
  EXPECT_EQ(status->Caption(), QString());
  // Enters the whole mixture anew on each call, so it works after a change of the set and after a
  // restart alike. It returns the second row's result for comparison between the sets.
  auto calculate = [this] {
    Temp()->setText(QStringLiteral("298.15"));
    Choose(0, 1);
    MoleFract(0)->setText(QStringLiteral("0.5"));
    Choose(1, 2);
    MoleFract(1)->setText(QStringLiteral("0.5"));
    Click("Calculate");
    return ActCoeff(1)->Caption();
  };
  const QString standard = calculate();
  // The result is still shown, but in a colour of its own, with the pair named in the tooltip.
  EXPECT_EQ(ActCoeff(1)->palette().color(QPalette::Window), MissingPairResultColour());
  EXPECT_EQ(ActCoeff(0)->toolTip(),
            "no published parameter for the main groups ACH and ACRY (3 and 36): the result is "
            "not reliable");
  EXPECT_EQ(status->Caption(), QString::fromUtf8("\u26a0 not reliable"));

  RunMenu(Qt::Key_P, Qt::Key_U);
  EXPECT_EQ(window->Parameters().name, "unifac2");
  // A result computed with one set must not stand beside the name of another, so the change
  // empties the labels and their tooltips. The mixture is then calculated again.
  EXPECT_EQ(ActCoeff(1)->Caption(), QString());  // results of the other set are gone
  EXPECT_EQ(ActCoeff(1)->toolTip(), QString());
  const QString unifac2 = calculate();
  EXPECT_NE(unifac2, standard);
  EXPECT_EQ(ActCoeff(1)->palette().color(QPalette::Window), ChosenResultColour());
  // With no pair missing, the status names the set, because it is not the one the program starts
  // with.
  EXPECT_EQ(status->Caption(), QStringLiteral("unifac2"));
  window->MenuCommand(QStringLiteral("CompositionCurves"));
  ASSERT_NE(window->DiagramsWindow(), nullptr);
  // The Diagrams window gets the set through its input, so both windows compute with the same
  // parameters.
  EXPECT_EQ(window->DiagramsWindow()->Input().parameters->name, "unifac2");
  EXPECT_EQ(ReadSettings(Dir()).parameters, "unifac2");
  struct stat info {};
  ASSERT_EQ(::stat((Dir() / "SOLVEXA.INI").c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  window->DiagramsWindow()->hide();
  window->hide();

  // The next start computes with the set chosen last.
  window.reset();
  Start();
  EXPECT_EQ(window->Parameters().name, "unifac2");
  // Equal to the text from before the restart, so the set read from the settings is really used in
  // the calculation and not just reported by name.
  EXPECT_EQ(calculate(), unifac2);
  window->hide();
}

// Without a window manager to place them, the Diagrams and phase-diagram
// windows open where PlaceBeside puts them: beside the main window when the
// screen has room (the offscreen screen of 800 x 600 pixels has none: the
// phase-diagram window goes against its right edge, the Diagrams window,
// larger than the screen, over the main window's centre).
TEST_F(MainWindow, DiagramWindowsOpenBesideOrOverTheMainWindow) {
  WriteDefaults();
  Start();
  // A fixed place near the corner, read back as the frame geometry before the other windows open,
  // gives PlaceBeside a known starting point.
  window->move(40, 30);
  const QRect main = window->frameGeometry();
  const QRect screen = window->screen()->availableGeometry();
  window->MenuCommand(QStringLiteral("CompositionCurves"));
  window->MenuCommand(QStringLiteral("PhaseDiagram"));
  for (QWidget* opened : {static_cast<QWidget*>(window->DiagramsWindow()),
                          window->findChild<QWidget*>(QStringLiteral("fPhase"))}) {
    ASSERT_NE(opened, nullptr);
    SCOPED_TRACE(opened->objectName().toStdString());
    EXPECT_TRUE(opened->isVisible());
    // Computed from each window's own frame size, so one formula covers both the case beside the
    // main window and the case over its centre.
    const QPoint expected = forms::PlaceBeside(main, opened->frameGeometry().size(), screen);
    // The position passes through twips and back, which can move it by a pixel or so in each
    // direction. The sum of the two deviations may be 4 pixels at most.
    EXPECT_LE((opened->pos() - expected).manhattanLength(), 4)  // whole twips on the way
        << opened->x() << "," << opened->y() << " for " << expected.x() << "," << expected.y();
    opened->hide();
  }
}

// The desktop's shortcuts, pressed in a text box of the main window; the
// Diagrams window closes on Escape.
TEST_F(MainWindow, ShortcutKeysRunTheirCommands) {
  WriteDefaults();
  Start();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(Temp(), Qt::Key_D, Qt::ControlModifier);
  fDiagrams* diagrams = window->DiagramsWindow();
  ASSERT_NE(diagrams, nullptr);
  EXPECT_TRUE(diagrams->isVisible());
  diagrams->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(diagrams));
  // Escape is tried in a text box and in a list, since either could keep the key for itself. The
  // window is shown again for each because the key hides it.
  for (const char* control : {"Temp", "View"}) {
    diagrams->show();
    QTest::keyClick(diagrams->findChild<QWidget*>(QString::fromLatin1(control)), Qt::Key_Escape);
    EXPECT_FALSE(diagrams->isVisible()) << control;
  }

  bool about = false;
  WhenModal<fAbout>([&about](fAbout& box) {
    about = true;
    QTest::mouseClick(Control<QPushButton>(box, "BtnOK"), Qt::LeftButton);
  });
  // The Diagrams window was the active one until now, and a shortcut works in the active window,
  // so the main window is brought back first.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(MoleFract(0), Qt::Key_F1);
  EXPECT_TRUE(about);

  QSignalSpy unloaded(window.get(), &fMain::Unloaded);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(Temp(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(unloaded.count(), 1);
}

// As a new user would: the library from the menu, "tolu", Add; the new
// component joins the lists, calculates, and is there again after a restart
// with its properties.
TEST_F(MainWindow, LibraryCompoundAddedFromTheMenuCalculatesAndOutlivesARestart) {
  WriteDefaults();
  Start();
  Choose(0, 4);  // n-octane: the rows keep their components
  bool driven = false;
  // Search, Add and Close all happen in this one callback, because the menu command returns only
  // when the library window is closed.
  WhenModal<LibraryWindow>([&driven](LibraryWindow& library) {
    driven = true;
    QTest::keyClicks(Control<forms::TextBox>(library, "Search"), "tolu");
    QTreeWidget* list = Control<QTreeWidget>(library, "CompoundList");
    // "tolu" finds the toluidines and others too; the user picks toluene.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      // Compares the whole name including its case, so a compound whose name merely contains it is
      // not clicked.
      if (item->text(kLibraryNameColumn) != QLatin1String("Toluene")) continue;
      // A row outside the visible part has its rectangle outside the viewport, and a click there
      // would miss it. Scrolling comes before the rectangle is read because it moves the rows.
      list->scrollToItem(item);
      const QRect at = list->visualItemRect(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
    QTest::mouseClick(Control<QPushButton>(library, "Add"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(library, "Close"), Qt::LeftButton);
  });
  RunMenu(Qt::Key_C, Qt::Key_L);
  ASSERT_TRUE(driven);
  for (QComboBox* list : Components()) {
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(7), QStringLiteral("Toluene") + QString(13, ' '));
  }
  // The new component went to the end of the lists, so the positions of the others still hold and
  // the row keeps n-octane.
  EXPECT_EQ(Component(0)->currentIndex(), 4);

  // The library's toluene has the groups of the default one: the worked
  // example's results.
  TempUnits()->setCurrentIndex(1);
  QTest::keyClicks(Temp(), "25");
  QTest::keyClicks(MoleFract(0), "0.5");
  Choose(1, 7);
  QTest::keyClicks(MoleFract(1), "0.5");
  Click("Calculate");
  EXPECT_EQ(ActCoeff(0)->Caption(), QStringLiteral("   1.1037E00"));
  EXPECT_EQ(ActCoeff(1)->Caption(), QStringLiteral("   1.1246E00"));

  // Plays a restart: the window is destroyed first because it works on the store, and the store is
  // then emptied, so whatever appears afterwards must have come from the files.
  window.reset();
  store = ComponentStore{};
  MessageRecorder messages;
  Start();
  EXPECT_TRUE(messages.calls.empty());
  ASSERT_EQ(store.ComponentCount(), 7);
  EXPECT_EQ(Component(3)->itemText(7), QStringLiteral("Toluene") + QString(13, ' '));
  const ComponentProperties* properties = window->Properties().Find(store, 7);
  // The properties are in a file of their own, so their return is checked apart from that of the
  // component.
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->cas, "108-88-3");
  EXPECT_EQ(properties->vaporPressure.equation, 101);
}

TEST_F(MainWindow, UnreadablePropertiesAreNotedAndKeptAside) {
  WriteDefaults();
  {
    // Damages the properties file alone; the component file written above stays intact.
    std::ofstream file(Dir() / "DATABASE.PROPS", std::ios::binary);
    file << "not the properties";
  }
  MessageRecorder messages;
  Start();
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].text,
            "The components' properties (CAS number, SMILES, vapour pressure)\n\r"
            "could not be read; the components themselves are not affected.\n\r"
            "A copy of the file has been kept as DATABASE.PROPS.BAK.");
  EXPECT_EQ(messages.calls[0].title, "Please note");
  EXPECT_TRUE(messages.mainWindowShown[0]);
  EXPECT_TRUE(FileExists(Dir() / "DATABASE.PROPS.BAK"));
  EXPECT_EQ(store.ComponentCount(), 6);  // the components are all there
}

TEST_F(MainWindow, DiagramsMenuOpensTheWindowWithTheChosenComponents) {
  WriteDefaults();
  Start();
  EnterWorkedExample();
  window->MenuCommand(QStringLiteral("CompositionCurves"));
  fDiagrams* diagrams = window->DiagramsWindow();
  ASSERT_NE(diagrams, nullptr);
  EXPECT_TRUE(diagrams->isVisible());
  // Not modal, so the main window remains usable while the diagrams are open.
  EXPECT_FALSE(diagrams->isModal());
  EXPECT_EQ(Control<QComboBox>(*diagrams, "Component", 0)->currentText(),
            QStringLiteral("n-octane"));
  EXPECT_EQ(Control<QComboBox>(*diagrams, "Component", 1)->currentText(),
            QStringLiteral("toluene"));
  EXPECT_EQ(Control<forms::TextBox>(*diagrams, "Temp")->text(), QStringLiteral("25"));
  EXPECT_EQ(Control<QComboBox>(*diagrams, "TempUnits")->currentIndex(), 1);
  EXPECT_EQ(diagrams->Outcome().kind, PlotKind::kCurves) << diagrams->Outcome().error;

  // Working in the Diagrams window changes nothing in the main window.
  Control<forms::TextBox>(*diagrams, "Temp")->setText(QStringLiteral("80"));
  Control<QComboBox>(*diagrams, "Component", 1)
      ->setCurrentIndex(
          Control<QComboBox>(*diagrams, "Component", 1)->findText(QStringLiteral("water")));
  Control<QComboBox>(*diagrams, "View")->setCurrentIndex(2);
  EXPECT_EQ(Temp()->text(), QStringLiteral("25"));
  EXPECT_EQ(Component(1)->currentIndex(), 5);
  EXPECT_EQ(MoleFract(1)->text(), QStringLiteral("0.5"));

  // The other Diagrams commands open the same window on their view.
  window->MenuCommand(QStringLiteral("SolventScreening"));
  // The same pointer as before: the command reuses the open window. It also takes the components
  // from the main window again, which puts toluene back in place of the water chosen above.
  EXPECT_EQ(window->DiagramsWindow(), diagrams);
  EXPECT_EQ(Control<QComboBox>(*diagrams, "View")->currentText(),
            QStringLiteral("Solvent screening"));
  EXPECT_EQ(Control<QComboBox>(*diagrams, "Component", 1)->currentText(),
            QStringLiteral("toluene"));  // taken again
  diagrams->hide();
}

// As a new user would: the default database, ethanol from the library, then
// Diagrams, Phase diagram for ethanol and water: the Txy diagram at one
// atmosphere with its azeotrope marked.
TEST_F(MainWindow, PhaseDiagramOfALibraryCompoundAndWaterShowsTheAzeotrope) {
  WriteDefaults();
  Start();
  WhenModal<LibraryWindow>([](LibraryWindow& library) {
    QTest::keyClicks(Control<forms::TextBox>(library, "Search"), "ethanol");
    QTreeWidget* list = Control<QTreeWidget>(library, "CompoundList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      // The search also finds longer names that contain the word, so the entry is picked by its
      // full name.
      if (item->text(kLibraryNameColumn) != QLatin1String("Ethanol")) continue;
      const QRect at = list->visualItemRect(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
    QTest::mouseClick(Control<QPushButton>(library, "Add"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(library, "Close"), Qt::LeftButton);
  });
  RunMenu(Qt::Key_C, Qt::Key_L);
  ASSERT_EQ(store.ComponentCount(), 7);
  // The library's compound was appended after the six defaults and is position 7; the default
  // water keeps position 6.
  Choose(0, 7);  // Ethanol
  Choose(1, 6);  // water
  RunMenu(Qt::Key_D, Qt::Key_P);
  fPhase* phase = window->PhaseWindow();
  ASSERT_NE(phase, nullptr);
  EXPECT_TRUE(phase->isVisible());
  EXPECT_FALSE(phase->isModal());
  EXPECT_EQ(Control<QComboBox>(*phase, "Component1")->currentText(), QStringLiteral("Ethanol"));
  EXPECT_EQ(Control<QComboBox>(*phase, "Component2")->currentText(), QStringLiteral("water"));
  EXPECT_EQ(Control<QComboBox>(*phase, "View")->currentIndex(),
            static_cast<int>(phase::PhaseView::kTxy));
  // Value and unit are joined for one comparison: the diagram opens at a fixed pressure of 1 atm
  // without any entry by the user.
  EXPECT_EQ(Control<forms::TextBox>(*phase, "Fixed")->text() + " " +
                Control<QComboBox>(*phase, "FixedUnit")->currentText(),
            QStringLiteral("1 atm"));
  // A Txy diagram has two curves, one for the boiling liquid and one for the vapour, and the
  // single mark is the azeotrope.
  ASSERT_EQ(Control<plot::PlotWidget>(*phase, "Plot")->SeriesList().size(), 2u);
  ASSERT_EQ(Control<plot::PlotWidget>(*phase, "Plot")->Marks().size(), 1u);
  // x1 is the fraction of Component1, ethanol. Just the start of the label is compared, which
  // leaves open what follows the composition and the temperature.
  EXPECT_TRUE(Control<forms::Label>(*phase, "Azeotropes")
                  ->text()
                  .startsWith(QStringLiteral("x1 = 0.8861   T = 351.51 K")))
      << Control<forms::Label>(*phase, "Azeotropes")->text().toStdString();
  phase->hide();
}

}  // namespace
}  // namespace solvexa
