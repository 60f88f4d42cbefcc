// The in-memory component database. Records hold the file's Windows-1252
// bytes; every text is checked before anything changes, so a refused
// operation leaves the store exactly as it was.
#include "database/component_store.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/text/codepage.h"

namespace solvexa {
namespace {

// `text` encoded and padded to a field of N bytes, or the reason it cannot
// be; the field is left as it was then.
template <std::size_t N>
StoreStatus FillField(std::string_view text, std::array<char, N>& field) {
  const auto bytes = Utf8ToCp1252(text);
  if (!bytes) return StoreStatus::kNotRepresentable;
  if (bytes->size() > N) return StoreStatus::kTooLong;
  field.fill(' ');
  std::copy(bytes->begin(), bytes->end(), field.begin());
  return StoreStatus::kOk;
}

template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return Cp1252ToUtf8(std::string_view(field.data(), field.size()));
}

}  // namespace

std::int16_t ComponentStore::ComponentCount() const {
  return static_cast<std::int16_t>(records_.size());
}

std::string ComponentStore::GetComponentName(int i) const {
  if (i < 1 || i > ComponentCount()) return {};
  return FieldText(records_[static_cast<std::size_t>(i - 1)].Name);
}

std::string ComponentStore::GetComponentGroups(int i) const {
  if (i < 1 || i > ComponentCount()) return {};
  return FieldText(records_[static_cast<std::size_t>(i - 1)].Groups);
}

StoreStatus ComponentStore::SetComponentName(int i, std::string_view name) {
  if (i < 1 || i > ComponentCount()) return StoreStatus::kNoSuchRecord;
  return FillField(name, records_[static_cast<std::size_t>(i - 1)].Name);
}

StoreStatus ComponentStore::SetComponentGroups(int i, std::string_view groups) {
  if (i < 1 || i > ComponentCount()) return StoreStatus::kNoSuchRecord;
  return FillField(groups, records_[static_cast<std::size_t>(i - 1)].Groups);
}

StoreStatus ComponentStore::AddComponent(std::string_view name, std::string_view groups) {
  // The record is complete before the store grows.
  ComponentRecord record;
  if (const StoreStatus s = FillField(name, record.Name); s != StoreStatus::kOk) return s;
  if (const StoreStatus s = FillField(groups, record.Groups); s != StoreStatus::kOk) return s;
  if (records_.size() >= static_cast<std::size_t>(kMaxComponents)) return StoreStatus::kFull;
  records_.push_back(record);
  return StoreStatus::kOk;
}

void ComponentStore::DeleteComponent(int i) {
  const int count = ComponentCount();
  if (i < 1 || i > count) return;
  // The record travels to the end one neighbour at a time, so the records
  // behind it move forward and keep their order.
  for (int k = i; k < count; ++k) SwapComponents(k, k + 1);
  records_.pop_back();
}

void ComponentStore::SwapComponents(int i, int j) {
  const int count = ComponentCount();
  if (i < 1 || i > count || j < 1 || j > count) return;
  std::swap(records_[static_cast<std::size_t>(i - 1)], records_[static_cast<std::size_t>(j - 1)]);
}

void ComponentStore::ClearComponents() { records_.clear(); }

void ComponentStore::ReplaceRecords(std::vector<ComponentRecord> records) {
  // The count is 16 bits wide; a longer list cannot be held.
  if (records.size() > static_cast<std::size_t>(kMaxComponents)) {
    records.resize(static_cast<std::size_t>(kMaxComponents));
  }
  records_ = std::move(records);
}

void ResetToDefaultComponents(ComponentStore& store) {
  struct Default {
    std::string_view name;
    std::string_view groups;
  };
  static constexpr Default kDefaults[] = {
      {"benzene", "10,6;"},     {"chlorobenzene", "10,5;54,1;"}, {"ethylbenzene", "1,1;10,5;13,1;"},
      {"n-octane", "1,2;2,6;"}, {"toluene", "10,5;12,1;"},       {"water", "17,1;"},
  };
  store.ClearComponents();
  for (const Default& d : kDefaults) {
    // Plain ASCII texts well inside their fields: these cannot be refused.
    [[maybe_unused]] const StoreStatus status = store.AddComponent(d.name, d.groups);
  }
}

}  // namespace solvexa
