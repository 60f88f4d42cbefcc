// The forms runtime driven through Qt Test on the offscreen platform.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace solvexa::forms {
namespace {

// ---- Geometry ---------------------------------------------------------

TEST(Twips, ToPixelsRoundsToTheNearestPixel) {
  // A pixel is 15 twips, so the change comes between 7 (0.47, giving 0) and 8 (0.53, giving 1). As
  // 15 is odd, no whole number of twips lies exactly halfway, and no rule for ties is needed.
  struct Case {
    int twips;
    int pixels;
  };
  // The negative rows mirror the positive ones: -22 is -1.47 pixels and gives -1, -23 is -1.53 and
  // gives -2. Adding a half and truncating would go wrong below zero. In the last row, 1512 / 15 =
  // 100.8 gives 101 and 5532 / 15 = 368.8 gives 369.
  const Case cases[] = {{0, 0},      {7, 0},      {8, 1},      {15, 1},   {22, 1},
                        {23, 2},     {-7, 0},     {-8, -1},    {-22, -1}, {-23, -2},
                        {1512, 101}, {5700, 380}, {5532, 369}, {288, 19}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips << " twips";
  }
  // The way back is an exact multiplication by 15, so a round trip may change the value: 1512
  // twips give 101 pixels, and those give 1515 twips.
  EXPECT_EQ(PixelsToTwips(101), 1515);
  EXPECT_EQ(PixelsToTwips(-3), -45);
}

TEST(Twips, PlacePutsAControlAtItsPixels) {
  QWidget parent;
  QWidget child(&parent);
  Place(&child, 1740, 300, 972, 288);
  EXPECT_EQ(child.geometry(), QRect(116, 20, 65, 19));
}

// A form is a dialog until SetControlBox(true) is called. Nothing is taken off a dialog's size for
// a frame, so 5112 twips become 340.8, thus 341 pixels of client area.
TEST(FormGeometry, DialogSizeIsItsClientArea) {
  Form dialog;
  dialog.SetOuterSize(5112, 4392);
  EXPECT_EQ(dialog.Width(), 5112);
  EXPECT_EQ(dialog.Height(), 4392);
  EXPECT_EQ(dialog.size(), QSize(TwipsToPixels(5112), TwipsToPixels(4392)));
}

TEST(FormGeometry, MainWindowSizeIsClientPlusNominalFrame) {
  Form form;
  // The control box is set before the size, because it decides whether the frame is subtracted
  // from the outer size to get the client area.
  form.SetControlBox(true);
  form.SetOuterSize(6548, 4428);
  // Read back exactly as set, though 6548 - 120 twips is no whole pixel.
  EXPECT_EQ(form.Width(), 6548);
  EXPECT_EQ(form.Height(), 4428);
  EXPECT_EQ(form.size(),
            QSize(TwipsToPixels(6548 - kFrameWidthTwips), TwipsToPixels(4428 - kFrameHeightTwips)));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed

  // Left and Top give back the twips that were set, not the pixels converted back: 1512 twips put
  // the window at pixel 101, which would read as 1515.
  form.Move(1512, 2220);
  EXPECT_EQ(form.Left(), 1512);
  EXPECT_EQ(form.Top(), 2220);
  EXPECT_EQ(form.pos(), QPoint(101, 148));

  // Moved by pixels (as a window manager does), the twips follow the pixels.
  form.move(10, 20);
  // The small-letter move is QWidget's own and takes pixels. It must override the twips remembered
  // from Move, or Left would still say 1512 instead of 10 * 15 = 150.
  EXPECT_EQ(form.Left(), 150);
  EXPECT_EQ(form.Top(), 300);
}

// The sum is done in twips, not in pixels: the first row expects Left to be 2680, which is no
// multiple of 15 and would be lost if the position went through pixels.
TEST(FormGeometry, CentreOverHalvesTheDifferenceTowardZero) {
  struct Case {
    int ownerLeft, ownerTop, ownerWidth, ownerHeight;
    int width, height;
    int left, top;
  };
  // The offset is (owner - dialog) / 2 with C++ integer division. In the second row 4428 - 1597 =
  // 2831 gives 1415; in the fourth 4212 - 4325 = -113 gives -56, where a right shift would give
  // -57.
  const Case cases[] = {
      {1512, 2220, 6548, 4428, 4212, 1596, 1512 + 1168, 2220 + 1416},  // even differences
      {1512, 2220, 6548, 4428, 4211, 1597, 1512 + 1168, 2220 + 1415},  // odd: the half is dropped
      {1000, 1000, 4212, 2040, 6456, 4464, 1000 - 1122, 1000 - 1212},  // larger than the owner
      {1000, 1000, 4212, 2040, 4325, 2153, 1000 - 56, 1000 - 56},      // -113 gives -56, not -57
      {0, 0, 5000, 4000, 5000, 4000, 0, 0},
  };
  for (const Case& c : cases) {
    Form owner;
    owner.Move(c.ownerLeft, c.ownerTop);
    owner.SetOuterSize(c.ownerWidth, c.ownerHeight);
    Form dialog;
    // The size has to be set before CentreOver, which works from the dialog's size at the time of
    // the call.
    dialog.SetOuterSize(c.width, c.height);
    dialog.CentreOver(owner);
    EXPECT_EQ(dialog.Left(), c.left) << c.width << " over " << c.ownerWidth;
    EXPECT_EQ(dialog.Top(), c.top) << c.height << " over " << c.ownerHeight;
  }
}

// Places are tried in order: right of the owner, left of it, against the screen's right edge, and
// last over the owner's centre. Everything here is in pixels, unlike the twips of CentreOver.
TEST(FormGeometry, PlaceBesideTheOwnerOrOverItsCentre) {
  const QRect screen(0, 0, 1920, 1080);
  struct Case {
    QRect owner;
    QSize size;
    QPoint at;
  };
  // In the second row 1300 + 600 + 500 passes 1920, so the window goes to 1300 - 500 = 800. In the
  // fifth neither side has room, and 1920 - 1008 = 912 still leaves the owner's corner at 400
  // visible. In the sixth that edge would be 20, left of the owner's 1000, so the window is
  // centred: x = 1000 + (900 - 1900) / 2 = 500, pulled back to 20 to fit, and y = 100 + (800 -
  // 900) / 2 = 50.
  const Case cases[] = {
      {{100, 50, 600, 400}, {500, 300}, {700, 50}},    // to the right, tops level
      {{1300, 50, 600, 400}, {500, 300}, {800, 50}},   // no room right: to the left
      {{300, 900, 600, 150}, {500, 300}, {900, 780}},  // kept on the screen's foot
      {{0, 0, 800, 600}, {1008, 637}, {800, 0}},       // the main window at the corner
      // No room either side: against the screen's right edge, the owner's
      // top-left corner still in view.
      {{400, 0, 1000, 600}, {1008, 637}, {912, 0}},
      // The owner too far right for that: over its centre, on the screen.
      {{1000, 100, 900, 800}, {1900, 900}, {20, 50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceBeside(c.owner, c.size, screen), c.at)
        << c.owner.x() << "," << c.owner.y() << " " << c.size.width();
  }
  // Beside on a wide screen, against the right edge on a narrower one.
  EXPECT_EQ(PlaceBeside({101, 148, 424, 296}, {1000, 610}, screen), QPoint(525, 148));
  // The same owner and size on a narrower screen: 525 + 1000 passes 1280 and 101 - 1000 is
  // negative, so the right edge decides, 1280 - 1000 = 280, which leaves the owner's corner at 101
  // in view.
  EXPECT_EQ(PlaceBeside({101, 148, 424, 296}, {1000, 610}, QRect(0, 0, 1280, 900)),
            QPoint(280, 148));
  // A window larger than the screen is centred over the owner, off the edges.
  EXPECT_EQ(PlaceBeside({0, 0, 800, 600}, {1008, 637}, QRect(0, 0, 800, 600)), QPoint(-104, -18));
}

// An empty tag and one that is no number both read as 0, so TagNumber cannot tell them from a real
// "0". Callers that need to know whether an answer was given start from another value, as the
// modal tests below do with "-1".
TEST(FormGeometry, TagNumber) {
  Form form;
  const std::pair<const char*, int> cases[] = {{"-1", -1}, {"0", 0}, {"1", 1},
                                               {"2", 2},   {"", 0},  {"x", 0}};
  for (const auto& [tag, number] : cases) {
    form.Tag = QString::fromLatin1(tag);
    EXPECT_EQ(form.TagNumber(), number) << tag;
  }
}

TEST(FormWindow, DialogHasTitleBarOnlyAndMainWindowACloseBox) {
  Form dialog;
  const Qt::WindowFlags d = dialog.windowFlags();
  // The window type is a value in the low bits, not a set of separate flags: Qt::Dialog contains
  // the bit of Qt::Window. It therefore has to be masked out and compared whole.
  EXPECT_EQ(d & Qt::WindowType_Mask, Qt::Dialog);
  // With CustomizeWindowHint Qt adds no default decorations, so the title bar must be asked for by
  // name and the buttons stay away.
  EXPECT_TRUE(d & Qt::CustomizeWindowHint);
  EXPECT_TRUE(d & Qt::WindowTitleHint);
  EXPECT_FALSE(d & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  Form main;
  main.SetControlBox(true);
  const Qt::WindowFlags m = main.windowFlags();
  EXPECT_EQ(m & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(m & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(m & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// ---- Default and cancel buttons ------------------------------------------

// A dialog with a text box, a list, a combo box and OK / Cancel buttons,
// shown and active.
class DialogKeys : public ::testing::Test {
 protected:
  // The Cancel button is deliberately not registered with the form here; the Escape test first
  // checks what happens without one and then calls SetCancelButton itself.
  void SetUp() override {
    box = new TextBox(&form);
    list = new QListWidget(&form);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("K"), QStringLiteral("°C")});
    ok = new QPushButton(QStringLiteral("OK"), &form);
    cancel = new QPushButton(QStringLiteral("Cancel"), &form);
    Place(box, 100, 100, 1500, 288);
    Place(list, 100, 500, 1500, 900);
    Place(combo, 100, 1500, 1500, 288);
    Place(ok, 2000, 100, 1000, 400);
    Place(cancel, 2000, 600, 1000, 400);
    form.SetOuterSize(4000, 3000);
    form.SetDefaultButton(ok);
    QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
    QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
    form.show();
    form.activateWindow();
    // Keyboard focus is reported only for the active window, so the tests must not start before
    // activation. A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  void TearDown() override { form.hide(); }

  // The form is the parent of all the controls below and deletes them with itself; the raw
  // pointers are valid as long as the fixture and must not be deleted.
  Form form;
  TextBox* box = nullptr;
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  int okClicks = 0;
  int cancelClicks = 0;
};

// The list and the combo box are included because such widgets have key handling of their own,
// which must not swallow Enter before the default button gets it.
TEST_F(DialogKeys, EnterPressesTheDefaultButtonWithoutMovingTheFocus) {
  for (QWidget* focus : std::vector<QWidget*>{box, list, combo}) {
    focus->setFocus();
    okClicks = 0;
    // Return on the main keys and Enter on the keypad are different Qt keys; both must press the
    // button, hence the count of 2 for each widget.
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, 2) << focus->metaObject()->className();
    EXPECT_EQ(QApplication::focusWidget(), focus) << focus->metaObject()->className();
  }
  EXPECT_EQ(cancelClicks, 0);
  EXPECT_TRUE(form.isVisible());
}

// A focused button takes precedence over the form's default one: Enter on Cancel must not press OK
// as well.
TEST_F(DialogKeys, FocusedButtonPressesItselfOnEnterAndSpace) {
  cancel->setFocus();
  QTest::keyClick(cancel, Qt::Key_Return);
  QTest::keyClick(cancel, Qt::Key_Space);
  EXPECT_EQ(cancelClicks, 2);
  EXPECT_EQ(okClicks, 0);
}

TEST_F(DialogKeys, DisabledDefaultButtonIgnoresEnter) {
  ok->setEnabled(false);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(okClicks, 0);
}

TEST_F(DialogKeys, EscapePressesTheCancelButtonOnly) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(cancelClicks, 0);  // none set yet: nothing happens
  EXPECT_TRUE(form.isVisible());

  form.SetCancelButton(cancel);
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(cancelClicks, 2);
  EXPECT_EQ(okClicks, 0);
  EXPECT_TRUE(form.isVisible());  // the button decides; Escape alone closes nothing
}

// Counts the calls of SystemClose and leaves the window open, so that the test can tell a close
// request routed to this hook from one that really closes the form.
class CountingForm : public Form {
 public:
  int systemCloses = 0;

 protected:
  void SystemClose() override { ++systemCloses; }
};

TEST(FormClose, WindowSystemCloseGoesToSystemCloseAndKeepsTheWindow) {
  CountingForm form;
  form.show();
  QCloseEvent event;
  // An event built in code counts as sent by the program. Marking it spontaneous makes it look
  // like one from the window system, which is the difference the form goes by.
  QSpontaneKeyEvent::setSpontaneous(&event);
  // QWidget::event is protected while QObject::event is public and virtual, so the call through
  // the base class still reaches the form's own handling.
  static_cast<QObject&>(form).event(&event);  // as the window system delivers it
  EXPECT_EQ(form.systemCloses, 1);
  // An ignored close event tells Qt to keep the window, so closing is left to what SystemClose
  // decides.
  EXPECT_FALSE(event.isAccepted());
  EXPECT_TRUE(form.isVisible());

  // The program's own close works, and is no system close.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
  // close() sends a close event that is not spontaneous, so the count stays at 1.
  EXPECT_EQ(form.systemCloses, 1);
}

TEST(FormModal, ShowModalReturnsWhenTheWindowHides) {
  Form form;
  form.Tag = QStringLiteral("-1");
  // ShowModal blocks, so the steps to take while it is open are queued first. The zero timer fires
  // once ShowModal runs its event loop, when the form is already visible and modal. If the
  // callback did not hide the form, the test would hang.
  QTimer::singleShot(0, &form, [&form] {
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    form.Tag = QStringLiteral("1");
    form.hide();
  });
  form.ShowModal();
  // Hiding the form is what ends ShowModal; the answer travels in Tag, which survives the hiding.
  EXPECT_EQ(form.TagNumber(), 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(FormModal, EscapeInAModalDialogReachesItsCancelButton) {
  Form form;
  auto* box = new TextBox(&form);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  form.SetCancelButton(cancel);
  QObject::connect(cancel, &QPushButton::clicked, &form, [&form] {
    form.Tag = QStringLiteral("0");
    form.hide();
  });
  // Starting from "-1" makes the final "0" proof that the Cancel button's handler ran.
  form.Tag = QStringLiteral("-1");
  QTimer::singleShot(0, &form, [box] {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  form.ShowModal();
  EXPECT_EQ(form.Tag, "0");
}

// ---- Text box -------------------------------------------------------------

void SendText(QWidget* to, const QString& text, Qt::Key key = Qt::Key_unknown) {
  // Carries the character as the event's text, with the key unknown by default, for characters
  // that are not plain ASCII keys. sendEvent delivers at once and does not take ownership, so the
  // event may live on the stack.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
}

// The box's text after `clip` is pasted into it from the clipboard.
QString AfterPaste(TextBox& box, const QString& clip) {
  // Overwrites the clipboard and pastes at the cursor. The box keeps its text, so calls in a row
  // build on each other.
  SetClipboardText(clip);
  box.paste();
  return box.text();
}

TEST(TextBoxKeys, HandlerSeesWindows1252Codes) {
  TextBox box;
  std::vector<int> codes;
  // The handler gets one code per key and returns the code to use; returning it unchanged lets the
  // key through, and 0 drops it.
  box.KeyPress = [&codes](int code) {
    codes.push_back(code);
    return code;
  };
  QTest::keyClicks(&box, QStringLiteral("a9."));
  SendText(&box, QStringLiteral("é"));
  SendText(&box, QStringLiteral("€"));  // 0x80 in Windows-1252
  QTest::keyClick(&box, Qt::Key_Backspace);
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  // The euro sign must arrive as 128, not as its Unicode value 8364. Control keys come as control
  // codes: Backspace is 8, and Ctrl+V is 22, V being the 22nd letter.
  EXPECT_EQ(codes, (std::vector<int>{97, 57, 46, 233, 128, 8, 22}));
}

TEST(TextBoxKeys, SelectAllReachesNoHandlerAndTypingReplacesTheText) {
  TextBox box;
  std::vector<int> codes;
  box.KeyPress = [&codes](int code) {
    codes.push_back(code);
    return code >= 32 ? code : 0;  // control codes dropped, as the fraction filter does
  };
  box.setText(QStringLiteral("1.000"));
  // Ctrl+A would be code 1, which this handler drops. The box therefore has to select everything
  // without asking it, or the typed 3 would be added to the old text.
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box.selectedText(), "1.000");
  QTest::keyClicks(&box, QStringLiteral("3"));
  EXPECT_EQ(box.text(), "3");  // not "1.000E0003"
  EXPECT_EQ(codes, (std::vector<int>{'3'}));
}

TEST(TextBoxKeys, EnterAndEscapeReachTheHandlerOnlyWithoutTheirButtons) {
  Form form;
  auto* box = new TextBox(&form);
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  std::vector<int> codes;
  box->KeyPress = [&codes](int code) {
    codes.push_back(code);
    return 0;
  };
  // Both buttons already exist as children of the form, but that alone does not count; only
  // SetDefaultButton and SetCancelButton take Enter and Escape away from the box.
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(codes, (std::vector<int>{13, 27}));  // a window without those buttons

  int okClicks = 0;
  int cancelClicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&okClicks] { ++okClicks; });
  QObject::connect(cancel, &QPushButton::clicked, [&cancelClicks] { ++cancelClicks; });
  form.SetDefaultButton(ok);
  form.SetCancelButton(cancel);
  form.show();
  // Forgets the 13 and 27 of the first half, so that the empty check below speaks only for the
  // keys pressed after the buttons were set.
  codes.clear();
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 1);
  EXPECT_TRUE(box->text().isEmpty());
  form.hide();
}

TEST(TextBoxKeys, DroppedKeyHasNoEffect) {
  TextBox box;
  // Code 8 has to be let through by name: a filter for digits alone would also disable Backspace.
  box.KeyPress = [](int code) { return (code >= '0' && code <= '9') || code == 8 ? code : 0; };
  QTest::keyClicks(&box, QStringLiteral("1a2 -3"));
  EXPECT_EQ(box.text(), "123");
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), "12");
}

TEST(TextBoxKeys, DroppedClipboardShortcutsDoNothing) {
  TextBox box;
  box.KeyPress = [](int code) { return code >= 32 ? code : 0; };
  box.setText(QStringLiteral("abc"));
  // With the text selected, a Ctrl+C that got through would put "abc" on the clipboard and a
  // Ctrl+X would also empty the box, so either would show. Their codes, 3 and 24, are below 32 and
  // dropped.
  box.selectAll();
  SetClipboardText(QStringLiteral("pasted"));
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "pasted");
  EXPECT_EQ(box.text(), "abc");
  // Moves the cursor to the end and clears the selection, so that a paste that got through would
  // show as "abcpasted".
  box.end(false);
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.text(), "abc");

