#include "batch/book_copy.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "batch/book_reports.h"
#include "book/account_database.h"
#include "book/ledger.h"

namespace quorvex::batch {

namespace {

// Runs a step that reads the source; what it raises becomes a SourceFault.
template <typename Step>
auto FromSource(Step&& step) {
  try {
    return step();
  } catch (...) {
    throw SourceFault{std::current_exception()};
  }
}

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

// The records of a table in its current index's order, read by a scan on
// a thread of its own, so that two walks go side by side, each in one pass
// at its scan's speed (a server's scan reads batches through a cursor).
class OrderedFeed {
 public:
  explicit OrderedFeed(store::RecordTable& table) : thread_([this, &table] { run(table); }) {}
  ~OrderedFeed() {
    {
      std::lock_guard<std::mutex> held(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  OrderedFeed(const OrderedFeed&) = delete;
  OrderedFeed& operator=(const OrderedFeed&) = delete;

  // The next record, or nullopt after the last; what the scan raised is
  // raised here.
  std::optional<std::vector<char>> next() {
    std::unique_lock<std::mutex> held(mutex_);
    changed_.wait(held, [&] { return !ahead_.empty() || done_; });
    if (ahead_.empty()) {
      if (error_) std::rethrow_exception(error_);
      return std::nullopt;
    }
    std::vector<char> record = std::move(ahead_.front());
    ahead_.pop_front();
    changed_.notify_all();
    return record;
  }

 private:
  // Enough to keep the scan busy while the records are compared.
  static constexpr std::size_t kAhead = 512;

  void run(store::RecordTable& table) {
    try {
      table.scan({}, [&](std::span<const char> record) {
        std::unique_lock<std::mutex> held(mutex_);
        changed_.wait(held, [&] { return ahead_.size() < kAhead || stop_; });
        if (stop_) return false;
        ahead_.emplace_back(record.begin(), record.end());
        changed_.notify_all();
        return true;
      });
    } catch (...) {
      std::lock_guard<std::mutex> held(mutex_);
      error_ = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> held(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<char>> ahead_;
  bool done_ = false, stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once the rest is made
};

// Both tables walked in `index`'s order side by side; the first record
// that differs, or nullopt.
std::optional<std::string> OrderDifference(store::RecordTable& source, store::RecordTable& copy,
                                           const std::string& index, const std::string& order,
                                           bool figures) {
  FromSource([&] { source.setCurrentIndex(index); });
  copy.setCurrentIndex(index);
  OrderedFeed theirs(copy);
  std::optional<std::string> found;
  AccountRecord a, b;
  int place = 0;
  // The copy's errors, raised by theirs.next() inside the walk, are kept
  // apart from the source's own.
  std::exception_ptr copyError;
  FromSource([&] {
    source.scan({}, [&](std::span<const char> record) {
      std::copy(record.begin(), record.end(), a.bytes().begin());
      const std::string where = AccountLabel(a, ++place) + " in " + order + " order";
      std::optional<std::vector<char>> other;
      try {
        other = theirs.next();
      } catch (...) {
        copyError = std::current_exception();
        return false;
      }
      if (!other) {
        found = where + " is missing from the copy";
        return false;
      }
      std::copy(other->begin(), other->end(), b.bytes().begin());
      if (!(a == b)) {
        found = where + " is not the same in the copy (" + AccountName(b) + ")";
        return false;
      }
      if (figures) {
        const std::string mine = FiguresOf(a), copied = FiguresOf(b);
        if (mine != copied) {
          found = where + ": its figures are " + copied + " in the copy, not " + mine;
          return false;
        }
      }
      return true;
    });
  });
  if (copyError) std::rethrow_exception(copyError);
  if (found) return found;
  if (const std::optional<std::vector<char>> extra = theirs.next()) {
    std::copy(extra->begin(), extra->end(), b.bytes().begin());
    return "the copy holds " + AccountLabel(b, place + 1) + " in " + order +
           " order, which the source does not";
  }
  return std::nullopt;
}

}  // namespace

std::int32_t CopyAccounts(store::RecordTable& source, store::RecordTable& target) {
  std::vector<char> record(source.recordSize());
  std::int32_t n = 0;
  FromSource([&] { source.moveFirst(); });
  while (FromSource([&] { return source.hasCurrentRecord(); })) {
    FromSource([&] { source.retrieve(record); });
    target.insert(record);
    ++n;
    FromSource([&] { source.moveNext(); });
  }
  return n;
}

std::optional<std::string> CopyDifference(store::RecordTable& source, store::RecordTable& copy) {
  const std::int32_t mine = FromSource([&] { return source.recordCount(); });
  const std::int32_t theirs = copy.recordCount();
  if (mine != theirs)
    return "the copy holds " + std::to_string(theirs) + (theirs == 1 ? " account" : " accounts") +
           ", the source " + std::to_string(mine);
  if (auto d = OrderDifference(source, copy, kCusNameIndex, "creditor", true)) return d;
  return OrderDifference(source, copy, kDebtorNameIndex, "debtor", false);
}

}  // namespace quorvex::batch
