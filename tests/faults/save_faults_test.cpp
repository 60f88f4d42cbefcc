// Faults while saving the database: a save killed at a random moment, a
// full disk and a folder that may not be written. Afterwards the file must
// hold exactly the old or exactly the new contents and load cleanly.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/component_properties.h"
#include "database/database_file.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;
using solvexa::ComponentStore;

namespace {

using solvexa::testsupport::ReadAll;

ComponentStore StoreOf(int records, char tag) {
  ComponentStore store;
  for (int i = 1; i <= records; ++i) {
    const std::string name = std::string("component ") + tag + std::to_string(i);
    EXPECT_EQ(store.AddComponent(name, std::to_string(i % 84 + 1) + ",1;"),
              solvexa::StoreStatus::kOk);
  }
  return store;
}

using solvexa::testsupport::TestFolder;

struct KillCase {
  const char* what;
  int savers;  // processes saving at once, each killed at a random moment
  int rounds;
};

class KilledSaves : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSaves, LeaveOneWholeStateThatLoadsCleanly) {
  const KillCase& c = GetParam();
  TestFolder folder{"solvexa-faults"};
  const fs::path file = folder.Path() / solvexa::kDatabaseFileName;
  const ComponentStore small = StoreOf(6, 'a');
  const ComponentStore large = StoreOf(10, 'b');

  // The two contents a file can hold in this loop: the large database, and
  // the small one written over it (the large one's bytes kept behind the
  // last record). The first saver writes both in turn, the second (when
  // there is one) only the large one, so that the two race over every state.
  ASSERT_TRUE(solvexa::SaveDatabase(large, folder.Path()).ok());
  const std::string largeBytes = ReadAll(file);
  ASSERT_TRUE(solvexa::SaveDatabase(small, folder.Path()).ok());
  const std::string smallOverLarge = ReadAll(file);
  ASSERT_EQ(smallOverLarge.size(), largeBytes.size());
  const std::set<std::string> allowed = {largeBytes, smallOverLarge};

  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> delayMicros(0, 2000);
  std::bernoulli_distribution killFirstAtOnce(0.5);
  int failedSaves = 0;
  for (int round = 0; round < c.rounds; ++round) {
    std::vector<pid_t> children;
    for (int s = 0; s < c.savers; ++s) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (bool flip = false;; flip = !flip) {
          const ComponentStore& next = (s == 0 && flip) ? small : large;
          if (!solvexa::SaveDatabase(next, folder.Path()).ok()) ::_exit(3);
        }
      }
      children.push_back(child);
    }
    // The savers are killed one after the other, each at a moment of its own.
    for (const pid_t child : children) {
      if (!killFirstAtOnce(random)) {
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      }
      ::kill(child, SIGKILL);
    }
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFSIGNALED(status)) ++failedSaves;
    }

    const std::string now = ReadAll(file);
    ASSERT_TRUE(allowed.count(now)) << "round " << round << ": " << now.size() << " bytes";
    ComponentStore loaded;
    const solvexa::LoadReport report = solvexa::LoadDatabase(loaded, folder.Path());
    ASSERT_EQ(report.outcome, solvexa::LoadOutcome::kRead) << "round " << round;
    ASSERT_TRUE(loaded.Records() == small.Records() || loaded.Records() == large.Records());
  }
  EXPECT_EQ(failedSaves, 0) << "saves that failed instead of waiting their turn";
  // Killed saves leave a temporary file each; the next save removes them.
  ASSERT_TRUE(solvexa::SaveDatabase(small, folder.Path()).ok());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder.Path())) {
    names.insert(e.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"DATABASE.LCK", "DATABASE.SVX"}));
}

INSTANTIATE_TEST_SUITE_P(Savers, KilledSaves,
                         ::testing::Values(KillCase{"one", 1, 200}, KillCase{"two", 2, 1000}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.what);
                         });

