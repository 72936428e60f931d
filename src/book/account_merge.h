// Two copies of the program on one account: the three-way merge of what
// this copy changed with what another copy stored meanwhile, and the
// compared store that uses it.
//
// The merge works field by field (each column, and each receipt slot of
// Payment, Date and CkNum on its own), with the account as this copy loaded
// it as the base: a field only one side changed takes that side's text; a
// field both changed to the same text takes it; a field both changed to
// different texts is a conflict. The balance, interest and principal are no
// fields of their own: they follow from the receipts and terms, so they are
// computed again from the merged account (book/ledger.h) and never conflict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/account_database.h"
#include "book/account_record.h"

namespace quorvex {

// One field of the merge: a column, and for a receipt column its slot.
struct MergeField {
  AccountColumn column;
  int slot = 0;  // 0 for a column without slots
  bool operator==(const MergeField&) const = default;
};

// The field's name for the user: "CusName", "receipt 3 (Payment)".
std::string MergeFieldName(const MergeField& field);

struct AccountMerge {
  // Every field merged; a conflicting field holds `mine`'s text.
  AccountRecord keepingMine;
  // The same, a conflicting field holding `theirs`' text.
  AccountRecord takingTheirs;
  // The fields both sides changed differently, in record order.
  std::vector<MergeField> conflicts;
};

// The merge of `mine` and `theirs`, both changed from `base` (pure).
AccountMerge MergeAccounts(const AccountRecord& base, const AccountRecord& mine,
                           const AccountRecord& theirs);

// The derived columns (CurrentBal, Interest, Principal) computed again from
// the record's terms and receipts; left as they are when the ledger cannot
// be computed.
void RecomputeDerived(AccountRecord& record);

// What StoreAccount did.
enum class StoreOutcome {
  kStored,        // no other copy wrote the account: stored as it is
  kMerged,        // another copy changed other fields: both kept, stored
  kConflict,      // both changed the same fields: nothing stored (see merge)
  kGoneElsewhere  // another copy deleted the account: nothing stored
};

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::kStored;
  // kConflict: the merge to choose from, and the revision to store it over.
  AccountMerge merge;
  std::int64_t theirRevision = 0;
};

// Stores `mine` over the book's current account, which this copy loaded
// as `base` at revision `loaded`: when another copy wrote it meanwhile the
// two are merged (a clean merge is stored, a conflict is returned with
// nothing stored). Every compare and write is one transaction; a merge
// that another write overtakes is made again. On a store, the current
// record is read back into book.RecordBuffer.
StoreResult StoreAccount(AccountBook& book, const AccountRecord& base, std::int64_t loaded,
                         const AccountRecord& mine);

}  // namespace quorvex
