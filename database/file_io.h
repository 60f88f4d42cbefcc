// Internal to the database file code and its tests: the steps of a load and
// a save at which the file system can fail, and a seam through which a test
// makes one of them fail as the system would.
#pragma once

#include <functional>

namespace solvexa::file_io {

enum class Step {
  kReadFile,    // reading DATABASE.SVX (load, and the old file's tail for a save)
  kCopyBackup,  // copying an unreadable file to DATABASE.BAK
  kCreateFile,  // creating a missing DATABASE.SVX
  kOpenTemp,    // creating the temporary file of a save
  kWriteTemp,   // writing the new contents
  kSyncTemp,    // flushing the temporary file to disk
  kCloseTemp,   // closing it
  kRename,      // renaming it over DATABASE.SVX
  kSyncFolder,  // flushing the folder entry to disk
};

// Called before each step; a non-zero result is taken as the errno value with
// which that step fails. The empty function (the default) injects nothing.
using FaultInjector = std::function<int(Step)>;
void SetFaultInjector(FaultInjector injector);

}  // namespace solvexa::file_io
