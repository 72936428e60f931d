/*
 * Drives the whole program with scripted keys and clicks on a small book, and checks how edits are
 * noticed, stored, refused or dropped, and how fields are prepared when the cursor enters them. A
 * Session writes the book first. The test then queues its steps, and nothing it queued happens
 * until run() plays them in order. Lambdas queued with call(), look() or focusAt() copy texts out
 * at their point in the script into locals of the test, so those locals must outlive run().
 * Expectations come after run() and compare these snapshots, and often also the names or columns
 * read back from the book.
 */
#include "accountbook/editing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "accountbook/book_backup_prompt.h"
#include "accountbook/editing_session.h"
#include "accountbook/navigation.h"

namespace quorvex {
namespace {

using testing::Account;
using testing::CreditorNames;
using testing::Session;
using testing::Shows;
using testing::StoredAccount;
using testing::Trimmed;
using testing::WorkedExample;

// Column text can carry padding blanks, so it is compared without them; a column of blanks only
// gives "".
std::string Field(const AccountRecord& r, AccountColumn c) { return Trimmed(r.get(c)); }

// ---- Change monitoring --------------------------------------------------------

struct AnswerCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  int answerKey;  // Enter picks Yes, N picks No
  // What Alpha's Zip column holds afterwards: the typed "Z" if the edit was stored, "" if it was
  // dropped.
  const char* storedZip;
};

// The instantiation below runs under the name Answers/ChangeQuestionTest, so the plain TESTs that
// reuse the suite name do not clash with it. Those have no parameter and cannot call GetParam().
class ChangeQuestionTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ChangeQuestionTest, EditedZipIsOfferedBeforeNext) {
  const AnswerCase& c = GetParam();
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> box;
  std::string shown, status;
  s.toCusName();
  for (int i = 0; i < 4; ++i) s.key(key::kDown);  // to Zip
  // Alt+N asks for the next account while Zip is edited. look() runs before the answer key, so it
  // catches the question still open; the lambda runs after the answer, when the next account
  // should be on the form.
  s.type("Z").alt('N').look(box).key(c.answerKey).call([&] {
    shown = s.v().CusName->text();
    status = s.v().LblCheck->caption;
  });
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kRecordChangedQuestion))) << ::testing::PrintToString(box);
  EXPECT_TRUE(Shows(box, kRecordChangedTitle));
  EXPECT_EQ(Trimmed(shown), "Beta");
  // The same count is expected for both answers: storing an edit changes a row and never adds one.
  EXPECT_EQ(status, "Records:  2");
  // Looked up by the creditor name, which this edit leaves alone, so the same key finds the
  // account after Yes and after No.
  EXPECT_EQ(Field(StoredAccount(s.dir(), "Alpha"), AccountColumn::Zip), c.storedZip);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangeQuestionTest,
                         ::testing::Values(AnswerCase{"Yes", key::kEnter, "Z"},
                                           AnswerCase{"No", 'N', ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// Answering No skips the store but does not clear the changed mark. Here the action that asked, a
// find, is then cancelled and the account stays on the form, so leaving it with Alt+N has to ask a
// second time.
TEST(ChangeQuestionTest, NoThenEmptyFindKeepsTheAccountMarkedAsChanged) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> first, second;
  std::string focusAfterFind, shown;
  s.toCusName().key(key::kHome).type("x");
  s.ctrl('F').look(first).key('N');             // No
  s.key(key::kEscape).focusAt(focusAfterFind);  // the find prompt cancelled
  s.alt('N').look(second).key('N').call([&] { shown = s.v().CusName->text(); });
  s.run();
  EXPECT_TRUE(Shows(first, std::string(kRecordChangedQuestion)));
  EXPECT_EQ(focusAfterFind, "CusName");
  EXPECT_TRUE(Shows(second, std::string(kRecordChangedQuestion)))
      << ::testing::PrintToString(second);
  EXPECT_EQ(Trimmed(shown), "Beta");
  // No was answered both times, so the typed "x" must not have reached the book.
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST(ChangeQuestionTest, EscKeepsTheQuestionOpenAndTheEdits) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> afterEsc;
  std::string shown;
  s.toCusName().key(key::kHome).type("x").alt('N').key(key::kEscape).look(afterEsc);
  // The question is still open after Esc, so this Enter lands on it and picks Yes. Had Esc closed
  // it, the Enter would go to the form and "xAlpha" would not be stored.
  s.key(key::kEnter).call([&] { shown = s.v().CusName->text(); });  // Yes
  s.run();
  EXPECT_TRUE(Shows(afterEsc, std::string(kRecordChangedQuestion)))
      << ::testing::PrintToString(afterEsc);
  // The names come in creditor order, so the renamed account moves behind Beta.
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Beta", "xAlpha"}));
}

TEST(ChangeQuestionTest, ProgramFillingFieldsIsNoEdit) {
  // Next shows another account and moves the cursor; neither is an edit.
  Session s({WorkedExample("Alpha"), WorkedExample("Beta"), WorkedExample("Gamma")});
  std::vector<std::string> screen;
  std::string shown;
  // Starting on Alpha, the first Alt+N fills the form with Beta and the second with Gamma. If
  // filling the fields set the changed mark, a question would be on the screen here and Gamma
  // would not be reached.
  s.alt('N').alt('N').look(screen).call([&] { shown = s.v().CusName->text(); });
  s.run();
  EXPECT_FALSE(Shows(screen, std::string(kRecordChangedQuestion)));
  EXPECT_EQ(Trimmed(shown), "Gamma");
}

// Keys that change a field without typing a character are edits as well.
struct KeyEditCase {
  const char* what;
  // Queues the keys of the edit only; the test adds Alt+N and the answer itself.
  std::function<void(Session&)> edit;
  // Serves as the key for finding the account again, so it differs from "Alpha" when the edit
  // changes the name itself.
  const char* storedName;  // the creditor name after the edit
  AccountColumn column;
  const char* stored;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter. Without it
// the struct, which holds a std::function, would be shown as raw bytes.
void PrintTo(const KeyEditCase& c, std::ostream* os) { *os << c.what; }

// Each case makes one edit that never arrives as a typed character, so the changed mark has to
// come from the key going down.
class KeyEditTest : public ::testing::TestWithParam<KeyEditCase> {};

TEST_P(KeyEditTest, EditIsOfferedBeforeNext) {
  const KeyEditCase& c = GetParam();
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> box;
  c.edit(s);
  s.alt('N').look(box).key(key::kEnter);  // Yes
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kRecordChangedQuestion))) << ::testing::PrintToString(box);
  EXPECT_EQ(Field(StoredAccount(s.dir(), c.storedName), c.column), c.stored);
}

