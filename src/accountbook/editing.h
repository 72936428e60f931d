// Editing the shown account on Vemo: noticing edits and offering to store
// them before the account is left (MonitorRecordChange, vemo.h), storing,
// creating and deleting accounts, preparing the fields when they get the
// focus, and the status line texts. WireRecordHandlers (vemo.h), defined
// here, sets every field's event handlers (made by handlers.h), composing the
// change flag, editing, navigation, receipt and entry-check rules, and the
// handlers of the New, Update, Delete, Prev, Next and Find buttons, of
// CmdEnter and of the Data Base menu.
//
// The account lives in RecordBuffer and in the controls; nothing reaches the
// table until it is stored. When RecordChanged is set and cleared is the
// change flag's rule (change_flag.h).
//
// Store errors propagate as RuntimeError out of the operations below; the
// handlers catch them and show the error box, and the form keeps what it
// showed (an edited account stays edited and marked as changed).
#pragma once

#include <string_view>

#include "book/term_messages.h"

namespace quorvex {

struct Program;

// Status line (LblCheck) texts besides the record count (RecordCountText).
inline constexpr std::string_view kUpdatingRecordText = "Updating Record";
inline constexpr std::string_view kReceiptInfoText = "Enter Receipt Information.";

// The change question of MonitorRecordChange (Yes, No) and its title.
inline constexpr std::string_view kRecordChangedQuestion =
    " Record has been changed. Would you like to update this record?";
inline constexpr const char* kRecordChangedTitle = "Monitor Record Change";
// The delete question (OK, Cancel) and its title.
inline constexpr std::string_view kDeleteQuestion = " Delete this record ";
inline constexpr const char* kConfirmTitle = " Confirm ";
// Shown when a receipt cell is entered before the terms are there:
// kNeedBalanceMessage, kNeedRateMessage, kNeedDateMessage (book/term_messages.h).

// CmdUpdate: stores the form into the current record, shows what was stored
// (cut to the column widths), puts the cursor in StartBalance and clears
// RecordChanged and DateArrowMove. LblCheck reads kUpdatingRecordText while
// the record is written. On a store error RecordChanged stays set.
void UpdateRecord(Program& p);

// CmdCreate: MonitorRecordChange, then a blank account is inserted into the
// table at once and the first account of the current index (the blank one,
// blank names sorting first) is shown, with the cursor in CusName.
void NewRecord(Program& p);

// CmdDelete: asks kDeleteQuestion; on OK deletes the current account unless
// it is the last one left, then shows the first account with the cursor in
// CusName (the shown account is then unedited). Cancel leaves the account and
// its edits as they were.
void DeleteRecord(Program& p);

// Field preparation when a field gets the focus. Each selects the field's
// whole text (StartBalance, StartDate, Payment and Date cells trimmed of
// blanks; InterestRate's first 7 characters, untrimmed) and empties a text
// worth less than 0.01. StartDate, Payment and Date cells get kNewEntryTag
// (entry_checks.h); a Date cell clears DateArrowMove. A Payment cell first
// needs a beginning balance of at least 1, a rate of at least 1 and a valid
// starting date: otherwise it shows the matching message and sends the cursor
// to that field (emptying StartDate).
void PrepareStartBalance(Program& p);
void PrepareInterestRate(Program& p);
void PrepareStartDate(Program& p);
void PreparePayment(Program& p, int index);
void PrepareDate(Program& p, int index);

}  // namespace quorvex
