// Two copies on one account: the field-by-field merge (pure), and the
// compared store and delete between two real books open on one file or one
// server database.
#include "book/account_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "book/test_accounts.h"
#include "book/test_places.h"
#include "common/trim_blanks.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using C = AccountColumn;
using testing::Account;
using testing::WorkedExample;

// Keeps the order in which the merge lists its conflicts, so one comparison of vectors checks
// which fields clash, how many there are and their order.
std::vector<std::string> Names(const std::vector<MergeField>& fields) {
  std::vector<std::string> out;
  for (const MergeField& f : fields) out.push_back(MergeFieldName(f));
  return out;
}

// ---- The merge ------------------------------------------------------------------

TEST(MergeAccounts, FieldByFieldWithTheLoadedAccountAsTheBase) {
  using Edit = std::function<void(AccountRecord&)>;
  struct Case {
    const char* name;
    // Both edits start from copies of one base, so neither side sees what the other changed.
    Edit mine, theirs;
    std::vector<std::string> conflicts;
    // Fields of the result keeping mine, then of the one taking theirs.
    std::string cusName, debtorName, receipt1, receipt2;
    // Taking theirs gives way only in the conflicting fields. My changes to other fields stay,
    // which is why most rows expect the same text here as in the result keeping mine.
    std::string theirCusName, theirReceipt1;
  };
  const Edit none = [](AccountRecord&) {};
  // The edit keeps the pointer and not a copy of the text, so the argument has to outlive the
  // edit. String literals do.
  const auto name = [](const char* n) { return [n](AccountRecord& r) { r.set(C::CusName, n); }; };
  const auto debtor = [](const char* n) {
    return [n](AccountRecord& r) { r.set(C::DebtorName, n); };
  };
  // Slots count from 0 but conflict names count receipts from 1, so slot 0 is reported as "receipt
  // 1 (Payment)".
  const auto receipt = [](int slot, const char* amount) {
    return [slot, amount](AccountRecord& r) { r.setSlot(C::Payment, slot, amount); };
  };
  // The base has the creditor "Worked Example", the debtor "Debtor" and 100.00 in the first two
  // receipts. With 150.00 from me and 160.00 from them in slot 0, both differ from 100.00 and from
  // each other: a conflict, with 150.00 in one result and 160.00 in the other. With their 75.00 in
  // slot 1 instead, each slot has one changed side, so both results hold 150.00 and 75.00.
  const std::vector<Case> cases = {
      {"nothing changed elsewhere",
       name("Mine"),
       none,
       {},
       "Mine",
       "Debtor",
       "100.00",
       "100.00",
       "Mine",
       "100.00"},
      {"disjoint fields",
       name("Mine"),
       debtor("Theirs"),
       {},
       "Mine",
       "Theirs",
       "100.00",
       "100.00",
       "Mine",
       "100.00"},
      {"the same field, the same text",
       name("Both"),
       name("Both"),
       {},
       "Both",
       "Debtor",
       "100.00",
       "100.00",
       "Both",
       "100.00"},
      {"the same field, other texts",
       name("Mine"),
       name("Theirs"),
       {"CusName"},
       "Mine",
       "Debtor",
       "100.00",
       "100.00",
       "Theirs",
       "100.00"},
      {"two receipt slots",
       receipt(0, "150.00"),
       receipt(1, "75.00"),
       {},
       "Worked Example",
       "Debtor",
       "150.00",
       "75.00",
       "Worked Example",
       "150.00"},
      {"one receipt slot",
       receipt(0, "150.00"),
       receipt(0, "160.00"),
       {"receipt 1 (Payment)"},
       "Worked Example",
       "Debtor",
       "150.00",
       "100.00",
       "Worked Example",
       "160.00"},
      {"a slot and a name against the same slot",
       [&](AccountRecord& r) {
         name("Mine")(r);
         receipt(0, "150.00")(r);
       },
       receipt(0, "160.00"),
       {"receipt 1 (Payment)"},
       "Mine",
       "Debtor",
       "150.00",
       "100.00",
       "Mine",
       "160.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Account a = WorkedExample();
    a.DebtorName = "Debtor";
    AccountRecord base = a.record();
    // The totals are worked out before the copies are made, so all three records start with the
    // same ones and differ only by the edits of the row.
    RecomputeDerived(base);
    AccountRecord mine = base, theirs = base;
    c.mine(mine);
    c.theirs(theirs);
    const AccountMerge m = MergeAccounts(base, mine, theirs);
    EXPECT_EQ(Names(m.conflicts), c.conflicts);
    // Fields come back padded with blanks to their stored width, so they are trimmed before they
    // are compared with the plain text.
    EXPECT_EQ(TrimBlanks(m.keepingMine.get(C::CusName)), c.cusName);
    EXPECT_EQ(TrimBlanks(m.keepingMine.get(C::DebtorName)), c.debtorName);
    EXPECT_EQ(TrimBlanks(m.keepingMine.getSlot(C::Payment, 0)), c.receipt1);
    EXPECT_EQ(TrimBlanks(m.keepingMine.getSlot(C::Payment, 1)), c.receipt2);
    EXPECT_EQ(TrimBlanks(m.takingTheirs.get(C::CusName)), c.theirCusName);
    EXPECT_EQ(TrimBlanks(m.takingTheirs.getSlot(C::Payment, 0)), c.theirReceipt1);
  }
}

TEST(MergeAccounts, TheTotalsAreWorkedOutAgainFromTheMergedReceipts) {
  Account a = WorkedExample();
  AccountRecord base = a.record();
  RecomputeDerived(base);
  AccountRecord mine = base, theirs = base;
  mine.setSlot(C::Payment, 0, "150.00");
  RecomputeDerived(mine);
  // A check number changes no amount, so their recomputed totals equal the base's, while mine move
  // with the 150.00.
  theirs.setSlot(C::CkNum, 0, "1234");
  RecomputeDerived(theirs);
  const AccountMerge m = MergeAccounts(base, mine, theirs);
  EXPECT_TRUE(m.conflicts.empty());
  // Only my receipt changed an amount: the totals are mine, never a
  // conflict of the balance captions both sides computed.
  EXPECT_EQ(m.keepingMine.get(C::CurrentBal), mine.get(C::CurrentBal));
  // Without this the check above could pass on a total that nobody had worked out again, since
  // mine and the base would then agree.
  EXPECT_NE(m.keepingMine.get(C::CurrentBal), base.get(C::CurrentBal));
  EXPECT_EQ(TrimBlanks(m.keepingMine.getSlot(C::CkNum, 0)), "1234");
}

// ---- Two books on one file or one server database --------------------------------

struct TwoCopies {
  BookPlace place;
  AccountBook a, b;
  // The book is written before either copy opens it, and both then load its first account, Alpha,
  // at the same revision. Each test starts from there: the first store or delete leaves the other
  // copy with an outdated revision.
  explicit TwoCopies(testing::Backend backend) : place(testing::FreshPlace(backend)) {
    Account x = WorkedExample("Alpha");
    x.DebtorName = "Debtor";
    testing::WriteBook(place, {x, WorkedExample("Beta")});
    OpenAccountDatabase(a, place);
    OpenAccountDatabase(b, place);
    for (AccountBook* book : {&a, &b}) {
      book->table->moveFirst();
      LoadCurrentAccount(*book);
    }
  }
  // The form's account: the loaded one with `edit` made.
  static AccountRecord Edited(const AccountBook& book,
                              const std::function<void(AccountRecord&)>& edit) {
    // Works on a copy, so Loaded stays the untouched base that StoreAccount needs for the merge.
    AccountRecord r = book.Loaded;
    edit(r);
    return r;
  }
  AccountRecord stored(std::string_view name) { return testing::StoredAccount(place, name); }
  // Every account's bytes, in creditor order.
  std::string records() {
    std::string all;
    // Opens a table of its own for this one scan, so the result does not depend on where A or B
    // stands.
    OpenAccountTable(place)->scan({}, [&](std::span<const char> r) {
      all.append(r.begin(), r.end());
      return true;
    });
    return all;
  }
};

class StoreAccountOnEach : public ::testing::TestWithParam<testing::Backend> {
 protected:
  bool onFile() const { return GetParam() == testing::Backend::kFile; }
};

TEST_P(StoreAccountOnEach, DisjointChangesOfTwoCopiesAreBothStored) {
  QUORVEX_NEED_BACKEND(GetParam());
  // Has to follow the back end check, because the constructor already makes a place on that back
  // end.
  TwoCopies t(GetParam());
  const StoreResult first = StoreAccount(
      t.a, t.a.Loaded, t.a.LoadedRevision,
      TwoCopies::Edited(t.a, [](AccountRecord& r) { r.set(C::DebtorName, "New Debtor"); }));
  EXPECT_EQ(first.outcome, StoreOutcome::kStored);
  // B still shows the account as it was.
  const StoreResult second = StoreAccount(
      t.b, t.b.Loaded, t.b.LoadedRevision,
      TwoCopies::Edited(t.b, [](AccountRecord& r) { r.set(C::StartBalance, "2000.00"); }));
  // B's record still carries the old "Debtor". Writing it whole would undo A's change, so the
  // outdated revision has to lead to a merge.
  EXPECT_EQ(second.outcome, StoreOutcome::kMerged);
  const AccountRecord held = t.stored("Alpha");
  EXPECT_EQ(TrimBlanks(held.get(C::DebtorName)), "New Debtor");
  EXPECT_EQ(TrimBlanks(held.get(C::StartBalance)), "2000.00");
  // What B shows now is what the book holds, at its new revision.
  EXPECT_EQ(t.b.RecordBuffer.get(C::DebtorName), held.get(C::DebtorName));
  // With the new revision in hand, B's next store is not taken for an outdated one.
  EXPECT_EQ(t.b.LoadedRevision, t.b.table->revision());
}

TEST_P(StoreAccountOnEach, AConflictStoresNothingUntilTheChoiceIsStored) {
  QUORVEX_NEED_BACKEND(GetParam());
  for (bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine ? "keep mine" : "take theirs");
    // A fresh book for each choice, since the first round leaves its own receipt stored.
    TwoCopies t(GetParam());
    const auto receipt = [](const char* amount) {
      return [amount](AccountRecord& r) { r.setSlot(C::Payment, 0, amount); };
    };
    ASSERT_EQ(
        StoreAccount(t.a, t.a.Loaded, t.a.LoadedRevision, TwoCopies::Edited(t.a, receipt("150.00")))
            .outcome,
        StoreOutcome::kStored);
    const std::string file = onFile() ? testing::ReadBytes(t.place.file()) : std::string();
    const std::string before = t.records();
    const StoreResult r = StoreAccount(t.b, t.b.Loaded, t.b.LoadedRevision,
                                       TwoCopies::Edited(t.b, receipt("160.00")));
    ASSERT_EQ(r.outcome, StoreOutcome::kConflict);
    EXPECT_EQ(Names(r.merge.conflicts), std::vector<std::string>{"receipt 1 (Payment)"});
    EXPECT_TRUE(t.records() == before) << "stored at once";
    if (onFile()) {
      EXPECT_TRUE(testing::ReadBytes(t.place.file()) == file) << "written at once";
    }
    const AccountRecord& chosen = keepMine ? r.merge.keepingMine : r.merge.takingTheirs;
    // The choice is stored against the revision the conflict was found at, not B's LoadedRevision.
    // That revision is still current, so the record goes in as it is, with kStored and no second
    // merge.
    EXPECT_EQ(StoreAccount(t.b, t.b.Loaded, r.theirRevision, chosen).outcome,
              StoreOutcome::kStored);
    EXPECT_EQ(TrimBlanks(t.stored("Alpha").getSlot(C::Payment, 0)), keepMine ? "160.00" : "150.00");
  }
}

