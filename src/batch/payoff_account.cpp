#include "batch/payoff_account.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "batch/book_reports.h"
#include "common/cp437.h"
#include "common/trim_blanks.h"

namespace quorvex::batch {

namespace {

using C = AccountColumn;
using store::RecordStore;
using store::RecordTable;

constexpr std::size_t kNearest = 3;
// A typed name longer than this is measured by its beginning: every
// creditor name is far shorter, and the measure must stay quick on a big book.
constexpr std::size_t kMeasuredLength = 80;

// Equal in key order (letter case aside), the blanks around either dropped.
bool SameName(std::string_view a, std::string_view b) {
  return RecordStore::compareKeys(TrimBlanks(a), TrimBlanks(b)) == 0;
}

// The fewest characters changed, added or removed to make `typed` into
// `name` or into a beginning of it, both sort keys (so case does not count):
// "Smi" is 0 from "Smith, Bob", "Smoth" 1.
std::size_t Distance(std::string_view typed, std::string_view name) {
  // row[j]: the distance from the first i characters typed to name's first j.
  std::vector<std::size_t> row(name.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= typed.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= name.size(); ++j) {
      const std::size_t above = row[j];
      row[j] =
          std::min({above + 1, row[j - 1] + 1, diagonal + (typed[i - 1] == name[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return *std::min_element(row.begin(), row.end());
}

std::string Text(const AccountRecord& record, AccountColumn column) {
  return Cp437ToUtf8(TrimBlanks(record.get(column)));
}

// "  Smith, Bob (debtor John Doe; Springfield IL)": what tells apart the
// accounts of one creditor name, for the user to choose by.
std::string AccountLine(const AccountRecord& record) {
  const std::string debtor = Text(record, C::DebtorName);
  std::string line =
      "  " + AccountName(record) + (debtor.empty() ? " (no debtor name" : " (debtor " + debtor);
  const std::string place = TrimBlanks(Text(record, C::City) + " " + Text(record, C::State));
  if (!place.empty()) line += "; " + place;
  return line + ")\n";
}

std::string AccountLines(const std::vector<AccountRecord>& accounts) {
  std::string lines;
  for (const AccountRecord& record : accounts) lines += AccountLine(record);
  return lines;
}

struct Near {
  std::size_t distance;
  int place;         // in creditor order, for ties
  std::string name;  // code page 437, without its blanks around
};

std::string NearestLines(std::vector<Near>& near) {
  std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.place < b.place;
  });
  std::vector<std::string> shown;
  std::string lines;
  for (const Near& n : near) {
    if (shown.size() == kNearest) break;
    // Several accounts of one name: the name once.
    if (std::find(shown.begin(), shown.end(), n.name) != shown.end()) continue;
    shown.push_back(n.name);
    lines += "  " + Cp437ToUtf8(n.name) + "\n";
  }
  return lines;
}

// The accounts whose creditor name equals `name`, in creditor order, found
// through the index in one statement: the name with each number of leading
// blanks a stored name may have before it.
std::vector<AccountRecord> AccountsNamed(RecordTable& table, std::string_view name) {
  const std::string trimmed = TrimBlanks(name);
  const std::size_t width = ColumnInfo(C::CusName).width;
  std::vector<std::string> keys;
  for (std::size_t blanks = 0; blanks + trimmed.size() <= width; ++blanks) {
    keys.push_back(std::string(blanks, ' ') + trimmed);
    // Blanks alone are one key, however many.
    if (trimmed.empty()) break;
  }
  std::vector<AccountRecord> found;
  table.scanEqual(keys, [&](std::span<const char> bytes) {
    std::copy(bytes.begin(), bytes.end(), found.emplace_back().bytes().begin());
    return true;
  });
  return found;
}

// How many names on either side of where the typed name would sort are
// measured for the nearest ones: enough for a slip of a letter or two past
// the first, and never a walk of the whole book.
constexpr int kNearWindow = 32;

// The creditor names nearest to `name`, one a line, when nothing matched:
// from those around where it would sort in creditor order.
std::string NearestNames(RecordTable& table, std::string_view name) {
  const std::string typed = TrimBlanks(name);
  const std::string typedKey = RecordStore::sortKey(typed).substr(0, kMeasuredLength);
  std::vector<AccountRecord> before, after;
  auto take = [](std::vector<AccountRecord>& into) {
    return [&into](std::span<const char> bytes) {
      std::copy(bytes.begin(), bytes.end(), into.emplace_back().bytes().begin());
      return into.size() < static_cast<std::size_t>(kNearWindow);
    };
  };
  table.scanBackward(typed, take(before));
  table.scan(typed, take(after));
  std::vector<Near> near;
  int place = 0;
  auto measure = [&](const AccountRecord& record) {
    ++place;
    std::string trimmed = TrimBlanks(record.view(C::CusName));
    if (trimmed.empty()) return;
    near.push_back({Distance(typedKey, RecordStore::sortKey(trimmed)), place, std::move(trimmed)});
  };
  // In creditor order, for the ties.
  for (auto it = before.rbegin(); it != before.rend(); ++it) measure(*it);
  for (const AccountRecord& record : after) measure(record);
  return NearestLines(near);
}

PayoffChoice Refusal(std::string text) {
  PayoffChoice choice;
  choice.refusal = std::move(text);
  return choice;
}

}  // namespace

PayoffChoice ChoosePayoffAccount(RecordTable& table, std::string_view name,
                                 const std::optional<std::string>& debtor) {
  const std::vector<AccountRecord> matches = AccountsNamed(table, name);
  if (matches.empty()) {
    // The table itself, not its stored count, says whether it is empty.
    table.moveFirst();
    if (!table.hasCurrentRecord()) {
      PayoffChoice none;
      none.outcome = PayoffChoice::Outcome::kNoAccounts;
      return none;
    }
  }

  // The names as typed: the caller took only names that convert both ways.
  const std::string typed = "'" + Cp437ToUtf8Text(name) + "'";
  if (matches.empty()) {
    const std::string lines = NearestNames(table, name);
    return Refusal("no account named " + typed +
                   (lines.empty() ? "\n" : "; the nearest names:\n" + lines));
  }
  std::vector<AccountRecord> chosen = matches;
  if (debtor) {
    std::erase_if(chosen, [&](const AccountRecord& record) {
      return !SameName(record.get(C::DebtorName), *debtor);
    });
    const std::string typedDebtor = "'" + Cp437ToUtf8Text(*debtor) + "'";
    if (chosen.empty())
      return Refusal("no account named " + typed + " has the debtor " + typedDebtor +
                     "; the accounts of that name:\n" + AccountLines(matches));
    if (chosen.size() > 1)
      return Refusal(std::to_string(chosen.size()) + " accounts named " + typed +
                     " have the debtor " + typedDebtor + ":\n" + AccountLines(chosen));
  } else if (chosen.size() > 1) {
    return Refusal(std::to_string(chosen.size()) + " accounts are named " + typed +
                   "; choose one with --debtor NAME:\n" + AccountLines(chosen));
  }
  PayoffChoice one;
  one.outcome = PayoffChoice::Outcome::kChosen;
  one.account = chosen.front();
  return one;
}

}  // namespace quorvex::batch
