// The open: the connection's settings, the inspection of a file before
// anything is written to it, and the writes an open makes.
//
// Durability: synchronous=EXTRA, and the rollback journal in DELETE mode
// whenever no writer has the book: the book left behind is one file that
// any reader reads. A writer switches to WAL at its first write
// (store_wal.cpp), so that reports no longer hold its writes off. EXTRA is
// FULL plus a sync of the folder after the journal is deleted: in DELETE
// mode that unlink is the commit point, and without the folder sync a power
// cut right after a write returned could bring the journal back and roll
// the write back.
#include <fcntl.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/store_copy.h"
#include "platform/store/store_schema.h"
#include "platform/store/temp_files.h"

namespace quorvex::store {

void RecordStore::Impl::configure() {
  sqlite3_extended_result_codes(db, 1);
  // Short polls rather than SQLite's growing sleeps: between two writes of
  // another copy the book is free only for moments.
  sqlite3_busy_handler(db, &Impl::OnBusy, this);
  // The file may come from anywhere: its schema gets no trust.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (readOnly) {
    // Keys built for this handle alone stay in memory, never in a file.
    exec("PRAGMA temp_store=MEMORY");
    exec("PRAGMA cell_size_check=ON");
    // A reader never checkpoints a live writer's log, not even as the last
    // connection to close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return;
  }
  exec("PRAGMA synchronous=EXTRA");
  exec("PRAGMA cell_size_check=ON");
  // A log nobody keeps is left here (kLeaveWal, the recovery), after the
  // first-write hook. Else the mode is what the book's writers make it: a
  // book in rollback mode is in it already, and asking again would try to
  // take back a log that another copy began since, under its feet.
  if (!keepJournalMode) exec("PRAGMA journal_mode=DELETE");
  savepoint = prepare("SAVEPOINT qvx_write");
  release = prepare("RELEASE qvx_write");
  rollbackTo = prepare("ROLLBACK TO qvx_write");
}

