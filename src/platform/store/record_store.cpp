// The record store on SQLite.
//
// File layout (application_id kApplicationId, kBuildingId while Create builds
// it; user_version kSchemaVersion):
//   <table>        the records: one CHAR(width) column per record column,
//                  UTF-8 text without trailing blanks. Nothing else lives in
//                  it, so the stock sqlite3 client reads it as it is.
//   QvxTable       one row per table: its record count and two edit counters,
//                  all kept by triggers on <table> (see below).
//   QvxIndex       one row per index: table, name, unique or not, key columns.
//   QvxKeys<id>    the sort keys of index <id>: one row per record,
//                  (k1, ..., kn, rid), WITHOUT ROWID with that primary key.
//
// Why stored sort keys rather than a collation: a registered collation lives
// in our program only, and the stock client would then fail on any statement
// that touches an index using it. A sort key is a BLOB built so that memcmp
// order is key order (see SortKey); SQLite compares BLOBs with memcmp and
// puts a shorter prefix first, exactly the order we want, with no code of
// ours needed to read or even to check the file (PRAGMA integrity_check).
// Keeping the keys in a table of their own leaves <table> with exactly its
// columns. The key table's primary key ends in the record's rowid, so every
// record has a distinct position even among equal keys, and a move is one
// row-value seek on that key: (k1,...,kn,rid) > (?,...,?) LIMIT 1.
//
// Record count: SQLite's count(*) walks the whole table, so the count is
// kept in QvxTable by AFTER INSERT / AFTER DELETE triggers on <table>. The
// triggers also count every edit; each of our own writes marks the key
// tables as matching that count (keyed_edits = edits) in the same
// transaction. Rows changed behind our back (the stock client) leave the two
// apart, and the next open rebuilds the sort keys instead of showing a
// wrong order.
//
// Durability: rollback journal in DELETE mode, synchronous=EXTRA. The
// journal mode keeps the book one file (the journal exists only during a
// write); WAL would leave -wal and -shm files beside it while open and needs
// the folder writable even for readers. EXTRA is FULL plus a sync of the
// folder after the journal is deleted: in DELETE mode that unlink is the
// commit point, and without the folder sync a power cut right after a write
// returned could bring the journal back and roll the write back.
#include "platform/store/record_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <optional>
#include <utility>

#include "common/cp437.h"
#include "errors/errors.h"

namespace quorvex::store {

namespace {

constexpr std::int32_t kApplicationId = 0x51564231;  // "QVB1"
// The application id of a book while Create builds it, set to kApplicationId
// only once the build is committed: a temporary file that still says this
// was left by a creation that died, and is never a book (openTable refuses it).
constexpr std::int32_t kBuildingId = 0x51564230;  // "QVB0"
constexpr std::int32_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// ---------------------------------------------------------------------------
// Key order.

constexpr bool IsAsciiLetter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The sort weight of each byte: the 204 non-letters keep their code order
// (0 to 203), the letters follow, a capital and its small letter alike.
constexpr std::array<std::uint8_t, 256> MakeWeights() {
  std::array<std::uint8_t, 256> w{};
  int next = 0;
  for (int b = 0; b < 256; ++b)
    if (!IsAsciiLetter(b)) w[b] = static_cast<std::uint8_t>(next++);
  for (int b = 'A'; b <= 'Z'; ++b) {
    w[b] = static_cast<std::uint8_t>(next + (b - 'A'));
    w[b + ('a' - 'A')] = w[b];
  }
  return w;
}
constexpr std::array<std::uint8_t, 256> kWeights = MakeWeights();
static_assert(kWeights['z'] == 229 && kWeights['~'] < kWeights['A'] &&
              kWeights[255] < kWeights['a']);

// A zero byte is stored (and read back) as a blank: the UTF-8 form has no
// zero, and a blank is what an untouched field holds.
char StoredByte(char c) { return c == '\0' ? ' ' : c; }

std::size_t TrimmedLength(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && StoredByte(text[n - 1]) == ' ') --n;
  return n;
}

// The memcmp-ordered form of a key text: trailing blanks dropped, each byte
// replaced by its weight.
std::string SortKey(std::string_view text) {
  std::size_t n = TrimmedLength(text);
  std::string key(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    key[i] = static_cast<char>(kWeights[static_cast<unsigned char>(StoredByte(text[i]))]);
  return key;
}

// ---------------------------------------------------------------------------
// Errors.

bool IsErrnoDiskFull(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }
bool IsErrnoPermission(int e) { return e == EACCES || e == EPERM || e == EROFS; }

// The platform code of an SQLite failure; `sysErrno` is the errno behind it.
int CodeFromSqlite(int rc, int sysErrno) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_ERROR:  // a statement on our own tables fails only when they are damaged
      return kErrDatabaseNeedsRepair;
    case SQLITE_FULL:
      return kErrDiskFull;
    case SQLITE_READONLY:
      if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY)
        return kErrDatabaseNeedsRepair;  // see Fail
      return kErrPermissionDenied;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_BUSY:  // another program holds the file
    case SQLITE_LOCKED:
      return kErrPermissionDenied;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return kErrOutOfMemory;
    case SQLITE_CONSTRAINT:
      return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY
                 ? kErrDuplicateValue
                 : kErrDatabaseNeedsRepair;
    case SQLITE_IOERR:
      if (rc == SQLITE_IOERR_NOMEM) return kErrOutOfMemory;
      if (rc == SQLITE_IOERR_SHORT_READ) return kErrDatabaseNeedsRepair;
      [[fallthrough]];
    case SQLITE_CANTOPEN:
      if (IsErrnoDiskFull(sysErrno)) return kErrDiskFull;
      if (IsErrnoPermission(sysErrno)) return kErrPermissionDenied;
      if (sysErrno == ENOENT || sysErrno == ENOTDIR) return kErrPathNotFound;
      return kErrDeviceIO;
    default:
      return kErrDeviceIO;
  }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what) {
  int sys = db ? sqlite3_system_errno(db) : 0;
  std::string detail = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  if (sys != 0) detail += std::string(" (") + std::strerror(sys) + ")";
  // A reader that meets a change left unfinished cannot roll it back; a
  // read-write open does.
  if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    throw UnfinishedChange(name ? name : "", detail);
  }
  throw RuntimeError(CodeFromSqlite(rc, sys), detail);
}

[[noreturn]] void FailErrno(int err, const std::string& what) {
  int code = IsErrnoDiskFull(err) ? kErrDiskFull : ErrorCodeFromErrno(err);
  throw RuntimeError(code, what + ": " + std::strerror(err));
}

[[noreturn]] void NeedsRepair(const std::string& why) {
  throw RuntimeError(kErrDatabaseNeedsRepair, why);
}

// ---------------------------------------------------------------------------
// Names. Table, column and index names become SQL identifiers, so they are
// limited to letters, digits and '_' and always quoted.

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64 || !IsAsciiLetter(static_cast<unsigned char>(name[0])))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsAsciiLetter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
  });
}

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
    if (!IsPlainName(columns[i].name) || columns[i].width == 0 || columns[i].width > 65536)
      throw RuntimeError(kErrIllegalFunctionCall, "bad column " + columns[i].name);
    for (std::size_t j = 0; j < i; ++j)
      if (EqualNoCase(columns[i].name, columns[j].name))
        throw RuntimeError(kErrIllegalFunctionCall, "column named twice: " + columns[i].name);
  }
}

std::string Quote(const std::string& name) { return '"' + name + '"'; }

std::string DeclaredType(std::size_t width) { return "CHAR(" + std::to_string(width) + ")"; }

// The triggers that keep a table's count and edits in QvxTable. Their text
// is compared with the file's at every open (a trigger under one of these
// names with another body is not ours), so it never changes: files made by
// every earlier version hold exactly this text.
constexpr std::array<const char*, 3> kTriggerKinds = {"insert", "delete", "update"};

std::string TriggerName(const std::string& table, std::string_view kind) {
  return "Qvx" + table + "_" + std::string(kind);
}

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
  return head + "UPDATE ON " + t + " BEGIN UPDATE QvxTable SET edits=edits+1" + where;
}

// A schema object the store did not make.
struct ForeignObject {
  std::string kind;  // "table", "view" or "trigger"
  std::string name;
};

// A name from the file as it may be shown: printable ASCII only (a name
// may hold anything, a terminal's control sequences included), and short.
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

// "QUORVEX.MDB holds a trigger the program did not make: evil", or for
// several "... holds 3 objects the program did not make: trigger evil, ...".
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

