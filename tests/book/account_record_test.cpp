// AccountRecord: the layout of table People's twenty columns, and storing
// texts into columns and receipt slots.
#include "book/account_record.h"

#include <gtest/gtest.h>

#include "errors/errors.h"

namespace quorvex {
namespace {

// The rows of the table stand in both storage and byte order, since row i is also compared with
// storeColumns[i]. Each offset is the previous offset plus the previous width: Payment at 152 with
// 432 bytes puts Date at 584. Changing one width therefore moves every column after it.
TEST(AccountRecord, LayoutIsTheBookFormat) {
  struct Expected {
    AccountColumn column;
    const char* name;
    // The width is that of the whole column, all slots together: 432 for Payment is 36 slots of 12
    // bytes, and 360 for CkNum is 36 slots of 10.
    std::size_t offset, width;
    int slots;
  };
  using C = AccountColumn;
  const std::vector<Expected> table = {
      {C::CusName, "CusName", 0, 40, 1},
      {C::Addr, "Addr", 40, 40, 1},
      {C::City, "City", 80, 30, 1},
      {C::State, "State", 110, 4, 1},
      {C::Zip, "Zip", 114, 6, 1},
      {C::StartBalance, "StartBalance", 120, 12, 1},
      {C::InterestRate, "InterestRate", 132, 8, 1},
      {C::StartDate, "StartDate", 140, 12, 1},
      {C::Payment, "Payment", 152, 432, 36},
      {C::Date, "Date", 584, 432, 36},
      {C::CurrentBal, "CurrentBal", 1016, 26, 1},
      {C::Interest, "Interest", 1042, 23, 1},
      {C::Principal, "Principal", 1065, 23, 1},
      {C::DebtorName, "DebtorName", 1088, 40, 1},
      {C::DebtorAddr, "DebtorAddr", 1128, 40, 1},
      {C::DebtorCity, "DebtorCity", 1168, 30, 1},
      {C::DebtorState, "DebtorState", 1198, 4, 1},
      {C::DebtorZip, "DebtorZip", 1202, 6, 1},
      {C::DebtorNotes, "DebtorNotes", 1208, 128, 1},
      {C::CkNum, "CkNum", 1336, 360, 36},
  };
  // The sizes are asserted, not just expected, because the loop below indexes storeColumns by the
  // rows of the table.
  ASSERT_EQ(table.size(), kAccountColumnCount);
  auto storeColumns = AccountStoreColumns();
  ASSERT_EQ(storeColumns.size(), kAccountColumnCount);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Expected& e = table[i];
    const AccountColumnInfo& info = ColumnInfo(e.column);
    EXPECT_STREQ(info.name, e.name);
    EXPECT_EQ(info.offset, e.offset) << e.name;
    EXPECT_EQ(info.width, e.width) << e.name;
    EXPECT_EQ(info.slots, e.slots) << e.name;
    EXPECT_EQ(FindAccountColumn(e.name), e.column) << e.name;
    EXPECT_EQ(storeColumns[i].name, e.name);
    EXPECT_EQ(storeColumns[i].width, e.width) << e.name;
  }
  // The last column ends the record: CkNum at 1336 plus its 360 bytes gives 1696, with no bytes
  // left over.
  EXPECT_EQ(AccountRecord().bytes().size(), 1696u);
  // Column names are matched by exact case.
  EXPECT_FALSE(FindAccountColumn("cusname").has_value());
}

TEST(AccountRecord, StoringCutsOrPadsAndReadingGivesTheWholeWidth) {
  AccountRecord r;
  // A new record is filled with spaces, so an unset column reads as blanks of its full width.
  EXPECT_EQ(r.get(AccountColumn::CusName), std::string(40, ' '));
  const std::string name41 = "Abcdefghijklmnopqrstuvwxyz0123456789ABCDE";
  ASSERT_EQ(name41.size(), 41u);
  // The 41st character, the final E, would land on byte 40, the first byte of Addr, if the store
  // did not cut it.
  r.set(AccountColumn::CusName, name41);
  EXPECT_EQ(r.get(AccountColumn::CusName), name41.substr(0, 40));
  EXPECT_EQ(r.get(AccountColumn::Addr), std::string(40, ' ')) << "the cut byte spilled over";
  r.set(AccountColumn::State, "OH");
  EXPECT_EQ(r.get(AccountColumn::State), "OH  ");
  // An empty text still overwrites all four bytes, so nothing of the earlier OH remains.
  r.set(AccountColumn::State, "");
  EXPECT_EQ(r.get(AccountColumn::State), "    ");
  // Line breaks are stored as ordinary characters. The text has 14 of them, which leaves 114 of
  // the 128 bytes to pad.
  r.set(AccountColumn::DebtorNotes, "line 1\n\rline 2");
  EXPECT_EQ(r.get(AccountColumn::DebtorNotes), "line 1\n\rline 2" + std::string(114, ' '));
  // The bytes are the record as the store keeps it.
  EXPECT_EQ(std::string(r.bytes().data(), 40), name41.substr(0, 40));
  EXPECT_EQ(std::string(r.bytes().data() + 1208, 14), "line 1\n\rline 2");
}

TEST(AccountRecord, SlotsAreReceiptsBackToBack) {
  AccountRecord r;
  r.setSlot(AccountColumn::Payment, 0, "100.00");
  r.setSlot(AccountColumn::Payment, 35, "1234567890123");  // 13 into 12
  r.setSlot(AccountColumn::Date, 1, "01-12-1993");
  r.setSlot(AccountColumn::CkNum, 1, "Check 1001");
  EXPECT_EQ(r.getSlot(AccountColumn::Payment, 0), "100.00      ");
  EXPECT_EQ(r.getSlot(AccountColumn::Payment, 1), std::string(12, ' '));
  EXPECT_EQ(r.getSlot(AccountColumn::Payment, 35), "123456789012");
  EXPECT_EQ(r.getSlot(AccountColumn::Date, 1), "01-12-1993  ");
  EXPECT_EQ(r.getSlot(AccountColumn::CkNum, 1), "Check 1001");
  const std::string block = r.get(AccountColumn::Payment);
  EXPECT_EQ(block.substr(0, 12), "100.00      ");
  // Slot 35 starts 35 times 12, or 420, bytes into the block and fills its last 12 bytes.
  EXPECT_EQ(block.substr(420, 12), "123456789012");
  EXPECT_EQ(r.get(AccountColumn::CurrentBal), std::string(26, ' ')) << "slot 35 spilled over";
  // Slot 1 lies one slot width past the column's offset: 12 bytes for a date, 10 for a reference
  // on the next line.
  EXPECT_EQ(std::string(r.bytes().data() + 584 + 12, 10), "01-12-1993");
  EXPECT_EQ(std::string(r.bytes().data() + 1336 + 10, 10), "Check 1001");
}

TEST(AccountRecord, SlotOutsideTheReceiptsIsASubscriptError) {
  AccountRecord r;
  // Slots run from 0 to 35. A column with a single text has no slots at all, so even slot 0 of
  // CusName is refused.
  const std::vector<std::pair<AccountColumn, int>> bad = {{AccountColumn::Payment, -1},
                                                          {AccountColumn::Payment, 36},
                                                          {AccountColumn::CkNum, 99},
                                                          {AccountColumn::CusName, 0},
                                                          {AccountColumn::DebtorNotes, 1}};
  for (auto [column, slot] : bad) {
    try {
      r.setSlot(column, slot, "x");
      // Reached only when setSlot did not throw. The try block is there to read the error code,
      // which EXPECT_THROW cannot check.
      ADD_FAILURE() << ColumnInfo(column).name << " " << slot;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), kErrSubscriptOutOfRange);
    }
    EXPECT_THROW(r.getSlot(column, slot), RuntimeError);
  }
  EXPECT_EQ(r, AccountRecord()) << "a refused store changed the record";
}

}  // namespace
}  // namespace quorvex