// Entering the balance selects its whole text, so Shift+Delete cuts all of it and the emptied
// field is stored as ".00". Delete at the start of the name takes one character, "Alpha" to
// "lpha", and that is also the name the account is then found by.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEditTest,
    ::testing::Values(
        KeyEditCase{"DeleteInTheName",
                    [](Session& s) { s.toCusName().key(key::kHome).key(key::kDelete); }, "lpha",
                    AccountColumn::CusName, "lpha"},
        KeyEditCase{"CutTheBalance",
                    [](Session& s) { s.toStartBalance().key(key::kDelete, shift::kShift); },
                    "Alpha", AccountColumn::StartBalance, ".00"},
        KeyEditCase{"PasteIntoTheZip",
                    [](Session& s) {
                      // Runs as a script step, so the clipboard is filled after the start-up and
                      // before the paste below.
                      s.call([&s] { s.p().toolkit.setClipboardText("12345"); });
                      s.toCusName();
                      for (int i = 0; i < 4; ++i) s.key(key::kDown);
                      // Shift+Insert is the paste; Insert alone would not count as an edit.
                      s.key(key::kInsert, shift::kShift);
                    },
                    "Alpha", AccountColumn::Zip, "12345"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Update -------------------------------------------------------------------

TEST(UpdateTest, StoresTheFormAndShowsWhatWasStored) {
  Session s({WorkedExample("Alpha")});
  // One character more than the 40 the name holds, to show that the extra one is gone both from
  // the form and from the book.
  const std::string longName(41, 'N');
  std::string shown, focus, status;
  std::vector<std::string> screen;
  s.toCusName().key(key::kEnd);
  // Backspaces from the end of the text. Forty are enough for a name of any length the field can
  // hold, so what is typed next starts in an empty field.
  s.type(std::string(40, '\b'));
  s.type(longName).alt('U').focusAt(focus).call([&] {
    shown = s.v().CusName->text();
    status = s.v().LblCheck->caption;
  });
  // Stored: moving on asks nothing.
  s.alt('N').look(screen).key(key::kEnter);
  s.run();
  EXPECT_EQ(shown, std::string(40, 'N'));
  EXPECT_EQ(focus, "StartBalance");
  EXPECT_EQ(status, "Records:  1");
  EXPECT_FALSE(Shows(screen, std::string(kRecordChangedQuestion)));
  EXPECT_TRUE(Shows(screen, std::string(kLastRecordMessage)));
  // The form and the book must agree: Update shows the text as stored, not as typed.
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{std::string(40, 'N')}));
}

