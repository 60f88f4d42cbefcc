// The component properties beside the database: the in-memory entries, the
// text of DATABASE.PROPS, and its load and save.
#include "database/component_properties.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "database/atomic_file.h"
#include "database/database_lock.h"
#include "database/database_records.h"
#include "database/file_io.h"
#include "platform/text/text_conventions.h"

namespace solvexa {

namespace {

// EncodeProperties and ParseLine share these constants, so the spellings are part of the file
// format. Were "cas" changed here, the CAS numbers of existing files would land in otherFields;
// were "name" or "groups" changed, every entry line of those files would be refused.
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kGroupsKey = "groups";
constexpr std::string_view kCasKey = "cas";
constexpr std::string_view kSmilesKey = "smiles";
constexpr std::string_view kVaporPressureKey = "vapour-pressure";
// Equation number, coefficients A..E, Tmin and Tmax.
constexpr std::size_t kVaporPressureNumbers = 1 + 5 + 2;

// The default components of a reset and their compounds' CAS numbers.
struct DefaultLink {
  std::string_view name;
  std::string_view cas;
};
// LinkDefaultComponents compares these names, case included, with the trimmed component name, and
// the CAS texts character by character with the library's. A different spelling on either side
// leaves that component without an entry.
constexpr std::array<DefaultLink, 6> kDefaultLinks = {{
    {"benzene", "71-43-2"},
    {"chlorobenzene", "108-90-7"},
    {"ethylbenzene", "100-41-4"},
    {"n-octane", "111-65-9"},
    {"toluene", "108-88-3"},
    {"water", "7732-18-5"},
}};

// A linear scan over the 1-based records. Rekey and Forget ask it about the store as it is after
// the change, to learn whether a second component still needs the entry.
bool BearsKey(const ComponentStore& store, const PropertiesKey& key) {
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    if (KeyOf(store, i) == key) return true;
  }
  return false;
}

// ---- Text of the file ----

std::string Escape(std::string_view value) {
  // The escaped characters are those the reader gives a meaning: tab splits fields, line feed ends
  // a line, a carriage return at the end of a line is stripped, and backslash starts an escape.
  // "=" needs no escape because ParseLine splits at the first one.
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The inverse of Escape in a single pass, so a pair of backslashes is consumed together and a "t"
// after it stays a letter. An unknown escape gives nullopt instead of a guess, and ParseLine then
// refuses the line.
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // Steps onto the character after the backslash. A value that ends in a lone backslash has
    // none, and without this check the switch would read past the end.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The shortest text that reads back to exactly `value`.
std::string NumberText(double value) {
  // The longest shortest form of a double, such as -2.2250738585072014e-308, takes 24 characters,
  // so 32 are enough. to_chars writes no terminating zero, hence the string is built from the end
  // pointer; it also ignores the locale, so the decimal sign stays a point.
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string("nan");
}

// Exactly one space stands between the numbers, because ReadVaporPressure accepts no other
// separator.
std::string VaporPressureText(const VaporPressureCorrelation& correlation) {
  std::string out = std::to_string(correlation.equation);
  for (const double c : correlation.coefficients) out += ' ' + NumberText(c);
  out += ' ' + NumberText(correlation.minimumK);
  out += ' ' + NumberText(correlation.maximumK);
  return out;
}

std::optional<VaporPressureCorrelation> ReadVaporPressure(std::string_view text) {
  std::array<double, kVaporPressureNumbers> numbers{};
  int equation = 0;
  std::size_t at = 0;
  for (std::size_t k = 0; k < kVaporPressureNumbers; ++k) {
    if (k > 0) {
      // One space is required and skipped here. from_chars skips no white space itself, so a
      // second space makes the next number fail and the whole text is refused.
      if (at >= text.size() || text[at] != ' ') return std::nullopt;
      ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    std::from_chars_result result{};
    if (k == 0) {
      // Parsing as an int stops at a decimal point, so "101.5" leaves ".5" behind and fails the
      // separator check of the next round.
      result = std::from_chars(first, last, equation);
    } else {
      result = std::from_chars(first, last, numbers[k]);
    }
    if (result.ec != std::errc()) return std::nullopt;
    at = static_cast<std::size_t>(result.ptr - text.data());
  }
  // Whatever follows the last number, be it a ninth number or a trailing space, refuses the text.
  if (at != text.size()) return std::nullopt;
  VaporPressureCorrelation correlation;
  correlation.equation = equation;
  for (std::size_t c = 0; c < correlation.coefficients.size(); ++c)
    correlation.coefficients[c] = numbers[1 + c];
  // Indexes 6 and 7 follow from one equation number and five coefficients before them; they must
  // change together with kVaporPressureNumbers.
  correlation.minimumK = numbers[6];
  correlation.maximumK = numbers[7];
  return correlation;
}

// Decodes each character to its code point, because the byte patterns alone do not reveal overlong
// forms or surrogates. For the bytes C3 A9, the lead gives 0x03 and the second byte makes (0x03 <<
// 6) | 0x29 = 0xE9. An empty text passes.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto c = static_cast<unsigned char>(text[i]);
    int follow = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      // The next range starts at C2 because C0 and C1 could only begin overlong two-byte forms.
      // Stray continuation bytes and F5 to FF match no range and are refused too.
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(follow) >= text.size()) return false;  // cut short
    for (int k = 1; k <= follow; ++k) {
      const auto f = static_cast<unsigned char>(text[i + k]);
      // A continuation byte has the bits 10xxxxxx; its low six bits are appended to the code.
      if ((f & 0xC0) != 0x80) return false;
      code = (code << 6) | (f & 0x3F);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

struct ParsedLine {
  PropertiesKey key;
  ComponentProperties properties;
};

// One entry line, or the reason it is refused.
std::optional<ParsedLine> ParseLine(std::string_view line, std::string& why) {
  ParsedLine parsed;
  std::set<std::string, std::less<>> seen;
  bool hasName = false;
  bool hasGroups = false;
  // The line is split at raw tabs before anything is unescaped, so a tab inside a value, written
  // as \t, cannot split its field.
  std::size_t start = 0;
  // "<=" lets a tab at the end of the line count as the start of one more, empty field. "name=a"
  // plus a tab has 7 characters: the second round starts at 7, finds an empty field and refuses
  // the line.
  while (start <= line.size()) {
    std::size_t end = line.find('\t', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = line.substr(start, end - start);
    start = end + 1;
    // The first "=" ends the key and later ones belong to the value, as SMILES needs: "smiles=C=C"
    // gives the value "C=C".
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      why = "a field without a key";
      return std::nullopt;
    }
    const std::string_view key = field.substr(0, equals);
    // Keys this version does not know are checked for repetition as well, so no field silently
    // replaces another.
    if (!seen.insert(std::string(key)).second) {
      why = "the field \"" + std::string(key) + "\" twice";
      return std::nullopt;
    }
    std::optional<std::string> value = Unescape(field.substr(equals + 1));
    if (!value) {
      why = "an unknown escape in the field \"" + std::string(key) + "\"";
      return std::nullopt;
    }
    if (key == kNameKey) {
      // Trimmed as KeyOf trims, so that a hand-edited line with padding still matches its
      // component. An empty name is accepted: hasName records that the field is there, not that it
      // has text.
      parsed.key.name = TrimCopy(*value);
      hasName = true;
    } else if (key == kGroupsKey) {
      parsed.key.groups = TrimCopy(*value);
      hasGroups = true;
    } else if (key == kCasKey) {
      parsed.properties.cas = std::move(*value);
    } else if (key == kSmilesKey) {
      parsed.properties.smiles = std::move(*value);
    } else if (key == kVaporPressureKey) {
      std::optional<VaporPressureCorrelation> correlation = ReadVaporPressure(*value);
      if (!correlation) {
        why = "a vapour pressure that is not eight numbers";
        return std::nullopt;
      }
      parsed.properties.vaporPressure = *correlation;
    } else {
      // The key is kept as it stands, without unescaping, and EncodeProperties writes it without
      // escaping, so the field comes back unchanged.
      parsed.properties.otherFields.emplace_back(std::string(key), std::move(*value));
    }
  }
  // Presence is what counts here: the two fields may stand anywhere in the line, although
  // EncodeProperties puts them first.
  if (!hasName || !hasGroups) {
    why = "no name or no group text";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

// Lookups and edits rely on both texts being trimmed: a PropertiesKey built by hand with padding
// would miss the entry of the same component.
PropertiesKey KeyOf(std::string_view name, std::string_view groups) {
  return PropertiesKey{TrimCopy(name), TrimCopy(groups)};
}

PropertiesKey KeyOf(const ComponentStore& store, int position) {
  return KeyOf(store.GetComponentName(position), store.GetComponentGroups(position));
}

// The pointer leads into the map. It holds until that entry is erased or the store is cleared or
// assigned anew, so it must not be kept across a load.
const ComponentProperties* PropertiesStore::Find(const PropertiesKey& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const ComponentProperties* PropertiesStore::Find(const ComponentStore& store, int position) const {
  if (position < 1 || position > store.ComponentCount()) return nullptr;
  return Find(KeyOf(store, position));
}

// The old entry is replaced whole, not merged: its otherFields are lost unless `properties`
// carries them.
void PropertiesStore::Set(const PropertiesKey& key, ComponentProperties properties) {
  entries_[key] = std::move(properties);
}

void PropertiesStore::Remove(const PropertiesKey& key) { entries_.erase(key); }

// Must be called after the store holds the new name or groups. Before that, the component itself
// would still bear `from`, and the old entry would be left behind as if a second component needed
// it.
void PropertiesStore::Rekey(const PropertiesKey& from, const PropertiesKey& to,
                            const ComponentStore& store) {
  if (from == to) return;
  const auto it = entries_.find(from);
  if (it == entries_.end()) return;
  // Copied before the erase, which destroys the entry that `it` points to.
  ComponentProperties moved = it->second;
  if (!BearsKey(store, from)) entries_.erase(it);
  // An entry that `to` already had is overwritten, since `from` is known to have one at this
  // point.
  entries_[to] = std::move(moved);
}

// Call it after the deletion; while the deleted component is still in the store, BearsKey finds it
// and the entry stays.
void PropertiesStore::Forget(const PropertiesKey& key, const ComponentStore& store) {
  if (!BearsKey(store, key)) entries_.erase(key);
}

ComponentProperties PropertiesOf(const LibraryCompound& compound) {
  ComponentProperties properties;
  properties.cas = std::string(compound.cas);
  properties.smiles = std::string(compound.smiles);
  properties.vaporPressure = compound.vaporPressure;
  return properties;
}

void LinkDefaultComponents(PropertiesStore& properties, const ComponentStore& store,
                           std::span<const LibraryCompound> library) {
  properties.Clear();
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    const PropertiesKey key = KeyOf(store, i);
    for (const DefaultLink& link : kDefaultLinks) {
      // The name alone decides; the group text is not compared but goes into the key as the store
      // has it. A component with another name passes through without an entry.
      if (key.name != link.name) continue;
      for (const LibraryCompound& compound : library) {
        if (compound.cas == link.cas) {
          properties.Set(key, PropertiesOf(compound));
          // Takes the first compound with this CAS number and leaves the library loop only. The
          // remaining links cannot match, as the names in the table differ.
          break;
        }
      }
    }
  }
}

// The map's order makes the output depend on the entries alone, so equal stores give equal bytes.
// An empty store gives just the header line, which DecodeProperties reads as a valid file without
// entries.
std::string EncodeProperties(const PropertiesStore& properties) {
  std::string out(kPropertiesHeader);
  out += '\n';
  for (const auto& [key, entry] : properties.Entries()) {
    out += std::string(kNameKey) + '=' + Escape(key.name);
    out += '\t' + std::string(kGroupsKey) + '=' + Escape(key.groups);
    // Unknown values are left out rather than written empty; the reader's defaults, empty texts
    // and equation 0, restore them.
    if (!entry.cas.empty()) out += '\t' + std::string(kCasKey) + '=' + Escape(entry.cas);
    if (!entry.smiles.empty()) out += '\t' + std::string(kSmilesKey) + '=' + Escape(entry.smiles);
    if (entry.vaporPressure.equation != 0)
      out += '\t' + std::string(kVaporPressureKey) + '=' + VaporPressureText(entry.vaporPressure);
    for (const auto& [field, value] : entry.otherFields) out += '\t' + field + '=' + Escape(value);
    out += '\n';
  }
  return out;
}

// Problems fall into two classes: bad UTF-8 or a wrong header gives up the whole text, while a bad
// entry line costs that line alone and reading goes on.
DecodedProperties DecodeProperties(std::string_view bytes) {
  DecodedProperties decoded;
  if (!IsValidUtf8(bytes)) {
    decoded.reason = "The text is not UTF-8.";
    return decoded;
  }
  std::size_t start = 0;
  int number = 0;
  // With "<", the line feed that ends the file starts no further line. Blank and comment lines are
  // counted in `number` too, so the reported numbers agree with those of a text editor.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    // Accepts files saved with CR LF line ends. A carriage return that belongs to a value is
    // written as \r and is not touched.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kPropertiesHeader) {
        decoded.reason = "The first line is not \"" + std::string(kPropertiesHeader) + "\".";
        return decoded;
      }
      decoded.readable = true;
      continue;
    }
    // Such lines are not stored, so the next save writes the file without them.
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    std::optional<ParsedLine> parsed = ParseLine(line, why);
    // The earlier line wins. The keys are compared trimmed, so names that differ in padding alone
    // count as the same component.
    if (parsed && decoded.properties.Find(parsed->key) != nullptr) {
      parsed.reset();
      why = "a component already given by an earlier line";
    }
    if (!parsed) {
      decoded.badLines.push_back(number);
      if (decoded.reason.empty())
        decoded.reason = "Line " + std::to_string(number) + " holds " + why + ".";
      continue;
    }
    decoded.properties.Set(parsed->key, std::move(parsed->properties));
  }
  if (!decoded.readable) decoded.reason = "The file is empty.";
  return decoded;
}

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

// Where the links at `path` lead: ok (an ordinary file, or nothing at all:
// NotFound), or why the name is not read. Each link is looked at in turn,
// so that a dangling or looping chain is told apart from a missing file.
Status Reach(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::filesystem::path at = path;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    // lstat describes a link itself, where stat would follow it and report a dangling link as a
    // missing file.
    if (::lstat(at.c_str(), &info) != 0) {
      const int error = errno;
      // With hop 0 the name itself is absent, which is an ordinary state. After a hop the same
      // error means that a link exists but its target does not.
      if (error == ENOENT && hop == 0) return Status::NotFound(name + " does not exist.");
      if (error == ENOENT) {
        return Status::IOError(name + " is a link to " + at.string() +
                               ", which does not exist; its entries are not used.");
      }
      return Status::IOError(name + " cannot be read: " + std::strerror(error) + ".");
    }
    if (!S_ISLNK(info.st_mode)) {
      if (S_ISREG(info.st_mode)) return Status::Ok();
      return Status::NotSupported(name + " is " + file_io::KindOf(info.st_mode) +
                                  ", not an ordinary file, so it was not read.");
    }
    // Tested before the link is followed: 40 links may be passed, and a 41st ends the walk.
    // Without a limit a loop would keep it going for ever.
    if (hop == kMaxLinkHops) {
      return Status::IOError(name +
                             " is a link that leads round in a loop; its entries are "
                             "not used.");
    }
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) return Status::IOError(name + " cannot be read: " + ec.message() + ".");
    // A relative target counts from the link's own folder, not from the working directory:
    // /data/DATABASE.PROPS linking to ../shared/p leads to /data/../shared/p.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
}

// The whole ordinary file `path`, or why not.
Status ReadFile(const std::filesystem::path& path, std::string& bytes) {
  const std::string name = path.string();
  // O_NONBLOCK: a FIFO put at the name since Reach() looked is not waited on;
  // the type check after the open refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(name + " cannot be read: " + std::strerror(errno) + ".");
  const file_io::Descriptor owner(fd);
  struct stat info {};
  // Asks about the open descriptor, not the name, so the check applies to the very file that is
  // read below even if the name has changed since Reach().
  if (::fstat(fd, &info) != 0) {
    return Status::IOError(name + " cannot be read: " + std::strerror(errno) + ".");
  }
  if (!S_ISREG(info.st_mode)) {
    return Status::NotSupported(name + " is " + file_io::KindOf(info.st_mode) +
                                ", not an ordinary file, so it was not read.");
  }
  std::array<char, 65536> buffer{};
  for (;;) {
    // Reads until the end instead of trusting the size from fstat, so short reads and a file that
    // changes its length are handled. After an error `bytes` may hold a part of the file, which
    // ReadPropertiesFile discards.
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return Status::Ok();
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::IOError(name + " cannot be read: " + std::strerror(errno) + ".");
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

PropertiesReading ReadPropertiesFile(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kPropertiesFileName;
  PropertiesReading reading;
  reading.status = Reach(file);
  std::string bytes;
  // The open comes after Reach() has found an ordinary file, so a folder or device at the name is
  // refused without being opened.
  if (reading.status.ok()) reading.status = ReadFile(file, bytes);
  if (!reading.status.ok()) return reading;
  DecodedProperties decoded = DecodeProperties(bytes);
  // Carried over before the status is set, because Corruption covers both an unusable text and a
  // few bad lines; LoadProperties tells them apart by `readable`.
  reading.readable = decoded.readable;
  reading.badLines = std::move(decoded.badLines);
  if (!decoded.readable) {
    reading.status =
        Status::Corruption(file.string() + " is not a properties file: " + decoded.reason);
    return reading;
  }
  reading.properties = std::move(decoded.properties);
  // The status is not ok here although `properties` holds usable entries, so a caller must not
  // drop them on the status alone.
  if (!reading.badLines.empty()) {
    reading.status =
        Status::Corruption(file.string() + ": " + std::to_string(reading.badLines.size()) +
                           (reading.badLines.size() == 1 ? " line is" : " lines are") +
                           " damaged and not used. " + decoded.reason);
  }
  return reading;
}

PropertiesLoadReport LoadProperties(PropertiesStore& properties,
                                    const std::filesystem::path& directory) {
  PropertiesReading reading = ReadPropertiesFile(directory);
  // Assigned whatever the status is: after a failed read the store is empty and keeps nothing from
  // an earlier folder.
  properties = std::move(reading.properties);
  PropertiesLoadReport report;
  report.reason = reading.status.message();
  switch (reading.status.code()) {
    case Status::Code::kOk:
      return report;
    case Status::Code::kNotFound:
      report.outcome = PropertiesLoadOutcome::kMissing;
      report.reason.clear();
      return report;
    case Status::Code::kNotSupported:
    case Status::Code::kIOError:
    case Status::Code::kPermissionDenied:
    case Status::Code::kBusy:
      // Nothing is copied: a special file could be endless or wait for ever,
      // and a link that leads nowhere has nothing to copy.
      report.outcome = PropertiesLoadOutcome::kRefused;
      return report;
    case Status::Code::kCorruption:
      report.outcome =
          reading.readable ? PropertiesLoadOutcome::kDamaged : PropertiesLoadOutcome::kUnreadable;
      // Corruption goes on to the backup below; the cases above have returned without one.
      break;
  }
  const Status copied =
      KeepBackupCopy(directory / kPropertiesFileName, directory, kPropertiesBackupName);
  report.backupKept = copied.ok();
  // A failed copy leaves the outcome as it is; it shows in backupKept and in the added text.
  if (!copied.ok()) report.reason += " " + copied.message();
  return report;
}

Status SaveProperties(const PropertiesStore& properties, const std::filesystem::path& directory) {
  const DatabaseLock lock(directory, file_io::LockWait());
  if (!lock.ok()) return lock.status();
  return SaveProperties(properties, directory, lock);
}

Status SaveProperties(const PropertiesStore& properties, const std::filesystem::path& directory,
                      const DatabaseLock& lock) {
  // The text is complete in memory before the replacement begins. Lines refused at load are not in
  // the store, so this save drops them from the file; the copy LoadProperties made, if it
  // succeeded, still has them.
  return ReplaceFileContents(lock, directory / kPropertiesFileName, EncodeProperties(properties));
}

namespace {

// `properties`, and the entries that DATABASE.PROPS in `directory` gives the
// components of DATABASE.SVX there that `store` no longer bears. Entries of
// components `store` bears are exactly those of `properties`, so that an
// entry the user removed stays removed.
PropertiesStore WithEntriesOfLeavingComponents(const PropertiesStore& properties,
                                               const ComponentStore& store,
                                               const std::filesystem::path& directory) {
  ComponentStore old;
  old.ReplaceRecords(ReadRecords(directory / kDatabaseFileName).records);
  // Without old records no component can be leaving, so there is nothing to add.
  if (old.ComponentCount() == 0) return properties;
  std::set<PropertiesKey> staying;
  for (int i = 1; i <= store.ComponentCount(); ++i) staying.insert(KeyOf(store, i));
  // The status is not looked at: an unreadable file gives no entries to carry over, and a damaged
  // one gives those of its good lines.
  const PropertiesReading oldEntries = ReadPropertiesFile(directory);
  PropertiesStore merged = properties;
  for (int i = 1; i <= old.ComponentCount(); ++i) {
    const PropertiesKey key = KeyOf(old, i);
    // Say toluene was renamed to methylbenzene. The old database still has toluene, so its entry
    // is written beside the new one. At the next save the database on disk has methylbenzene,
    // toluene is no longer among the old components, and its entry is left out.
    if (staying.count(key) != 0) continue;
    // For a leaving component the entry on disk takes precedence over one that `properties` may
    // still hold under that key, as it is the one that belongs to the old database.
    if (const ComponentProperties* entry = oldEntries.properties.Find(key)) merged.Set(key, *entry);
  }
  return merged;
}

}  // namespace

Status SaveDatabaseAndProperties(const ComponentStore& store, const PropertiesStore& properties,
                                 const std::filesystem::path& directory) {
  // One hold covers reading the old pair and writing both files, so no other holder of the lock
  // can change them in between. If it is not obtained, neither file is written.
  const DatabaseLock lock(directory, file_io::LockWait());
  if (!lock.ok()) return lock.status();
  // DATABASE.PROPS first, holding the new entries and the old ones of the
  // components that go with this save (renamed or deleted): entries are
  // keyed by name and groups, and a load keeps entries no component bears,
  // so that file serves the old DATABASE.SVX as well as the new one. A kill
  // between the two renames therefore leaves a pair the next start reads
  // without loss. The next whole save drops the old entries again.
  // When both fail, the code is that of the first failure and the texts are told together.
  Status report =
      SaveProperties(WithEntriesOfLeavingComponents(properties, store, directory), directory, lock);
  // Has to follow the merge, which reads the old records from the file replaced here. It runs even
  // when the properties could not be saved.
  Status database = SaveDatabase(store, directory, lock);
  if (database.ok()) return report;
  if (report.ok()) return database;
  return report.WithMessage(report.message() + " " + database.message());
}

}  // namespace solvexa
