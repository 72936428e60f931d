/*
 * Runs tables of cases through the rules for typing into amount, date and name fields. The
 * functions take the current text and a key and return a verdict, or take a text and return how it
 * should read on entering or leaving the field, so no window is needed. A fresh entry is one whose
 * old contents the first accepted digit replaces; that state is passed in by the caller, and the
 * rules report when it ends. Amount behaviour is driven by the fields of AmountRule, date
 * behaviour by the length and parts of the text.
 */
#include "common/entry_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"

namespace quorvex {
namespace {

// Short names keep each case on one row. kNo refuses silently, kTone refuses with a sound, and
// kTold marks a limit the user is told about.
constexpr auto kOk = KeyVerdict::kAccept, kNo = KeyVerdict::kRefuse,
               kTone = KeyVerdict::kRefuseWithTone, kTold = KeyVerdict::kRefuseOverLimit;

// Rules that set each part of AmountRule on its own.
constexpr AmountRule kShort{.maxValue = 999, .maxLength = 5};
// Four characters may stand before the point: "0001" still takes one, "00012" does not.
constexpr AmountRule kTold50{
    .maxValue = 50, .maxLength = 6, .toldLimit = true, .maxBeforePoint = 4};
// With no maxLength given the length is unlimited: a tenth character is accepted below as long as
// the value stays within 10000.
constexpr AmountRule kAnyLength{.maxValue = 10000};

// The key is shown as a number because several of the keys tested, such as 8, 13 and 127, have no
// printable form.
std::string Describe(std::string_view text, int ch) {
  return "\"" + std::string(text) + "\" + " + std::to_string(ch);
}

// The limits are inclusive: under kTold50, "5" and '0' make 50 and pass, while "5" and '1' make 51
// and are told. A second point is caught before the room is measured, so "00.12" gets the tone
// although it is already longer than four. In the fresh "999" row the value is still judged on the
// old text with the key added, 9999.
TEST(AmountKeyTest, JudgesTheTrimmedTextWithTheTypedKey) {
  struct Case {
    const char* text;
    int ch;
    AmountRule rule;
    bool fresh;
    KeyVerdict verdict;
  };
  const Case cases[] = {
      // Digits: the value first, then the length of the candidate.
      {"99", '9', kShort, false, kOk},
      {"999", '9', kShort, false, kNo},  // 9999 is worth too much
      {"9.99", '9', kShort, false, kOk},
      {"9.999", '9', kShort, false, kNo},     // six characters
      {"  9.99  ", '9', kShort, false, kOk},  // the blanks do not count
      {"", '0', kShort, false, kOk},
      // A fresh entry is replaced by its first digit: no length, but the value holds.
      {"9.999", '9', kShort, true, kOk},
      {"999", '9', kShort, true, kNo},
      // A told limit says so; its length limit stays silent.
      {"5", '1', kTold50, false, kTold},
      {"5", '0', kTold50, false, kOk},
      {"10.255", '5', kTold50, false, kNo},
      {"1 year", '2', kAnyLength, false, kOk},  // the value ends at the first word
      {"10000", '0', kAnyLength, false, kNo},
      {"000000000", '1', kAnyLength, false, kOk},
      // The point: one only, with the tone; the room before it is silent.
      {"12.5", '.', kShort, false, kTone},
      {".5", '.', kShort, false, kTone},
      {"125", '.', kShort, false, kOk},
      {"0001", '.', kTold50, false, kOk},
      {"00012", '.', kTold50, false, kNo},
      {"00.12", '.', kTold50, false, kTone},
      {"9999999", '.', kShort, false, kOk},  // the limits are for digits
      // Passed unchecked.
      {"9.999", 8, kShort, false, kOk},
      {"9.999", 127, kShort, false, kOk},
      {"1", '#', kShort, false, kOk},
      {"1", '$', kTold50, false, kOk},
      {"1", '%', kAnyLength, false, kOk},
      // Everything else: the tone.
      {"", '-', kShort, false, kTone},
      {"", 'a', kTold50, false, kTone},
      {"", ' ', kAnyLength, false, kTone},
      {"", 13, kShort, false, kTone},
      {"", 200, kShort, true, kTone},
  };
  for (const Case& k : cases)
    EXPECT_EQ(AmountKey(k.text, k.ch, k.rule, k.fresh), k.verdict)
        << Describe(k.text, k.ch) << (k.fresh ? " fresh" : "");
}

// Both conditions count: a point or a backspace (8) is accepted without being a digit, and a
// refused digit has replaced nothing. In either case the entry stays fresh for the next key.
TEST(AmountKeyTest, OnlyAnAcceptedDigitEndsAFreshEntry) {
  struct Case {
    int ch;
    KeyVerdict verdict;
    bool ends;
  };
  for (const Case& k :
       {Case{'0', kOk, true}, Case{'9', kOk, true}, Case{'9', kNo, false}, Case{'9', kTold, false},
        Case{'.', kOk, false}, Case{8, kOk, false}, Case{'a', kTone, false}})
    EXPECT_EQ(EndsFreshEntry(k.ch, k.verdict), k.ends) << k.ch;
}

TEST(AmountTextWhenLeftTest, FormatsRightAlignedEmptiesOrKeepsTheTypedText) {
  // The cent test looks at the value before rounding: 0.009 would format as .01, yet the field is
  // emptied. "100.00" has six characters, so width 9 puts three blanks before it.
  constexpr AmountRule kEmptying{.mask = "#####.00", .width = 9, .emptyBelowCent = true};
  constexpr AmountRule kNeverEmpty{.mask = "#######.00", .width = 10};
  // The formatted text must be shorter than the width to be used. "8.50" is padded to 7, but
  // "1234.50" already has 7 characters, so the typed text stays. This also lets 1e999 through
  // without an error.
  constexpr AmountRule kAsTyped{.mask = "###########.00", .width = 7, .typedWhenWider = true};
  struct Case {
    const char* text;
    AmountRule rule;
    const char* shown;
  };
  const Case cases[] = {
      {"100", kEmptying, "   100.00"},
      {" 0.5 ", kEmptying, "      .50"},
      {"0.009", kEmptying, ""},
      {"", kEmptying, ""},
      {"abc", kEmptying, ""},
      {"1234567.5", kEmptying, "1234567.50"},  // wider: whole, never cut
      {"", kNeverEmpty, "       .00"},
      {"0.004", kNeverEmpty, "       .00"},
      {"1000", kNeverEmpty, "   1000.00"},
      {"8.5", kAsTyped, "   8.50"},
      {"1234.5", kAsTyped, "1234.5"},  // 1234.50 fills the width: as typed
      {"1e999", kAsTyped, "1e999"},
  };
  for (const Case& k : cases) EXPECT_EQ(AmountTextWhenLeft(k.text, k.rule), k.shown) << k.text;
}

// 1e999 is too large for a double. It is not below a cent, so the emptying rule doesn't catch it
// and the formatting has to raise the error.
TEST(AmountTextWhenLeftTest, AnEndlessNumberThatMustBeFormattedIsAnOverflow) {
  constexpr AmountRule kFormatted{.mask = "#####.00", .width = 9, .emptyBelowCent = true};
  try {
    AmountTextWhenLeft("1e999", kFormatted);
    // Without this line, a call that returned normally would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrOverflow);
  }
}

TEST(TextOnEntryTest, NothingBelowACentAndTheBlanksGoWhenAsked) {
  struct Case {
    const char* text;
    bool trim;
    const char* shown;
  };
  for (const Case& k : {Case{"   100.00", true, "100.00"}, Case{"  10.00 ", false, "  10.00 "},
                        Case{"   .00", true, ""}, Case{"0.009", false, ""}, Case{"   ", true, ""},
                        // A date's value is its month: it stays.
                        Case{" 01-12-1993 ", true, "01-12-1993"}, Case{"x", true, ""}}) {
    EXPECT_EQ(TextOnEntry(k.text, k.trim), k.shown) << k.text;
    // In these rows the text is emptied exactly when its value is below a cent, so the two
    // functions must agree. "x" has no leading number and counts as zero.
    EXPECT_EQ(BelowACent(k.text), std::string(k.shown).empty()) << k.text;
  }
}

// When a digit completes the month or day, the outcome carries the whole new text and the key
// itself is refused; letting it through as well would enter the digit twice. So "0" and '1' give
// "01-", and "01-1" and '2' give "01-12-".
TEST(DateKeyTest, DigitsGetTheirHyphensAndTheLengthHolds) {
  struct Case {
    const char* text;
    int ch;
    // Both flags are needed to type over a full date: fresh without a selection leaves no room for
    // an eleventh character.
    bool fresh, selected;
    KeyVerdict verdict;
    const char* newText;  // nullptr: the text is left to the key
    const char* judged;   // nullptr: nothing to judge
    bool passed, tellFormat;
  };
  const Case cases[] = {
      {"", '0', false, false, kOk, nullptr, "0", false, false},
      {"0", '1', false, false, kNo, "01-", "01-", false, false},
      {"01-1", '2', false, false, kNo, "01-12-", "01-12-", false, false},
      {"01-12-199", '3', false, false, kOk, nullptr, "01-12-1993", false, false},
      {" 01-12-199 ", '3', false, false, kOk, nullptr, "01-12-1993", false, false},
      {"01-12-1993", '4', false, false, kNo, nullptr, "01-12-19934", false, false},
      // The first digit of a fresh entry replaces the selected date.
      {"01-12-1993", '4', true, true, kOk, nullptr, "01-12-19934", false, false},
      {"01-12-1993", '4', true, false, kNo, nullptr, "01-12-19934", false, false},
      {"0", '1', true, true, kNo, "01-", "01-", false, false},
      // Passed keys go through with nothing to judge.
      {"01-1", 8, false, false, kOk, nullptr, nullptr, true, false},
      {"01-1", '%', true, true, kOk, nullptr, nullptr, true, false},
      // Separators are told about; everything else only sounds.
      {"01-12-1993", '-', false, false, kTone, nullptr, "01-12-1993", false, true},
      {" 01 ", '/', false, false, kTone, nullptr, "01", false, true},
      {"01", '.', false, false, kTone, nullptr, "01", false, false},
      {"01", 'a', false, false, kTone, nullptr, "01", false, false},
  };
  for (const Case& k : cases) {
    // Names the row in any failure from the checks below, which don't print it themselves.
    SCOPED_TRACE(Describe(k.text, k.ch) + (k.fresh ? " fresh" : "") +
                 (k.selected ? " selected" : ""));
    const DateKeyOutcome out = DateKey(k.text, k.ch, k.fresh, k.selected);
    EXPECT_EQ(out.verdict, k.verdict);
    EXPECT_EQ(out.text.has_value(), k.newText != nullptr);
    // The EXPECT above doesn't stop the test, so both sides are checked again before the optional
    // is read and the pointer is compared as a string.
    if (out.text && k.newText) {
      EXPECT_EQ(*out.text, k.newText);
    }
    EXPECT_EQ(out.judged.has_value(), k.judged != nullptr);
    if (out.judged && k.judged) {
      EXPECT_EQ(*out.judged, k.judged);
    }
    EXPECT_EQ(out.passedKey, k.passed);
    EXPECT_EQ(out.tellFormat, k.tellFormat);
    // Only a digit uses the entry tag up.
    EXPECT_EQ(out.endsFreshEntry, k.fresh && k.ch >= '0' && k.ch <= '9');
  }
}

// Judging waits for exactly ten characters, so nine or eleven give kNotJudged whatever the
// previous date is. After that both texts must be valid dates, and an equal date does not count as
// after.
TEST(ReceiptDateOrderTest, ACompleteDateMustComeAfterThePreviousOne) {
  struct Case {
    const char* judged;
    const char* previous;
    DateOrder order;
  };
  for (const Case& k : {Case{"02-01-1993", "01-01-1993", DateOrder::kAfter},
                        Case{"02-01-1993", "  01-01-1993  ", DateOrder::kAfter},
                        Case{"01-01-1993", "01-01-1993", DateOrder::kNotAfter},
                        Case{"12-31-1992", "01-01-1993", DateOrder::kNotAfter},
                        Case{"02-30-1993", "01-01-1993", DateOrder::kImproper},
                        Case{"02-01-1993", "", DateOrder::kImproper},  // no previous date
                        Case{"01-01-2079", "01-01-1993", DateOrder::kImproper},
                        Case{"02-01-199", "01-01-1993", DateOrder::kNotJudged},
                        Case{"02-01-19934", "01-01-1993", DateOrder::kNotJudged},
                        Case{"", "", DateOrder::kNotJudged}})
    EXPECT_EQ(ReceiptDateOrder(k.judged, k.previous), k.order) << k.judged << " " << k.previous;
}

// Four characters empty the field, while none, three, five or ten keep it; six, eight and nine ask
// for the year. Blanks count, so " 01-12-93 " has ten characters and is kept despite its short
// year, and "  01" has four and is emptied.
TEST(DateTextWhenLeftTest, ByTheLengthOfTheUntrimmedText) {
  struct Case {
    const char* text;
    DateLeaving leaving;
  };
  for (const Case& k :
       {Case{"", DateLeaving::kKeep}, Case{"01-", DateLeaving::kKeep},
        Case{"01-1", DateLeaving::kEmpty}, Case{"01-12", DateLeaving::kKeep},
        Case{"01-12-", DateLeaving::kNeedsYear}, Case{"01-12-93", DateLeaving::kNeedsYear},
        Case{"01-12-199", DateLeaving::kNeedsYear}, Case{"01-12-1993", DateLeaving::kKeep},
        Case{" 01-12-93 ", DateLeaving::kKeep}, Case{"  01", DateLeaving::kEmpty}})
    EXPECT_EQ(DateTextWhenLeft(k.text), k.leaving) << "\"" << k.text << "\"";
}

TEST(NameRulesTest, ALineEndTypedIntoANameMovesOn) {
  EXPECT_TRUE(MovesOnFromName(13));
  // A carriage return (13) moves on, but a line feed (10) does not.
  for (int ch : {10, 9, 32, 97, 0}) EXPECT_FALSE(MovesOnFromName(ch)) << ch;
}

TEST(NameRulesTest, AReferenceKeepsItsTextTrimmedUnlessItStartsWithAControl) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // 0xB2 is negative where char is signed, so the control test must compare unsigned values or
  // this reference would be emptied. The literals are split because a hex escape would otherwise
  // swallow the letters a, b and c as further digits.
  for (const Case& k : {Case{"Check 101 ", "Check 101"}, Case{"   Cash", "Cash"}, Case{"", ""},
                        Case{"          ", ""},
                        Case{"\x01"
                             "abc",
                             ""},
                        Case{"\x1F", ""},
                        Case{"\xB2"
                             "x ",
                             "\xB2"
                             "x"}})
    EXPECT_EQ(ReferenceTextOnEntry(k.text), k.shown) << k.text;
}

}  // namespace
}  // namespace quorvex
