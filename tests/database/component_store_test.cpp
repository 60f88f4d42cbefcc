// The in-memory component store: padding, order-changing operations and the
// texts it refuses.
#include "database/component_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvexa {
namespace {

// Positions count from 1, so the loop runs up to and including the count. Names come back padded
// with spaces and are cut at the first one, which also shortens a name that has a space inside it.
// A name that fills its field without a space is kept whole, because find then gives npos.
std::vector<std::string> Names(const ComponentStore& store) {
  std::vector<std::string> names;
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    const std::string name = store.GetComponentName(i);
    names.push_back(name.substr(0, name.find(' ')));
  }
  return names;
}

// Gives all records the same group text, so tests built on it can tell records apart by name
// alone. EXPECT_EQ is used because the ASSERT macros return without a value and do not compile in
// a function that returns a store.
ComponentStore StoreOf(std::initializer_list<const char*> names) {
  ComponentStore store;
  for (const char* name : names) EXPECT_EQ(store.AddComponent(name, "10,6;"), StoreStatus::kOk);
  return store;
}

TEST(ComponentStore, EmptyStoreAnswersEveryPosition) {
  const ComponentStore store;
  EXPECT_EQ(store.ComponentCount(), 0);
  // With no records, -1 and 0 lie below the valid range and 1 and 2 above it. The answer is an
  // empty string, not a field of spaces, so a caller can tell a missing record from a blank one.
  for (const int i : {-1, 0, 1, 2}) {
    EXPECT_EQ(store.GetComponentName(i), "");
    EXPECT_EQ(store.GetComponentGroups(i), "");
  }
}

TEST(ComponentStore, FieldsComeBackPaddedToTheirWidth) {
  ComponentStore store;
  ASSERT_EQ(store.AddComponent("benzene", "10,6;"), StoreStatus::kOk);
  EXPECT_EQ(store.ComponentCount(), 1);
  // The name field is 20 characters wide and the group field 44: 7 + 13 for "benzene" and 5 + 39
  // for "10,6;".
  EXPECT_EQ(store.GetComponentName(1), "benzene" + std::string(13, ' '));
  EXPECT_EQ(store.GetComponentGroups(1), "10,6;" + std::string(39, ' '));
  // Asking one past the end must not add a record, so the count is checked again afterwards.
  EXPECT_EQ(store.GetComponentName(2), "");
  EXPECT_EQ(store.ComponentCount(), 1);

  // The longer name goes in first so that the shorter one has to cover it: "water" fills 5
  // characters, and the other 7 letters of "ethylbenzene" must turn into spaces.
  ASSERT_EQ(store.SetComponentName(1, "ethylbenzene"), StoreStatus::kOk);
  ASSERT_EQ(store.SetComponentName(1, "water"), StoreStatus::kOk);
  EXPECT_EQ(store.GetComponentName(1), "water" + std::string(15, ' '));
  ASSERT_EQ(store.SetComponentGroups(1, "17,1;"), StoreStatus::kOk);
  EXPECT_EQ(store.GetComponentGroups(1), "17,1;" + std::string(39, ' '));

  // Texts that fill the field exactly; the bytes are held in Windows-1252.
  const std::string name20 = "\u00E9" + std::string(19, 'x');
  // The first letter takes two bytes in UTF-8, so this name is 21 bytes long as passed in but 20
  // once converted. It is accepted, which shows that the limit applies to the converted text.
  ASSERT_EQ(store.AddComponent(name20, std::string(44, '1')), StoreStatus::kOk);
  EXPECT_EQ(store.GetComponentName(2), name20);
  // Records() is a plain vector counted from 0, so record 2 is element 1.
  EXPECT_EQ(store.Records()[1].Name[0], '\xE9');
}

TEST(ComponentStore, DeleteMovesTheRecordsBehindForward) {
  struct Case {
    int position;
    std::vector<std::string> left;
  } const cases[] = {
      {1, {"B", "C", "D"}},      {2, {"A", "C", "D"}},      {4, {"A", "B", "C"}},
      {0, {"A", "B", "C", "D"}}, {5, {"A", "B", "C", "D"}},  // no such record: nothing changes
  };
  for (const Case& c : cases) {
    // A fresh store for each case, since a deletion shifts the positions that later cases rely on.
    ComponentStore store = StoreOf({"A", "B", "C", "D"});
    store.DeleteComponent(c.position);
    EXPECT_EQ(Names(store), c.left) << "deleting " << c.position;
  }
  // The last remaining record has nothing behind it to move forward, and the count must still drop
  // to 0.
  ComponentStore single = StoreOf({"A"});
  single.DeleteComponent(1);
  EXPECT_EQ(single.ComponentCount(), 0);
}

