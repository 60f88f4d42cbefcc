// The library window on the offscreen platform: the search as the user
// types, the preview, Add of one and of several compounds with the name
// step where a name cannot be stored as it stands, a typed structure, and
// what reaches the database files.
#include "ui/library/library_window.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../ui_database/window_driver.h"
#include "database/component_properties.h"
#include "database/database_file.h"
#include "library_fixture.h"
#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"
#include "structure/assignment.h"
#include "tests/support/controls.h"
#include "ui/builder/funame.h"
#include "ui/library/structure_assignment.h"

namespace solvexa {
namespace {

// The window's controls, by their names.
QTreeWidget* CompoundList(const LibraryWindow& w) {
  return Control<QTreeWidget>(w, "CompoundList");
}
forms::TextBox* Search(const LibraryWindow& w) { return Control<forms::TextBox>(w, "Search"); }
forms::TextBox* Smiles(const LibraryWindow& w) { return Control<forms::TextBox>(w, "Smiles"); }
// Takes a forms::Form rather than a LibraryWindow so that it also finds the buttons of the name
// step.
QPushButton* Button(const forms::Form& w, std::string_view name) {
  return Control<QPushButton>(w, name);
}

using testing::kFixtureLibrary;
using testing::MessageBoxRecorder;
using testing::TemporaryFolder;
using testing::WhenShown;

// Groups as a structure library would assign them, for two molecules.
StructureGroups FakeAssign(std::string_view smiles) {
  // Both spellings are ethyl acetate and get the same groups, but just the first is the one
  // written in the fixture library. The tests use the pair to tell a recognised library compound
  // from a merely typed structure.
  if (smiles == "CCOC(C)=O" || smiles == "O=C(OCC)C") return {"1,1;2,1;22,1;", ""};
  if (smiles == "C=O") return {"", "the carbon and the oxygen are not covered by any subgroup"};
  return {"", "SMILES Parse Error"};
}

// Each test starts from the default components in memory, no properties and its own temporary
// folder. The window works directly on store_ and properties_, so a test reads the effect of Add
// from these members.
class LibraryWindowTest : public ::testing::Test {
 protected:
  // The parameter tables are shared by the whole program, so one set-up before the first test of
  // the suite is enough.
  static void SetUpTestSuite() { InitParameters(); }

  LibraryWindowTest() {
    // Position and size are in twips. The centring test repeats these numbers to work out where
    // the window should open.
    owner_.Move(1500, 900);
    owner_.SetOuterSize(9000, 7000);
    ResetToDefaultComponents(store_);
  }

  // Replaces a window opened earlier in the test. The reference returned is valid until window_ is
  // assigned again or the fixture ends. An empty AssignGroups stands for a program without
  // structure assignment.
  LibraryWindow& Open(AssignGroups assign = FakeAssign) {
    window_ = std::make_unique<LibraryWindow>(store_, properties_, folder_.Path(), kFixtureLibrary,
                                              std::move(assign), owner_);
    window_->show();
    return *window_;
  }

