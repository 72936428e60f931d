// The record store on SQLite: RecordStore itself. Its open decides, on a
// connection that cannot write, whether and what the open will write, and
// runs the first-write hook before any such write; everything else is the
// Impl's (record_store_impl.h).
#include "platform/store/record_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "errors/errors.h"
#include "platform/store/book_file.h"
#include "platform/store/record_store_impl.h"
#include "platform/store/sort_key.h"
#include "platform/store/store_copy.h"
#include "platform/store/store_schema.h"
#include "platform/store/temp_files.h"

namespace quorvex::store {

Refusal::Refusal(int code, std::string note, std::string detail)
    : RuntimeError(code, detail.empty() ? note : std::move(detail)), note_(std::move(note)) {}

UnfinishedChange::UnfinishedChange(const std::filesystem::path& file, std::string detail)
    : Refusal(kErrDatabaseNeedsRepair,
              file.filename().string() + " holds a change that was not finished",
              std::move(detail)) {}

RecordStore::RecordStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

namespace {

// The side files beside `real`, the book's real name, as they stand once a
// live writer's switch to WAL mode is through: SQLite makes the log just
// after the header says WAL. A live writer's log that is still missing then
// lies beside another name of the book (a hard link made since the switch,
// a bind mount): SQLite reading by this name would miss it and make a
// second one, so the open is refused.
SideFiles SideFilesBesideLiveLog(const std::filesystem::path& file,
                                 const std::filesystem::path& real, SideFiles side, bool walHeader,
                                 bool live) {
  for (int waited = 0; walHeader && live && !side.walThere; waited += 5) {
    if (waited >= 200)
      throw Refusal(kErrPermissionDenied,
                    file.filename().string() + " is being written under another of its names",
                    file.string() + ": a writer's log is not beside " + real.string());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    side = SideFilesOf(real);
  }
  return side;
}

}  // namespace

RecordStore::RecordStore(const std::filesystem::path& file, std::string table,
                         std::vector<Column> columns, OpenMode mode,
                         std::vector<std::string> required, FirstWriteHook beforeFirstWrite,
                         SchemaUpgrades upgrades) {
  CheckTableLayout(table, columns);
  CheckUpgrades(upgrades);
  const std::int32_t latest = LatestVersion(upgrades);
  if (mode != OpenMode::kReadWrite) {
    const std::filesystem::path real = RealPath(file);
    SideFiles side = SideFilesOf(real);
    std::shared_ptr<BookFile> book = BookFile::Of(file);
    const Header header = CheckFileHeader(book->fd(), file, side, latest);
    // A log that a live writer keeps is read as SQLite reads it (through
    // the -shm); one that nobody keeps waits for a writer's recovery.
    const bool live = book->writerLive();
    side = SideFilesBesideLiveLog(file, real, side, header.wal, live);
    if (side.recoveryWaits(header.wal, live)) throw UnfinishedChange(file);
    // A hot journal beside a rollback-mode file is met (and refused) by
    // SQLite itself at the first read: only SQLite can tell whether a writer
    // is still at work on it.
    auto db = Connect(real, side.readWhole(header.wal, live) ? Access::kReadWhole : Access::kRead);
    auto impl = std::make_unique<Impl>(db.release(), file, std::move(table), std::move(columns),
                                       std::move(upgrades));
    impl->book = std::move(book);
    impl->readOnly = true;
    impl->verifyOnly = mode == OpenMode::kVerify;
    impl->walHeader = header.wal;
    impl->configure();
    impl->openTable(required, true);
    impl_ = std::move(impl);
    return;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) FailErrno(errno, "find " + file.string());
    try {
      Create(file, table, columns, nullptr, upgrades);
    } catch (const RuntimeError& e) {
      // Made in the meantime by someone else: open theirs.
      if (e.code() != kErrFileAlreadyExists) throw;
    }
  }
  const std::filesystem::path real = RealPath(file);
  SideFiles side = SideFilesOf(real);
  std::shared_ptr<BookFile> book = BookFile::Of(file);
  const Header header = CheckFileHeader(book->fd(), file, side, latest);
  CheckWritable(file);
  // Another handle writes the book in WAL mode: its log is not an
  // unfinished change, and this handle joins it.
  const bool live = book->writerLive();
  side = SideFilesBesideLiveLog(file, real, side, header.wal, live);
  // First the decision, on a connection that cannot write: a refused file
  // and its folder stay exactly as they were. Then, when the open is to
  // write, the hook.
  std::optional<Impl> probe;
  auto runHook = [&](OpenWork work) {
    if (!beforeFirstWrite) return;
    FirstWriteHook hook = std::move(beforeFirstWrite);
    beforeFirstWrite = nullptr;
    sqlite3* source = probe ? probe->db : nullptr;
    const int sourceFd = book->fd();
    hook(FirstWrite{[&file, source, sourceFd, live](const std::filesystem::path& target) {
                      CopyAsItLies(source, sourceFd, file, target, live);
                    },
                    true, work});
  };
  bool recover = side.recoveryWaits(header.wal, live);
  std::optional<Impl::Plan> plan;
  if (!recover) {
    // Under a journal, SQLite itself tells a hot one (a change to roll
    // back) from one a writer is still at work on or that holds nothing.
    auto probeDb =
        Connect(real, side.readWhole(header.wal, live) ? Access::kReadWhole : Access::kRead);
    probe.emplace(probeDb.release(), file, table, columns, upgrades);
    probe->book = book;
    probe->readOnly = true;
    probe->walHeader = header.wal;
    probe->configure();
    try {
      plan = probe->inspectAtOnce(required, true, true);
    } catch (const UnfinishedChange&) {
      probe.reset();
      recover = true;
    }
  }
  if (recover) {
    // The recovery is tried on a copy: only a result this open accepts is
    // made in place.
    Impl::rehearseRecovery(file, book->fd(), side, table, columns, required, upgrades);
    runHook(OpenWork::kRecover);
  } else if (plan->upgrade) {
    runHook(OpenWork::kUpgrade);
  } else if (header.wal && !live) {
    // Leaving WAL mode rewrites the header; the others write rows.
    runHook(OpenWork::kLeaveWal);
  } else if (plan->createTable) {
    runHook(OpenWork::kCreateTable);
  } else if (plan->rebuildKeys) {
    runHook(OpenWork::kRebuildKeys);
  }
  const std::optional<std::uint32_t> probeVouched = probe ? probe->vouched : std::nullopt;
  const std::optional<bool> probeCount = probe ? probe->keysCountOk : std::nullopt;
  probe.reset();
  auto db = Connect(real);
  auto impl = std::make_unique<Impl>(db.release(), file, std::move(table), std::move(columns),
                                     std::move(upgrades));
  impl->book = book;
  impl->firstWriteHook = std::move(beforeFirstWrite);
  // What the probe checked, this handle's commits may stamp; after a
  // recovery, nothing; in another writer's WAL, nothing either (the counter
  // does not tell its commits).
  impl->joinWal = header.wal && live;
  impl->keepJournalMode = !recover && !(header.wal && !live);
  if (!recover) {
    if (!impl->joinWal) impl->vouched = probeVouched;
    impl->keysCountOk = probeCount;
  }
  // The mark before the connection may take part in a log: a reader must
  // never find a live log without it.
  if (LocalFileSystem(book->fd())) impl->writerMark = book->holdWriter();
  impl->configure();
  if (sqlite3_db_readonly(impl->db, "main") == 1)
    throw RuntimeError(kErrPermissionDenied, file.string() + " is read-only");
  impl->openTable(required, false);
  impl_ = std::move(impl);
}

