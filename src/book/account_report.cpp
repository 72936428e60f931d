/*
 * Builds the printed statement of one account as a run of text lines, handing each to a callback
 * as soon as it is finished. MakeLines holds the whole layout and is compiled for two sources of
 * text, FromTexts and FromRecord, so both give the same statement. Interest, principal and
 * balances come from the Ledger passed in, which must already be computed for the same account.
 * Lines keeps the one buffer in which each line is made.
 */
#include "book/account_report.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "common/print_mask.h"
#include "common/trim_blanks.h"

namespace quorvex {

namespace {

// The text without its trailing blanks.
std::string_view TrimRight(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  // A text of blanks only becomes empty; leading blanks stay.
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

constexpr std::string_view kTildes75 =
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";
constexpr std::string_view kTildes18 = "~~~~~~~~~~~~~~~~~~";
static_assert(kTildes75.size() == 75 && kTildes18.size() == 18);

// The six fields take date, payment, reference, interest, principal and balance, in that order.
// Each doubled backslash is one character in the string, which makes the mask 75 characters long,
// as wide as the rule kTildes75.
constexpr std::string_view kReceiptMask =
    "\\        \\ ########,.##  \\         \\ #######,.## #######,.## ##########,.##";

// The line being made, in one buffer that keeps its room from line to line,
// each finished line handed on as it is done.
class Lines {
 public:
  explicit Lines(const std::function<void(std::string_view)>& emit) : emit_(emit) {}
  std::string& line() { return line_; }
  // The callback sees the buffer itself, which is cleared right after; clearing keeps its room for
  // the next line.
  void end() {
    emit_(line_);
    line_.clear();
  }
  void whole(std::string_view text) {
    // Replaces whatever stands on the line, so a line in the making must be ended first.
    line_.assign(text);
    end();
  }
  void blank(int n) {
    // Gives empty lines only when the buffer is empty at the start; otherwise the first one would
    // carry the pending text.
    for (int i = 0; i < n; ++i) end();
  }
  // TabTo on the line being made.
  void tabTo(int column) {
    // Column 40 means 39 characters before it. A left text of 20 gets 19 blanks and one of 39 gets
    // none, while one of 40 is sent out as a line of its own and the next starts with 39 blanks.
    const std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    if (line_.size() <= target) {
      line_.append(target - line_.size(), ' ');
    } else {
      emit_(line_);
      line_.assign(target, ' ');
    }
  }
  void printUsing(std::string_view mask, std::initializer_list<PrintValue> values) {
    AppendPrintUsing(line_, mask, std::span<const PrintValue>(values.begin(), values.size()));
    end();
  }

 private:
  // Only a reference is kept, so the callback must outlive this object; MakeLines uses it within
  // one call.
  const std::function<void(std::string_view)>& emit_;
  std::string line_;
};

}  // namespace

// Keeps the same rule as Lines::tabTo, with finished lines going to `out`. The line still being
// built is not added, so the caller must do that at the end.
void TabTo(std::vector<std::string>& out, std::string& line, int column) {
  const std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (line.size() <= target) {
    line.append(target - line.size(), ' ');
  } else {
    out.push_back(line);
    line.assign(target, ' ');
  }
}

AccountReportInput AccountReportInputFrom(const AccountRecord& record, std::int32_t today) {
  return {TextsOf(record), today};
}

namespace {

// The texts the statement reads, from AccountTexts or straight from a
// stored record (as TextsOf would give them).
struct FromTexts {
  const AccountTexts& t;
  std::string_view text(AccountColumn c) const { return t.get(c); }
  std::string_view slot(AccountColumn c, int i) const { return t.getSlot(c, i); }
};

struct FromRecord {
  const AccountRecord& r;
  std::string_view text(AccountColumn c) const { return r.view(c); }
  std::string_view slot(AccountColumn c, int i) const { return r.viewSlot(c, i); }
};

template <typename Texts>
void MakeLines(const Texts& in, std::int32_t today, const Ledger& ledger,
               const std::function<void(std::string_view)>& emit) {
  using C = AccountColumn;
  // Trimming lets the parts of an address close up: "Salem", "OR" and "97301" print as "Salem OR
  // 97301". An empty part still leaves the blanks around it.
  auto text = [&in](AccountColumn column) { return TrimRight(in.text(column)); };
  Lines out(emit);
  auto twoColumns = [&](std::initializer_list<std::string_view> left,
                        std::initializer_list<std::string_view> right) {
    for (std::string_view part : left) out.line() += part;
    out.tabTo(40);
    for (std::string_view part : right) out.line() += part;
    out.end();
  };

  // 1-3
  out.blank(3);
  // 4-8
  twoColumns({"Creditor Information"}, {"Debtor Information"});
  twoColumns({kTildes18}, {kTildes18});
  // From here on, the line numbers in the notes hold only while the left text has at most 39
  // characters; each longer one moves the rest down by a line.
  twoColumns({text(C::CusName)}, {text(C::DebtorName)});
  twoColumns({text(C::Addr)}, {text(C::DebtorAddr)});
  // City, state and zip at full width come to 30 + 1 + 4 + 1 + 6 = 42 characters, so this line can
  // wrap too.
  twoColumns({text(C::City), " ", text(C::State), " ", text(C::Zip)},
             {text(C::DebtorCity), " ", text(C::DebtorState), " ", text(C::DebtorZip), " "});
  // 9-13
  out.blank(1);
  out.whole(FormatDate(today, "mmmm d, yyyy"));
  out.whole(kTildes75);
  out.blank(2);
  // 14-18
  out.printUsing("Beginning balance:$$#######,.##", {NumericValue(in.text(C::StartBalance))});
  out.printUsing("Rate of interest:        ###.##", {NumericValue(in.text(C::InterestRate))});
  out.printUsing("Starting date:       \\        \\", {std::string(in.text(C::StartDate))});
  out.blank(2);
  // 19-20
  out.whole("Date            Receipt  Reference      Interest   Principal        Balance");
  out.whole("~~~~            ~~~~~~~  ~~~~~~~~~      ~~~~~~~~   ~~~~~~~~~        ~~~~~~~");
  // 21...
  const int last = ledger.LastRow < 0 ? 0 : std::min<int>(ledger.LastRow, kLedgerRows - 1);
  for (int i = 0; i <= last; ++i) {
    const LedgerRow& row = ledger.rows[static_cast<std::size_t>(i)];
    // Ledger row i belongs to slot i of Date, Payment and CkNum; the first three values come from
    // the account, the others from the ledger.
    out.printUsing(kReceiptMask,
                   {std::string(in.slot(C::Date, i)), NumericValue(in.slot(C::Payment, i)),
                    std::string(TrimBlanksView(in.slot(C::CkNum, i))), row.interest, row.principal,
                    row.balance});
  }
  out.whole(kTildes75);
  out.blank(2);
  // Taken from the last row printed, not from the record's CurrentBal, so it matches the balance
  // just above it.
  out.printUsing("Current Balance:        $$###########,.##",
                 {ledger.rows[static_cast<std::size_t>(last)].balance});
  out.printUsing("Interest paid to date:  $$###########,.##", {ledger.TotalInterest});
  out.printUsing("Principal paid to date: $$###########,.##", {ledger.TotalPrincipal});
  out.whole(" ");
}

}  // namespace

void ForEachReportLine(const AccountReportInput& in, const Ledger& ledger,
                       const std::function<void(std::string_view)>& line) {
  MakeLines(FromTexts{in.texts}, in.today, ledger, line);
}

void ForEachReportLine(const AccountRecord& record, std::int32_t today, const Ledger& ledger,
                       const std::function<void(std::string_view)>& line) {
  // The lines are made from views into the record's own bytes, so the callback must not change the
  // record.
  MakeLines(FromRecord{record}, today, ledger, line);
}

std::vector<std::string> AccountReportLines(const AccountReportInput& in, const Ledger& ledger) {
  std::vector<std::string> out;
  // Each line is copied into a string, since the view points into a buffer that is used again.
  ForEachReportLine(in, ledger, [&](std::string_view line) { out.emplace_back(line); });
  return out;
}

}  // namespace quorvex
