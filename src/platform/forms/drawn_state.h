// What a drawing depends on, and one survey of the kept frame (see
// toolkit.h and Control::survey). Internal to forms/.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/screen/cell_buffer.h"

namespace quorvex::ui {

class Control;

namespace detail {

// What a drawing depends on besides its place, folded into 64 bits. The
// toolkit keeps the screen from turn to turn and keeps this of each part's
// last drawing: only the cells of what changed are drawn again, so a turn of
// the loop costs what it changes (Control::drawnState, Control::survey).
class DrawnState {
 public:
  // Adds numbers, enums, flags and texts (a text with its length). Two
  // values of 32 bits or less in a row go into one word.
  template <class... T>
  void add(const T&... values) {
    pairs(values...);
  }
  void add(const Rect& r) { add(r.col, r.row, r.width, r.height); }
  void clear() { hash_ = 0; }
  std::uint64_t value() const { return hash_; }

 private:
  template <class T>
  static constexpr bool kSmall = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&sizeof(T) <= 4;
  // Each word times an odd factor (a bijection), into a rotation of what came
  // before (a bijection too): a change of any one word always changes the
  // value, and the multiplies do not wait for each other.
  void word(std::uint64_t w) { hash_ = std::rotl(hash_, 23) ^ (w * 0x9E3779B97F4A7C15ull); }
  void pairs() {}
  template <class A, class... R>
  void pairs(const A& a, const R&... rest) {
    if constexpr (sizeof...(R) > 0) {
      if constexpr (kSmall<A> && kSmall<std::tuple_element_t<0, std::tuple<R...>>>) {
        pair(a, rest...);
        return;
      }
    }
    mix(a);
    pairs(rest...);
  }
  template <class A, class B, class... R>
  void pair(const A& a, const B& b, const R&... rest) {
    word(std::uint64_t{static_cast<std::uint32_t>(a)} << 32 | static_cast<std::uint32_t>(b));
    pairs(rest...);
  }
  template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  void mix(const T& value) { word(static_cast<std::uint64_t>(value)); }
  void mix(std::string_view text) {
    const std::size_t n = text.size();
    word(n);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      word(w);
    }
    if (i == n) return;
    std::uint64_t tail = 0;
    if (n >= 8) {
      std::memcpy(&tail, text.data() + n - 8, 8);  // the last 8 bytes, overlapping
    } else {
      for (; i < n; ++i) tail = tail << 8 | static_cast<unsigned char>(text[i]);
    }
    word(tail);
  }
  std::uint64_t hash_ = 0;
};

// One survey of the forms before a frame is drawn: the cells to draw again.
struct Survey {
  DrawnState state;  // scratch, cleared for each part
  Rect damage;
  const Control* focus = nullptr;  // the toolkit's focus
  bool enabled = true;             // every container above is enabled
};

}  // namespace detail
}  // namespace quorvex::ui
