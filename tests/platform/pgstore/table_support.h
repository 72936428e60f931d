// The record table of either back end for the tests that hold for both:
// the sample table (platform/store/sample_table.h) in a SQLite file or on
// the tests' PostgreSQL server, and the walks of sample_table.h on the
// interface.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pgstore/pg_store.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"
#include "support/pg_server.h"

namespace quorvex::testing {

enum class Backend { kFile, kServer };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kFile ? "File" : "Server";
}

// "Name/State/City/Note" of a record's bytes, blanks at the end dropped.
inline std::string Described(std::span<const char> r) {
  const std::string s(r.begin(), r.end());
  return Trimmed(s.substr(0, 12)) + "/" + Trimmed(s.substr(12, 2)) + "/" +
         Trimmed(s.substr(14, 8)) + "/" + Trimmed(s.substr(22, 20));
}

inline std::string Current(store::RecordTable& s) {
  std::string r(kSampleSize, '\0');
  s.retrieve(r);
  return Described(r);
}

inline std::vector<std::string> WalkForward(store::RecordTable& s) {
  std::vector<std::string> out;
  for (s.moveFirst(); !s.endOfTable(); s.moveNext()) out.push_back(Current(s));
  return out;
}

inline std::vector<std::string> WalkBackward(store::RecordTable& s) {
  std::vector<std::string> out;
  for (s.moveLast(); !s.beginningOfTable(); s.movePrevious()) out.push_back(Current(s));
  return out;
}

// The sample table's indexes: ByName (Name, State, City) and ByCity, both
// with duplicates, and any more a test asks for.
inline std::vector<pgstore::IndexSpec> SampleIndexes(std::vector<pgstore::IndexSpec> more = {}) {
  std::vector<pgstore::IndexSpec> all = {{"ByName", true, {"Name", "State", "City"}},
                                         {"ByCity", true, {"City"}}};
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// One book of the sample table on either back end, and handles on it.
class SampleBook {
 public:
  explicit SampleBook(Backend backend) : backend_(backend) {
    if (backend_ == Backend::kServer) db_.emplace(*FindPgServer().server);
  }

  // Makes the book holding `records` (in that order of adding).
  void make(const std::vector<std::string>& records,
            const std::vector<pgstore::IndexSpec>& indexes = SampleIndexes()) {
    if (backend_ == Backend::kFile) {
      store::RecordStore::Create(file_, "Sample", SampleColumns(), [&](store::RecordStore& s) {
        for (const pgstore::IndexSpec& ix : indexes)
          s.createIndex(ix.name, ix.duplicatesAllowed, ix.keyColumns);
        for (const std::string& r : records) s.insert(r);
      });
    } else {
      pgstore::PgRecordStore::Create(db_->address(), "Sample", SampleColumns(), indexes,
                                     [&](pgstore::PgRecordStore& s) {
                                       for (const std::string& r : records) s.insert(r);
                                     });
    }
  }

  // A new handle on the book.
  std::unique_ptr<store::RecordTable> open(
      store::OpenMode mode = store::OpenMode::kReadWrite) const {
    if (backend_ == Backend::kFile)
      return std::make_unique<store::RecordStore>(file_, "Sample", SampleColumns(), mode);
    return std::make_unique<pgstore::PgRecordStore>(db_->address(), "Sample", SampleColumns(),
                                                    mode);
  }

  Backend backend() const { return backend_; }
  const PgTestDatabase& database() const { return *db_; }

 private:
  Backend backend_;
  TempDir dir_;
  std::string file_ = (dir_ / "book.db").string();
  std::optional<PgTestDatabase> db_;
};

inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace quorvex::testing
