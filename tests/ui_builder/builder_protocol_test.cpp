// The two-step builder as the user drives it: the step windows are modal, so
// each test scripts its steps and a driver plays them as the windows come up.
#include "ui/builder/builder_protocol.h"

#include "builder_test_support.h"
#include "platform/text/text_conventions.h"
#include "tests/support/controls.h"
#include "ui/builder/fbuilder.h"
#include "ui/builder/funame.h"

#include <QTest>

namespace solvexa {
namespace {

using testing::BuilderWindowTest;
using testing::ModalDriver;
using testing::Step;

// Plays whole runs of the component builder through its real windows and checks what reaches the
// store. A test lists steps, each naming the window it waits for and the action to take there; Run
// hands them to a driver and then starts the builder, which blocks while its windows are modal.
// The fixture's store begins with water, so a count of 1 afterwards means that nothing was added.
// Run also checks the completion callback and the unloading of both windows, while the tests look
// at captions, rows, messages and stored group text. Editing an existing record bypasses Run and
// uses a driver directly.
fUName& Name(QWidget* w) { return *qobject_cast<fUName*>(w); }
// The cast is not checked for null, so a step that uses this must name "fBuilder" as its window.
fBuilder& Subgroups(QWidget* w) { return *qobject_cast<fBuilder*>(w); }

// Clears the box first, because the name step keeps its text when the user comes back to it. The
// step holds the bare pointer, so the name must outlive the run; the tests pass literals.
Step TypeName(const char* name) {
  return {"fUName", [name](QWidget* w) {
            Control<forms::TextBox>(Name(w), "NewName")->clear();
            QTest::keyClicks(Control<forms::TextBox>(Name(w), "NewName"), name);
            QTest::mouseClick(Control<QPushButton>(Name(w), "Command2"), Qt::LeftButton);
          }};
}
Step CancelName() {
  return {"fUName", [](QWidget* w) {
            QTest::mouseClick(Control<QPushButton>(Name(w), "Command1"), Qt::LeftButton);
          }};
}
// The numbers are copied into a vector that the step owns, because the array behind an
// initializer_list does not last until the step is played. Subgroup s sits at list row s - 1, and
// rows appear in the builder in the order of selection.
Step Select(std::initializer_list<int> subgroups) {
  std::vector<int> list(subgroups);
  return {"fBuilder", [list](QWidget* w) {
            for (int s : list)
              Control<QListWidget>(Subgroups(w), "List1")->item(s - 1)->setSelected(true);
          }};
}
// In the subgroup step Command1 cancels, Command2 goes back and Command3 stores. In the name step
// Command2 goes forward instead.
Step Press(const char* button) {
  return {"fBuilder", [button](QWidget* w) {
            QTest::mouseClick(Control<QPushButton>(*w, button), Qt::LeftButton);
          }};
}

class BuilderProtocolTest : public BuilderWindowTest {
 protected:
  void SetUp() override {
    BuilderWindowTest::SetUp();
    ASSERT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
  }

  // Runs the builder against the script; true when every step ran.
  bool Run(std::vector<Step> steps) {
    // The driver must exist before the builder starts, since the call below does not return until
    // the windows are done with.
    ModalDriver driver(std::move(steps));
    outcome_ = RunComponentBuilder(store_, *main_, [this] {
      ++completions_;
      // The completion work comes before the windows are unloaded.
      windowsAtCompletion_ = 0;
      // topLevelWidgets() lists hidden windows as well, so both steps are counted even when the
      // run ended before the subgroup step was shown.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<fUName*>(w) != nullptr || qobject_cast<fBuilder*>(w) != nullptr) {
          ++windowsAtCompletion_;
        }
      }
    });
    // Exactly one completion is expected, whatever the outcome. The count is then reset, because
    // some tests call Run more than once.
    EXPECT_EQ(completions_, 1);
    completions_ = 0;
    EXPECT_EQ(windowsAtCompletion_, 2);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<fBuilder*>(w), nullptr) << "the subgroup step was not unloaded";
      EXPECT_EQ(qobject_cast<fUName*>(w), nullptr) << "the name step was not unloaded";
    }
    return driver.Finished();
  }

  ComponentStore store_;
  // Starts at a value that no test here expects, so an outcome that was never set cannot pass.
  BuilderOutcome outcome_ = BuilderOutcome::kRefused;
  int completions_ = 0;
  int windowsAtCompletion_ = 0;
};

