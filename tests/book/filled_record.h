// A record with a text of its own in every column and slot, so that a copy
// that drops or swaps one shows.
#pragma once

#include <string>

#include "book/account_record.h"

namespace quorvex::testing {

// "CusName|", "Addr|", ...; slot s of Payment "sP", of Date "sD", of CkNum "sC".
inline AccountRecord FilledRecord() {
  AccountRecord r;
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    const auto column = static_cast<AccountColumn>(c);
    const AccountColumnInfo& info = ColumnInfo(column);
    if (info.slots == 1) {
      r.set(column, std::string(info.name) + "|");
    } else {
      for (int s = 0; s < info.slots; ++s)
        r.setSlot(column, s, std::to_string(s) + std::string(1, info.name[0]));
    }
  }
  return r;
}

}  // namespace quorvex::testing
