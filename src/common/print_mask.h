// Print masks: the classic PRINT USING, as the account report uses it.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/money.h"

namespace quorvex {

// A value for a field: a number (double or exact Money) or a text. Write
// whole numbers as doubles (5.0): an int does not convert to the variant.
using PrintValue = std::variant<double, Money, std::string>;

// The mask printed character for character, each field replaced by the next
// value formatted to exactly the field's width (unless too wide, see "%").
//
// Number field: an optional "$$", then a run of "#" with an optional "." and
// more "#" (a field may also start with "." followed by "#"); a "," before
// the point belongs to the field. Its width is the number of its characters.
//  - the value is rounded, halves away from zero, to as many decimals as
//    there are "#" after the point (on the value's decimal digits: a double
//    is written with 15 significant digits first, a Money is exact);
//  - right-aligned in the field; "," before the point groups the integer
//    digits by three and counts as a position; "$$" puts "$" right before
//    the first digit and counts as two positions;
//  - a value below 1 gets a "0" before the point (0.45 "#######,.##" →
//    "       0.45") when there is room for it; when there is not, the 0 is
//    left out before the field is called too wide;
//  - a negative value gets "-" right before its first digit, or before the
//    "$" of a "$$" field, and the sign takes a position (-84.54
//    "$$###########,.##" → "          -$84.54"); a value that rounds to
//    zero gets no sign;
//  - a value too wide for its field is printed whole with "%" in front and
//    pushes the rest of the line to the right (12345678901 "##########,.##"
//    → "%12,345,678,901.00").
// String field: "\", n blanks, "\" prints the first n + 2 characters of the
// text, padded with blanks on the right ("\\" is 2 characters).
// Every other character is printed as it is ("!", "&", "_", "*", "+", "^"
// have no special meaning here).
//
// Values and fields: the values fill the fields in order. When the values
// run out, the output stops right before the first field left without a
// value (BASIC's PRINT USING). When there are more values than fields, the
// mask is used again from its start for the rest, as BASIC does. A number
// for a string field or a text for a number field raises
// RuntimeError(kErrTypeMismatch) (13); values for a mask without any field
// raise RuntimeError(kErrIllegalFunctionCall) (5). A NaN or infinite number
// raises RuntimeError(kErrOverflow) (6).
std::string PrintUsing(std::string_view mask, std::span<const PrintValue> values);
std::string PrintUsing(std::string_view mask, std::initializer_list<PrintValue> values);
// The same text, appended to `out` (on an error, what came before the
// failing field may have been appended).
void AppendPrintUsing(std::string& out, std::string_view mask, std::span<const PrintValue> values);

}  // namespace quorvex
