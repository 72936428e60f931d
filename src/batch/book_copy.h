// --copy-book FROM TO: every account of one book into another, empty one
// (a folder's or a server's, either way round), then the copy compared
// with its source.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/store/record_table.h"

namespace quorvex::batch {

// What reading the source raised during a copy or its check, kept apart
// from the target's errors so that the message names the right book.
struct SourceFault {
  std::exception_ptr error;
};

// Inserts every record of `source` into `target` in the order they were
// added to the source (`source` with no index current), so that the copy
// breaks ties of equal keys as the source does. Returns how many. The
// source's errors come as SourceFault.
std::int32_t CopyAccounts(store::RecordTable& source, store::RecordTable& target);

// The first way in which `copy` differs from `source`, for the user; nullopt
// when it is the same: the counts, every record byte for byte in
// CusNameIndex and in DebtorNameIndex order, and every account's figures
// (the ledger's balance and totals) worked out from each side. The source's
// errors come as SourceFault.
std::optional<std::string> CopyDifference(store::RecordTable& source, store::RecordTable& copy);

}  // namespace quorvex::batch
