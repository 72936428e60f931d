// The accounts of a report made on several threads and taken back in
// order. The walk of the book (ForEachAccount: one statement, one read
// transaction) runs on the calling thread and hands batches of accounts to
// workers, which make each account's part of the report; the calling thread
// takes the parts back in the walk's order while the walk goes on. So a
// report takes about as long as the walk itself, however much making each
// part costs. With one processor for the process, all of it runs on the
// calling thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "book/account_record.h"
#include "platform/store/record_store.h"

namespace quorvex::batch {

// One account's part of a report.
struct MadeAccount {
  std::string text;     // for the output
  std::string errors;   // lines for standard error, each with its line end
  bool failed = false;  // the account's figures or text could not be made in full
};

// Walks the accounts as ForEachAccount does; `make` is called (on any
// thread, several at once: it must be safe so, and not throw) for each
// account with its place, and `take` on the calling thread with what it
// made, in the walk's order. What `take` or the walk throws ends it all:
// for the walk's error, the accounts before it are taken first.
void MakeAccountsInOrder(store::RecordTable& table, std::string_view prefix,
                         const std::function<MadeAccount(const AccountRecord&, int)>& make,
                         const std::function<void(MadeAccount&&)>& take);

// How many threads make the accounts besides the calling one: up to 4,
// and one fewer than the processors this process may run on.
int PipelineWorkers();

}  // namespace quorvex::batch
