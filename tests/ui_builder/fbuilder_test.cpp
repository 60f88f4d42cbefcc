// The subgroup step on its real widgets: the list and the rows it mirrors,
// the totals, the count boxes and spin buttons, and what Next stores in
// new-component and edit mode.
#include "ui/builder/fbuilder.h"

#include "builder_test_support.h"
#include "platform/text/text_conventions.h"
#include "tests/support/controls.h"
#include "ui/builder/group_text.h"

#include <QTest>

#include <initializer_list>

namespace solvexa {
namespace {

using testing::BuilderWindowTest;

// Makes SystemClose public, so a test can raise the window system's close by a plain call.
class TestableBuilder : public fBuilder {
 public:
  using fBuilder::fBuilder;
  using fBuilder::SystemClose;
};

// A builder window over an empty store, left hidden until a test calls Show. Rows count from 0 in
// the order their subgroups were selected, while subgroup numbers start at 1, so helpers taking s
// and helpers taking k must not be mixed up.
class FBuilderTest : public BuilderWindowTest {
 protected:
  // The base fixture is set up before main_ is used. The caption takes the place of the name step
  // and has a blank on either side, so the Next tests can tell whether the stored name was
  // trimmed.
  void SetUp() override {
    BuilderWindowTest::SetUp();
    window_ = std::make_unique<TestableBuilder>(store_, *main_);
    Control<forms::Label>(*window_, "CompName")->SetCaption(" benzene ");
  }

  // Mouse clicks and focus need a window that is really on screen, hence the wait. A failed
  // assertion here leaves only this helper; the calling test goes on.
  void Show() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // A user's click on the list item of subgroup s.
  void ClickSubgroup(int s) {
    // Item indexes start at 0, so subgroup 17, H2O, is item 16. The scroll comes first because
    // visualItemRect is measured in the viewport as it stands now, and a click on an item outside
    // it would miss.
    QListWidgetItem* item = List1()->item(s - 1);
    List1()->scrollToItem(item);
    QTest::mouseClick(List1()->viewport(), Qt::LeftButton, {},
                      List1()->visualItemRect(item).center());
  }
  void ClickSubgroups(std::initializer_list<int> subgroups) {
    for (int s : subgroups) ClickSubgroup(s);
  }

  // isVisibleTo asks whether the box would show if the window did, so the answer also holds while
  // the window is hidden.
  [[nodiscard]] bool RowShown(int k) const {
    return Control<forms::TextBox>(W(), "NumSub", k)->isVisibleTo(window_.get());
  }
  [[nodiscard]] int ShownRows() const {
    // Counting stops at the first hidden row. The bound is tested before RowShown, which keeps k
    // below kBuilderRows when all rows are shown.
    int n = 0;
    while (n < kBuilderRows && RowShown(n)) ++n;
    return n;
  }
  [[nodiscard]] QString SubNumOf(int k) const {
    return Control<forms::Label>(W(), "SubNum", k)->Caption();
  }
  [[nodiscard]] QString CountOf(int k) const {
    return Control<forms::TextBox>(W(), "NumSub", k)->text();
  }
  void SetCount(int k, const char* text) {
    Control<forms::TextBox>(*window_, "NumSub", k)->setText(text);
  }

  [[nodiscard]] QListWidget* List1() const { return Control<QListWidget>(W(), "List1"); }
  [[nodiscard]] const fBuilder& W() const { return *window_; }

