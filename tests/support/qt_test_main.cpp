// main() of the window test programs: a QApplication on the offscreen
// platform (unless a platform is set), the program's font substitutes, and a
// check after every test that no window was left open.
#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include "platform/forms/forms.h"

namespace {

class NoWindowLeftOpen : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    solvexa::forms::DoEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible()) {
        ADD_FAILURE() << info.name() << " left a window open: " << w->objectName().toStdString()
                      << " \"" << w->windowTitle().toStdString() << "\"";
        w->hide();
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  solvexa::forms::InstallFontSubstitutes();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftOpen);
  return RUN_ALL_TESTS();
}
