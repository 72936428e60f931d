// verify(): the layout's version, the count row, every index's keys and
// every record's revision against the records, and the caller's check of
// each record, in one REPEATABLE READ pass over the current index's order.
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/pgstore/pg_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/sqlite_util.h"

namespace quorvex::pgstore {

namespace {
constexpr int kBatchRows = 500;
}

store::Verification PgRecordStore::Impl::verify(const store::RecordCheck& check) {
  store::Verification v;
  // One snapshot serves every statement below, so the count row and the rows walked can be
  // compared even while other sessions write. Under a transaction already begun this is only a
  // savepoint, and that transaction's isolation applies.
  Transaction t(*conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const std::int64_t version = layoutVersion();
  if (version != LatestPgVersion(upgrades))
    v.damage.push_back("the layout's version is " + std::to_string(version) + ", not " +
                       std::to_string(LatestPgVersion(upgrades)));
  // Stays empty when the table has no count row, which skips the comparison with the rows held
  // after the walk.
  std::optional<std::int64_t> counted;
  {
    Result c = conn->run(countRecords, Params().text(table));
    if (PQntuples(c.get()) == 1)
      counted = Integer(c.get(), 0, 0);
    else
      v.damage.push_back("table " + table + " is not registered");
  }
  // Every key column of every index beside the record it belongs to; the
  // current index's order, so a finding's place is its row's.
  std::vector<std::string> cols = {"rid", "rev"};
  // Fixes the result's layout: rid at 0, rev at 1, the record's columns from 2, then the keys of
  // each index in the order of `indexes`. With 3 columns the first key is at 5. The reads below
  // rely on this order.
  cols.insert(cols.end(), qcolumns.begin(), qcolumns.end());
  for (const Index& ix : indexes) cols.insert(cols.end(), ix.keyNames.begin(), ix.keyNames.end());
  std::vector<std::string> order = current ? current->keyNames : std::vector<std::string>{};
  // Records with equal keys still come in a definite order, and without a current index rid alone
  // gives one.
  order.push_back("rid");
  const std::string cursor = "qvx_verify";
  std::int64_t held = 0, noRevision = 0;
  std::vector<char> record(recordSize);
  try {
    conn->run("DECLARE " + cursor + " NO SCROLL CURSOR FOR SELECT " + store::Join(cols, ",") +
              " FROM " + qtable + " ORDER BY " + store::Join(order, ","));
    const std::string fetch = "FETCH " + std::to_string(kBatchRows) + " FROM " + cursor;
    const int firstKey = 2 + static_cast<int>(columns.size());
    // A batch shorter than kBatchRows ends the walk: 1000 records take three fetches, of 500, 500
    // and 0 rows.
    for (int rows = kBatchRows; rows == kBatchRows;) {
      Result r = conn->run(fetch);
      rows = PQntuples(r.get());
      for (int i = 0; i < rows; ++i) {
        ++held;
        const std::int64_t rid = Integer(r.get(), i, 0);
        // A revision below 1 counts as none; these are totalled and reported once after the walk,
        // not row by row.
        if (Integer(r.get(), i, 1) < 1) ++noRevision;
        // The stored texts as the record reads them: padded, code page 437.
        rowToRecord(r.get(), i, 2, record);
        int k = firstKey;
        for (const Index& ix : indexes) {
          bool right = true;
          // The comparison stands left of && so that k++ runs for every key column, even after a
          // mismatch. With `right` first, a mismatch would skip the rest and the next index would
          // be checked against the wrong columns.
          for (std::size_t c : ix.keyColumns)
            right = store::IsSortKeyOf(
                        Bytes(r.get(), i, k++),
                        std::string_view(record.data() + offsets[c], columns[c].width)) &&
                    right;
          if (!right)
            v.damage.push_back(
                ix.name + ": the key of record " + std::to_string(rid) + " (" +
                std::string(Bytes(r.get(), i, 2 + static_cast<int>(ix.keyColumns[0]))) +
                ") does not match the record");
        }
        // `held` already includes this row, so a finding's place counts from 1 in the current
        // index's order.
        if (check && current) {
          std::vector<std::string> found = check(record);
          if (!found.empty()) v.records.push_back({held, record, std::move(found)});
        }
      }
    }
  } catch (const RuntimeError& e) {
    // The walk broke off, so `held` is partial: returning here keeps it from being compared with
    // the count row.
    v.damage.push_back("the records cannot all be read: " + e.detail());
    if (check && current) v.walkStopped = e.code();
    return v;
  }
  if (counted && *counted != held)
    v.damage.push_back("the record count says " + std::to_string(*counted) + ", table " + table +
                       " holds " + std::to_string(held) + " records");
  if (noRevision > 0)
    v.damage.push_back(std::to_string(noRevision) + " records of table " + table +
                       " have no revision");
  // Without a current index the keys and revisions were still checked, but the caller's check
  // never ran, and this code tells the caller so.
  if (check && !current) v.walkStopped = kErrIndexNotFound;
  t.commit();
  return v;
}

}  // namespace quorvex::pgstore
