#include "platform/terminal/line_drawing.h"

#include <gtest/gtest.h>

#include "common/cp437.h"

namespace quorvex::detail {
namespace {

// On a terminal that is not UTF-8 no box, shade or block of the forms may
// fall back to "?": every code page 437 byte drawn with a box-drawing or
// block glyph has a shape of the line-drawing set.
TEST(LineDrawing, EveryBoxAndBlockGlyphHasAShape) {
  for (int b = 0; b < 256; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    const bool boxOrBlock = (g >= 0x2500 && g <= 0x259F) || g == 0x25A0;
    const LineDrawing line = LineDrawingOf(static_cast<std::uint8_t>(b));
    EXPECT_EQ(line.shape, boxOrBlock) << b;
    if (boxOrBlock) {
      EXPECT_NE(line.letter, 0) << b;
    }
  }
}

}  // namespace
}  // namespace quorvex::detail