  // Without a handler the box pastes as usual.
  TextBox plain;
  QTest::keyClick(&plain, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(plain.text(), "pasted");
}

TEST(TextBoxKeys, KeysWithoutACharacterPassUnfiltered) {
  TextBox box;
  int calls = 0;
  // The handler would drop every key it is asked about, so the cursor moves and the deletion below
  // prove that it is not asked at all.
  box.KeyPress = [&calls](int) {
    ++calls;
    return 0;
  };
  box.setText(QStringLiteral("1234"));
  box.end(false);
  QTest::keyClick(&box, Qt::Key_Left);
  QTest::keyClick(&box, Qt::Key_Left);
  EXPECT_EQ(box.cursorPosition(), 2);
  // Two steps left from the end of "1234" put the cursor at 2, so Delete removes the 3 and leaves
  // "124".
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.text(), "124");
  QTest::keyClick(&box, Qt::Key_Home);
  EXPECT_EQ(box.cursorPosition(), 0);
  QTest::keyClick(&box, Qt::Key_End);
  EXPECT_EQ(box.cursorPosition(), 3);
  EXPECT_EQ(calls, 0);
}

TEST(TextBoxKeys, ReturnedCodeIsInsertedInstead) {
  TextBox box;
  // Subtracting 32 turns a lower-case ASCII letter into its capital, 97 into 65. The box must
  // insert the returned code, not the text of the key event.
  box.KeyPress = [](int code) { return code >= 'a' && code <= 'z' ? code - 32 : code; };
  box.setMaxLength(4);
  QTest::keyClicks(&box, QStringLiteral("ab1cd"));
  EXPECT_EQ(box.text(), "AB1C");  // the limit holds for replaced keys too
}

