// The folder of the previous-copy socket: only one that belongs to the user
// and that nobody else may enter is ever used.
#include "platform/forms/socket_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/test_folder.h"

namespace solvexa::forms {
namespace {

namespace fs = std::filesystem;

// Fixture for the folder checks. The folders a test makes lie below root_, which is read from
// temp_, so temp_ has to stay declared first: members are initialised in declaration order.
class SocketFolderTest : public ::testing::Test {
 protected:
  // A folder below the test's own, with the given mode.
  std::string Folder(const char* name, mode_t mode) const {
    const fs::path path = root_ / name;
    // A folder that already exists is no error here, so asking for "private" twice in one test
    // yields the same folder. The mode is set by a separate chmod because the umask would cut bits
    // from a mode given at creation.
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    return path.string();
  }
  testsupport::TestFolder temp_{"solvexa-socket-folder"};
  fs::path root_ = temp_.Path();
};

TEST_F(SocketFolderTest, RuntimeFolderIsUsedOnlyWhenPrivate) {
  const std::string home = Folder("home", 0755);
  const std::string fallback = home + "/.local/state/solvexa";
  // The link leads to a folder that would pass by itself, so being a link is the only ground for
  // refusing it.
  fs::create_symlink(Folder("private", 0700), root_ / "link");
  struct Case {
    const char* what;
    std::optional<std::string> runtime;
    std::string chosen;
  } const cases[] = {
      {"private", Folder("private", 0700), (root_ / "private").string()},
      {"open to the group", Folder("group", 0750), fallback},
      {"open to all", Folder("all", 0777), fallback},
      {"a link to a private folder", (root_ / "link").string(), fallback},
      {"missing", (root_ / "missing").string(), fallback},
      {"relative", std::string("private"), fallback},
      {"unset", std::nullopt, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SocketFolder chosen = ChooseSocketFolder({c.runtime, std::nullopt, home});
    EXPECT_EQ(chosen.path, c.chosen);
    // A refused runtime folder is not reported as a problem as long as the fallback can be used.
    EXPECT_EQ(chosen.problem, "");
  }
  struct stat info {};
  // The test never makes the fallback itself, so its existence shows that the call created it;
  // lstat would expose a link instead of following it.
  ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);  // created private
}

TEST_F(SocketFolderTest, StateFolderFollowsXdgStateHome) {
  const std::string state = Folder("state", 0755);
  const SocketFolder chosen =
      ChooseSocketFolder({std::nullopt, state, (root_ / "unused-home").string()});
  EXPECT_EQ(chosen.path, state + "/solvexa");
  // With a state folder given, the home folder must not even be created.
  EXPECT_FALSE(fs::exists(root_ / "unused-home"));
}

TEST_F(SocketFolderTest, StateFolderThatFailsTheCheckIsRefusedWithAReason) {
  const std::string home = Folder("home", 0755);
  const fs::path state = fs::path(home) / ".local" / "state" / "solvexa";
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    const char* reason;
  } const cases[] = {
      {"open to others",
       [](const fs::path& p) { fs::create_directories(p), ::chmod(p.c_str(), 0755); },
       "may be entered by other users (mode 755)"},
      {"a link",
       [](const fs::path& p) {
         fs::create_directories(p.parent_path());
         fs::create_symlink("/tmp", p);
       },
       "is a symbolic link"},
      {"a plain file",
       [](const fs::path& p) {
         fs::create_directories(p.parent_path());
         ::close(::creat(p.c_str(), 0600));
       },
       "is not a folder"},
      {"another user's",
       [](const fs::path& p) {
         // Mode 0700 leaves the owner as the only ground for refusal.
         fs::create_directories(p), ::chmod(p.c_str(), 0700);
         ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << std::strerror(errno);
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;  // needs chown
    // Each case needs the path free. For the link case this removes the link, not the folder it
    // leads to.
    fs::remove_all(state);
    c.make(state);
    const SocketFolder chosen = ChooseSocketFolder({std::nullopt, std::nullopt, home});
    EXPECT_EQ(chosen.path, "");
    EXPECT_NE(chosen.problem.find(c.reason), std::string::npos) << chosen.problem;
  }
  // With no base folder at all there is nothing to fall back on, and the caller must still get a
  // reason.
  EXPECT_NE(ChooseSocketFolder({std::nullopt, std::nullopt, std::nullopt}).problem, "");
}

}  // namespace
}  // namespace solvexa::forms
