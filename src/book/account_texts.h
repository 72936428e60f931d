// AccountTexts: the texts of one account by column, as long as they come:
// a stored record's (each as wide as its column) or the main form's
// (whatever its fields hold, uncut). What the ledger and the statement read,
// from either source, so that neither can leave a column out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "book/account_record.h"

namespace quorvex {

class AccountTexts {
 public:
  // Every text empty; Payment, Date and CkNum have their 36 slots.
  AccountTexts();

  // A column of one text. A slot column raises RuntimeError 9 "Subscript
  // out of range", as AccountRecord::getSlot does for a plain column.
  const std::string& get(AccountColumn column) const;
  void set(AccountColumn column, std::string text);

  // Slot `slot` (0 to 35) of Payment, Date or CkNum; any other column or a
  // slot out of range raises RuntimeError 9.
  const std::string& getSlot(AccountColumn column, int slot) const;
  void setSlot(AccountColumn column, int slot, std::string text);

  bool operator==(const AccountTexts&) const = default;

 private:
  std::string& at(AccountColumn column, int slot, bool slotted);
  const std::string& at(AccountColumn column, int slot, bool slotted) const;

  std::array<std::vector<std::string>, kAccountColumnCount> texts_;
};

// The texts of a stored account, each all its column's (or slot's) width.
AccountTexts TextsOf(const AccountRecord& record);

}  // namespace quorvex
