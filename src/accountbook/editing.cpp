#include "accountbook/editing.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "accountbook/change_flag.h"
#include "accountbook/entry_checks.h"
#include "accountbook/handlers.h"
#include "accountbook/navigation.h"
#include "accountbook/program.h"
#include "accountbook/receipts.h"
#include "accountbook/vemo.h"
#include "book/account_merge.h"
#include "common/day_number.h"
#include "common/entry_rules.h"
#include "common/numeric_value.h"
#include "dialogs/error_box.h"
#include "errors/errors.h"
#include "help/help_viewer.h"
#include "platform/forms/toolkit.h"
#include "platform/screen/input_event.h"

namespace quorvex {

namespace {

// ---- Helpers ---------------------------------------------------------------

// The field's text on entry (TextOnEntry), selected whole, so that typing
// replaces it.
void SelectForEntry(ui::TextBox& box, bool trim) {
  box.setText(TextOnEntry(box.text(), trim));
  box.setSelStart(0);
  box.setSelLength(static_cast<int>(box.text().size()));
}

// Shows the help topic of a field. Help is not a reason to stop editing:
// the help engine reports its own failures.
void ShowFieldHelp(Program& p, std::string_view topic);

// ---- Handlers of the creditor and debtor fields --------------------------
// CusName .. Zip, DebtorName .. DebtorZip and DebtorNotes: help on F1's
// release, the moves between fields.

void NameField_GotFocus(Program& p) { p.HelpKeyPressed = false; }

void NameField_KeyDown(Program& p, ui::TextBox& field, int& keyCode) {
  if (keyCode == key::kF1) {
    p.HelpKeyPressed = true;
    return;
  }
  MoveBetweenFields(p, field, keyCode);
}

void NameField_KeyPress(Program& p, ui::TextBox& field, int& keyAscii) {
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
void TermField_KeyDown(Program& p, ui::TextBox& field, std::string_view topic, int& keyCode) {
  if (keyCode == key::kF1) {
    ShowFieldHelp(p, topic);
    return;
  }
  MoveBetweenFields(p, field, keyCode);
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

void Payment_KeyDown(Program& p, int index, int& keyCode) {
  if (LeaveCoveredGridDown(p, index, keyCode)) return;
  if (keyCode == key::kF1) {
    ShowFieldHelp(p, VemoFieldOf(AccountColumn::Payment).helpTopic);
    return;
  }
  MoveBetweenFields(p, p.vemo.Payment[index], keyCode);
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
    // Read by the cell's leaving check, which the move runs: walking the
    // cells recomputes nothing. A date cell has a field above and below.
    p.DateArrowMove = true;
    MoveBetweenFields(p, p.vemo.Date[index], keyCode);
    return;
  }
  // Any other key going down counts as an edit of the date (change_flag.h).
  // Delete, cut and paste change the date without a character, as Backspace
  // does with one: the cell is checked and the totals recomputed when it is
  // left.
  p.DateArrowMove = false;
  if (EditsWithoutCharacter(keyCode, shift)) p.DateEdited = true;
}

void Date_KeyPress(Program& p, int index, int& keyAscii) {
  p.HelpKeyPressed = false;
  FilterDateKey(p, index, keyAscii);
}

void Date_Change(Program& p) { p.DateArrowMove = false; }

void CkNum_KeyDown(Program& p, int keyCode) { p.HelpKeyPressed = keyCode == key::kF1; }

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

void CkNum_KeyPress(Program& p) { p.HelpKeyPressed = false; }

// ---- Wiring ----------------------------------------------------------------
// Every handler through handlers.h: the error trap, and the change flag's
// rule before every key going down or typed.

void WireNameField(Program& p, ui::TextBox* field, std::string_view topic) {
  field->onGotFocus = Trapping(p, NameField_GotFocus);
  field->onKeyDown = FieldKeyDown(p, FieldRule::kName, [field](Program& p, int& keyCode, int) {
    NameField_KeyDown(p, *field, keyCode);
  });
  field->onKeyPress = FieldKeyPress(
      p, [field](Program& p, int& keyAscii) { NameField_KeyPress(p, *field, keyAscii); });
  field->onKeyUp = FieldKeyUp(p, [topic](Program& p) { HelpOnRelease_KeyUp(p, topic); });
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
           Term{C::StartBalance, PrepareStartBalance, FilterStartBalanceKey, CheckStartBalanceLeft},
           Term{C::InterestRate, PrepareInterestRate, FilterInterestRateKey, CheckInterestRateLeft},
           Term{C::StartDate, PrepareStartDate, FilterStartDateKey, CheckStartDateLeft},
       }) {
    const VemoField& f = VemoFieldOf(t.column);
    ui::TextBox* field = p.vemo.*f.box;
    const std::string_view topic = f.helpTopic;
    field->onGotFocus = Trapping(p, t.prepare);
    field->onLostFocus = Trapping(p, t.leave);
    field->onKeyDown = FieldKeyDown(p, f.rule, [field, topic](Program& p, int& keyCode, int) {
      TermField_KeyDown(p, *field, topic, keyCode);
    });
    field->onKeyPress = FieldKeyPress(p, t.keyPress);
  }
}

void WireReceiptGrid(Program& p) {
  using C = AccountColumn;
  Vemo& v = p.vemo;
  v.Payment.onGotFocus = CellTrapping(p, PreparePayment);
  v.Payment.onLostFocus = CellTrapping(p, CheckPaymentLeft);
  v.Payment.onKeyDown =
      CellKeyDown(p, VemoFieldOf(C::Payment).rule,
                  [](Program& p, int i, int& keyCode, int) { Payment_KeyDown(p, i, keyCode); });
  v.Payment.onKeyPress = CellKeyPress(p, FilterPaymentKey);

  v.Date.onGotFocus = CellTrapping(p, PrepareDate);
  v.Date.onLostFocus = CellTrapping(p, CheckDateLeft);
  v.Date.onChange = [&p](int) { Date_Change(p); };
  v.Date.onKeyDown = CellKeyDown(p, VemoFieldOf(C::Date).rule, Date_KeyDown);
  v.Date.onKeyPress = CellKeyPress(p, Date_KeyPress);
  v.Date.onKeyUp =
      CellKeyUp(p, [](Program& p, int) { HelpOnRelease_KeyUp(p, VemoFieldOf(C::Date).helpTopic); });

  v.CkNum.onGotFocus = CellTrapping(p, CkNum_GotFocus);
  v.CkNum.onLostFocus = CellTrapping(p, CkNum_LostFocus);
  v.CkNum.onKeyDown =
      CellKeyDown(p, VemoFieldOf(C::CkNum).rule,
                  [](Program& p, int, int& keyCode, int) { CkNum_KeyDown(p, keyCode); });
  v.CkNum.onKeyPress = CellKeyPress(p, [](Program& p, int, int&) { CkNum_KeyPress(p); });
  v.CkNum.onKeyUp = CellKeyUp(p, CkNum_KeyUp);
}

void WireCommands(Program& p) {
  Vemo& v = p.vemo;
  v.CmdCreate->onClick = Trapping(p, NewRecord);
  v.CmdUpdate->onClick = Trapping(p, UpdateRecord);
  v.CmdDelete->onClick = Trapping(p, DeleteRecord);
  v.CmdPrev->onClick = Trapping(p, PreviousRecord);
  v.CmdNext->onClick = Trapping(p, NextRecord);
  v.CmdFind->onClick = Trapping(p, FindRecord);
  v.CmdEnter->onClick = Trapping(p, AdvanceFocus);
  v.MenuIndexCreditorName->onClick = Trapping(p, IndexOnCreditorName);
  v.MenuIndexDebtorName->onClick = Trapping(p, IndexOnDebtorName);
  v.MnuDataBaseFind->onClick = Trapping(p, FindRecord);
  v.MnuFirstRecord->onClick = Trapping(p, FirstRecord);
  v.MnuLastRecord->onClick = Trapping(p, LastRecord);
}

void ShowFieldHelp(Program& p, std::string_view topic) { HelpShowTopic(p.help, topic); }

}  // namespace

