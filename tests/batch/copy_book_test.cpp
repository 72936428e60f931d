// --copy-book and --init as the user runs them: a book copied to a folder
// or a server and back unchanged, the copy checked, and every refusal
// leaving both books as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_copy.h"
#include "batch/book_reports.h"
#include "batch/random_book.h"
#include "book/account_database.h"
#include "book/test_places.h"

namespace quorvex::testing {
namespace {

// Every record's bytes in the order they were added.
std::vector<std::string> RecordsOf(const BookPlace& place) {
  const auto table = OpenAccountDatabaseReadOnly(place, store::OpenMode::kReadOnly, std::string());
  std::vector<std::string> records;
  std::vector<char> bytes(table->recordSize());
  for (table->moveFirst(); table->hasCurrentRecord(); table->moveNext()) {
    table->retrieve(bytes);
    records.emplace_back(bytes.begin(), bytes.end());
  }
  return records;
}

// Writes exactly `records` into the book at `place`, made there if need be,
// in one transaction.
void FillBook(const BookPlace& place, const std::vector<AccountRecord>& records) {
  AccountBook book;
  OpenAccountDatabase(book, place, {}, [] { return true; });
  book.table->inOneTransaction([&] {
    book.table->moveFirst();
    book.table->update(records.front().bytes());
    for (std::size_t i = 1; i < records.size(); ++i) book.table->insert(records[i].bytes());
  });
}

// Besides the generator's accounts: every byte the code page has but the
// zero (stored as a blank), blanks before and after, names equal but for
// case and trailing blanks (ties broken by the order of adding), and
// accounts equal to the letter.
std::vector<AccountRecord> VariedBook(int count) {
  std::vector<AccountRecord> records = RandomBook(20270103, count - 40);
  using C = AccountColumn;
  for (int i = 0; i < 8; ++i) {
    AccountRecord r = records[static_cast<std::size_t>(i)];
    std::string bytes;
    for (int b = 1 + i * 32; b < 1 + (i + 1) * 32 && b < 256; ++b) bytes += static_cast<char>(b);
    r.set(C::CusName, bytes.substr(0, 40));
    r.set(C::DebtorNotes, bytes);
    records.push_back(r);
  }
  for (const char* name : {"  Lead", "Trail  ", "tie", "TIE", "Tie ", "tie"}) {
    AccountRecord r = records[9];
    r.set(C::CusName, name);
    records.push_back(r);
    r.set(C::DebtorName, std::string(name) + "!");
    records.push_back(r);
  }
  while (static_cast<int>(records.size()) < count) records.push_back(records[records.size() - 7]);
  return records;
}

std::string Copied(int n, const BookPlace& from, const BookPlace& to) {
  return "copied " + std::to_string(n) + " accounts from " + from.shownName() + " to " +
         to.shownName() + ", checked\n";
}

class CopyBook : public ::testing::TestWithParam<Backend> {};

TEST_P(CopyBook, TenThousandVariedAccountsGoThereAndBackUnchanged) {
  QUORVEX_NEED_BACKEND(GetParam());
  const BookPlace from = FreshPlace(Backend::kFile);
  const BookPlace there = FreshPlace(GetParam());
  const BookPlace back = FreshPlace(Backend::kFile);
  FillBook(from, VariedBook(10'000));
  const fs::path here = FreshDir("copy-run");

  CommandResult r = RunQuorvex(here, {"--copy-book", PlaceArgument(from), PlaceArgument(there)});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Copied(10'000, from, there));
  ASSERT_EQ(r.status, 0);
  r = RunQuorvex(here, {"--copy-book", PlaceArgument(there), PlaceArgument(back)});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Copied(10'000, there, back));
  ASSERT_EQ(r.status, 0);

  const std::vector<std::string> source = RecordsOf(from);
  ASSERT_EQ(source.size(), 10'000u);
  EXPECT_TRUE(RecordsOf(there) == source) << "the first copy's records differ";
  EXPECT_TRUE(RecordsOf(back) == source) << "the second copy's records differ";
  for (const char* what : {"accounts", "receipts"}) {
    const CommandResult a = RunQuorvex(here, {"--csv", what, "-b", PlaceArgument(from)});
    const CommandResult b = RunQuorvex(here, {"--csv", what, "-b", PlaceArgument(back)});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(a.out == b.out) << "--csv " << what << " differs after the round trip";
  }
  // An ordinary book: plain SQLite reads it, and the program's open takes it.
  EXPECT_EQ(SqlValue(back.file(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(SqlValue(back.file(), "SELECT count(*) FROM People"), "10000");
  EXPECT_EQ(RunQuorvex(here, {"--check", "-b", PlaceArgument(back)}).out,
            back.shownName() + ": sound, 10000 accounts\n");
  AccountBook opened;
  OpenAccountDatabase(opened, back);
  EXPECT_EQ(opened.table->recordCount(), 10'000);
}

TEST_P(CopyBook, AnEmptyBookTakesTheCopyAndOneWithAccountsIsLeftAlone) {
  QUORVEX_NEED_BACKEND(GetParam());
  const Account alpha = WorkedExample("Alpha"), beta = WorkedExample("Beta");
  const BookPlace from = FreshPlace(Backend::kFile);
  WriteBook(from.folder, {alpha, beta});
  const fs::path here = FreshDir("copy-run");

  // A new book's one empty account gives way to the copied ones.
  const BookPlace empty = FreshPlace(GetParam());
  ASSERT_EQ(RunQuorvex(here, {"--init", "-b", PlaceArgument(empty)}).status, 0);
  CommandResult r = RunQuorvex(here, {"--copy-book", PlaceArgument(from), PlaceArgument(empty)});
  EXPECT_EQ(r.out, "copied 2 accounts from " + from.shownName() + " to " + empty.shownName() +
                       ", checked\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(RecordsOf(empty), RecordsOf(from));
  // A folder's book was backed up first, as before any change of a run.
  if (GetParam() == Backend::kFile) {
    std::vector<std::string> backups;
    for (const std::string& name : Listing(empty.folder))
      if (name.ends_with(".bak")) backups.push_back(name);
    EXPECT_EQ(backups.size(), 1u) << ::testing::PrintToString(Listing(empty.folder));
  }

  // The same book again: it holds accounts now, and nothing is written.
  const std::vector<std::string> before = RecordsOf(empty);
  r = RunQuorvex(here, {"--copy-book", PlaceArgument(from), PlaceArgument(empty)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvex: " + empty.shownName() +
                       ": holds 2 accounts already; nothing was copied (the copy goes to an "
                       "empty book only)\n");
  EXPECT_EQ(RecordsOf(empty), before);
}

TEST_P(CopyBook, FromNoBookCopiesNothingAndMakesNothing) {
  QUORVEX_NEED_BACKEND(GetParam());
  const BookPlace missing = FreshPlace(GetParam());
  const BookPlace to = FreshPlace(Backend::kFile);
  const fs::path here = FreshDir("copy-run");
  const CommandResult r =
      RunQuorvex(here, {"--copy-book", PlaceArgument(missing), PlaceArgument(to)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, GetParam() == Backend::kFile
                       ? "quorvex: " + missing.shownName() + ": File not found (error 53)\n"
                       : "quorvex: " + missing.shownName() +
                             " holds no book (no schema quorvex) (error 53)\n");
  EXPECT_FALSE(HoldsAccountBook(to));
  EXPECT_FALSE(HoldsAccountBook(missing));
}

TEST_P(CopyBook, InitMakesOneEmptyAccountOnceAndThenRefuses) {
  QUORVEX_NEED_BACKEND(GetParam());
  const BookPlace place = FreshPlace(GetParam());
  const fs::path here = FreshDir("copy-run");
  CommandResult r = RunQuorvex(here, {"--init", "--book", PlaceArgument(place)});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, place.shownName() + ": a new book, with one empty account\n");
  EXPECT_EQ(r.status, 0);
  const AccountRecord empty;
  EXPECT_EQ(RecordsOf(place),
            std::vector<std::string>{std::string(empty.bytes().begin(), empty.bytes().end())});
  const CommandResult statement = RunQuorvex(here, {"--statement", "-b", PlaceArgument(place)});
  EXPECT_EQ(statement.status, 0) << statement.err;

  r = RunQuorvex(here, {"--init", "--book", PlaceArgument(place)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "quorvex: " + place.shownName() + ": a book is there already; nothing changed\n");
  EXPECT_EQ(RecordsOf(place).size(), 1u);
}

// The check after a copy finds what a faulty copy would hold: an account
// missing or changed, or accounts of equal keys in another order.
TEST(CopyDifference, TheFirstAccountThatIsNotTheSame) {
  const auto account = [](const std::string& creditor, const std::string& debtor,
                          const std::string& payment = "   100.00") {
    Account a = WorkedExample(creditor);
    a.DebtorName = debtor;
    a.Payment[0] = payment;
    return a;
  };
  const Account a = account("Alpha", "Xavier"), b = account("Beta", "Xavier");
  struct Case {
    std::vector<Account> source, copy;
    std::string difference;
  };
  for (const Case& c : std::vector<Case>{
           {{a, b}, {a, b}, ""},
           {{a, b}, {a}, "the copy holds 1 account, the source 2"},
           {{a, b},
            {a, account("Beta", "Xavier", "   100.01")},
            "account 2 (Beta) in creditor order is not the same in the copy (Beta)"},
           {{a, b},
            {a, account("Bet", "Xavier")},
            "account 2 (Beta) in creditor order is not the same in the copy (Bet)"},
           // Equal debtor keys: the order of adding decides, and must be kept.
           {{a, b}, {b, a}, "account 1 (Alpha) in debtor order is not the same in the copy (Beta)"},
       }) {
    SCOPED_TRACE(c.difference);
    const BookPlace source = FreshPlace(Backend::kFile), copy = FreshPlace(Backend::kFile);
    WriteBook(source.folder, c.source);
    WriteBook(copy.folder, c.copy);
    const auto s = OpenAccountDatabaseReadOnly(source), t = OpenAccountDatabaseReadOnly(copy);
    EXPECT_EQ(batch::CopyDifference(*s, *t).value_or(""), c.difference);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, CopyBook, EachBackend(), BackendName);

}  // namespace
}  // namespace quorvex::testing