// How a connection reaches the file: to write; to read under SQLite's
// locks; or to read a file that holds all of itself (no journal or log
// beside it) with no lock and no side file at all. A WAL-mode file read the
// usual way gets a -wal and a -shm beside it, even on a read-only connection.
enum class Access { kWrite, kRead, kReadWhole };

// The URI of a read-only connection to `file` (SQLite's URI form, every
// byte that is not plainly safe escaped).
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
  return uri + (whole ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string JournalPath(const std::filesystem::path& file) { return file.string() + "-journal"; }

// The byte a creation locks in its temporary file while it builds it (see
// RemoveLeftovers): far past SQLite's own lock bytes at 1 GiB, so the two
// never meet, on NFS neither.
constexpr off_t kCreatorByte = off_t{1} << 40;

struct flock CreatorLock(short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = kCreatorByte;
  l.l_len = 1;
  return l;
}

// Whether `name` is exactly <base>.XXXXXX as mkstemp() makes it.
bool IsTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 7 || name.substr(0, base.size()) != base ||
      name[base.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Whether the file at `fd` is in a state only a creation leaves it in: empty
// (just made), an SQLite database still marked kBuildingId, or a first page
// not written yet (a build whose cache spilled other pages first) with the
// journal that such a spill always writes beside it. A finished book, the
// user's copy of one under a look-alike name included, is none of these.
bool LooksHalfBuilt(int fd, const struct stat& st, const std::filesystem::path& path) {
  if (st.st_size == 0) return true;
  unsigned char head[72] = {};
  if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  if (std::memcmp(head, "SQLite format 3", 16) == 0) {
    // The application id, big-endian at offset 68.
    const std::uint32_t id = (std::uint32_t{head[68]} << 24) | (std::uint32_t{head[69]} << 16) |
                             (std::uint32_t{head[70]} << 8) | head[71];
    return static_cast<std::int32_t>(id) == kBuildingId;
  }
  struct stat journal {};
  return std::all_of(head, head + 16, [](unsigned char c) { return c == 0; }) &&
         ::stat(JournalPath(path).c_str(), &journal) == 0 && journal.st_size > 0;
}

// A temporary file of a creation that is over: a regular file that looks
// half built and whose creator no longer holds its byte.
bool IsDeadCreation(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LooksHalfBuilt(fd, st, path);
  struct flock probe = CreatorLock(F_WRLCK);
  if (dead) dead = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
  ::close(fd);
  return dead;
}

// ---------------------------------------------------------------------------
// The file's first page, read before SQLite sees the file, so that a file
// that is not ours is refused without SQLite ever writing to it (it would
// turn an empty file into a database, or roll back a stray journal).

std::uint32_t BigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// What lies beside the file: a journal or a write-ahead log that holds
// anything is a change SQLite has not finished (or another program's work
// in progress); empty ones hold nothing.
struct SideFiles {
  std::uintmax_t journal = 0;  // bytes in <file>-journal
  std::uintmax_t wal = 0;      // bytes in <file>-wal
  bool walThere = false;       // <file>-wal exists, even empty
  bool pending() const { return journal > 0 || wal > 0; }
  // A log, or a journal beside a file SQLite reads in WAL mode (`walMode`,
  // from the header): SQLite recovers it at the first read, and reading it
  // at all puts a -shm beside it. Only a writer may.
  bool recoveryWaits(bool walMode) const {
    return wal > 0 || (journal > 0 && (walMode || walThere));
  }
  // Nothing beside the file holds any of it, and SQLite would read it in
  // WAL mode: read it whole (Access::kReadWhole), with no -wal or -shm.
  bool readWhole(bool walMode) const { return journal == 0 && (walMode || walThere); }
};

std::string WalPath(const std::filesystem::path& file) { return file.string() + "-wal"; }

SideFiles SideFilesOf(const std::filesystem::path& file) {
  SideFiles side;
  auto size = [](const std::string& path, bool* there) -> std::uintmax_t {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) FailErrno(errno, "find " + path);
      return 0;
    }
    if (there) *there = true;
    // SQLite would follow a link or fail on a folder; neither is ours to judge.
    if (!S_ISREG(st.st_mode)) throw RuntimeError(kErrPathFileAccess, path + " is not a file");
    return static_cast<std::uintmax_t>(st.st_size);
  };
  side.journal = size(JournalPath(file), nullptr);
  side.wal = size(WalPath(file), &side.walThere);
  return side;
}

// What the header says beyond what CheckFileHeader refuses.
struct Header {
  bool wal = false;  // read version 2: SQLite reads the file in WAL mode
};

Header CheckFileHeader(const std::filesystem::path& file, const SideFiles& side) {
  const std::string name = file.string();
  // Non-blocking: a FIFO or a device under the book's name must give its
  // error at once, not hang the open until someone writes to it.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailErrno(errno, "open " + name);
  struct stat st {};
  unsigned char h[100];
  ssize_t got = -1;
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISREG(st.st_mode)) {
    got = ::pread(fd, h, sizeof h, 0);
    if (got < 0) err = errno;
  }
  ::close(fd);
  if (err != 0) FailErrno(err, "read " + name);
  if (!S_ISREG(st.st_mode)) throw RuntimeError(kErrPathFileAccess, name + " is not a file");
  if (st.st_size == 0) NeedsRepair(name + " is empty");
  if (got < static_cast<ssize_t>(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0)
    NeedsRepair(name + " is not a database");
  if (static_cast<std::int32_t>(BigEndian(h + 68, 4)) != kApplicationId)
    NeedsRepair(name + " belongs to another program");
  if (static_cast<std::int32_t>(BigEndian(h + 60, 4)) != kSchemaVersion)
    NeedsRepair(name + " was made by another version of this program");
  std::uint32_t pageSize = BigEndian(h + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    NeedsRepair(name + " has a damaged header");
  // The page count in the header is valid when the change counter matches
  // the version-valid-for number. A file shorter than that count has been
  // cut off; SQLite would only notice on reading the missing pages. While a
  // journal or log is there, it (not the header) knows the right size.
  std::uint32_t pages = BigEndian(h + 28, 4);
  if (!side.pending() && pages != 0 && BigEndian(h + 92, 4) == BigEndian(h + 24, 4) &&
      static_cast<std::uint64_t>(st.st_size) < static_cast<std::uint64_t>(pages) * pageSize)
    NeedsRepair(name + " is cut short");
  return Header{h[19] == 2};
}

void CheckWritable(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  if (::access(file.c_str(), W_OK) != 0) FailErrno(errno, "write " + file.string());
  // The journal is made beside the file, so the folder must be writable too.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) FailErrno(errno, "write in " + dir.string());
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailErrno(errno, "open " + dir.string());
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) FailErrno(err, "sync " + dir.string());
}

