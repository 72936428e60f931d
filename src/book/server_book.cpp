/*
 * Passes the book's requests on to the PostgreSQL store, adding the table name, columns and index
 * names. Open and Create must name the same table and columns, or a book made by one would not
 * suit the other. FaultText finds an address in a message by the form Shown gives it.
 */
#include "book/server_book.h"

#include "book/account_database.h"
#include "platform/pgstore/pg_address.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::server_book {

bool IsAddress(std::string_view named) { return pgstore::IsServerAddress(named); }

std::string Shown(std::string_view address) { return pgstore::ShownAddress(address); }

std::optional<std::string> Misuse(std::string_view address) {
  // The store's own refusal, said before anything runs.
  try {
    // Only a Refusal becomes a returned text; another exception would pass through to the caller.
    pgstore::RefusePasswordInAddress(std::string(address));
  } catch (const store::Refusal& e) {
    return e.note();
  }
  return std::nullopt;
}

bool HoldsBook(const std::string& address) { return pgstore::PgRecordStore::HoldsBook(address); }

std::unique_ptr<store::RecordTable> Open(const std::string& address, store::OpenMode mode) {
  return std::make_unique<pgstore::PgRecordStore>(address, kAccountTableName, AccountStoreColumns(),
                                                  mode, std::vector<std::string>{kCusNameIndex});
}

std::string FaultText(const std::string& detail, std::string_view address) {
  // With A as the shown address, "cannot connect to A: timed out" becomes "timed out", and
  // "reading (A): timed out" becomes "reading: timed out"; the 5 skips " (" and "): ".
  const std::string shown = Shown(address);
  // "cannot connect to <address>: <libpq>": libpq's words.
  if (const std::size_t at = detail.find(shown + ": "); at != std::string::npos)
    return detail.substr(at + shown.size() + 2);
  // "<what> (<address>): <libpq>": what was being done, and libpq's words.
  if (const std::size_t at = detail.find(" (" + shown + "): "); at != std::string::npos)
    return detail.substr(0, at) + ": " + detail.substr(at + shown.size() + 5);
  // Neither form matched, so the detail is kept whole.
  return detail;
}

int LayoutVersion() { return pgstore::LatestPgVersion(pgstore::ShippedPgUpgrades()); }

void Create(const std::string& address, const std::function<void(store::RecordTable&)>& fill) {
  pgstore::PgRecordStore::Create(address, kAccountTableName, AccountStoreColumns(),
                                 {{kCusNameIndex, true, CusNameKeyColumns()},
                                  {kDebtorNameIndex, true, DebtorNameKeyColumns()}},
                                 [&](pgstore::PgRecordStore& store) { fill(store); });
}

}  // namespace quorvex::server_book
