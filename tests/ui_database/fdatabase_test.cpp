// Window tests of the database manager on the offscreen platform.
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/component_store.h"
#include "database/database_file.h"
#include "model/parameter_tables.h"
#include "tests/support/controls.h"
#include "ui/builder/fbuilder.h"
#include "ui/builder/funame.h"
#include "ui/database/fdatabase.h"
#include "ui/database/frename.h"
#include "ui/library/library_window.h"
#include "window_driver.h"

namespace solvexa {
namespace {

// The manager's list and buttons, by their names.
QListWidget* ComponentList(const fDatabase& d) { return Control<QListWidget>(d, "ComponentList"); }
QPushButton* Button(const fDatabase& d, std::string_view name) {
  return Control<QPushButton>(d, name);
}

using testing::MessageBoxRecorder;
using testing::TemporaryFolder;
using testing::WhenShown;

// resize both fills and cuts: "water" gets 15 blanks to reach the 20 characters of a name, and a
// longer text would lose its end. Group texts are compared with the width kGroupsChars instead.
std::string Padded(std::string text, std::size_t width = kNameChars) {
  text.resize(width, ' ');
  return text;
}

// Name and groups as a test writes them, without padding; the groups are subgroup,count pairs such
// as "10,5;12,1;".
struct Component {
  std::string name, groups;
};

// Store, properties, folder and main window are handed to the dialog, so dialog_ is declared last
// and destroyed first. The dialog changes store_ and properties_ directly, which lets a test read
// results there. boxes_ records message boxes and answers them; with no answer set, a question
// counts as answered Yes, as the delete tests rely on.
class FDatabaseTest : public ::testing::Test {
 protected:
  // Runs once for each suite, so once more for the rename tests, which inherit it.
  static void SetUpTestSuite() { InitParameters(); }

  FDatabaseTest() {
    // The placement test computes the centred position from these figures, which are in twips.
    mainWindow_.Move(1500, 900);
    mainWindow_.SetOuterSize(9000, 6000);
  }

  void Fill(const std::vector<Component>& components) {
    for (const Component& c : components)
      ASSERT_EQ(store_.AddComponent(c.name, c.groups), StoreStatus::kOk);
  }

  // The dialog, loaded and shown (not modally: the tests drive it directly).
  fDatabase& Open() {
    // The store has to be filled before this call, because the list is read as the dialog loads. A
    // second call builds the new dialog first and then destroys the old one, so a reference from
    // an earlier call must not be used afterwards.
    dialog_ = std::make_unique<fDatabase>(store_, properties_, folder_.Path(), mainWindow_);
    dialog_->show();
    return *dialog_;
  }

  std::vector<std::string> ListTexts() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(ComponentList(*dialog_)->count()));
    for (int i = 0; i < ComponentList(*dialog_)->count(); ++i) {
      texts.push_back(ComponentList(*dialog_)->item(i)->text().toStdString());
    }
    return texts;
  }
  std::vector<std::string> StoreNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(store_.ComponentCount()));
    // Store positions count from 1 and list rows from 0, so row i shows record i + 1. The names
    // come with their padding.
    for (int k = 1; k <= store_.ComponentCount(); ++k) names.push_back(store_.GetComponentName(k));
    return names;
  }
  // Gives the row of the one selected entry. No entry and several entries both give -1, so a stray
  // second selection fails a test too.
  int Selected() const {
    const auto items = ComponentList(*dialog_)->selectedItems();
    return items.size() == 1 ? ComponentList(*dialog_)->row(items.front()) : -1;
  }
  std::string PreviewText() const {
    return Control<forms::Label>(*dialog_, "Preview")->Caption().toStdString();
  }
  std::vector<bool> RecordButtonsEnabled() const {
    // These five need a selected record. Add and Reset are left out, since they work on an empty
    // database too.
    return {Button(*dialog_, "Edit")->isEnabled(), Button(*dialog_, "Rename")->isEnabled(),
            Button(*dialog_, "Delete")->isEnabled(), Button(*dialog_, "MoveUp")->isEnabled(),
            Button(*dialog_, "MoveDown")->isEnabled()};
  }
  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  const std::vector<bool> allEnabled_{true, true, true, true, true};
  const std::vector<bool> allDisabled_{false, false, false, false, false};
  const std::vector<Component> three_{
      {"benzene", "10,6;"}, {"toluene", "10,5;12,1;"}, {"water", "17,1;"}};

  TemporaryFolder folder_;
  ComponentStore store_;
  PropertiesStore properties_;
  forms::Form mainWindow_;
  MessageBoxRecorder boxes_;
  std::unique_ptr<fDatabase> dialog_;
};

