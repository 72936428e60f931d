/*
 * Maps the columns of an account onto one flat block of characters. The table kColumns holds each
 * column's place, and the accessors of AccountRecord look it up through ColumnInfo, slot access
 * passing SlotColumn's check first. Writes end in Store, which fills the whole field, so a field
 * never keeps part of its former text. The table's entries must stand in the order of
 * AccountColumn, because the enumerator's value is the index.
 */
#include "book/account_record.h"

#include <algorithm>

#include "errors/errors.h"

namespace quorvex {

namespace {

constexpr AccountColumnInfo Plain(const char* name, std::size_t offset, std::size_t width) {
  return {name, offset, width, 1, width};
}
// The width covers all slots: Payment starts at 152 and takes 36 x 12 = 432 characters, so Date
// starts at 584.
constexpr AccountColumnInfo Slots(const char* name, std::size_t offset, std::size_t slotWidth) {
  return {name, offset, kReceiptSlots * slotWidth, kReceiptSlots, slotWidth};
}

// clang-format off
constexpr std::array<AccountColumnInfo, kAccountColumnCount> kColumns = {{
    Plain("CusName", 0, 40),
    Plain("Addr", 40, 40),
    Plain("City", 80, 30),
    Plain("State", 110, 4),
    Plain("Zip", 114, 6),
    Plain("StartBalance", 120, 12),
    Plain("InterestRate", 132, 8),
    Plain("StartDate", 140, 12),
    Slots("Payment", 152, 12),
    Slots("Date", 584, 12),
    Plain("CurrentBal", 1016, 26),
    Plain("Interest", 1042, 23),
    Plain("Principal", 1065, 23),
    Plain("DebtorName", 1088, 40),
    Plain("DebtorAddr", 1128, 40),
    Plain("DebtorCity", 1168, 30),
    Plain("DebtorState", 1198, 4),
    Plain("DebtorZip", 1202, 6),
    Plain("DebtorNotes", 1208, 128),
    Slots("CkNum", 1336, 10),
}};
// clang-format on

// The offsets above are the file's layout; they must follow from the widths.
constexpr bool LayoutIsContiguous() {
  // Adds up the widths and expects each offset to equal the sum so far: 40 after CusName, and at
  // the end 1336 + 360 = 1696. Changing one width therefore means moving the offsets of the
  // columns after it, or the build stops.
  std::size_t at = 0;
  for (const AccountColumnInfo& c : kColumns) {
    if (c.offset != at) return false;
    at += c.width;
  }
  return at == kAccountRecordSize;
}
static_assert(LayoutIsContiguous());

void Store(std::span<char> field, std::string_view text) {
  std::size_t n = std::min(field.size(), text.size());
  std::copy_n(text.begin(), n, field.begin());
  // The rest must be blanked, or the tail of a longer earlier text would remain. "Smith" in a
  // 40-character column gets 35 blanks, and an empty text blanks the field.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

}  // namespace

const AccountColumnInfo& ColumnInfo(AccountColumn column) {
  // The checked access throws std::out_of_range for a value that is no enumerator.
  return kColumns.at(static_cast<std::size_t>(column));
}

// Compares case too, so "cusname" gives nullopt. The position found becomes the enumerator, which
// again relies on the table's order.
std::optional<AccountColumn> FindAccountColumn(std::string_view name) {
  for (std::size_t i = 0; i < kColumns.size(); ++i)
    if (name == kColumns[i].name) return static_cast<AccountColumn>(i);
  return std::nullopt;
}

std::vector<store::Column> AccountStoreColumns() {
  std::vector<store::Column> out;
  // A slot column goes to the store as one wide column, Payment as 432 characters; the store is
  // told nothing of slots.
  for (const AccountColumnInfo& c : kColumns) out.push_back({c.name, c.width});
  return out;
}

// The array has no initial value of its own, so the blanks must be set here.
AccountRecord::AccountRecord() { clear(); }

void AccountRecord::clear() { bytes_.fill(' '); }

std::string AccountRecord::get(AccountColumn column) const { return std::string(view(column)); }

std::string_view AccountRecord::view(AccountColumn column) const {
  const AccountColumnInfo& c = ColumnInfo(column);
  return std::string_view(bytes_.data() + c.offset, c.width);
}

void AccountRecord::set(AccountColumn column, std::string_view text) {
  const AccountColumnInfo& c = ColumnInfo(column);
  Store(std::span<char>(bytes_).subspan(c.offset, c.width), text);
}

namespace {

const AccountColumnInfo& SlotColumn(AccountColumn column, int slot) {
  const AccountColumnInfo& c = ColumnInfo(column);
  // A plain column is refused even for slot 0, so a mix-up of the two kinds of column shows at
  // once.
  if (c.slots == 1 || slot < 0 || slot >= c.slots)
    throw RuntimeError(kErrSubscriptOutOfRange,
                       std::string(c.name) + " slot " + std::to_string(slot));
  return c;
}

}  // namespace

std::string AccountRecord::getSlot(AccountColumn column, int slot) const {
  return std::string(viewSlot(column, slot));
}

std::string_view AccountRecord::viewSlot(AccountColumn column, int slot) const {
  const AccountColumnInfo& c = SlotColumn(column, slot);
  // Slot 2 of Date starts at 584 + 2 x 12 = 608.
  return std::string_view(bytes_.data() + c.offset + static_cast<std::size_t>(slot) * c.slotWidth,
                          c.slotWidth);
}

void AccountRecord::setSlot(AccountColumn column, int slot, std::string_view text) {
  // The check comes before any byte is written, so a refused slot leaves the record as it was.
  const AccountColumnInfo& c = SlotColumn(column, slot);
  Store(std::span<char>(bytes_).subspan(c.offset + static_cast<std::size_t>(slot) * c.slotWidth,
                                        c.slotWidth),
        text);
}

}  // namespace quorvex
