// The previous-copy check. Each running copy listens on a per-user local
// socket named after the application title ("Gammix"), in a folder that
// only its user may enter. A second copy that reaches it asks it to come
// forward (the first raises, restores and activates its main window) and
// ends. A socket left behind by a copy that crashed never stops a new copy.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

namespace solvexa::forms {

inline constexpr char kApplicationTitle[] = "Gammix";

class PreviousInstance : public QObject {
  Q_OBJECT

 public:
  // `applicationTitle` names the socket; tests pass names of their own.
  explicit PreviousInstance(
      const QString& applicationTitle = QString::fromLatin1(kApplicationTitle),
      QObject* parent = nullptr);
  ~PreviousInstance() override;

  // When another copy answers, asks it to come forward and returns true,
  // with `other` set to that copy's process id. Otherwise this copy starts
  // listening, `other` is 0, and false is returned.
  bool ActivatePrevInstance(QWidget* window, qint64& other);

  // Why the check cannot run (no folder that only this user may enter);
  // empty when it can. Without the check, ActivatePrevInstance gives false.
  [[nodiscard]] QString Problem() const;

  // The window brought forward when a later copy asks (the main window).
  void SetMainWindow(QWidget* window);

 signals:
  // A later copy asked this one to come forward (after the window was raised).
  void Activated();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace solvexa::forms