TEST_F(FDatabaseTest, LoadsCentredOverTheMainWindowWithTheFirstEntrySelected) {
  Fill(three_);
  fDatabase& d = Open();
  EXPECT_EQ(d.windowTitle(), "UNIFAC Component Database");
  EXPECT_EQ(UnnamedFields(d), std::vector<std::string>{});  // screen readers name each field
  EXPECT_EQ(d.Width(), 4344);
  EXPECT_EQ(d.Height(), 3792);
  // Geometry lands on whole pixels.
  EXPECT_NEAR(d.Left(), testing::Centred(1500, 9000, 4344), forms::kTwipsPerPixel);
  // Of the 6000 twips, 2208 are left over and half of them go above: 900 + 1104 = 2004, give or
  // take one pixel.
  EXPECT_NEAR(d.Top(), testing::Centred(900, 6000, 3792), forms::kTwipsPerPixel);
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(ListTexts().front(), Padded("benzene"));
  EXPECT_EQ(Selected(), 0);
  // The stored "10,6;" is shown count first: subgroup 10 is ACH, taken 6 times.
  EXPECT_EQ(PreviewText(), "6 x ACH");
  EXPECT_EQ(RecordButtonsEnabled(), allEnabled_);
  EXPECT_EQ(Button(d, "MoveUp")->text(), QString::fromUtf8("\u2191"));
  EXPECT_EQ(Button(d, "MoveDown")->text(), QString::fromUtf8("\u2193"));

  const std::vector<QWidget*> tabOrder{
      ComponentList(d),      Button(d, "Add"),     Button(d, "Edit"), Button(d, "Rename"),
      Button(d, "Reset"),    Button(d, "Library"), Button(d, "Exit"), Button(d, "MoveUp"),
      Button(d, "MoveDown"), Button(d, "Delete")};
  EXPECT_EQ(testing::TabSequence(tabOrder), tabOrder);
  EXPECT_EQ(Button(d, "Library")->text(), "Library ...");
  EXPECT_EQ(Button(d, "Library")->geometry(),
            QRect(forms::TwipsToPixels(3180), forms::TwipsToPixels(2820),
                  forms::TwipsToPixels(1032), forms::TwipsToPixels(372)));
  d.hide();
}

TEST_F(FDatabaseTest, EmptyDatabaseOpensWithTheRecordButtonsDisabled) {
  fDatabase& d = Open();
  EXPECT_EQ(ComponentList(d)->count(), 0);
  EXPECT_EQ(PreviewText(), "");
  // Without a record there is nothing for these to act on, while Add and Reset can fill the store.
  EXPECT_EQ(RecordButtonsEnabled(), allDisabled_);
  EXPECT_TRUE(Button(d, "Add")->isEnabled());
  EXPECT_TRUE(Button(d, "Reset")->isEnabled());
  d.hide();
}

TEST_F(FDatabaseTest, ChoosingAnEntryShowsItsPreview) {
  Fill(three_);
  fDatabase& d = Open();
  const QRect third = ComponentList(d)->visualItemRect(ComponentList(d)->item(2));
  QTest::mouseClick(ComponentList(d)->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(PreviewText(), "1 x H2O");

  ComponentList(d)->setFocus();
  // The key moves the selection from row 2 to row 1, toluene, whose two pairs are joined by " ; ".
  QTest::keyClick(ComponentList(d), Qt::Key_Up);
  EXPECT_EQ(PreviewText(), "5 x ACH ; 1 x ACCH3");

  ComponentList(d)->setCurrentRow(0);  // a selection by code refreshes it too
  EXPECT_EQ(PreviewText(), "6 x ACH");
  d.hide();
}

// The record buttons act on the selected entry: no gesture of the user
// leaves the list without one.
TEST_F(FDatabaseTest, TheUserCannotClearTheSelection) {
  struct Case {
    const char* what;
    std::function<void(QListWidget*)> gesture;
  };
  const Case cases[] = {
      {"Ctrl+click on the selected entry",
       [](QListWidget* list) {
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                           list->visualItemRect(list->item(1)).center());
       }},
      {"click below the last entry",
       [](QListWidget* list) {
         // Three entries end well above this point, five pixels from the bottom edge, so the click
         // meets empty list.
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(5, list->viewport()->height() - 5));
       }},
      {"Ctrl+Space",
       [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier); }},
  };
  Fill(three_);
  fDatabase& d = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from row 1 again, so the effect of one gesture can't carry over into the
    // next. The preview is checked as well, since it has to stay in step with the selection.
    ComponentList(d)->setCurrentRow(1);
    ComponentList(d)->setFocus();
    c.gesture(ComponentList(d));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(PreviewText(), "5 x ACH ; 1 x ACCH3");
  }
  d.hide();
}

