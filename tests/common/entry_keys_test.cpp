/*
 * Checks code by code which characters IsPassedKey accepts, including refused neighbours of
 * accepted ones such as 9, '&' and 128, and pins the pitch and length of the refused-key tone.
 */
#include "common/entry_keys.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(EntryKeys, BackspaceDeleteAndTheAmountSignsPass) {
  const int passed[] = {8, '#', '$', '%', 127};
  for (int ch : passed) EXPECT_TRUE(IsPassedKey(ch)) << ch;
}

TEST(EntryKeys, DigitsPointsLettersAndOtherControlsDoNotPass) {
  const int refused[] = {0, 9, 13, 27, ' ', '-', '.', ',', '/', '0', '9', 'a', 'Z', '&', 128, 255};
  for (int ch : refused) EXPECT_FALSE(IsPassedKey(ch)) << ch;
}

TEST(EntryKeys, TheRefusedKeyToneIsFiveHundredHertzForTwoTicks) {
  EXPECT_EQ(kRefusedKeyToneHz, 500);
  EXPECT_EQ(kRefusedKeyToneTicks, 2);
}

}  // namespace
}  // namespace quorvex
