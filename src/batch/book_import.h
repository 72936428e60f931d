// --import: the accounts of an accounts file (as --csv accounts writes it)
// and their receipts from a receipts file (as --csv receipts writes it),
// each row checked with the rules the main form applies, made into the
// records the book would hold. Nothing here touches the book: batch.cpp
// stores the plan in one transaction when it may.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/account_record.h"

namespace quorvex::batch {

// A file's text and the name its messages give it.
struct ImportFile {
  std::string name;
  std::string text;
};

// A refused row: where, and why, as one line ("Rate 51.00 is above 50,
// the most the form takes").
struct ImportRefusal {
  std::string file;
  int line = 0;
  std::string reason;
};

struct ImportPlan {
  // The accounts that passed, in the file's order.
  std::vector<AccountRecord> accounts;
  int receipts = 0;  // of those accounts
  // Every refused row, in file order (the accounts file first); an account
  // with a refused receipt is refused with it.
  std::vector<ImportRefusal> refused;
  // A file that cannot be read as a whole (a header that is not one, an
  // unclosed quote): nothing of it is taken, whatever --skip-bad says.
  std::optional<ImportRefusal> unreadable;
};

// Checks every row. `formulaGuard`: an apostrophe in front of a text that
// begins with = + - @ (what the exports' guard adds) is dropped.
ImportPlan PlanImport(const ImportFile& accounts, const std::optional<ImportFile>& receipts,
                      bool formulaGuard);

}  // namespace quorvex::batch