// The database and its properties saved together by two savers, each
// killed at a random moment, the first changing every name and group text
// (so that no entry of one state serves the other) and back: after every
// kill, each component of DATABASE.SVX must find its own entry in
// DATABASE.PROPS.
TEST(KilledPairSaves, LeaveADatabaseWhoseEveryComponentHasItsEntry) {
  TestFolder folder{"solvexa-faults"};
  struct State {
    ComponentStore store;
    solvexa::PropertiesStore properties;
  };
  const auto stateOf = [](char tag, int groupsFrom) {
    State state;
    for (int i = 1; i <= 6; ++i) {
      const std::string name = std::string("component ") + tag + std::to_string(i);
      const std::string groups = std::to_string(groupsFrom + i) + ",1;";
      EXPECT_EQ(state.store.AddComponent(name, groups), solvexa::StoreStatus::kOk);
      state.properties.Set(solvexa::KeyOf(name, groups),
                           solvexa::ComponentProperties{name + " cas", "C", {}, {}});
    }
    return state;
  };
  const State states[] = {stateOf('a', 0), stateOf('b', 20)};
  ASSERT_TRUE(
      solvexa::SaveDatabaseAndProperties(states[1].store, states[1].properties, folder.Path())
          .ok());

  std::mt19937 random(20270102);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  int mismatched = 0;
  constexpr int kRounds = 1000;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> children;
    for (int s = 0; s < 2; ++s) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int k = 0;; ++k) {
          const State& next = states[s == 0 ? k % 2 : 1];
          if (!solvexa::SaveDatabaseAndProperties(next.store, next.properties, folder.Path()).ok())
            ::_exit(3);
        }
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      ::kill(child, SIGKILL);
    }
    for (const pid_t child : children) ::waitpid(child, nullptr, 0);

    ComponentStore loaded;
    ASSERT_EQ(solvexa::LoadDatabase(loaded, folder.Path()).outcome, solvexa::LoadOutcome::kRead);
    solvexa::PropertiesStore entries;
    ASSERT_EQ(solvexa::LoadProperties(entries, folder.Path()).outcome,
              solvexa::PropertiesLoadOutcome::kRead);
    for (int i = 1; i <= loaded.ComponentCount(); ++i) {
      const solvexa::ComponentProperties* entry = entries.Find(loaded, i);
      if (entry == nullptr || entry->cas != solvexa::KeyOf(loaded, i).name + " cas") {
        ++mismatched;
        break;
      }
    }
  }
  EXPECT_EQ(mismatched, 0) << "of " << kRounds << " rounds";
}

// A small tmpfs of our own; only root may mount one, so the test is skipped
// elsewhere (and where the sandbox refuses the mount).
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    if (::mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      GTEST_SKIP() << "tmpfs mount refused here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
  }
  TestFolder folder_{"solvexa-faults"};
  bool mounted_ = false;
};

TEST_F(SmallDisk, FullDiskKeepsOldFileAndReportsFailure) {
  const ComponentStore before = StoreOf(6, 'a');
  ASSERT_TRUE(solvexa::SaveDatabase(before, folder_.Path()).ok());
  const fs::path file = folder_.Path() / solvexa::kDatabaseFileName;
  const std::string oldBytes = ReadAll(file);

  {  // Fill the disk up to the last byte.
    std::ofstream filler(folder_.Path() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  {
    std::ofstream filler(folder_.Path() / "filler-bytes", std::ios::binary);
    while (filler.put('x')) filler.flush();
  }

  const solvexa::Status report = solvexa::SaveDatabase(StoreOf(300, 'c'), folder_.Path());
  EXPECT_TRUE(report.IsIOError()) << report.message();
  EXPECT_FALSE(report.message().empty());
  EXPECT_EQ(ReadAll(file), oldBytes);
}

TEST_F(SmallDisk, ReadOnlyFolderKeepsOldFileAndReportsFailure) {
  const ComponentStore before = StoreOf(2, 'a');
  ASSERT_TRUE(solvexa::SaveDatabase(before, folder_.Path()).ok());
  const fs::path file = folder_.Path() / solvexa::kDatabaseFileName;
  const std::string oldBytes = ReadAll(file);
  ASSERT_EQ(::mount(nullptr, folder_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

  const solvexa::Status report = solvexa::SaveDatabase(StoreOf(5, 'b'), folder_.Path());
  EXPECT_TRUE(report.IsPermissionDenied()) << report.message();
  EXPECT_FALSE(report.message().empty());
  EXPECT_EQ(ReadAll(file), oldBytes);
}

}  // namespace
