// Records: their bytes to and from the table's rows, and the writes that
// add, change and remove them, the count row in the same transaction. A
// write is one statement where it can be (its own transaction), else one
// transaction of a few.
#include <algorithm>
#include <climits>

#include "common/cp437.h"
#include "errors/errors.h"
#include "platform/pgstore/pg_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/sqlite_util.h"

namespace quorvex::pgstore {

// Inside an open transaction this becomes a savepoint and begin is ignored, so a failing step can
// be undone without losing the outer work. With no transaction open and an empty begin nothing is
// sent, and the caller's single statement commits by itself. Steps may nest under one savepoint
// name, since PostgreSQL resolves it to the newest.
PgRecordStore::Impl::Transaction::Transaction(Connection& c, const std::string& begin) : c_(c) {
  if (c_.inTransaction()) {
    c_.exec("SAVEPOINT qvx_step");
    savepoint_ = true;
  } else if (!begin.empty()) {
    c_.exec(begin);
    // Set only after BEGIN has succeeded; if exec throws, the connection is not marked as being in
    // a transaction.
    c_.setInTransaction(true);
    own_ = true;
  }
}

void PgRecordStore::Impl::Transaction::commit() {
  // Set before the statement runs, so the destructor sends no rollback after a COMMIT that threw.
  done_ = true;
  if (savepoint_) {
    c_.exec("RELEASE SAVEPOINT qvx_step");
  } else if (own_) {
    // Ended whatever COMMIT answers: a failed one has rolled back.
    struct End {
      Connection& c;
      ~End() { c.setInTransaction(false); }
    } end{c_};
    c_.exec("COMMIT");
  }
}

// Leaving the scope without commit() undoes the step, whether by an exception or by an early
// return such as those in deleteCurrent.
PgRecordStore::Impl::Transaction::~Transaction() {
  if (done_) return;
  if (savepoint_) {
    // ROLLBACK TO undoes the work but keeps the savepoint defined, so it is released as well and
    // the outer step's savepoint of the same name is the newest again.
    c_.rollbackQuietly("ROLLBACK TO SAVEPOINT qvx_step; RELEASE SAVEPOINT qvx_step");
  } else if (own_) {
    c_.rollbackQuietly();
    c_.setInTransaction(false);
  }
}

// Parameter numbers here must match the order in which recordParams adds values: the record's
// columns, then each index's keys. With three columns and one index of two key columns, n is 5: $1
// to $5 are the values, $6 is the rid (the table name in the insert) and $7 the expected revision.
void PgRecordStore::Impl::buildStatements() {
  const std::string count = conn->quote(kSchema) + "." + conn->quote("tables");
  // Each insert and update draws a fresh number. A sequence does not go back on rollback, so gaps
  // between revisions are normal.
  const std::string rev = "nextval('" + conn->quote(kSchema) + ".revisions')";
  std::vector<std::string> all = qcolumns;
  for (Index& ix : indexes) all.insert(all.end(), ix.keyNames.begin(), ix.keyNames.end());
  const int n = static_cast<int>(all.size());
  std::vector<std::string> sets;
  for (int i = 0; i < n; ++i) sets.push_back(all[i] + "=" + Placeholders(i + 1, 1));
  const std::string ridParam = Placeholders(n + 1, 1);

  selectRecord = "SELECT rev," + store::Join(qcolumns, ",") + " FROM " + qtable + " WHERE rid=$1";
  // The record and the count in one statement, so one transaction.
  insertRecord =
      "WITH ins AS (INSERT INTO " + qtable + "(rev," + store::Join(all, ",") + ") VALUES(" + rev +
      "," + Placeholders(1, n) + ") RETURNING rid, rev), cnt AS (UPDATE " + count +
      " SET record_count=record_count+1 WHERE name=" + ridParam +
      " RETURNING record_count) SELECT rid, rev, (SELECT record_count FROM cnt) FROM ins";
  const std::string update = "UPDATE " + qtable + " SET rev=" + rev + "," + store::Join(sets, ",") +
                             " WHERE rid=" + ridParam;
  updateRecord = update + " RETURNING rev";
  // The compare is the update's own condition: the row is locked and its
  // newest revision compared, in one statement.
  updateIfRecord = update + " AND rev=" + Placeholders(n + 2, 1) + " RETURNING rev";
  selectRevision = "SELECT rev FROM " + qtable + " WHERE rid=$1";
  countRecords = "SELECT record_count FROM " + count + " WHERE name=$1";
  lockCount = countRecords + " FOR UPDATE";
  // The count drops by the rows really deleted: for a record already gone that is 0, and the 0
  // returned lets deleteCurrent raise its error.
  deleteRecord = "WITH d AS (DELETE FROM " + qtable +
                 " WHERE rid=$1 RETURNING rid), cnt AS (UPDATE " + count +
                 " SET record_count=record_count-(SELECT count(*) FROM d) WHERE name=$2)"
                 " SELECT count(*) FROM d";
  // Deletes nothing in spite of its name: it locks the row and reads its revision, so that the row
  // cannot change between the compare and the delete.
  deleteRow = "SELECT rev FROM " + qtable + " WHERE rid=$1 FOR UPDATE";

  ridOrder = makeOrder({});
  for (Index& ix : indexes) {
    ix.order = makeOrder(ix.keyNames);
    // The bound is on the first key column alone, while scanSql orders by all key columns and then
    // rid. Forward includes the bound and backward excludes it, so the two walks from one value
    // never share a record.
    ix.scan = scanSql(ix, ix.keyNames[0] + ">=$1", false);
    ix.scanBackward = scanSql(ix, ix.keyNames[0] + "<$1", true);
  }
}

void PgRecordStore::Impl::refuseIfReadOnly() const {
  if (readOnly) throw RuntimeError(kErrPermissionDenied, conn->shown() + " is open read-only");
}

// The field code below works from offsets and widths with no check of its own, so a buffer of
// another size has to be stopped here.
void PgRecordStore::Impl::checkSize(std::size_t size) const {
  if (size != recordSize)
    throw RuntimeError(
        kErrIllegalFunctionCall,
        "record of " + std::to_string(size) + " bytes, table has " + std::to_string(recordSize));
}

void PgRecordStore::Impl::requireCurrent() const {
  if (state != State::kOnRecord) throw RuntimeError(kErrNoCurrentRecord);
}

// first is the result column where the record's fields begin: 1 after selectRecord, which puts rev
// in front, and 0 in a walk.
void PgRecordStore::Impl::rowToRecord(const PGresult* r, int row, int first,
                                      std::span<char> out) const {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::span<char> field = out.subspan(offsets[c], columns[c].width);
    const std::size_t n = Utf8ToCp437Into(Bytes(r, row, first + static_cast<int>(c)), field);
    // Stored text has lost its trailing blanks, so the rest of the field is filled again;
    // otherwise bytes of the record read before would show through.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
  }
}

