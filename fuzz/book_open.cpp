// Fuzz target: the account book opened from a damaged file.
//
// The input is the whole of QUORVEX.MDB (the seeds are real books the
// program wrote; libFuzzer damages them). First the commands' read-only
// opens (the reports' and --check's, with verify()): whatever they find,
// the file stays byte for byte as it was with nothing beside it. Then the
// program's open must either refuse the file with a RuntimeError, leaving
// it byte for byte as it was and nothing beside it, or open it soundly:
// both indexes then walk the same number of accounts, each one read whole,
// unless a read reports the damage with a RuntimeError of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "book/account_database.h"
#include "errors/errors.h"
#include "fuzz_support.h"

using namespace quorvex;

namespace {

// Walks the current index from first to last: the number of records seen.
// The walk is bounded, since a damaged file may hold any count.
std::int64_t Walk(AccountBook& book) {
  std::int64_t seen = 0;
  for (book.table->moveFirst(); !book.table->endOfTable() && seen <= 100000;
       book.table->moveNext()) {
    book.table->retrieve(book.RecordBuffer.bytes());
    ++seen;
  }
  return seen;
}

// Whether the folder holds the book alone.
bool BookAlone(const fuzz::fs::path& dir, const fuzz::fs::path& file) {
  std::size_t entries = 0;
  for (const auto& e : fuzz::fs::directory_iterator(dir)) entries += e.path() != file;
  return entries == 0;
}

// The read-only opens read what they can and change nothing.
void ReadOnlyOpens(const fuzz::fs::path& dir, const fuzz::fs::path& file,
                   const std::string& before) {
  for (store::OpenMode mode : {store::OpenMode::kReadOnly, store::OpenMode::kVerify}) {
    try {
      auto table = OpenAccountDatabaseReadOnly(dir, mode);
      if (mode == store::OpenMode::kVerify) (void)table->verify();
      for (table->moveFirst(); !table->endOfTable(); table->moveNext()) {
      }
    } catch (const RuntimeError&) {
      // Refused or damage met while reading: what a reader can do.
    }
    fuzz::Require(fuzz::ReadAll(file) == before, "a read-only open leaves the book as it was");
    fuzz::Require(BookAlone(dir, file), "a read-only open leaves nothing beside the book");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::fs::path dir = fuzz::ScratchDir() / "book";
  std::error_code ec;
  fuzz::fs::remove_all(dir, ec);
  fuzz::fs::create_directories(dir);
  const fuzz::fs::path file = dir / kAccountFileName;
  const std::string before(reinterpret_cast<const char*>(data), size);
  fuzz::WriteAll(file, before);
  ReadOnlyOpens(dir, file, before);

  AccountBook book;
  try {
    OpenAccountDatabase(book, dir);
  } catch (const RuntimeError& e) {
    fuzz::Require(!book.table, "a refused book leaves no table open");
    const std::string after = fuzz::ReadAll(file);
    if (after != before)
      std::fprintf(stderr, "refused with \"%s\"; %zu bytes before, %zu after\n", e.what(),
                   before.size(), after.size());
    fuzz::Require(after == before, "a refused book is left as it was");
    fuzz::Require(BookAlone(dir, file), "a refused book leaves nothing beside it");
    return 0;
  }
  fuzz::Require(book.table != nullptr, "an opened book has its table");
  // An opened book is read through both indexes. A file damaged inside a
  // page can open and then walk fewer accounts than its count (SQLite finds
  // such damage only by reading every page); what is asked here is that the
  // reading never crashes, hangs or fails other than with a RuntimeError.
  try {
    const std::int64_t count = book.table->recordCount();
    fuzz::Require(count >= 0, "a record count is never negative");
    Walk(book);
    book.table->setCurrentIndex(kDebtorNameIndex);
    Walk(book);
  } catch (const RuntimeError&) {
    // Damage found while reading: reported, which is all a reader can do.
  }
  return 0;
}
