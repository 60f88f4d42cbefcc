// The name step on its real widgets: placement, the name box, and the two
// tests of Next with their messages.
#include "ui/builder/funame.h"

#include "builder_test_support.h"
#include "platform/text/text_conventions.h"
#include "tests/support/controls.h"

#include <QTest>

namespace solvexa {
namespace {

using testing::BuilderWindowTest;

class TestableUName : public fUName {
 public:
  using fUName::fUName;
  using fUName::SystemClose;
};

// The store holds one component, water, so that names can clash. The window is shown in SetUp with
// Tag "-1", a value neither Next nor Cancel writes, so a test can tell a written Tag from an
// untouched one.
class FUNameTest : public BuilderWindowTest {
 protected:
  void SetUp() override {
    BuilderWindowTest::SetUp();
    ASSERT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
    window_ = std::make_unique<TestableUName>(store_, *main_);
    window_->Tag = "-1";
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // Some tests leave the window open after a refusal; for one already hidden this changes nothing.
  void TearDown() override { window_->hide(); }

  // Keys are typed after whatever the box holds, so it is emptied first. Return in the box presses
  // Next.
  void TypeAndNext(const char* name) {
    Control<forms::TextBox>(*window_, "NewName")->clear();
    QTest::keyClicks(Control<forms::TextBox>(*window_, "NewName"), name);
    QTest::keyClick(Control<forms::TextBox>(*window_, "NewName"), Qt::Key_Return);
  }

  ComponentStore store_;
  std::unique_ptr<TestableUName> window_;
};

TEST_F(FUNameTest, LoadCentresOverTheMainWindowWithAnEmptyName) {
  // Worked out, Left is 1500 + 4788 / 2 = 3894 and Top is 900 + 4404 / 2 = 3102.
  EXPECT_EQ(window_->Left(), 1500 + (9000 - 4212) / 2);
  EXPECT_EQ(window_->Top(), 900 + (6000 - 1596) / 2);
  EXPECT_EQ(window_->windowTitle(), "UNIFAC Component Builder - Step 1 of 2");
  EXPECT_EQ(UnnamedFields(*window_), std::vector<std::string>{});  // screen readers name each field
  EXPECT_EQ(Control<QGroupBox>(*window_, "Frame1")->title(), "Enter name of new component");
  EXPECT_EQ(Control<QPushButton>(*window_, "Command2")->text(), "Next   >>");
  EXPECT_TRUE(Control<forms::TextBox>(*window_, "NewName")->text().isEmpty());
}

TEST_F(FUNameTest, RefusedNamesKeepTheWindowAndTheText) {
  struct Case {
    const char* typed;
    const char* message;
    const char* title;
  };
  const Case cases[] = {
      {"   ", "Component name cannot be blank", "Error"},
      {" water ", "Component name is already in use", "Please note"},
      {"water", "Component name is already in use", "Please note"},
  };
  for (const Case& c : cases) {
    // The recorder keeps adding calls, so it is emptied for each case. The case " water " shows
    // that the typed name is compared without its outer blanks, yet the box keeps them.
    messages_.calls.clear();
    TypeAndNext(c.typed);
    ASSERT_EQ(messages_.calls.size(), 1u) << c.typed;
    EXPECT_EQ(messages_.calls[0].text, c.message);
    EXPECT_EQ(messages_.calls[0].title, c.title);
    EXPECT_EQ(static_cast<int>(messages_.calls[0].style), 64);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->Tag, "-1");
    EXPECT_EQ(Control<forms::TextBox>(*window_, "NewName")->text(), c.typed);
  }
}

TEST_F(FUNameTest, AnUnusedNameIsAcceptedAsTypedAndNothingIsStored) {
  // Trimmed, this is "Water", which differs from the stored "water" only in the case of one
  // letter. The box keeps the blanks, and the store still holds just water.
  TypeAndNext(" Water ");  // names are told apart case-sensitively
  EXPECT_TRUE(messages_.calls.empty());
  EXPECT_EQ(window_->Tag, "1");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(Control<forms::TextBox>(*window_, "NewName")->text(), " Water ");
  EXPECT_EQ(store_.ComponentCount(), 1);
}

TEST_F(FUNameTest, TheNameBoxTakesTwentyCharactersOfTheFileCodePage) {
  // The text is 21 letters long, a to u, so the u is dropped.
  QTest::keyClicks(Control<forms::TextBox>(*window_, "NewName"), "abcdefghijklmnopqrstu");
  EXPECT_EQ(Control<forms::TextBox>(*window_, "NewName")->text(), "abcdefghijklmnopqrst");
  Control<forms::TextBox>(*window_, "NewName")->clear();
  // Cyrillic Zhe has no place in the file's code page; e acute has.
  for (const char* character : {"a", "\u0416", "\u00e9"}) {
    // The character travels as the text of the event, with no known key code, so the box has to
    // decide by the character itself.
    QTest::sendKeyEvent(QTest::Click, Control<forms::TextBox>(*window_, "NewName"), Qt::Key_unknown,
                        QString::fromUtf8(character), Qt::NoModifier);
  }
  EXPECT_EQ(Control<forms::TextBox>(*window_, "NewName")->text(), QString::fromUtf8("a\u00e9"));
}

TEST_F(FUNameTest, CancelEscapeAndASystemCloseAllCancel) {
  QTest::mouseClick(Control<QPushButton>(*window_, "Command1"), Qt::LeftButton);
  EXPECT_EQ(window_->Tag, "0");
  EXPECT_FALSE(window_->isVisible());

  for (int way = 0; way < 2; ++way) {
    // Tag is "0" from the previous way of cancelling, so each round resets it before checking.
    window_->Tag = "-1";
    window_->show();
    if (way == 0) {
      QTest::keyClick(Control<forms::TextBox>(*window_, "NewName"), Qt::Key_Escape);
    } else {
      window_->SystemClose();
    }
    EXPECT_EQ(window_->Tag, "0") << way;
    EXPECT_FALSE(window_->isVisible()) << way;
  }
}

}  // namespace
}  // namespace solvexa