void RecordStore::Create(const std::filesystem::path& file, std::string table,
                         std::vector<Column> columns,
                         const std::function<void(RecordStore&)>& build,
                         const SchemaUpgrades& upgrades) {
  CheckTableLayout(table, columns);
  CheckUpgrades(upgrades);
  RefuseExisting(file);
  // Built beside the file, so the rename that puts it in place is atomic.
  TempFile temp = MakeTempBeside(file, file, 0666 & ~CurrentUmask());

  {
    auto db = Connect(temp.path());
    RecordStore store(std::make_unique<Impl>(db.release(), temp.path(), std::move(table),
                                             std::move(columns), upgrades));
    Impl& s = *store.impl_;
    s.configure();
    // One transaction for the whole build: nobody sees the file until it is
    // renamed, so only its final state has to reach the disk (at COMMIT).
    s.exec("PRAGMA cache_size=-65536");
    s.exec("BEGIN IMMEDIATE");
    s.inBuild = true;
    s.createMetaTables();
    s.createTable();
    // A new file is made as an old one is upgraded: the same steps.
    s.applySteps(kSchemaVersion);
    s.prepareTableStatements();
    // No index yet, so no key can be out of date, whatever rows the steps
    // wrote: the first open finds nothing to rebuild.
    s.markKeysCurrent();
    if (build) build(store);
    s.exec("COMMIT");
    s.inBuild = false;
    // A transaction of its own: a creation killed while the build's pages
    // went to disk leaves a file still marked as half built. It carries the
    // stamp: nobody else has seen the file.
    s.vouched = s.changeCounter();
    s.exec("BEGIN IMMEDIATE");
    s.exec("PRAGMA application_id=" + std::to_string(kApplicationId));
    s.stampCommit();
    s.exec("COMMIT");
  }
  PutInPlace(temp, file);
}

