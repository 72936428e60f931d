// The main form with another copy on the same book (a second AccountBook
// open on its file, writing between the form's keys): the conflict
// question and each answer, an account deleted elsewhere while edited, and
// the last account that two copies delete at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accountbook/editing.h"
#include "accountbook/editing_session.h"
#include "book/account_merge.h"

namespace quorvex {
namespace {

using testing::CreditorNames;
using testing::Session;
using testing::Shows;
using testing::StoredAccount;
using testing::Trimmed;
using testing::WorkedExample;

// Another copy on the session's book: it loads `name` and stores it with
// `edit` made, or deletes it.
struct OtherCopy {
  // A handle of its own: LoadCurrentAccount fills Loaded and LoadedRevision here, and both store
  // and remove work from those two, so each of them loads first.
  AccountBook book;
  explicit OtherCopy(const testing::fs::path& dir) { OpenAccountDatabase(book, dir); }
  // The seek lands on the first account at or after `name`, and nothing checks that the names
  // match, so pass the name of an account that is in the book at that moment.
  void load(const std::string& name) {
    book.table->seekGreaterOrEqual(name);
    LoadCurrentAccount(book);
  }
  // Edits a copy, so that book.Loaded stays as it was read and can be handed over as the base of
  // the change. The ASSERT inside only leaves this function; the calling test goes on with a
  // failure recorded.
  void store(const std::string& name, const std::function<void(AccountRecord&)>& edit) {
    load(name);
    AccountRecord mine = book.Loaded;
    edit(mine);
    ASSERT_EQ(StoreAccount(book, book.Loaded, book.LoadedRevision, mine).outcome,
              StoreOutcome::kStored);
  }
  // Deletes by the revision just loaded, so the write counts only if nothing changed the account
  // since; kWritten proves the account is really gone before the form's next key.
  void remove(const std::string& name) {
    load(name);
    ASSERT_EQ(book.table->deleteIfRevision(book.LoadedRevision, 1), store::WriteOutcome::kWritten);
  }
};

// Both sides change the same column from the same base "Alpha": the form makes it "MAlpha", the
// other copy "Other". No merge can keep both, so the form has to ask.
TEST(SharedEditing, BothChangedTheNameAndTheAnswerDecides) {
  struct Case {
    const char* answer;
    int key;
    std::string stored;  // the name the book holds
    bool stillChanged;   // the form still marked as edited
  };
  // In the Cancel case the book and the form end up different: the book keeps "Other" while the
  // field still shows "MAlpha" and stays marked as edited.
  const std::vector<Case> cases = {
      {"Yes keeps mine", key::kEnter, "MAlpha", false},
      {"No takes theirs", 'N', "Other", false},
      {"Cancel goes back to editing", key::kEscape, "Other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each answer leaves the book in another state, so every case gets a session of its own.
    Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
    OtherCopy other(s.dir());
    std::vector<std::string> box;
    std::string shown;
    bool changed = false;
    // Keys and calls are only queued here and play in s.run(). The other copy writes after the
    // form has loaded Alpha and taken the M, but before Alt+U, which is what makes the form's
    // revision stale. The lambdas capture by reference, so the locals must live until run()
    // returns.
    s.toCusName().key(key::kHome).type("M").call([&] {
      other.store("Alpha", [](AccountRecord& r) { r.set(AccountColumn::CusName, "Other"); });
    });
    // The box has to be copied before the answering key closes it, and the form read after that
    // key has taken effect.
    s.alt('U').look(box).key(c.key).call([&] {
      shown = s.v().CusName->text();
      changed = s.p().RecordChanged;
    });
    s.run();
    EXPECT_TRUE(Shows(box, "Another copy changed CusName of this account meanwhile."))
        << ::testing::PrintToString(box);
    EXPECT_TRUE(Shows(box, kChangedElsewhereTitle));
    // The names come in index order: "Beta" precedes both "MAlpha" and "Other", so one expected
    // list fits all three answers.
    EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Beta", c.stored}));
    EXPECT_EQ(Trimmed(shown), c.stillChanged ? "MAlpha" : c.stored);
    EXPECT_EQ(changed, c.stillChanged);
  }
}

TEST(SharedEditing, CancelAtTheChangeQuestionsConflictStaysOnTheAccount) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  OtherCopy other(s.dir());
  std::vector<std::string> box;
  std::string shown;
  bool changed = false;
  s.toCusName().key(key::kHome).type("M").call([&] {
    other.store("Alpha", [](AccountRecord& r) { r.set(AccountColumn::CusName, "Other"); });
  });
  // Next asks to store the change; Yes meets the other's name; Cancel.
  s.alt('N').key(key::kEnter).look(box).key(key::kEscape).call([&] {
    // Had Next moved on in spite of the Cancel, the field would show Beta here instead of the
    // edited name.
    shown = s.v().CusName->text();
    changed = s.p().RecordChanged;
  });
  s.run();
  EXPECT_TRUE(Shows(box, "Another copy changed CusName of this account meanwhile."))
      << ::testing::PrintToString(box);
  EXPECT_EQ(Trimmed(shown), "MAlpha");
  EXPECT_TRUE(changed);
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Beta", "Other"}));
}

TEST(SharedEditing, ChangesToOtherFieldsAreMergedAndTheStatusLineSaysSo) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  OtherCopy other(s.dir());
  std::string status, zip;
  // The form touches only the name and the other copy only the zip, so no column has two new
  // values and nothing needs asking. That is why no answering key follows Alt+U below.
  s.toCusName().key(key::kHome).type("M").call([&] {
    other.store("Alpha", [](AccountRecord& r) { r.set(AccountColumn::Zip, "12345"); });
  });
  s.alt('U').call([&] {
    status = s.v().LblCheck->caption;
    zip = s.v().Zip->text();
  });
  s.run();
  EXPECT_EQ(status, kMergedText);
  EXPECT_EQ(Trimmed(zip), "12345");
  // Looking the account up under the form's new name and finding the other copy's zip there proves
  // that both edits ended in one stored record.
  EXPECT_EQ(Trimmed(StoredAccount(s.dir(), "MAlpha").get(AccountColumn::Zip)), "12345");
}

TEST(SharedEditing, AnAccountDeletedElsewhereIsStoredAgainOrLeft) {
  struct Case {
    const char* answer;
    int key;
    // The creditor names left in the book afterwards; `shown` is the account the form then stands
    // on.
    std::vector<std::string> names;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Yes stores it again", key::kEnter, {"Alpha", "Beta"}, "Alpha"},
      {"No drops the edits", 'N', {"Beta"}, "Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
    OtherCopy other(s.dir());
    std::vector<std::string> box;
    std::string shown;
    // The typed blank marks the account as edited without changing its trimmed name, so "Alpha"
    // can still be expected when it is stored again.
    s.toCusName().key(key::kEnd).type(" ").call([&] { other.remove("Alpha"); });
    s.alt('U').look(box).key(c.key).call([&] { shown = s.v().CusName->text(); });
    s.run();
    EXPECT_TRUE(Shows(box, "Another copy deleted this account meanwhile."))
        << ::testing::PrintToString(box);
    EXPECT_EQ(CreditorNames(s.dir()), c.names);
    EXPECT_EQ(Trimmed(shown), c.shown);
  }
}

TEST(SharedEditing, TwoCopiesDeletingTheLastTwoAccountsLeaveOne) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  OtherCopy other(s.dir());
  std::string status;
  // The form still counts two when the other copy deletes Beta.
  s.call([&] { other.remove("Beta"); });
  // The form stands on Alpha, now the only account left. The delete must go by what the book holds
  // and not by the form's old count of two: Alpha stays, and the status line drops to one record.
  s.alt('T').key(key::kEnter).call([&] { status = s.v().LblCheck->caption; });
  s.run();
  EXPECT_EQ(CreditorNames(s.dir()), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(status, "Records:  1");
}

}  // namespace
}  // namespace quorvex
