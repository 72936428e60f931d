#include "platform/screen/contrast.h"

#include <gtest/gtest.h>

#include "platform/screen/cell_buffer.h"

namespace quorvex {
namespace {

TEST(Contrast, ReadablePairs) {
  struct Pair {
    std::uint8_t fg, bg;
    bool readable;
  };
  const Pair kPairs[] = {
      {kBlack, kCyan, true},
      {kBlue, kWhite, true},
      {kBlack, kWhite, true},
      {kBrightWhite, kBlue, true},
      {kCyan, kBlack, true},
      {kYellow, kBlue, true},
      {kBrightCyan, kCyan, false},  // bold cyan on cyan where there are 8 colours
      {kGray, kBlack, false},       // bold black on black
      {kWhite, kWhite, false},
      {kYellow, kWhite, false},  // too pale
      {kBlue, kBlack, false},    // too dark
      {kBrightGreen, kBrightCyan, false},
  };
  for (const Pair& p : kPairs)
    EXPECT_EQ(Readable(p.fg, p.bg), p.readable) << int(p.fg) << " on " << int(p.bg);
}

}  // namespace
}  // namespace quorvex
