// DATABASE.PROPS: the text round trip, refused lines and unreadable files,
// the load's copy aside, and the entries following renames, edits, deletes
// and a reset.
#include "database/component_properties.h"

#include "database/database_lock.h"
#include "database/file_io.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace solvexa {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadAll;
using testsupport::WriteAll;

// The correlation holds the equation number, five coefficients and two temperature bounds, in the
// same order as the eight numbers that ExactBytesOfOneEntry expects on the line.
ComponentProperties Toluene() {
  ComponentProperties p;
  p.cas = "108-88-3";
  p.smiles = "Cc1ccccc1";
  p.vaporPressure = {101, {76.945, -6729.8, -8.179, 5.3017e-06, 2}, 178.18, 591.75};
  return p;
}

// Texts that need escaping, a value with no short decimal form, a NaN
// bound and a field of a later version.
PropertiesStore Awkward() {
  PropertiesStore store;
  store.Set({"toluene", "10,5;12,1;"}, Toluene());
  ComponentProperties odd;
  // A raw tab would end the field, a raw newline would end the line, and a raw backslash would be
  // read as the start of an escape. The value comes back whole only if the encoder escapes them
  // and the decoder undoes it.
  odd.cas = "tab\there\\back\nnew\rret";
  odd.smiles = "C\xC3\xA9";  // "Cé"
  // One third has no finite decimal form, and the two exponents lie far outside the usual range,
  // so a writer with a fixed number of digits would change the values on the way through the text.
  odd.vaporPressure = {
      10, {0.1, 1.0 / 3.0, -1e-300, 0, 0}, std::numeric_limits<double>::quiet_NaN(), 1e308};
  // Keys the decoder does not know must survive a load and a save. The empty value of the second
  // one still needs its "=", since a field without one makes the line bad.
  odd.otherFields = {{"antoine-source", "typed by the user"}, {"z", ""}};
  // The name itself contains an equals sign and a tab, so the key is found again only if neither
  // is taken for a separator.
  store.Set({"a = b\tc", "1,2;"}, odd);
  // A key with default properties is an entry too. It must not be dropped for having nothing to
  // say, and the tests count on three entries in this store.
  store.Set({"only key", "17,1;"}, ComponentProperties{});
  return store;
}

// NaN is not equal to itself; compare the texts instead.
void ExpectSame(const PropertiesStore& a, const PropertiesStore& b) {
  EXPECT_EQ(EncodeProperties(a), EncodeProperties(b));
  // Equal texts alone would not show an entry that the encoder left out; the counts do.
  EXPECT_EQ(a.Entries().size(), b.Entries().size());
}

TEST(PropertiesText, ExactBytesOfOneEntry) {
  PropertiesStore store;
  // The key is built from blank-padded fields, as a database record holds them. The expected line
  // has no padding, so entries match whether a caller passes padded or bare texts.
  store.Set(KeyOf("toluene             ", "10,5;12,1;   "), Toluene());
  EXPECT_EQ(EncodeProperties(store),
            "Solvexa component properties 1\n"
            "name=toluene\tgroups=10,5;12,1;\tcas=108-88-3\tsmiles=Cc1ccccc1\t"
            "vapour-pressure=101 76.945 -6729.8 -8.179 5.3017e-06 2 178.18 591.75\n");
  // An empty store still writes the heading, because DecodeProperties refuses a text without it as
  // unreadable.
  EXPECT_EQ(EncodeProperties(PropertiesStore{}), "Solvexa component properties 1\n");
}