int RecordStore::Impl::OnBusy(void* self, int count) {
  Impl& s = *static_cast<Impl*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) {
    s.busySince = now;
    s.waitNoticed = false;
  }
  const auto waited = now - s.busySince;
  if (waited >= std::chrono::milliseconds(kBusyTimeoutMs)) return 0;
  if (waited >= std::chrono::milliseconds(kWaitNoticeMs) && !s.waitNoticed) {
    s.waitNoticed = true;
    // Nothing may propagate through SQLite's C code: a notice that fails
    // is only not shown.
    try {
      if (s.waitNotice) s.waitNotice();
    } catch (...) {
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

void RecordStore::Impl::prepareTableStatements() {
  std::vector<std::string> names;
  for (const Column& c : columns) names.push_back(Quote(c.name));
  const std::string t = Quote(table);
  const int n = static_cast<int>(columns.size());
  revisions =
      queryInt(std::string("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='") +
               kRevisionTable + "'") > 0;
  // The table name is a plain name (CheckTableLayout), safe as a literal.
  const std::string tbl = "'" + table + "'";
  // The record and its revision in one statement: one snapshot of both.
  const std::string revisionOf = revisions
                                     ? "COALESCE((SELECT rev FROM QvxRevisions WHERE tbl=" + tbl +
                                           " AND rid=" + t + ".rowid),0)"
                                     : "0";
  selectRecord =
      prepare("SELECT " + Join(names, ",") + "," + revisionOf + " FROM " + t + " WHERE rowid=?1");
  selectRevision = prepare("SELECT " + revisionOf + " FROM " + t + " WHERE rowid=?1");
  if (revisions) {
    writeRevision =
        prepare("INSERT OR REPLACE INTO QvxRevisions(tbl, rid, rev) VALUES(" + tbl + ", ?1, ?2)");
    deleteRevision = prepare("DELETE FROM QvxRevisions WHERE tbl=" + tbl + " AND rid=?1");
  }
  insertRecord =
      prepare("INSERT INTO " + t + "(" + Join(names, ",") + ") VALUES(" + Params(1, n) + ")");
  std::vector<std::string> sets;
  for (int i = 0; i < n; ++i) sets.push_back(names[i] + "=?" + std::to_string(i + 1));
  updateRecord =
      prepare("UPDATE " + t + " SET " + Join(sets, ",") + " WHERE rowid=?" + std::to_string(n + 1));
  deleteRecord = prepare("DELETE FROM " + t + " WHERE rowid=?1");
  countRecords = prepare("SELECT record_count, edits FROM QvxTable WHERE name=?1");
  markKeyed = prepare("UPDATE QvxTable SET keyed_edits=edits WHERE name=?1");
  tableExists = prepare("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
  findIndex = prepare("SELECT id, is_unique, key_columns FROM QvxIndex WHERE tbl=?1 AND name=?2");
  rowidOrder = prepareOrder(t, {}, "rowid");
}

void RecordStore::Impl::createMetaTables() {
  exec("PRAGMA application_id=" + std::to_string(kBuildingId));
  exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
  exec(
      "CREATE TABLE QvxTable(name TEXT PRIMARY KEY NOT NULL, record_count INTEGER NOT NULL,"
      " edits INTEGER NOT NULL, keyed_edits INTEGER NOT NULL)");
  exec(
      "CREATE TABLE QvxIndex(id INTEGER PRIMARY KEY, tbl TEXT NOT NULL, name TEXT NOT NULL,"
      " is_unique INTEGER NOT NULL, key_columns TEXT NOT NULL, UNIQUE(tbl, name))");
}

void RecordStore::Impl::createTable() {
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

bool RecordStore::Impl::hasTable() {
  Use u(tableExists);
  BindText(*u, 1, table);
  return step(*u, "find table");
}

void RecordStore::Impl::checkColumns() {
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

void RecordStore::Impl::rehearseRecovery(const std::filesystem::path& file, int fileFd,
                                         const SideFiles& side, const std::string& table,
                                         const std::vector<Column>& columns,
                                         const std::vector<std::string>& required,
                                         const SchemaUpgrades& upgrades) {
  std::optional<ScratchDir> scratch;
  const std::string name = file.filename().string();
  std::filesystem::path copy;
  try {
    scratch.emplace();
    copy = scratch->path() / "book";
    CopyRaw(fileFd, file.string(), copy);
    if (side.journal > 0) CopyRaw(JournalPath(RealPath(file)), JournalPath(copy));
    if (side.wal > 0) CopyRaw(WalPath(RealPath(file)), WalPath(copy));
  } catch (const RuntimeError& e) {
    // Not the book's fault, and not to be taken for it.
    throw Refusal(e.code(),
                  name + " holds an unfinished change, which could not be tried out first in " +
                      "the temporary folder",
                  e.detail());
  }
  auto db = Connect(copy);
  Impl trial(db.release(), copy, table, columns, upgrades);
  trial.name = name;
  // SQLite's own recovery runs at the first read: the rollback of a hot
  // journal, or the log read and (by the switch to DELETE) checkpointed.
  trial.configure();
  if (trial.inspectAtOnce(required, true, true).upgrade) trial.upgrade(required);
}

RecordStore::Impl::Plan RecordStore::Impl::inspect(const std::vector<std::string>& required,
                                                   bool checkPages, bool writing) {
  if (queryInt("PRAGMA application_id") != kApplicationId)
    NeedsRepair(file.string() + " is not a book of this program");
  // Read again here: a log or a recovered journal may hold a header other
  // than the one CheckFileHeader read.
  const std::int64_t version = queryInt("PRAGMA user_version");
  const std::int32_t latest = LatestVersion(upgrades);
  if (version > latest) RefuseNewerBook(name, file, version, latest);
  if (version < kSchemaVersion) NeedsRepair(file.string() + " is not a book of this program");
  // The store made the last commit, since which nobody wrote: what the
  // checks that read the whole file would find, it left as it found it.
  const bool trusted = checkPages && lastWrittenHere();
  // What the checks below see is what this handle vouches for.
  if (checkPages) vouched = changeCounter();
  auto refuseDamaged = [&] {
    if (!checkPages || trusted) return;
    if (const std::optional<std::string> damage = quickCheckFinding())
      throw Refusal(kErrDatabaseNeedsRepair, name + " is damaged: " + Printable(*damage),
                    file.string() + ": " + *damage);
  };
  Plan plan;
  if (version < latest) {
    if (!writing) RefuseOlderBook(name, file, version, latest);
    // What the older layout holds is the steps' to read; what they make is
    // checked by upgrade(). The pages are checked now, before any write.
    if (!verifyOnly) refuseDamaged();
    plan.upgrade = true;
    return plan;
  }
  // After the layout's checks, whose errors say more (a missing index is
  // 83 even when its key table is left over); before any plan is made.
  auto refuseForeignOrDamaged = [&] {
    if (verifyOnly) return;
    if (const std::vector<ForeignObject> found = foreignObjects(); !found.empty())
      throw Refusal(kErrDatabaseNeedsRepair, ForeignNote(name, found),
                    file.string() + ": " + ForeignLine(found.front()));
    refuseDamaged();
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
  // The count reads every key table: once an open's probe has counted (or
  // trusted the stamp), its answer serves the read-write connection too.
  if (trusted) keysCountOk = true;
  if (!keysCountOk) keysCountOk = keysCountRight();
  plan.rebuildKeys = edits->first != edits->second || !*keysCountOk;
  return plan;
}

RecordStore::Impl::Plan RecordStore::Impl::inspectAtOnce(const std::vector<std::string>& required,
                                                         bool checkPages, bool writing) {
  // One read transaction: the counts and the keys compared are those of one
  // moment, never halves of two with another copy's write in between, and
  // the state the stamp speaks for is the one checked.
  exec("BEGIN");
  try {
    const Plan plan = inspect(required, checkPages, writing);
    exec("COMMIT");
    return plan;
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void RecordStore::Impl::openTable(const std::vector<std::string>& required, bool checkPages) {
  Plan plan = inspectAtOnce(required, checkPages, !readOnly);
  if (plan.upgrade) {
    runFirstWriteHook(OpenWork::kUpgrade);
    plan = upgrade(required);
  }
  if (plan.createTable) {
    runFirstWriteHook(OpenWork::kCreateTable);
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
    runFirstWriteHook(OpenWork::kRebuildKeys);
    Write w(*this);
    rebuildKeys();
    w.commit();
  }
}

std::optional<std::string> RecordStore::Impl::quickCheckFinding() const {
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

void RecordStore::Impl::runFirstWriteHook(OpenWork work) {
  if (!firstWriteHook) return;
  FirstWriteHook hook = std::move(firstWriteHook);
  firstWriteHook = nullptr;
  hook(FirstWrite{[this](const std::filesystem::path& target) {
                    // Side files are a live writer's only when another one holds the book.
                    CopyAsItLies(db, fileFd(), file, target,
                                 book && book->writerLive(writerMark ? 1 : 0));
                  },
                  work != OpenWork::kNone, work});
}

bool RecordStore::Impl::keysCountRight() const {
  const std::int64_t rows =
      queryInt("SELECT record_count FROM QvxTable WHERE name='" + table + "'");
  for (const auto& [name, ix] : indexes)
    if (queryInt("SELECT count(*) FROM " + Quote(ix.keyTable)) != rows) return false;
  return true;
}

}  // namespace quorvex::store