TEST(TextBoxKeys, CharactersOutsideTheCodePageAreDropped) {
  TextBox box;
  int calls = 0;
  // This handler accepts everything, so the empty box shows that the characters were dropped
  // before it was called. A box without a handler does take Ω, as the file characters test shows
  // at its end.
  box.KeyPress = [&calls](int code) {
    ++calls;
    return code;
  };
  SendText(&box, QStringLiteral("Ω"));
  // One character of four UTF-8 bytes becomes two UTF-16 units in a QString, so the event's text
  // is longer than the single unit of an ordinary key.
  SendText(&box, QString::fromUtf8("\xF0\x9F\x98\x80"));  // outside the BMP
  EXPECT_EQ(box.text(), "");
  EXPECT_EQ(calls, 0);
}

TEST(TextBoxKeys, MaxLengthLimitsTyping) {
  TextBox box;
  box.setMaxLength(6);
  QTest::keyClicks(&box, QStringLiteral("12345678"));
  EXPECT_EQ(box.text(), "123456");
}

// QLineEdit itself cuts text given to setText at its maximum length. Here a longer text from the
// program must stay whole while maxLength still reports 3 and user input is held to it.
TEST(TextBoxKeys, LimitHoldsForTheUserNotForTheProgram) {
  TextBox box;
  box.setMaxLength(3);
  int keys = 0;
  box.KeyPress = [&keys](int code) {
    ++keys;
    return code;
  };
  box.setText(QStringLiteral("1500"));  // a count read from the database
  EXPECT_EQ(box.text(), "1500");
  EXPECT_EQ(box.maxLength(), 3);

  QTest::keyClicks(&box, QStringLiteral("7"));
  EXPECT_EQ(box.text(), "1500");
  EXPECT_EQ(keys, 1);  // the handler saw the key that the full box refused
  QTest::keyClick(&box, Qt::Key_Backspace);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), "15");
  // From "15" the 7 fills the third place, and the 8 is refused.
  QTest::keyClicks(&box, QStringLiteral("78"));
  EXPECT_EQ(box.text(), "157");

  // Pasting stays within the limit too, and a rule of the box's own still applies.
  const QRegularExpressionValidator digits(QRegularExpression(QStringLiteral("[0-9]*")));
  box.setValidator(&digits);
  box.setText(QStringLiteral("1"));
  // A paste that does not fit is refused whole, not cut: "1" and "234" make four characters, over
  // the limit of 3, so nothing is added. "23" fits exactly.
  EXPECT_EQ(AfterPaste(box, QStringLiteral("234")), "1");
  EXPECT_EQ(AfterPaste(box, QStringLiteral("x")), "1");
  EXPECT_EQ(AfterPaste(box, QStringLiteral("23")), "123");
  // The box does not own the validator, and digits, declared later, is destroyed first. Detaching
  // it keeps the box from outliving a validator it still uses.
  box.setValidator(nullptr);
}

