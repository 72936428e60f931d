/*
 * Checks that TrimBlanks strips spaces from both ends and leaves inner spaces, tabs and other
 * bytes alone.
 */
#include "common/trim_blanks.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(TrimBlanks, DropsTheBlanksAroundTheText) {
  EXPECT_EQ(TrimBlanks("  12.50 "), "12.50");
  EXPECT_EQ(TrimBlanks("Smith"), "Smith");
  EXPECT_EQ(TrimBlanks("   Smith"), "Smith");
  EXPECT_EQ(TrimBlanks("Smith   "), "Smith");
}

TEST(TrimBlanks, KeepsTheBlanksInside) { EXPECT_EQ(TrimBlanks(" a  b "), "a  b"); }

TEST(TrimBlanks, BlanksAloneGiveNothing) {
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks(" "), "");
  EXPECT_EQ(TrimBlanks("          "), "");
}

TEST(TrimBlanks, OnlyTheBlankIsPadding) {
  EXPECT_EQ(TrimBlanks("\t5\t"), "\t5\t");
  // The length 3 is needed: without it the string would end at the zero byte.
  EXPECT_EQ(TrimBlanks(std::string(" \0 ", 3)), std::string("\0", 1));
  EXPECT_EQ(TrimBlanks(" \xFF "), "\xFF");
}

}  // namespace
}  // namespace quorvex
