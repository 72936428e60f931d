// Many writes as one transaction: what an import of many records needs, so
// that a failure halfway leaves the file as it was.
#include "platform/store/record_store_impl.h"

namespace quorvex::store {

void RecordStore::Impl::inOneTransaction(const std::function<void()>& writes) {
  refuseIfReadOnly();
  // The copy before the first write must see the file as it was, so the
  // hook runs before the transaction opens.
  runFirstWriteHook(OpenWork::kNone);
  enterWal();
  exec("BEGIN IMMEDIATE");
  // Each write's own savepoint now nests inside this transaction, and a
  // failed one rolls back to it instead of ending the transaction.
  inBuild = true;
  try {
    writes();
    inBuild = false;
    stampCommit();
    exec("COMMIT");
    committed();
  } catch (...) {
    inBuild = false;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The records the writes made current are gone with them.
    state = State::kUnpositioned;
    throw;
  }
}

}  // namespace quorvex::store