TEST(PropertiesText, RoundTripKeepsEveryField) {
  const PropertiesStore original = Awkward();
  // DecodeProperties reports on two levels: readable speaks for the whole text, badLines for
  // single lines that were left out. A lossless round trip needs the first true and the second
  // empty.
  const DecodedProperties decoded = DecodeProperties(EncodeProperties(original));
  ASSERT_TRUE(decoded.readable) << decoded.reason;
  EXPECT_TRUE(decoded.badLines.empty()) << decoded.reason;
  ExpectSame(decoded.properties, original);
  const ComponentProperties* odd = decoded.properties.Find({"a = b\tc", "1,2;"});
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->cas, "tab\there\\back\nnew\rret");
  // Compared without tolerance: the text must carry enough digits to give back the same double,
  // and 0.333333 would fail here.
  EXPECT_EQ(odd->vaporPressure.coefficients[1], 1.0 / 3.0);  // exactly
  EXPECT_EQ(odd->vaporPressure.coefficients[2], -1e-300);
  // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correct round trip.
  EXPECT_TRUE(std::isnan(odd->vaporPressure.minimumK));
  ASSERT_EQ(odd->otherFields.size(), 2u);
  EXPECT_EQ(odd->otherFields[0].first, "antoine-source");
  // Equation 0 stands for no correlation. The entry was stored without one, and the load must not
  // make one up.
  EXPECT_EQ(decoded.properties.Find({"only key", "17,1;"})->vaporPressure.equation, 0);
}

TEST(PropertiesText, ToleratesCrLfCommentsAndEmptyLines) {
  const DecodedProperties decoded = DecodeProperties(
      "Solvexa component properties 1\r\n\r\n# "
      "note\r\nname=water\tgroups=17,1;\tcas=7732-18-5\r\n");
  EXPECT_TRUE(decoded.readable);
  EXPECT_TRUE(decoded.badLines.empty()) << decoded.reason;
  ASSERT_NE(decoded.properties.Find({"water", "17,1;"}), nullptr);
  // The cas is the last field of its line, so this also proves that the carriage return before the
  // newline does not end up in the value.
  EXPECT_EQ(decoded.properties.Find({"water", "17,1;"})->cas, "7732-18-5");
}

TEST(PropertiesText, RefusedLinesAreNamedAndTheOthersKept) {
  // Each item breaks one rule of the line format. The last two show that the numbers are split at
  // exactly one space, with no allowance for doubled or trailing blanks.
  const char* const kBad[] = {
      "groups=17,1;",                                                   // no name
      "name=water",                                                     // no groups
      "name=water\tgroups=17,1;\tcas",                                  // field without "="
      "name=water\tgroups=17,1;\t=x",                                   // empty key
      "name=water\tgroups=17,1;\tcas=1\tcas=2",                         // key twice
      "name=wa\\qter\tgroups=17,1;",                                    // unknown escape
      "name=water\\\tgroups=17,1;",                                     // escape cut by the tab
      "name=water\tgroups=17,1;\tvapour-pressure=101 1 2 3 4 5 6",      // seven numbers
      "name=water\tgroups=17,1;\tvapour-pressure=101 1 2 3 4 5 6 7 8",  // nine
      "name=water\tgroups=17,1;\tvapour-pressure=101 1 2 x 4 5 6 7",    // not a number
      "name=water\tgroups=17,1;\tvapour-pressure=101.5 1 2 3 4 5 6 7",  // equation not whole
      "name=water\tgroups=17,1;\tvapour-pressure=101  1 2 3 4 5 6 7",   // two spaces
      "name=water\tgroups=17,1;\tvapour-pressure=101 1 2 3 4 5 6 7 ",   // trailing space
  };
  for (const char* bad : kBad) {
    SCOPED_TRACE(bad);
    const std::string text = std::string("Solvexa component properties 1\n") +
                             "name=benzene\tgroups=10,6;\tcas=71-43-2\n" + bad + "\n";
    const DecodedProperties decoded = DecodeProperties(text);
    // A bad line costs that line alone; the text as a whole still counts as readable and the
    // benzene entry before it is kept.
    EXPECT_TRUE(decoded.readable);
    EXPECT_EQ(decoded.badLines, std::vector<int>{3});
    EXPECT_NE(decoded.reason.find("Line 3"), std::string::npos) << decoded.reason;
    EXPECT_EQ(decoded.properties.Entries().size(), 1u);
    EXPECT_NE(decoded.properties.Find({"benzene", "10,6;"}), nullptr);
  }
}

