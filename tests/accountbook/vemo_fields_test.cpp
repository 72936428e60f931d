// The field table's walks: the record buffer shown in the controls and
// collected back, the form's texts, clearing.
#include "accountbook/vemo_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "accountbook/program_run.h"
#include "book/filled_record.h"

namespace quorvex {
namespace {

using testing::ProgramRun;

// A round trip: record to controls, then controls to record. A field missing from either walk
// would come back different from the original.
TEST(VemoRecordTest, ShowThenCollectGivesTheSameRecord) {
  ProgramRun r;
  // A reference to the buffer that ShowRecord reads and CollectRecord writes, so changes made
  // through it are what the form sees.
  AccountRecord& buf = r.p->book.RecordBuffer;
  buf = testing::FilledRecord();
  // This must be a copy and not a reference, because the buffer itself is cleared further down.
  const AccountRecord original = buf;
  r.p->RecordChanged = true;
  r.v().LblCheck->caption = "status";
  ShowRecord(*r.p);
  EXPECT_EQ(r.v().CusName->text(), buf.get(AccountColumn::CusName));
  EXPECT_EQ(r.v().CusName->text().size(), 40u);
  EXPECT_EQ(r.v().CurrentBal->caption, buf.get(AccountColumn::CurrentBal));
  EXPECT_EQ(r.v().Date[35].text(), buf.getSlot(AccountColumn::Date, 35));
  EXPECT_EQ(r.v().CkNum[7].text(), buf.getSlot(AccountColumn::CkNum, 7));
  EXPECT_EQ(r.v().DebtorNotes->text(), buf.get(AccountColumn::DebtorNotes));
  // Leaves the change flag and the status line alone.
  EXPECT_TRUE(r.p->RecordChanged);
  EXPECT_EQ(r.v().LblCheck->caption, "status");

  // Without this the buffer would still hold the old values, and the comparison would pass even if
  // CollectRecord did nothing.
  buf.clear();
  CollectRecord(*r.p);
  EXPECT_EQ(buf, original);
}

// The statement and the ledger read the fields as they stand: uncut, and
// after ShowRecord exactly the record's texts.
TEST(VemoRecordTest, TheFormsTextsAreTheFieldsUncut) {
  ProgramRun r;
  AccountRecord& buf = r.p->book.RecordBuffer;
  buf.set(AccountColumn::CusName, "Shown Name");
  buf.setSlot(AccountColumn::CkNum, 4, "Check 5");
  buf.set(AccountColumn::Principal, "Principal $9.00");
  ShowRecord(*r.p);
  EXPECT_EQ(VemoTexts(r.v()), TextsOf(buf));
  // One character more than the column's 40: the texts must give all 41, where collecting into the
  // record would cut the last one.
  r.v().CusName->setText(std::string(41, 'N'));
  r.v().Date[35].setText("12-31-2078 and more");
  const AccountTexts texts = VemoTexts(r.v());
  EXPECT_EQ(texts.get(AccountColumn::CusName), std::string(41, 'N'));
  EXPECT_EQ(texts.getSlot(AccountColumn::Date, 35), "12-31-2078 and more");
  // A slot that was not retyped still reads as ShowRecord left it.
  EXPECT_EQ(texts.getSlot(AccountColumn::CkNum, 4), buf.getSlot(AccountColumn::CkNum, 4));
}

TEST(VemoRecordTest, ClearingEmptiesEveryFieldAndTotal) {
  ProgramRun r;
  // The controls are filled first, since clearing a form that is already empty would prove
  // nothing.
  r.p->book.RecordBuffer = testing::FilledRecord();
  ShowRecord(*r.p);
  ClearRecordFields(r.v());
  EXPECT_EQ(VemoTexts(r.v()), AccountTexts());
  EXPECT_EQ(r.v().CurrentBal->caption, "");
  EXPECT_EQ(r.v().DebtorNotes->text(), "");
  EXPECT_EQ(r.v().CkNum[35].text(), "");
}

// The controls are set directly, without ShowRecord, so the widths can only come from
// CollectRecord.
TEST(VemoRecordTest, CollectCutsAndPadsToTheColumnWidths) {
  ProgramRun r;
  AccountRecord& buf = r.p->book.RecordBuffer;
  r.v().CusName->setText(std::string(41, 'N'));
  r.v().Zip->setText("7");
  r.v().Payment[3].setText("1234567890123");  // a 12-character slot
  r.v().Principal->caption = "Principal $1.00";
  CollectRecord(*r.p);
  EXPECT_EQ(buf.get(AccountColumn::CusName), std::string(40, 'N'));
  // The zip column is 6 wide: "7" and five blanks.
  EXPECT_EQ(buf.get(AccountColumn::Zip), "7     ");
  EXPECT_EQ(buf.getSlot(AccountColumn::Payment, 3), "123456789012");
  // The 15 characters of the caption and 8 blanks fill a column of 23. The totals are collected
  // from captions, not from text boxes.
  EXPECT_EQ(buf.get(AccountColumn::Principal), "Principal $1.00" + std::string(8, ' '));
  // An untouched slot is collected as blanks over its whole width, not as an empty string.
  EXPECT_EQ(buf.getSlot(AccountColumn::Payment, 2), std::string(12, ' '));
}

}  // namespace
}  // namespace quorvex
