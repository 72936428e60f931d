/*
 * Splits CSV text into rows of fields in one pass, filling one field and one row at a time. Commas
 * close the field and line ends the row, while an inner loop consumes a quoted field whole. The
 * first malformed quote stops the pass, and the rows finished before it are still returned.
 */
#include "batch/csv_reader.h"

namespace quorvex::batch {

CsvText ReadCsv(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CsvText out;
  CsvRow row;
  std::string field;
  int line = 1;
  row.line = 1;
  bool rowStarted = false;  // anything of the row read, an empty field included
  const auto endField = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
  };
  const auto endRow = [&] {
    // The last field has no comma after it, so it is pushed here, and fields[0] below exists.
    endField();
    // A blank line is no row.
    if (row.fields.size() > 1 || !row.fields[0].empty() || rowStarted) out.rows.push_back(row);
    row = CsvRow{};
    rowStarted = false;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!rowStarted && row.fields.empty() && field.empty()) row.line = line;
    const char c = text[i];
    if (c == '"' && field.empty()) {
      // A quoted field, to its closing quote.
      const int opened = line;
      ++i;
      for (;;) {
        if (i >= text.size()) {
          out.error = "a quoted field is not closed";
          out.errorLine = opened;
          return out;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        field += text[i++];
      }
      // A row holding only "" keeps its one empty field instead of passing for a blank line.
      rowStarted = true;
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        out.error = "text after a quoted field's closing quote";
        out.errorLine = line;
        return out;
      }
      continue;
    }
    if (c == ',') {
      endField();
      rowStarted = true;
      ++i;
    } else if (c == '\r' || c == '\n') {
      endRow();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      ++line;
    } else if (c == '"') {
      out.error = "a quote inside a field that does not begin with one";
      out.errorLine = line;
      return out;
    } else {
      field += c;
      ++i;
    }
  }
  // Without a final line end the last row is still pending: "a," gives two fields, the second
  // empty.
  if (rowStarted || !row.fields.empty() || !field.empty()) endRow();
  return out;
}

}  // namespace quorvex::batch