TEST_F(FDatabaseTest, ResetOfAnEmptyDatabaseAsksNothing) {
  fDatabase& d = Open();
  // With no records there is nothing to lose, hence no question. The six defaults fill the list
  // and the first is selected, but the record buttons keep the state they had on opening.
  Click(Button(d, "Reset"));
  EXPECT_TRUE(boxes_.calls.empty());
  EXPECT_EQ(StoreNames(), (std::vector<std::string>{Padded("benzene"), Padded("chlorobenzene"),
                                                    Padded("ethylbenzene"), Padded("n-octane"),
                                                    Padded("toluene"), Padded("water")}));
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(PreviewText(), "6 x ACH");
  EXPECT_EQ(RecordButtonsEnabled(), allDisabled_);  // until the next opening
  d.hide();
}

TEST_F(FDatabaseTest, ResetAsksFirstAndActsOnlyOnYes) {
  Fill({{"acetone", "1,1;19,1;"}});
  fDatabase& d = Open();

  // The same button is pressed twice: No has to leave store and list as they are, Yes puts the six
  // defaults in place of acetone. The record buttons stay enabled, as the dialog opened on a
  // filled database.
  boxes_.answers = {forms::kIdNo};
  Click(Button(d, "Reset"));
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text,
            "Resetting the database will pernamently\n\rclear the current database.\n\r\n\r"
            "Are you sure you want to reset the database?");
  EXPECT_EQ(boxes_.calls[0].style, forms::MessageStyle::kYesNoExclamationNo);
  EXPECT_EQ(boxes_.calls[0].title, "Reset Database");
  EXPECT_EQ(StoreNames(), std::vector<std::string>{Padded("acetone")});
  EXPECT_EQ(ListTexts(), StoreNames());

  boxes_.answers = {forms::kIdYes};
  Click(Button(d, "Reset"));
  EXPECT_EQ(store_.ComponentCount(), 6);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(PreviewText(), "6 x ACH");
  EXPECT_EQ(RecordButtonsEnabled(), allEnabled_);
  d.hide();
}

TEST_F(FDatabaseTest, DeleteAsksWithThePaddedName) {
  Fill(three_);
  fDatabase& d = Open();
  ComponentList(d)->setCurrentRow(2);

  // The question quotes the stored name, so water is followed by the 15 blanks that fill it to 20
  // characters and only then by " ?". No keeps both the record and the selection.
  boxes_.answers = {forms::kIdNo};
  Click(Button(d, "Delete"));
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text,
            "Do you wish to delete the component\n\rwater" + std::string(15, ' ') + " ?");
  EXPECT_EQ(boxes_.calls[0].style, forms::MessageStyle::kYesNoExclamationNo);
  EXPECT_EQ(boxes_.calls[0].title, "Delete component");
  EXPECT_EQ(store_.ComponentCount(), 3);
  EXPECT_EQ(Selected(), 2);
  d.hide();
}