  // Reads the names from the rows as they are listed, so a comparison also checks the order on
  // display.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(CompoundList(*window_)->topLevelItemCount()));
    for (int i = 0; i < CompoundList(*window_)->topLevelItemCount(); ++i)
      names.push_back(CompoundList(*window_)->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  // Selects the entries of these names, as Ctrl+clicks do.
  void Choose(const std::vector<std::string>& names) const {
    // A click with Ctrl toggles an entry. Starting from an empty selection makes each click
    // select; an entry that was still selected would otherwise be dropped by its own click.
    CompoundList(*window_)->clearSelection();
    for (int i = 0; i < CompoundList(*window_)->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = CompoundList(*window_)->topLevelItem(i);
      for (const std::string& name : names) {
        if (item->text(0).toStdString() != name) continue;
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the list itself. A name that is not listed is passed over without a
        // failure.
        const QRect at = CompoundList(*window_)->visualItemRect(item);
        QTest::mouseClick(CompoundList(*window_)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          at.center());
      }
    }
  }
  std::string PreviewText() const {
    return Control<forms::Label>(*window_, "Preview")->Caption().toStdString();
  }
  // Components are numbered from 1 and new ones go to the end, so the count is also the number of
  // the last one. Trimming removes the blanks that pad a stored name to 20 characters.
  std::string LastName() const {
    return TrimCopy(store_.GetComponentName(store_.ComponentCount()));
  }
  // Answers the next name step with `name` (Next), or cancels it when empty.
  // Records the name the step offered.
  void AnswerNameStep(const std::string& name) {
    // Has to be called before the click on Add, because that click returns after the name steps
    // are answered. The name is captured by value since the callback runs when this method has
    // long returned.
    WhenShown("fUName", [this, name](QWidget* w) {
      auto& step = *static_cast<fUName*>(w);
      offered_.push_back(Control<forms::TextBox>(step, "NewName")->text().toStdString());
      // Command1 cancels the step and Command2 accepts the name.
      if (name.empty()) {
        QTest::mouseClick(Button(step, "Command1"), Qt::LeftButton);
        return;
      }
      // The box opens with the offered name in it, so it is emptied before typing.
      Control<forms::TextBox>(step, "NewName")->clear();
      QTest::keyClicks(Control<forms::TextBox>(step, "NewName"), QString::fromStdString(name));
      QTest::mouseClick(Button(step, "Command2"), Qt::LeftButton);
    });
  }

  TemporaryFolder folder_;
  ComponentStore store_;
  PropertiesStore properties_;
  forms::Form owner_;
  MessageBoxRecorder boxes_;
  // Declared after the store, the properties, the folder and the owner it was built with, so it is
  // destroyed before them.
  std::unique_ptr<LibraryWindow> window_;
  std::vector<std::string> offered_;
};

TEST_F(LibraryWindowTest, OpensCentredListingEveryCompound) {
  LibraryWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), "UNIFAC Compound Library");
  EXPECT_EQ(UnnamedFields(w), std::vector<std::string>{});  // screen readers name each field
  // The tolerance is one pixel expressed in twips, because a window can only stand on whole
  // pixels.
  EXPECT_NEAR(w.Left(), testing::Centred(1500, 9000, w.Width()), forms::kTwipsPerPixel);
  EXPECT_NEAR(w.Top(), testing::Centred(900, 7000, w.Height()), forms::kTwipsPerPixel);
  ASSERT_EQ(CompoundList(w)->topLevelItemCount(), static_cast<int>(kFixtureLibrary.size()));
  // With an empty search the rows follow the library's own order, so row 1 is toluene and row 3 is
  // air.
  const QTreeWidgetItem* toluene = CompoundList(w)->topLevelItem(1);
  EXPECT_EQ(toluene->text(kLibraryNameColumn), "Toluene");
  EXPECT_EQ(toluene->text(kLibraryFormulaColumn), "C7H8");
  EXPECT_EQ(toluene->text(kLibraryCasColumn), "108-88-3");
  EXPECT_EQ(CompoundList(w)->topLevelItem(3)->text(kLibraryFormulaColumn), "N2+O2");
  EXPECT_EQ(PreviewText(), "");
  EXPECT_FALSE(Button(w, "Add")->isEnabled());
  EXPECT_EQ(w.focusWidget(), Search(w));

