// Fuzz target: the account book opened from a damaged file.
//
// The input is the whole of QUORVEX.MDB (the seeds are real books the
// program wrote; libFuzzer damages them). Opening must either refuse the
// file with a RuntimeError, leaving it byte for byte as it was and nothing
// beside it, or open it soundly: both indexes then walk the same number of
// accounts as the record count, each one read whole, unless a read reports
// the damage with a RuntimeError of its own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "accountbook/account_database.h"
#include "fuzz_support.h"
#include "platform/errors/errors.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::fs::path dir = fuzz::ScratchDir() / "book";
  std::error_code ec;
  fuzz::fs::remove_all(dir, ec);
  fuzz::fs::create_directories(dir);
  const fuzz::fs::path file = dir / kAccountFileName;
  const std::string before(reinterpret_cast<const char*>(data), size);
  fuzz::WriteAll(file, before);

  AccountBook book;
  try {
    OpenAccountDatabase(book, dir);
  } catch (const RuntimeError&) {
    fuzz::Require(!book.table, "a refused book leaves no table open");
    fuzz::Require(fuzz::ReadAll(file) == before, "a refused book is left as it was");
    std::size_t entries = 0;
    for (const auto& e : fuzz::fs::directory_iterator(dir)) entries += e.path() != file;
    fuzz::Require(entries == 0, "a refused book leaves nothing beside it");
    return 0;
  }
  fuzz::Require(book.table != nullptr, "an opened book has its table");
  try {
    const std::int64_t count = book.table->recordCount();
    const std::int64_t byName = Walk(book);
    book.table->setCurrentIndex(kDebtorNameIndex);
    const std::int64_t byDebtor = Walk(book);
    if (byName != count || byDebtor != count)
      std::fprintf(stderr, "record count %lld, walked %lld by name and %lld by debtor\n",
                   static_cast<long long>(count), static_cast<long long>(byName),
                   static_cast<long long>(byDebtor));
    fuzz::Require(byName == count, "the name index walks every account once");
    fuzz::Require(byDebtor == count, "the debtor index walks every account once");
  } catch (const RuntimeError&) {
    // Damage found while reading: reported, which is all a reader can do.
  }
  return 0;
}