TEST(PropertiesText, SecondLineOfOneKeyIsRefused) {
  const DecodedProperties decoded = DecodeProperties(
      "Solvexa component properties 1\nname=water\tgroups=17,1;\tcas=1\n"
      "name= water \tgroups=17,1; \tcas=2\n");
  EXPECT_EQ(decoded.badLines, std::vector<int>{3});
  EXPECT_EQ(decoded.properties.Find({"water", "17,1;"})->cas, "1");
}

TEST(PropertiesText, UnreadableTextsYieldNothing) {
  // Unlike a bad field, a missing or different heading or a byte sequence that is not valid UTF-8
  // refuses the whole text, even where it sits in one name. The last item passes its length
  // because its first byte is zero and would otherwise end the string at once.
  const std::string kUnreadable[] = {
      "",
      "Solvexa component properties 2\nname=water\tgroups=17,1;\n",
      "name=water\tgroups=17,1;\n",
      std::string("Solvexa component properties 1\nname=w\xE9ter\tgroups=17,1;\n"),  // Latin-1
      std::string("Solvexa component properties 1\nname=\xC3\tgroups=17,1;\n"),      // cut sequence
      std::string("Solvexa component properties 1\nname=\xC0\xAF\tgroups=17,1;\n"),  // overlong
      std::string(
          "Solvexa component properties 1\nname=\xED\xA0\x80\tgroups=17,1;\n"),  // surrogate
      std::string("\x00\x01\x02", 3),
  };
  for (const std::string& text : kUnreadable) {
    SCOPED_TRACE(text);
    const DecodedProperties decoded = DecodeProperties(text);
    EXPECT_FALSE(decoded.readable);
    EXPECT_FALSE(decoded.reason.empty());
    // A refused text must yield no entries at all, so that a caller never works with part of a
    // file it was told is unreadable.
    EXPECT_TRUE(decoded.properties.Entries().empty());
  }
}

// Every prefix of a valid file is read or refused cleanly, never more
// entries than the whole file has.
TEST(PropertiesText, EveryPrefixDecodesCleanly) {
  const std::string whole = EncodeProperties(Awkward());
  // The cut falls at each byte in turn, inside the heading, an escape, a number or the two bytes
  // of the é. Some prefixes are therefore unreadable and others merely lose entries, and both
  // outcomes are accepted here.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const DecodedProperties decoded = DecodeProperties(std::string_view(whole).substr(0, n));
    // Three is the number of entries Awkward stores. A cut line may still decode with a shortened
    // value, but it can never add an entry.
    EXPECT_LE(decoded.properties.Entries().size(), 3u) << n;
    if (!decoded.readable) {
      EXPECT_TRUE(decoded.properties.Entries().empty()) << n;
    }
  }
}

PropertiesStore Toluenes() {
  PropertiesStore store;
  store.Set({"toluene", "10,5;12,1;"}, Toluene());
  return store;
}

class PropertiesFile : public ::testing::Test {
 protected:
  fs::path File() const { return folder_ / kPropertiesFileName; }
  fs::path Backup() const { return folder_ / kPropertiesBackupName; }
  testsupport::TestFolder temp_{"solvexa-props-test"};
  // Declared after temp_ because members are initialised in the order of declaration and this one
  // takes its path from temp_.
  fs::path folder_ = temp_.Path();
};