TEST(ComponentStore, SwapExchangesWholeRecords) {
  ComponentStore store;
  // The group texts differ here, unlike those from StoreOf, so the test notices if a swap moves
  // the name but leaves the groups behind.
  ASSERT_EQ(store.AddComponent("A", "1,1;"), StoreStatus::kOk);
  ASSERT_EQ(store.AddComponent("B", "2,2;"), StoreStatus::kOk);
  ASSERT_EQ(store.AddComponent("C", "3,3;"), StoreStatus::kOk);
  store.SwapComponents(2, 3);
  EXPECT_EQ(Names(store), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(store.GetComponentGroups(2).substr(0, 4), "3,3;");
  store.SwapComponents(2, 3);
  EXPECT_EQ(Names(store), (std::vector<std::string>{"A", "B", "C"}));
  store.SwapComponents(3, 4);  // no record 4: nothing changes
  EXPECT_EQ(Names(store), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(ComponentStore, ResetGivesTheSixDefaultsAfterClearing) {
  // The record "old" must be gone after the reset, which shows that the defaults replace the
  // contents instead of being appended.
  ComponentStore store = StoreOf({"old"});
  ResetToDefaultComponents(store);
  EXPECT_EQ(Names(store), (std::vector<std::string>{"benzene", "chlorobenzene", "ethylbenzene",
                                                    "n-octane", "toluene", "water"}));
  EXPECT_EQ(store.GetComponentGroups(3), "1,1;10,5;13,1;" + std::string(30, ' '));
  EXPECT_EQ(store.GetComponentGroups(6), "17,1;" + std::string(39, ' '));
  store.ClearComponents();
  EXPECT_EQ(store.ComponentCount(), 0);
}

TEST(ComponentStore, RefusedTextsChangeNothing) {
  struct Case {
    const char* what;
    std::string name;
    std::string groups;
    StoreStatus status;
  } const cases[] = {
      {"name of 21 characters", std::string(21, 'n'), "10,6;", StoreStatus::kTooLong},
      {"group text of 45 characters", "x", std::string(45, '1'), StoreStatus::kTooLong},
      {"name outside Windows-1252", "\u4E2D", "10,6;", StoreStatus::kNotRepresentable},
      {"group text outside Windows-1252", "x", "10,6;\u0100", StoreStatus::kNotRepresentable},
      {"name not UTF-8", "\xC3", "10,6;", StoreStatus::kNotRepresentable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComponentStore store = StoreOf({"A", "B"});
    // This has to be a copy taken before the calls; a reference into the store would change along
    // with it and the comparison would prove nothing.
    const std::vector<ComponentRecord> before = store.Records();
    EXPECT_EQ(store.AddComponent(c.name, c.groups), c.status);
    EXPECT_EQ(store.Records(), before);
    // "x" and "10,6;" stand for the acceptable half of a case. A setter is tried only with the
    // text that is at fault, because the acceptable one would succeed and change record 2.
    if (c.name != "x") {
      EXPECT_EQ(store.SetComponentName(2, c.name), c.status);
    }
    if (c.groups != "10,6;") {
      EXPECT_EQ(store.SetComponentGroups(2, c.groups), c.status);
    }
    EXPECT_EQ(store.Records(), before);
  }
  ComponentStore store = StoreOf({"A"});
  // The store has one record, so position 2 is just past the end and 0 just below the start.
  // Unlike the getters, the setters report a missing record through their status.
  EXPECT_EQ(store.SetComponentName(2, "B"), StoreStatus::kNoSuchRecord);
  EXPECT_EQ(store.SetComponentGroups(0, "1,1;"), StoreStatus::kNoSuchRecord);
  EXPECT_EQ(Names(store), (std::vector<std::string>{"A"}));
}

TEST(ComponentStore, HoldsAtMost32767Records) {
  ComponentStore store;
  // Fills the store to one below the limit with blank records in a single call, so that the next
  // add takes the last place and the one after it is refused.
  store.ReplaceRecords(std::vector<ComponentRecord>(kMaxComponents - 1));
  EXPECT_EQ(store.AddComponent("last", "10,6;"), StoreStatus::kOk);
  EXPECT_EQ(store.ComponentCount(), kMaxComponents);
  EXPECT_EQ(store.AddComponent("one too many", "10,6;"), StoreStatus::kFull);
  EXPECT_EQ(store.ComponentCount(), kMaxComponents);
}

}  // namespace
}  // namespace solvexa
