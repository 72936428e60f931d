// Books the commands must not report from: one damaged where the reports
// never read, one holding a trigger of another program, one waiting for
// the recovery of an unfinished change, one of a newer version. Every
// command says so in its own words and with a failing status, and leaves
// the book and its folder as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "batch/batch_support.h"
#include "book/account_database.h"
#include "support/another_commit.h"

namespace quorvex::testing {
namespace {

const std::vector<std::vector<std::string>> kEveryCommand = {
    {"--statement"}, {"--csv"}, {"--payoff", "Charlie", "--as-of", "04-01-1993"}, {"--check"}};

// Found by the book_open fuzz target; kept in its corpus.
const fs::path kFixture = fs::path(QUORVEX_TEST_DATA).parent_path().parent_path().parent_path() /
                          "fuzz/corpus/book_open/refused_wal_header_damaged_keys";

// 353 accounts with a creditor name and nothing else, made in one
// transaction as the store makes a book: 86,016 bytes, whose page 10 is the
// debtor order's key table, a page that no report reads.
void Write353(const fs::path& dir) {
  store::RecordStore::Create(
      dir / kAccountFileName, kAccountTableName, AccountStoreColumns(), [](store::RecordStore& s) {
        s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
        s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
        for (int i = 0; i < 353; ++i) {
          AccountRecord r;
          r.set(AccountColumn::CusName, "Creditor " + std::to_string(i));
          s.insert(r.bytes());
        }
      });
}

// Four bytes of the book overwritten at `offset`, as
// `printf '\xff\x13\x77\x00' | dd of=QUORVEX.MDB bs=1 seek=36000 conv=notrunc` does,
// by another program's commit (another_commit.h).
void Flip(const fs::path& book, std::size_t offset) {
  std::string bytes = ReadFile(book);
  bytes.replace(offset, 4, std::string("\xff\x13\x77\x00", 4));
  CountAnotherProgramsCommit(bytes);
  WriteFile(book, bytes);
}

// A writer killed in the middle of its change: a hot journal beside the book.
void CrashedWriter(const fs::path& book) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(book.c_str(), &db);
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE People SET Addr='changed'", nullptr,
                 nullptr, nullptr);
    ::_exit(0);  // no commit, no rollback, no close
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(book.string() + "-journal"));
}

std::string Random(std::size_t n, unsigned seed) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  out[0] = '\x5a';  // not zero: SQLite takes the journal for a hot one
  return out;
}

struct Expected {
  int status;
  std::string err;  // standard error, or its beginning when it ends in "..."
  std::string out;  // --check's standard output, or its beginning likewise
};

bool Matches(const std::string& text, const std::string& want) {
  if (want.size() >= 3 && want.ends_with("..."))
    return text.starts_with(want.substr(0, want.size() - 3));
  return text == want;
}

struct BookCase {
  const char* what;
  std::function<void(const fs::path& dir)> make;
  Expected report;  // --statement, --csv, --payoff
  Expected check;
};

const std::string kRecover =
    "quorvex: QUORVEX.MDB: an unfinished change must be recovered: start quorvex once on this "
    "book\n";

const std::string kNewer =
    "quorvex: QUORVEX.MDB was written by a newer version of the program (book version 3; this "
    "one reads up to 2) (error 88)\n";