  const std::vector<QWidget*> tabOrder{Search(w), CompoundList(w), Smiles(w), Button(w, "Add"),
                                       Button(w, "Close")};
  EXPECT_EQ(testing::TabSequence(tabOrder), tabOrder);
  for (QWidget* control : std::initializer_list<QWidget*>{Search(w), CompoundList(w), Smiles(w),
                                                          Control<forms::Label>(w, "Preview"),
                                                          Button(w, "Add"), Button(w, "Close")}) {
    EXPECT_FALSE(control->objectName().isEmpty());
    EXPECT_EQ(control->accessibleDescription(), control->objectName());
  }
  QTest::keyClick(&w, Qt::Key_Escape);  // Close
  EXPECT_FALSE(w.isVisible());
}

TEST_F(LibraryWindowTest, FormulasShowWholeOrInTheirTooltip) {
  // The whole library: every molecular formula fits its column; the
  // databank's formula of air does not, and its tooltip shows it.
  LibraryWindow w(store_, properties_, folder_.Path(), LibraryCompounds(), FakeAssign, owner_);
  w.show();
  const QTreeWidget* list = CompoundList(w);
  const int column = list->columnWidth(kLibraryFormulaColumn);
  int tooltips = 0;
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    const QString formula = item->text(kLibraryFormulaColumn);
    const bool fits = list->fontMetrics().horizontalAdvance(formula) < column;
    // A compound without a molecular formula shows the databank's formula instead, and that one is
    // allowed to be wider than the column.
    if (!w.CompoundOf(item).formula.empty()) {
      EXPECT_TRUE(fits) << formula.toStdString();
    }
    // A tooltip may be absent, but where there is one it has to repeat the cell's text in full.
    if (!item->toolTip(kLibraryFormulaColumn).isEmpty()) {
      EXPECT_EQ(item->toolTip(kLibraryFormulaColumn), formula);
      ++tooltips;
    }
  }
  const QList<QTreeWidgetItem*> air = list->findItems("Air", Qt::MatchExactly, kLibraryNameColumn);
  ASSERT_EQ(air.size(), 1);
  EXPECT_EQ(air.front()->toolTip(kLibraryFormulaColumn), "(N2)0.781 (O2)0.209 (Ar)0.01");
  EXPECT_LT(tooltips, 5);  // only the few formulas too wide for the column
  // Searching for a name lists it before the names that only contain it.
  QTest::keyClicks(Control<forms::TextBox>(w, "Search"), "Benzene");
  EXPECT_EQ(list->topLevelItem(0)->text(kLibraryNameColumn), "Benzene");
  EXPECT_EQ(list->topLevelItem(1)->text(kLibraryNameColumn), "1,2,4-trichlorobenzene");
  w.hide();
}

TEST_F(LibraryWindowTest, SearchFiltersAsTheUserTypesAndKeepsTheChoice) {
  LibraryWindow& w = Open();
  QTest::keyClicks(Search(w), "t");  // the name that starts with it first
  // Toluene moves ahead of Water because its name starts with the letter; the other hits keep the
  // library's order among themselves. "Carbon dioxide" and "Air" have no "t" and drop out.
  EXPECT_EQ(ListNames(),
            (std::vector<std::string>{"Toluene", "Water", "Ethyl acetate", "2,2,4-Trimethylpentane",
                                      "Methyl ethyl ketone"}));
  Choose({"Toluene"});
  EXPECT_EQ(PreviewText(), "5 x ACH ; 1 x ACCH3\r\nC7H8, Tb 383.78 K");
  // The list is filtered again after each key, and the chosen entry stays selected because it is
  // still among the hits.
  QTest::keyClicks(Search(w), "olu");
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Toluene"});
  EXPECT_TRUE(CompoundList(w)->topLevelItem(0)->isSelected());
  EXPECT_TRUE(Button(w, "Add")->isEnabled());
  // Toluene is no longer listed, so its selection goes with it, and the preview and the Add button
  // follow the selection.
  Search(w)->setText("141-78-6");  // a CAS number
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Ethyl acetate"});
  EXPECT_EQ(PreviewText(), "");
  EXPECT_FALSE(Button(w, "Add")->isEnabled());
  Search(w)->clear();
  EXPECT_EQ(ListNames().size(), kFixtureLibrary.size());
  w.hide();
}

