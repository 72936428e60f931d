// Accounts and books made for a test: an account field by field, the worked
// example, a book of exactly some accounts, and the book read back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/account_database.h"
#include "book/account_record.h"

namespace quorvex::testing {

namespace fs = std::filesystem;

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

// Writes a book holding exactly `accounts` (one empty account when none),
// in a folder or on a server (made there when missing).
inline void WriteBook(const BookPlace& place, const std::vector<Account>& accounts) {
  AccountBook book;
  OpenAccountDatabase(book, place, {}, [] { return true; });
  if (accounts.empty()) return;
  book.table->moveFirst();
  book.table->update(accounts.front().record().bytes());
  for (std::size_t i = 1; i < accounts.size(); ++i)
    book.table->insert(accounts[i].record().bytes());
}

// The names of all accounts in the book, in creditor order (read without
// the lock, as the session's program may still hold it).
inline std::vector<std::string> CreditorNames(const BookPlace& place) {
  auto table = OpenAccountTable(place);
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
inline AccountRecord StoredAccount(const BookPlace& place, std::string_view name) {
  auto table = OpenAccountTable(place);
  AccountRecord record;
  table->seekGreaterOrEqual(name);
  EXPECT_FALSE(table->endOfTable()) << name;
  if (!table->endOfTable()) table->retrieve(record.bytes());
  return record;
}

}  // namespace quorvex::testing