TEST(TextBoxFileCharacters, RefusesCharactersTheFileCannotHold) {
  TextBox box;
  box.SetFileCharactersOnly(true);
  SendText(&box, QStringLiteral("Ω"));
  QTest::keyClicks(&box, QStringLiteral("ab"));
  SendText(&box, QStringLiteral("é"));
  EXPECT_EQ(box.text(), "abé");

  // One character that cannot be held refuses the whole paste; the x and y are not kept without
  // it. The euro sign passes.
  EXPECT_EQ(AfterPaste(box, QStringLiteral("xΩy")), "abé");
  EXPECT_EQ(AfterPaste(box, QStringLiteral("x€y")), "abéx€y");

  // Lifting the restriction affects later input only; the text already there stays as it is.
  box.SetFileCharactersOnly(false);
  SendText(&box, QStringLiteral("Ω"));
  EXPECT_EQ(box.text(), "abéx€yΩ");
}

TEST(TextBoxFocus, LostFocusWhenTheFocusMovesOn) {
  Form form;
  auto* box = new TextBox(&form);
  auto* next = new TextBox(&form);
  Place(next, 0, 400, 1000, 288);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  box->setFocus();
  // The spy is created after the box has got the focus, so it counts only what the Tab key causes.
  // Tab goes to the control created next, since no other order is set.
  QSignalSpy lost(box, &TextBox::LostFocus);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
  EXPECT_EQ(lost.count(), 1);
  form.hide();
}