TEST_F(LibraryWindowTest, AddStoresTheCompoundWithItsPropertiesAndSavesAtOnce) {
  LibraryWindow& w = Open();
  QTest::keyClicks(Search(w), "tolu");
  Choose({"Toluene"});
  QTest::keyClick(&w, Qt::Key_Return);  // Add is the default button

  // Six default components plus this one. The default "toluene" does not stand in the way, since
  // names differ by case, so no name step appears.
  ASSERT_EQ(store_.ComponentCount(), 7);
  EXPECT_EQ(store_.GetComponentName(7), "Toluene             ");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(7)), "10,5;12,1;");
  const ComponentProperties* stored = properties_.Find(store_, 7);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->cas, "108-88-3");
  EXPECT_EQ(stored->smiles, "Cc1ccccc1");
  EXPECT_EQ(stored->vaporPressure.coefficients, testing::kTolueneVaporPressure.coefficients);
  EXPECT_EQ(PreviewText(), "Added to the database:\r\nToluene");
  // With the selection gone Add is disabled, so pressing Return again would not add the compound a
  // second time. The preview now reports what was stored.
  EXPECT_TRUE(CompoundList(w)->selectedItems().isEmpty());
  EXPECT_FALSE(Button(w, "Add")->isEnabled());
  EXPECT_TRUE(boxes_.calls.empty());

  // On disk already, both files.
  ComponentStore reloaded;
  // Read into a fresh store while the window is still open, which shows that Add itself writes the
  // files and not the closing of the window.
  ASSERT_EQ(LoadDatabase(reloaded, folder_.Path()).outcome, LoadOutcome::kRead);
  EXPECT_EQ(reloaded.ComponentCount(), 7);
  PropertiesStore reloadedProperties;
  ASSERT_EQ(LoadProperties(reloadedProperties, folder_.Path()).outcome,
            PropertiesLoadOutcome::kRead);
  EXPECT_EQ(reloadedProperties.Find(reloaded, 7)->cas, "108-88-3");
  w.hide();
}

// Several at once, in list order; a name too long or in use goes through
// the name step, offered cut to 20 characters; a cancelled name step adds
// nothing for that compound and the others are still added.
TEST_F(LibraryWindowTest, SeveralAtOnceWithTheNameStepWhereANameCannotBeStored) {
  // Makes "Water" a name in use before the window opens. It becomes component 7, after the six
  // defaults.
  ASSERT_EQ(store_.AddComponent("Water", "17,1;"), StoreStatus::kOk);
  LibraryWindow& w = Open();
  Choose({"Water", "Ethyl acetate", "2,2,4-Trimethylpentane", "Methyl ethyl ketone"});
  // Two of the four names need the step: Water is taken and the pentane's name has 22 characters.
  // The answers are queued in the order in which the steps will appear.
  AnswerNameStep("");  // Water: in use, cancelled
  AnswerNameStep("Isooctane");
  QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
  // Each answer takes the first name step shown after the previous one hid.
  ASSERT_EQ(offered_.size(), 2u);
  EXPECT_EQ(offered_[0], "Water");
  EXPECT_EQ(offered_[1], "2,2,4-Trimethylpenta");

  // Six defaults, the Water added above and three new ones make 10; the cancelled Water leaves no
  // gap in the numbering.
  ASSERT_EQ(store_.ComponentCount(), 10);
  EXPECT_EQ(TrimCopy(store_.GetComponentName(8)), "Ethyl acetate");
  EXPECT_EQ(TrimCopy(store_.GetComponentName(9)), "Isooctane");
  EXPECT_EQ(TrimCopy(store_.GetComponentName(10)), "Methyl ethyl ketone");
  EXPECT_EQ(properties_.Find(store_, 9)->cas, "540-84-1");
  EXPECT_EQ(properties_.Find(store_, 7), nullptr);  // the Water that was there has none
  // The report lists names as stored, hence "Isooctane" and not the library's name.
  EXPECT_EQ(PreviewText(),
            "Added to the database:\r\nEthyl acetate\r\nIsooctane\r\nMethyl ethyl ketone");
  w.hide();
}

