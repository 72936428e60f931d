#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calculator_session.h"
#include "collection/payment_table.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using testing::CalculatorSession;
using testing::FreshDir;
using testing::ReadFile;

namespace fs = std::filesystem;

constexpr int kAlt = shift::kAlt;

const std::string kTitleBlock =
    "\n\n\n\n"
    "                              MONTHLY PAYMENTS\n"
    "                              ~~~~~~~~~~~~~~~~\n"
    "\n\n";

// One copy of 10,000 at 8.5 % over 30 years: the title block, the rate
// headers, an empty line, the five rows, the form feed.
const std::string kTenThousandCopy =
    kTitleBlock +
    "                   7.50%       8.00%       8.50%       9.00%       9.50%\n"
    "\n"
    "      $8,000      $55.94      $58.70      $61.51      $64.37      $67.27\n"
    "      $9,000      $62.93      $66.04      $69.20      $72.42      $75.68\n"
    "     $10,000      $69.92      $73.38      $76.89      $80.46      $84.09\n"
    "     $11,000      $76.91      $80.71      $84.58      $88.51      $92.49\n"
    "     $12,000      $83.91      $88.05      $92.27      $96.55     $100.90\n"
    "\f";

// "&Report Printer/File", then the print target dialog: File, the name, the
// copies, OK.
void PrintToFile(CalculatorSession& s, const fs::path& file, const char* copies = nullptr) {
  s.backend.key('R', kAlt).key('F', kAlt).key(key::kTab).type(file.string());
  if (copies) {
    // From the file box through the append option and both buttons.
    for (int i = 0; i < 4; ++i) s.backend.key(key::kTab);
    s.backend.type(copies);
  }
  s.backend.key(key::kEnter);
}

TEST(PaymentPrintTest, TwoCopiesAreTwoDocumentsAndTheMainFormComesToTheFront) {
  CalculatorSession s;
  const fs::path out = FreshDir("collection") / "table.txt";
  s.open();
  s.enter("10000", "8.5", "30");
  PrintToFile(s, out, "2");
  std::string front;
  s.backend.call([&] { front = s.tk.activeForm()->name(); });
  s.run();
  EXPECT_EQ(ReadFile(out), kTenThousandCopy + kTenThousandCopy);
  EXPECT_EQ(front, "Vemo");
  // Printing calculated and showed the table too.
  EXPECT_TRUE(s.c.loanTabl.form.loaded());
  EXPECT_EQ(s.c.table.TableCells[3][3], "$76.89");
}

// Each copy is calculated afresh from the fields: a wide payment prints
// whole in its 12 characters.
TEST(PaymentPrintTest, WidePaymentsPrintWhole) {
  CalculatorSession s;
  const fs::path out = FreshDir("collection") / "table.txt";
  s.open();
  s.enter("9999999.99", "18", "50");
  s.backend.key('T', kAlt).key(key::kDown).key(key::kDown).key('R', kAlt);
  s.backend.key(key::kDown).key(key::kDown).key(key::kEnter);
  PrintToFile(s, out);
  s.run();
  const std::string doc = ReadFile(out);
  EXPECT_NE(
      doc.find("\n $10,200,000 $119,113.12 $136,048.13 $153,020.20 $170,008.39 $187,003.46\n"),
      std::string::npos)
      << doc;
}

TEST(PaymentPrintTest, CancelPrintsNothingAndLeavesTheTableAsItWas) {
  CalculatorSession s;
  const fs::path out = FreshDir("collection") / "table.txt";
  s.open();
  s.enter("10000", "8.5", "30");
  s.calculate();
  std::vector<std::string> before, after;
  s.backend.call([&] { before = s.tableOnScreen(); });
  s.backend.key('R', kAlt).key('F', kAlt).key(key::kTab).type(out.string()).key(key::kEscape);
  std::string front;
  s.backend.call([&] {
    after = s.tableOnScreen();
    front = s.tk.activeForm()->name();
  });
  s.run();
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(after, before);
  EXPECT_EQ(front, "LoanInpt");
}

TEST(PaymentPrintTest, InvalidFieldsPrintTheTitleBlockAndTellOncePerCopy) {
  CalculatorSession s;
  const fs::path out = FreshDir("collection") / "table.txt";
  s.open();
  s.enter("", "8.5", "30");
  PrintToFile(s, out, "2");
  int messages = 0;
  for (int copy = 0; copy < 2; ++copy) {
    s.backend.call([&] { messages += s.backend.shows("Input values are not valid.") ? 1 : 0; });
    s.backend.key(key::kEnter);
  }
  bool messageGone = false;
  s.backend.call([&] { messageGone = !s.backend.shows("Input values are not valid."); });
  s.run();
  EXPECT_EQ(messages, 2);
  EXPECT_TRUE(messageGone);
  EXPECT_EQ(ReadFile(out), kTitleBlock + "\f" + kTitleBlock + "\f");
}

// A target that cannot be written: the error box for each copy, and the
// next copy is still tried.
TEST(PaymentPrintTest, APrinterErrorEndsTheCopyAndTheNextIsTried) {
  CalculatorSession s;
  const fs::path out = FreshDir("collection") / "no such folder" / "table.txt";
  s.open();
  s.enter("10000", "8.5", "30");
  PrintToFile(s, out, "2");
  int errors = 0;
  for (int copy = 0; copy < 2; ++copy) {
    s.backend.call([&] { errors += s.backend.shows("Path not found        Error #  76") ? 1 : 0; });
    s.backend.key(key::kEnter);
  }
  bool errorGone = false;
  s.backend.call([&] { errorGone = !s.backend.shows("Error #"); });
  s.run();
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(errorGone);
  EXPECT_FALSE(fs::exists(out));
  // The copies ended at their first line, before their calculation.
  EXPECT_FALSE(s.c.loanTabl.form.loaded());
}

}  // namespace
}  // namespace quorvex
