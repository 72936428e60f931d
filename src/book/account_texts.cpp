#include "book/account_texts.h"

#include <utility>

#include "errors/errors.h"

namespace quorvex {

AccountTexts::AccountTexts() {
  for (std::size_t c = 0; c < kAccountColumnCount; ++c)
    texts_[c].resize(static_cast<std::size_t>(ColumnInfo(static_cast<AccountColumn>(c)).slots));
}

const std::string& AccountTexts::at(AccountColumn column, int slot, bool slotted) const {
  const AccountColumnInfo& info = ColumnInfo(column);
  if ((info.slots > 1) != slotted || slot < 0 || slot >= info.slots)
    throw RuntimeError(kErrSubscriptOutOfRange,
                       std::string(info.name) + " slot " + std::to_string(slot));
  return texts_[static_cast<std::size_t>(column)][static_cast<std::size_t>(slot)];
}

std::string& AccountTexts::at(AccountColumn column, int slot, bool slotted) {
  return const_cast<std::string&>(std::as_const(*this).at(column, slot, slotted));
}

const std::string& AccountTexts::get(AccountColumn column) const { return at(column, 0, false); }

void AccountTexts::set(AccountColumn column, std::string text) {
  at(column, 0, false) = std::move(text);
}

const std::string& AccountTexts::getSlot(AccountColumn column, int slot) const {
  return at(column, slot, true);
}

void AccountTexts::setSlot(AccountColumn column, int slot, std::string text) {
  at(column, slot, true) = std::move(text);
}

AccountTexts TextsOf(const AccountRecord& record) {
  AccountTexts texts;
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    const auto column = static_cast<AccountColumn>(c);
    const int slots = ColumnInfo(column).slots;
    if (slots == 1) {
      texts.set(column, record.get(column));
    } else {
      for (int s = 0; s < slots; ++s) texts.setSlot(column, s, record.getSlot(column, s));
    }
  }
  return texts;
}

}  // namespace quorvex
