/*
 * Moves the book's table from account to account and the focus from field to field. A move to
 * another account keeps a fixed order: MonitorRecordChange may stop it while the old account is
 * still current, then the table is repositioned, then the record is loaded and shown, and only
 * then is the account marked unedited. Between fields, FieldAbove and FieldBelow merely look up a
 * target by the control's address; FieldAfterEnter reuses that walk, and MoveBetweenFields turns
 * it into a focus change or a record move.
 */
#include "accountbook/navigation.h"

#include <string>

#include "accountbook/change_flag.h"
#include "accountbook/editing.h"
#include "accountbook/entry_checks.h"
#include "accountbook/program.h"
#include "common/trim_blanks.h"
#include "errors/errors.h"
#include "platform/forms/toolkit.h"
#include "platform/screen/input_event.h"

namespace quorvex {

namespace {

// The current record into RecordBuffer and onto the form.
void ShowCurrentRecord(Program& p) {
  // Loading comes first: if it throws, ShowRecord is not reached and the form keeps what it
  // showed.
  LoadCurrentAccount(p.book);
  ShowRecord(p);
}

// After a move that leaves the account: the new one is unedited, and the
// cursor goes where the next receipt would be typed.
void SettleAfterMove(Program& p) {
  MarkAccountUnedited(p);
  p.DateArrowMove = false;
  FocusFirstOpenReceipt(p);
}

// Up from receipt i: the cell before it, or StartDate from the first.
ui::Control* CellAbove(Program& p, ui::ControlArray<ui::TextBox>& array, int i) {
  if (i == 0) return p.vemo.StartDate;
  return &array[i - 1];
}

// Down from receipt i: the next cell, or CusName from the last cell of the
// book and, while DebtorFrame covers the other columns, of the first column.
ui::Control* CellBelow(Program& p, ui::ControlArray<ui::TextBox>& array, int i) {
  const bool covered = p.vemo.DebtorFrame->visible;
  // Testing the last slot first keeps i + 1 inside the array. Slots run down the columns, so with
  // DebtorFrame hidden the bottom of the first column, slot kReceiptRows - 1, leads on to slot
  // kReceiptRows.
  if (i == kReceiptSlots - 1 || (covered && i == kReceiptRows - 1)) return p.vemo.CusName;
  return &array[i + 1];
}

}  // namespace

void NextRecord(Program& p) {
  if (!MonitorRecordChange(p)) return;
  store::RecordTable& t = OpenTable(p.book);
  t.moveNext();
  // Past the end there is no current record to load, so the table steps back to the last one. That
  // account is then reloaded and the focus settles as after a real move.
  if (t.endOfTable()) {
    ui::MessageBox(p.toolkit, kLastRecordMessage, ui::kMbOk, std::string(kRecordPositionTitle));
    t.moveLast();
  }
  ShowCurrentRecord(p);
  SettleAfterMove(p);
}

void PreviousRecord(Program& p) {
  if (!MonitorRecordChange(p)) return;
  store::RecordTable& t = OpenTable(p.book);
  t.movePrevious();
  if (t.beginningOfTable()) {
    ui::MessageBox(p.toolkit, kFirstRecordMessage, ui::kMbOk, std::string(kRecordPositionTitle));
    t.moveFirst();
  }
  ShowCurrentRecord(p);
  SettleAfterMove(p);
}

void FirstRecord(Program& p) {
  if (!MonitorRecordChange(p)) return;
  OpenTable(p.book).moveFirst();
  ShowCurrentRecord(p);
  // SettleAfterMove is not used here because it would also move the focus and clear DateArrowMove.
  MarkAccountUnedited(p);
}

void LastRecord(Program& p) {
  if (!MonitorRecordChange(p)) return;
  OpenTable(p.book).moveLast();
  ShowCurrentRecord(p);
  MarkAccountUnedited(p);
}

void FindRecord(Program& p) {
  // Asked before the prompt, so an edited account may already have been stored when the find is
  // then cancelled.
  if (!MonitorRecordChange(p)) return;
  const std::string answer = ui::InputBox(p.toolkit, kFindPrompt, std::string(kFindTitle));
  if (answer.empty()) {
    p.vemo.CusName->setFocus();
    return;
  }
  store::RecordTable& t = OpenTable(p.book);
  t.seekGreaterOrEqual(answer);
  // With Adams, Baker and Clark in the book, "B" stops at Baker, while "D" runs past the end and
  // shows Clark.
  if (t.endOfTable()) t.moveLast();
  ShowCurrentRecord(p);
  SettleAfterMove(p);
}

void IndexOnCreditorName(Program& p) {
  OpenTable(p.book).setCurrentIndex(kCusNameIndex);
  p.vemo.ShowTheIndex->caption = kCreditorOrderText;
}

void IndexOnDebtorName(Program& p) {
  OpenTable(p.book).setCurrentIndex(kDebtorNameIndex);
  p.vemo.ShowTheIndex->caption = kDebtorOrderText;
}

void FocusFirstOpenReceipt(Program& p) {
  Vemo& v = p.vemo;
  int k = 0;
  // The scan does not stop at a gap: complete dates in slots 0 and 4 alone give k = 5. Only the
  // length counts here, not whether the date is valid.
  for (int i = 0; i < kReceiptSlots; ++i)
    if (TrimBlanks(v.Date[i].text()).size() == 10) k = i + 1;
  // With the last slot dated, k would index one past the end of Payment.
  if (k == kReceiptSlots) {
    v.CusName->setFocus();
  } else {
    v.Payment[k].setFocus();
  }
}

ui::Control* FieldAbove(Program& p, const ui::Control& field) {
  Vemo& v = p.vemo;
  const bool debtor = v.DebtorFrame->visible;
  // Wraps to the bottom of the last reachable Payment column, the reverse of CellBelow's step to
  // CusName.
  if (&field == v.CusName) return &v.Payment[debtor ? kReceiptRows - 1 : kReceiptSlots - 1];
  if (&field == v.Addr) return v.CusName;
  if (&field == v.City) return v.Addr;
  if (&field == v.State) return v.City;
  if (&field == v.Zip) return v.State;
  if (&field == v.DebtorName) return v.Zip;
  if (&field == v.DebtorAddr) return v.DebtorName;
  if (&field == v.DebtorCity) return v.DebtorAddr;
  if (&field == v.DebtorState) return v.DebtorCity;
  if (&field == v.DebtorZip) return v.DebtorState;
  if (&field == v.StartBalance) return debtor ? static_cast<ui::Control*>(v.DebtorNotes) : v.Zip;
  if (&field == v.InterestRate) return v.StartBalance;
  if (&field == v.StartDate) return v.InterestRate;
  // SlotOf gives a negative number for a control outside the array, which lets the next test run.
  if (int i = SlotOf(v.Payment, &field); i >= 0) return CellAbove(p, v.Payment, i);
  if (int i = SlotOf(v.Date, &field); i >= 0) return CellAbove(p, v.Date, i);
  return nullptr;
}

ui::Control* FieldBelow(Program& p, const ui::Control& field) {
  Vemo& v = p.vemo;
  const bool debtor = v.DebtorFrame->visible;
  if (&field == v.CusName) return v.Addr;
  if (&field == v.Addr) return v.City;
  if (&field == v.City) return v.State;
  if (&field == v.State) return v.Zip;
  if (&field == v.Zip) return debtor ? static_cast<ui::Control*>(v.DebtorName) : v.StartBalance;
  if (&field == v.DebtorName) return v.DebtorAddr;
  if (&field == v.DebtorAddr) return v.DebtorCity;
  if (&field == v.DebtorCity) return v.DebtorState;
  if (&field == v.DebtorState) return v.DebtorZip;
  if (&field == v.DebtorZip) return v.DebtorNotes;
  if (&field == v.StartBalance) return v.InterestRate;
  if (&field == v.InterestRate) return v.StartDate;
  if (&field == v.StartDate) return &v.Payment[0];
  if (int i = SlotOf(v.Payment, &field); i >= 0) return CellBelow(p, v.Payment, i);
  if (int i = SlotOf(v.Date, &field); i >= 0) return CellBelow(p, v.Date, i);
  return nullptr;
}

ui::Control* FieldAfterEnter(Program& p, const ui::Control& field) {
  Vemo& v = p.vemo;
  // FieldBelow has no target for DebtorNotes, so Enter needs its own way out.
  if (&field == v.DebtorNotes) return v.StartBalance;
  // Elsewhere outside the grid Enter walks the fields as Down does.
  if (SlotOf(v.Payment, &field) >= 0 || SlotOf(v.Date, &field) >= 0 || SlotOf(v.CkNum, &field) >= 0)
    return nullptr;
  return FieldBelow(p, field);
}

bool MoveBetweenFields(Program& p, ui::Control& field, int& keyCode) {
  Vemo& v = p.vemo;
  if (keyCode == key::kUp || keyCode == key::kDown) {
    ui::Control* to = keyCode == key::kUp ? FieldAbove(p, field) : FieldBelow(p, field);
    // The key is left untouched, so the field can still handle it.
    if (!to) return false;
    keyCode = 0;
    to->setFocus();
    return true;
  }
  if ((keyCode == key::kPageUp || keyCode == key::kPageDown) &&
      (&field == v.CusName || &field == v.DebtorName)) {
    // The direction is saved because keyCode is zeroed before it is used.
    const bool next = keyCode == key::kPageDown;
    keyCode = 0;
    if (next) {
      NextRecord(p);
    } else {
      PreviousRecord(p);
    }
    // The record move may have put the focus in the receipt grid; bringing it back lets Page Up or
    // Page Down be pressed repeatedly. This also happens when MonitorRecordChange stopped the
    // move.
    field.setFocus();
    return true;
  }
  return false;
}

}  // namespace quorvex
