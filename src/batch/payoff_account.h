// Which account --payoff quotes: never a neighbour of the name typed. A
// payoff quote for the wrong debtor in a script's hands does real harm, so
// the name must be the account's, and a name several accounts share needs
// the debtor's too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book/account_record.h"
#include "platform/store/record_store.h"

namespace quorvex::batch {

struct PayoffChoice {
  enum class Outcome {
    kChosen,      // `account` is the one
    kNoAccounts,  // the book holds no account at all
    kRefused,     // `refusal` says why none was chosen
  };
  Outcome outcome = Outcome::kRefused;
  AccountRecord account;
  // Lines for standard error (UTF-8), each ended by a line end; the first
  // without the program's name before it:
  //   no account named 'zzz'; the nearest names:
  //     Smith, Bob
  std::string refusal;
};

// Walks the book (CusNameIndex current) for the account whose creditor name
// equals `name` and, when given, whose debtor name equals `debtor` (both
// code page 437). Equal means equal in the book's key order once the blanks
// around both are dropped: letter case aside, nothing else. No creditor of
// that name: the three nearest creditor names among the 32 on either side
// of where the typed name would sort (so the cost does not grow with the
// book), by the fewest characters changed, added or removed (case aside) to
// make the typed name into the creditor name or into its beginning, nearest
// first and then in creditor order. Several accounts: each of them with its
// debtor. The accounts of the name are found with one statement.
PayoffChoice ChoosePayoffAccount(store::RecordTable& table, std::string_view name,
                                 const std::optional<std::string>& debtor);

}  // namespace quorvex::batch
