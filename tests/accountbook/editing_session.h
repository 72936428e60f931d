// A headless session of the whole program on a book made for the test: the
// book is written to a fresh folder first, then the program starts on it, the
// About box is closed with Enter, and the test scripts what a user types.
//
// Screen cells: the form fills the 80 x 25 screen; its menu bar is row 0, so
// a control at form row r is on screen row r + 1 (screenRect() tells).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accountbook/account_database.h"
#include "accountbook/account_record.h"
#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex::testing {

namespace fs = std::filesystem;

// A fresh folder per test, under the build's test area.
inline fs::path FreshBookDir() { return FreshDir("editing"); }

// An account built field by field for a test book.
struct Account {
  std::string CusName, State, City, DebtorName;
  std::string StartBalance, InterestRate, StartDate;
  std::vector<std::string> Payment, Date, CkNum;  // slots 0, 1, ...
  std::string CurrentBal, Interest, Principal;

  AccountRecord record() const {
    AccountRecord r;
    using C = AccountColumn;
    r.set(C::CusName, CusName);
    r.set(C::State, State);
    r.set(C::City, City);
    r.set(C::DebtorName, DebtorName);
    r.set(C::StartBalance, StartBalance);
    r.set(C::InterestRate, InterestRate);
    r.set(C::StartDate, StartDate);
    for (std::size_t i = 0; i < Payment.size(); ++i)
      r.setSlot(C::Payment, static_cast<int>(i), Payment[i]);
    for (std::size_t i = 0; i < Date.size(); ++i) r.setSlot(C::Date, static_cast<int>(i), Date[i]);
    for (std::size_t i = 0; i < CkNum.size(); ++i)
      r.setSlot(C::CkNum, static_cast<int>(i), CkNum[i]);
    r.set(C::CurrentBal, CurrentBal);
    r.set(C::Interest, Interest);
    r.set(C::Principal, Principal);
    return r;
  }
};

// The account of the worked example, before its receipts are computed:
// 1000.00 at 10.00 from 01-01-1993, two receipts of 100.00. The captions
// hold stale texts, so that a recomputation shows.
inline Account WorkedExample(std::string name = "Worked Example") {
  Account a;
  a.CusName = std::move(name);
  a.StartBalance = "   1000.00";
  a.InterestRate = "  10.00";
  a.StartDate = "01-01-1993";
  a.Payment = {"   100.00", "   100.00"};
  a.Date = {"02-01-1993", "03-01-1993"};
  a.CkNum = {"Check 101", "Cash"};
  a.CurrentBal = "Balance stale";
  a.Interest = "Interest stale";
  a.Principal = "Principal stale";
  return a;
}

// Writes a book holding exactly `accounts` (one empty account when none).
inline void WriteBook(const fs::path& dir, const std::vector<Account>& accounts) {
  AccountBook book;
  OpenAccountDatabase(book, dir);
  if (accounts.empty()) return;
  book.table->moveFirst();
  book.table->update(accounts.front().record().bytes());
  for (std::size_t i = 1; i < accounts.size(); ++i)
    book.table->insert(accounts[i].record().bytes());
}