TEST_P(StoreAccountOnEach, DeletesAgainstEditsAndDeletes) {
  QUORVEX_NEED_BACKEND(GetParam());
  struct Case {
    const char* name;
    bool aDeletes;  // else A stores a change
    bool bDeletes;  // else B stores a change
    // Only the outcome that matches bDeletes is checked; the other is left as {} in the rows.
    StoreOutcome bStore;
    store::WriteOutcome bDelete;
    int accountsLeft;
  };
  // When both delete, one account is left by the time B tries, yet the answer is kGone and not
  // kLast: a missing account is reported ahead of the limit. A delete against an edit removes
  // nothing, so both accounts remain.
  const std::vector<Case> cases = {
      {"an edit against a delete", true, false, StoreOutcome::kGoneElsewhere, {}, 1},
      {"both delete", true, true, {}, store::WriteOutcome::kGone, 1},
      {"a delete against an edit", false, true, {}, store::WriteOutcome::kChanged, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCopies t(GetParam());
    if (c.aDeletes) {
      // The second argument is how many accounts must remain. Deleting one of two is allowed here.
      ASSERT_EQ(t.a.table->deleteIfRevision(t.a.LoadedRevision, 1), store::WriteOutcome::kWritten);
    } else {
      ASSERT_EQ(StoreAccount(t.a, t.a.Loaded, t.a.LoadedRevision,
                             TwoCopies::Edited(t.a, [](AccountRecord& r) { r.set(C::Zip, "1"); }))
                    .outcome,
                StoreOutcome::kStored);
    }
    if (c.bDeletes) {
      EXPECT_EQ(t.b.table->deleteIfRevision(t.b.LoadedRevision, 1), c.bDelete);
    } else {
      EXPECT_EQ(StoreAccount(t.b, t.b.Loaded, t.b.LoadedRevision,
                             TwoCopies::Edited(t.b, [](AccountRecord& r) { r.set(C::Zip, "2"); }))
                    .outcome,
                c.bStore);
    }
    EXPECT_EQ(t.a.table->recordCount(), c.accountsLeft);
  }
}

TEST_P(StoreAccountOnEach, TwoCopiesDeletingTheLastTwoAccountsLeaveOne) {
  QUORVEX_NEED_BACKEND(GetParam());
  TwoCopies t(GetParam());
  // A is on Alpha, B moves to Beta; each book still counts two.
  t.b.table->moveLast();
  // Moving alone does not change LoadedRevision; B needs Beta's own for its delete to match.
  LoadCurrentAccount(t.b);
  ASSERT_EQ(t.a.table->recordCount(), 2);
  EXPECT_EQ(t.b.table->deleteIfRevision(t.b.LoadedRevision, 1), store::WriteOutcome::kWritten);
  // Alpha is unchanged, so its revision still fits and only the limit stops the delete. The count
  // of two that A read earlier no longer holds, so the limit must be checked against the book at
  // the moment of the delete.
  EXPECT_EQ(t.a.table->deleteIfRevision(t.a.LoadedRevision, 1), store::WriteOutcome::kLast);
  EXPECT_EQ(testing::CreditorNames(t.place), std::vector<std::string>{"Alpha"});
}

INSTANTIATE_TEST_SUITE_P(Places, StoreAccountOnEach, testing::EachBackend(), testing::BackendName);

}  // namespace
}  // namespace quorvex
