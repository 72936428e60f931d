// --check: SQLite's integrity check, the store's keys and count, and the
// program's own checks of every account.
#include <gtest/gtest.h>

#include "batch/batch_support.h"
#include "batch/book_check.h"

namespace quorvex::testing {
namespace {

TEST(CheckCommand, SoundBookSaysSoWithStatusZero) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), Account{}, WorkedExample("Beta")});
  const CommandResult r = RunQuorvex(dir, {"--check"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "QUORVEX.MDB: sound, 3 accounts\n");
}

TEST(CheckCommand, ReceiptDateOutOfOrderWrittenWithTheStockClient) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  const fs::path book = dir / "QUORVEX.MDB";
  // Beta's receipt 2 goes back before its receipt 1 (slots of 12 characters).
  Sql(book, "UPDATE People SET Date='02-01-1993  01-15-1993' WHERE CusName='Beta'");
  const CommandResult r = RunQuorvex(dir, {"--check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("QUORVEX.MDB: account 2 (Beta): receipt 2's date 01-15-1993 is not after "
                       "receipt 1's date 02-01-1993\n"),
            std::string::npos)
      << r.out;
  // The stock client changed rows behind the keys: a note, not damage.
  EXPECT_NE(r.out.find("QUORVEX.MDB: note: the accounts were changed by another program"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Alpha"), std::string::npos) << r.out;
}

// --json: the same verdict, the notes and one object per finding, same status.
TEST(CheckCommand, JsonHoldsTheNotesAndTheFindings) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  Sql(dir / "QUORVEX.MDB", "UPDATE People SET Date='02-01-1993  01-15-1993' WHERE CusName='Beta'");
  const CommandResult text = RunQuorvex(dir, {"--check"});
  const CommandResult json = RunQuorvex(dir, {"--check", "--json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.status, text.status);
  const std::string note = "the accounts were changed by another program";
  ASSERT_NE(text.out.find(note), std::string::npos) << text.out;
  const std::size_t from = text.out.find(note);
  const std::string noteLine = text.out.substr(from, text.out.find('\n', from) - from);
  EXPECT_EQ(json.out,
            "{\"book\": \"QUORVEX.MDB\", \"sound\": false, \"accounts\": 2, \"notes\": [\"" +
                noteLine +
                "\"], \"findings\": [{\"finding\": \"account 2 (Beta): receipt 2's date "
                "01-15-1993 is not after receipt 1's date 02-01-1993\"}]}\n");
}

TEST(CheckCommand, HandDamagedSortKeyAndRecordCount) {
  const fs::path dir = BookOf({WorkedExample("Alpha"), WorkedExample("Beta")});
  const fs::path book = dir / "QUORVEX.MDB";
  ASSERT_EQ(SqlValue(book, "SELECT id FROM QvxIndex WHERE name='CusNameIndex'"), "1");
  const std::string betaRid = SqlValue(book, "SELECT rowid FROM People WHERE CusName='Beta'");
  // The key tables have no triggers: the edit goes unnoticed by the open.
  Sql(book, "UPDATE QvxKeys1 SET k1=x'00' WHERE rid=" + betaRid);
  Sql(book, "UPDATE QvxTable SET record_count=5");
  const CommandResult r = RunQuorvex(dir, {"--check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "QUORVEX.MDB: the record count says 5, table People holds 2 records\n"
            "QUORVEX.MDB: CusNameIndex: the key of record " +
                betaRid + " (Beta) does not match the record\n");
}

// The records' own page damaged: what SQLite's check found is told line by
// line, then the account walk that broke off, whatever stops first.
TEST(CheckCommand, DamagedRecordsAreToldWithWhatSqliteFound) {
  std::vector<Account> accounts;
  for (int i = 0; i < 40; ++i) accounts.push_back(WorkedExample("Account " + std::to_string(i)));
  const fs::path dir = BookOf(accounts);
  const fs::path book = dir / "QUORVEX.MDB";
  const int page =
      std::stoi(SqlValue(book, "SELECT rootpage FROM sqlite_schema WHERE name='People'"));
  std::string bytes = ReadFile(book);
  const std::size_t start = static_cast<std::size_t>(page - 1) * 4096;
  ASSERT_EQ((static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]),
            4096);
  // Over the first cell of the page (its offset is in the page header).
  const std::size_t content = (static_cast<unsigned char>(bytes[start + 5]) << 8) |
                              static_cast<unsigned char>(bytes[start + 6]);
  bytes.replace(start + content, 4, std::string("\xff\x13\x77\x00", 4));
  WriteFile(book, bytes);
  const CommandResult r = RunQuorvex(dir, {"--check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with("QUORVEX.MDB: SQLite integrity check: ")) << r.out;
  std::size_t lines = 0;
  for (std::size_t from = 0; from < r.out.size(); from = r.out.find('\n', from) + 1, ++lines)
    EXPECT_EQ(r.out.compare(from, 13, "QUORVEX.MDB: "), 0)
        << "a line without the book's name: " << r.out.substr(from);
  EXPECT_GE(lines, 2u) << r.out;
  EXPECT_EQ(r.out.find("sound"), std::string::npos) << r.out;
}

TEST(CheckCommand, AccountFindings) {
  struct Case {
    const char* what;
    Account account;
    std::vector<std::string> findings;
  };
  Account badDate = WorkedExample();
  badDate.StartDate = "13-01-1993";
  Account badAmount = WorkedExample();
  badAmount.Payment = {"100.00", "1O0.00"};
  badAmount.InterestRate = "ten";
  Account sameDay = WorkedExample();
  sameDay.Date = {"01-01-1993"};
  Account gap = WorkedExample();  // a date after a receipt without one still rises
  gap.Date = {"02-01-1993", "", "01-20-1993"};
  const std::vector<Case> cases = {
      {"sound", WorkedExample(), {}},
      {"empty", Account{}, {}},
      {"start date",
       badDate,
       {"the starting date \"13-01-1993\" is not a date (MM-DD-YYYY, 1753 to 2078)"}},
      {"amounts",
       badAmount,
       {"the rate \"ten\" is not a number", "receipt 2's amount \"1O0.00\" is not a number"}},
      {"same day",
       sameDay,
       {"receipt 1's date 01-01-1993 is not after the starting date 01-01-1993"}},
      {"after a gap",
       gap,
       {"receipt 3's date 01-20-1993 is not after receipt 1's date 02-01-1993"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(batch::CheckAccount(c.account.record()), c.findings) << c.what;
}

}  // namespace
}  // namespace quorvex::testing
