// Window tests of the rename dialog on its own; the rename steps of the
// database manager are tested with the manager.
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/support/controls.h"
#include "ui/database/frename.h"
#include "window_driver.h"

namespace solvexa {
namespace {

class FRenameTest : public ::testing::Test {
 protected:
  // A plain form takes the manager's place, since the dialog needs only a window to be centred
  // over. It has the manager's own size.
  FRenameTest() {
    manager_.Move(3000, 2000);
    manager_.SetOuterSize(4344, 3792);
  }
  forms::Form manager_;
};

TEST_F(FRenameTest, LoadsCentredOverTheManager) {
  fRename r(manager_);
  EXPECT_EQ(r.windowTitle(), "Rename UNIFAC Component");
  EXPECT_EQ(UnnamedFields(r), std::vector<std::string>{});  // screen readers name each field
  EXPECT_EQ(r.Width(), 4212);
  EXPECT_EQ(r.Height(), 2040);
  EXPECT_NEAR(r.Left(), testing::Centred(3000, 4344, 4212), forms::kTwipsPerPixel);
  EXPECT_NEAR(r.Top(), testing::Centred(2000, 3792, 2040), forms::kTwipsPerPixel);
  EXPECT_TRUE(Control<forms::Label>(r, "OldName")->font().bold());
  EXPECT_EQ(Control<forms::TextBox>(r, "NewName")->text(), "");
  const std::vector<QWidget*> tabOrder{Control<forms::TextBox>(r, "NewName"),
                                       Control<QPushButton>(r, "Command1"),
                                       Control<QPushButton>(r, "Command2")};
  EXPECT_EQ(testing::TabSequence(tabOrder), tabOrder);
  EXPECT_EQ(Control<QPushButton>(r, "Command2")->text(), "Next   >>");
}

// Each way out of the dialog and the Tag it leaves.
TEST_F(FRenameTest, WaysOutReportThroughTag) {
  // `leave` closes the dialog in one way, and `tag` is what the caller then reads: "1" for going
  // on, "0" for every form of cancelling. The name box stays empty throughout, so an empty name
  // does not hold Next back.
  struct Case {
    const char* what;
    std::function<void(fRename&)> leave;
    const char* tag;
  };
  const Case cases[] = {
      {"Cancel",
       [](fRename& r) { QTest::mouseClick(Control<QPushButton>(r, "Command1"), Qt::LeftButton); },
       "0"},
      {"Esc",
       [](fRename& r) { QTest::keyClick(Control<forms::TextBox>(r, "NewName"), Qt::Key_Escape); },
       "0"},
      {"Next",
       [](fRename& r) { QTest::mouseClick(Control<QPushButton>(r, "Command2"), Qt::LeftButton); },
       "1"},
      {"Enter",
       [](fRename& r) { QTest::keyClick(Control<forms::TextBox>(r, "NewName"), Qt::Key_Return); },
       "1"},
      {"window system", [](fRename& r) { testing::SendSystemClose(r); }, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, so no Tag is left over from the one before.
    fRename r(manager_);
    bool focusedOnName = false;
    // Fires inside the event loop of ShowModal(), when the dialog is open and has its focus.
    QTimer::singleShot(0, &r, [&] {
      focusedOnName = r.focusWidget() == Control<forms::TextBox>(r, "NewName");
      c.leave(r);
    });
    QTimer::singleShot(5000, &r, [&] { r.hide(); });  // never hang the suite
    r.ShowModal();
    EXPECT_TRUE(focusedOnName);
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(r.Tag, c.tag);
  }
}

TEST_F(FRenameTest, NameBoxTakesTwentyFileCharacters) {
  fRename r(manager_);
  r.show();
  // Of the 24 characters typed, one is refused and takes up no room. The limit of 20 counts
  // characters, not UTF-8 bytes, so five letters and signs, ten digits and "abcde" fit.
  testing::TypeText(Control<forms::TextBox>(r, "NewName"),
                    QString::fromUtf8("Käse\u20ac\u4e2d0123456789abcdefgh"));
  // The euro sign is in the file's code page; the CJK character is not.
  EXPECT_EQ(Control<forms::TextBox>(r, "NewName")->text(),
            QString::fromUtf8("Käse\u20ac0123456789abcde"));
  r.hide();
}

}  // namespace
}  // namespace solvexa