// ---------------------------------------------------------------------------
// Statements.

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a statement and drops its bindings when the scope ends, so a
// statement prepared once is ready for the next use whatever happened.
class Use {
 public:
  explicit Use(const Stmt& s) : s_(s.get()) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

void BindBlob(sqlite3_stmt* s, int i, const std::string& v) {
  // A null pointer would bind NULL, not an empty key.
  sqlite3_bind_blob(s, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

std::string ColumnBlob(sqlite3_stmt* s, int i) {
  const void* p = sqlite3_column_blob(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string ColumnText(sqlite3_stmt* s, int i) {
  const unsigned char* p = sqlite3_column_text(s, i);
  int n = sqlite3_column_bytes(s, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
           : std::string();
}

std::string Join(const std::vector<std::string>& items, const std::string& sep,
                 const std::string& suffix = "") {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i] + suffix;
  return out;
}

std::string Params(int from, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ",?" : "?") + std::to_string(from + i);
  return out;
}

// Copies `file` to `target` as FirstWrite::copyTo says: through `source`,
// a connection to it, unless a journal or log that holds anything lies
// beside it (which SQLite's next write would delete).
void CopyAsItLies(sqlite3* source, const std::filesystem::path& file,
                  const std::filesystem::path& target);

}  // namespace

// ---------------------------------------------------------------------------

struct RecordStore::Impl {
  // Where a record stands in an order: its sort keys and rowid.
  struct Position {
    std::vector<std::string> keys;
    std::int64_t rid = 0;
  };

  // The statements that walk one order: an index's key table, or the table
  // itself by rowid (no keys) before an index is made current.
  struct Order {
    Stmt first, last, next, previous, seek, keysOf;
  };

  struct Index {
    std::int64_t id = 0;
    std::string name;
    bool unique = false;
    std::vector<std::size_t> keyColumns;  // positions in `columns`
    std::string keyTable;
    // "main", or "temp" for the in-memory keys of a read-only handle.
    std::string keySchema = "main";
    Stmt insertKeys, updateKeys, deleteKeys;
    std::string keyRef() const { return keySchema + "." + Quote(keyTable); }
    std::optional<Order> order;  // prepared when first made current
  };

  enum class State { kUnpositioned, kOnRecord, kGap, kAfterEnd, kBeforeStart };

  sqlite3* db = nullptr;
  std::filesystem::path file;
  std::string table;
  std::vector<Column> columns;
  std::vector<std::size_t> offsets;
  std::size_t recordSize = 0;
  bool inBuild = false;  // inside Create's one transaction
  bool readOnly = false;
  bool verifyOnly = false;  // OpenMode::kVerify: damage is verify()'s to tell
  // The file's name for the user's messages (a trial recovery works on a
  // copy under another name).
  std::string name;
  FirstWriteHook firstWriteHook;

  Stmt savepoint, release, rollbackTo;
  Stmt selectRecord, insertRecord, updateRecord, deleteRecord, countRecords, markKeyed, tableExists,
      findIndex;
  std::map<std::string, Index> indexes;
  Order rowidOrder;
  Index* current = nullptr;
  std::string currentName;

  State state = State::kUnpositioned;
  Position pos;
  bool eof = false, bof = false;

  Impl(sqlite3* handle, std::filesystem::path f, std::string t, std::vector<Column> c)
      : db(handle),
        file(std::move(f)),
        table(std::move(t)),
        columns(std::move(c)),
        name(file.filename().string()) {
    for (const Column& col : columns) {
      offsets.push_back(recordSize);
      recordSize += col.width;
    }
  }

  ~Impl() {
    // Statements first: a connection with live statements does not close.
    indexes.clear();
    rowidOrder = Order{};
    for (Stmt* s : {&savepoint, &release, &rollbackTo, &selectRecord, &insertRecord, &updateRecord,
                    &deleteRecord, &countRecords, &markKeyed, &tableExists, &findIndex})
      s->reset();
    sqlite3_close_v2(db);
  }

  [[noreturn]] void fail(int rc, const std::string& what) const {
    Fail(db, rc, what + " (" + file.string() + ")");
  }

  Stmt prepare(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) fail(rc, "prepare " + sql);
    return Stmt(s);
  }

  void exec(const std::string& sql) const {
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
  }

  // Steps a statement: true with a row, false when done.
  bool step(sqlite3_stmt* s, const char* what) const {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(rc, what);
  }

  std::int64_t queryInt(const std::string& sql) const {
    Stmt s = prepare(sql);
    Use u(s);
    if (!step(*u, sql.c_str())) NeedsRepair("no answer to " + sql);
    return sqlite3_column_int64(*u, 0);
  }

  // One write: a savepoint, which outside Create's transaction is a
  // transaction of its own and commits (durably) on release.
  class Write {
   public:
    explicit Write(Impl& s) : s_(s) {
      Use u(s_.savepoint);
      s_.step(*u, "begin");
    }
    void commit() {
      Use u(s_.release);
      s_.step(*u, "commit");
      done_ = true;
    }
    ~Write() {
      if (done_) return;
      // A write of its own is rolled back whole. Rolling back to the
      // savepoint and releasing it would commit an empty transaction, which
      // still bumps the file's change counter: a refused file would not be
      // left as it was.
      if (!s_.inBuild) {
        sqlite3_exec(s_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
      }
      {
        Use u(s_.rollbackTo);
        sqlite3_step(*u);
      }
      {
        Use u(s_.release);
        sqlite3_step(*u);
      }
    }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

   private:
    Impl& s_;
    bool done_ = false;
  };

  // --- set-up --------------------------------------------------------------

  void configure() {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file may come from anywhere: its schema gets no trust.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (readOnly) {
      // Keys built for this handle alone stay in memory, never in a file.
      exec("PRAGMA temp_store=MEMORY");
      exec("PRAGMA cell_size_check=ON");
      return;
    }
    exec("PRAGMA synchronous=EXTRA");
    exec("PRAGMA cell_size_check=ON");
    exec("PRAGMA journal_mode=DELETE");
    savepoint = prepare("SAVEPOINT qvx_write");
    release = prepare("RELEASE qvx_write");
    rollbackTo = prepare("ROLLBACK TO qvx_write");
  }

  void prepareTableStatements() {
    std::vector<std::string> names;
    for (const Column& c : columns) names.push_back(Quote(c.name));
    const std::string t = Quote(table);
    const int n = static_cast<int>(columns.size());
    selectRecord = prepare("SELECT " + Join(names, ",") + " FROM " + t + " WHERE rowid=?1");
    insertRecord =
        prepare("INSERT INTO " + t + "(" + Join(names, ",") + ") VALUES(" + Params(1, n) + ")");
    std::vector<std::string> sets;
    for (int i = 0; i < n; ++i) sets.push_back(names[i] + "=?" + std::to_string(i + 1));
    updateRecord = prepare("UPDATE " + t + " SET " + Join(sets, ",") + " WHERE rowid=?" +
                           std::to_string(n + 1));
    deleteRecord = prepare("DELETE FROM " + t + " WHERE rowid=?1");
    countRecords = prepare("SELECT record_count FROM QvxTable WHERE name=?1");
    markKeyed = prepare("UPDATE QvxTable SET keyed_edits=edits WHERE name=?1");
    tableExists = prepare("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    findIndex = prepare("SELECT id, is_unique, key_columns FROM QvxIndex WHERE tbl=?1 AND name=?2");
    rowidOrder = prepareOrder(t, {}, "rowid");
  }

  // The file's own tables, in a new file.
  void createMetaTables() {
    exec("PRAGMA application_id=" + std::to_string(kBuildingId));
    exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
    exec(
        "CREATE TABLE QvxTable(name TEXT PRIMARY KEY NOT NULL, record_count INTEGER NOT NULL,"
        " edits INTEGER NOT NULL, keyed_edits INTEGER NOT NULL)");
    exec(
        "CREATE TABLE QvxIndex(id INTEGER PRIMARY KEY, tbl TEXT NOT NULL, name TEXT NOT NULL,"
        " is_unique INTEGER NOT NULL, key_columns TEXT NOT NULL, UNIQUE(tbl, name))");
  }

  void createTable() {
    std::vector<std::string> defs;
    for (const Column& c : columns)
      defs.push_back(Quote(c.name) + " " + DeclaredType(c.width) + " NOT NULL DEFAULT ''");
    exec("CREATE TABLE " + Quote(table) + "(" + Join(defs, ", ") + ")");
    for (const char* kind : kTriggerKinds) exec(TriggerSql(table, kind));
    Stmt s = prepare(
        "INSERT INTO QvxTable(name, record_count, edits, keyed_edits)"
        " VALUES(?1, 0, 0, 0)");
    Use u(s);
    BindText(*u, 1, table);
    step(*u, "register table");
  }

  bool hasTable() {
    Use u(tableExists);
    BindText(*u, 1, table);
    return step(*u, "find table");
  }

  void checkColumns() {
    Stmt s = prepare("SELECT name, type FROM pragma_table_info(?1)");
    Use u(s);
    BindText(*u, 1, table);
    std::size_t i = 0;
    for (; step(*u, "read columns"); ++i) {
      if (i >= columns.size() || ColumnText(*u, 0) != columns[i].name ||
          !EqualNoCase(ColumnText(*u, 1), DeclaredType(columns[i].width)))
        NeedsRepair("table " + table + " has another layout");
    }
    if (i != columns.size()) NeedsRepair("table " + table + " has another layout");
  }

  // Recovers copies of `file` and its side files in a private folder and
  // inspects the result as an open for writing does: raises what would
  // refuse it. Nothing beside `file` is written.
  static void rehearseRecovery(const std::filesystem::path& file, const SideFiles& side,
                               const std::string& table, const std::vector<Column>& columns,
                               const std::vector<std::string>& required);

  // What an open has to write, as inspect() found it.
  struct Plan {
    bool createTable = false;
    bool rebuildKeys = false;
  };

  // Checks a file that passed CheckFileHeader as the top of record_store.h
  // says, without writing to it: raises what refuses it and tells what an
  // open for `writing` would have to write. `checkPages` runs SQLite's quick
  // check too. `required` as in the constructor.
  Plan inspect(const std::vector<std::string>& required, bool checkPages, bool writing) {
    if (queryInt("PRAGMA application_id") != kApplicationId ||
        queryInt("PRAGMA user_version") != kSchemaVersion)
      NeedsRepair(file.string() + " is not a book of this program");
    // After the layout's checks, whose errors say more (a missing index is
    // 83 even when its key table is left over); before any plan is made.
    auto refuseForeignOrDamaged = [&] {
      if (verifyOnly) return;
      if (const std::vector<ForeignObject> found = foreignObjects(); !found.empty())
        throw Refusal(kErrDatabaseNeedsRepair, ForeignNote(name, found),
                      file.string() + ": " + ForeignLine(found.front()));
      if (!checkPages) return;
      if (const std::optional<std::string> damage = quickCheckFinding())
        throw Refusal(kErrDatabaseNeedsRepair, name + " is damaged: " + Printable(*damage),
                      file.string() + ": " + *damage);
    };
    Stmt meta = prepare("SELECT edits, keyed_edits FROM QvxTable WHERE name=?1");
    std::optional<std::pair<std::int64_t, std::int64_t>> edits;
    {
      Use u(meta);
      BindText(*u, 1, table);
      if (step(*u, "read table"))
        edits.emplace(sqlite3_column_int64(*u, 0), sqlite3_column_int64(*u, 1));
    }
    tableExists = prepare("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    Plan plan;
    if (!edits) {
      if (hasTable()) NeedsRepair("table " + table + " is not registered");
      if (!writing) throw RuntimeError(kErrTableNotFound, table);
      // A table made now has no index yet.
      if (!required.empty()) throw RuntimeError(kErrIndexNotFound, required.front());
      refuseForeignOrDamaged();
      plan.createTable = true;
      return plan;
    }
    if (!hasTable()) throw RuntimeError(kErrTableNotFound, table);
    checkColumns();
    prepareTableStatements();
    loadIndexes();
    for (const std::string& index : required)
      if (!indexes.contains(index)) throw RuntimeError(kErrIndexNotFound, index);
    refuseForeignOrDamaged();
    // Rows changed by another program leave the edit counters apart; rows
    // deleted from a key table (or added to it) leave its count wrong. Either
    // way the sort keys no longer match the records.
    plan.rebuildKeys = edits->first != edits->second || !keysCountRight();
    return plan;
  }

  // Opens the table: inspect(), then what it found to do. A writer's
  // writes come after the first-write hook (already run, as a rule, by the
  // constructor, which decided on a read-only connection).
  void openTable(const std::vector<std::string>& required, bool checkPages) {
    const Plan plan = inspect(required, checkPages, !readOnly);
    if (plan.createTable) {
      runFirstWriteHook(true);
      Write w(*this);
      createTable();
      w.commit();
      prepareTableStatements();
      loadIndexes();
    } else if (plan.rebuildKeys) {
      if (readOnly) {
        // A reader never repairs the file: keys of its own, in memory.
        buildPrivateKeys();
        return;
      }
      runFirstWriteHook(true);
      Write w(*this);
      rebuildKeys();
      w.commit();
    }
  }

  // The first finding of SQLite's quick check (every page read, its
  // structure checked), or none when the file passes. A check that cannot
  // read on has found damage too.
  std::optional<std::string> quickCheckFinding() const {
    Stmt s = prepare("PRAGMA quick_check(1)");
    Use u(s);
    const int rc = sqlite3_step(*u);
    if (rc == SQLITE_ROW) {
      const std::string line = ColumnText(*u, 0);
      if (line == "ok") return std::nullopt;
      // The first row may start with "*** in database main ***" on a line of its own.
      const std::size_t cut = line.find_last_of('\n');
      return cut == std::string::npos ? line : line.substr(cut + 1);
    }
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB ||
        rc == SQLITE_IOERR_SHORT_READ)
      return std::string(sqlite3_errmsg(db));
    fail(rc, "check the file");
  }

  // The objects of the file that the store did not make (see the top of
  // record_store.h), in the order of the schema.
  std::vector<ForeignObject> foreignObjects() const {
    std::set<std::string> tables = {"QvxTable",     "QvxIndex",     "sqlite_sequence",
                                    "sqlite_stat1", "sqlite_stat2", "sqlite_stat3",
                                    "sqlite_stat4"};
    std::map<std::string, std::string> triggers;
    {
      Stmt s = prepare("SELECT name FROM main.QvxTable");
      Use u(s);
      while (step(*u, "read tables")) {
        const std::string t = ColumnText(*u, 0);
        // The store makes plain names only; any other is no table of ours.
        if (!IsPlainName(t)) continue;
        tables.insert(t);
        for (const char* kind : kTriggerKinds) triggers.emplace(TriggerName(t, kind), TriggerSql(t, kind));
      }
    }
    {
      Stmt s = prepare("SELECT id FROM main.QvxIndex");
      Use u(s);
      while (step(*u, "read indexes"))
        tables.insert("QvxKeys" + std::to_string(sqlite3_column_int64(*u, 0)));
    }
    std::vector<ForeignObject> found;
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
        const auto it = triggers.find(object);
        ours = it != triggers.end() && it->second == ColumnText(*u, 2);
      }
      if (!ours) found.push_back({type, object});
    }
    return found;
  }

  // Runs the first-write hook, once, with CopyAsItLies through this
  // connection.
  void runFirstWriteHook(bool byOpen) {
    if (!firstWriteHook) return;
    FirstWriteHook hook = std::move(firstWriteHook);
    firstWriteHook = nullptr;
    hook(FirstWrite{[this](const std::filesystem::path& target) { CopyAsItLies(db, file, target); },
                    byOpen});
  }

  // Whether every key table holds one row per record. The record count
  // comes from the triggers, which fire for the stock client's edits too;
  // counting the key tables reads only their small rows, not the records.
  bool keysCountRight() const {
    const std::int64_t rows =
        queryInt("SELECT record_count FROM QvxTable WHERE name='" + table + "'");
    for (const auto& [name, ix] : indexes)
      if (queryInt("SELECT count(*) FROM " + Quote(ix.keyTable)) != rows) return false;
    return true;
  }

  // --- indexes ---------------------------------------------------------------

  std::vector<std::string> keyNames(std::size_t n) const {
    std::vector<std::string> k;
    // Appended rather than "k" + ...: g++ 12 -O3 warns falsely (-Wrestrict) on the latter.
    for (std::size_t i = 1; i <= n; ++i) k.push_back(std::string("k").append(std::to_string(i)));
    return k;
  }

  Order prepareOrder(const std::string& from, std::vector<std::string> keys,
                     const std::string& rid) const {
    const int n = static_cast<int>(keys.size());
    std::vector<std::string> all = keys;
    all.push_back(rid);
    const std::string cols = Join(all, ",");
    const std::string asc = " ORDER BY " + cols + " LIMIT 1";
    const std::string desc = " ORDER BY " + Join(all, " DESC,") + " DESC LIMIT 1";
    const std::string select = "SELECT " + rid + (n ? "," + Join(keys, ",") : "") + " FROM " + from;
    Order o;
    o.first = prepare(select + asc);
    o.last = prepare(select + desc);
    o.next = prepare(select + " WHERE (" + cols + ")>(" + Params(1, n + 1) + ")" + asc);
    o.previous = prepare(select + " WHERE (" + cols + ")<(" + Params(1, n + 1) + ")" + desc);
    if (n > 0) {
      o.seek = prepare(select + " WHERE k1>=?1" + asc);
      o.keysOf = prepare("SELECT " + Join(keys, ",") + " FROM " + from + " WHERE rid=?1");
    }
    return o;
  }

  void prepareIndexWrites(Index& ix) const {
    const std::size_t n = ix.keyColumns.size();
    const int ni = static_cast<int>(n);
    std::vector<std::string> k = keyNames(n);
    const std::string t = ix.keyRef();
    ix.insertKeys = prepare("INSERT INTO " + t + "(" + Join(k, ",") + ",rid) VALUES(" +
                            Params(1, ni + 1) + ")");
    std::vector<std::string> sets;
    for (int i = 0; i < ni; ++i) sets.push_back(k[i] + "=?" + std::to_string(i + 1));
    ix.updateKeys = prepare("UPDATE " + t + " SET " + Join(sets, ",") + " WHERE rid=?" +
                            std::to_string(ni + 1));
    ix.deleteKeys = prepare("DELETE FROM " + t + " WHERE rid=?1");
  }

  std::vector<std::size_t> columnPositions(const std::vector<std::string>& names) const {
    std::vector<std::size_t> out;
    for (const std::string& name : names) {
      auto it = std::find_if(columns.begin(), columns.end(),
                             [&](const Column& c) { return c.name == name; });
      if (it == columns.end()) return {};
      out.push_back(static_cast<std::size_t>(it - columns.begin()));
    }
    return out;
  }

  // Makes the in-memory index from its QvxIndex row.
  Index& addIndex(std::int64_t id, const std::string& name, bool unique,
                  const std::string& keyList) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= keyList.size();) {
      std::size_t comma = std::min(keyList.find(',', start), keyList.size());
      names.push_back(keyList.substr(start, comma - start));
      start = comma + 1;
    }
    Index ix;
    ix.id = id;
    ix.name = name;
    ix.unique = unique;
    ix.keyColumns = columnPositions(names);
    if (ix.keyColumns.empty()) NeedsRepair("index " + name + " names unknown columns");
    ix.keyTable = "QvxKeys" + std::to_string(id);
    prepareIndexWrites(ix);
    return indexes.insert_or_assign(name, std::move(ix)).first->second;
  }

