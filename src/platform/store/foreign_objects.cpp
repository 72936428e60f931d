/*
 * Finds the tables, views and triggers in a book's schema that the store cannot account for, and
 * words them for a message. foreignObjects() first gathers the names it expects from the QvxTable
 * and QvxIndex rows, then checks each sqlite_schema row against them. ForeignNote() turns such a
 * list into one line, with each object's name passed through Printable().
 */
#include "platform/store/foreign_objects.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/store/record_store_impl.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

std::string Printable(std::string_view name) {
  constexpr std::size_t kMost = 40;
  std::string out;
  for (unsigned char c : name.substr(0, kMost)) out += c >= 0x20 && c < 0x7f ? char(c) : '?';
  if (name.size() > kMost) out += "...";
  return out;
}

std::string ForeignLine(const ForeignObject& o) {
  return "a " + o.kind + " the program did not make: " + Printable(o.name);
}

// With six objects, four are listed, followed by " and 2 more".
std::string ForeignNote(const std::string& book, const std::vector<ForeignObject>& found) {
  if (found.size() == 1) return book + " holds " + ForeignLine(found.front());
  constexpr std::size_t kListed = 4;
  std::string list;
  for (std::size_t i = 0; i < std::min(found.size(), kListed); ++i)
    list += (i ? ", " : "") + found[i].kind + " " + Printable(found[i].name);
  if (found.size() > kListed) list += " and " + std::to_string(found.size() - kListed) + " more";
  return book + " holds " + std::to_string(found.size()) +
         " objects the program did not make: " + list;
}

std::vector<ForeignObject> RecordStore::Impl::foreignObjects() const {
  std::set<std::string> tables = {"QvxTable",     "QvxIndex",     kRevisionTable, "sqlite_sequence",
                                  "sqlite_stat1", "sqlite_stat2", "sqlite_stat3", "sqlite_stat4"};
  std::map<std::string, std::string> triggers;
  {
    Stmt s = prepare("SELECT name FROM main.QvxTable");
    Use u(s);
    while (step(*u, "read tables")) {
      const std::string t = ColumnText(*u, 0);
      // The store makes plain names only; any other is no table of ours.
      if (!IsPlainName(t)) continue;
      tables.insert(t);
      for (const char* kind : kTriggerKinds)
        triggers.emplace(TriggerName(t, kind), TriggerSql(t, kind));
    }
  }
  {
    Stmt s = prepare("SELECT id FROM main.QvxIndex");
    Use u(s);
    // An index row with id 7 accounts for the table QvxKeys7.
    while (step(*u, "read indexes"))
      tables.insert("QvxKeys" + std::to_string(sqlite3_column_int64(*u, 0)));
  }
  std::vector<ForeignObject> found;
  // Rowid order keeps the result in schema order, which decides the four that ForeignNote() lists.
  Stmt s = prepare("SELECT type, name, sql FROM main.sqlite_schema ORDER BY rowid");
  Use u(s);
  while (step(*u, "read the schema")) {
    const std::string type = ColumnText(*u, 0), object = ColumnText(*u, 1);
    bool ours = true;  // indexes too (see the top of record_store.h)
    if (type == "table") {
      ours = tables.contains(object);
    } else if (type == "view") {
      ours = false;
    } else if (type == "trigger") {
      // A known name is not enough: a trigger whose SQL differs at all from TriggerSql()'s text
      // counts as foreign.
      const auto it = triggers.find(object);
      ours = it != triggers.end() && it->second == ColumnText(*u, 2);
    }
    if (!ours) found.push_back({type, object});
  }
  return found;
}

}  // namespace quorvex::store