TEST_F(FDatabaseTest, DeleteSelectsTheNextOrTheNewLastEntry) {
  // The selected row number stays and the entry below moves into it: deleting row 1 brings water
  // to row 1. Below the last row there is none, so deleting row 2 of three selects row 1.
  struct Case {
    const char* what;
    int deleted;
    std::vector<std::string> left;
    int selected;
    const char* preview;
  };
  const Case cases[] = {
      {"middle", 1, {Padded("benzene"), Padded("water")}, 1, "1 x H2O"},
      {"first", 0, {Padded("toluene"), Padded("water")}, 0, "5 x ACH ; 1 x ACCH3"},
      {"last", 2, {Padded("benzene"), Padded("toluene")}, 1, "5 x ACH ; 1 x ACCH3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store outlives each dialog, so the records of the previous case have to go first.
    store_.ClearComponents();
    Fill(three_);
    fDatabase& d = Open();
    ComponentList(d)->setCurrentRow(c.deleted);
    Click(Button(d, "Delete"));
    EXPECT_EQ(StoreNames(), c.left);
    EXPECT_EQ(ListTexts(), c.left);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(PreviewText(), c.preview);
    EXPECT_EQ(RecordButtonsEnabled(), allEnabled_);
    d.hide();
  }
}

TEST_F(FDatabaseTest, DeletingTheOnlyEntryDisablesTheRecordButtonsAndKeepsThePreview) {
  Fill({{"water", "17,1;"}});
  fDatabase& d = Open();
  Click(Button(d, "Delete"));
  EXPECT_EQ(store_.ComponentCount(), 0);
  EXPECT_EQ(ComponentList(d)->count(), 0);
  EXPECT_EQ(PreviewText(), "1 x H2O");
  EXPECT_EQ(RecordButtonsEnabled(), allDisabled_);

  Click(Button(d, "Reset"));  // refills the list but enables nothing
  EXPECT_EQ(store_.ComponentCount(), 6);
  EXPECT_EQ(RecordButtonsEnabled(), allDisabled_);
  d.hide();
}

TEST_F(FDatabaseTest, MovesCarryTheSelectedComponent) {
  Fill(three_);
  fDatabase& d = Open();
  ComponentList(d)->setCurrentRow(0);
  // Benzene changes places with toluene and the selection goes with it to row 1, so the preview
  // stays the same. Row 1 is record 2, and its groups show that the whole record moved, not only
  // the name.
  Click(Button(d, "MoveDown"));
  EXPECT_EQ(StoreNames(),
            (std::vector<std::string>{Padded("toluene"), Padded("benzene"), Padded("water")}));
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(PreviewText(), "6 x ACH");
  EXPECT_EQ(store_.GetComponentGroups(2), Padded("10,6;", kGroupsChars));

  // Water, at row 2, passes benzene this time; toluene is not touched.
  ComponentList(d)->setCurrentRow(2);
  Click(Button(d, "MoveUp"));
  EXPECT_EQ(StoreNames(),
            (std::vector<std::string>{Padded("toluene"), Padded("water"), Padded("benzene")}));
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(PreviewText(), "1 x H2O");
  d.hide();
}

TEST_F(FDatabaseTest, MovesPastEitherEndDoNothing) {
  Fill(three_);
  fDatabase& d = Open();
  const std::vector<std::string> before = StoreNames();
  ComponentList(d)->setCurrentRow(0);
  Click(Button(d, "MoveUp"));
  EXPECT_EQ(StoreNames(), before);
  EXPECT_EQ(Selected(), 0);
  ComponentList(d)->setCurrentRow(2);
  Click(Button(d, "MoveDown"));
  EXPECT_EQ(StoreNames(), before);
  EXPECT_EQ(ListTexts(), before);
  EXPECT_EQ(Selected(), 2);
  d.hide();

  store_.ClearComponents();
  Fill({{"water", "17,1;"}});
  // An only entry is first and last at once, so both moves run into an end. From here on d names a
  // destroyed dialog; use single.
  fDatabase& single = Open();
  Click(Button(single, "MoveUp"));
  Click(Button(single, "MoveDown"));
  EXPECT_EQ(StoreNames(), std::vector<std::string>{Padded("water")});
  EXPECT_EQ(Selected(), 0);
  single.hide();
}

// Runs the rename dialog from the Rename button; `drive` acts on it.
class FDatabaseRenameTest : public FDatabaseTest {
 protected:
  // Click does not return while the rename dialog is open, so the driver is registered before it.
  // drive has to close the dialog, by Next, Cancel or Escape, or the test would stay there. The
  // cast relies on the window name asked for.
  void RenameWith(const std::function<void(fRename&)>& drive) {
    bool driven = false;
    WhenShown("fRename", [&](QWidget* w) {
      driven = true;
      drive(*static_cast<fRename*>(w));
    });
    Click(Button(*dialog_, "Rename"));
    // Expectations inside drive would be skipped without notice if the dialog never opened.
    EXPECT_TRUE(driven);
  }
};

TEST_F(FDatabaseRenameTest, CancelByEscChangesNothing) {
  Fill(three_);
  fDatabase& d = Open();
  ComponentList(d)->setCurrentRow(1);
  RenameWith([&](fRename& r) {
    EXPECT_EQ(Control<forms::Label>(r, "OldName")->Caption().toStdString(), Padded("toluene"));
    // The rename dialog is centred over the database dialog, not over the main window.
    EXPECT_NEAR(r.Left(), testing::Centred(d.Left(), d.Width(), r.Width()), forms::kTwipsPerPixel);
    EXPECT_NEAR(r.Top(), testing::Centred(d.Top(), d.Height(), r.Height()), forms::kTwipsPerPixel);
    QTest::keyClicks(Control<forms::TextBox>(r, "NewName"), "xylene");
    QTest::keyClick(Control<forms::TextBox>(r, "NewName"), Qt::Key_Escape);
  });
  EXPECT_EQ(StoreNames(),
            (std::vector<std::string>{Padded("benzene"), Padded("toluene"), Padded("water")}));
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(Selected(), 1);
  d.hide();
}

TEST_F(FDatabaseRenameTest, NextStoresTheNameAsTyped) {
  struct Case {
    const char* typed;
    std::string stored;
  };
  // Rename takes names that the name step for a new component refuses: a blank one and one already
  // in use. The last case types 26 letters, and the first 20, a to t, are kept.
  const Case cases[] = {
      {"", Padded("")},                                        // a blank name is stored
      {"  methylbenzene", Padded("  methylbenzene")},          // not trimmed
      {"benzene", Padded("benzene")},                          // a repeated name is stored
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},  // the box takes 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    store_.ClearComponents();
    Fill(three_);
    fDatabase& d = Open();
    ComponentList(d)->setCurrentRow(1);
    RenameWith([&](fRename& r) {
      QTest::keyClicks(Control<forms::TextBox>(r, "NewName"), c.typed);
      QTest::keyClick(Control<forms::TextBox>(r, "NewName"), Qt::Key_Return);
    });
    EXPECT_EQ(store_.GetComponentName(2), c.stored);
    EXPECT_EQ(ListTexts(), StoreNames());
    EXPECT_EQ(Selected(), 1);
    // The preview comes from the groups, so a new name leaves it unchanged.
    EXPECT_EQ(PreviewText(), "5 x ACH ; 1 x ACCH3");
    d.hide();
  }
}

