/*
 * Merges two changed copies of one account against the version both started from, and stores the
 * result only over the revision it was merged with. StoreAccount tries a compared write first.
 * When that is refused, it reads the stored record, has MergeAccounts settle it field by field,
 * and tries again with the merged bytes. The derived figures are left out of the comparison and
 * computed again at the end, so they agree with the merged receipts and terms.
 */
#include "book/account_merge.h"

#include "book/account_texts.h"
#include "book/ledger.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

bool IsDerived(AccountColumn c) {
  return c == AccountColumn::CurrentBal || c == AccountColumn::Interest ||
         c == AccountColumn::Principal;
}

// Slot columns are read one slot at a time. Comparing the whole block would make changes to two
// different receipts look like one conflict.
std::string FieldText(const AccountRecord& r, const MergeField& f) {
  return ColumnInfo(f.column).slots > 1 ? r.getSlot(f.column, f.slot) : r.get(f.column);
}

void SetFieldText(AccountRecord& r, const MergeField& f, const std::string& text) {
  if (ColumnInfo(f.column).slots > 1)
    r.setSlot(f.column, f.slot, text);
  else
    r.set(f.column, text);
}

}  // namespace

std::string MergeFieldName(const MergeField& field) {
  const AccountColumnInfo& info = ColumnInfo(field.column);
  if (info.slots > 1) return "receipt " + std::to_string(field.slot + 1) + " (" + info.name + ")";
  return info.name;
}

AccountMerge MergeAccounts(const AccountRecord& base, const AccountRecord& mine,
                           const AccountRecord& theirs) {
  // Both results start as `mine`, so only fields that take the other side's text need writing.
  AccountMerge m{mine, mine, {}};
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    const auto column = static_cast<AccountColumn>(c);
    if (IsDerived(column)) continue;
    for (int slot = 0; slot < ColumnInfo(column).slots; ++slot) {
      const MergeField f{column, slot};
      const std::string b = FieldText(base, f), my = FieldText(mine, f),
                        their = FieldText(theirs, f);
      // With base A and theirs A, or with mine and theirs both B, there is nothing to take over.
      if (their == b || their == my) continue;  // mine stands
      if (my == b) {
        SetFieldText(m.keepingMine, f, their);
        SetFieldText(m.takingTheirs, f, their);
        continue;
      }
      // Base A, mine B, theirs C: keepingMine already holds B, and only takingTheirs is given C.
      m.conflicts.push_back(f);
      SetFieldText(m.takingTheirs, f, their);
    }
  }
  RecomputeDerived(m.keepingMine);
  RecomputeDerived(m.takingTheirs);
  return m;
}

void RecomputeDerived(AccountRecord& record) {
  Ledger ledger;
  const LedgerOutcome out = ComputeLedger(LedgerInputOf(TextsOf(record)), ledger);
  // After a merge, the three columns then still hold `mine`'s figures in both results.
  if (out.status != LedgerStatus::kComputed) return;
  record.set(AccountColumn::CurrentBal, out.CurrentBal);
  record.set(AccountColumn::Interest, out.Interest);
  record.set(AccountColumn::Principal, out.Principal);
}

StoreResult StoreAccount(AccountBook& book, const AccountRecord& base, std::int64_t loaded,
                         const AccountRecord& mine) {
  store::RecordTable& t = OpenTable(book);
  StoreResult result;
  AccountRecord toStore = mine;
  std::int64_t expected = loaded;
  // Each round is one compared write; another copy may store in between,
  // and then the merge is made again over what it stored.
  for (int round = 0; round < 16; ++round) {
    switch (t.updateIfRevision(toStore.bytes(), expected)) {
      case store::WriteOutcome::kWritten:
        // Reached only after a successful write; the outcome is still kStored in the first round
        // and kMerged in a later one.
        LoadCurrentAccount(book);
        return result;
      case store::WriteOutcome::kGone:
        result.outcome = StoreOutcome::kGoneElsewhere;
        return result;
      case store::WriteOutcome::kChanged:
      case store::WriteOutcome::kLast:
        break;
    }
    AccountRecord theirs;
    t.retrieve(theirs.bytes());
    expected = t.revision();
    // Each round merges from the original `base` and `mine`, not from toStore. Otherwise a field
    // taken over from another copy in an earlier round would count as changed here, and could
    // conflict when that copy changes it again.
    AccountMerge merge = MergeAccounts(base, mine, theirs);
    if (!merge.conflicts.empty()) {
      result.outcome = StoreOutcome::kConflict;
      result.merge = std::move(merge);
      result.theirRevision = expected;
      return result;
    }
    result.outcome = StoreOutcome::kMerged;
    toStore = merge.keepingMine;
  }
  // Sixteen compared writes were refused in a row, and nothing of `mine` has been stored.
  throw RuntimeError(kErrPermissionDenied, "the account keeps being changed by another copy");
}

}  // namespace quorvex
