// How an export writes what it writes: the dates' form and the formula
// guard of the CSV's texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvex::batch {

struct ExportOptions {
  // Dates written YYYY-MM-DD (--dates iso) instead of MM-DD-YYYY as stored.
  bool isoDates = false;
  // A CSV text that a spreadsheet would take for a formula gets an
  // apostrophe in front (CsvField); --no-formula-guard writes it as stored.
  bool formulaGuard = true;
};

// The first characters that make a spreadsheet take a text for a formula:
// the guard puts an apostrophe in front of a text that begins with one.
inline constexpr std::string_view kFormulaStarts = "=+-@\t\r";

// A stored date text for a file: blanks around it dropped; with isoDates a
// date that converts as YYYY-MM-DD, any other text as it stands.
std::string ExportDate(std::string_view stored, const ExportOptions& options);

// A date of a file as the book stores it, MM-DD-YYYY: `text` written either
// MM-DD-YYYY or YYYY-MM-DD (blanks around it aside). nullopt when it is
// neither or no date from 1753 to 2078.
std::optional<std::string> ImportDate(std::string_view text);

}  // namespace quorvex::batch
