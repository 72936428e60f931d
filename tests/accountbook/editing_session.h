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

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "book/test_accounts.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "support/control_name.h"
#include "support/help_file.h"
#include "support/test_files.h"

namespace quorvex::testing {

namespace fs = std::filesystem;

// A fresh folder per test, under the build's test area.
inline fs::path FreshBookDir() { return FreshDir("editing"); }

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
    return ControlName(*c);
  }

 private:
  ManualClock clock_;
  HeadlessBackend backend_;
  ui::Toolkit tk_;
  fs::path dir_;
  std::unique_ptr<Program> p_;
};

}  // namespace quorvex::testing