  // Members are destroyed in reverse order, so the window goes before the store it writes to.
  ComponentStore store_;
  std::unique_ptr<TestableBuilder> window_;
};

TEST_F(FBuilderTest, LoadCentresFillsTheListAndClearsTheRows) {
  // Half of the space left over goes on either side: 9000 - 6456 = 2544, so Left is 1500 + 1272 =
  // 2772. Top is 900 + 1536 / 2 = 1668.
  EXPECT_EQ(window_->Left(), 1500 + (9000 - 6456) / 2);
  EXPECT_EQ(window_->Top(), 900 + (6000 - 4464) / 2);
  ASSERT_EQ(List1()->count(), 84);
  EXPECT_EQ(UnnamedFields(*window_), std::vector<std::string>{});  // screen readers name each field
  EXPECT_EQ(List1()->item(0)->text(), "CH3       ");
  EXPECT_EQ(List1()->item(16)->text(), "H2O       ");
  EXPECT_EQ(List1()->selectionMode(), QAbstractItemView::MultiSelection);
  EXPECT_EQ(ShownRows(), 0);
  for (int k = 0; k < kBuilderRows; ++k) {
    EXPECT_TRUE(SubNumOf(k).isEmpty());
    EXPECT_FALSE(Control<forms::SpinButton>(*window_, "Spin", k)->isVisibleTo(window_.get()));
  }
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "0.");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalQ")->Caption(), "0.");
  EXPECT_EQ(window_->windowTitle(), "UNIFAC Component Builder - Step 2 of 2");
  EXPECT_EQ(Control<forms::TextBox>(*window_, "NumSub", 0)->objectName(), "NumSub(0)");
}

TEST_F(FBuilderTest, ClickingCh3FillsRowZeroAndTheTotals) {
  Show();
  ClickSubgroup(1);
  ASSERT_TRUE(List1()->item(0)->isSelected());
  ASSERT_EQ(ShownRows(), 1);
  // Row captions carry a leading blank and drop the zero before the point (" .9011"), whereas the
  // totals below keep the zero and have no blank ("0.9011").
  EXPECT_EQ(Control<forms::Label>(*window_, "SubNum", 0)->Caption(), " 1");
  EXPECT_EQ(Control<forms::Label>(*window_, "GroupName", 0)->Caption(), "CH3       ");
  EXPECT_EQ(Control<forms::Label>(*window_, "MainNum", 0)->Caption(), " 1");
  EXPECT_EQ(Control<forms::Label>(*window_, "R", 0)->Caption(), " .9011");
  EXPECT_EQ(Control<forms::Label>(*window_, "Q", 0)->Caption(), " .848");
  EXPECT_EQ(CountOf(0), "1");
  EXPECT_TRUE(Control<forms::SpinButton>(*window_, "Spin", 0)->isVisible());
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "0.9011");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalQ")->Caption(), "0.848");

  // Clicking it again takes the row away.
  ClickSubgroup(1);
  EXPECT_EQ(ShownRows(), 0);
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "0.");
}

TEST_F(FBuilderTest, OctaneTotalsAndNextStoresUnderTheTrimmedName) {
  Show();
  ClickSubgroups({1, 2});
  SetCount(0, "2");
  SetCount(1, "6");
  // R is 2 x 0.9011 + 6 x 0.6744 = 1.8022 + 4.0464 = 5.8486, and Q is 2 x 0.848 + 6 x 0.54 =
  // 4.936.
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "5.8486");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalQ")->Caption(), "4.936");

  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  // Next answers with Tag "2". The groups are stored as subgroup,count pairs, each closed by a
  // semicolon; the trims remove the blanks that fill the fields.
  EXPECT_EQ(window_->Tag, "2");
  EXPECT_FALSE(window_->isVisible());
  ASSERT_EQ(store_.ComponentCount(), 1);
  EXPECT_EQ(TrimCopy(store_.GetComponentName(1)), "benzene");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "1,2;2,6;");
}

TEST_F(FBuilderTest, NextWritesPairsInSubgroupOrderWhateverTheRowOrder) {
  Show();
  // Subgroup 12 is selected first and takes row 0, so ACH lands in row 1 and SetCount(1, "5") is
  // meant for it. The stored text is sorted by subgroup, and each count has to travel with its own
  // subgroup: "10,5;12,1;".
  List1()->item(11)->setSelected(true);  // ACCH3, by code: raises Click too
  List1()->item(9)->setSelected(true);   // ACH
  ASSERT_EQ(SubNumOf(0), " 12");
  ASSERT_EQ(SubNumOf(1), " 10");
  SetCount(1, "5");
  QTest::keyClick(window_.get(), Qt::Key_Return);  // Enter presses Next
  EXPECT_EQ(window_->Tag, "2");
  ASSERT_EQ(store_.ComponentCount(), 1);
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "10,5;12,1;");
}

