// Loading the structure module with dlopen, once, from the folder of the
// running program.
#include "structure/structure_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "structure/module_interface.h"

namespace solvexa::structure {
namespace {

// Each path through Load() sets one of the two: a null entry goes with a text in problem, and
// callers test entry alone.
struct LoadedModule {
  ModuleEntry entry = nullptr;
  std::string problem;  // why it could not be loaded
};

LoadedModule LoadFrom(const std::filesystem::path& path) {
  LoadedModule loaded;
  // Never unloaded: RDKit's singletons live until the program ends.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    // dlerror() clears its message once read, so a second call would give null; the one result is
    // kept for both the test and the text.
    const char* reason = ::dlerror();
    loaded.problem = "the structure module cannot be loaded: ";
    loaded.problem += reason != nullptr ? reason : path.string();
    return loaded;
  }
  void* symbol = ::dlsym(handle, kModuleEntryName);
  if (symbol == nullptr) {
    loaded.problem = "the structure module " + path.string() + " has no entry point";
    return loaded;
  }
  loaded.entry = reinterpret_cast<ModuleEntry>(symbol);
  return loaded;
}

// The folder UseModuleFolder chose; empty: beside the program.
struct ChosenFolder {
  std::mutex lock;
  std::filesystem::path folder;
};
ChosenFolder& Chosen() {
  static ChosenFolder chosen;
  return chosen;
}

LoadedModule Load() {
  LoadedModule loaded;
  std::filesystem::path chosen;
  {
    // The lock covers only the copy of the folder, so UseModuleFolder never waits while dlopen
    // brings in RDKit.
    const std::lock_guard<std::mutex> lock(Chosen().lock);
    chosen = Chosen().folder;
  }
  if (!chosen.empty()) return LoadFrom(chosen / kModuleFileName);
  std::error_code ec;
  // The link names the running executable whatever the working directory or argv[0]: /opt/a/calc
  // leads to /opt/a/modules. The error_code form turns a failed read into a problem text instead
  // of an exception.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) {
    loaded.problem = "the structure module cannot be found: the program's folder is unknown";
    return loaded;
  }
  return LoadFrom(program.parent_path() / kModuleFolder / kModuleFileName);
}

}  // namespace

void UseModuleFolder(const std::filesystem::path& folder) {
  const std::lock_guard<std::mutex> lock(Chosen().lock);
  Chosen().folder = folder;
}

Assignment AssignGroupsInModule(std::string_view smiles) {
  // The static runs Load() once, and threads arriving meanwhile wait for it. A failure is kept as
  // well, so later calls repeat its reason without trying again.
  static const LoadedModule module = Load();
  if (module.entry == nullptr) {
    Assignment refused;
    refused.problem = module.problem;
    return refused;
  }
  Assignment result;
  module.entry(smiles.data(), smiles.size(), &result);
  return result;
}

}  // namespace solvexa::structure