void RecordStore::backupTo(const std::filesystem::path& target) {
  BackUpOnline(impl_->db, impl_->fileFd(), impl_->file, target);
}

Verification RecordStore::verify(const RecordCheck& check) { return impl_->verify(check); }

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
void RecordStore::scan(std::string_view from,
                       const std::function<bool(std::span<const char>)>& each) {
  impl_->scan(from, each);
}
void RecordStore::scanBackward(std::string_view before,
                               const std::function<bool(std::span<const char>)>& each) {
  impl_->scanBackward(before, each);
}
void RecordStore::scanEqual(std::span<const std::string> values,
                            const std::function<bool(std::span<const char>)>& each) {
  impl_->scanEqual(values, each);
}

bool RecordStore::endOfTable() const { return impl_->eof; }
bool RecordStore::beginningOfTable() const { return impl_->bof; }
bool RecordStore::hasCurrentRecord() const { return impl_->state == Impl::State::kOnRecord; }

void RecordStore::retrieve(std::span<char> buffer) { impl_->retrieve(buffer); }
void RecordStore::insert(std::span<const char> record) { impl_->insert(record); }
void RecordStore::update(std::span<const char> record) { impl_->update(record); }
void RecordStore::deleteCurrent() { impl_->deleteCurrent(); }
void RecordStore::setWaitNotice(std::function<void()> notice) {
  impl_->waitNotice = std::move(notice);
}
std::int64_t RecordStore::revision() const { return impl_->loadedRevision; }
WriteOutcome RecordStore::updateIfRevision(std::span<const char> record, std::int64_t expected) {
  return impl_->update(record, expected);
}
WriteOutcome RecordStore::deleteIfRevision(std::int64_t expected, std::int32_t keepAtLeast) {
  return impl_->deleteCurrent(expected, keepAtLeast);
}
void RecordStore::inOneTransaction(const std::function<void()>& writes) {
  impl_->inOneTransaction(writes);
}
std::int32_t RecordStore::recordCount() { return impl_->recordCount(); }

int RecordStore::compareKeys(std::string_view a, std::string_view b) {
  return SortKey(a).compare(SortKey(b));
}

std::string RecordStore::sortKey(std::string_view text) { return SortKey(text); }

}  // namespace quorvex::store