// ---- Change monitoring, storing, new, delete --------------------------------

bool MonitorRecordChange(Program& p) {
  if (p.RecordChanged &&
      ui::MessageBox(p.toolkit, kRecordChangedQuestion, ui::kMbYesNo,
                     std::string(kRecordChangedTitle)) == ui::kIdYes &&
      !UpdateRecord(p))
    return false;
  p.vemo.LblCheck->caption = RecordCountText(p);
  return true;
}

namespace {

// The conflict question naming the fields both copies changed.
std::string ConflictText(const std::vector<MergeField>& fields) {
  std::string names;
  for (std::size_t i = 0; i < fields.size(); ++i)
    names += (i == 0 ? "" : i + 1 == fields.size() ? " and " : ", ") + MergeFieldName(fields[i]);
  return " Another copy changed " + names + std::string(kConflictQuestion);
}

// The form's account stored as the book's current one, merged with what
// another copy stored meanwhile; false when the user went back to editing
// (nothing stored). `status` gets the status line's text.
bool StoreShownAccount(Program& p, std::string& status) {
  AccountBook& book = p.book;
  store::RecordTable& t = OpenTable(book);
  CollectRecord(p);
  const AccountRecord mine = book.RecordBuffer;
  StoreResult r = StoreAccount(book, book.Loaded, book.LoadedRevision, mine);
  switch (r.outcome) {
    case StoreOutcome::kStored:
      return true;
    case StoreOutcome::kMerged:
      status = std::string(kMergedText);
      return true;
    case StoreOutcome::kConflict: {
      const int answer = ui::MessageBox(p.toolkit, ConflictText(r.merge.conflicts),
                                        ui::kMbYesNoCancel, std::string(kChangedElsewhereTitle));
      if (answer != ui::kIdYes && answer != ui::kIdNo) return false;
      // What the user chose stands on what the other copy stored: the
      // merge is made again from it should a third write come between.
      const AccountRecord& chosen =
          answer == ui::kIdYes ? r.merge.keepingMine : r.merge.takingTheirs;
      StoreResult again = StoreAccount(book, book.Loaded, r.theirRevision, chosen);
      if (again.outcome == StoreOutcome::kConflict || again.outcome == StoreOutcome::kMerged)
        status = std::string(kMergedText);
      if (again.outcome == StoreOutcome::kConflict) {
        // A third copy wrote the same fields in between: its texts are
        // kept where the choice would have replaced them unseen.
        book.RecordBuffer = again.merge.takingTheirs;
        if (t.updateIfRevision(book.RecordBuffer.bytes(), again.theirRevision) !=
            store::WriteOutcome::kWritten)
          throw RuntimeError(kErrPermissionDenied,
                             "the account keeps being changed by another copy");
        LoadCurrentAccount(book);
      }
      if (again.outcome != StoreOutcome::kGoneElsewhere) return true;
      [[fallthrough]];
    }
    case StoreOutcome::kGoneElsewhere:
      if (ui::MessageBox(p.toolkit, kDeletedElsewhereQuestion, ui::kMbYesNo,
                         std::string(kChangedElsewhereTitle)) == ui::kIdYes) {
        book.RecordBuffer = mine;
        t.insert(book.RecordBuffer.bytes());
        LoadCurrentAccount(book);
      } else {
        // Left by its key, as a move from it.
        t.moveNext();
        if (t.endOfTable()) t.moveLast();
        LoadCurrentAccount(book);
      }
      return true;
  }
  return true;
}

}  // namespace

