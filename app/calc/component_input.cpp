// Reading what a mixture is made of, shared by the calculator and the Python
// module: the database file (read only), group texts and COMPONENT
// arguments, and the components of the equilibrium commands with their
// vapour pressures.
#include "app/calc/component_input.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "app/calc/component_names.h"
#include "database/component_vapour_pressure.h"
#include "database/database_records.h"
#include "database/groupspec.h"
#include "model/parameter_tables.h"
#include "platform/text/codepage.h"
#include "platform/text/message_text.h"
#include "platform/text/text_conventions.h"

namespace solvexa::calc {

std::string Quoted(std::string_view text) { return QuotedForMessage(text); }

// ---------------------------------------------------------------------------
// The database file, read only, and only the count and records: the window
// program's own reader of DATABASE.SVX.

namespace {

// Why an errno value stopped the reading, in the calculator's words.
std::string ErrnoText(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "a loop of symbolic links";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case ENAMETOOLONG:
      return "its name is too long";
    default: {
      // The system's wording starts with a capital, which would read oddly after the colon of
      // "cannot read the database file ...: ", so an ASCII capital at the front is lowered. An
      // empty text is left as it is.
      std::string text = std::generic_category().message(error);
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return text;
    }
  }
}

}  // namespace

// Each status either leaves `problem` empty, and the records are taken, or fills it, and the call
// fails with one common sentence. The records are appended to `db` without clearing it, so pass a
// fresh Database.
bool ReadDatabase(const std::filesystem::path& path, bool required, Database& db,
                  std::string& error) {
  // Set before anything can fail or return early: ResolveComponentName names this path when it
  // tells that there is no database file.
  db.path = path;
  const RecordsReading read = ReadRecords(path);
  std::string problem;
  switch (read.status) {
    case RecordsStatus::kRead:
      break;
    case RecordsStatus::kMissing:
      if (!required) return true;  // no default database: no names are known
      problem = ErrnoText(read.error);
      break;
    case RecordsStatus::kNotOrdinary:
      problem = "not an ordinary file but " + read.kind;
      break;
    case RecordsStatus::kFailed:
      problem = ErrnoText(read.error);
      break;
    case RecordsStatus::kTooShort:
      problem = "it is too short to hold its record count";
      break;
    case RecordsStatus::kNegativeCount:
      problem = "its record count " + std::to_string(read.statedCount) + " is negative";
      break;
    case RecordsStatus::kIncomplete:
      problem = "it ends after " + std::to_string(read.records.size()) + " of its " +
                std::to_string(read.statedCount) + " records";
      break;
  }
  // A file that ends early is refused whole. The records that were read from it do not reach `db`,
  // so no command works on part of a database.
  if (!problem.empty()) {
    error = "cannot read the database file " + Quoted(path.string()) + ": " + problem;
    return false;
  }
  db.groups.reserve(read.records.size());
  for (const ComponentRecord& record : read.records) {
    // The fields have a fixed width, so the length is given here instead of looking for a
    // terminator. The padding goes with TrimCopy below.
    const std::string name = Cp1252ToUtf8(std::string_view(record.Name.data(), kNameChars));
    const std::string groups = Cp1252ToUtf8(std::string_view(record.Groups.data(), kGroupsChars));
    // The index is taken before the push_back calls, when the size of `groups` is still the
    // position this record will get. With one name in records 0 and 3, `byName` leads to 0, but
    // both records stay in `names` and `groups`, which must keep the same length and order because
    // RunScreen walks them with one index.
    db.byName.emplace(TrimCopy(name), db.groups.size());  // the first record of a name wins
    db.names.push_back(TrimCopy(name));
    db.groups.push_back(TrimCopy(groups));
  }
  db.present = true;
  return true;
}

namespace {

// ---------------------------------------------------------------------------
// Group texts

// The written form of a group text: one or more "digits,digits;" pairs and
// nothing else.
bool IsWellFormedGroupText(std::string_view text) {
  std::size_t p = 0;
  // Moves `p` past a run of digits and tells whether there was at least one.
  auto digits = [&] {
    const std::size_t from = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    return p > from;
  };
  // For "10,6;" `p` goes 2, 3, 4, 5 and the loop ends at the size of the text. "10,6" fails
  // because the end comes before the semicolon, and an empty text fails at the first digits(). The
  // size tests must stay ahead of text[p++], which would otherwise read past the end.
  do {
    if (!digits() || p >= text.size() || text[p++] != ',') return false;
    if (!digits() || p >= text.size() || text[p++] != ';') return false;
  } while (p < text.size());
  return true;
}

}  // namespace

// Looks at the characters and not at the form: "10,6" counts as a group text too, so that it gets
// the message about the expected form and not one about an unknown name. For the same reason
// AddComponentPairs never looks up a name made of digits alone.
bool LooksLikeGroupText(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789,;") == std::string_view::npos;
}

// ---------------------------------------------------------------------------
// Components

