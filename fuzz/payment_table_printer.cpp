// Fuzz target: the monthly payment table, printed from the calculator.
//
// The input is four texts, one per line: the beginning balance and the rate
// as the main form hands them over (a book may hold any text there), the
// term as typed into its box, and the two option numbers of the principal
// and rate increments. The calculator is opened with them and one copy is
// printed to a file: it must be whole (the title block, then the table or
// nothing when the inputs are refused, then the form feed), and every line
// must read back as the text it was made of.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accountbook/program.h"
#include "collection/collection.h"
#include "collection/loan_options.h"
#include "collection/payment_table.h"
#include "fuzz_support.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

using namespace quorvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::fs::path out = fuzz::ScratchDir() / "table.txt";
  static const bool env = ::setenv("QUORVEX_LPT1", out.c_str(), 1) == 0;
  fuzz::Require(env, "QUORVEX_LPT1 can be set");

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto t = fuzz::Texts(bytes, 5);

  ManualClock clock;
  HeadlessBackend screen(clock);
  ui::Toolkit tk(screen, clock);
  // The main form's start-up may run (showing it loads it): its book goes
  // to the scratch folder, never to the current one.
  Program p(tk, "", fuzz::ScratchDir());
  Collection& c = p.collection;
  OpenLoanInpt(c, t[0], t[1]);
  c.loanInpt.InTerm->setText(t[2]);
  // One of the five options; a byte above 127 is a char below 0 here.
  auto option = [](const std::string& text) {
    return text.empty() ? 2 : static_cast<unsigned char>(text[0]) % 5;
  };
  c.PrincipalIncrement = PrincipalIncrementOf(option(t[3]));
  c.RateIncrement = RateIncrementOf(option(t[4]));

  fuzz::WriteAll(out, "");
  tk.printer().setDevice("LPT1:");
  PrintPaymentTable(c);  // a refusal or an error shows its box, which the ended input closes
  const std::string doc = fuzz::ReadAll(out);
  const std::size_t lines = fuzz::CheckDocument(doc);
  // Four blank lines, the title and its rule, two blank lines; then, unless
  // the inputs were refused, the rate headers, a blank line and five rows.
  fuzz::Require(lines == 8 || lines == 15, "a table copy is the title block and the whole table");
  if (lines == 15) fuzz::Require(!c.InputsInvalid, "a refused table prints no rows");
  return 0;
}
