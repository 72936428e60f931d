// AccountTexts: an account's texts by column, from a stored record or the form.
#include "book/account_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "book/filled_record.h"
#include "errors/errors.h"

namespace quorvex {
namespace {

using C = AccountColumn;

TEST(AccountTexts, ANewOneHoldsEveryTextEmpty) {
  const AccountTexts texts;
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    // The cast relies on the columns being numbered from 0 without gaps.
    const auto column = static_cast<C>(c);
    const AccountColumnInfo& info = ColumnInfo(column);
    // The slot count decides the accessor: get takes only columns with one text, getSlot only
    // those with receipt slots.
    if (info.slots == 1) {
      EXPECT_EQ(texts.get(column), "") << info.name;
    } else {
      for (int s = 0; s < info.slots; ++s) EXPECT_EQ(texts.getSlot(column, s), "") << info.name;
    }
  }
}

TEST(AccountTexts, TextsOfARecordGiveEveryColumnAndSlotInFull) {
  const AccountRecord record = testing::FilledRecord();
  const AccountTexts texts = TextsOf(record);
  for (std::size_t c = 0; c < kAccountColumnCount; ++c) {
    const auto column = static_cast<C>(c);
    const AccountColumnInfo& info = ColumnInfo(column);
    if (info.slots == 1) {
      EXPECT_EQ(texts.get(column), record.get(column)) << info.name;
      // The padding of the record is kept, so a text taken from a record has the full column
      // width.
      EXPECT_EQ(texts.get(column).size(), info.width) << info.name;
    } else {
      for (int s = 0; s < info.slots; ++s)
        EXPECT_EQ(texts.getSlot(column, s), record.getSlot(column, s)) << info.name << " " << s;
    }
  }
}

TEST(AccountTexts, TextsAreKeptAsLongAsTheyCome) {
  AccountTexts texts;
  // Ten characters stay whole here, though the record's Zip column holds six. Any cutting is left
  // to the place where the text is stored or printed.
  texts.set(C::Zip, "1234567890");
  texts.setSlot(C::CkNum, 35, std::string(30, 'x'));
  EXPECT_EQ(texts.get(C::Zip), "1234567890");
  EXPECT_EQ(texts.getSlot(C::CkNum, 35), std::string(30, 'x'));
  EXPECT_EQ(texts.getSlot(C::CkNum, 34), "");
}

TEST(AccountTexts, AColumnOfTheOtherKindOrASlotOutOfRangeIsSubscriptOutOfRange) {
  AccountTexts texts;
  struct Case {
    const char* what;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*use)(AccountTexts&);
  };
  // Both kinds of misuse give the same error: the wrong accessor for the column, and a slot
  // outside 0 to 35.
  const Case cases[] = {
      {"get of a slot column", [](AccountTexts& t) { t.get(C::Payment); }},
      {"set of a slot column", [](AccountTexts& t) { t.set(C::CkNum, "x"); }},
      {"slot of a plain column", [](AccountTexts& t) { t.getSlot(C::CusName, 0); }},
      {"slot 36", [](AccountTexts& t) { t.getSlot(C::Date, 36); }},
      {"slot -1", [](AccountTexts& t) { t.setSlot(C::Payment, -1, "x"); }},
  };
  for (const Case& k : cases) {
    try {
      k.use(texts);
      // Reached only when the call did not throw.
      ADD_FAILURE() << k.what << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), kErrSubscriptOutOfRange) << k.what;
    }
  }
}

}  // namespace
}  // namespace quorvex