bool UpdateRecord(Program& p) {
  Vemo& v = p.vemo;
  const std::string before = v.LblCheck->caption;
  v.LblCheck->caption = std::string(kUpdatingRecordText);
  // A durable write can take a moment on a slow disk: let the status line say so.
  p.toolkit.refresh();
  std::string status;
  try {
    if (!StoreShownAccount(p, status)) {
      // Back to editing: the form keeps the edits, still marked as changed.
      v.LblCheck->caption = before;
      return false;
    }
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
  MarkAccountUnedited(p);
  v.LblCheck->caption = status.empty() ? RecordCountText(p) : status;
  p.DateArrowMove = false;
  return true;
}

void NewRecord(Program& p) {
  Vemo& v = p.vemo;
  if (!MonitorRecordChange(p)) return;
  // The blank account goes into the table before the form is cleared, so
  // that a failed insert leaves the shown account as it was.
  OpenTable(p.book).insert(AccountRecord().bytes());
  ClearRecordFields(v);
  CollectRecord(p);
  ShowFirstRecord(p);
  v.LblCheck->caption = RecordCountText(p);
  v.CusName->setFocus();
  MarkAccountUnedited(p);
  p.DateArrowMove = false;
}

void DeleteRecord(Program& p) {
  Vemo& v = p.vemo;
  if (ui::MessageBox(p.toolkit, kDeleteQuestion, ui::kMbOkCancel, std::string(kConfirmTitle)) ==
      ui::kIdOk) {
    store::RecordTable& t = OpenTable(p.book);
    // The book never becomes empty: the last account stays, counted inside
    // the delete's own transaction.
    std::int64_t expected = p.book.LoadedRevision;
    for (int round = 0; round < 16; ++round) {
      const store::WriteOutcome done = t.deleteIfRevision(expected, 1);
      if (done != store::WriteOutcome::kChanged) break;
      if (ui::MessageBox(p.toolkit, kDeleteChangedQuestion, ui::kMbYesNo,
                         std::string(kChangedElsewhereTitle)) != ui::kIdYes)
        break;
      AccountRecord theirs;
      t.retrieve(theirs.bytes());
      expected = t.revision();
    }
    ShowFirstRecord(p);
    v.CusName->setFocus();
    MarkAccountUnedited(p);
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