// A full disk, as the store meets it: while on, no file of the process may
// grow (the store's journal cannot be written, EFBIG).
class FullDisk {
 public:
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write just fails. Call off() before calling on() again, or the tiny limit would
  // be saved as the one to restore.
  void on() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tiny = saved_;
    // Only the soft limit is lowered. The hard one stays, so that off() can raise the soft limit
    // again without privileges.
    tiny.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &tiny);
    on_ = true;
  }
  // May be called at any time and more than once; it touches the limit only when on() has run
  // since the last off().
  void off() {
    if (on_) setrlimit(RLIMIT_FSIZE, &saved_);
    on_ = false;
  }
  // The limit belongs to the whole process, so it must not outlive the test and fail the writes of
  // the tests after it.
  ~FullDisk() { off(); }

 private:
  rlimit saved_{};
  bool on_ = false;
};

TEST(UpdateTest, FullDiskShowsTheErrorAndKeepsTheEdits) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> backupBox, box, question;
  std::string shown;
  // Declared after the session and so destroyed before it: the limit is lifted by the time the
  // session is torn down.
  FullDisk disk;
  // The limit starts inside the script, because the session's constructor and the start-up must
  // still be able to write their files.
  s.toCusName().key(key::kHome).type("ZZ").call([&] { disk.on(); });
  // The run's backup, made before its first change, fails first: said once, and on.
  s.alt('U').look(backupBox).key(key::kEnter).look(box).key(key::kEnter).call([&] {
    disk.off();
    shown = s.v().CusName->text();
  });
  // The edits are still offered when the account is left.
  s.alt('N').look(question).key('N');
  s.run();
  EXPECT_TRUE(Shows(backupBox, std::string(kBackupFailedText)))
      << ::testing::PrintToString(backupBox);
  EXPECT_TRUE(Shows(box, "Disk full        Error #  61")) << ::testing::PrintToString(box);
  EXPECT_EQ(Trimmed(shown), "ZZAlpha");
  EXPECT_TRUE(Shows(question, std::string(kRecordChangedQuestion)));
  // The failed store must leave the book whole: neither "ZZAlpha" nor a missing Alpha.
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST(UpdateTest, FailedStoreOnTheChangeQuestionStaysOnTheAccount) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::string shown;
  FullDisk disk;
  s.toCusName().key(key::kHome).type("ZZ").call([&] { disk.on(); });
  // Next, Yes: the store fails, so Next must not throw the edits away.
  s.alt('N').key(key::kEnter).key(key::kEnter).call([&] {
    disk.off();
    shown = s.v().CusName->text();
  });
  s.run();
  // Alpha's form with its typing, not Beta: a Yes that could not be carried out also stops the
  // move to the next account.
  EXPECT_EQ(Trimmed(shown), "ZZAlpha");
  // Read from the program after the run. The mark may be cleared only by a store that worked,
  // otherwise the next move would drop the typing without asking.
  EXPECT_TRUE(s.p().RecordChanged);
}

