// What the program knows about a component beyond its name and groups: its
// CAS number, its SMILES and its vapour-pressure correlation, as the compound
// library gives them. They are kept in "DATABASE.PROPS", a UTF-8 text file
// beside DATABASE.SVX, whose 64-byte records have no room for them. Each
// entry is keyed by the component's name and group text together (both
// trimmed): a rename may give two components one name, but not one name and
// one group text unless they are the same compound. A component without an
// entry works everywhere as one with.
//
// The file: a first line "Solvexa component properties 1", then one line per
// entry of tab-separated fields KEY=VALUE, "name" and "groups" first:
//   name=toluene<TAB>groups=10,5;12,1;<TAB>cas=108-88-3<TAB>smiles=Cc1ccccc1<TAB>
//   vapour-pressure=101 76.945 -6729.8 -8.179 5.3017e-06 2 178.18 591.75
// (one line). In a value, backslash, tab, line feed and carriage return are
// written \\, \t, \n and \r. "vapour-pressure" holds the equation number, the
// coefficients A..E, then Tmin and Tmax in kelvin, in the shortest form that
// reads back to the same double. Fields of other keys are kept as they
// stand, so that a file written by a later version loses nothing. Empty
// lines and lines starting with "#" are ignored.
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/component_store.h"
#include "database/database_file.h"
#include "database/database_lock.h"
#include "database/library.h"
#include "model/vapour_pressure.h"
#include "platform/text/status.h"

namespace solvexa {

inline constexpr std::string_view kPropertiesFileName = "DATABASE.PROPS";
inline constexpr std::string_view kPropertiesBackupName = "DATABASE.PROPS.BAK";
inline constexpr std::string_view kPropertiesHeader = "Solvexa component properties 1";

struct ComponentProperties {
  std::string cas;                         // "108-88-3"; empty when not known
  std::string smiles;                      // empty when not known
  VaporPressureCorrelation vaporPressure;  // equation 0: none
  // Fields of keys this version does not know, in file order, values unescaped.
  std::vector<std::pair<std::string, std::string>> otherFields;
};

// A component as the properties file names it: its name and group text,
// each without leading and trailing spaces.
struct PropertiesKey {
  std::string name;
  std::string groups;
  friend bool operator==(const PropertiesKey&, const PropertiesKey&) = default;
  friend bool operator<(const PropertiesKey& a, const PropertiesKey& b) {
    return a.name != b.name ? a.name < b.name : a.groups < b.groups;
  }
};

// The key of `name` and `groups` as stored (padded or not).
[[nodiscard]] PropertiesKey KeyOf(std::string_view name, std::string_view groups);
// The key of record `position` of the store.
[[nodiscard]] PropertiesKey KeyOf(const ComponentStore& store, int position);

class PropertiesStore {
 public:
  // The entry of `key`, nullptr when it has none.
  [[nodiscard]] const ComponentProperties* Find(const PropertiesKey& key) const;
  // The entry of record `position` of `store`, nullptr when it has none.
  [[nodiscard]] const ComponentProperties* Find(const ComponentStore& store, int position) const;

  // Replaces (or creates) the entry of `key`.
  void Set(const PropertiesKey& key, ComponentProperties properties);
  void Remove(const PropertiesKey& key);
  void Clear() { entries_.clear(); }

  // After a component of `store` has changed its name or groups from `from`
  // to `to`: its entry moves along. It is copied instead when another
  // component of `store` still bears `from`, and an entry `to` already has
  // is kept when `from` has none.
  void Rekey(const PropertiesKey& from, const PropertiesKey& to, const ComponentStore& store);
  // After a component `key` has been deleted from `store`: its entry goes,
  // unless another component still bears the same key.
  void Forget(const PropertiesKey& key, const ComponentStore& store);

  [[nodiscard]] const std::map<PropertiesKey, ComponentProperties>& Entries() const {
    return entries_;
  }
  friend bool operator==(const PropertiesStore&, const PropertiesStore&) = default;