TEST_F(BuilderProtocolTest, CancelInTheNameStepStoresNothing) {
  int listCount = 0;
  EXPECT_TRUE(Run({{"fUName",
                    [&listCount](QWidget*) {
                      // While the name step is up, the subgroup window already exists with its
                      // list filled, but is not shown.
                      EXPECT_EQ(testing::ShownWindow<fBuilder>("fBuilder"), nullptr);
                      for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (auto* b = qobject_cast<fBuilder*>(w))
                          listCount = Control<QListWidget>(*b, "List1")->count();
                      }
                    }},
                   CancelName()}));
  EXPECT_EQ(listCount, 84);
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, NextBackCancelStoresNothing) {
  EXPECT_TRUE(Run({TypeName("benzene"), Select({10}), Press("Command2"), CancelName()}));
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, CancelInTheSubgroupStepStoresNothing) {
  EXPECT_TRUE(Run({TypeName("benzene"), Select({10}), Press("Command1")}));
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, NextAppendsOneComponentUnderTheTrimmedName) {
  QString shownName;
  EXPECT_TRUE(Run({TypeName("  toluene "),
                   Select({12, 10}),
                   {"fBuilder", [&shownName](QWidget* w) {
                      shownName = Control<forms::Label>(Subgroups(w), "CompName")->Caption();
                      // Index 1 is the second row. Subgroup 12 was selected first and 10 second,
                      // so the 5 belongs to subgroup 10, and the stored text still comes out in
                      // ascending order as "10,5;12,1;".
                      Control<forms::TextBox>(Subgroups(w), "NumSub", 1)->setText("5");
                      QTest::mouseClick(Control<QPushButton>(Subgroups(w), "Command3"),
                                        Qt::LeftButton);
                    }}}));
  // The subgroup step shows the name as typed; the blanks go when it is stored.
  EXPECT_EQ(shownName, "  toluene ");
  ASSERT_EQ(store_.ComponentCount(), 2);
  EXPECT_EQ(TrimCopy(store_.GetComponentName(2)), "toluene");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "10,5;12,1;");
}

TEST_F(BuilderProtocolTest, BackAndRenameKeepsTheRowsUnderTheNewName) {
  QString nameAfterBack;
  QString shownName;
  EXPECT_TRUE(
      Run({TypeName("first"),
           Select({1, 2}),
           {"fBuilder",
            [](QWidget* w) { Control<forms::TextBox>(Subgroups(w), "NumSub", 1)->setText("6"); }},
           Press("Command2"),
           {"fUName",
            [&nameAfterBack](QWidget* w) {
              nameAfterBack = Control<forms::TextBox>(Name(w), "NewName")->text();
              Control<forms::TextBox>(Name(w), "NewName")->clear();
              QTest::keyClicks(Control<forms::TextBox>(Name(w), "NewName"), "second");
              QTest::mouseClick(Control<QPushButton>(Name(w), "Command2"), Qt::LeftButton);
            }},
           {"fBuilder", [&shownName](QWidget* w) {
              shownName = Control<forms::Label>(Subgroups(w), "CompName")->Caption();
              EXPECT_EQ(Control<forms::TextBox>(Subgroups(w), "NumSub", 1)->text(), "6");
              // The count of 6 survived the way back and forward: 0.9011 + 6 x 0.6744 = 4.9475.
              EXPECT_EQ(Control<forms::Label>(Subgroups(w), "TotalR")->Caption(), "4.9475");
              QTest::mouseClick(Control<QPushButton>(Subgroups(w), "Command3"), Qt::LeftButton);
            }}}));
  EXPECT_EQ(nameAfterBack, "first");
  EXPECT_EQ(shownName, "second");
  ASSERT_EQ(store_.ComponentCount(), 2);
  EXPECT_EQ(TrimCopy(store_.GetComponentName(2)), "second");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "1,1;2,6;");
}