TEST_F(FBuilderTest, OnlyAClickOrTheSpaceBarSelectsAndThenOneItemAtATime) {
  Show();
  QListWidget* list = List1();
  // A drag from ACH down to ACCH2 selects nothing beyond the pressed item.
  const QPoint from = list->visualItemRect(list->item(9)).center();
  const QPoint to = list->visualItemRect(list->item(12)).center();
  // Qt's MultiSelection mode by itself toggles the items a drag passes over, so this checks that
  // the list holds that back. Item 9 is pressed; items 10 to 12 are only passed.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(list->viewport(), to);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(ShownRows(), 1);
  EXPECT_EQ(SubNumOf(0), " 10");

  // Ctrl+A selects nothing; the space bar toggles the current item, the
  // one where the drag ended.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(ShownRows(), 1);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(ShownRows(), 2);
  EXPECT_EQ(SubNumOf(1), " 13");
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(ShownRows(), 1);
  EXPECT_EQ(list->selectedItems().size(), 1);
}

TEST_F(FBuilderTest, RemovingASubgroupMovesTheRowsBelowUp) {
  Show();
  ClickSubgroups({1, 2, 3, 4, 5});
  // The counts 2 to 6 in rows 0 to 4 all differ, so a row that moved up without its own count
  // would show. Subgroup 2 has count 3, and its removal must take 0.6744 x 3 = 2.0232 off the
  // total.
  for (int k = 0; k < 5; ++k) SetCount(k, std::to_string(k + 2).c_str());
  const double totalBefore =
      LeadingNumberOrZero(Control<forms::Label>(*window_, "TotalR")->Caption().toStdString());

  ClickSubgroup(2);  // the subgroup of row 1
  ASSERT_EQ(ShownRows(), 4);
  const char* subNums[] = {" 1", " 3", " 4", " 5"};
  const char* counts[] = {"2", "4", "5", "6"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(SubNumOf(k), subNums[k]) << k;
    EXPECT_EQ(CountOf(k), counts[k]) << k;
  }
  EXPECT_TRUE(SubNumOf(4).isEmpty());
  EXPECT_NEAR(
      LeadingNumberOrZero(Control<forms::Label>(*window_, "TotalR")->Caption().toStdString()),
      totalBefore - 0.6744 * 3, 1e-4);

  // The last row goes alone.
  ClickSubgroup(5);
  EXPECT_EQ(ShownRows(), 3);
  EXPECT_EQ(SubNumOf(2), " 4");
}

TEST_F(FBuilderTest, ANinthSubgroupIsRefusedAndDeselected) {
  Show();
  ClickSubgroups({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(ShownRows(), 8);
  const QString totalR = Control<forms::Label>(*window_, "TotalR")->Caption();

  // The click has selected item 19 by the time the builder can refuse it, so the selection must be
  // taken back, or the list would show nine chosen subgroups over eight rows.
  ClickSubgroup(20);
  ASSERT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(messages_.calls[0].text,
            "A maximum of eight subgroups is\r\nallowed in this component builder");
  EXPECT_EQ(messages_.calls[0].title, "Please note");
  EXPECT_EQ(static_cast<int>(messages_.calls[0].style), 64);
  EXPECT_FALSE(List1()->item(19)->isSelected());
  EXPECT_EQ(ShownRows(), 8);
  EXPECT_EQ(SubNumOf(7), " 8");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), totalR);

  // With all eight rows shown, the last one still goes alone.
  ClickSubgroup(8);
  EXPECT_EQ(ShownRows(), 7);
  EXPECT_EQ(SubNumOf(6), " 7");
}

TEST_F(FBuilderTest, CountBoxTakesOnlyCountsAndFallsBackToOneOnLeaving) {
  Show();
  ClickSubgroup(1);
  forms::TextBox* box = Control<forms::TextBox>(*window_, "NumSub", 0);
  box->setFocus();

  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(),
            "0.");  // an empty count counts as 0
  // A zero is refused as the first character but taken later, as the 100 typed next shows; letter,
  // sign, point and blank are refused.
  QTest::keyClicks(box, "0a-. ");
  EXPECT_EQ(box->text(), "");
  QTest::keyClicks(box, "100");
  EXPECT_EQ(box->text(), "100");
  QTest::keyClicks(box, "7");  // a fourth digit
  EXPECT_EQ(box->text(), "100");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "90.11");

  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "");
  List1()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(box->text(), "1");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "0.9011");
}

