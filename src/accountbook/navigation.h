// Moving through the book on Vemo: the next, previous, first and last
// account in the order of the current index, the find by name, the switch of
// the index order, and the moves between fields with the arrow keys, Page Up,
// Page Down and Enter.
//
// Every move to another account first offers to store an edited one
// (MonitorRecordChange); a store error propagates as RuntimeError (the
// handlers show the error box), leaving the shown account on the screen.
#pragma once

#include <string_view>

namespace quorvex {

namespace ui {
class Control;
}
struct Program;

// Messages at the ends of the book, with their title.
inline constexpr std::string_view kLastRecordMessage =
    " This is the last record for this data base ";
inline constexpr std::string_view kFirstRecordMessage =
    " This is the first record for this data base ";
inline constexpr const char* kRecordPositionTitle = " Record Position ";
// The find prompt and its title.
inline constexpr std::string_view kFindPrompt = "Enter the Name to find...";
inline constexpr const char* kFindTitle = "Names - Find";
// ShowTheIndex after a pick from the Data Base menu.
inline constexpr const char* kCreditorOrderText = "Indexed on creditor name.";
inline constexpr const char* kDebtorOrderText = "Indexed on debtor name.";

// CmdNext / CmdPrev: the next (previous) account; past the end (start) of the
// book the message kLastRecordMessage (kFirstRecordMessage) and the last
// (first) account again. Clears RecordChanged and DateArrowMove and puts the
// cursor in the first open receipt (FocusFirstOpenReceipt).
void NextRecord(Program& p);
void PreviousRecord(Program& p);

// The Data Base menu's first and last account: no message, the focus and
// DateArrowMove stay as they were.
void FirstRecord(Program& p);
void LastRecord(Program& p);

// CmdFind / Ctrl+F: asks for a name; an empty answer (or Cancel) puts the
// cursor in CusName and changes nothing else. Otherwise shows the first
// account whose name in the current order (creditor or debtor) is equal to or
// after the answer in key order, so the first letters of a name find it; the
// last account when every name sorts before the answer.
void FindRecord(Program& p);

// The Data Base menu's index order: the current index and the caption of
// ShowTheIndex. The shown account stays current and keeps the focus.
void IndexOnCreditorName(Program& p);
void IndexOnDebtorName(Program& p);

// The cursor goes to the amount cell after the last receipt with a complete
// date (exactly 10 characters, blanks around it ignored): Payment(0) when
// there is none, CusName when receipt 36 has one.
void FocusFirstOpenReceipt(Program& p);

// The field that Up (Down) leads to from `field`, or null when the key stays
// with it (DebtorNotes, the reference cells, any other control); never null
// from an amount or date cell. Follows the
// visibility of DebtorFrame: while it is shown the grid keeps to its first
// column and the debtor fields join the walk.
ui::Control* FieldAbove(Program& p, const ui::Control& field);
ui::Control* FieldBelow(Program& p, const ui::Control& field);

// Where Enter leads from a field outside the receipt grid (creditor, debtor
// and loan fields, StartDate into Payment(0)), or null.
ui::Control* FieldAfterEnter(Program& p, const ui::Control& field);

// The key-down part of the moves between fields: Up and Down go to
// FieldAbove / FieldBelow (a receipt cell always has both); Page Up and
// Page Down in CusName or DebtorName run PreviousRecord / NextRecord and put
// the cursor back into that field. Returns true, with the key discarded
// (keyCode 0), when it moved; false leaves the key to the field.
bool MoveBetweenFields(Program& p, ui::Control& field, int& keyCode);

}  // namespace quorvex