// ---- Labels and line breaks -----------------------------------------------

TEST(DisplayLinesTest, EachSeparatorIsOneBreak) {
  // A \r and a \n side by side, in either order, are taken as one break, reading from the left;
  // the same character twice is two. So "\n\r\r\n" splits into two pairs and gives two breaks, not
  // one or four.
  const std::pair<const char*, const char*> cases[] = {
      {"a\n\rb", "a\nb"},       {"a\r\nb", "a\nb"},
      {"a\nb", "a\nb"},         {"a\rb", "a\nb"},
      {"a\n\r\n\rb", "a\n\nb"}, {"a\r\n\r\nb", "a\n\nb"},
      {"a\n\nb", "a\n\nb"},     {"a\n\r\r\nb", "a\n\nb"},
      {"\n\r", "\n"},           {"", ""},
      {"end\n", "end\n"},       {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(DisplayLines(in), QString::fromUtf8(out)) << '"' << in << '"';
  }
}

TEST(LabelTest, CaptionKeptVerbatimAndShownWithBreaks) {
  Label label(QStringLiteral("UNIFAC\r\nActivity <b>"));
  EXPECT_EQ(label.Caption(), "UNIFAC\r\nActivity <b>");
  EXPECT_EQ(label.text(), "UNIFAC\nActivity <b>");
  // QLabel otherwise guesses the format and would treat <b> as markup; plain text shows it as
  // written.
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  label.SetCaption(QStringLiteral("   1.1037E00"));
  EXPECT_EQ(label.text(), "   1.1037E00");

  label.SetBackColor(QColor(255, 255, 0));
  label.SetForeColor(QColor(0, 0, 128));
  label.SetSingleBorder(true);
  // A child widget does not paint its Window colour unless autoFillBackground is on, so
  // SetBackColor has to switch it on as well as change the palette.
  EXPECT_TRUE(label.autoFillBackground());
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(label.frameShape(), QFrame::Box);
  EXPECT_EQ(label.lineWidth(), 1);
}

// ---- Spin button ------------------------------------------------------------

TEST(SpinButtonTest, ArrowsRaiseSpinUpAndSpinDownAndRepeatWhileHeld) {
  SpinButton spin;
  // At a height of 20 the arrows meet at the middle: y = 3 falls on the upper one and y = 17 on
  // the lower.
  spin.resize(16, 20);
  QSignalSpy up(&spin, &SpinButton::SpinUp);
  QSignalSpy down(&spin, &SpinButton::SpinDown);
  QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 3));
  QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 17));
  EXPECT_EQ(up.count(), 1);
  EXPECT_EQ(down.count(), 1);

  spin.show();
  QTest::mousePress(&spin, Qt::LeftButton, {}, QPoint(8, 3));
  QTest::qWait(800);
  QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(8, 3));
  const int held = static_cast<int>(up.count());
  // One of these signals comes from the first click, so more than 2 means at least two during the
  // hold: the press and a repeat.
  EXPECT_GT(held, 2);
  QTest::qWait(300);
  EXPECT_EQ(up.count(), held);  // stops on release
  EXPECT_EQ(down.count(), 1);
  spin.hide();
}

