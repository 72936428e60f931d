// The reports' accounts made on several threads, from a file book and a
// server book: taken back in the walk's order, the same as account by
// account on one thread, and stopped as the walk or the taker stops.
#include "batch/account_pipeline.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_reports.h"
#include "book/account_database.h"
#include "book/test_places.h"
#include "errors/errors.h"

namespace quorvex::testing {
namespace {

using batch::MadeAccount;

// 700 accounts, "Account 000" to "Account 699" added in a shuffled order to
// a new book at `place`; every 37th one's figures cannot be made.
void SevenHundred(const BookPlace& place) {
  std::vector<int> order(700);
  for (int i = 0; i < 700; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  CreateAccountBook(place, [&](store::RecordTable& t) {
    for (int i : order) {
      char name[16];
      std::snprintf(name, sizeof name, "Account %03d", i);
      Account a = WorkedExample(name);
      if (i % 37 == 0) a.Date = {"02-01-1993", "13-40-1993"};
      t.insert(a.record().bytes());
    }
  });
}

fs::path SevenHundred() {
  const fs::path dir = FreshDir("pipeline");
  SevenHundred(BookPlace(dir));
  return dir;
}

// What the walk gives, as "place name" lines and the error lines, in the
// order taken.
struct Taken {
  std::vector<std::string> lines;
  std::string errors;
};

MadeAccount Make(const AccountRecord& record, int place) {
  MadeAccount made;
  made.text = std::to_string(place) + " " + batch::AccountName(record);
  if (record.view(AccountColumn::Date).substr(12, 10) == "13-40-1993") {
    made.errors = "figures of " + made.text + "\n";
    made.failed = true;
  }
  return made;
}

Taken Walk(store::RecordTable& table) {
  Taken t;
  batch::MakeAccountsInOrder(table, "", Make, [&](MadeAccount&& made) {
    t.lines.push_back(made.text);
    t.errors += made.errors;
  });
  return t;
}

// Runs `body` on this thread pinned to one processor: no workers.
template <typename Body>
void OnOneProcessor(Body&& body) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  body();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

class AccountPipelineOnEach : public ::testing::TestWithParam<Backend> {};

TEST_P(AccountPipelineOnEach, TheAccountsComeBackInTheWalksOrderAsOnOneThread) {
  QUORVEX_NEED_BACKEND(GetParam());
  const BookPlace place = FreshPlace(GetParam());
  SevenHundred(place);
  auto table = OpenAccountDatabaseReadOnly(place);
  Taken alone;
  OnOneProcessor([&] {
    EXPECT_EQ(batch::PipelineWorkers(), 0);
    alone = Walk(*table);
  });
  ASSERT_EQ(alone.lines.size(), 700u);
  for (int i = 0; i < 700; ++i) {
    char want[32];
    std::snprintf(want, sizeof want, "%d Account %03d", i + 1, i);
    EXPECT_EQ(alone.lines[static_cast<std::size_t>(i)], want);
  }
  EXPECT_EQ(alone.errors.substr(0, 51), "figures of 1 Account 000\nfigures of 38 Account 037\n");
  if (batch::PipelineWorkers() == 0)
    GTEST_SKIP() << "one processor for this process: no workers to compare with";
  const Taken threaded = Walk(*table);
  EXPECT_EQ(threaded.lines, alone.lines);
  EXPECT_EQ(threaded.errors, alone.errors);
}

// A record removed behind the open file's back (a server's walk reads one
// state): the walk stops at its key, and every account before it is taken
// first.
TEST(AccountPipeline, AWalkThatBreaksOffGivesWhatCameBeforeIt) {
  const fs::path dir = SevenHundred();
  auto table = OpenAccountDatabaseReadOnly(dir);
  Sql(dir / kAccountFileName, "DELETE FROM People WHERE CusName='Account 500'");
  std::vector<std::string> lines;
  int code = 0;
  try {
    batch::MakeAccountsInOrder(*table, "", Make,
                               [&](MadeAccount&& made) { lines.push_back(made.text); });
  } catch (const RuntimeError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, kErrNoCurrentRecord);
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.back(), "500 Account 499");
}

TEST_P(AccountPipelineOnEach, WhatTheTakerThrowsEndsTheWalkAtOnce) {
  QUORVEX_NEED_BACKEND(GetParam());
  const BookPlace place = FreshPlace(GetParam());
  SevenHundred(place);
  auto table = OpenAccountDatabaseReadOnly(place);
  int taken = 0;
  try {
    batch::MakeAccountsInOrder(*table, "", Make, [&](MadeAccount&&) {
      if (++taken == 100) throw RuntimeError(kErrDiskFull);
    });
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrDiskFull);
  }
  EXPECT_EQ(taken, 100);
}

INSTANTIATE_TEST_SUITE_P(Places, AccountPipelineOnEach, EachBackend(), BackendName);

}  // namespace
}  // namespace quorvex::testing
