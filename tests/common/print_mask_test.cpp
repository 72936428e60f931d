/*
 * Checks PrintUsing, which copies a mask and replaces its fields with the values in turn. Runs of
 * # form number fields, right-aligned and optionally with a point, grouping commas or a leading
 * $$; a pair of backslashes spans a string field, padded or cut to its width. A number too wide
 * for its field is printed whole behind a %, so no digits are lost. Values that do not suit the
 * mask raise a RuntimeError, whose code ErrorOf returns.
 */
#include "common/print_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "errors/errors.h"

namespace quorvex {
namespace {

int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// Lets the same masks run with Money as well as with doubles; where both are tried on one amount,
// the text must be the same.
Money M(double x) { return Money::FromDouble(x); }

// Each doubled backslash is one character in the mask, and both ends count towards the width. The
// first field is therefore 10 columns wide (2 + 8 blanks) and cuts the two trailing blanks off
// "02-01-1993  ".
constexpr const char* kReceipt =
    "\\        \\ ########,.##  \\         \\ #######,.## #######,.## ##########,.##";

// The mask lines of the worked example statement (lines 14 to the last but one).
TEST(PrintUsing, ReportExampleLines) {
  // The comma before the point switches on grouping and is itself a column. The field has 2 + 7 +
  // 1 + 3 = 13 columns, so "$1,000.00" with its 9 characters gets 4 blanks in front.
  EXPECT_EQ(PrintUsing("Beginning balance:$$#######,.##", {1000.0}),
            "Beginning balance:    $1,000.00");
  EXPECT_EQ(PrintUsing("Rate of interest:        ###.##", {10.0}),
            "Rate of interest:         10.00");
  EXPECT_EQ(PrintUsing("Starting date:       \\        \\", {std::string("01-01-1993  ")}),
            "Starting date:       01-01-1993");
  EXPECT_EQ(PrintUsing(kReceipt, {std::string("02-01-1993  "), 100.0, std::string("Check 101"),
                                  M(8.49), M(91.51), M(908.49)}),
            "02-01-1993       100.00  Check 101          8.49       91.51         908.49");
  EXPECT_EQ(PrintUsing(kReceipt, {std::string("03-01-1993  "), 100.0, std::string("Cash"), M(6.97),
                                  M(93.03), M(815.46)}),
            "03-01-1993       100.00  Cash               6.97       93.03         815.46");
  EXPECT_EQ(PrintUsing("Current Balance:        $$###########,.##", {M(815.46)}),
            "Current Balance:                  $815.46");
  EXPECT_EQ(PrintUsing("Interest paid to date:  $$###########,.##", {M(15.46)}),
            "Interest paid to date:             $15.46");
  EXPECT_EQ(PrintUsing("Principal paid to date: $$###########,.##", {M(184.54)}),
            "Principal paid to date:           $184.54");
}

TEST(PrintUsing, ReportEdgeCases) {
  EXPECT_EQ(PrintUsing("#######,.##", {0.45}), "       0.45");
  EXPECT_EQ(PrintUsing("#######,.##", {M(0.45)}), "       0.45");
  EXPECT_EQ(PrintUsing("$$###########,.##", {M(-84.54)}), "          -$84.54");
  EXPECT_EQ(PrintUsing("$$###########,.##", {M(-84.54)}).size(), 17u);
  EXPECT_EQ(PrintUsing("##########,.##", {12345678901.00}), "%12,345,678,901.00");
  EXPECT_EQ(PrintUsing("##########,.##", {M(12345678901.00)}), "%12,345,678,901.00");
  // The too-wide field pushes the rest of the line right.
  EXPECT_EQ(PrintUsing("##.## x", {123.0}), "%123.00 x");
  // Zeros in the receipt line of a reset ledger.
  EXPECT_EQ(
      PrintUsing(kReceipt, {std::string(""), 0.0, std::string(""), Money(), Money(), Money()}),
      "                   0.00                     0.00        0.00           0.00");
}

TEST(PrintUsing, NumberFields) {
  EXPECT_EQ(PrintUsing("###", {5.0}), "  5");
  EXPECT_EQ(PrintUsing("###", {2.5}), "  3");  // halves away from zero
  EXPECT_EQ(PrintUsing("###", {-2.5}), " -3");
  EXPECT_EQ(PrintUsing("###", {0.4}), "  0");
  EXPECT_EQ(PrintUsing("##.##", {0.125}), " 0.13");
  EXPECT_EQ(PrintUsing("##.##", {-0.125}), "-0.13");
  // The double nearest 1.005 lies slightly below it, so rounding the exact binary value would give
  // 1.00. The expected 1.01 needs the half to be judged on the short decimal digits.
  EXPECT_EQ(PrintUsing("##.##", {1.005}), " 1.01");
  EXPECT_EQ(PrintUsing("##.##", {9.995}), "10.00");
  EXPECT_EQ(PrintUsing("##.##", {99.995}), "%100.00");
  EXPECT_EQ(PrintUsing("##.##", {-9.995}), "%-10.00");
  EXPECT_EQ(PrintUsing("##.##", {-0.001}), " 0.00");  // rounds to zero: no sign
  // "-0.50" needs 5 columns and the field has 4, so the optional 0 gives way before a % is used.
  EXPECT_EQ(PrintUsing("#.##", {-0.5}), "-.50");      // no room for the 0
  EXPECT_EQ(PrintUsing(".##", {0.5}), ".50");
  EXPECT_EQ(PrintUsing(".##", {1.5}), "%1.50");
  EXPECT_EQ(PrintUsing("##.", {12.4}), "12.");
  EXPECT_EQ(PrintUsing("#,###", {1234.0}), "1,234");
  EXPECT_EQ(PrintUsing("#,###", {12345.0}), "%12,345");
  EXPECT_EQ(PrintUsing("###,###", {1234567.0}), "%1,234,567");
  EXPECT_EQ(PrintUsing("########,", {1234567.0}), "1,234,567");
  EXPECT_EQ(PrintUsing("$$##", {5.0}), "  $5");
  EXPECT_EQ(PrintUsing("$$##", {-5.0}), " -$5");
  // Of the two $ columns one prints the sign and the other can take a digit, so three digits fit
  // into "$$##" and four do not.
  EXPECT_EQ(PrintUsing("$$##", {125.0}), "$125");
  EXPECT_EQ(PrintUsing("$$##", {1250.0}), "%$1250");
  EXPECT_EQ(PrintUsing("$$#.##", {0.5}), " $0.50");
  EXPECT_EQ(PrintUsing("$$", {5.0}), "$5");
  EXPECT_EQ(PrintUsing("##.##", {1e20}), "%100000000000000000000.00");
  EXPECT_EQ(PrintUsing("#.#", {1e-300}), "0.0");
}

TEST(PrintUsing, StringFields) {
  EXPECT_EQ(PrintUsing("[\\ \\]", {std::string("abcdef")}), "[abc]");
  EXPECT_EQ(PrintUsing("[\\\\]", {std::string("abcdef")}), "[ab]");
  EXPECT_EQ(PrintUsing("[\\  \\]", {std::string("a")}), "[a   ]");
  EXPECT_EQ(PrintUsing("[\\  \\]", {std::string("")}), "[    ]");
  EXPECT_EQ(PrintUsing("a\\b", {}), "a\\b");  // a lone backslash is a literal
}

TEST(PrintUsing, LiteralsAndValueCounts) {
  EXPECT_EQ(PrintUsing("no fields here", {}), "no fields here");
  EXPECT_EQ(PrintUsing("& ! _ * + ^", {}), "& ! _ * + ^");
  EXPECT_EQ(PrintUsing("a## b##c", {1.0, 2.0}), "a 1 b 2c");
  // Fewer values: the output stops before the first field without a value.
  EXPECT_EQ(PrintUsing("a## b##c", {1.0}), "a 1 b");
  EXPECT_EQ(PrintUsing("a## b##c", {}), "a");
  // More values: the mask starts again.
  EXPECT_EQ(PrintUsing("<##>", {1.0, 2.0, 3.0}), "< 1>< 2>< 3>");
  // The third value fills the first field of the second pass; the text after it is still printed,
  // up to the field that has no value.
  EXPECT_EQ(PrintUsing("x## y##", {1.0, 2.0, 3.0}), "x 1 y 2x 3 y");
  // A span works like the initializer list.
  std::vector<PrintValue> v = {1.0, std::string("ab")};
  EXPECT_EQ(PrintUsing("## \\ \\", v), " 1 ab ");
}

TEST(PrintUsing, Errors) {
  EXPECT_EQ(ErrorOf([] { PrintUsing("##", {std::string("x")}); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { PrintUsing("\\ \\", {1.0}); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { PrintUsing("\\ \\", {Money()}); }), kErrTypeMismatch);
  // A mask without a field can never use up a value, so starting it again would go on for ever; it
  // is an error instead.
  EXPECT_EQ(ErrorOf([] { PrintUsing("text", {1.0}); }), kErrIllegalFunctionCall);
  EXPECT_EQ(ErrorOf([] { PrintUsing("##", {std::nan("")}); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { PrintUsing("##", {HUGE_VAL}); }), kErrOverflow);
}

}  // namespace
}  // namespace quorvex
