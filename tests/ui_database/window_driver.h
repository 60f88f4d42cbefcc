// Helpers of the database manager's window tests: a message-box seam that
// answers from a queue and records every box, a driver for a modal window
// opened by the code under test, and a temporary database folder.
#pragma once

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace solvexa::testing {

// Answers message boxes with the queued answers (Yes when the queue is
// empty) and records them. Restores real boxes when destroyed.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    previous_ = forms::SetMessageBoxSeam([this](const forms::MessageBoxCall& call) {
      calls.push_back(call);
      if (answers.empty()) return forms::kIdYes;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~MessageBoxRecorder() { forms::SetMessageBoxSeam(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::deque<int> answers;
  std::vector<forms::MessageBoxCall> calls;

 private:
  forms::MessageBoxSeam previous_;
};

// A close as the window system sends it: a spontaneous close event, which
// the program's own close() never produces.
inline void SendSystemClose(QWidget& window) {
  QCloseEvent event;
  QSpontaneKeyEvent::setSpontaneous(&event);
  QCoreApplication::instance()->notify(&window, &event);
}

// Types `text` into `box` one character at a time, as key presses that
// carry the character (any character, not only those of a keyboard).
inline void TypeText(QWidget* box, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(box, &release);
  }
}

// The widgets of `order` in the sequence in which Tab visits them from the
// first (the focus chain also holds inner widgets such as a list's viewport).
inline std::vector<QWidget*> TabSequence(const std::vector<QWidget*>& order) {
  std::vector<QWidget*> seen;
  QWidget* w = order.front();
  do {
    if (std::find(order.begin(), order.end(), w) != order.end()) seen.push_back(w);
    w = w->nextInFocusChain();
  } while (w != order.front() && seen.size() < order.size() + 1);
  return seen;
}

// Where the program's centring rule puts a window of `size` over an owner
// at `ownerStart` of `ownerSize` (whole twips, the halving truncated).
inline int Centred(int ownerStart, int ownerSize, int size) {
  return ownerStart + (ownerSize - size) / 2;
}

// The visible top-level window of that object name, or nullptr.
inline QWidget* ShownWindow(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == objectName && w->isVisible()) return w;
  }
  return nullptr;
}

// Runs `action` on the window `objectName` as soon as it is shown, polling
// from the event loop; gives up after about five seconds (the window under
// test then stays open and the test main reports it).
inline void WhenShown(const QString& objectName, std::function<void(QWidget*)> action,
                      int triesLeft = 500) {
  QTimer::singleShot(10, [objectName, action = std::move(action), triesLeft]() mutable {
    if (QWidget* w = ShownWindow(objectName)) {
      action(w);
    } else if (triesLeft > 0) {
      WhenShown(objectName, std::move(action), triesLeft - 1);
    }
  });
}

// A fresh folder under the system's temporary folder, removed at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    path_ =
        std::filesystem::temp_directory_path() / ("solvexa-manager-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace solvexa::testing