  void loadIndexes() {
    Stmt s = prepare("SELECT id, name, is_unique, key_columns FROM QvxIndex WHERE tbl=?1");
    Use u(s);
    BindText(*u, 1, table);
    while (step(*u, "read indexes"))
      addIndex(sqlite3_column_int64(*u, 0), ColumnText(*u, 1), sqlite3_column_int(*u, 2) != 0,
               ColumnText(*u, 3));
  }

  std::vector<std::string> keysFor(const Index& ix, std::span<const char> record) const {
    std::vector<std::string> keys;
    for (std::size_t c : ix.keyColumns)
      keys.push_back(SortKey(std::string_view(record.data() + offsets[c], columns[c].width)));
    return keys;
  }

  void bindKeys(sqlite3_stmt* s, const std::vector<std::string>& keys, std::int64_t rid) const {
    int i = 1;
    for (const std::string& k : keys) BindBlob(s, i++, k);
    sqlite3_bind_int64(s, i, rid);
  }

  void writeKeys(const Stmt& stmt, const Index& ix, std::span<const char> record,
                 std::int64_t rid) const {
    std::vector<std::string> keys = keysFor(ix, record);
    Use u(stmt);
    bindKeys(*u, keys, rid);
    step(*u, "write keys");
  }

  // Fills every key table afresh from the records.
  void rebuildKeys() {
    for (auto& [name, ix] : indexes) exec("DELETE FROM " + ix.keyRef());
    fillKeys(nullptr);
    Stmt recount = prepare("UPDATE QvxTable SET record_count=(SELECT count(*) FROM " +
                           Quote(table) + ") WHERE name=?1");
    {
      Use u(recount);
      BindText(*u, 1, table);
      step(*u, "count records");
    }
    markKeysCurrent();
  }

