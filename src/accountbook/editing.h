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

// What the user meets when another copy wrote the shown account meanwhile.
// The status line is 27 columns wide: the note fits it whole.
inline constexpr std::string_view kMergedText = "Merged: changed elsewhere";
// The status line while a store waits over a second for another copy's write.
inline constexpr std::string_view kWaitingText = "Waiting for another copy";
inline constexpr const char* kChangedElsewhereTitle = " Changed Elsewhere ";
// The conflict question (Yes, No, Cancel) follows "Another copy changed "
// and the fields' names.
inline constexpr std::string_view kConflictQuestion =
    " of this account meanwhile. Yes keeps yours, No takes theirs, Cancel goes back to editing.";
// An account deleted elsewhere while edited (Yes, No).
inline constexpr std::string_view kDeletedElsewhereQuestion =
    " Another copy deleted this account meanwhile. Store it again as a new account? (No drops "
    "your edits)";
// A delete of an account changed elsewhere (Yes, No).
inline constexpr std::string_view kDeleteChangedQuestion =
    " Another copy changed this account meanwhile. Delete it anyway?";

// CmdUpdate: stores the form into the current record, shows what was stored
// (cut to the column widths), puts the cursor in StartBalance and clears
// RecordChanged and DateArrowMove. LblCheck reads kUpdatingRecordText while
// the record is written. On a store error RecordChanged stays set.
// When another copy wrote the account since it was loaded
// (book/account_merge.h): changes to other fields are merged and stored,
// the status line reads kMergedText; changes to the same fields ask
// kConflictQuestion, naming them: Yes stores the merge keeping this copy's
// texts, No the one taking the other's, Cancel stores nothing and leaves
// the form as it was (still changed). An account deleted elsewhere asks
// kDeletedElsewhereQuestion: Yes inserts the form as a new account, No
// drops the edits and shows the account after where it stood. False when
// the user went back to editing.
bool UpdateRecord(Program& p);

// CmdCreate: MonitorRecordChange, then a blank account is inserted into the
// table at once and the first account of the current index (the blank one,
// blank names sorting first) is shown, with the cursor in CusName.
void NewRecord(Program& p);

// CmdDelete: asks kDeleteQuestion; on OK deletes the current account unless
// it is the last one left (counted inside the delete's transaction, so two
// copies deleting the last two at once leave one), then shows the first
// account with the cursor in CusName (the shown account is then unedited).
// Cancel leaves the account and its edits as they were. An account changed
// elsewhere since it was loaded asks kDeleteChangedQuestion first; one
// deleted elsewhere is simply gone.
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
