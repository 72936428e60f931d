// A small table layout for the store's tests: Name 12, State 2, City 8,
// Note 20 (42 bytes), with helpers to build and read its records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/record_store.h"

namespace quorvex::testing {

inline std::vector<store::Column> SampleColumns() {
  return {{"Name", 12}, {"State", 2}, {"City", 8}, {"Note", 20}};
}

inline constexpr std::size_t kSampleSize = 42;

inline std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

inline std::string SampleRecord(std::string_view name, std::string_view state = "",
                                std::string_view city = "", std::string_view note = "") {
  return Padded(name, 12) + Padded(state, 2) + Padded(city, 8) + Padded(note, 20);
}

inline std::string Trimmed(std::string_view text) {
  std::size_t n = text.find_last_not_of(' ');
  return std::string(text.substr(0, n == std::string_view::npos ? 0 : n + 1));
}

// "Name/State/City/Note" of the current record, blanks at the end dropped.
inline std::string Current(store::RecordStore& s) {
  std::string r(kSampleSize, '\0');
  s.retrieve(r);
  return Trimmed(r.substr(0, 12)) + "/" + Trimmed(r.substr(12, 2)) + "/" +
         Trimmed(r.substr(14, 8)) + "/" + Trimmed(r.substr(22, 20));
}

inline std::string CurrentName(store::RecordStore& s) {
  std::string r(kSampleSize, '\0');
  s.retrieve(r);
  return Trimmed(r.substr(0, 12));
}

// The records from the first to the last in the current order.
inline std::vector<std::string> WalkForward(store::RecordStore& s) {
  std::vector<std::string> out;
  for (s.moveFirst(); !s.endOfTable(); s.moveNext()) out.push_back(Current(s));
  return out;
}

inline std::vector<std::string> WalkBackward(store::RecordStore& s) {
  std::vector<std::string> out;
  for (s.moveLast(); !s.beginningOfTable(); s.movePrevious()) out.push_back(Current(s));
  return out;
}

// A new file `file` with the sample table and index "ByName" on Name,
// State, City (duplicates allowed), holding `records`, at the latest version
// of `upgrades` (the program's own by default).
inline void MakeSampleFile(const std::string& file, const std::vector<std::string>& records,
                           const store::SchemaUpgrades& upgrades = store::ShippedUpgrades()) {
  store::RecordStore::Create(
      file, "Sample", SampleColumns(),
      [&](store::RecordStore& s) {
        s.createIndex("ByName", true, {"Name", "State", "City"});
        for (const std::string& r : records) s.insert(r);
      },
      upgrades);
}

}  // namespace quorvex::testing
