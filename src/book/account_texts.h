// AccountTexts: the texts of one account by column, as long as they come:
// a stored record's (each as wide as its column) or the main form's
// (whatever its fields hold, uncut). What the ledger and the statement read,
// from either source, so that neither can leave a column out.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "book/account_record.h"

namespace quorvex {

class AccountTexts {
 public:
  // Every text empty; Payment, Date and CkNum have their 36 slots.
  AccountTexts() = default;

  // A column of one text. A slot column raises RuntimeError 9 "Subscript
  // out of range", as AccountRecord::getSlot does for a plain column.
  const std::string& get(AccountColumn column) const;
  void set(AccountColumn column, std::string text);
  // The same from a view, into the text's own room.
  void assign(AccountColumn column, std::string_view text);

  // Slot `slot` (0 to 35) of Payment, Date or CkNum; any other column or a
  // slot out of range raises RuntimeError 9.
  const std::string& getSlot(AccountColumn column, int slot) const;
  void setSlot(AccountColumn column, int slot, std::string text);
  void assignSlot(AccountColumn column, int slot, std::string_view text);

  bool operator==(const AccountTexts&) const = default;

  // Seventeen plain columns and three of 36 slots.
  static constexpr std::size_t kTexts = kAccountColumnCount - 3 + 3 * kReceiptSlots;

 private:
  std::string& at(AccountColumn column, int slot, bool slotted);
  const std::string& at(AccountColumn column, int slot, bool slotted) const;

  // One array for all the texts, column after column, slots in order: an
  // account's texts are made without a container of their own each.
  std::array<std::string, kTexts> texts_;
};

// The texts of a stored account, each all its column's (or slot's) width.
AccountTexts TextsOf(const AccountRecord& record);
// The same into `texts`, whose strings keep their room: a walk of many
// accounts that reads them into one AccountTexts makes no new strings.
void ReadTexts(const AccountRecord& record, AccountTexts& texts);

}  // namespace quorvex
