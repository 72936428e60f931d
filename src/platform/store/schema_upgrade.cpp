// The upgrade table: the program's own, its checks, what a step is given,
// and the run of the steps on a file (see schema_upgrade.h).
#include "platform/store/schema_upgrade.h"

#include <sqlite3.h>

#include "errors/errors.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

// Rows that a statement returns are dropped, since no callback is given. SQLite stops at the first
// statement that fails. The ones before it in `sql` have already run by then, and only the
// rollback of the surrounding transaction undoes them.
void UpgradeConnection::exec(const std::string& sql) const {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db_, rc, "upgrade: " + sql + " (" + file_ + ")");
}

// An empty table gives kSchemaVersion itself; with the one shipped step the result is 1 + 1 = 2.
std::int32_t LatestVersion(const SchemaUpgrades& upgrades) {
  return kSchemaVersion + static_cast<std::int32_t>(upgrades.size());
}

SchemaUpgrades ShippedUpgrades() {
  return {
      // 1 -> 2: every record's revision, in a table beside the records,
      // each record starting at 1.
      {1,
       [](const UpgradeConnection& c) {
         c.exec(kCreateRevisionTable);
         // The table's name goes in twice: in single quotes as the value of tbl, and through Quote
         // as the identifier to read from. A table without records adds no rows.
         c.exec("INSERT INTO QvxRevisions(tbl, rid, rev) SELECT '" + c.table() +
                "', rowid, 1 FROM " + Quote(c.table()));
       }},
  };
}

// applySteps finds a step by its place in the table and does not look at `from`, so a gap, a
// repeat or a wrong order has to be caught here. If the second entry said from 3, the error would
// name step 2 and version 2. An empty table passes.
void CheckUpgrades(const SchemaUpgrades& upgrades) {
  for (std::size_t i = 0; i < upgrades.size(); ++i)
    if (upgrades[i].from != kSchemaVersion + static_cast<std::int32_t>(i) || !upgrades[i].apply)
      throw RuntimeError(kErrIllegalFunctionCall,
                         "upgrade step " + std::to_string(i + 1) + " must go from version " +
                             std::to_string(kSchemaVersion + static_cast<std::int32_t>(i)) +
                             " and have a function");
}

void RefuseNewerBook(const std::string& name, const std::filesystem::path& file,
                     std::int64_t version, std::int32_t latest) {
  // The first text names the book by `name`, the second gives the full path with both versions.
  throw Refusal(kErrDatabaseNeedsRepair,
                name + " was written by a newer version of the program" + " (book version " +
                    std::to_string(version) + "; this one reads up to " + std::to_string(latest) +
                    ")",
                file.string() + ": version " + std::to_string(version) + ", newer than " +
                    std::to_string(latest));
}

void RefuseOlderBook(const std::string& name, const std::filesystem::path& file,
                     std::int64_t version, std::int32_t latest) {
  throw Refusal(kErrDatabaseNeedsRepair,
                name + " was written by an older version of the program" + " (book version " +
                    std::to_string(version) + "; this one reads " + std::to_string(latest) +
                    "): open it in the program once to bring it up to date",
                file.string() + ": version " + std::to_string(version) +
                    ", which a read-only open does not upgrade to " + std::to_string(latest));
}

// Expects `from` to be at least kSchemaVersion, because a smaller number would make the index
// below wrap round. From version 1 with one step it runs upgrades[0], writes user_version 2 and
// stops; from the latest version on it does nothing. It opens no transaction itself, so the caller
// must hold one.
void RecordStore::Impl::applySteps(std::int64_t from) {
  for (std::int64_t version = from; version < LatestVersion(upgrades); ++version) {
    upgrades[static_cast<std::size_t>(version - kSchemaVersion)].apply(
        UpgradeConnection(db, file.string(), table));
    exec("PRAGMA user_version=" + std::to_string(version + 1));
  }
}

RecordStore::Impl::Plan RecordStore::Impl::upgrade(const std::vector<std::string>& required) {
  // Stands before the version is read, so that reading it, the steps and the inspection all fall
  // within one write. An exception from any of them leaves this scope without reaching commit.
  Write w(*this);
  applySteps(queryInt("PRAGMA user_version"));
  // Checked as any open checks a file, before anything is committed: what
  // the inspection refuses rolls the steps back with it.
  const Plan plan = inspect(required, false, true);
  w.commit();
  return plan;
}

}  // namespace quorvex::store