  // Writes the keys of every record into one index, or into all (null).
  void fillKeys(const Index* only) {
    std::vector<std::string> names;
    for (const Column& c : columns) names.push_back(Quote(c.name));
    Stmt all = prepare("SELECT rowid," + Join(names, ",") + " FROM " + Quote(table));
    Use u(all);
    std::vector<char> record(recordSize);
    while (step(*u, "read records")) {
      rowToRecord(*u, 1, record);
      std::int64_t rid = sqlite3_column_int64(*u, 0);
      for (auto& [name, ix] : indexes)
        if (!only || &ix == only) writeKeys(ix.insertKeys, ix, record, rid);
    }
  }

  // A read-only handle on rows changed behind the keys' back: fresh keys in
  // temporary tables of this connection, which every move then follows.
  void buildPrivateKeys() {
    for (auto& [name, ix] : indexes) {
      std::vector<std::string> k = keyNames(ix.keyColumns.size());
      exec("CREATE TEMP TABLE " + Quote(ix.keyTable) + "(" + Join(k, " BLOB NOT NULL,") +
           " BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(" + Join(k, ",") +
           ",rid)) WITHOUT ROWID");
      exec("CREATE UNIQUE INDEX temp." + Quote(ix.keyTable + "_rid") + " ON " +
           Quote(ix.keyTable) + "(rid)");
      ix.keySchema = "temp";
      prepareIndexWrites(ix);
    }
    exec("BEGIN");
    try {
      fillKeys(nullptr);
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void markKeysCurrent() {
    Use u(markKeyed);
    BindText(*u, 1, table);
    step(*u, "mark keys");
  }

  void refuseIfReadOnly() const {
    if (readOnly) throw RuntimeError(kErrPermissionDenied, file.string() + " is open read-only");
  }

  // Before a change: the read-only refusal, then the first-write hook.
  void beginChange() {
    refuseIfReadOnly();
    runFirstWriteHook(false);
  }

  // --- verify ------------------------------------------------------------------

  Verification verify() {
    Verification v;
    // A step that cannot read on is a finding of its own, and the steps
    // after it still run: what each one found is told.
    auto attempt = [&](const std::string& what, const std::function<void()>& body) {
      try {
        body();
      } catch (const RuntimeError& e) {
        if (e.code() != kErrDatabaseNeedsRepair) throw;
        v.damage.push_back(what + ": " + sqlite3_errmsg(db));
      }
    };
    attempt("SQLite integrity check", [&] {
      Stmt s = prepare("PRAGMA main.integrity_check");
      Use u(s);
      while (step(*u, "integrity check")) {
        // A row may hold several lines, the first naming the schema.
        const std::string row = ColumnText(*u, 0);
        for (std::size_t from = 0; from < row.size();) {
          const std::size_t end = std::min(row.find('\n', from), row.size());
          const std::string line = row.substr(from, end - from);
          from = end + 1;
          if (line != "ok" && !line.empty() && !line.starts_with("*** in database"))
            v.damage.push_back("SQLite integrity check: " + line);
        }
      }
    });
    attempt("the schema cannot be read", [&] {
      for (const ForeignObject& o : foreignObjects()) v.damage.push_back(ForeignLine(o));
    });
    std::optional<std::int64_t> counted;
    bool registration = false;  // read, whatever it said
    attempt("table " + table + " cannot be read", [&] {
      Stmt meta =
          prepare("SELECT record_count, edits, keyed_edits FROM main.QvxTable WHERE name=?1");
      Use u(meta);
      BindText(*u, 1, table);
      const bool row = step(*u, "read table");
      registration = true;
      if (!row) return;
      counted = sqlite3_column_int64(*u, 0);
      v.keysOutOfDate = sqlite3_column_int64(*u, 1) != sqlite3_column_int64(*u, 2);
    });
    if (!registration) return v;
    if (!counted) {
      v.damage.push_back("table " + table + " is not registered");
      return v;
    }
    attempt("the records cannot all be read", [&] {
      const std::int64_t held = queryInt("SELECT count(*) FROM main." + Quote(table));
      if (*counted != held)
        v.damage.push_back("the record count says " + std::to_string(*counted) + ", table " +
                           table + " holds " + std::to_string(held) + " records");
    });
    if (!v.keysOutOfDate)
      for (const auto& entry : indexes) {
        const Index& ix = entry.second;
        attempt(entry.first + ": the keys cannot be compared with the records",
                [&] { compareKeys(ix, v.damage); });
      }
    return v;
  }

  // Walks the records and the index's key table side by side in rowid
  // order: every record has exactly its own keys, and no key is left over.
  void compareKeys(const Index& ix, std::vector<std::string>& damage) const {
    std::vector<std::string> names;
    for (const Column& c : columns) names.push_back(Quote(c.name));
    Stmt rows = prepare("SELECT rowid," + Join(names, ",") + " FROM main." + Quote(table) +
                        " ORDER BY rowid");
    Stmt keys = prepare("SELECT rid," + Join(keyNames(ix.keyColumns.size()), ",") + " FROM main." +
                        Quote(ix.keyTable) + " ORDER BY rid");
    Use r(rows), k(keys);
    std::vector<char> record(recordSize);
    const int label = 1 + static_cast<int>(ix.keyColumns[0]);
    auto describe = [&](std::int64_t rid) {
      return "record " + std::to_string(rid) + " (" + ColumnText(*r, label) + ")";
    };
    bool haveRow = step(*r, "read records"), haveKey = step(*k, "read keys");
    while (haveRow || haveKey) {
      const std::int64_t rowId = haveRow ? sqlite3_column_int64(*r, 0) : INT64_MAX;
      const std::int64_t keyId = haveKey ? sqlite3_column_int64(*k, 0) : INT64_MAX;
      if (haveRow && (!haveKey || rowId < keyId)) {
        damage.push_back(ix.name + ": " + describe(rowId) + " has no key");
        haveRow = step(*r, "read records");
      } else if (rowId > keyId) {
        damage.push_back(ix.name + ": a key for record " + std::to_string(keyId) +
                         ", which is not in the table");
        haveKey = step(*k, "read keys");
      } else {
        rowToRecord(*r, 1, record);
        const std::vector<std::string> expected = keysFor(ix, record);
        for (std::size_t i = 0; i < expected.size(); ++i)
          if (ColumnBlob(*k, static_cast<int>(i + 1)) != expected[i]) {
            damage.push_back(ix.name + ": the key of " + describe(rowId) +
                             " does not match the record");
            break;
          }
        haveRow = step(*r, "read records");
        haveKey = step(*k, "read keys");
      }
    }
  }

  void createIndex(const std::string& name, bool duplicatesAllowed,
                   const std::vector<std::string>& keyColumns) {
    refuseIfReadOnly();
    if (!IsPlainName(name) || indexes.count(name))
      throw RuntimeError(kErrIllegalFunctionCall, "bad or existing index name " + name);
    if (keyColumns.empty() || columnPositions(keyColumns).size() != keyColumns.size())
      throw RuntimeError(kErrIllegalFunctionCall, "bad key columns for " + name);
    std::string keyList = Join(keyColumns, ",");
    std::vector<std::string> k = keyNames(keyColumns.size());
    Write w(*this);
    std::int64_t id = 0;
    {
      Stmt s = prepare(
          "INSERT INTO QvxIndex(tbl, name, is_unique, key_columns)"
          " VALUES(?1, ?2, ?3, ?4)");
      Use u(s);
      BindText(*u, 1, table);
      BindText(*u, 2, name);
      sqlite3_bind_int(*u, 3, duplicatesAllowed ? 0 : 1);
      BindText(*u, 4, keyList);
      step(*u, "register index");
      id = sqlite3_last_insert_rowid(db);
    }
    const std::string t = Quote("QvxKeys" + std::to_string(id));
    exec("CREATE TABLE " + t + "(" + Join(k, " BLOB NOT NULL,") +
         " BLOB NOT NULL, rid INTEGER NOT NULL, PRIMARY KEY(" + Join(k, ",") +
         ",rid)) WITHOUT ROWID");
    exec("CREATE UNIQUE INDEX " + Quote("QvxKeys" + std::to_string(id) + "_rid") + " ON " + t +
         "(rid)");
    if (!duplicatesAllowed)
      exec("CREATE UNIQUE INDEX " + Quote("QvxKeys" + std::to_string(id) + "_unique") + " ON " + t +
           "(" + Join(k, ",") + ")");
    try {
      Index& ix = addIndex(id, name, !duplicatesAllowed, keyList);
      fillKeys(&ix);
      w.commit();
    } catch (...) {
      indexes.erase(name);
      throw;
    }
  }

  void setCurrentIndex(const std::string& name) {
    if (!hasTable()) throw RuntimeError(kErrTableNotFound, table);
    auto it = indexes.find(name);
    if (it == indexes.end()) {
      // Another handle on the same file may have made it since we opened.
      Use u(findIndex);
      BindText(*u, 1, table);
      BindText(*u, 2, name);
      if (!step(*u, "find index")) throw RuntimeError(kErrIndexNotFound, name);
      Index& ix = addIndex(sqlite3_column_int64(*u, 0), name, sqlite3_column_int(*u, 1) != 0,
                           ColumnText(*u, 2));
      it = indexes.find(ix.name);
    }
    Index& ix = it->second;
    if (!ix.order)
      ix.order = prepareOrder(ix.keyRef(), keyNames(ix.keyColumns.size()), "rid");
    if (state == State::kOnRecord) {
      Use u(ix.order->keysOf);
      sqlite3_bind_int64(*u, 1, pos.rid);
      if (!step(*u, "find record in index")) NeedsRepair("index " + name + " lacks a record");
      std::vector<std::string> keys;
      for (std::size_t i = 0; i < ix.keyColumns.size(); ++i)
        keys.push_back(ColumnBlob(*u, static_cast<int>(i)));
      pos.keys = std::move(keys);
    } else if (state == State::kGap) {
      state = State::kUnpositioned;
    }
    current = &ix;
    currentName = name;
  }

  // --- moves -------------------------------------------------------------------

  Order& order() { return current ? *current->order : rowidOrder; }
  std::size_t keyCount() const { return current ? current->keyColumns.size() : 0; }

  // Runs a move statement; on a row, the record becomes current.
  bool land(const Stmt& stmt, bool bindPosition, const std::string* seekKey = nullptr) {
    Position found;
    {
      Use u(stmt);
      if (bindPosition) bindKeys(*u, pos.keys, pos.rid);
      if (seekKey) BindBlob(*u, 1, *seekKey);
      if (!step(*u, "move")) return false;
      found.rid = sqlite3_column_int64(*u, 0);
      for (std::size_t i = 0; i < keyCount(); ++i)
        found.keys.push_back(ColumnBlob(*u, static_cast<int>(i + 1)));
    }
    pos = std::move(found);
    state = State::kOnRecord;
    eof = bof = false;
    return true;
  }

  // Leaves the table past its end (forward) or before its start.
  void runOff(bool forward) {
    state = forward ? State::kAfterEnd : State::kBeforeStart;
    eof = forward;
    bof = !forward;
  }

  void moveToEnd(bool first) {
    if (!land(first ? order().first : order().last, false)) {
      state = State::kUnpositioned;
      eof = bof = true;  // the table is empty
    }
  }

  void moveBy(bool forward) {
    if (state == (forward ? State::kAfterEnd : State::kBeforeStart)) {
      runOff(forward);
    } else if (state == State::kOnRecord || state == State::kGap) {
      if (!land(forward ? order().next : order().previous, true)) runOff(forward);
    } else {
      // Unpositioned, or off the other end: come in from that end.
      moveToEnd(forward);
    }
  }

  void seekGreaterOrEqual(std::string_view value) {
    if (!current) throw RuntimeError(kErrIndexNotFound, "no current index");
    std::string key = SortKey(value);
    if (!land(order().seek, false, &key)) runOff(true);
  }

  // --- records -----------------------------------------------------------------

  void checkSize(std::size_t size) const {
    if (size != recordSize)
      throw RuntimeError(
          kErrIllegalFunctionCall,
          "record of " + std::to_string(size) + " bytes, table has " + std::to_string(recordSize));
  }

  void rowToRecord(sqlite3_stmt* s, int first, std::span<char> out) const {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      std::string text = Utf8ToCp437(ColumnText(s, first + static_cast<int>(c)));
      std::size_t w = columns[c].width;
      std::size_t n = std::min(w, text.size());
      std::copy_n(text.begin(), n, out.begin() + offsets[c]);
      std::fill_n(out.begin() + offsets[c] + n, w - n, ' ');
    }
  }

  // The stored (UTF-8, trailing blanks dropped) texts of a record's columns.
  std::vector<std::string> storedTexts(std::span<const char> record) const {
    std::vector<std::string> out;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      std::string bytes(record.data() + offsets[c], columns[c].width);
      bytes.resize(TrimmedLength(bytes));
      std::replace(bytes.begin(), bytes.end(), '\0', ' ');
      out.push_back(Cp437ToUtf8Text(bytes));
    }
    return out;
  }