TEST_F(FBuilderTest, APastedCountIsTakenOnlyWhenItIsDigits) {
  Show();
  ClickSubgroup(1);
  forms::TextBox* box = Control<forms::TextBox>(*window_, "NumSub", 0);
  box->setFocus();
  // Shift+Insert pastes without a key code for the filter to see.
  for (const char* refused : {"2;5", "-4", "1.5", " 7", "x"}) {
    forms::SetClipboardText(QString::fromLatin1(refused));
    // The whole text is selected, so an accepted paste would replace the "1". A refused one has to
    // leave it there, not an empty box. A semicolon as in "2;5" would end a pair in the stored
    // text.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), "1") << refused;
  }
  forms::SetClipboardText(QStringLiteral("25"));
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(box->text(), "25");
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "1,25;");
}

TEST_F(FBuilderTest, NextBringsAnEmptiedCountBackToOne) {
  Show();
  ClickSubgroup(17);
  forms::TextBox* box = Control<forms::TextBox>(*window_, "NumSub", 0);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Backspace);
  // Return goes to the window while the emptied box still has the focus, so the rule for leaving a
  // box has not run yet. Next has to bring the 1 back itself, or the pair would have no count.
  QTest::keyClick(window_.get(), Qt::Key_Return);
  EXPECT_EQ(window_->Tag, "2");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "17,1;");
}

TEST_F(FBuilderTest, SpinButtonsStopAtOneAndNineHundredNinetyNine) {
  Show();
  ClickSubgroup(1);
  // The signals are emitted directly, so the test covers what the builder does with them, not the
  // arrows themselves.
  emit Control<forms::SpinButton>(*window_, "Spin", 0)->SpinDown();
  EXPECT_EQ(CountOf(0), "1");
  emit Control<forms::SpinButton>(*window_, "Spin", 0)->SpinUp();
  EXPECT_EQ(CountOf(0), "2");
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "1.8022");
  SetCount(0, "999");
  emit Control<forms::SpinButton>(*window_, "Spin", 0)->SpinUp();
  EXPECT_EQ(CountOf(0), "999");
  emit Control<forms::SpinButton>(*window_, "Spin", 0)->SpinDown();
  EXPECT_EQ(CountOf(0), "998");
}

TEST_F(FBuilderTest, NextWithoutSubgroupsIsRefused) {
  Show();
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  ASSERT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(messages_.calls[0].text, "At least one subgroup must be selected");
  EXPECT_EQ(messages_.calls[0].title, "Please note");
  EXPECT_EQ(static_cast<int>(messages_.calls[0].style), 48);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(store_.ComponentCount(), 0);
  window_->hide();
}

TEST_F(FBuilderTest, AGroupTextLongerThanTheFieldIsRefusedNotCut) {
  Show();
  // "1,1;10,100;11,100;12,100;13,100;14,100;15,10;": 45 characters.
  ClickSubgroups({1, 10, 11, 12, 13, 14, 15});
  // Rows 1 to 5 hold subgroups 10 to 14, seven characters each with a count of 100; row 0 keeps
  // its count of 1. That is 4 + 5 x 7 = 39, and "15,10;" adds the 6 that make 45.
  for (int k = 1; k < 6; ++k) SetCount(k, "100");
  SetCount(6, "10");
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  ASSERT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(messages_.calls[0].text,
            "Component specification is too long\r\nto be stored in the database");
  EXPECT_EQ(messages_.calls[0].title, "Please note");
  EXPECT_EQ(static_cast<int>(messages_.calls[0].style), 48);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(store_.ComponentCount(), 0);

  // One character less fills the 44-character field exactly.
  SetCount(6, "1");
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  EXPECT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(window_->Tag, "2");
  ASSERT_EQ(store_.ComponentCount(), 1);
  // No trim here: the text fills the field, so there are no blanks to remove.
  EXPECT_EQ(store_.GetComponentGroups(1), "1,1;10,100;11,100;12,100;13,100;14,100;15,1;");
}

