#include "accountbook/editing.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "accountbook/entry_checks.h"
#include "accountbook/navigation.h"
#include "accountbook/program.h"
#include "accountbook/receipts.h"
#include "accountbook/vemo.h"
#include "common/day_number.h"
#include "common/entry_rules.h"
#include "common/numeric_value.h"
#include "dialogs/error_box.h"
#include "help/help_viewer.h"
#include "platform/errors/errors.h"
#include "platform/forms/toolkit.h"
#include "platform/screen/input_event.h"

namespace quorvex {

namespace {

// ---- Helpers ---------------------------------------------------------------

// A key handler's trap (Trapped, and the key is discarded as well).
template <class F>
void TrappedKey(Program& p, int& key, F&& body) {
  try {
    body();
  } catch (...) {
    key = 0;
    ShowErrorBox(p.toolkit, CurrentErrorCode(), kErrorSeparator);
  }
}

// The field's text on entry (TextOnEntry), selected whole, so that typing
// replaces it.
void SelectForEntry(ui::TextBox& box, bool trim) {
  box.setText(TextOnEntry(box.text(), trim));
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
}

// Delete, Shift+Delete (cut) and Shift+Insert (paste) change a field's text
// without a typed character, so no KeyPress notices them: they mark the
// account as edited here, or a move would drop the edit without asking.
// Returns whether the key was such an edit.
bool NoteEditWithoutCharacter(Program& p, int keyCode, int shift) {
  const bool plain = (shift & (shift::kCtrl | shift::kAlt)) == 0;
  const bool edit =
      plain && (keyCode == key::kDelete || (keyCode == key::kInsert && (shift & shift::kShift)));
  if (edit) p.RecordChanged = true;
  return edit;
}

// Shows the help topic of a field. Help is not a reason to stop editing:
// the help engine reports its own failures.
void ShowFieldHelp(Program& p, std::string_view topic);

// ---- Handlers of the creditor and debtor fields --------------------------
// CusName .. Zip, DebtorName .. DebtorZip and DebtorNotes: help on F1's
// release, the moves between fields, the change flag.

void NameField_GotFocus(Program& p) { p.HelpKeyPressed = false; }

void NameField_KeyDown(Program& p, ui::TextBox& field, int& keyCode, int shift) {
  if (keyCode == key::kF1) {
    p.HelpKeyPressed = true;
    return;
  }
  NoteEditWithoutCharacter(p, keyCode, shift);
  MoveBetweenFields(p, field, keyCode);
}

void NameField_KeyPress(Program& p, ui::TextBox& field, int& keyAscii) {
  p.RecordChanged = true;
  p.HelpKeyPressed = false;
  // A line end that reached the name as a character (pasted) moves on as Enter does.
  if (&field == p.vemo.CusName && MovesOnFromName(keyAscii)) {
    keyAscii = 0;
    p.vemo.Addr->setFocus();
  }
}

// Shared by every field that shows its topic when F1 comes up. The press is
// used up here: in the name fields only a character or the focus clears it,
// and a message box (no help file) moves no focus, so the next arrow key
// coming up would bring the message back.
void HelpOnRelease_KeyUp(Program& p, std::string_view topic) {
  if (!p.HelpKeyPressed) return;
  p.HelpKeyPressed = false;
  ShowFieldHelp(p, topic);
}

// ---- Handlers of the loan terms ------------------------------------------

// StartBalance, InterestRate and StartDate show their topic as F1 goes down.
void TermField_KeyDown(Program& p, ui::TextBox& field, std::string_view topic, int& keyCode,
                       int shift) {
  if (keyCode == key::kF1) {
    ShowFieldHelp(p, topic);
    return;
  }
  NoteEditWithoutCharacter(p, keyCode, shift);
  MoveBetweenFields(p, field, keyCode);
}

void StartBalance_KeyPress(Program& p, int& keyAscii) {
  p.RecordChanged = true;
  FilterStartBalanceKey(p, keyAscii);
}

void InterestRate_KeyPress(Program& p, int& keyAscii) {
  p.RecordChanged = true;
  FilterInterestRateKey(p, keyAscii);
}

void StartDate_KeyPress(Program& p, int& keyAscii) {
  p.RecordChanged = true;
  FilterStartDateKey(p, keyAscii);
}

// ---- Handlers of the receipt grid ----------------------------------------

// Down at the foot of the first column while the debtor frame covers the
// others goes straight to CusName, before anything else a key does in the
// cell: a date left this way is no walk through the cells, so its leaving
// check recomputes the totals as after any other way out.
bool LeaveCoveredGridDown(Program& p, int index, int& keyCode) {
  Vemo& v = p.vemo;
  if (index != kReceiptRows - 1 || keyCode != key::kDown || !v.DebtorFrame->visible) return false;
  keyCode = 0;
  v.CusName->setFocus();
  return true;
}

void Payment_KeyDown(Program& p, int index, int& keyCode, int shift) {
  if (LeaveCoveredGridDown(p, index, keyCode)) return;
  if (keyCode == key::kF1) {
    ShowFieldHelp(p, VemoFieldOf(AccountColumn::Payment).helpTopic);
    return;
  }
  NoteEditWithoutCharacter(p, keyCode, shift);
  MoveBetweenFields(p, p.vemo.Payment[index], keyCode);
}

void Payment_KeyPress(Program& p, int index, int& keyAscii) {
  p.RecordChanged = true;
  FilterPaymentKey(p, index, keyAscii);
}

void Date_KeyDown(Program& p, int index, int& keyCode, int shift) {
  if (LeaveCoveredGridDown(p, index, keyCode)) return;
  if (keyCode == key::kF1) {
    p.HelpKeyPressed = true;
    p.DateArrowMove = false;
    return;
  }
  p.HelpKeyPressed = false;
  if (keyCode == key::kUp || keyCode == key::kDown) {
    MoveBetweenFields(p, p.vemo.Date[index], keyCode);
    return;
  }
  // Any other key going down counts as an edit of the date. Delete, cut and
  // paste change the date without a character, as Backspace does with one:
  // the cell is checked and the totals recomputed when it is left.
  p.DateArrowMove = false;
  p.RecordChanged = true;
  if (NoteEditWithoutCharacter(p, keyCode, shift)) p.DateEdited = true;
}

void Date_KeyPress(Program& p, int index, int& keyAscii) {
  p.RecordChanged = true;
  p.HelpKeyPressed = false;
  FilterDateKey(p, index, keyAscii);
}

void Date_Change(Program& p) { p.DateArrowMove = false; }

void CkNum_KeyDown(Program& p, int keyCode, int shift) {
  p.HelpKeyPressed = keyCode == key::kF1;
  NoteEditWithoutCharacter(p, keyCode, shift);
}

void CkNum_KeyUp(Program& p, int index) {
  if (!p.HelpKeyPressed) return;
  HelpOnRelease_KeyUp(p, VemoFieldOf(AccountColumn::CkNum).helpTopic);
  // The help window took the focus and the cell hid itself, as it does when
  // left. Shown again, it is where the focus comes back when help closes;
  // else the form would fall back to Begin Balance, and the rest of the
  // reference typed there would replace the balance.
  ui::TextBox& cell = p.vemo.CkNum[index];
  if (!cell.hasFocus()) cell.visible = true;
}

void CkNum_KeyPress(Program& p) {
  p.RecordChanged = true;
  p.HelpKeyPressed = false;
}

// ---- Wiring ----------------------------------------------------------------

void WireNameField(Program& p, ui::TextBox* field, std::string_view topic) {
  field->onGotFocus = [&p] { Trapped(p.toolkit, [&] { NameField_GotFocus(p); }); };
  field->onKeyDown = [&p, field](int& keyCode, int shift) {
    TrappedKey(p, keyCode, [&] { NameField_KeyDown(p, *field, keyCode, shift); });
  };
  field->onKeyPress = [&p, field](int& keyAscii) {
    TrappedKey(p, keyAscii, [&] { NameField_KeyPress(p, *field, keyAscii); });
  };
  field->onKeyUp = [&p, topic](int& keyCode, int) {
    TrappedKey(p, keyCode, [&] { HelpOnRelease_KeyUp(p, topic); });
  };
}

void WireTermFields(Program& p) {
  using C = AccountColumn;
  struct Term {
    AccountColumn column;
    void (*prepare)(Program&);
    void (*keyPress)(Program&, int&);
    void (*leave)(Program&);
  };
  for (const Term& t : {
           Term{C::StartBalance, PrepareStartBalance, StartBalance_KeyPress, CheckStartBalanceLeft},
           Term{C::InterestRate, PrepareInterestRate, InterestRate_KeyPress, CheckInterestRateLeft},
           Term{C::StartDate, PrepareStartDate, StartDate_KeyPress, CheckStartDateLeft},
       }) {
    const VemoField& f = VemoFieldOf(t.column);
    ui::TextBox* field = p.vemo.*f.box;
    std::string_view topic = f.helpTopic;
    auto prepare = t.prepare;
    auto keyPress = t.keyPress;
    auto leave = t.leave;
    field->onGotFocus = [&p, prepare] { Trapped(p.toolkit, [&] { prepare(p); }); };
    field->onLostFocus = [&p, leave] { Trapped(p.toolkit, [&] { leave(p); }); };
    field->onKeyDown = [&p, field, topic](int& keyCode, int shift) {
      TrappedKey(p, keyCode, [&] { TermField_KeyDown(p, *field, topic, keyCode, shift); });
    };
    field->onKeyPress = [&p, keyPress](int& keyAscii) {
      TrappedKey(p, keyAscii, [&] { keyPress(p, keyAscii); });
    };
  }
}

void WireReceiptGrid(Program& p) {
  Vemo& v = p.vemo;
  v.Payment.onGotFocus = [&p](int i) { Trapped(p.toolkit, [&] { PreparePayment(p, i); }); };
  v.Payment.onLostFocus = [&p](int i) { Trapped(p.toolkit, [&] { CheckPaymentLeft(p, i); }); };
  v.Payment.onKeyDown = [&p](int i, int& keyCode, int shift) {
    TrappedKey(p, keyCode, [&] { Payment_KeyDown(p, i, keyCode, shift); });
  };
  v.Payment.onKeyPress = [&p](int i, int& keyAscii) {
    TrappedKey(p, keyAscii, [&] { Payment_KeyPress(p, i, keyAscii); });
  };

  v.Date.onGotFocus = [&p](int i) { Trapped(p.toolkit, [&] { PrepareDate(p, i); }); };
  v.Date.onLostFocus = [&p](int i) { Trapped(p.toolkit, [&] { CheckDateLeft(p, i); }); };
  v.Date.onChange = [&p](int) { Date_Change(p); };
  v.Date.onKeyDown = [&p](int i, int& keyCode, int shift) {
    TrappedKey(p, keyCode, [&] { Date_KeyDown(p, i, keyCode, shift); });
  };
  v.Date.onKeyPress = [&p](int i, int& keyAscii) {
    TrappedKey(p, keyAscii, [&] { Date_KeyPress(p, i, keyAscii); });
  };
  v.Date.onKeyUp = [&p](int, int& keyCode, int) {
    TrappedKey(p, keyCode,
               [&] { HelpOnRelease_KeyUp(p, VemoFieldOf(AccountColumn::Date).helpTopic); });
  };

  v.CkNum.onGotFocus = [&p](int i) { Trapped(p.toolkit, [&] { CkNum_GotFocus(p, i); }); };
  v.CkNum.onLostFocus = [&p](int i) { Trapped(p.toolkit, [&] { CkNum_LostFocus(p, i); }); };
  v.CkNum.onKeyDown = [&p](int, int& keyCode, int shift) { CkNum_KeyDown(p, keyCode, shift); };
  v.CkNum.onKeyPress = [&p](int, int&) { CkNum_KeyPress(p); };
  v.CkNum.onKeyUp = [&p](int i, int& keyCode, int) {
    TrappedKey(p, keyCode, [&] { CkNum_KeyUp(p, i); });
  };
}

void WireCommands(Program& p) {
  Vemo& v = p.vemo;
  auto command = [&p](void (*operation)(Program&)) {
    return [&p, operation] { Trapped(p.toolkit, [&] { operation(p); }); };
  };
  v.CmdCreate->onClick = command(NewRecord);
  v.CmdUpdate->onClick = command(UpdateRecord);
  v.CmdDelete->onClick = command(DeleteRecord);
  v.CmdPrev->onClick = command(PreviousRecord);
  v.CmdNext->onClick = command(NextRecord);
  v.CmdFind->onClick = command(FindRecord);
  v.CmdEnter->onClick = command(AdvanceFocus);
  v.MenuIndexCreditorName->onClick = command(IndexOnCreditorName);
  v.MenuIndexDebtorName->onClick = command(IndexOnDebtorName);
  v.MnuDataBaseFind->onClick = command(FindRecord);
  v.MnuFirstRecord->onClick = command(FirstRecord);
  v.MnuLastRecord->onClick = command(LastRecord);
}

void ShowFieldHelp(Program& p, std::string_view topic) { HelpShowTopic(p.help, topic); }

}  // namespace

// ---- Change monitoring, storing, new, delete --------------------------------

void MonitorRecordChange(Program& p) {
  if (p.RecordChanged &&
      ui::MessageBox(p.toolkit, kRecordChangedQuestion, ui::kMbYesNo,
                     std::string(kRecordChangedTitle)) == ui::kIdYes)
    UpdateRecord(p);
  p.vemo.LblCheck->caption = RecordCountText(p);
}

void UpdateRecord(Program& p) {
  Vemo& v = p.vemo;
  store::RecordStore& t = OpenTable(p.book);
  const std::string before = v.LblCheck->caption;
  v.LblCheck->caption = std::string(kUpdatingRecordText);
  // A durable write can take a moment on a slow disk: let the status line say so.
  p.toolkit.refresh();
  try {
    CollectRecord(p);
    t.update(p.book.RecordBuffer.bytes());
    if (t.endOfTable()) t.moveLast();
    t.retrieve(p.book.RecordBuffer.bytes());
  } catch (...) {
    // The form keeps the edits (still marked as changed) so that nothing typed
    // is lost. A book that another program holds may not even tell its
    // count: an update changes no count, so the one shown before still holds.
    try {
      v.LblCheck->caption = RecordCountText(p);
    } catch (...) {
      v.LblCheck->caption = before;
    }
    throw;
  }
  ShowRecord(p);
  v.StartBalance->setFocus();
  p.RecordChanged = false;
  v.LblCheck->caption = RecordCountText(p);
  p.DateArrowMove = false;
}

void NewRecord(Program& p) {
  Vemo& v = p.vemo;
  MonitorRecordChange(p);
  // The blank account goes into the table before the form is cleared, so
  // that a failed insert leaves the shown account as it was.
  OpenTable(p.book).insert(AccountRecord().bytes());
  ClearRecordFields(v);
  CollectRecord(p);
  ShowFirstRecord(p);
  v.LblCheck->caption = RecordCountText(p);
  v.CusName->setFocus();
  p.RecordChanged = false;
  p.DateArrowMove = false;
}

void DeleteRecord(Program& p) {
  Vemo& v = p.vemo;
  if (ui::MessageBox(p.toolkit, kDeleteQuestion, ui::kMbOkCancel, std::string(kConfirmTitle)) ==
      ui::kIdOk) {
    store::RecordStore& t = OpenTable(p.book);
    // The book never becomes empty: the last account stays.
    if (t.recordCount() > 1) t.deleteCurrent();
    ShowFirstRecord(p);
    v.CusName->setFocus();
    p.RecordChanged = false;
  }
  v.LblCheck->caption = RecordCountText(p);
  p.DateArrowMove = false;
}

// ---- Field preparation -------------------------------------------------------

void PrepareStartBalance(Program& p) { SelectForEntry(*p.vemo.StartBalance, true); }

void PrepareInterestRate(Program& p) {
  ui::TextBox& box = *p.vemo.InterestRate;
  box.setText(TextOnEntry(box.text(), false));
  box.setSelStart(0);
  box.setSelLength(7);
}

void PrepareStartDate(Program& p) {
  SelectForEntry(*p.vemo.StartDate, true);
  p.vemo.StartDate->tag = kNewEntryTag;
}

void PreparePayment(Program& p, int index) {
  Vemo& v = p.vemo;
  ui::Toolkit& tk = p.toolkit;
  // Receipts need the terms they are computed from.
  if (NumericValue(v.StartBalance->text()) < 1.0) {
    ui::MessageBox(tk, kNeedBalanceMessage, ui::kMbOk);
    v.StartBalance->setFocus();
    return;
  }
  if (NumericValue(v.InterestRate->text()) < 1.0) {
    ui::MessageBox(tk, kNeedRateMessage, ui::kMbOk);
    v.InterestRate->setFocus();
    return;
  }
  if (!DayNumber(v.StartDate->text())) {
    ui::MessageBox(tk, kNeedDateMessage, ui::kMbOk);
    v.StartDate->setFocus();
    v.StartDate->setText("");
    return;
  }
  ui::TextBox& box = v.Payment[index];
  SelectForEntry(box, true);
  box.tag = kNewEntryTag;
}

void PrepareDate(Program& p, int index) {
  ui::TextBox& box = p.vemo.Date[index];
  SelectForEntry(box, true);
  box.tag = kNewEntryTag;
  p.DateArrowMove = false;
}

void WireRecordHandlers(Program& p) {
  for (const VemoField& f : VemoFields())
    if (f.rule == FieldRule::kName) WireNameField(p, p.vemo.*f.box, f.helpTopic);
  WireTermFields(p);
  WireReceiptGrid(p);
  WireCommands(p);
}

}  // namespace quorvex
