// Reading a CSV file (RFC 4180 and what spreadsheets write): fields quoted
// or not, doubled quotes, commas and line ends inside quoted fields, rows
// ended by CR LF or LF, a UTF-8 byte order mark in front.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvex::batch {

struct CsvRow {
  int line = 0;  // the line of the file the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvText {
  std::vector<CsvRow> rows;  // blank lines left out
  // Empty when the whole text reads; else why it stops, at `errorLine`
  // ("a quoted field is not closed"), with the rows before it in `rows`.
  std::string error;
  int errorLine = 0;
};

CsvText ReadCsv(std::string_view text);

}  // namespace quorvex::batch