TEST(RefusedBook, EveryCommandSaysWhyAndLeavesTheBookAsItWas) {
  const std::vector<BookCase> cases = {
      {"damage where the reports never read",
       [](const fs::path& dir) {
         Write353(dir);
         const fs::path book = dir / kAccountFileName;
         ASSERT_EQ(fs::file_size(book), 86016u);
         ASSERT_EQ(SqlValue(book, "SELECT rootpage FROM sqlite_schema WHERE name='QvxKeys2'"),
                   "10");
         Flip(book, 40096);
       },
       {1, "quorvex: QUORVEX.MDB is damaged: ...", ""},
       {1, "", "QUORVEX.MDB: SQLite integrity check: database disk image is malformed\n..."}},
      {"a trigger of another program",
       [](const fs::path& dir) {
         WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Charlie")});
         Sql(dir / kAccountFileName,
             "CREATE TRIGGER evil AFTER UPDATE ON People BEGIN DELETE FROM People; END");
       },
       {1, "quorvex: QUORVEX.MDB holds a trigger the program did not make: evil (error 88)\n", ""},
       {1, "", "QUORVEX.MDB: a trigger the program did not make: evil\n"}},
      {"a damaged book whose header says WAL mode",
       [](const fs::path& dir) {
         // Found at layout version 1; brought to the current one in its header
         // (user_version, bytes 60-63), so that its damage is what is met.
         std::string bytes = ReadFile(kFixture);
         ASSERT_EQ(bytes[63], 1);
         bytes[63] = 2;
         WriteFile(dir / kAccountFileName, bytes);
       },
       {1, "quorvex: QUORVEX.MDB...", ""},
       {2, "quorvex: QUORVEX.MDB: Database needs repair (error 88)\n", ""}},
      {"the journal of a writer that was killed",
       [](const fs::path& dir) {
         WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Charlie")});
         CrashedWriter(dir / kAccountFileName);
       },
       {1, kRecover, ""},
       {1, kRecover, ""}},
      {"a journal of random bytes",
       [](const fs::path& dir) {
         WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Charlie")});
         WriteFile(dir / "QUORVEX.MDB-journal", Random(3000, 7));
       },
       {1, kRecover, ""},
       {1, kRecover, ""}},
      {"a log of random bytes",
       [](const fs::path& dir) {
         WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Charlie")});
         WriteFile(dir / "QUORVEX.MDB-wal", Random(5000, 9));
       },
       {1, kRecover, ""},
       {1, kRecover, ""}},
      {"a book of a newer version of the program",
       [](const fs::path& dir) {
         WriteBook(dir, {WorkedExample("Alpha"), WorkedExample("Charlie")});
         Sql(dir / kAccountFileName, "PRAGMA user_version=3");
       },
       {1, kNewer, ""},
       {2, kNewer, ""}},
  };
  for (const BookCase& c : cases) {
    for (const auto& command : kEveryCommand) {
      SCOPED_TRACE(std::string(c.what) + " " + command[0]);
      const fs::path dir = FreshDir("batch");
      c.make(dir);
      const std::vector<std::string> listing = Listing(dir);
      std::map<std::string, std::string> before;
      for (const std::string& name : listing) before[name] = ReadFile(dir / name);
      const CommandResult r = RunQuorvex(dir, command);
      const bool check = command[0] == "--check";
      const Expected& want = check ? c.check : c.report;
      EXPECT_EQ(r.status, want.status);
      EXPECT_TRUE(Matches(r.err, want.err)) << r.err;
      if (!check) {
        EXPECT_TRUE(r.err.ends_with("\n") && r.err.find('\n') == r.err.size() - 1) << r.err;
        EXPECT_EQ(r.out, "");
      }
      EXPECT_TRUE(Matches(r.out, want.out)) << r.out;
      EXPECT_EQ(Listing(dir), listing);
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(ReadFile(dir / name) == bytes) << name << " changed";
    }
  }
}

// A book in WAL mode with nothing beside it holds all of itself: every
// command reads it, and none leaves a -wal or a -shm.
TEST(RefusedBook, AWalModeBookIsReadWithNothingLeftBesideIt) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Charlie")});
  Sql(dir / kAccountFileName, "PRAGMA journal_mode=WAL");
  const std::vector<std::string> listing = Listing(dir);
  ASSERT_EQ(listing, std::vector<std::string>{"QUORVEX.MDB"});
  const std::string before = ReadFile(dir / kAccountFileName);
  for (const auto& command : kEveryCommand) {
    SCOPED_TRACE(command[0]);
    const CommandResult r = RunQuorvex(dir, command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Listing(dir), listing);
  }
  EXPECT_EQ(RunQuorvex(dir, {"--check"}).out, "QUORVEX.MDB: sound, 2 accounts\n");
  EXPECT_TRUE(ReadFile(dir / kAccountFileName) == before);
}

}  // namespace
}  // namespace quorvex::testing