TEST_F(LibraryWindowTest, TheNameStepStillRefusesANameInUse) {
  LibraryWindow& w = Open();
  Choose({"2,2,4-Trimethylpentane"});
  // Written out instead of using AnswerNameStep because one and the same step gets two answers:
  // first a name in use, then a free one.
  WhenShown("fUName", [this](QWidget* step) {
    auto& name = *static_cast<fUName*>(step);
    Control<forms::TextBox>(name, "NewName")->setText("toluene");
    QTest::mouseClick(Button(name, "Command2"),
                      Qt::LeftButton);  // refused, stays shown
    EXPECT_TRUE(name.isVisible());
    Control<forms::TextBox>(name, "NewName")->setText("Isooctane");
    QTest::mouseClick(Button(name, "Command2"), Qt::LeftButton);
  });
  QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text, "Component name is already in use");
  EXPECT_EQ(LastName(), "Isooctane");
  w.hide();
}

TEST_F(LibraryWindowTest, CompoundsOutsideTheParameterTableCannotBeAdded) {
  LibraryWindow& w = Open();
  Choose({"Air"});
  // A search for the prefix at position 0 only, so a result of 0 means that the text starts with
  // it.
  EXPECT_EQ(PreviewText().rfind("Outside the UNIFAC parameter table", 0), 0u);
  EXPECT_FALSE(Button(w, "Add")->isEnabled());
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(store_.ComponentCount(), 6);

  // One compound that can be added is enough to enable Add. The others in the selection are
  // skipped and named together in one message.
  Choose({"Air", "Water"});
  EXPECT_TRUE(Button(w, "Add")->isEnabled());
  QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
  EXPECT_EQ(store_.ComponentCount(), 7);
  EXPECT_EQ(LastName(), "Water");
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text, "Outside the UNIFAC parameter table, not added:\r\nAir");
  w.hide();
}

TEST_F(LibraryWindowTest, TypedStructureIsPreviewedAndAddedUnderTheNameGiven) {
  LibraryWindow& w = Open();
  Choose({"Toluene"});
  QTest::keyClicks(Smiles(w), "C=O");
  EXPECT_TRUE(CompoundList(w)->selectedItems().isEmpty());  // the structure is the choice now
  EXPECT_EQ(PreviewText(), "SMILES: the carbon and the oxygen are not covered by any subgroup");
  EXPECT_FALSE(Button(w, "Add")->isEnabled());

  // This spelling is not the library's, so the structure has no known name or CAS number: the name
  // step offers an empty box and the stored CAS number stays empty. The SMILES is kept as typed.
  Smiles(w)->setText("O=C(OCC)C");
  EXPECT_EQ(PreviewText(), "1 x CH3 ; 1 x CH2 ; 1 x CH3COO");
  EXPECT_TRUE(Button(w, "Add")->isEnabled());
  AnswerNameStep("ethyl acetate");
  QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
  ASSERT_EQ(offered_, std::vector<std::string>{""});
  EXPECT_EQ(LastName(), "ethyl acetate");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(7)), "1,1;2,1;22,1;");
  EXPECT_EQ(properties_.Find(store_, 7)->smiles, "O=C(OCC)C");
  EXPECT_EQ(properties_.Find(store_, 7)->cas, "");
  EXPECT_EQ(Smiles(w)->text(), "");

  // Choosing in the list after typing a structure drops the structure.
  Smiles(w)->setText("CCOC(C)=O");
  // The list and the SMILES box exclude each other in both directions: typing clears the
  // selection, and selecting clears the box.
  Choose({"Water"});
  EXPECT_EQ(Smiles(w)->text(), "");
  EXPECT_EQ(PreviewText(), "1 x H2O\r\nH2O, Tb 373.15 K");
  w.hide();
}

TEST_F(LibraryWindowTest, ExactSmilesOfALibraryCompoundBringsItsNameAndProperties) {
  LibraryWindow& w = Open();
  // The same molecule as in the test before, but spelt as in the library, so it is added as the
  // library's compound, with its name and CAS number.
  Smiles(w)->setText("CCOC(C)=O");
  QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
  EXPECT_TRUE(offered_.empty());  // "Ethyl acetate" can be stored as it stands
  EXPECT_EQ(LastName(), "Ethyl acetate");
  EXPECT_EQ(properties_.Find(store_, 7)->cas, "141-78-6");
  w.hide();
}

