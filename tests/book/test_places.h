// The two kinds of place a book can have, for the tests that run against
// both back ends: a fresh folder, or a fresh database on the tests' own
// PostgreSQL server (support/pg_server.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_place.h"
#include "support/pg_server.h"
#include "support/test_files.h"

namespace quorvex::testing {

enum class Backend { kFile, kServer };

// Every back end, for INSTANTIATE_TEST_SUITE_P.
inline auto EachBackend() { return ::testing::Values(Backend::kFile, Backend::kServer); }

// "File", "Server": the parameterised tests' names.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kFile ? "File" : "Server";
}

// The first line of the body of a test that uses `backend`: without a test
// server a server test is skipped (failed under CI), saying how to get one.
#define QUORVEX_NEED_BACKEND(backend)                                                        \
  do {                                                                                       \
    if ((backend) == ::quorvex::testing::Backend::kServer) QUORVEX_SKIP_WITHOUT_PG_SERVER(); \
  } while (false)

// The databases made for the running test, dropped when the next test
// makes its first one (or at the end of the process).
class TestDatabases {
 public:
  static const PgTestDatabase& Fresh() {
    TestDatabases& held = Held();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    if (test != held.test_) held.made_.clear();
    held.test_ = test;
    const PgServerLookup found = FindPgServer();
    if (!found.server) throw std::runtime_error(found.why);
    held.made_.push_back(std::make_unique<PgTestDatabase>(*found.server));
    return *held.made_.back();
  }
  // The database of a place FreshPlace made in this test.
  static const PgTestDatabase& Of(const BookPlace& place) {
    for (const auto& db : Held().made_)
      if (db->address() == place.address) return *db;
    throw std::logic_error("not a test database: " + place.address);
  }

 private:
  static TestDatabases& Held() {
    static TestDatabases held;
    return held;
  }
  std::string test_;
  std::vector<std::unique_ptr<PgTestDatabase>> made_;
};

// A place of that kind that holds no book yet, another at every call. A
// server's needs QUORVEX_NEED_BACKEND first.
inline BookPlace FreshPlace(Backend backend) {
  static int made = 0;
  if (backend == Backend::kFile) return BookPlace(FreshDir("place-" + std::to_string(++made)));
  return BookPlace::Server(TestDatabases::Fresh().address());
}

// The place as --book and --copy-book take it.
inline std::string PlaceArgument(const BookPlace& place) {
  return place.onServer() ? place.address : place.folder.string();
}

}  // namespace quorvex::testing