std::vector<char> FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
  // vector, so a missing file shows up as a wrong size.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FDatabaseTest, EditOpensTheBuilderOnTheSelectedRecord) {
  // Two components of one name: the edit must land on the one selected.
  Fill({{"benzene", "10,6;"}, {"benzene", "1,2;10,5;"}, {"water", "17,1;"}});
  fDatabase& d = Open();
  // Row 1 is record 2, the second benzene. A lookup by name could land on the first one, so the
  // final checks read both records.
  ComponentList(d)->setCurrentRow(1);
  bool driven = false;
  // This lambda runs inside the Click on Edit below, while the locals it captures are still alive.
  // The first checks show the rows filled from the stored text; the last two steps change 5 x ACH
  // to 4 and press Next.
  WhenShown("fBuilder", [&](QWidget* w) {
    driven = true;
    auto& b = *static_cast<fBuilder*>(w);
    EXPECT_EQ(b.windowTitle(), "Edit component");
    EXPECT_EQ(Control<forms::Label>(b, "CompName")->Caption().toStdString(), Padded("benzene"));
    // Command2 is Back; an edit has no name step to go back to.
    EXPECT_FALSE(Control<QPushButton>(b, "Command2")->isVisible());
    EXPECT_EQ(Control<forms::Label>(b, "SubNum", 0)->Caption(), " 1");
    EXPECT_EQ(Control<forms::Label>(b, "GroupName", 0)->Caption(), "CH3       ");
    EXPECT_EQ(Control<forms::Label>(b, "MainNum", 0)->Caption(), " 1");
    EXPECT_EQ(Control<forms::Label>(b, "R", 0)->Caption(), " .9011");
    EXPECT_EQ(Control<forms::Label>(b, "Q", 0)->Caption(), " .848");
    EXPECT_EQ(Control<forms::TextBox>(b, "NumSub", 0)->text(), "2");
    EXPECT_EQ(Control<forms::Label>(b, "SubNum", 1)->Caption(), " 10");
    EXPECT_EQ(Control<forms::TextBox>(b, "NumSub", 1)->text(), "5");
    EXPECT_TRUE(Control<forms::TextBox>(b, "NumSub", 1)->isVisible());
    EXPECT_TRUE(Control<forms::SpinButton>(b, "Spin", 1)->isVisible());
    EXPECT_FALSE(Control<forms::TextBox>(b, "NumSub", 2)->isVisible());
    EXPECT_TRUE(Control<QListWidget>(b, "List1")->item(0)->isSelected());
    EXPECT_TRUE(Control<QListWidget>(b, "List1")->item(9)->isSelected());
    EXPECT_EQ(Control<QListWidget>(b, "List1")->selectedItems().size(), 2);
    EXPECT_EQ(Control<forms::Label>(b, "TotalR")->Caption(), "4.4587");  // 2 x .9011 + 5 x .5313
    Control<forms::TextBox>(b, "NumSub", 1)->setText("4");
    QTest::mouseClick(Control<QPushButton>(b, "Command3"), Qt::LeftButton);
  });
  Click(Button(d, "Edit"));
  EXPECT_TRUE(driven);
  EXPECT_EQ(store_.GetComponentGroups(2), Padded("1,2;10,4;", kGroupsChars));
  EXPECT_EQ(store_.GetComponentGroups(1), Padded("10,6;", kGroupsChars));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(PreviewText(), "2 x CH3 ; 4 x ACH");
  d.hide();
}

