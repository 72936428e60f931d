// PgRecordStore's public calls, each on its Impl (pg_store_impl.h).
#include "platform/pgstore/pg_store.h"

#include "errors/errors.h"
#include "platform/pgstore/pg_store_impl.h"

namespace quorvex::pgstore {

// Defined here and not in the header, because unique_ptr needs the complete Impl to destroy it.
PgRecordStore::~PgRecordStore() = default;
// Moving hands over the Impl with its connection and position. The source is left with a null
// impl_, so it may only be destroyed or assigned to.
PgRecordStore::PgRecordStore(PgRecordStore&&) noexcept = default;
PgRecordStore& PgRecordStore::operator=(PgRecordStore&&) noexcept = default;

// The references returned here and below point into the Impl, so they must not outlive the store.
const std::string& PgRecordStore::shownAddress() const { return impl_->conn->shown(); }
const std::string& PgRecordStore::table() const { return impl_->table; }
const std::vector<store::Column>& PgRecordStore::columns() const { return impl_->columns; }
std::size_t PgRecordStore::recordSize() const { return impl_->recordSize; }

void PgRecordStore::setCurrentIndex(const std::string& name) { impl_->setCurrentIndex(name); }
const std::string& PgRecordStore::currentIndex() const { return impl_->currentName; }

void PgRecordStore::moveFirst() { impl_->moveToEnd(true); }
void PgRecordStore::moveLast() { impl_->moveToEnd(false); }
void PgRecordStore::moveNext() { impl_->moveBy(true); }
void PgRecordStore::movePrevious() { impl_->moveBy(false); }
void PgRecordStore::seekGreaterOrEqual(std::string_view value) { impl_->seekGreaterOrEqual(value); }

bool PgRecordStore::endOfTable() const { return impl_->eof; }
bool PgRecordStore::beginningOfTable() const { return impl_->bof; }
// False after a delete, which leaves a gap, and after inOneTransaction has failed.
bool PgRecordStore::hasCurrentRecord() const { return impl_->state == Impl::State::kOnRecord; }

void PgRecordStore::retrieve(std::span<char> buffer) { impl_->retrieve(buffer); }
void PgRecordStore::insert(std::span<const char> record) { impl_->insert(record); }
// The outcome can be dropped: with no expected revision, update either writes or throws.
void PgRecordStore::update(std::span<const char> record) { impl_->update(record, nullptr); }
// With no revision and a limit of 0 there is no compare, so this too either deletes or throws.
void PgRecordStore::deleteCurrent() { impl_->deleteCurrent(nullptr, 0); }
void PgRecordStore::inOneTransaction(const std::function<void()>& writes) {
  impl_->inOneTransaction(writes);
}

// The revision last stored by retrieve, insert or update, not a fresh read from the server.
std::int64_t PgRecordStore::revision() const { return impl_->loadedRevision; }
store::WriteOutcome PgRecordStore::updateIfRevision(std::span<const char> record,
                                                    std::int64_t expected) {
  return impl_->update(record, &expected);
}
// May return kGone, kChanged or kLast with nothing deleted, so callers must look at the outcome.
store::WriteOutcome PgRecordStore::deleteIfRevision(std::int64_t expected,
                                                    std::int32_t keepAtLeast) {
  return impl_->deleteCurrent(&expected, keepAtLeast);
}

void PgRecordStore::setWaitNotice(std::function<void()> notice) {
  impl_->conn->setWaitNotice(std::move(notice));
}

// Reads the kept count row and does not count the table's rows.
std::int32_t PgRecordStore::recordCount() { return impl_->recordCount(); }

store::Verification PgRecordStore::verify(const store::RecordCheck& check) {
  return impl_->verify(check);
}

}  // namespace quorvex::pgstore