std::vector<std::string> PgRecordStore::Impl::keysFor(const Index& ix,
                                                      std::span<const char> record) const {
  std::vector<std::string> keys;
  for (std::size_t c : ix.keyColumns)
    keys.push_back(store::SortKey(std::string_view(record.data() + offsets[c], columns[c].width)));
  return keys;
}

// Without a current index the position has no keys and rests on the rid alone.
std::vector<std::string> PgRecordStore::Impl::currentKeys(std::span<const char> record) const {
  return current ? keysFor(*current, record) : std::vector<std::string>{};
}

Params PgRecordStore::Impl::recordParams(std::span<const char> record) const {
  Params p;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string bytes(record.data() + offsets[c], columns[c].width);
    bytes.resize(store::TrimmedLength(bytes));
    // PostgreSQL text cannot hold a zero byte, so one inside a field is stored, and later read
    // back, as a blank.
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    p.text(Cp437ToUtf8Text(bytes));
  }
  for (const Index& ix : indexes)
    for (std::string& k : keysFor(ix, record)) p.bytes(std::move(k));
  return p;
}

void PgRecordStore::Impl::retrieve(std::span<char> buffer) {
  checkSize(buffer.size());
  requireCurrent();
  Result r = conn->run(selectRecord, Params().integer(pos.rid));
  if (PQntuples(r.get()) == 0) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  rowToRecord(r.get(), 0, 1, buffer);
  // Kept for revision(), whose value a caller can hand back to the compared update or delete.
  loadedRevision = Integer(r.get(), 0, 0);
}

std::int32_t PgRecordStore::Impl::recordCount() {
  Result r = conn->run(countRecords, Params().text(table));
  if (PQntuples(r.get()) != 1)
    throw store::Refusal(kErrDatabaseNeedsRepair, conn->shown() + " needs repair",
                         "table " + table + " has no count row");
  return static_cast<std::int32_t>(Integer(r.get(), 0, 0));
}