TEST_F(LibraryWindowTest, WithoutAStructureAssignmentTheSmilesBoxIsDisabled) {
  LibraryWindow& w = Open(AssignGroups{});
  EXPECT_FALSE(Smiles(w)->isEnabled());
  w.hide();
}

TEST_F(LibraryWindowTest, NothingIsStoredUnderAGroupTextTheFileCannotHold) {
  // The group text has 49 characters: eight pairs of 4, one of 5 and two of 6. That is 5 more than
  // the 44 a record holds. The name is short and free, so no name step comes in between.
  const LibraryCompound big[] = {{"Big",
                                  "1-1-1",
                                  "X",
                                  "X",
                                  "X",
                                  1,
                                  1,
                                  1,
                                  1,
                                  {},
                                  "1,2;2,3;3,4;4,5;5,6;6,7;7,8;8,9;9,10;10,11;11,12;"}};
  window_ = std::make_unique<LibraryWindow>(store_, properties_, folder_.Path(), big,
                                            AssignGroups{}, owner_);
  window_->show();
  Choose({"Big"});
  QTest::mouseClick(Button(*window_, "Add"), Qt::LeftButton);
  // Neither half may be left behind: no component, and no properties for a component that does not
  // exist.
  EXPECT_EQ(store_.ComponentCount(), 6);
  EXPECT_TRUE(properties_.Entries().empty());
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text,
            "Big cannot be added.\r\nIts group text is longer than the database's 44 characters.");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / kDatabaseFileName));  // nothing saved
  window_->hide();
}

TEST_F(LibraryWindowTest, FailedSaveIsReportedAndTheComponentKept) {
  // A regular file stands where the folder is expected, so no database file can be written below
  // it.
  const std::filesystem::path notAFolder = folder_.Path() / "file";
  { std::ofstream(notAFolder) << "x"; }
  window_ = std::make_unique<LibraryWindow>(store_, properties_, notAFolder, kFixtureLibrary,
                                            FakeAssign, owner_);
  window_->show();
  Choose({"Toluene"});
  QTest::mouseClick(Button(*window_, "Add"), Qt::LeftButton);
  // The failed save does not undo the addition; the component remains in the store in memory.
  EXPECT_EQ(LastName(), "Toluene");
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text.rfind("The component database could not be saved.", 0), 0u);
  window_->hide();
}

// With the real structure assignment: the groups of a typed molecule, and
// RDKit's reason or the uncovered atoms for one that is refused.
TEST_F(LibraryWindowTest, RealAssignmentOfTypedStructures) {
  // The lambda joins the two steps of the real path: the assignment for the SMILES, then its
  // conversion into the groups or the reason that the window shows.
  LibraryWindow& w = Open(
      [](std::string_view smiles) { return StructureGroupsOf(structure::AssignGroups(smiles)); });
  Smiles(w)->setText("CC(=O)OCC");  // ethyl acetate
  EXPECT_EQ(PreviewText(), "1 x CH3 ; 1 x CH2 ; 1 x CH3COO");
  EXPECT_TRUE(Button(w, "Add")->isEnabled());
  Smiles(w)->setText("CC.O");  // two molecules: one component, and the preview says so
  EXPECT_EQ(PreviewText(),
            "2 x CH3 ; 1 x H2O\r\nThe groups of its 2 molecules are summed as "
            "one component");
  EXPECT_TRUE(Button(w, "Add")->isEnabled());
  // An aldehyde, nitrogen dioxide, a ring that is not closed and a SMILES followed by stray text.
  // The prefix "SMILES: " is 8 characters long, so a size above 8 means that a reason follows it.
  for (const char* refused : {"C=O", "O=[N]=O", "C1CC", "CC x"}) {
    Smiles(w)->setText(refused);
    EXPECT_EQ(PreviewText().rfind("SMILES: ", 0), 0u) << PreviewText();
    EXPECT_GT(PreviewText().size(), 8u) << refused;
    EXPECT_FALSE(Button(w, "Add")->isEnabled()) << refused;
  }
  w.hide();
}

}  // namespace
}  // namespace solvexa