  void bindTexts(sqlite3_stmt* s, const std::vector<std::string>& texts) const {
    for (std::size_t i = 0; i < texts.size(); ++i) BindText(s, static_cast<int>(i + 1), texts[i]);
  }

  void requireCurrent() const {
    if (state != State::kOnRecord) throw RuntimeError(kErrNoCurrentRecord);
  }

  void retrieve(std::span<char> buffer) {
    checkSize(buffer.size());
    requireCurrent();
    Use u(selectRecord);
    sqlite3_bind_int64(*u, 1, pos.rid);
    if (!step(*u, "read record")) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    rowToRecord(*u, 0, buffer);
  }

  std::int32_t recordCount() {
    Use u(countRecords);
    BindText(*u, 1, table);
    if (!step(*u, "count records")) NeedsRepair("table " + table + " is not registered");
    std::int64_t n = sqlite3_column_int64(*u, 0);
    if (n < 0) NeedsRepair("record count of " + table + " is wrong");
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
  }

  std::vector<std::string> currentKeys(std::span<const char> record) const {
    return current ? keysFor(*current, record) : std::vector<std::string>{};
  }

  void insert(std::span<const char> record) {
    checkSize(record.size());
    if (recordCount() == INT32_MAX) throw RuntimeError(kErrOverflow, "table is full");
    beginChange();
    std::vector<std::string> texts = storedTexts(record);
    Write w(*this);
    {
      Use u(insertRecord);
      bindTexts(*u, texts);
      step(*u, "insert record");
    }
    std::int64_t rid = sqlite3_last_insert_rowid(db);
    for (auto& [name, ix] : indexes) writeKeys(ix.insertKeys, ix, record, rid);
    markKeysCurrent();
    w.commit();
    pos = Position{currentKeys(record), rid};
    state = State::kOnRecord;
    eof = bof = false;
  }

