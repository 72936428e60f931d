// The columns of the accounts file (--csv accounts, --json accounts,
// --import): each stored column of an account under its header and its
// JSON key, in the file's order. The computed figures follow them in an
// export and are not read back.
#pragma once

#include <array>

#include "book/account_record.h"

namespace quorvex::batch {

enum class FieldKind { kText, kAmount, kDate };

struct AccountField {
  const char* header;  // the CSV header
  const char* key;     // the JSON key
  AccountColumn column;
  FieldKind kind;
};

// clang-format off
inline constexpr std::array<AccountField, 14> kAccountFields = {{
    {"Creditor", "creditor", AccountColumn::CusName, FieldKind::kText},
    {"Address", "address", AccountColumn::Addr, FieldKind::kText},
    {"City", "city", AccountColumn::City, FieldKind::kText},
    {"State", "state", AccountColumn::State, FieldKind::kText},
    {"Zip", "zip", AccountColumn::Zip, FieldKind::kText},
    {"Debtor", "debtor", AccountColumn::DebtorName, FieldKind::kText},
    {"Debtor address", "debtorAddress", AccountColumn::DebtorAddr, FieldKind::kText},
    {"Debtor city", "debtorCity", AccountColumn::DebtorCity, FieldKind::kText},
    {"Debtor state", "debtorState", AccountColumn::DebtorState, FieldKind::kText},
    {"Debtor zip", "debtorZip", AccountColumn::DebtorZip, FieldKind::kText},
    {"Notes", "notes", AccountColumn::DebtorNotes, FieldKind::kText},
    {"Beginning balance", "beginningBalance", AccountColumn::StartBalance, FieldKind::kAmount},
    {"Rate", "rate", AccountColumn::InterestRate, FieldKind::kAmount},
    {"Starting date", "startingDate", AccountColumn::StartDate, FieldKind::kDate},
}};
// clang-format on

// The computed figures after them: the balance after the last receipt, the
// interest and the principal of all receipts (empty, or null, when the
// account's figures cannot be worked out).
inline constexpr std::array<const char*, 3> kComputedHeaders = {"Balance", "Interest", "Principal"};
inline constexpr std::array<const char*, 3> kComputedKeys = {"balance", "interest", "principal"};

}  // namespace quorvex::batch