TEST_F(BuilderProtocolTest, RefusedNamesKeepTheNameStepUp) {
  // " water " clashes with the stored "water" once its blanks are ignored. Each refusal leaves the
  // name step up, so the next scripted step meets the same window.
  EXPECT_TRUE(Run({TypeName(" water "),
                   TypeName("  "),
                   {"fUName",
                    [this](QWidget*) {
                      EXPECT_EQ(testing::ShownWindow<fBuilder>("fBuilder"), nullptr);
                      // An ASSERT here leaves the lambda, not the test, which is enough to keep
                      // the two lookups below within range.
                      ASSERT_EQ(messages_.calls.size(), 2u);
                      EXPECT_EQ(messages_.calls[0].text, "Component name is already in use");
                      EXPECT_EQ(messages_.calls[1].text, "Component name cannot be blank");
                    }},
                   CancelName()}));
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, EachRunStartsFromEmptyWindows) {
  EXPECT_TRUE(Run({TypeName("first"), Select({1, 2}), Press("Command1")}));
  // The starting values are ones the checks below reject, so a step that never ran cannot pass for
  // an empty window.
  QString nameAtStart = "?";
  int rowsAtStart = -1;
  int selectedAtStart = -1;
  EXPECT_TRUE(
      Run({{"fUName",
            [&nameAtStart](QWidget* w) {
              nameAtStart = Control<forms::TextBox>(Name(w), "NewName")->text();
              QTest::keyClicks(Control<forms::TextBox>(Name(w), "NewName"), "second");
              QTest::mouseClick(Control<QPushButton>(Name(w), "Command2"), Qt::LeftButton);
            }},
           {"fBuilder", [&](QWidget* w) {
              fBuilder& b = Subgroups(w);
              rowsAtStart = 0;
              // Counts visible rows from the top and stops at the first hidden one. The bound is
              // tested first, so no control beyond the last row is looked up.
              while (rowsAtStart < kBuilderRows &&
                     Control<forms::TextBox>(b, "NumSub", static_cast<std::size_t>(rowsAtStart))
                         ->isVisible()) {
                ++rowsAtStart;
              }
              selectedAtStart =
                  static_cast<int>(Control<QListWidget>(b, "List1")->selectedItems().size());
              QTest::mouseClick(Control<QPushButton>(b, "Command1"), Qt::LeftButton);
            }}}));
  EXPECT_EQ(nameAtStart, "");
  EXPECT_EQ(rowsAtStart, 0);
  EXPECT_EQ(selectedAtStart, 0);
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, AStepHiddenWithoutAChoiceEndsTheRun) {
  // A close that reaches neither button leaves the code at "-1".
  EXPECT_TRUE(
      Run({TypeName("benzene"), Select({10}), {"fBuilder", [](QWidget* w) { w->close(); }}}));
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(BuilderProtocolTest, TheRunTellsHowItEnded) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    BuilderOutcome expected;
  };
  // The cases share one store, so each has its own name and the count is compared with the one
  // before the run.
  const std::vector<Case> cases = {
      {"cancel in the name step", {CancelName()}, BuilderOutcome::kCancelled},
      {"next, back, cancel",
       {TypeName("a"), Select({10}), Press("Command2"), CancelName()},
       BuilderOutcome::kCancelled},
      {"cancel in the subgroup step",
       {TypeName("b"), Select({10}), Press("Command1")},
       BuilderOutcome::kCancelled},
      {"hidden without a choice",
       {TypeName("c"), Select({10}), {"fBuilder", [](QWidget* w) { w->close(); }}},
       BuilderOutcome::kCancelled},
      {"stored", {TypeName("d"), Select({10}), Press("Command3")}, BuilderOutcome::kStored},
  };
  for (const Case& c : cases) {
    const int before = store_.ComponentCount();
    EXPECT_TRUE(Run(c.steps)) << c.what;
    EXPECT_EQ(outcome_, c.expected) << c.what;
    EXPECT_EQ(store_.ComponentCount() - before, c.expected == BuilderOutcome::kStored ? 1 : 0)
        << c.what;
  }
}

TEST_F(BuilderProtocolTest, TheEditEntryOpensTheRecordsRowsAndStoresIntoIt) {
  ASSERT_EQ(store_.AddComponent("toluene", "10,5;12,1;"), StoreStatus::kOk);
  QString title;
  // Starts as true, so that the check for a hidden Back button fails unless the step really ran.
  bool backShown = true;
  QString name;
  QString secondCount;
  BuilderOutcome outcome = BuilderOutcome::kRefused;
  {
    // The inner block ends this driver before the second one below is made. The script has a
    // single step, because an edit opens the subgroup window directly, without the name step.
    ModalDriver driver({{"fBuilder", [&](QWidget* w) {
                           fBuilder& b = Subgroups(w);
                           title = b.windowTitle();
                           backShown = Control<QPushButton>(b, "Command2")->isVisible();
                           name = Control<forms::Label>(b, "CompName")->Caption();
                           secondCount = Control<forms::TextBox>(b, "NumSub", 1)->text();
                           // The second row is subgroup 12, so its count goes from 1 to 3 and the
                           // record becomes "10,5;12,3;".
                           Control<forms::TextBox>(b, "NumSub", 1)->setText("3");
                           QTest::mouseClick(Control<QPushButton>(b, "Command3"), Qt::LeftButton);
                         }}});
    outcome = EditComponentGroups(store_, *main_, 2, store_.GetComponentGroups(2));
    EXPECT_TRUE(driver.Finished());
  }
  EXPECT_EQ(title, "Edit component");
  EXPECT_FALSE(backShown);
  EXPECT_EQ(TrimCopy(name.toStdString()), "toluene");
  EXPECT_EQ(secondCount, "1");
  EXPECT_EQ(outcome, BuilderOutcome::kStored);
  ASSERT_EQ(store_.ComponentCount(), 2);
  // The edit replaces record 2 in place: the count stays at 2 and water is untouched.
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(1)), "17,1;");
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "10,5;12,3;");

  // A cancelled edit must leave the groups as the first edit stored them.
  ModalDriver cancel({Press("Command1")});
  EXPECT_EQ(EditComponentGroups(store_, *main_, 2, store_.GetComponentGroups(2)),
            BuilderOutcome::kCancelled);
  EXPECT_TRUE(cancel.Finished());
  EXPECT_EQ(TrimCopy(store_.GetComponentGroups(2)), "10,5;12,3;");
}

}  // namespace
}  // namespace solvexa