 private:
  std::map<PropertiesKey, ComponentProperties> entries_;
};

inline bool operator==(const ComponentProperties& a, const ComponentProperties& b) {
  return a.cas == b.cas && a.smiles == b.smiles &&
         a.vaporPressure.equation == b.vaporPressure.equation &&
         a.vaporPressure.coefficients == b.vaporPressure.coefficients &&
         a.vaporPressure.minimumK == b.vaporPressure.minimumK &&
         a.vaporPressure.maximumK == b.vaporPressure.maximumK && a.otherFields == b.otherFields;
}

// What the library knows of a compound, as an entry.
[[nodiscard]] ComponentProperties PropertiesOf(const LibraryCompound& compound);

// After a database reset (ResetToDefaultComponents): every entry goes, and
// each of the six default components in `store` gets the entry of its
// library compound, found in `library` by CAS number (benzene 71-43-2,
// chlorobenzene 108-90-7, ethylbenzene 100-41-4, n-octane 111-65-9, toluene
// 108-88-3, water 7732-18-5). A default whose compound is missing from
// `library` gets no entry.
void LinkDefaultComponents(PropertiesStore& properties, const ComponentStore& store,
                           std::span<const LibraryCompound> library);

// ---- The file ----------------------------------------------------------

// The file's bytes for `properties`: the header, then one line per entry in
// key order, each line ended by LF.
[[nodiscard]] std::string EncodeProperties(const PropertiesStore& properties);

struct DecodedProperties {
  PropertiesStore properties;  // every entry of a well-formed line
  bool readable = false;       // valid UTF-8 starting with the header line
  std::vector<int> badLines;   // 1-based numbers of lines that were refused
  std::string reason;          // the first problem, for the user; empty when none
};
// Reads the bytes of a properties file. A line is refused when a field has
// no "=", a key is empty or repeated, an escape is unknown, "name" or
// "groups" is missing, the vapour pressure is not eight numbers, or its key
// was already given by an earlier line. An unreadable text yields no entries.
[[nodiscard]] DecodedProperties DecodeProperties(std::string_view bytes);

// What reading `directory`/DATABASE.PROPS gives, for every program that
// reads it (the window program, the calculator, the Python module). The
// status says how it went, and its message names the file by its path:
//   ok              the file was read whole;
//   NotFound        there is no file (nothing to say: a component without an
//                   entry works as one with);
//   NotSupported    the name is a folder, a FIFO, a device or a socket
//                   (directly or through links): refused, never opened for
//                   reading, never waited on;
//   IOError         a link that leads nowhere or in a loop, or a file that
//                   cannot be read;
//   Corruption      the text is not a properties file (`readable` false: no
//                   entries), or some of its lines are refused (`badLines`;
//                   the entries of the others are kept).
// Reads only: nothing is written, copied or created.
struct PropertiesReading {
  Status status;
  PropertiesStore properties;
  bool readable = false;      // the text starts with the header (Corruption)
  std::vector<int> badLines;  // 1-based numbers of refused lines (Corruption)
};
[[nodiscard]] PropertiesReading ReadPropertiesFile(const std::filesystem::path& directory);

enum class PropertiesLoadOutcome {
  kRead,        // the file was read whole
  kMissing,     // there is no file: no entries (nothing is created)
  kRefused,     // a special file or a link leading nowhere: no entries, no copy
  kUnreadable,  // not read at all: no entries; a copy kept as DATABASE.PROPS.BAK
  kDamaged,     // some lines refused: the others kept; a copy kept
};

struct PropertiesLoadReport {
  PropertiesLoadOutcome outcome = PropertiesLoadOutcome::kRead;
  std::string reason;       // what went wrong, and a failed copy
  bool backupKept = false;  // kUnreadable, kDamaged: the copy was made
};

// Replaces `properties` with the contents of `directory`/DATABASE.PROPS
// (ReadPropertiesFile). Never fails towards its caller and never writes
// DATABASE.PROPS (nor touches DATABASE.SVX); an ordinary file that cannot be
// read whole is copied to DATABASE.PROPS.BAK first, as DATABASE.SVX is to
// DATABASE.BAK.
PropertiesLoadReport LoadProperties(PropertiesStore& properties,
                                    const std::filesystem::path& directory);

// Writes `properties` to `directory`/DATABASE.PROPS in one step (a
// temporary file beside it, flushed and renamed over the old one), holding
// the folder's lock, as DATABASE.SVX is written.
[[nodiscard]] Status SaveProperties(const PropertiesStore& properties,
                                    const std::filesystem::path& directory);
// The same under a lock the caller holds.
[[nodiscard]] Status SaveProperties(const PropertiesStore& properties,
                                    const std::filesystem::path& directory,
                                    const DatabaseLock& lock);

// Saves the database and its properties under one hold of the folder's
// lock, DATABASE.PROPS first; each file is replaced in one step. A failure of
// either is reported; the other is still written. When both fail, the
// status has the code of the first and the two messages.
[[nodiscard]] Status SaveDatabaseAndProperties(const ComponentStore& store,
                                               const PropertiesStore& properties,
                                               const std::filesystem::path& directory);

}  // namespace solvexa
