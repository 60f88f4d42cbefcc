// solvexa, the window program: the main window is the program. Its
// construction is the start-up; the program ends when it is unloaded.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/info/program_info.h"
#include "database/component_store.h"
#include "database/database_location.h"
#include "platform/forms/forms.h"
#include "platform/forms/previous_instance.h"
#include "platform/text/message_text.h"
#include "ui/main/fmain.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  switch (solvexa::FindInfoOption(args)) {
    case solvexa::InfoOption::kHelp:
      std::cout << solvexa::WindowProgramUsage();
      return 0;
    case solvexa::InfoOption::kVersion:
      std::cout << solvexa::VersionText("solvexa");
      return 0;
    case solvexa::InfoOption::kNone:
      break;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(solvexa::forms::kApplicationTitle));
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's unload ends the program
  solvexa::forms::InstallFontSubstitutes();

  solvexa::ComponentStore store;  // the component database, for the whole run
  solvexa::forms::PreviousInstance previous;
  const solvexa::DatabaseLocation location =
      solvexa::FindDatabaseLocation(solvexa::forms::ProgramDirectory());
  if (const solvexa::Status prepared = solvexa::PrepareDatabaseLocation(location); !prepared.ok()) {
    std::cerr << "solvexa: " << solvexa::EscapedForMessage(prepared.message()) << '\n';
  }
  solvexa::fMain window(store, location.directory, &previous);
  if (window.EndedAtStartup()) return 0;
  QObject::connect(&window, &solvexa::fMain::Unloaded, &app, &QCoreApplication::quit);
  return QApplication::exec();
}