// The names of all accounts in the book, in creditor order (read without
// the lock, as the session's program may still hold it).
inline std::vector<std::string> CreditorNames(const fs::path& dir) {
  auto table = OpenAccountTable(dir);
  AccountRecord record;
  std::vector<std::string> names;
  for (table->moveFirst(); !table->endOfTable(); table->moveNext()) {
    table->retrieve(record.bytes());
    std::string name = record.get(AccountColumn::CusName);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// One stored account by creditor name (the first with it).
inline AccountRecord StoredAccount(const fs::path& dir, std::string_view name) {
  auto table = OpenAccountTable(dir);
  AccountRecord record;
  table->seekGreaterOrEqual(name);
  EXPECT_FALSE(table->endOfTable()) << name;
  if (!table->endOfTable()) table->retrieve(record.bytes());
  return record;
}

// True when a row of a remembered screen holds `text` (UTF-8).
inline bool Shows(const std::vector<std::string>& screen, std::string_view text) {
  for (const std::string& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

inline std::string Trimmed(std::string s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

class Session {
 public:
  explicit Session(const std::vector<Account>& accounts = {})
      : backend_(clock_), tk_(backend_, clock_) {
    using namespace std::chrono_literals;
    clock_.setLocal(std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + 10h);
    dir_ = FreshBookDir();
    WriteBook(dir_, accounts);
    WriteHelpFile(dir_);
    p_ = std::make_unique<Program>(tk_, "", dir_);
    backend_.key(key::kEnter);  // closes the About box of the start-up
  }

  Program& p() { return *p_; }
  Vemo& v() { return p_->vemo; }
  HeadlessBackend& script() { return backend_; }
  ManualClock& clock() { return clock_; }
  const HeadlessBackend& screen() const { return backend_; }
  const fs::path& dir() const { return dir_; }

  // Script steps.
  Session& type(std::string_view text) {
    backend_.type(text);
    return *this;
  }
  Session& key(int code, int shift = 0) {
    backend_.key(code, shift);
    return *this;
  }
  Session& alt(char letter) {
    backend_.key(letter, shift::kAlt);
    return *this;
  }
  Session& ctrl(char letter) {
    backend_.key(letter, shift::kCtrl);
    return *this;
  }
  // A mouse click in the middle of the first row of a control.
  Session& clickOn(const ui::Control& c) {
    const Rect r = c.screenRect();
    backend_.click(r.col + r.width / 2, r.row);
    return *this;
  }
  // Keyboard ways into the fields (the debtor frame hidden): the labels'
  // access keys lead to StartBalance (Alt+B), CusName (Alt+A) and the amount
  // cells of receipts 1, 13 and 25 (Alt+1, Alt+3, Alt+5); Down walks on.
  Session& toStartBalance() { return alt('B'); }
  Session& toInterestRate() { return alt('B').key(key::kDown); }
  Session& toStartDate() { return alt('B').key(key::kDown).key(key::kDown); }
  Session& toCusName() { return alt('A'); }
  Session& toPayment(int i) {
    alt(i < 12 ? '1' : i < 24 ? '3' : '5');
    for (int k = 0; k < i % 12; ++k) key(key::kDown);
    return *this;
  }
  // Tab from the amount skips the hidden reference cell.
  Session& toDate(int i) {
    toPayment(i - i % 12).key(key::kTab);
    for (int k = 0; k < i % 12; ++k) key(key::kDown);
    return *this;
  }
  // Shift+Tab, or Tab: leaves a field the way most users do.
  Session& tab() { return key(key::kTab); }

  Session& call(std::function<void()> f) {
    backend_.call(std::move(f));
    return *this;
  }
  // Remembers the message box (or the whole screen) as it is at this point.
  Session& look(std::vector<std::string>& into) {
    backend_.call([this, &into] { into = backend_.screenText(); });
    return *this;
  }
  Session& look(std::string& into) {
    backend_.call([this, &into] {
      into.clear();
      for (const std::string& row : backend_.screenText()) into += row + "\n";
    });
    return *this;
  }
  // The name of the control with the focus at this point.
  Session& focusAt(std::string& into) {
    backend_.call([this, &into] { into = FocusName(); });
    return *this;
  }

  // Runs the program until the script is used up.
  void run() { RunProgram(*p_); }

  // "Payment(3)", "CusName", ... or "" when nothing of Vemo has the focus.
  std::string FocusName() const {
    const ui::Control* c = p_->vemo.form.activeControl();
    if (!c || tk_.activeForm() != &p_->vemo.form) return "";
    if (c->index() >= 0) return c->name() + "(" + std::to_string(c->index()) + ")";
    return c->name();
  }

 private:
  ManualClock clock_;
  HeadlessBackend backend_;
  ui::Toolkit tk_;
  fs::path dir_;
  std::unique_ptr<Program> p_;
};

}  // namespace quorvex::testing