// ---- Message boxes ----------------------------------------------------------

TEST(MessageBoxSeamTest, SeamGetsTheExactCallAndAnswers) {
  std::vector<MessageBoxCall> calls;
  // SetMessageBoxSeam returns the seam it replaces. It has to be put back at the end, because this
  // one refers to the local calls and would dangle in later tests.
  const MessageBoxSeam before = SetMessageBoxSeam([&calls](const MessageBoxCall& call) {
    calls.push_back(call);
    return kIdYes;
  });
  EXPECT_EQ(MsgBox("Delete\n\rit?", MessageStyle::kYesNoExclamationNo, "Please note"), kIdYes);
  ASSERT_EQ(calls.size(), 1U);
  // The seam sees the text before line breaks are converted; the conversion is checked in the real
  // box below.
  EXPECT_EQ(calls[0].text, "Delete\n\rit?");
  EXPECT_EQ(static_cast<int>(calls[0].style), 308);
  EXPECT_EQ(calls[0].title, "Please note");
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              QApplication::activeModalWidget() == nullptr);
  // Restoring returns the seam set above, so a non-empty result also confirms that it was still in
  // place.
  EXPECT_TRUE(static_cast<bool>(SetMessageBoxSeam(before)));
}

TEST(MessageBoxReal, StylesGiveIconsButtonsAndAnswers) {
  struct Case {
    MessageStyle style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;  // NoButton: not checked
    QMessageBox::StandardButton press;
    int answer;
  };
  const Case cases[] = {
      {MessageStyle::kExclamation, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
       QMessageBox::Ok, kIdOk},
      {MessageStyle::kInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton,
       QMessageBox::Ok, kIdOk},
      {MessageStyle::kYesNoExclamationNo, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No, QMessageBox::Yes, kIdYes},
      {MessageStyle::kYesNoExclamationNo, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No, QMessageBox::No, kIdNo},
  };
  for (const Case& c : cases) {
    bool seen = false;
    // MsgBox blocks until answered, so the checks and the click are queued beforehand and run in
    // the box's own event loop. The captured references stay valid, since MsgBox returns only
    // after the click.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Inside the lambda a failed ASSERT leaves only the lambda.
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->icon(), c.icon) << static_cast<int>(c.style);
      EXPECT_EQ(box->standardButtons(), c.buttons) << static_cast<int>(c.style);
      if (c.defaultButton != QMessageBox::NoButton) {
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton)) << static_cast<int>(c.style);
      }
      EXPECT_EQ(box->text(), "line 1\nline 2\nline 3");
      EXPECT_EQ(box->windowTitle(), "Error");
      box->button(c.press)->click();
    });
    EXPECT_EQ(MsgBox("line 1\n\rline 2\r\nline 3", c.style, "Error"), c.answer)
        << static_cast<int>(c.style);
    // Guards against a callback that never reached its checks, which would otherwise pass
    // unnoticed.
    EXPECT_TRUE(seen);
  }
}

