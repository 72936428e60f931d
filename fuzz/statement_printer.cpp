// Fuzz target: the account statement, printed from the main form's fields.
//
// The input is the fields' texts, one per line: today's date (as days from
// 1 January 1990), the creditor's five fields, the debtor's five, the
// beginning balance, the rate, the starting date, then amount, reference
// and date of each receipt in turn. Each text is cut to its field's length,
// as typing would, and the statement is printed to a file. The copy must be
// written whole or not at all (an error box in its place), and every line of
// it must read back as the text it was made of.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accountbook/program.h"
#include "accountbook/report_menu.h"
#include "accountbook/vemo.h"
#include "common/numeric_value.h"
#include "fuzz_support.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

using namespace quorvex;

namespace {

void Put(ui::TextBox& box, std::string text) {
  if (box.maxLength > 0 && text.size() > static_cast<std::size_t>(box.maxLength))
    text.resize(static_cast<std::size_t>(box.maxLength));
  box.setText(std::move(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::fs::path out = fuzz::ScratchDir() / "statement.txt";
  static const bool env = ::setenv("QUORVEX_LPT1", out.c_str(), 1) == 0;
  fuzz::Require(env, "QUORVEX_LPT1 can be set");

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto t = fuzz::Texts(bytes, 14 + 3 * kReceiptSlots);

  ManualClock clock;
  const double day = NumericValue(t[0]);
  if (day > -40000 && day < 40000)
    clock.setLocal(std::chrono::local_days{std::chrono::year{1990} / 1 / 1} +
                   std::chrono::days(static_cast<int>(day)));
  HeadlessBackend screen(clock);
  ui::Toolkit tk(screen, clock);
  // The main form's start-up may run (showing it loads it): its book goes
  // to the scratch folder, never to the current one.
  Program p(tk, "", fuzz::ScratchDir());
  Vemo& v = p.vemo;
  ui::TextBox* const fields[] = {v.CusName,     v.Addr,       v.City,         v.State,
                                 v.Zip,         v.DebtorName, v.DebtorAddr,   v.DebtorCity,
                                 v.DebtorState, v.DebtorZip,  v.StartBalance, v.InterestRate,
                                 v.StartDate};
  std::size_t k = 1;
  for (ui::TextBox* f : fields) Put(*f, t[k++]);
  for (int i = 0; i < kReceiptSlots; ++i) {
    Put(v.Payment[i], t[k++]);
    Put(v.CkNum[i], t[k++]);
    Put(v.Date[i], t[k++]);
  }

  fuzz::WriteAll(out, "");
  tk.printer().setDevice("LPT1:");
  PrintAccountReport(p);  // an error shows its box, which the ended input closes
  const std::size_t lines = fuzz::CheckDocument(fuzz::ReadAll(out));
  // The heading and the totals take more than ten lines; each receipt taken
  // in adds one, a long name one more.
  fuzz::Require(lines == 0 || (lines > 10 && lines < 10 + 2 * 13 + kReceiptSlots + 20),
                "a statement has its heading, its receipts and its totals");
  return 0;
}
