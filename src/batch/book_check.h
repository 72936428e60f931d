// --check: the store's own checks (SQLite's integrity check, the record
// count, every index key) and the program's checks of every account.
#pragma once

#include <string>
#include <vector>

#include "book/account_record.h"
#include "platform/store/record_store.h"

namespace quorvex::batch {

// The findings of one account, one line each, without the account's name:
// a date (starting or receipt) that does not convert, a receipt date not
// after the date before it, an amount, rate or balance that does not read
// as a number in full or is out of range. Blank fields are not findings.
std::vector<std::string> CheckAccount(const AccountRecord& record);

struct BookCheck {
  std::vector<std::string> findings;  // one line each; none when the book is sound
  std::vector<std::string> notes;     // facts that are not damage
};

// Checks the book open read-only in `table` (CusNameIndex current); each
// account finding is prefixed with the account's place in creditor order
// and its creditor name. A walk of the accounts that breaks off is the last
// finding ("reading stopped: ..."); RuntimeError is raised only when the
// store's own checks cannot read the book at all.
BookCheck CheckBook(store::RecordTable& table);

}  // namespace quorvex::batch