TEST(UpdateTest, StatusLineShowsTheCountAgainAfterAStoreThatAnotherProgramBlocked) {
  Session s({WorkedExample("Alpha")});
  // Another program (the stock client, say) holds the book in a write: even
  // the count cannot be read until it is done.
  sqlite3* other = nullptr;
  std::vector<std::string> box;
  std::string status;
  // The lock is taken inside the script, once the program has already opened the book. The ASSERT
  // macros return from the lambda only; the script goes on after a failure.
  s.toCusName().key(key::kHome).type("Z").call([&] {
    ASSERT_EQ(sqlite3_open((s.dir() / "QUORVEX.MDB").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  });
  s.alt('U').look(box).key(key::kEnter).call([&] {
    // Read before the ROLLBACK below, while the book is still locked, so the caption has to come
    // back without a new count from the book.
    status = s.v().LblCheck->caption;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  s.run();
  EXPECT_TRUE(Shows(box, "Permission denied        Error #  70")) << ::testing::PrintToString(box);
  EXPECT_EQ(status, "Records:  1");
}

TEST(UpdateTest, TypingAfterAClickOrEndNeverLandsInThePadding) {
  // The stored name comes padded to 40 blanks; the caret stops after the text.
  Account blank;
  // The first account has a blank name, so it sorts before Beta and is the one shown at the start.
  Session s({blank, WorkedExample("Beta")});
  std::string name;
  // The click lands in the middle of the name field, which holds nothing but blanks. The caret has
  // to go to the start, or "Smith" would be stored with blanks in front of it.
  s.clickOn(*s.v().CusName).type("Smith").alt('U');
  // Once renamed, Smith sorts behind Beta, so Alt+P leads back to Beta. End must stop after the
  // "a" for the typed "s" to give "Betas".
  s.alt('P').toCusName().key(key::kEnd).type("s").alt('U').call(
      [&] { name = s.v().CusName->text(); });
  s.run();
  // Five letters and 35 blanks make the 40 characters of the name as it is shown after the store.
  EXPECT_EQ(name, "Betas" + std::string(35, ' '));
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Betas", "Smith"}));
}

// ---- New ----------------------------------------------------------------------

TEST(NewTest, NewAccountIsStoredAtOnceAndShownBlank) {
  std::vector<Account> five;
  for (const char* name : {"Able", "Baker", "Charlie", "Dog", "Easy"})
    five.push_back(WorkedExample(name));
  Session s(five);
  std::string focus, status, name, balance, caption;
  // No Update is pressed, so the new account in the book and the count of 6 come from Alt+R alone.
  s.alt('R').focusAt(focus).call([&] {
    status = s.v().LblCheck->caption;
    name = s.v().CusName->text();
    balance = s.v().StartBalance->text();
    caption = s.v().CurrentBal->caption;
  });
  s.run();
  EXPECT_EQ(focus, "CusName");
  EXPECT_EQ(status, "Records:  6");
  EXPECT_EQ(Trimmed(name), "");
  EXPECT_EQ(Trimmed(balance), "");
  EXPECT_EQ(Trimmed(caption), "");
  // The blank name sorts before all the others.
  EXPECT_EQ(CreditorNames(s.dir()),
            (std::vector<std::string>{"", "Able", "Baker", "Charlie", "Dog", "Easy"}));
}

TEST(NewTest, FullDiskLeavesTheShownAccountAndTheBookAsTheyWere) {
  Session s({WorkedExample("Alpha")});
  std::vector<std::string> box, question;
  std::string shown, status;
  FullDisk disk;
  s.toCusName().key(key::kHome).type("Z").call([&] { disk.on(); });
  // The change question, No; the run's backup fails (Enter), then the
  // insert of the blank account.
  s.alt('R').key('N').key(key::kEnter).look(box).key(key::kEnter).call([&] {
    disk.off();
    shown = s.v().CusName->text();
    status = s.v().LblCheck->caption;
  });
  // The form still holds the unsaved typing, still marked as changed.
  s.alt('N').look(question).key('N');
  s.run();
  EXPECT_TRUE(Shows(box, "Disk full        Error #  61")) << ::testing::PrintToString(box);
  // No means "do not store", not "put the old text back": the typed "Z" stays on the form when the
  // new account cannot be added.
  EXPECT_EQ(Trimmed(shown), "ZAlpha");
  // The insert failed, so the count must not have moved on to 2.
  EXPECT_EQ(status, "Records:  1");
  EXPECT_TRUE(Shows(question, std::string(kRecordChangedQuestion)));
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha"}));
}

TEST(NewTest, TypedNameOfTheNewAccountIsStoredByUpdate) {
  Session s({WorkedExample("Baker")});
  // Alt+R leaves the cursor in the creditor name, so the typing goes there without any key to
  // reach the field.
  s.alt('R').key(key::kHome).type("Able").alt('U');
  s.run();
  // Only two names, and none of them blank: Update fills the row that Alt+R added and does not add
  // another.
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Able", "Baker"}));
}

// ---- Delete -------------------------------------------------------------------

TEST(DeleteTest, OkDeletesTheShownAccountAndShowsTheFirst) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta"), WorkedExample("Gamma")});
  std::vector<std::string> box;
  std::string shown, focus, status;
  // Alt+N goes to Beta first, so that the deleted account has a neighbour on both sides. The form
  // must then show Alpha, the first account, and not Gamma, which followed the deleted one.
  s.alt('N').alt('T').look(box).key(key::kEnter).focusAt(focus).call([&] {
    shown = s.v().CusName->text();
    status = s.v().LblCheck->caption;
  });
  s.run();
  EXPECT_TRUE(Shows(box, std::string(kDeleteQuestion)));
  EXPECT_TRUE(Shows(box, kConfirmTitle));
  EXPECT_EQ(Trimmed(shown), "Alpha");
  EXPECT_EQ(focus, "CusName");
  EXPECT_EQ(status, "Records:  2");
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST(DeleteTest, LastAccountStaysAndUnsavedTypingGoes) {
  Session s({WorkedExample("Only")});
  std::vector<std::string> screen;
  std::string shown, status;
  // The delete is confirmed with Enter, yet the only account stays in the book. What goes is the
  // typing: the form shows the stored name again.
  s.toCusName().key(key::kHome).type("xyz").alt('T').key(key::kEnter).call([&] {
    shown = s.v().CusName->text();
    status = s.v().LblCheck->caption;
  });
  // Nothing is offered for storing when the account is left.
  s.alt('N').look(screen).key(key::kEnter);
  s.run();
  EXPECT_EQ(Trimmed(shown), "Only");
  EXPECT_EQ(status, "Records:  1");
  // The dropped typing must also take the changed mark with it, so that Alt+N leads straight to
  // the last-record message.
  EXPECT_FALSE(Shows(screen, std::string(kRecordChangedQuestion)));
  EXPECT_TRUE(Shows(screen, std::string(kLastRecordMessage)));
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Only"}));
}

TEST(DeleteTest, CancelKeepsTheAccountAndItsEdits) {
  Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
  std::vector<std::string> question;
  std::string shown;
  // Esc on the delete question is its Cancel.
  s.toCusName().key(key::kHome).type("x").alt('T').key(key::kEscape).call([&] {
    shown = s.v().CusName->text();
  });
  s.alt('N').look(question).key(key::kEnter);
  s.run();
  EXPECT_EQ(Trimmed(shown), "xAlpha");
  // Cancel meant "do nothing": the typing is still offered for storing.
  EXPECT_TRUE(Shows(question, std::string(kRecordChangedQuestion)));
  EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Beta", "xAlpha"}));
}

TEST(DeleteTest, EnterAfterACancelledDeleteNeverDeletes) {
  // By its access key and by a click: either way the cursor comes back to
  // the field, and Enter moves on from there instead of asking again.
  for (bool click : {false, true}) {
    // A new session, and so a new book, for each of the two ways.
    Session s({WorkedExample("Alpha"), WorkedExample("Beta")});
    std::string focus, after;
    s.toCusName();
    if (click)
      s.clickOn(*s.v().CmdDelete);
    else
      s.alt('T');
    // If the cursor stayed on the button, the first Enter would press it and the second would
    // confirm the delete. From the creditor name, each Enter moves one field on, and two of them
    // reach City.
    s.key(key::kEscape).focusAt(focus).key(key::kEnter).key(key::kEnter).focusAt(after);
    s.run();
    EXPECT_EQ(focus, "CusName") << (click ? "click" : "Alt+T");
    EXPECT_EQ(after, "City") << (click ? "click" : "Alt+T");
    EXPECT_EQ(CreditorNames(s.dir()), (std::vector<std::string>{"Alpha", "Beta"}));
  }
}

// ---- Field preparation ----------------------------------------------------------

struct TermsCase {
  const char* what;
  const char* balance;
  const char* rate;
  const char* startDate;
  // Also steers the script: a case with a message needs one more key to close the box.
  const char* message;  // "" when the receipt cell is entered
  // Where the cursor must be in the end: in the field that has to be corrected, or in the receipt
  // cell when the terms are good.
  const char* focus;
};

class ReceiptNeedsTermsTest : public ::testing::TestWithParam<TermsCase> {};

TEST_P(ReceiptNeedsTermsTest, AmountCellChecksTheTermsFirst) {
  const TermsCase& c = GetParam();
  Account a;
  a.CusName = "Terms";
  a.StartBalance = c.balance;
  a.InterestRate = c.rate;
  a.StartDate = c.startDate;
  Session s({a});
  std::vector<std::string> screen;
  std::string focus, startDate;
  s.alt('1').look(screen);
  // Pressed only when a box is expected. With no box open, Enter would move the cursor out of the
  // receipt cell before focusAt() reads it.
  if (*c.message) s.key(key::kEnter);
  s.focusAt(focus).call([&] { startDate = s.v().StartDate->text(); });
  s.run();
  if (*c.message) {
    EXPECT_TRUE(Shows(screen, c.message)) << ::testing::PrintToString(screen);
  } else {
    // Checks for each of the three messages, so that a refusal for another reason is noticed too.
    for (std::string_view m : {kNeedBalanceMessage, kNeedRateMessage, kNeedDateMessage})
      EXPECT_FALSE(Shows(screen, std::string(m)));
  }
  EXPECT_EQ(focus, c.focus);
  // A starting date that is no date is emptied for retyping.
  if (std::string_view(c.focus) == "StartDate") {
    // Applies only to the cases that are sent back to the date.
    EXPECT_EQ(startDate, "");
  }
}

// The cases sit on the edges of the check. A balance of 0.50 is refused and 1 passes; a rate of
// 0.75 is refused and 1 passes; 12-31-2078 is the last date accepted, one day before the refused
// 01-01-2079; 12-31-1752 is too early; and "1993" is not a full date.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptNeedsTermsTest,
    ::testing::Values(TermsCase{"balance_half", "0.50", "10", "01-01-1993",
                                " Please enter a starting Balance ", "StartBalance"},
                      TermsCase{"balance_one_rate_below_one", "1", "0.75", "01-01-1993",
                                " Please enter the Interest Rate ", "InterestRate"},
                      TermsCase{"last_day_of_2078", "1", "1", "12-31-2078", "", "Payment(0)"},
                      TermsCase{"first_day_of_2079", "1", "1", "01-01-2079",
                                " Please enter a starting Date ", "StartDate"},
                      TermsCase{"before_1753", "1", "1", "12-31-1752",
                                " Please enter a starting Date ", "StartDate"},
                      TermsCase{"not_a_date", "1", "1", "1993", " Please enter a starting Date ",
                                "StartDate"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PrepareTest, FieldsSelectTheirTrimmedTextOnFocus) {
  Account a = WorkedExample();
  // Receipt 1 holds a real amount and receipt 2 a zero one, which is the cell that must be emptied
  // on entry.
  a.Payment = {"   100.00", "     0.00"};
  Session s({a});
  struct Seen {
    std::string text, selected;
  };
  Seen balance, rate, date0, date5, payment1;
  // Returns a step for call(), which reads the box when the script gets there. It keeps references
  // to both arguments, so each Seen must live until run() is over.
  auto seen = [&](Seen& into, const ui::TextBox& box) {
    return [&into, &box] {
      into.text = box.text();
      into.selected = box.selText();
    };
  };
  s.toStartBalance().call(seen(balance, *s.v().StartBalance));
  s.key(key::kDown).call(seen(rate, *s.v().InterestRate));
  s.toDate(0).call(seen(date0, s.v().Date[0]));
  s.toDate(5).call(seen(date5, s.v().Date[5]));
  s.toPayment(1).call(seen(payment1, s.v().Payment[1]));
  s.run();
  EXPECT_EQ(balance.text, "1000.00");
  EXPECT_EQ(balance.selected, "1000.00");
  // The rate keeps its blanks (all 8 of the column); the first seven characters are selected.
  EXPECT_EQ(rate.text, "  10.00 ");
  // The column is eight wide, two blanks, "10.00" and one blank; the last blank is left out of the
  // selection.
  EXPECT_EQ(rate.selected, "  10.00");
  // A date's NumericValue is its month: 02-01-1993 stays.
  EXPECT_EQ(date0.text, "02-01-1993");
  EXPECT_EQ(date0.selected, "02-01-1993");
  // A slot of blanks is emptied.
  EXPECT_EQ(date5.text, "");
  // An amount worth less than a cent is emptied.
  EXPECT_EQ(payment1.text, "");
}

// A click into a field prepares it exactly as the keys that lead there do:
// its text selected (the rate's first seven characters), so that what is
// typed replaces it, not typed in front of it at the clicked cell.
TEST(PrepareTest, AClickPreparesAFieldAsTheKeysDo) {
  struct Case {
    const char* what;
    std::function<ui::TextBox&(Vemo&)> field;
    std::function<void(Session&)> keys;
    // If the field was prepared, the typed character has replaced the selection and only what lay
    // outside it is left.
    std::string typed, text;  // the field's text after typing
  };
  // The rate is the odd one: seven of its eight characters are selected, so typing "7" leaves the
  // eighth, a blank, and gives "7 ". In the other fields the typed character is all that remains.
  const Case cases[] = {
      {"Begin Balance", [](Vemo& v) -> ui::TextBox& { return *v.StartBalance; },
       [](Session& s) { s.toStartBalance(); }, "7", "7"},
      {"Interest Rate", [](Vemo& v) -> ui::TextBox& { return *v.InterestRate; },
       [](Session& s) { s.toInterestRate(); }, "7", "7 "},
      {"Starting Date", [](Vemo& v) -> ui::TextBox& { return *v.StartDate; },
       [](Session& s) { s.toStartDate(); }, "0", "0"},
      {"receipt 1's amount", [](Vemo& v) -> ui::TextBox& { return v.Payment[0]; },
       [](Session& s) { s.toPayment(0); }, "7", "7"},
      {"receipt 2's date", [](Vemo& v) -> ui::TextBox& { return v.Date[1]; },
       [](Session& s) { s.toDate(1); }, "0", "0"},
  };
  for (const Case& c : cases) {
    // Both ways must end in the same text, and each gets its own session because the typing
    // changes the form.
    for (const bool click : {false, true}) {
      // The receipt cells can be entered only with a valid balance, rate and starting date, so the
      // example account has to have them.
      Session s({WorkedExample()});
      std::string text;
      if (click) {
        // From the creditor's name, a click on the first cell of the field.
        s.toCusName();
        // The first cell, not the middle that clickOn() uses: a click that merely set the caret
        // would put the typed character in front of the old text, which the comparison would show.
        const Rect r = c.field(s.v()).screenRect();
        s.script().click(r.col, r.row);
      } else {
        c.keys(s);
      }
      s.type(c.typed).call([&] { text = c.field(s.v()).text(); });
      s.run();
      EXPECT_EQ(text, c.text) << c.what << (click ? ", clicked" : ", by keys");
    }
  }
}

TEST(PrepareTest, NameFieldsKeepTheirText) {
  Session s({WorkedExample("  Spaced")});
  std::string name;
  s.toCusName().call([&] { name = s.v().CusName->text(); });
  s.run();
  // The two leading blanks are still there: unlike the amounts, a name is not trimmed when it gets
  // the focus.
  EXPECT_EQ(name.substr(0, 8), "  Spaced");
  // The trailing blanks stay as well, 8 characters of text and 32 of padding.
  EXPECT_EQ(name.size(), 40u);
}

}  // namespace
}  // namespace quorvex
