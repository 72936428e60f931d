// AccountRecord: one account of the book, 1,696 bytes of fixed-width code
// page 437 text in twenty columns, exactly as table People holds it.
//
// Three columns hold 36 slots each, stored as one block, slot 0 first, with
// no separators: receipt n (1 to 36 on the screen) is slot n-1 of Payment,
// Date and CkNum together.
//
// Storing a text into a column or slot keeps its first width characters and
// pads a shorter one with blanks; reading gives all width characters,
// trailing blanks included. A new record is all blanks: every field shows
// empty and the record sorts before every named account.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/record_store.h"

namespace quorvex {

// The columns of AccountRecord, in record order.
enum class AccountColumn {
  CusName,
  Addr,
  City,
  State,
  Zip,
  StartBalance,
  InterestRate,
  StartDate,
  Payment,
  Date,
  CurrentBal,
  Interest,
  Principal,
  DebtorName,
  DebtorAddr,
  DebtorCity,
  DebtorState,
  DebtorZip,
  DebtorNotes,
  CkNum,
};

inline constexpr std::size_t kAccountColumnCount = 20;
inline constexpr std::size_t kAccountRecordSize = 1696;
// Receipt slots of Payment, Date and CkNum.
inline constexpr int kReceiptSlots = 36;

// Where a column lies in the record. For a slot column `width` is the whole
// block (slots x slotWidth); for the others slots is 1 and slotWidth == width.
struct AccountColumnInfo {
  const char* name;
  std::size_t offset;
  std::size_t width;
  int slots;
  std::size_t slotWidth;
};

// The layout of a column.
const AccountColumnInfo& ColumnInfo(AccountColumn column);
// The column of a name ("CusName", "DebtorNotes", ...), exact spelling.
std::optional<AccountColumn> FindAccountColumn(std::string_view name);
// The column list of table People for the record store.
std::vector<store::Column> AccountStoreColumns();

class AccountRecord {
 public:
  // An empty account: all blanks.
  AccountRecord();

  // All blanks again.
  void clear();

  // The column's text, all its width (a slot column gives the whole block).
  std::string get(AccountColumn column) const;
  // Stores `text` into the column, cut to its width or padded with blanks.
  void set(AccountColumn column, std::string_view text);

  // Slot `slot` (0 to 35) of Payment, Date or CkNum, all its width. Any other
  // column or a slot out of range raises RuntimeError 9 "Subscript out of range".
  std::string getSlot(AccountColumn column, int slot) const;
  void setSlot(AccountColumn column, int slot, std::string_view text);

  // The same texts as get and getSlot, as views of the record's bytes (valid
  // while the record lives and is not changed), for reading without a copy.
  std::string_view view(AccountColumn column) const;
  std::string_view viewSlot(AccountColumn column, int slot) const;

  // The record's bytes, for the record store.
  std::span<const char> bytes() const { return bytes_; }
  std::span<char> bytes() { return bytes_; }

  bool operator==(const AccountRecord&) const = default;

 private:
  std::array<char, kAccountRecordSize> bytes_;
};

}  // namespace quorvex
