// The in-memory component database: an ordered list of components, each a
// name of 20 characters and a group text (GroupSpec) of 44 characters, both
// space-padded. Positions run from 1 to ComponentCount(); they are also the
// indices of the main window's component lists and, less one, of the database
// manager's list. The records hold the file's Windows-1252 bytes; texts go in
// and out as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace solvexa {

inline constexpr int kNameChars = 20;
inline constexpr int kGroupsChars = 44;
inline constexpr int kMaxComponents = 32767;  // the file stores the count in 16 bits

// One record, exactly as it stands in the file: Windows-1252 bytes,
// left-aligned and filled with spaces.
struct ComponentRecord {
  std::array<char, kNameChars> Name{};
  std::array<char, kGroupsChars> Groups{};
  friend bool operator==(const ComponentRecord&, const ComponentRecord&) = default;
};

// Why a store operation refused its text. A refused operation changes nothing.
enum class StoreStatus {
  kOk,
  kTooLong,           // more characters than the field holds
  kNotRepresentable,  // a character the database file cannot hold (outside Windows-1252)
  kFull,              // 32767 records already
  kNoSuchRecord,      // a position outside 1..ComponentCount()
};

class ComponentStore {
 public:
  [[nodiscard]] std::int16_t ComponentCount() const;

  // The whole field of record i, padding included (20 or 44 characters);
  // the empty text when there is no record i.
  [[nodiscard]] std::string GetComponentName(int i) const;
  [[nodiscard]] std::string GetComponentGroups(int i) const;

  // Store a text into a field of record i, refilling the rest with spaces.
  [[nodiscard]] StoreStatus SetComponentName(int i, std::string_view name);
  [[nodiscard]] StoreStatus SetComponentGroups(int i, std::string_view groups);

  // Appends a record at position ComponentCount() + 1.
  [[nodiscard]] StoreStatus AddComponent(std::string_view name, std::string_view groups);

  // Removes record i; the records behind it move forward by one.
  void DeleteComponent(int i);
  // Exchanges the whole records i and j.
  void SwapComponents(int i, int j);
  // Removes every record.
  void ClearComponents();

  // Whole-store access for the database file.
  [[nodiscard]] const std::vector<ComponentRecord>& Records() const { return records_; }
  void ReplaceRecords(std::vector<ComponentRecord> records);

 private:
  std::vector<ComponentRecord> records_;
};

// The six components of a database reset, in order: benzene "10,6;",
// chlorobenzene "10,5;54,1;", ethylbenzene "1,1;10,5;13,1;", n-octane
// "1,2;2,6;", toluene "10,5;12,1;", water "17,1;".
void ResetToDefaultComponents(ComponentStore& store);

}  // namespace solvexa