TEST_F(FDatabaseTest, EditSkipsPairsTheTextOnlyPromises) {
  Fill({{"benzene", "10,6;;"}});
  // The second semicolon announces a pair with nothing in it. Loading skips it and fills one row;
  // Cancel leaves the stored text as it was, with both semicolons.
  fDatabase& d = Open();
  bool driven = false;
  WhenShown("fBuilder", [&](QWidget* w) {
    driven = true;
    auto& b = *static_cast<fBuilder*>(w);
    EXPECT_EQ(Control<forms::Label>(b, "SubNum", 0)->Caption(), " 10");
    EXPECT_FALSE(Control<forms::TextBox>(b, "NumSub", 1)->isVisible());
    QTest::mouseClick(Control<QPushButton>(b, "Command1"), Qt::LeftButton);  // Cancel
  });
  Click(Button(d, "Edit"));
  EXPECT_TRUE(driven);
  EXPECT_EQ(store_.GetComponentGroups(1), Padded("10,6;;", kGroupsChars));
  d.hide();
}

TEST_F(FDatabaseTest, AddAppendsAndSelectsTheNewComponent) {
  Fill(three_);
  fDatabase& d = Open();
  ComponentList(d)->setCurrentRow(1);

  // Cancelled at the name step: nothing changes.
  WhenShown("fUName", [](QWidget* w) {
    QTest::mouseClick(Control<QPushButton>(*w, "Command1"), Qt::LeftButton);
  });
  Click(Button(d, "Add"));
  EXPECT_EQ(ListTexts(), StoreNames());
  EXPECT_EQ(store_.ComponentCount(), 3);
  EXPECT_EQ(Selected(), 1);

  // Both drivers are registered before the one click on Add, because the builder opens within that
  // click, after the name step.
  WhenShown("fUName", [](QWidget* w) {
    auto& name = *static_cast<fUName*>(w);
    QTest::keyClicks(Control<forms::TextBox>(name, "NewName"), "methanol");
    QTest::mouseClick(Control<QPushButton>(name, "Command2"), Qt::LeftButton);
  });
  WhenShown("fBuilder", [](QWidget* w) {
    auto& b = *static_cast<fBuilder*>(w);
    Control<QListWidget>(b, "List1")->item(15)->setSelected(true);  // subgroup 16, CH3OH
    QTest::mouseClick(Control<QPushButton>(b, "Command3"), Qt::LeftButton);
  });
  Click(Button(d, "Add"));
  ASSERT_EQ(store_.ComponentCount(), 4);
  EXPECT_EQ(store_.GetComponentName(4), Padded("methanol"));
  EXPECT_EQ(ListTexts(), StoreNames());
  // The new record goes to the end, position 4, and so to row 3, wherever the selection stood
  // before.
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(PreviewText(), "1 x CH3OH");
  d.hide();
}

TEST_F(FDatabaseTest, OpensWithTheListFocusedAndASystemCloseCountsAsExit) {
  Fill(three_);
  fDatabase& d = Open();
  // ShowModal shows the dialog itself, so it is hidden first. The call blocks until the dialog
  // closes, which is why both timers are started beforehand: the zero timer fires once the event
  // loop runs.
  d.hide();
  bool listFocused = false;
  QTimer::singleShot(0, &d, [&] {
    listFocused = d.focusWidget() == ComponentList(d);
    testing::SendSystemClose(d);
  });
  QTimer::singleShot(5000, &d, [&] { d.hide(); });  // never hang the suite
  d.ShowModal();
  EXPECT_TRUE(listFocused);
  EXPECT_FALSE(d.isVisible());
  // A count of 2 bytes and three records of 64 make 194 bytes. The file exists because closing
  // saved it.
  EXPECT_EQ(FileBytes(folder_.Path() / kDatabaseFileName).size(), 2u + 3u * kRecordBytes);
}

