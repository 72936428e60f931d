/*
 * Wraps SQLite's C interface in strings and owning pointers, and builds the pieces of SQL text and
 * the URIs that go with it. Connect is where a connection starts: it picks the flags for the
 * wanted access, uses ReadUri for both kinds of reading, and reports failure through Fail.
 */
#include "platform/store/sqlite_util.h"

#include <cstdio>

#include "platform/store/sort_key.h"
#include "platform/store/store_errors.h"

namespace quorvex::store {

void BindBlob(sqlite3_stmt* s, int i, const std::string& v) {
  // A null pointer would bind NULL, not an empty key.
  sqlite3_bind_blob(s, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

std::string ColumnBlob(sqlite3_stmt* s, int i) {
  // The value is fetched before its size, the order SQLite asks for. SQLite also returns null for
  // a blob of no length, so that reads as empty just as NULL does.
  const void* p = sqlite3_column_blob(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string ColumnText(sqlite3_stmt* s, int i) {
  // This call may convert the value to UTF-8, so the byte count is taken after it.
  const unsigned char* p = sqlite3_column_text(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
           : std::string();
}

// Items a and b with separator ", " and suffix " DESC" give "a DESC, b DESC"; no items give an
// empty text.
std::string Join(const std::vector<std::string>& items, const std::string& sep,
                 const std::string& suffix) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i] + suffix;
  return out;
}

// Params(3, 2) gives "?3,?4"; a count of 0 gives an empty text.
std::string Params(int from, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ",?" : "?") + std::to_string(from + i);
  return out;
}

std::string Quote(const std::string& name) { return '"' + name + '"'; }

std::string ReadUri(const std::filesystem::path& file, bool whole) {
  const std::string path = file.string();
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (unsigned char c : path) {
    if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  // With immutable=1 SQLite takes no locks and does not look for changes, so `whole` needs a file
  // that nobody writes meanwhile.
  return uri + (whole ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::unique_ptr<sqlite3, DbCloser> Connect(const std::filesystem::path& file, Access access) {
  sqlite3* db = nullptr;
  // Neither way passes SQLITE_OPEN_CREATE, so a missing file is an error and is not made.
  // SQLITE_OPEN_EXRESCODE brings the extended codes that CodeFromSqlite tells apart.
  int rc = access == Access::kWrite
               ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                                 nullptr)
               : sqlite3_open_v2(ReadUri(file, access == Access::kReadWhole).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
  // SQLite can hand back a handle even when opening fails. Owning it first closes it when Fail
  // throws, after Fail has read its message.
  std::unique_ptr<sqlite3, DbCloser> owner(db);
  if (rc != SQLITE_OK) Fail(db, rc, "open " + file.string());
  return owner;
}

}  // namespace quorvex::store
