#include "batch/book_copy.h"

#include <vector>

#include "batch/book_reports.h"
#include "book/account_database.h"
#include "book/ledger.h"

namespace quorvex::batch {

namespace {

// The figures of one account as the ledger works them out.
std::string FiguresOf(const AccountRecord& record) {
  Ledger ledger;
  const LedgerOutcome outcome = ComputeLedger(record, ledger);
  switch (outcome.status) {
    case LedgerStatus::kComputed:
      return outcome.CurrentBal + ", " + outcome.Interest + ", " + outcome.Principal;
    case LedgerStatus::kFailed:
      return "error " + std::to_string(outcome.errorCode);
    default:
      return "not computed";
  }
}

// Both tables walked in `index`'s order side by side; the first record
// that differs, or nullopt.
std::optional<std::string> OrderDifference(store::RecordTable& source, store::RecordTable& copy,
                                           const std::string& index, const std::string& order,
                                           bool figures) {
  source.setCurrentIndex(index);
  copy.setCurrentIndex(index);
  AccountRecord a, b;
  int place = 1;
  source.moveFirst();
  copy.moveFirst();
  for (; source.hasCurrentRecord(); ++place) {
    source.retrieve(a.bytes());
    const std::string where = AccountLabel(a, place) + " in " + order + " order";
    if (!copy.hasCurrentRecord()) return where + " is missing from the copy";
    copy.retrieve(b.bytes());
    if (!(a == b)) return where + " is not the same in the copy (" + AccountName(b) + ")";
    if (figures) {
      const std::string mine = FiguresOf(a), theirs = FiguresOf(b);
      if (mine != theirs)
        return where + ": its figures are " + theirs + " in the copy, not " + mine;
    }
    source.moveNext();
    copy.moveNext();
  }
  if (copy.hasCurrentRecord()) {
    copy.retrieve(b.bytes());
    return "the copy holds " + AccountLabel(b, place) + " in " + order +
           " order, which the source does not";
  }
  return std::nullopt;
}

}  // namespace

std::int32_t CopyAccounts(store::RecordTable& source, store::RecordTable& target) {
  std::vector<char> record(source.recordSize());
  std::int32_t n = 0;
  for (source.moveFirst(); source.hasCurrentRecord(); source.moveNext()) {
    source.retrieve(record);
    target.insert(record);
    ++n;
  }
  return n;
}

std::optional<std::string> CopyDifference(store::RecordTable& source, store::RecordTable& copy) {
  const std::int32_t mine = source.recordCount(), theirs = copy.recordCount();
  if (mine != theirs)
    return "the copy holds " + std::to_string(theirs) + (theirs == 1 ? " account" : " accounts") +
           ", the source " + std::to_string(mine);
  if (auto d = OrderDifference(source, copy, kCusNameIndex, "creditor", true)) return d;
  return OrderDifference(source, copy, kDebtorNameIndex, "debtor", false);
}

}  // namespace quorvex::batch
