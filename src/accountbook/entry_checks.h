// The entry checks of Vemo's number and date fields: the character filters of
// the key-press events and the checks when a field is left.
//
// Fields: the amount cells Payment(i), StartBalance and InterestRate take
// amounts; the date cells Date(i) and StartDate take dates written
// month-day-year with hyphens (01-12-1993), which are added as the digits
// come. A receipt date must lie after the previous one (the starting date for
// receipt 1). The reference cells CkNum(i) have no filter.
//
// A filter gets the typed character by reference and sets it to 0 to discard
// it; it may also set the field's text itself. A refused character sounds the
// warning tone where the rules say so. The filters do not mark the account as
// changed: the key-press handlers do that for every character.
#pragma once

#include <string>
#include <string_view>

#include "common/entry_rules.h"

namespace quorvex {

struct Program;

// The tag a field carries from the moment it gets the focus until the first
// digit typed into it: that digit replaces the selected text without the
// length limit.
inline constexpr std::string_view kNewEntryTag = "NewEntry";

// Message texts and titles, exactly as shown. Multi-line texts end each line
// with a line feed and a carriage return (the last line of the improper-date
// message has none).
inline constexpr std::string_view kRateLimitMessage =
    "Values greater that 50 are not accepted.  Format Ex: 10.25 = 10\xAC%";
inline constexpr std::string_view kDateOrderMessage =
    "This date is before the previous date! Please Check.";
inline constexpr const char* kDateOrderTitle = " Check Dates   ";
inline constexpr const char* kImproperDateTitle = " Improper Date Configeration! ";
inline constexpr const char* kDateFormatTitle = " Date Format!   ";
// Shown when "-" or "/" is typed into a date field.
std::string DateFormatMessage();
// Shown when a date field is left with a date lacking its four-digit year.
std::string YearFormatMessage();
// Shown when a complete receipt date or the date before it does not convert.
std::string ImproperDateMessage();

// ---- Character filters (key press) -----------------------------------------
// Amounts: digits, one point and the passed keys (backspace, "#", "$", "%",
// delete), by the field's rule (VemoFieldOf(...).amount, vemo_fields.h). A second point sounds the
// tone once; any other character sounds the tone.
void FilterPaymentKey(Program& p, int index, int& keyAscii);
void FilterStartBalanceKey(Program& p, int& keyAscii);
void FilterInterestRateKey(Program& p, int& keyAscii);

// Digits get their hyphens as they come (after the month and the day); at
// most 10 characters. The passed keys go through (in a date cell they set
// DateEdited). "-" and "/" sound the tone and show DateFormatMessage; any
// other character sounds the tone. In a receipt date cell a complete date
// must convert and lie after the previous date, else the message is shown,
// the cell is emptied and keeps the focus.
void FilterDateKey(Program& p, int index, int& keyAscii);
void FilterStartDateKey(Program& p, int& keyAscii);

// ---- Leaving checks (lost focus) -------------------------------------------
// Amounts are rewritten by the field's rule (VemoFieldOf(...).amount, vemo_fields.h); the rate and
// the balance then run RecomputeTotals (not the rate when it was emptied).
void CheckPaymentLeft(Program& p, int index);
void CheckStartBalanceLeft(Program& p);
void CheckInterestRateLeft(Program& p);

// Dates: a text of 4 characters is emptied; one of 6 to 9 (no four-digit
// year) sounds the tone, shows YearFormatMessage, is emptied and keeps the
// focus. Otherwise StartDate runs RecomputeTotals; a receipt date cell
// recomputes when it was edited with a passed key, is emptied when it does
// not hold a valid date, and recomputes unless it was left with Up or Down
// without a digit typed into it since it got the focus.
void CheckDateLeft(Program& p, int index);
void CheckStartDateLeft(Program& p);

}  // namespace quorvex
