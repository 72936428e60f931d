// What the tests of the store's open share: the error an open raises, and a
// writer killed in the middle of its change.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/store_test_support.h"

namespace quorvex::testing {

// The error an open raises: its code and, for a refusal, its note.
struct Outcome {
  int code = 0;
  std::string note;
  bool unfinished = false;  // store::UnfinishedChange
};

inline Outcome OutcomeOf(const std::function<void()>& open) {
  Outcome o;
  try {
    open();
  } catch (const store::UnfinishedChange& e) {
    o = {e.code(), e.note(), true};
  } catch (const store::Refusal& e) {
    o = {e.code(), e.note()};
  } catch (const RuntimeError& e) {
    o.code = e.code();
  }
  return o;
}

// A writer killed in the middle of `sql`, leaving its journal or log.
inline void CrashInTheMiddle(const std::filesystem::path& file, const std::string& sql) {
  const int status = RunInChild([&] {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    ::_exit(0);  // no commit, no rollback, no close
    return 0;
  });
  ASSERT_EQ(status, 0);
}

}  // namespace quorvex::testing
