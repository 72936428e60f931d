/*
 * Holds an account's texts in one flat array and turns a column and slot into a place in it. The
 * place is the column's entry in kFirsts plus the slot, and the accessors reach it through `at`,
 * which checks both. ReadTexts fills the array from a stored record, following the slot counts of
 * the record's layout.
 */
#include "book/account_texts.h"

#include <utility>

#include "errors/errors.h"

namespace quorvex {

namespace {

// Where each column's first text lies in the array.
constexpr std::array<std::size_t, kAccountColumnCount> MakeFirsts() {
  std::array<std::size_t, kAccountColumnCount> firsts{};
  std::size_t at = 0;
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    firsts[c] = at;
    const auto column = static_cast<AccountColumn>(c);
    // Must name the same slot columns as the record's layout. ColumnInfo is not constexpr, so it
    // can't be asked here. Payment starts at 8, Date at 44, CurrentBal at 80 and CkNum at 89.
    at += column == AccountColumn::Payment || column == AccountColumn::Date ||
                  column == AccountColumn::CkNum
              ? kReceiptSlots
              : 1;
  }
  return firsts;
}
constexpr std::array<std::size_t, kAccountColumnCount> kFirsts = MakeFirsts();
// 89 + 36 = 125, the same as 17 + 3 x 36.
static_assert(kFirsts.back() + kReceiptSlots == AccountTexts::kTexts);

}  // namespace

const std::string& AccountTexts::at(AccountColumn column, int slot, bool slotted) const {
  const AccountColumnInfo& info = ColumnInfo(column);
  // `slotted` tells which kind of column the caller expects, so get on Payment raises the error
  // instead of quietly giving slot 0.
  if ((info.slots > 1) != slotted || slot < 0 || slot >= info.slots)
    throw RuntimeError(kErrSubscriptOutOfRange,
                       std::string(info.name) + " slot " + std::to_string(slot));
  return texts_[kFirsts[static_cast<std::size_t>(column)] + static_cast<std::size_t>(slot)];
}

std::string& AccountTexts::at(AccountColumn column, int slot, bool slotted) {
  // Shares the checks of the const form. Casting const away is allowed because this overload runs
  // only on a non-const object.
  return const_cast<std::string&>(std::as_const(*this).at(column, slot, slotted));
}

const std::string& AccountTexts::get(AccountColumn column) const { return at(column, 0, false); }

void AccountTexts::set(AccountColumn column, std::string text) {
  at(column, 0, false) = std::move(text);
}

void AccountTexts::assign(AccountColumn column, std::string_view text) {
  at(column, 0, false).assign(text);
}

const std::string& AccountTexts::getSlot(AccountColumn column, int slot) const {
  return at(column, slot, true);
}

void AccountTexts::setSlot(AccountColumn column, int slot, std::string text) {
  at(column, slot, true) = std::move(text);
}

void AccountTexts::assignSlot(AccountColumn column, int slot, std::string_view text) {
  at(column, slot, true).assign(text);
}

AccountTexts TextsOf(const AccountRecord& record) {
  AccountTexts texts;
  ReadTexts(record, texts);
  return texts;
}

void ReadTexts(const AccountRecord& record, AccountTexts& texts) {
  // Overwrites every text, so nothing of an account read earlier into `texts` remains.
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    const auto column = static_cast<AccountColumn>(c);
    const int slots = ColumnInfo(column).slots;
    if (slots == 1) {
      texts.assign(column, record.view(column));
    } else {
      for (int s = 0; s < slots; ++s) texts.assignSlot(column, s, record.viewSlot(column, s));
    }
  }
}

}  // namespace quorvex
