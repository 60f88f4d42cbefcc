// The files of a fuzz harness that works on the file system: a folder of
// the process's own and whole files written into it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace solvexa::fuzz {

// The folder PREFIX-PID on the RAM disk (/dev/shm) where there is one, since
// every save flushes to disk, else in the temporary folder: made at the
// first call of the process and removed at its exit.
inline const std::filesystem::path& HarnessFolder(std::string_view prefix) {
  static const std::filesystem::path folder = [prefix] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto f = base / (std::string(prefix) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  // Registered after the folder was made, so it runs before the folder's
  // name is destroyed.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(folder, ec);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

// Makes `path` hold exactly `bytes` (mode 0644 when new); aborts when it cannot.
inline void WriteWhole(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) std::abort();
}

}  // namespace solvexa::fuzz