TEST_F(PropertiesFile, MissingFileGivesNoEntriesAndIsNotCreated) {
  // The store starts with three entries, so the empty result below shows that a load replaces the
  // old contents even when there is no file to read.
  PropertiesStore properties = Awkward();
  const PropertiesLoadReport report = LoadProperties(properties, folder_);
  EXPECT_EQ(report.outcome, PropertiesLoadOutcome::kMissing);
  EXPECT_TRUE(properties.Entries().empty());
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(PropertiesFile, SaveThenLoadGivesTheSameEntries) {
  ASSERT_TRUE(SaveProperties(Awkward(), folder_).ok());
  PropertiesStore loaded;
  const PropertiesLoadReport report = LoadProperties(loaded, folder_);
  EXPECT_EQ(report.outcome, PropertiesLoadOutcome::kRead) << report.reason;
  ExpectSame(loaded, Awkward());
  // A load that lost nothing makes no copy; the copy is for files from which something could not
  // be taken over.
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(PropertiesFile, GarbageIsKeptAsideAndLeftInPlace) {
  // The length is given explicitly, as for all binary texts here. The bytes neither start with the
  // heading nor form valid UTF-8.
  const std::string garbage("\x89PNG\r\n\x1a\n\xff\xfe", 10);
  WriteAll(File(), garbage);
  // A database file stands beside the damaged one, so the last check can show that loading the
  // properties leaves it untouched.
  WriteAll(folder_ / kDatabaseFileName, std::string("\0\0", 2));
  PropertiesStore properties = Awkward();
  const PropertiesLoadReport report = LoadProperties(properties, folder_);
  EXPECT_EQ(report.outcome, PropertiesLoadOutcome::kUnreadable);
  EXPECT_TRUE(report.backupKept);
  EXPECT_TRUE(properties.Entries().empty());
  EXPECT_EQ(ReadAll(Backup()), garbage);
  // The copy is made beside the file, not by moving it, so both hold the original bytes after the
  // load.
  EXPECT_EQ(ReadAll(File()), garbage);
  EXPECT_EQ(ReadAll(folder_ / kDatabaseFileName), std::string("\0\0", 2));
}

TEST_F(PropertiesFile, DamagedLinesAreKeptAsideWithTheRestLoaded) {
  const std::string text =
      "Solvexa component properties 1\nname=water\tgroups=17,1;\tcas=7732-18-5\nbroken\n";
  WriteAll(File(), text);
  PropertiesStore properties;
  const PropertiesLoadReport report = LoadProperties(properties, folder_);
  EXPECT_EQ(report.outcome, PropertiesLoadOutcome::kDamaged);
  EXPECT_TRUE(report.backupKept);
  // The copy is the complete text including the refused third line, which the loaded store no
  // longer contains.
  EXPECT_EQ(ReadAll(Backup()), text);
  EXPECT_NE(properties.Find({"water", "17,1;"}), nullptr);
}

// Neither a special file nor a link leading nowhere stops the program (a
// FIFO or a device is not read, let alone waited on); each is refused with
// a reason naming DATABASE.PROPS and nothing is copied. A save over a
// special file fails and leaves no temporary file behind.
TEST_F(PropertiesFile, FileThatCannotBeReadIsRefusedNotFatal) {
  // Each function puts a different kind of unusable thing at the file's path: a folder, a FIFO, a
  // link to an endless device, a link to a missing name and a link to itself.
  const std::function<void(const fs::path&)> plants[] = {
      [](const fs::path& at) { fs::create_directory(at); },
      [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
      [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
      [](const fs::path& at) { fs::create_symlink(at.parent_path() / "gone", at); },
      [](const fs::path& at) { fs::create_symlink(at, at); },
  };
  for (const auto& plant : plants) {
    // remove_all deletes a link itself and does not follow it, so the device behind the third case
    // is not touched. On the first pass there is nothing to remove.
    fs::remove_all(File());
    plant(File());
    SCOPED_TRACE(fs::is_symlink(File()) ? fs::read_symlink(File()).string() : "in place");
    PropertiesStore properties = Awkward();
    const PropertiesLoadReport report = LoadProperties(properties, folder_);
    // kRefused differs from kUnreadable: here no contents were taken in, so there is nothing to
    // keep aside and backupKept stays false.
    EXPECT_EQ(report.outcome, PropertiesLoadOutcome::kRefused);
    EXPECT_FALSE(report.backupKept);
    EXPECT_NE(report.reason.find("DATABASE.PROPS"), std::string::npos) << report.reason;
    EXPECT_TRUE(properties.Entries().empty());
    // The status of the name itself is asked. Plain exists follows links and would miss a backup
    // that is a link leading nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Backup())));

    if (fs::is_symlink(File())) continue;  // a save writes through the user's own link
    const Status save = SaveProperties(Awkward(), folder_);
    EXPECT_FALSE(save.ok());
    // The folder and the FIFO get this far. The lock file may remain, since a save takes the
    // folder's lock first; any other name would be a temporary file left by the failed save.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "DATABASE.PROPS" || name == "DATABASE.LCK") << name;
    }
  }
}

TEST_F(PropertiesFile, SavesTakeTheFoldersLockWithTheDatabase) {
  ASSERT_TRUE(SaveProperties(Toluenes(), folder_).ok());
  const std::string before = ReadAll(File());
  // Without a short wait each refused save below would sit out the full lock wait before it
  // reports busy.
  file_io::SetLockWait(std::chrono::milliseconds(50));
  {
    // The lock lasts until the end of this block, and it holds off saves from the same process
    // too. The save after the block succeeds because the destructor has released it.
    const DatabaseLock held(folder_);  // another save is under way
    ASSERT_TRUE(held.ok());
    EXPECT_TRUE(SaveProperties(Awkward(), folder_).IsBusy());
    ComponentStore store;
    ResetToDefaultComponents(store);
    // The combined save must find the lock taken before it writes either file, or the two could
    // fall out of step.
    const Status both = SaveDatabaseAndProperties(store, Awkward(), folder_);
    EXPECT_TRUE(both.IsBusy()) << both.message();
    EXPECT_FALSE(both.message().empty());
  }
  // The wait is a setting shared by the whole process, so it is put back for the saves below and
  // for later tests.
  file_io::SetLockWait(kDatabaseLockWait);
  EXPECT_EQ(ReadAll(File()), before);
  // The busy combined save wrote nothing: the properties are as before and the database file was
  // not even created.
  EXPECT_FALSE(fs::exists(folder_ / kDatabaseFileName));

  ComponentStore store;
  ResetToDefaultComponents(store);
  ASSERT_TRUE(SaveDatabaseAndProperties(store, Awkward(), folder_).ok());
  ComponentStore loaded;
  EXPECT_EQ(LoadDatabase(loaded, folder_).recordsRead, 6);
  PropertiesStore properties;
  EXPECT_EQ(LoadProperties(properties, folder_).outcome, PropertiesLoadOutcome::kRead);
  ExpectSame(properties, Awkward());
}

// ---- Keeping the entries in step with the components ----

ComponentStore StoreOf(std::initializer_list<std::pair<const char*, const char*>> records) {
  ComponentStore store;
  // EXPECT is used because gtest's ASSERT macros return from the function without a value and so
  // do not compile in one that returns a store. Records are numbered from 1 in the order given.
  for (const auto& [name, groups] : records)
    EXPECT_EQ(store.AddComponent(name, groups), StoreStatus::kOk);
  return store;
}

TEST(PropertiesInStep, RenameMovesTheEntryOrCopiesItWhenTheOldKeyStaysInUse) {
  const PropertiesKey oldKey{"toluene", "10,5;12,1;"};
  const PropertiesKey newKey{"methylbenzene", "10,5;12,1;"};

  // The only toluene was renamed: the entry moves.
  PropertiesStore moved;
  moved.Set(oldKey, Toluene());
  // Rekey is handed the store as it is after the rename. No component there bears the old key any
  // more, so the entry can leave it.
  moved.Rekey(oldKey, newKey, StoreOf({{"methylbenzene", "10,5;12,1;"}}));
  EXPECT_EQ(moved.Find(oldKey), nullptr);
  ASSERT_NE(moved.Find(newKey), nullptr);
  EXPECT_EQ(moved.Find(newKey)->cas, "108-88-3");

  // A second toluene of the same groups is still there: both keep it.
  PropertiesStore copied;
  copied.Set(oldKey, Toluene());
  // Here the store after the rename still has a toluene with the old groups. Moving the entry
  // would strip that component of its data, so it is copied.
  copied.Rekey(oldKey, newKey,
               StoreOf({{"toluene", "10,5;12,1;"}, {"methylbenzene", "10,5;12,1;"}}));
  EXPECT_NE(copied.Find(oldKey), nullptr);
  EXPECT_NE(copied.Find(newKey), nullptr);

  // A component without an entry takes away nothing the new key had.
  PropertiesStore kept;
  kept.Set(newKey, Toluene());
  // There is no entry under the old key to move. Rekey must then leave the new key alone instead
  // of overwriting it with nothing.
  kept.Rekey({"other", "1,1;"}, newKey, StoreOf({{"methylbenzene", "10,5;12,1;"}}));
  EXPECT_NE(kept.Find(newKey), nullptr);
}

TEST(PropertiesInStep, EditMovesTheEntryToTheNewGroups) {
  PropertiesStore properties;
  properties.Set({"toluene", "10,5;12,1;"}, Toluene());
  const ComponentStore store = StoreOf({{"toluene", "10,5;12,2;"}});
  // The groups are part of the key, so changing 12,1 to 12,2 needs a rekey just as a rename does.
  // KeyOf takes the new key from record 1 of the edited store.
  properties.Rekey({"toluene", "10,5;12,1;"}, KeyOf(store, 1), store);
  EXPECT_EQ(properties.Find({"toluene", "10,5;12,1;"}), nullptr);
  EXPECT_NE(properties.Find(store, 1), nullptr);
  EXPECT_EQ(properties.Find(store, 2), nullptr);  // no such record
}

TEST(PropertiesInStep, DeleteForgetsTheEntryOnlyWhenNoComponentBearsItAnyMore) {
  PropertiesStore properties;
  properties.Set({"water", "17,1;"}, ComponentProperties{});
  // Forget looks into the store first. A water with the same groups is still there, so the entry
  // stays.
  properties.Forget({"water", "17,1;"}, StoreOf({{"water", "17,1;"}}));
  EXPECT_NE(properties.Find({"water", "17,1;"}), nullptr);
  // A component of the same name with other groups has another key, so it does not keep this entry
  // alive.
  properties.Forget({"water", "17,1;"}, StoreOf({{"water", "17,2;"}}));
  EXPECT_EQ(properties.Find({"water", "17,1;"}), nullptr);
}

TEST(PropertiesInStep, ResetLinksTheSixDefaultsByCasAndDropsTheRest) {
  const VaporPressureCorrelation none{};
  // The library knows three of the six default components, so the test covers both defaults that
  // find a compound and defaults that do not.
  const LibraryCompound library[] = {
      {"Benzene", "71-43-2", "C6H6", "C6H6", "c1ccccc1", 78.1, 562, 4.9e6, 353.2, none, "10,6;"},
      {"Toluene", "108-88-3", "C7H8", "C7H8", "Cc1ccccc1", 92.1, 591, 4.1e6, 383.8,
       Toluene().vaporPressure, "10,5;12,1;"},
      {"Water", "7732-18-5", "HOH", "H2O", "O", 18, 647, 2.2e7, 373.2, none, "17,1;"},
  };
  ComponentStore store;
  ResetToDefaultComponents(store);
  PropertiesStore properties;
  // An entry of no default component, which must be gone after the linking.
  properties.Set({"gone", "1,1;"}, ComponentProperties{});
  LinkDefaultComponents(properties, store, library);

  EXPECT_EQ(properties.Find({"gone", "1,1;"}), nullptr);
  // Defaults without a library compound get no entry at all, not an empty one.
  EXPECT_EQ(properties.Entries().size(), 3u);  // chlorobenzene and others not in this library
  // The entry is filed under the component's own name, "toluene", not under the library's
  // "Toluene"; otherwise a lookup by the component would miss it.
  ASSERT_NE(properties.Find({"toluene", "10,5;12,1;"}), nullptr);
  EXPECT_EQ(properties.Find({"toluene", "10,5;12,1;"})->smiles, "Cc1ccccc1");
  EXPECT_EQ(properties.Find({"toluene", "10,5;12,1;"})->vaporPressure.equation, 101);
  EXPECT_EQ(properties.Find({"water", "17,1;"})->cas, "7732-18-5");
  EXPECT_EQ(properties.Find({"benzene", "10,6;"})->cas, "71-43-2");
}

}  // namespace
}  // namespace solvexa