bool AddComponentPairs(std::string_view token, const Database& db, std::vector<GroupPair>& parsed,
                       std::vector<GroupPair>& pairs, std::string& error) {
  if (LooksLikeGroupText(token)) {
    const std::string origin = "group text " + Quoted(token);
    // Typed text must have the strict form. Texts found through a name skip this test and rely on
    // the checks of AddGroupTextPairs. The form says nothing of ranges: "99,1;" passes here and is
    // refused there, because 99 lies above 84.
    if (!IsWellFormedGroupText(token)) {
      error = origin + " does not parse (expected subgroup,count; pairs such as \"10,6;\")";
      return false;
    }
    return AddGroupTextPairs(token, origin, parsed, pairs, error);
  }
  NamedComponent named;
  if (!ResolveComponentName(token, db, named, error)) return false;
  return AddGroupTextPairs(named.groups, named.origin, parsed, pairs, error);
}

// Sizes `parsed` to the number of pairs in the text and blanks it, so nothing is left from the
// component before, then checks and copies the pairs. `pairs` is appended to, not cleared, so the
// caller decides when a new component starts.
bool AddGroupTextPairs(std::string_view text, std::string_view origin,
                       std::vector<GroupPair>& parsed, std::vector<GroupPair>& pairs,
                       std::string& error) {
  parsed.assign(static_cast<std::size_t>(CountGroupPairs(text)), GroupPair{});
  // Starts as a failure: the text counts as parsed only if ParseGroups sets the flag to 0.
  std::int16_t flag = -1;
  ParseGroups(flag, text, parsed);
  if (flag != 0) {
    error = std::string(origin) + " does not parse";
    return false;
  }
  for (const GroupPair& pair : parsed) {
    if (IsUnreachedColumn(pair)) break;
    if (!IsSubgroupNumber(pair.subgroup)) {
      error = std::string(origin) + " names subgroup " + std::to_string(pair.subgroup) +
              ", outside 1.." + std::to_string(kSubgroupCount);
      return false;
    }
    if (pair.count < 1) {
      error = std::string(origin) + " gives subgroup " + std::to_string(pair.subgroup) +
              " the count " + std::to_string(pair.count) + ", below 1";
      return false;
    }
    // Pairs are appended as they pass, so on failure those ahead of the bad one remain:
    // "10,6;99,1;" returns false with 10,6 already in `pairs`. Callers must not use `pairs` after
    // false.
    pairs.push_back(pair);
  }
  return true;
}

// One COMPONENT of an equilibrium command: its groups and its vapour
// pressure, or why it cannot take part.
bool ReadVleComponent(std::string_view token, const Database& db,
                      const VaporPressureSources& sources, std::vector<GroupPair>& pairs,
                      VleComponent& component, std::string& error) {
  const std::string_view trimmed = Trim(token);
  // Unlike AddComponentPairs this replaces what `pairs` held, also when the component is then
  // refused.
  pairs.clear();
  if (trimmed.starts_with(kSmilesPrefix) || LooksLikeGroupText(trimmed)) {
    error = "component " + Quoted(token) +
            " has no vapour pressure of its own: give the name of a component in the database "
            "or of a library compound";
    return false;
  }
  NamedComponent named;
  std::vector<GroupPair> parsed;
  if (!ResolveComponentName(token, db, sources.library, named, error) ||
      !AddGroupTextPairs(named.groups, named.origin, parsed, pairs, error))
    return false;
  // Exactly one of the two pointers is set here. ResolveComponentName leaves both null for a
  // SMILES alone, and that prefix was refused above, so `databaseName` can be dereferenced when
  // there is no compound.
  const ComponentVaporPressure data =
      named.compound != nullptr
          ? VaporPressureOf(*named.compound)
          : VaporPressureOf(*named.databaseName, named.groups, sources.properties, sources.library);
  component.name = std::string(trimmed);
  component.vaporPressure = data.correlation;
  component.criticalTemperatureK = data.CriticalTemperatureK();
  // Two different refusals: here no source gave any data, while the test below catches data that
  // was found but yields no usable vapour pressure.
  if (data.origin == VaporPressureOrigin::kNone) {
    error = "component " + Quoted(token) +
            " has no vapour-pressure data: no entry of DATABASE.PROPS gives it one, and no "
            "library compound has its name or, alone, its groups";
    return false;
  }
  if (!HasVaporPressure(data.correlation)) {
    error = "component " + Quoted(token) + ": " +
            MissingVaporPressureText(data.correlation, component.name);
    return false;
  }
  return true;
}

// `warning` is written only when there is something to tell, so the caller passes it empty and
// tests it afterwards. A file that does not exist is normal and stays silent.
PropertiesStore ReadPropertiesIn(const std::filesystem::path& folder, std::string& warning) {
  PropertiesReading reading = ReadPropertiesFile(folder);
  if (!reading.status.ok() && !reading.status.IsNotFound()) {
    warning = reading.status.message() + (reading.properties.Entries().empty()
                                              ? " Its vapour pressures are not used."
                                              : " The other lines are used.");
  }
  // The move is needed: a member of a local object is not moved by a plain return, so the store
  // would be copied.
  return std::move(reading.properties);
}

}  // namespace solvexa::calc