TEST_F(FDatabaseTest, EditRefusesWhatTheBuilderCannotHold) {
  struct Case {
    const char* groups;
    const char* message;
  };
  // Nine pairs are one more than the eight rows, though their 36 characters fit the field.
  // Subgroup 85 is one past the 84 in the builder's list. In both cases the message comes in place
  // of the builder, so no driver is registered for it.
  const Case cases[] = {
      {"1,1;2,1;3,1;4,1;5,1;6,1;7,1;8,1;9,1;",
       "Component specification has more subgroups\r\nthan can be handled by the component "
       "builder"},
      {"10,5;85,1;", "Component specification can not be read\r\nby the component builder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    store_.ClearComponents();
    boxes_.calls.clear();
    Fill({{"odd", c.groups}});
    fDatabase& d = Open();
    Click(Button(d, "Edit"));
    ASSERT_EQ(boxes_.calls.size(), 1u);
    EXPECT_EQ(boxes_.calls[0].text, c.message);
    EXPECT_EQ(boxes_.calls[0].style, forms::MessageStyle::kInformation);
    EXPECT_EQ(boxes_.calls[0].title, "Please note");
    EXPECT_EQ(store_.GetComponentGroups(1), Padded(c.groups, kGroupsChars));
    d.hide();
  }
}

TEST_F(FDatabaseTest, EscSavesAndCloses) {
  fDatabase& d = Open();
  Click(Button(d, "Reset"));
  QTest::keyClick(ComponentList(d), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(boxes_.calls.empty());

  // The count, then the six records, written here by hand.
  std::vector<char> expected{6, 0};
  const std::pair<const char*, const char*> defaults[] = {
      {"benzene", "10,6;"},     {"chlorobenzene", "10,5;54,1;"}, {"ethylbenzene", "1,1;10,5;13,1;"},
      {"n-octane", "1,2;2,6;"}, {"toluene", "10,5;12,1;"},       {"water", "17,1;"}};
  for (const auto& [name, groups] : defaults) {
    const std::string record = Padded(name) + Padded(groups, kGroupsChars);
    expected.insert(expected.end(), record.begin(), record.end());
  }
  const std::vector<char> bytes = FileBytes(folder_.Path() / kDatabaseFileName);
  EXPECT_EQ(bytes.size(), 386u);
  EXPECT_EQ(bytes, expected);
}

TEST_F(FDatabaseTest, SaveFailureAtExitIsReportedAndKeepsTheChanges) {
  // A plain file stands where the folder is expected, so nothing can be written beneath it.
  const std::filesystem::path notAFolder = folder_.Path() / "plain-file";
  std::ofstream(notAFolder) << "x";
  dialog_ = std::make_unique<fDatabase>(store_, properties_, notAFolder, mainWindow_);
  dialog_->show();
  Click(Button(*dialog_, "Reset"));
  Click(Button(*dialog_, "Exit"));
  EXPECT_FALSE(dialog_->isVisible());
  ASSERT_EQ(boxes_.calls.size(), 1u);
  // Finding the text at position 0 tests how the message begins. What follows the fixed line can
  // depend on the system, so the next check only asks that something does.
  EXPECT_EQ(boxes_.calls[0].text.rfind("The component database could not be saved.\n\r", 0), 0u)
      << boxes_.calls[0].text;
  EXPECT_GT(boxes_.calls[0].text.size(),
            std::string("The component database could not be saved.\n\r").size());
  EXPECT_EQ(boxes_.calls[0].style, forms::MessageStyle::kExclamation);
  EXPECT_EQ(boxes_.calls[0].title, "Error");
  // A failed save closes the dialog but keeps the records in memory, so a later Exit can still
  // write them.
  EXPECT_EQ(store_.ComponentCount(), 6);

  // The next Exit tries again and, with a folder to write to, succeeds.
  dialog_ = std::make_unique<fDatabase>(store_, properties_, folder_.Path(), mainWindow_);
  dialog_->show();
  Click(Button(*dialog_, "Exit"));
  EXPECT_EQ(FileBytes(folder_.Path() / kDatabaseFileName).size(), 386u);
}

// The properties follow each change of a component's name or groups, go
// with it when it is deleted, and a reset links the six defaults to their
// library compounds; Exit writes them beside the database.
TEST_F(FDatabaseTest, PropertiesFollowRenameEditDeleteAndReset) {
  Fill(three_);
  // Properties are found by name and groups together, both written without padding, so a change of
  // either moves the entry to a new key. The CAS number of toluene is followed through both
  // changes.
  ComponentProperties toluene;
  toluene.cas = "108-88-3";
  properties_.Set({"toluene", "10,5;12,1;"}, toluene);
  properties_.Set({"water", "17,1;"}, ComponentProperties{"7732-18-5", "O", {}, {}});
  fDatabase& d = Open();

  ComponentList(d)->setCurrentRow(1);
  WhenShown("fRename", [](QWidget* w) {
    auto& r = *static_cast<fRename*>(w);
    QTest::keyClicks(Control<forms::TextBox>(r, "NewName"), "methylbenzene");
    QTest::mouseClick(Control<QPushButton>(r, "Command2"), Qt::LeftButton);
  });
  Click(Button(d, "Rename"));
  EXPECT_EQ(properties_.Find({"toluene", "10,5;12,1;"}), nullptr);
  ASSERT_NE(properties_.Find({"methylbenzene", "10,5;12,1;"}), nullptr);

  WhenShown("fBuilder", [](QWidget* w) {
    auto& b = *static_cast<fBuilder*>(w);
    // Row 0 holds subgroup 10, so the groups go from "10,5;12,1;" to "10,4;12,1;".
    Control<forms::TextBox>(b, "NumSub", 0)->setText("4");
    QTest::mouseClick(Control<QPushButton>(b, "Command3"), Qt::LeftButton);
  });
  Click(Button(d, "Edit"));
  EXPECT_EQ(properties_.Find({"methylbenzene", "10,5;12,1;"}), nullptr);
  ASSERT_NE(properties_.Find({"methylbenzene", "10,4;12,1;"}), nullptr);
  EXPECT_EQ(properties_.Find({"methylbenzene", "10,4;12,1;"})->cas, "108-88-3");

  ComponentList(d)->setCurrentRow(2);
  Click(Button(d, "Delete"));  // answered Yes
  EXPECT_EQ(properties_.Find({"water", "17,1;"}), nullptr);

  Click(Button(d, "Reset"));  // answered Yes
  // Six entries, not seven: the reset also drops what was there, the renamed toluene included.
  EXPECT_EQ(properties_.Entries().size(), 6u);
  EXPECT_EQ(properties_.Find({"methylbenzene", "10,4;12,1;"}), nullptr);
  const struct {
    const char* name;
    const char* groups;
    const char* cas;
  } defaults[] = {{"benzene", "10,6;", "71-43-2"},
                  {"chlorobenzene", "10,5;54,1;", "108-90-7"},
                  {"ethylbenzene", "1,1;10,5;13,1;", "100-41-4"},
                  {"n-octane", "1,2;2,6;", "111-65-9"},
                  {"toluene", "10,5;12,1;", "108-88-3"},
                  {"water", "17,1;", "7732-18-5"}};
  for (const auto& c : defaults) {
    const ComponentProperties* linked = properties_.Find({c.name, c.groups});
    ASSERT_NE(linked, nullptr) << c.name;
    EXPECT_EQ(linked->cas, c.cas);
    EXPECT_FALSE(linked->smiles.empty()) << c.name;
    EXPECT_EQ(linked->vaporPressure.equation, 101) << c.name;
  }

  Click(Button(d, "Exit"));
  // The file is read into a fresh store, and comparing the encoded forms covers everything that is
  // written in one check.
  PropertiesStore saved;
  ASSERT_EQ(LoadProperties(saved, folder_.Path()).outcome, PropertiesLoadOutcome::kRead);
  EXPECT_EQ(EncodeProperties(saved), EncodeProperties(properties_));
}

TEST_F(FDatabaseTest, LibraryAddsAndTheListShowsTheNewComponentSelected) {
  Fill(three_);
  fDatabase& d = Open();
  bool driven = false;
  WhenShown("LibraryWindow", [&driven](QWidget* w) {
    driven = true;
    auto& library = *static_cast<LibraryWindow*>(w);
    QTest::keyClicks(Control<forms::TextBox>(library, "Search"), "n-hexane");
    // Item 0 is used next, so the search must have narrowed the list to one compound. The entry is
    // spelled "N-hexane", so the search ignores case.
    ASSERT_EQ(Control<QTreeWidget>(library, "CompoundList")->topLevelItemCount(), 1);
    Control<QTreeWidget>(library, "CompoundList")->topLevelItem(0)->setSelected(true);
    // Add leaves the library open, so Close has to end it before the click on Library returns.
    QTest::mouseClick(Control<QPushButton>(library, "Add"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(library, "Close"), Qt::LeftButton);
  });
  Click(Button(d, "Library"));
  EXPECT_TRUE(driven);
  ASSERT_EQ(store_.ComponentCount(), 4);
  EXPECT_EQ(ListTexts().back(), Padded("N-hexane"));
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(PreviewText(), "2 x CH3 ; 4 x CH2");
  // Record 4 is the new one; its properties came from the library with it.
  EXPECT_EQ(properties_.Find(store_, 4)->cas, "110-54-3");
  d.hide();
}

}  // namespace
}  // namespace solvexa
