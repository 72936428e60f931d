/*
 * Turns the field texts of Vemo into the Ledger and the total captions, and steers Enter through
 * the receipt grid. AdvanceFocus finds the slot of the active cell and moves on from there,
 * sharing the reference cell's visibility and LblCheck with the two CkNum focus handlers.
 * PrintAccountReport runs RecomputeTotals before it reads p.Ledger.
 */
#include "accountbook/receipts.h"

#include "accountbook/editing.h"
#include "accountbook/entry_checks.h"
#include "accountbook/navigation.h"
#include "accountbook/program.h"
#include "book/ledger.h"
#include "common/entry_rules.h"
#include "dialogs/error_box.h"

namespace quorvex {

namespace {

// The balance computation reports its errors with a shorter separator.
constexpr std::string_view kLedgerErrorSeparator = "    ";

}  // namespace

void RecomputeTotals(Program& p) {
  Vemo& v = p.vemo;
  const LedgerOutcome outcome = ComputeLedger(LedgerInputOf(VemoTexts(v)), p.Ledger);
  switch (outcome.status) {
    case LedgerStatus::kNotComputed:
      break;
    case LedgerStatus::kComputed:
      v.CurrentBal->caption = outcome.CurrentBal;
      v.Interest->caption = outcome.Interest;
      v.Principal->caption = outcome.Principal;
      break;
    case LedgerStatus::kFailed:
      ShowErrorBox(p.toolkit, outcome.errorCode, kLedgerErrorSeparator);
      break;
  }
}

void AdvanceFocus(Program& p) {
  Vemo& v = p.vemo;
  const ui::Control* from = v.form.activeControl();
  // SlotOf gives -1 for a control outside the array, so a field that is no receipt cell reaches
  // the last branch.
  if (int i = SlotOf(v.Payment, from); i >= 0) {
    // The reference cell shows only while its receipt is keyed in.
    v.CkNum[i].visible = true;
    v.CkNum[i].setFocus();
    v.LblCheck->caption = std::string(kReceiptInfoText);
    v.LblCheck->visible = true;
  } else if (int i = SlotOf(v.CkNum, from); i >= 0) {
    v.CkNum[i].visible = false;
    v.Date[i].setFocus();
  } else if (int i = SlotOf(v.Date, from); i >= 0) {
    // The date of slot 11 leads to amount 12, atop the next column group; slot 35 is the last.
    if (i + 1 < kReceiptSlots) {
      v.Payment[i + 1].setFocus();
    } else {
      v.CusName->setFocus();
    }
  } else if (from) {
    // Without a next field the focus stays put.
    if (ui::Control* next = FieldAfterEnter(p, *from)) next->setFocus();
  }
  p.DateArrowMove = false;
}

void CkNum_GotFocus(Program& p, int index) {
  Vemo& v = p.vemo;
  ui::TextBox& cell = v.CkNum[index];
  v.LblCheck->caption = std::string(kReceiptInfoText);
  v.LblCheck->visible = true;
  cell.setText(ReferenceTextOnEntry(cell.text()));
  // Puts the caret behind the text just set.
  cell.setSelStart(static_cast<int>(cell.text().size()));
}

void CkNum_LostFocus(Program& p, int index) {
  p.vemo.CkNum[index].visible = false;
  p.vemo.LblCheck->caption = RecordCountText(p);
}

}  // namespace quorvex
