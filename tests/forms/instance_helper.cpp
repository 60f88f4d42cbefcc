// A stand-in program for the previous-copy tests: one copy of an application
// whose title is the first argument. It prints "first" or "second <pid>";
// a first copy then waits for a later copy's activation ("activated") or
// gives up after the timeout of the second argument in ms ("timeout").
// With "--program-directory" it prints ProgramDirectory() instead.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/forms/forms.h"
#include "platform/forms/previous_instance.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--program-directory") == 0) {
    std::printf("%s\n", solvexa::forms::ProgramDirectory().c_str());
    return 0;
  }
  if (argc < 2) return 2;
  const int timeoutMs = argc >= 3 ? std::atoi(argv[2]) : 10000;

  QWidget window;
  solvexa::forms::PreviousInstance instance(QString::fromLocal8Bit(argv[1]));
  qint64 other = 0;
  if (instance.ActivatePrevInstance(&window, other)) {
    std::printf("second %lld\n", static_cast<long long>(other));
    return 0;
  }
  std::printf("first\n");
  std::fflush(stdout);
  window.show();
  QObject::connect(&instance, &solvexa::forms::PreviousInstance::Activated, &app, [] {
    std::printf("activated\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(timeoutMs, &app, [] {
    std::printf("timeout\n");
    std::fflush(stdout);
    QCoreApplication::exit(1);
  });
  return QApplication::exec();
}
