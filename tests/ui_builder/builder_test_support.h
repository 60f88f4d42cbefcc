// Shared by the builder's window tests: a hidden main window to centre over,
// a message-box seam that records every box, and a driver that acts on the
// modal step windows as they come up.
#pragma once

#include "model/parameter_tables.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solvexa::testing {

// Records the message boxes and answers OK.
class RecordedMessages {
 public:
  RecordedMessages() {
    previous_ = forms::SetMessageBoxSeam([this](const forms::MessageBoxCall& call) {
      calls.push_back(call);
      return forms::kIdOk;
    });
  }
  ~RecordedMessages() { forms::SetMessageBoxSeam(previous_); }
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;

  std::vector<forms::MessageBoxCall> calls;

 private:
  forms::MessageBoxSeam previous_;
};

// The window the builder centres over; never shown.
inline std::unique_ptr<forms::Form> MakeMainWindow() {
  auto main = std::make_unique<forms::Form>();
  main->SetOuterSize(9000, 6000);
  main->Move(1500, 900);
  return main;
}

// The visible top-level window of that object name, or null.
template <typename W>
W* ShownWindow(const char* objectName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->objectName() == objectName) return qobject_cast<W*>(w);
  }
  return nullptr;
}

// Runs `actions` one by one against modal windows: each step waits until its
// window is shown and then acts on it. When the steps run out, or after a
// few seconds without progress, whatever step window is still shown is
// closed by the window system, so that a failing test cannot hang.
struct Step {
  const char* window;
  std::function<void(QWidget*)> act;
};

class ModalDriver {
 public:
  explicit ModalDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    clock_.start();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  [[nodiscard]] bool Finished() const { return next_ == steps_.size(); }

 private:
  void Poll() {
    if (next_ < steps_.size()) {
      if (QWidget* w = ShownWindow<QWidget>(steps_[next_].window)) {
        const Step& step = steps_[next_++];
        clock_.restart();
        step.act(w);
        return;
      }
      if (clock_.elapsed() < 3000) return;
      ADD_FAILURE() << "window " << steps_[next_].window << " did not come up";
      next_ = steps_.size();
    }
    for (const char* name : {"fUName", "fBuilder"}) {
      if (QWidget* w = ShownWindow<QWidget>(name)) w->close();
    }
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer clock_;
};

class BuilderWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { InitParameters(); }

  std::unique_ptr<forms::Form> main_ = MakeMainWindow();
  RecordedMessages messages_;
};

}  // namespace solvexa::testing