  void update(std::span<const char> record) {
    checkSize(record.size());
    requireCurrent();
    beginChange();
    std::vector<std::string> texts = storedTexts(record);
    Write w(*this);
    {
      Use u(updateRecord);
      bindTexts(*u, texts);
      sqlite3_bind_int64(*u, static_cast<int>(texts.size() + 1), pos.rid);
      step(*u, "update record");
      if (sqlite3_changes(db) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    }
    for (auto& [name, ix] : indexes) writeKeys(ix.updateKeys, ix, record, pos.rid);
    markKeysCurrent();
    w.commit();
    pos.keys = currentKeys(record);
    eof = bof = false;
  }

  void deleteCurrent() {
    requireCurrent();
    beginChange();
    Write w(*this);
    {
      Use u(deleteRecord);
      sqlite3_bind_int64(*u, 1, pos.rid);
      step(*u, "delete record");
      if (sqlite3_changes(db) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    }
    for (auto& [name, ix] : indexes) {
      Use u(ix.deleteKeys);
      sqlite3_bind_int64(*u, 1, pos.rid);
      step(*u, "delete keys");
    }
    markKeysCurrent();
    w.commit();
    state = State::kGap;
    eof = bof = false;
  }
};

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Opens an SQLite connection on an existing file.
std::unique_ptr<sqlite3, DbCloser> Connect(const std::filesystem::path& file,
                                           Access access = Access::kWrite) {
  sqlite3* db = nullptr;
  int rc = access == Access::kWrite
               ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                                 nullptr)
               : sqlite3_open_v2(ReadUri(file, access == Access::kReadWhole).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
  std::unique_ptr<sqlite3, DbCloser> owner(db);
  if (rc != SQLITE_OK) Fail(db, rc, "open " + file.string());
  return owner;
}

// Removes a half-built file and its journal unless released. Its open
// descriptor holds the creator's byte (kCreatorByte) until the end.
class TempFile {
 public:
  TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~TempFile() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
      ::unlink((path_ + "-journal").c_str());
    }
    if (fd_ >= 0) ::close(fd_);
  }
  TempFile(TempFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_) {
    o.path_.clear();
    o.fd_ = -1;
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  void release() { path_.clear(); }

 private:
  std::string path_;
  int fd_;
};

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// A new file beside `file` under the name <namedAfter's name>.XXXXXX, with
// the permission bits `mode`, its creator's byte held (see RemoveLeftovers)
// for as long as the TempFile lives.
TempFile MakeTempBeside(const std::filesystem::path& file, const std::filesystem::path& namedAfter,
                        mode_t mode) {
  std::string pattern = (FolderOf(file) / (namedAfter.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (errno == ENOENT) throw RuntimeError(kErrPathNotFound, FolderOf(file).string());
    FailErrno(errno, "create " + file.string());
  }
  TempFile temp(pattern, fd);
  // Best effort: without it a leftover sweep could take this file for dead.
  struct flock hold = CreatorLock(F_WRLCK);
  ::fcntl(fd, F_OFD_SETLK, &hold);
  if (::fchmod(fd, mode) != 0) FailErrno(errno, "create " + file.string());
  return temp;
}

// Renames a finished temporary file to `file`, never replacing one that
// is there (58), and makes the new name durable.
void PutInPlace(TempFile& temp, const std::filesystem::path& file) {
  if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    int err = errno;
    if (err == EEXIST) throw RuntimeError(kErrFileAlreadyExists, file.string());
    if (err != EINVAL && err != ENOSYS) FailErrno(err, "rename to " + file.string());
    // A file system without renameat2: a hard link never replaces either.
    if (::link(temp.path().c_str(), file.c_str()) != 0) {
      err = errno;
      if (err == EEXIST) throw RuntimeError(kErrFileAlreadyExists, file.string());
      FailErrno(err, "link to " + file.string());
    }
    ::unlink(temp.path().c_str());
  }
  temp.release();
  SyncDirectory(FolderOf(file));
}

void RefuseExisting(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) throw RuntimeError(kErrFileAlreadyExists, file.string());
  if (errno != ENOENT) FailErrno(errno, "find " + file.string());
}

// A copy's name, and the names its journal or log would have: a copy is
// never put where SQLite would take a file beside it for its own.
void RefuseExistingCopy(const std::filesystem::path& target) {
  RefuseExisting(target);
  RefuseExisting(JournalPath(target));
  RefuseExisting(WalPath(target));
}

mode_t ModeOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) FailErrno(errno, "find " + file.string());
  return st.st_mode & 0666;
}

// Copies the bytes of `from` into the open file `fd` and makes them durable.
void CopyBytes(const std::filesystem::path& from, int fd) {
  int in = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) FailErrno(errno, "open " + from.string());
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(in);
      FailErrno(err, "read " + from.string());
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(in);
        FailErrno(err, "copy " + from.string());
      }
      done += put;
    }
  }
  ::close(in);
  if (::fsync(fd) != 0) FailErrno(errno, "copy " + from.string());
}

// The raw copy of `from` at `target` (which must not exist), built under a
// temporary name named after `book` beside `target`, with `from`'s
// permissions.
void CopyRawInPlace(const std::filesystem::path& from, const std::filesystem::path& target,
                    const std::filesystem::path& book) {
  TempFile temp = MakeTempBeside(target, book, ModeOf(from));
  CopyBytes(from, temp.fd());
  PutInPlace(temp, target);
}

// The book and the side files that hold its unfinished change, copied byte
// for byte before SQLite recovers it (which rewrites the book): side files
// first, so that `target` never stands without them.
void CopyWithSideFiles(const std::filesystem::path& file, const SideFiles& side,
                       const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  std::vector<std::string> placed;
  try {
    if (side.journal > 0) {
      CopyRawInPlace(JournalPath(file), JournalPath(target), file);
      placed.push_back(JournalPath(target));
    }
    if (side.wal > 0) {
      CopyRawInPlace(WalPath(file), WalPath(target), file);
      placed.push_back(WalPath(target));
    }
    CopyRawInPlace(file, target, file);
  } catch (...) {
    for (const std::string& path : placed) ::unlink(path.c_str());
    throw;
  }
}

void BackUpOnline(sqlite3* source, const std::filesystem::path& sourceFile,
                  const std::filesystem::path& target) {
  RefuseExistingCopy(target);
  // The copy holds what the book holds: it gets the book's permissions.
  TempFile temp = MakeTempBeside(target, sourceFile, ModeOf(sourceFile));
  {
    auto dest = Connect(temp.path());
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source, "main");
    if (!backup) Fail(dest.get(), sqlite3_errcode(dest.get()), "back up to " + target.string());
    // Whole file in one step; a writer in another program may hold the book
    // for a moment, as long as the busy timeout allows.
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += 50) {
      rc = sqlite3_backup_step(backup, -1);
      if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs) break;
      sqlite3_sleep(50);
    }
    int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) Fail(dest.get(), rc, "back up to " + target.string());
    if (finish != SQLITE_OK) Fail(dest.get(), finish, "back up to " + target.string());
  }
  PutInPlace(temp, target);
}

void CopyAsItLies(sqlite3* source, const std::filesystem::path& file,
                  const std::filesystem::path& target) {
  const SideFiles side = SideFilesOf(file);
  if (side.pending()) {
    CopyWithSideFiles(file, side, target);
  } else if (source) {
    BackUpOnline(source, file, target);
  } else {
    // The change was finished meanwhile (by the writer that held it).
    auto db = Connect(file, Access::kRead);
    BackUpOnline(db.get(), file, target);
  }
}

