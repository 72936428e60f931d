/*
 * Checks that RightJustify pads short text on the left, keeps the first characters of long text,
 * and returns nothing for a zero or negative width.
 */
#include "common/right_justify.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(RightJustify, ShorterLongerEqual) {
  EXPECT_EQ(RightJustify("$1,234.50", 12), "   $1,234.50");
  EXPECT_EQ(RightJustify("8.50%", 10), "     8.50%");
  EXPECT_EQ(RightJustify("abcdef", 3), "abc");
  EXPECT_EQ(RightJustify("abc", 3), "abc");
  EXPECT_EQ(RightJustify("", 4), "    ");
  EXPECT_EQ(RightJustify("abc", 0), "");
  EXPECT_EQ(RightJustify("abc", -5), "");
}

}  // namespace
}  // namespace quorvex
