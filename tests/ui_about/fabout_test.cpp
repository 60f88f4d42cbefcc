// The about box on the offscreen platform: placement at load, the emblem
// animation on the real window, and the ways out (OK, Enter, a system close;
// not Escape).
#include "ui/about/fabout.h"

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QtTest/QTest>

#include <array>
#include <cstddef>
#include <vector>

#include "tests/support/controls.h"
#include "ui/about/about_logic.h"
#include "ui/about/emblem.h"

namespace solvexa {
namespace {

// A close as the window system sends it: a spontaneous close event, which
// the program's own close() never produces.
void SendSystemClose(QWidget& window) {
  QCloseEvent event;
  QSpontaneKeyEvent::setSpontaneous(&event);
  QCoreApplication::instance()->notify(&window, &event);
}

// Ends a modal show that a test failed to end, so that a fault cannot hang
// the suite.
void GuardModal(fAbout& box) {
  QTimer::singleShot(5000, &box, [&box] {
    if (box.isVisible()) {
      ADD_FAILURE() << "the about box did not close";
      box.hide();
    }
  });
}

QLabel* Crest(const fAbout& box) { return Control<QLabel>(box, "Crest"); }
QTimer* Timer1(const fAbout& box) { return Control<QTimer>(box, "Timer1"); }
QPushButton* BtnOK(const fAbout& box) { return Control<QPushButton>(box, "BtnOK"); }

// One tick of Timer1, as the event loop delivers it.
void Tick(const fAbout& box) {
  QTimer* timer = Timer1(box);
  QTimerEvent tick(timer->timerId());
  QCoreApplication::sendEvent(timer, &tick);
}

bool ShowsPicture(const fAbout& box, int frame) {
  // The emblem's pictures, drawn once and kept as images, which outlive the
  // application object.
  static const std::array<QImage, kEmblemFrames> crests = [] {
    std::array<QImage, kEmblemFrames> images;
    const std::array<QPixmap, kEmblemFrames> frames = DrawEmblemFrames();
    for (std::size_t i = 0; i < images.size(); ++i) images[i] = frames[i].toImage();
    return images;
  }();
  return Crest(box)->pixmap().toImage() == crests[static_cast<std::size_t>(frame - 1)];
}

TEST(fAbout, LoadPlacesTheBoxByTheScreenSizeAndStartsTheTimer) {
  fAbout box;
  EXPECT_EQ(box.windowTitle(), QString("About Gammix"));
  // Geometry lands on whole pixels: within one pixel of the twips asked for.
  EXPECT_NEAR(box.Width(), 5112, forms::kTwipsPerPixel);
  EXPECT_NEAR(box.Height(), 4392, forms::kTwipsPerPixel);
  const forms::ScreenSize screen = forms::ScreenSizeTwips();
  const AboutPosition expected = AboutPlacement(screen.widthTwips, screen.heightTwips, 5112, 4392);
  EXPECT_NEAR(box.Left(), expected.leftTwips, forms::kTwipsPerPixel);
  EXPECT_NEAR(box.Top(), expected.topTwips, forms::kTwipsPerPixel);
  EXPECT_TRUE(Timer1(box)->isActive());
  EXPECT_EQ(Timer1(box)->interval(), 125);
  EXPECT_TRUE(Crest(box)->pixmap().isNull()) << "no picture before the first tick";
}

TEST(fAbout, TicksShowTheFramesOfTheCycle) {
  fAbout box;
  const std::vector<int> expected = {1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11,
                                     10, 9, 8, 7, 6, 5, 4, 3, 2, 1,  1,  2};
  for (std::size_t tick = 1; tick <= expected.size(); ++tick) {
    Tick(box);
    EXPECT_EQ(box.ShownFrame(), expected[tick - 1]) << "tick " << tick;
    EXPECT_TRUE(ShowsPicture(box, expected[tick - 1])) << "tick " << tick;
    EXPECT_LE(box.AnimationCounter(), 22) << "tick " << tick;
  }
  // Shown at its own size, not stretched into the control's stored size,
  // and whole: the picture ends above the box's bottom edge.
  EXPECT_EQ(Crest(box)->size(), QSize(75, 75));
  EXPECT_LE(Crest(box)->geometry().bottom(), box.height() - 1);
}

TEST(fAbout, TheTimerAnimatesWhileShownAndEachShowingStartsAgain) {
  fAbout box;
  box.show();
  QTest::qWait(400);  // about three ticks of 125 ms
  EXPECT_GE(box.ShownFrame(), 1);
  EXPECT_TRUE(ShowsPicture(box, box.ShownFrame()));
  for (int i = 0; i < 5; ++i) Tick(box);
  QTest::mouseClick(BtnOK(box), Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(Timer1(box)->isActive());

  box.show();
  EXPECT_EQ(box.AnimationCounter(), 0);
  EXPECT_EQ(box.ShownFrame(), 0);
  EXPECT_TRUE(Crest(box)->pixmap().isNull());
  EXPECT_TRUE(Timer1(box)->isActive());
  Tick(box);
  EXPECT_EQ(box.ShownFrame(), 1) << "a new showing begins with the front face";
  QTest::mouseClick(BtnOK(box), Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
}

TEST(fAbout, EscapeDoesNothingAndEnterPressesOK) {
  fAbout box;
  GuardModal(box);
  bool shownAfterEscape = false;
  QTimer::singleShot(0, &box, [&] {
    QTest::keyClick(&box, Qt::Key_Escape);
    forms::DoEvents();
    shownAfterEscape = box.isVisible();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  box.ShowModal();
  EXPECT_TRUE(shownAfterEscape);
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(Timer1(box)->isActive());
}

TEST(fAbout, ASystemCloseCountsAsOK) {
  fAbout box;
  GuardModal(box);
  QTimer::singleShot(0, &box, [&] { SendSystemClose(box); });
  box.ShowModal();
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), QDialog::Accepted);
  EXPECT_FALSE(Timer1(box)->isActive());
}

}  // namespace
}  // namespace solvexa