// A private folder in the system's temporary folder, removed with what it
// holds when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "quorvex-recovery-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FailErrno(errno, "make a folder in " + base.string());
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void CopyRaw(const std::filesystem::path& from, const std::filesystem::path& to) {
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) FailErrno(errno, "create " + to.string());
  try {
    CopyBytes(from, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace

void RecordStore::Impl::rehearseRecovery(const std::filesystem::path& file, const SideFiles& side,
                                         const std::string& table,
                                         const std::vector<Column>& columns,
                                         const std::vector<std::string>& required) {
  std::optional<ScratchDir> scratch;
  const std::string name = file.filename().string();
  std::filesystem::path copy;
  try {
    scratch.emplace();
    copy = scratch->path() / "book";
    CopyRaw(file, copy);
    if (side.journal > 0) CopyRaw(JournalPath(file), JournalPath(copy));
    if (side.wal > 0) CopyRaw(WalPath(file), WalPath(copy));
  } catch (const RuntimeError& e) {
    // Not the book's fault, and not to be taken for it.
    throw Refusal(e.code(),
                  name + " holds an unfinished change, which could not be tried out first in " +
                      "the temporary folder",
                  e.detail());
  }
  auto db = Connect(copy);
  Impl trial(db.release(), copy, table, columns);
  trial.name = name;
  // SQLite's own recovery runs at the first read: the rollback of a hot
  // journal, or the log read and (by the switch to DELETE) checkpointed.
  trial.configure();
  trial.inspect(required, true, true);
}

Refusal::Refusal(int code, std::string note, std::string detail)
    : RuntimeError(code, detail.empty() ? note : std::move(detail)), note_(std::move(note)) {}

UnfinishedChange::UnfinishedChange(const std::filesystem::path& file, std::string detail)
    : Refusal(kErrDatabaseNeedsRepair,
              file.filename().string() + " holds a change that was not finished",
              std::move(detail)) {}

RecordStore::RecordStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RecordStore::RecordStore(const std::filesystem::path& file, std::string table,
                         std::vector<Column> columns, OpenMode mode,
                         std::vector<std::string> required, FirstWriteHook beforeFirstWrite) {
  CheckTableLayout(table, columns);
  if (mode != OpenMode::kReadWrite) {
    const SideFiles side = SideFilesOf(file);
    const Header header = CheckFileHeader(file, side);
    if (side.recoveryWaits(header.wal)) throw UnfinishedChange(file);
    // A hot journal beside a rollback-mode file is met (and refused) by
    // SQLite itself at the first read: only SQLite can tell whether a writer
    // is still at work on it.
    auto db = Connect(file, side.readWhole(header.wal) ? Access::kReadWhole : Access::kRead);
    auto impl = std::make_unique<Impl>(db.release(), file, std::move(table), std::move(columns));
    impl->readOnly = true;
    impl->verifyOnly = mode == OpenMode::kVerify;
    impl->configure();
    impl->openTable(required, true);
    impl_ = std::move(impl);
    return;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) FailErrno(errno, "find " + file.string());
    try {
      Create(file, table, columns, nullptr);
    } catch (const RuntimeError& e) {
      // Made in the meantime by someone else: open theirs.
      if (e.code() != kErrFileAlreadyExists) throw;
    }
  }
  const SideFiles side = SideFilesOf(file);
  const Header header = CheckFileHeader(file, side);
  CheckWritable(file);
  // First the decision, on a connection that cannot write: a refused file
  // and its folder stay exactly as they were. Then, when the open is to
  // write, the hook.
  std::optional<Impl> probe;
  auto runHook = [&] {
    if (!beforeFirstWrite) return;
    FirstWriteHook hook = std::move(beforeFirstWrite);
    beforeFirstWrite = nullptr;
    sqlite3* source = probe ? probe->db : nullptr;
    hook(FirstWrite{[&file, source](const std::filesystem::path& target) {
                      CopyAsItLies(source, file, target);
                    },
                    true});
  };
  bool recover = side.recoveryWaits(header.wal);
  std::optional<Impl::Plan> plan;
  if (!recover) {
    // Under a journal, SQLite itself tells a hot one (a change to roll
    // back) from one a writer is still at work on or that holds nothing.
    auto probeDb = Connect(file, side.readWhole(header.wal) ? Access::kReadWhole : Access::kRead);
    probe.emplace(probeDb.release(), file, table, columns);
    probe->readOnly = true;
    probe->configure();
    try {
      plan = probe->inspect(required, true, true);
    } catch (const UnfinishedChange&) {
      probe.reset();
      recover = true;
    }
  }
  if (recover) {
    // The recovery is tried on a copy: only a result this open accepts is
    // made in place.
    Impl::rehearseRecovery(file, side, table, columns, required);
    runHook();
  } else if (header.wal || plan->createTable || plan->rebuildKeys) {
    // Leaving WAL mode rewrites the header; the others write rows.
    runHook();
  }
  probe.reset();
  auto db = Connect(file);
  auto impl = std::make_unique<Impl>(db.release(), file, std::move(table), std::move(columns));
  impl->firstWriteHook = std::move(beforeFirstWrite);
  impl->configure();
  if (sqlite3_db_readonly(impl->db, "main") == 1)
    throw RuntimeError(kErrPermissionDenied, file.string() + " is read-only");
  impl->openTable(required, false);
  impl_ = std::move(impl);
}

void RecordStore::Create(const std::filesystem::path& file, std::string table,
                         std::vector<Column> columns,
                         const std::function<void(RecordStore&)>& build) {
  CheckTableLayout(table, columns);
  RefuseExisting(file);
  // Built beside the file, so the rename that puts it in place is atomic.
  TempFile temp = MakeTempBeside(file, file, 0666 & ~CurrentUmask());

  {
    auto db = Connect(temp.path());
    RecordStore store(
        std::make_unique<Impl>(db.release(), temp.path(), std::move(table), std::move(columns)));
    Impl& s = *store.impl_;
    s.configure();
    // One transaction for the whole build: nobody sees the file until it is
    // renamed, so only its final state has to reach the disk (at COMMIT).
    s.exec("PRAGMA cache_size=-65536");
    s.exec("BEGIN IMMEDIATE");
    s.inBuild = true;
    s.createMetaTables();
    s.createTable();
    s.prepareTableStatements();
    if (build) build(store);
    s.exec("COMMIT");
    s.inBuild = false;
    // A transaction of its own: a creation killed while the build's pages
    // went to disk leaves a file still marked as half built.
    s.exec("PRAGMA application_id=" + std::to_string(kApplicationId));
  }
  PutInPlace(temp, file);
}

void RecordStore::backupTo(const std::filesystem::path& target) {
  BackUpOnline(impl_->db, impl_->file, target);
}

Verification RecordStore::verify() { return impl_->verify(); }

void RecordStore::RemoveLeftovers(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  const std::string base = file.filename().string();
  std::error_code ec;
  std::vector<std::filesystem::path> dead, journals;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    constexpr std::string_view kJournal = "-journal";
    if (IsTemporaryName(name, base)) {
      if (IsDeadCreation(entry.path())) dead.push_back(entry.path());
    } else if (name.size() > kJournal.size() && name.ends_with(kJournal) &&
               IsTemporaryName(std::string_view(name).substr(0, name.size() - kJournal.size()),
                               base)) {
      journals.push_back(entry.path());
    }
  }
  for (const auto& path : dead) {
    ::unlink(path.c_str());
    ::unlink(JournalPath(path).c_str());
  }
  // A journal whose file is gone belongs to no creation any more.
  for (const auto& journal : journals) {
    std::string owner = journal.string();
    owner.resize(owner.size() - 8);
    struct stat st {};
    if (::lstat(owner.c_str(), &st) != 0 && errno == ENOENT) ::unlink(journal.c_str());
  }
}

RecordStore::~RecordStore() = default;
RecordStore::RecordStore(RecordStore&&) noexcept = default;
RecordStore& RecordStore::operator=(RecordStore&&) noexcept = default;

const std::string& RecordStore::table() const { return impl_->table; }
const std::vector<Column>& RecordStore::columns() const { return impl_->columns; }
std::size_t RecordStore::recordSize() const { return impl_->recordSize; }

void RecordStore::createIndex(const std::string& name, bool duplicatesAllowed,
                              const std::vector<std::string>& keyColumns) {
  impl_->createIndex(name, duplicatesAllowed, keyColumns);
}

void RecordStore::setCurrentIndex(const std::string& name) { impl_->setCurrentIndex(name); }
const std::string& RecordStore::currentIndex() const { return impl_->currentName; }

void RecordStore::moveFirst() { impl_->moveToEnd(true); }
void RecordStore::moveLast() { impl_->moveToEnd(false); }
void RecordStore::moveNext() { impl_->moveBy(true); }
void RecordStore::movePrevious() { impl_->moveBy(false); }
void RecordStore::seekGreaterOrEqual(std::string_view value) { impl_->seekGreaterOrEqual(value); }

bool RecordStore::endOfTable() const { return impl_->eof; }
bool RecordStore::beginningOfTable() const { return impl_->bof; }
bool RecordStore::hasCurrentRecord() const { return impl_->state == Impl::State::kOnRecord; }

void RecordStore::retrieve(std::span<char> buffer) { impl_->retrieve(buffer); }
void RecordStore::insert(std::span<const char> record) { impl_->insert(record); }
void RecordStore::update(std::span<const char> record) { impl_->update(record); }
void RecordStore::deleteCurrent() { impl_->deleteCurrent(); }
std::int32_t RecordStore::recordCount() { return impl_->recordCount(); }

int RecordStore::compareKeys(std::string_view a, std::string_view b) {
  return SortKey(a).compare(SortKey(b));
}

std::string RecordStore::sortKey(std::string_view text) { return SortKey(text); }

}  // namespace quorvex::store
