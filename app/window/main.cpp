// solvexa, the window program: the main window is the program. Its
// construction is the start-up; the program ends when it is unloaded.
#include <QApplication>

#include "database/component_store.h"
#include "platform/forms/forms.h"
#include "platform/forms/previous_instance.h"
#include "ui/main/fmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(solvexa::forms::kApplicationTitle));
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's unload ends the program
  solvexa::forms::InstallFontSubstitutes();

  solvexa::ComponentStore store;  // the component database, for the whole run
  solvexa::forms::PreviousInstance previous;
  solvexa::fMain window(store, solvexa::forms::ProgramDirectory(), &previous);
  if (window.EndedAtStartup()) return 0;
  QObject::connect(&window, &solvexa::fMain::Unloaded, &app, &QCoreApplication::quit);
  return QApplication::exec();
}
