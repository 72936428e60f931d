// Format masks: a number or a date into the text of a field or a label
// (the classic Format function, as far as the program uses it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/money.h"

namespace quorvex {

// A number formatted with a numeric mask such as "$#,###,###.00",
// "############.##", "#####.00", "#######.00", "###########.00", "$#,######",
// "$#,####.00", "0.00%", "#.#":
//  - the value is rounded to as many decimals as the mask has digit
//    characters (# or 0) after its first ".", halves away from zero, on the
//    value's decimal digits (a double is first written with 15 significant
//    digits, so a typed 1.005 rounds as typed; 0.125 → .13, 1.005 → 1.01);
//  - "#" is an optional digit, "0" a required one: before the point leading
//    zeros are printed only for "0" positions (0.5 "#####.00" → ".50"); after
//    the point trailing zeros in "#" positions are dropped (8.5 "#.##" →
//    "8.5", 8 "#.##" → "8.");
//  - all integer digits are printed: the digits that do not fit go where the
//    first integer digit character stands (123456.5 "#####.00" → 123456.50);
//  - a "," with digit characters on both sides before the point groups the
//    integer digits by three (1234567.5 "$#,###,###.00" → $1,234,567.50);
//    a "," elsewhere is printed as it is;
//  - the first "." is always printed; "%" multiplies the value by 100 and is
//    printed where it stands (0.1025 "0.00%" → 10.25%);
//  - "\" prints the next character as it is; text in double quotes is printed
//    without the quotes; every other character (such as "$") is printed as
//    it is, in its place;
//  - a negative value gets "-" in front of the whole result (-25
//    "$#,###,###.00" → -$25.00), unless it rounds to zero (-0.001 "#.00" → ".00");
//  - the empty mask gives the value in general form (up to 15 significant
//    digits, never an exponent: 1.5 → "1.5", 0 → "0"); a mask with neither a
//    digit character nor a point prints its literals ("-" in front for a
//    negative value).
// Not supported: sections (";"), scaling commas ("#," dividing by 1000),
// scientific notation ("E+"), "@"/"&" text placeholders; they print as
// literals.
// A NaN or infinite value raises RuntimeError(kErrOverflow).
std::string FormatNumber(double value, std::string_view mask);

// The same for a Money value, on its exact decimal digits (no 15-digit step):
// used wherever an amount is formatted (captions, "############.##").
std::string FormatNumber(Money value, std::string_view mask);

// A day number formatted with a date mask. Tokens (case-insensitive):
//   d     day without leading zero      dd    day, 2 digits
//   ddd   Sun..Sat                      dddd  Sunday..Saturday
//   m     month without leading zero    mm    month, 2 digits
//   mmm   Jan..Dec                      mmmm  January..December
//   yy    year, 2 digits                yyyy  year, 4 digits
//   y     day of the year (1..366)      w     weekday, 1 = Sunday .. 7
//   q     quarter (1..4)
// A run of d longer than 4 or of m longer than 4 is read greedily as the
// longest token and the rest again (ddddd → dddd, d). A run of 3 y is
// yy then y; a run of more than 4 y is yyyy then the rest. "\" prints the next
// character; text in double quotes is printed as it is; everything else
// ("/", "-", ",", blanks) is printed as it is.
//   FormatDate(DayNumber("01-05-1994"), "mmmm d, yyyy") → "January 5, 1994".
std::string FormatDate(std::int32_t dayNumber, std::string_view mask);

}  // namespace quorvex
