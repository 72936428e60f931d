/*
 * Decides which table layouts the store accepts and builds the SQL names and trigger texts for
 * them. CheckTableLayout() has to pass before TriggerSql() is used, because the table name goes
 * into a string literal unescaped. The functions keep no state, so the same arguments give the
 * same text.
 */
#include "platform/store/store_schema.h"

#include <algorithm>

#include "errors/errors.h"
#include "platform/store/sort_key.h"
#include "platform/store/sqlite_util.h"

namespace quorvex::store {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64 || !IsAsciiLetter(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsAsciiLetter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
  });
}

// Setting bit 0x20 folds case: 'Q' (0x51) and 'q' (0x71) both become 0x71. Among the characters of
// a plain name, only the two cases of a letter meet this way.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

void CheckTableLayout(const std::string& table, const std::vector<Column>& columns) {
  // Our own tables and SQLite's are not to be shadowed.
  if (!IsPlainName(table) || EqualNoCase(table.substr(0, 3), "Qvx") ||
      EqualNoCase(table.substr(0, 6), "sqlite"))
    throw RuntimeError(kErrIllegalFunctionCall, "bad table name");
  if (columns.empty()) throw RuntimeError(kErrIllegalFunctionCall, "a table needs columns");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A width of 65536 still passes; 65537 does not.
    if (!IsPlainName(columns[i].name) || columns[i].width == 0 || columns[i].width > 65536)
      throw RuntimeError(kErrIllegalFunctionCall, "bad column " + columns[i].name);
    // SQLite ignores case in column names, so "Name" and "NAME" would clash.
    for (std::size_t j = 0; j < i; ++j)
      if (EqualNoCase(columns[i].name, columns[j].name))
        throw RuntimeError(kErrIllegalFunctionCall, "column named twice: " + columns[i].name);
  }
}

std::string DeclaredType(std::size_t width) { return "CHAR(" + std::to_string(width) + ")"; }

std::string TriggerName(const std::string& table, std::string_view kind) {
  return "Qvx" + table + "_" + std::string(kind);
}

// An insert takes a count of 10 and edits of 41 to 11 and 42.
std::string TriggerSql(const std::string& table, std::string_view kind) {
  const std::string t = Quote(table);
  // The table name is a plain name (CheckTableLayout), safe as a literal.
  const std::string where = " WHERE name='" + table + "'; END";
  const std::string head = "CREATE TRIGGER " + Quote(TriggerName(table, kind)) + " AFTER ";
  if (kind == "insert")
    return head + "INSERT ON " + t +
           " BEGIN UPDATE QvxTable SET record_count=record_count+1, edits=edits+1" + where;
  if (kind == "delete")
    return head + "DELETE ON " + t +
           " BEGIN UPDATE QvxTable SET record_count=record_count-1, edits=edits+1" + where;
  // Any kind other than insert or delete ends here; the number of records stays, so only edits
  // rises.
  return head + "UPDATE ON " + t + " BEGIN UPDATE QvxTable SET edits=edits+1" + where;
}

}  // namespace quorvex::store