TEST_F(FBuilderTest, CancelAndBackStoreNothingAndKeepTheRows) {
  Show();
  ClickSubgroup(1);
  QTest::mouseClick(Control<QPushButton>(*window_, "Command2"), Qt::LeftButton);
  // Command2 is Back and answers "1"; Escape and a system close cancel with "0".
  EXPECT_EQ(window_->Tag, "1");
  EXPECT_FALSE(window_->isVisible());
  Show();
  EXPECT_EQ(SubNumOf(0), " 1");
  EXPECT_TRUE(List1()->item(0)->isSelected());
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_EQ(window_->Tag, "0");
  EXPECT_FALSE(window_->isVisible());

  Show();
  // Tag is already "0" from the Escape above, so it is changed first to prove that SystemClose
  // writes it.
  window_->Tag = "-1";
  window_->SystemClose();  // the window system closing the window
  EXPECT_EQ(window_->Tag, "0");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(store_.ComponentCount(), 0);
}

// What the database manager's Edit does before showing the window.
void PrepareEdit(fBuilder& w, const std::string& storedName,
                 std::initializer_list<std::pair<int, const char*>> pairs) {
  // Append reports whether the row was taken; a repeated subgroup is accepted, which one test
  // below uses. A failed assertion returns from this helper, not from the test.
  BuilderRows rows;
  for (const auto& [subgroup, count] : pairs) ASSERT_TRUE(rows.Append(subgroup, count));
  w.OpenForEdit(QString::fromStdString(storedName), rows);
}

TEST_F(FBuilderTest, EditModeStoresIntoTheOpenedRecordEvenWhenNamesRepeat) {
  ASSERT_EQ(store_.AddComponent("twin", "1,2;2,6;"), StoreStatus::kOk);
  ASSERT_EQ(store_.AddComponent("twin", "10,6;"), StoreStatus::kOk);
  // Only the position can tell the twins apart; positions count from 1, so 2 is the second record.
  // The total shown on opening is 6 x 0.5313 = 3.1878.
  PrepareEdit(*window_, store_.GetComponentName(2), {{10, "6"}});
  window_->SetEditPosition(2);
  Show();
  EXPECT_EQ(ShownRows(), 1);  // the hidden window's selection made no rows of its own
  EXPECT_EQ(Control<forms::Label>(*window_, "TotalR")->Caption(), "3.1878");

  ClickSubgroup(12);
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  EXPECT_EQ(window_->Tag, "2");
  EXPECT_EQ(store_.ComponentCount(), 2);
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "1,2;2,6;");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "10,6;12,1;");
}

TEST_F(FBuilderTest, AStoreThatRefusesTheEditIsToldApartFromACancel) {
  ASSERT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
  PrepareEdit(*window_, "water", {{17, "1"}});
  window_->SetEditPosition(5);  // no such record
  Show();
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  // Tag alone would look like a cancel, so Outcome carries the difference.
  EXPECT_EQ(window_->Tag, "0");
  EXPECT_EQ(window_->Outcome(), BuilderOutcome::kRefused);
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "17,1;");
}

TEST_F(FBuilderTest, EditModeWithoutAPositionFindsTheRecordByName) {
  ASSERT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
  ASSERT_EQ(store_.AddComponent("benzene", "10,6;"), StoreStatus::kOk);
  // The stored name comes with its blank padding and must still match its record. Subgroup 10 has
  // two rows, 6 above 2, yet only one pair is written.
  PrepareEdit(*window_, store_.GetComponentName(2), {{10, "6"}, {10, "2"}});
  Show();
  QTest::mouseClick(Control<QPushButton>(*window_, "Command3"), Qt::LeftButton);
  EXPECT_EQ(store_.ComponentCount(), 2);
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "10,6;");  // the upper of two rows
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "17,1;");
}

}  // namespace
}  // namespace solvexa
