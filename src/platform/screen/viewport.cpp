#include "platform/screen/viewport.h"

#include <algorithm>
#include <array>

namespace quorvex {

namespace {

enum class Axis { kAcross, kDown };

// One axis of the viewport: the first screen cell shown, how many are shown,
// and the terminal cell that shows the first.
struct Placement {
  int offset = 0, length = 0, at = 0;
};

// Places `room` terminal cells over a screen of `screenLength`, keeping the
// `wanted` rectangles in view along `axis`, the first ones first (see the
// rule in the header).
Placement Place(int screenLength, int room, const std::array<Rect, 4>& wanted, Axis axis,
                std::optional<int> previous) {
  if (room <= 0) return {};
  if (screenLength <= room) return {0, screenLength, (room - screenLength) / 2};
  // The offsets still allowed, narrowed by each rectangle in turn.
  int lo = 0, hi = screenLength - room;
  for (const Rect& r : wanted) {
    if (r.empty()) continue;
    const int start = axis == Axis::kAcross ? r.col : r.row;
    const int length = axis == Axis::kAcross ? r.width : r.height;
    // The offsets that show it whole or, when it is longer than the room,
    // that show nothing but it.
    const int a = start, b = start + length - room;
    const int wantLo = std::min(a, b), wantHi = std::max(a, b);
    if (wantHi < lo || wantLo > hi) {
      // What came first leaves no room for it: as close to it as allowed.
      lo = hi = wantHi < lo ? lo : hi;
      break;
    }
    lo = std::max(lo, wantLo);
    hi = std::min(hi, wantHi);
  }
  return {previous ? std::clamp(*previous, lo, hi) : lo, room, 0};
}

}  // namespace

Viewport ChooseViewport(int screenCols, int screenRows, int termCols, int termRows,
                        const ViewNeeds& needs, const CursorState& cursor,
                        const std::optional<Viewport>& previous) {
  Viewport v;
  const Rect& controls = needs.controls;
  v.notice = (screenCols > termCols || screenRows > termRows) && !controls.empty() &&
             (controls.width > termCols || controls.height > termRows);
  const Rect caret = cursor.visible ? Rect{cursor.col, cursor.row, 1, 1} : Rect{};
  // Controls that fit are all shown; else what the user works on comes first.
  const std::array<Rect, 4> wanted =
      v.notice ? std::array<Rect, 4>{caret, needs.focus, needs.active, controls}
               : std::array<Rect, 4>{controls, caret, needs.focus, needs.active};
  const Placement across = Place(screenCols, termCols, wanted, Axis::kAcross,
                                 previous ? std::optional<int>(previous->shown.col) : std::nullopt);
  const Placement down = Place(screenRows, termRows - (v.notice ? 1 : 0), wanted, Axis::kDown,
                               previous ? std::optional<int>(previous->shown.row) : std::nullopt);
  v.shown = {across.offset, down.offset, across.length, down.length};
  v.termCol = across.at;
  v.termRow = down.at;
  return v;
}

}  // namespace quorvex