void PgRecordStore::Impl::insert(std::span<const char> record) {
  checkSize(record.size());
  refuseIfReadOnly();
  Transaction t(*conn, "");
  Result r = conn->run(insertRecord, recordParams(record).text(table));
  if (PQntuples(r.get()) != 1 || IsNull(r.get(), 0, 2))
    throw store::Refusal(kErrDatabaseNeedsRepair, conn->shown() + " needs repair",
                         "table " + table + " has no count row");
  t.commit();
  loadedRevision = Integer(r.get(), 0, 1);
  // The new record becomes the current one, placed by its keys in the current index and by the rid
  // the server gave it.
  pos = Position{currentKeys(record), Integer(r.get(), 0, 0)};
  state = State::kOnRecord;
  eof = bof = false;
}

// A null expected writes whatever the revision is, and a vanished record then raises an error.
// With expected given, a vanished or changed record is an outcome to return, not an error.
store::WriteOutcome PgRecordStore::Impl::update(std::span<const char> record,
                                                const std::int64_t* expected) {
  checkSize(record.size());
  requireCurrent();
  refuseIfReadOnly();
  Transaction t(*conn, "");
  // The rid and then the expected revision must follow the record's values, as $n+1 and $n+2 of
  // the statement.
  Params p = recordParams(record).integer(pos.rid);
  if (expected) p.integer(*expected);
  Result r = conn->run(expected ? updateIfRecord : updateRecord, p);
  if (PQntuples(r.get()) == 0) {
    if (!expected) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
    // Nothing written; what stands in the way is only told.
    Result now = conn->run(selectRevision, Params().integer(pos.rid));
    t.commit();
    return PQntuples(now.get()) == 0 ? store::WriteOutcome::kGone : store::WriteOutcome::kChanged;
  }
  t.commit();
  loadedRevision = Integer(r.get(), 0, 0);
  // The update may have changed key fields, so the position takes the new keys; the rid stays the
  // same.
  pos.keys = currentKeys(record);
  eof = bof = false;
  return store::WriteOutcome::kWritten;
}

store::WriteOutcome PgRecordStore::Impl::deleteCurrent(const std::int64_t* expected,
                                                       std::int32_t keepAtLeast) {
  requireCurrent();
  refuseIfReadOnly();
  const bool compared = expected || keepAtLeast > 0;
  // A compared delete reads and writes in one transaction: the count row
  // locked first (two handles deleting at once cannot both pass), then the
  // record's row.
  Transaction t(*conn, compared ? "BEGIN" : "");
  // Starts above every possible limit, so that with keepAtLeast at 0 the kLast test below never
  // holds.
  std::int64_t held = INT32_MAX;
  if (keepAtLeast > 0) {
    Result c = conn->run(lockCount, Params().text(table));
    if (PQntuples(c.get()) == 1) held = Integer(c.get(), 0, 0);
  }
  if (expected) {
    Result now = conn->run(deleteRow, Params().integer(pos.rid));
    // Returning here without commit rolls back, which gives up the locks; nothing has been
    // written.
    if (PQntuples(now.get()) == 0) return store::WriteOutcome::kGone;
    if (Integer(now.get(), 0, 0) != *expected) return store::WriteOutcome::kChanged;
  }
  // With keepAtLeast 1, a count of 1 gives kLast, while a count of 2 goes on and leaves 1.
  if (held <= keepAtLeast) return store::WriteOutcome::kLast;
  Result r = conn->run(deleteRecord, Params().integer(pos.rid).text(table));
  if (Integer(r.get(), 0, 0) != 1) throw RuntimeError(kErrNoCurrentRecord, "record has gone");
  t.commit();
  // pos keeps the deleted record's keys and rid as the place to move on from, but requireCurrent
  // refuses to retrieve, update or delete until a record is current again.
  state = State::kGap;
  eof = bof = false;
  return store::WriteOutcome::kWritten;
}

// The writes' own Transaction objects become savepoints inside this one. When called within an
// open transaction, this is itself a savepoint, and the outer one decides whether the work lasts.
void PgRecordStore::Impl::inOneTransaction(const std::function<void()>& writes) {
  refuseIfReadOnly();
  try {
    Transaction t(*conn, "BEGIN");
    writes();
    t.commit();
  } catch (...) {
    // The records the writes made current are gone with them.
    state = State::kUnpositioned;
    throw;
  }
}

}  // namespace quorvex::pgstore
