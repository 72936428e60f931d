// The two kinds of place a book can have, for the tests that run against
// both back ends: a fresh folder, or a fresh database on the tests' own
// PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "book/book_place.h"
#include "support/test_files.h"

namespace quorvex::testing {

enum class Backend { kFile, kServer };

// "File", "Server": the parameterised tests' names.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kFile ? "File" : "Server";
}

// Every back end, for INSTANTIATE_TEST_SUITE_P.
inline auto EachBackend() { return ::testing::Values(Backend::kFile); }

// The first line of the body of a test that uses `backend`.
#define QUORVEX_NEED_BACKEND(backend) static_cast<void>(backend)

// A place of that kind that holds no book yet, another at every call.
inline BookPlace FreshPlace(Backend backend) {
  static int made = 0;
  if (backend == Backend::kFile) return BookPlace(FreshDir("place-" + std::to_string(++made)));
  ADD_FAILURE() << "no test server";
  return BookPlace();
}

// The place as --book and --copy-book take it.
inline std::string PlaceArgument(const BookPlace& place) {
  return place.onServer() ? place.address : place.folder.string();
}

}  // namespace quorvex::testing
