// A process killed in the middle of a burst of writes: the file must pass
// SQLite's integrity check, the sort keys and the record count must agree
// with the records, and every write whose call had returned must be there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <random>
#include <set>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::SampleColumns;
using testing::SampleRecord;

// One report from the writer: what returned, and its number.
struct Report {
  char kind;  // 'u' update of the counter record, 'i' insert
  int number;
};

[[noreturn]] void WriteBurst(const std::string& file, int out) {
  RecordStore s(file, "Sample", SampleColumns());
  s.setCurrentIndex("ByName");
  for (int n = 1;; ++n) {
    Report r{};
    if (n % 3 == 0) {
      s.insert(SampleRecord("Burst" + std::to_string(n), "BB", "City", std::to_string(n)));
      r = {'i', n};
    } else {
      s.seekGreaterOrEqual("Counter");
      s.update(SampleRecord("Counter", "CC", "Here", std::to_string(n)));
      r = {'u', n};
    }
    if (::write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(1);
  }
}

TEST(RecordStoreCrash, KilledWriterLosesNoReturnedWriteAndLeavesASoundFile) {
  std::mt19937 gen(12345);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::TempDir dir;
    const std::string file = (dir / "book.db").string();
    testing::MakeSampleFile(file, {SampleRecord("Counter", "CC", "Here", "0"),
                                   SampleRecord("Other", "OO", "There", "x")});
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      try {
        WriteBurst(file, fds[1]);
      } catch (...) {
        ::_exit(2);
      }
    }
    ::close(fds[1]);
    // Let a random number of writes return, then kill at once.
    const int before = std::uniform_int_distribution<int>(3, 40)(gen);
    std::vector<Report> reports;
    Report r{};
    while (static_cast<int>(reports.size()) < before &&
           ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r))
      reports.push_back(r);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended early, status " << status;
    while (::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) reports.push_back(r);
    ::close(fds[0]);
    ASSERT_GE(static_cast<int>(reports.size()), before);

    auto check = testing::RunCommand({testing::kSqliteClient, file, "PRAGMA integrity_check"});
    EXPECT_EQ(check.out, "ok\n");

    int lastUpdate = 0;
    std::set<std::string> inserted;
    for (const Report& rep : reports) {
      if (rep.kind == 'u') lastUpdate = rep.number;
      if (rep.kind == 'i') inserted.insert("Burst" + std::to_string(rep.number));
    }
    const int lastReported = reports.back().number;

    RecordStore s(file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.seekGreaterOrEqual("Counter");
    std::string rec(testing::kSampleSize, ' ');
    s.retrieve(rec);
    int counter = std::stoi(testing::Trimmed(rec.substr(22)));
    // The last returned update is there; at most the one in flight beyond it.
    EXPECT_GE(counter, lastUpdate);
    EXPECT_LE(counter, lastReported + 2);

    std::set<std::string> names;
    for (const std::string& line : testing::WalkForward(s))
      names.insert(line.substr(0, line.find('/')));
    for (const std::string& name : inserted) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_LE(names.size(), inserted.size() + 3);  // Counter, Other, one insert in flight
    EXPECT_EQ(static_cast<std::size_t>(s.recordCount()), testing::WalkForward(s).size());
  }
}

}  // namespace
}  // namespace quorvex
