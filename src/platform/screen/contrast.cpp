#include "platform/screen/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvex {

namespace {

// The relative luminance (WCAG 2) of a VGA text-mode colour: the dark
// colours have channels of 0 or 0xAA (brown's green is 0x55), the bright
// ones add 0x55 to each.
double Luminance(std::uint8_t colour) {
  constexpr std::array<std::array<int, 3>, 16> kRgb = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00},
      {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00},
      {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00},
      {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55},
      {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55},
      {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55},
      {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55},
      {0xFF, 0xFF, 0xFF},
  }};
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const auto& rgb = kRgb[colour & 15];
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

}  // namespace

bool Readable(std::uint8_t fg, std::uint8_t bg) {
  if ((fg & 7) == (bg & 7)) return false;
  const double a = Luminance(fg), b = Luminance(bg);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0;
}

}  // namespace quorvex