// ---- Accessible descriptions and fonts ------------------------------------

TEST(DescribeControlsTest, NamedControlsGetTheirNameAsDescription) {
  Form form;
  auto* temp = new TextBox(&form);
  temp->setObjectName(QStringLiteral("Temp"));
  auto* caption = new Label(QStringLiteral("Temperature"), &form);
  caption->setObjectName(QStringLiteral("Label1"));
  auto* units = new QComboBox(&form);
  units->setObjectName(QStringLiteral("TempUnits"));
  auto* tool = new QToolButton(&form);
  tool->setObjectName(QStringLiteral("Calculate"));
  tool->setToolTip(QStringLiteral("Calculate activity coefficients"));
  auto* spin = new QSpinBox(&form);  // holds Qt's own named parts
  auto* unnamed = new QPushButton(&form);
  // Called last because it goes by the object names the controls have at that moment; a control
  // without one gets no description.
  form.DescribeControls();

  EXPECT_EQ(temp->accessibleDescription(), "Temp");
  EXPECT_EQ(caption->accessibleDescription(), "Label1");
  EXPECT_EQ(units->accessibleDescription(), "TempUnits");
  // Only the description is filled; the accessible name stays empty, so the object name does not
  // replace what Qt offers as the control's name.
  EXPECT_EQ(caption->accessibleName(), "");
  EXPECT_EQ(units->accessibleName(), "");
  // A control with a tool tip is left alone, because Qt's accessibility interface offers the tool
  // tip as the description when none is set. Writing the object name there would hide the more
  // useful text.
  EXPECT_EQ(tool->accessibleDescription(), "");
  QAccessibleInterface* toolAccess = QAccessible::queryAccessibleInterface(tool);
  ASSERT_NE(toolAccess, nullptr);
  EXPECT_EQ(toolAccess->text(QAccessible::Description), "Calculate activity coefficients");
  for (QWidget* part : spin->findChildren<QWidget*>()) {
    EXPECT_EQ(part->accessibleDescription(), "") << part->objectName().toStdString();
  }
  EXPECT_EQ(unnamed->accessibleDescription(), "");
}

TEST(Fonts, ProgramFacesResolveToInstalledOnes) {
  const QFont label4 = MakeFont(QStringLiteral("ZapfHumnst BT"), 10.2, true);
  EXPECT_DOUBLE_EQ(label4.pointSizeF(), 10.2);
  EXPECT_TRUE(label4.bold());
  // QFont holds what was asked for, QFontInfo what the system really supplies. The test therefore
  // passes only where Linux Biolinum O and Liberation Sans are installed.
  EXPECT_EQ(QFontInfo(label4).family(), "Linux Biolinum O");

  const QFont frame = MakeFont(QStringLiteral("Arial"), 7.8);
  EXPECT_DOUBLE_EQ(frame.pointSizeF(), 7.8);
  EXPECT_FALSE(frame.bold());
  EXPECT_EQ(QFontInfo(frame).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(MakeFont(QStringLiteral("MS Sans Serif"), 8)).family(), "Liberation Sans");
}

}  // namespace
}  // namespace solvexa::forms
