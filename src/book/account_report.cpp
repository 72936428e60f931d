#include "book/account_report.h"

#include <string_view>

#include "common/format_mask.h"
#include "common/numeric_value.h"
#include "common/print_mask.h"
#include "common/trim_blanks.h"

namespace quorvex {

namespace {

std::string TrimRight(std::string_view s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

const std::string kTildes75(75, '~');
const std::string kTildes18(18, '~');

constexpr std::string_view kReceiptMask =
    "\\        \\ ########,.##  \\         \\ #######,.## #######,.## ##########,.##";

}  // namespace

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

std::vector<std::string> AccountReportLines(const AccountReportInput& in, const Ledger& ledger) {
  using C = AccountColumn;
  auto text = [&in](AccountColumn column) { return TrimRight(in.texts.get(column)); };
  std::vector<std::string> out;
  auto twoColumns = [&](const std::string& left, const std::string& right) {
    std::string line = left;
    TabTo(out, line, 40);
    line += right;
    out.push_back(line);
  };

  // 1-3
  out.insert(out.end(), 3, std::string());
  // 4-8
  twoColumns("Creditor Information", "Debtor Information");
  twoColumns(kTildes18, kTildes18);
  twoColumns(text(C::CusName), text(C::DebtorName));
  twoColumns(text(C::Addr), text(C::DebtorAddr));
  twoColumns(text(C::City) + " " + text(C::State) + " " + text(C::Zip),
             text(C::DebtorCity) + " " + text(C::DebtorState) + " " + text(C::DebtorZip) + " ");
  // 9-13
  out.emplace_back();
  out.push_back(FormatDate(in.today, "mmmm d, yyyy"));
  out.push_back(kTildes75);
  out.insert(out.end(), 2, std::string());
  // 14-18
  out.push_back(
      PrintUsing("Beginning balance:$$#######,.##", {NumericValue(in.texts.get(C::StartBalance))}));
  out.push_back(
      PrintUsing("Rate of interest:        ###.##", {NumericValue(in.texts.get(C::InterestRate))}));
  out.push_back(PrintUsing("Starting date:       \\        \\", {in.texts.get(C::StartDate)}));
  out.insert(out.end(), 2, std::string());
  // 19-20
  out.emplace_back("Date            Receipt  Reference      Interest   Principal        Balance");
  out.emplace_back("~~~~            ~~~~~~~  ~~~~~~~~~      ~~~~~~~~   ~~~~~~~~~        ~~~~~~~");
  // 21...
  const int last = ledger.LastRow < 0 ? 0 : std::min<int>(ledger.LastRow, kLedgerRows - 1);
  for (int i = 0; i <= last; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const LedgerRow& row = ledger.rows[k];
    out.push_back(PrintUsing(
        kReceiptMask,
        {in.texts.getSlot(C::Date, i), NumericValue(in.texts.getSlot(C::Payment, i)),
         TrimBlanks(in.texts.getSlot(C::CkNum, i)), row.interest, row.principal, row.balance}));
  }
  out.push_back(kTildes75);
  out.insert(out.end(), 2, std::string());
  out.push_back(PrintUsing("Current Balance:        $$###########,.##",
                           {ledger.rows[static_cast<std::size_t>(last)].balance}));
  out.push_back(PrintUsing("Interest paid to date:  $$###########,.##", {ledger.TotalInterest}));
  out.push_back(PrintUsing("Principal paid to date: $$###########,.##", {ledger.TotalPrincipal}));
  out.emplace_back(" ");
  return out;
}

}  // namespace quorvex
