// The list box.
#include "platform/forms/list_box.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/list_items.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

using detail::AddItemTo;
using detail::CheckIndex;
using detail::DrawItems;
using detail::FindByLetter;
using detail::Fire;
using detail::ListMove;
using detail::RemoveItemFrom;
using detail::TopFor;

// With a border the scroll bar stands on the border's right column and costs the items nothing;
// without one it takes their last column. A 20 by 6 box with 10 items gives 18 by 4 with a border
// and 19 by 6 without.
Rect ListBox::itemArea() const {
  Rect a = border != Border::kNone ? Rect{1, 1, width - 2, height - 2} : Rect{0, 0, width, height};
  if (border == Border::kNone && listCount() > a.height) --a.width;
  a.width = std::max(a.width, 0);
  a.height = std::max(a.height, 0);
  return a;
}

// The selection stays on its item, so its index may grow by one; no Click is fired for that.
void ListBox::addItem(std::string item, std::optional<int> index) {
  AddItemTo(items_, listIndex_, std::move(item), sorted, index);
  ++itemsVersion_;
}

void ListBox::removeItem(int index) {
  RemoveItemFrom(items_, listIndex_, index);
  ++itemsVersion_;
  // Only clamps the top row, as -1 names no item to show. With 4 rows and 10 items at top 6,
  // removing one brings the top to 5.
  topIndex_ = TopFor(-1, topIndex_, itemArea().height, listCount());
}

void ListBox::clear() {
  items_.clear();
  ++itemsVersion_;
  listIndex_ = -1;
  topIndex_ = 0;
}

// A bad index throws before anything changes. Click is fired last, so its handler sees the new
// selection already scrolled into view.
void ListBox::setListIndex(int index) {
  CheckIndex(index, listCount(), true);
  if (index == listIndex_) return;
  listIndex_ = index;
  scrollToSelection();
  Fire(onClick);
}

void ListBox::setTopIndex(int index) {
  topIndex_ = TopFor(-1, index, itemArea().height, listCount());
}

void ListBox::scrollToSelection() {
  topIndex_ = TopFor(listIndex_, topIndex_, itemArea().height, listCount());
}

bool ListBox::editKey(int keyCode, int shift, int ch) {
  if (shift & (shift::kCtrl | shift::kAlt)) return false;
  // A page is one row less than shown, so one item stays in view as a landmark, but at least 1.
  if (auto to = ListMove(keyCode, listIndex_, listCount(), std::max(itemArea().height - 1, 1))) {
    setListIndex(*to);
    return true;
  }
  if (ch > ' ' && ch < 256 && listCount() > 0) {
    int i = FindByLetter(items_, listIndex_, ch);
    if (i >= 0) setListIndex(i);
    // The character is used up even when no item starts with it.
    return true;
  }
  return false;
}

void ListBox::mouse(MouseAction action, int button, int, int col, int row) {
  Rect a = itemArea();
  int rows = a.height;
  // The wheel scrolls three rows and leaves the selection alone, even out of view.
  if (action == MouseAction::kWheelUp || action == MouseAction::kWheelDown) {
    setTopIndex(topIndex_ + (action == MouseAction::kWheelUp ? -3 : 3));
    return;
  }
  if (button != 1) return;
  bool onBar = listCount() > rows && col == width - 1 && row >= a.row && row < a.row + rows;
  if (onBar) {
    if (action != MouseAction::kPress) return;
    int at = row - a.row;
    int thumb = detail::ThumbPosition(topIndex_, 0, std::max(listCount() - rows, 1), rows - 2);
    // The end cells step one row, the track between pages. With 6 rows and the thumb at 2, a press
    // at row 2 is track cell 1, above the thumb, so the top goes back 5; the thumb's own cell
    // pages down.
    int delta = at == 0 ? -1 : at == rows - 1 ? 1 : (at - 1 < thumb ? -(rows - 1) : rows - 1);
    setTopIndex(topIndex_ + delta);
    return;
  }
  if (action != MouseAction::kPress && action != MouseAction::kMove) return;
  if (row < a.row || row >= a.row + rows) return;
  int i = topIndex_ + row - a.row;
  // A move with the button held selects too, so dragging over the items carries the selection
  // along.
  if (i >= 0 && i < listCount()) setListIndex(i);
}

void ListBox::draw(Painter& p) const {
  std::uint8_t fg = textColor(), bg = backColor;
  p.fill({0, 0, width, height}, ' ', fg, bg);
  if (border != Border::kNone)
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          fg, bg);
  Rect a = itemArea();
  DrawItems(p, a, items_, topIndex_, listIndex_, fg, bg, toolkit());
  if (listCount() > a.height && a.height > 0)
    detail::DrawScrollBar(
        p, width - 1, a.row, a.height, false,
        detail::ThumbPosition(topIndex_, 0, std::max(listCount() - a.height, 1), a.height - 2), fg,
        bg);
}

void ListBox::drawnState(detail::DrawnState& s) const {
  // The version stands for the items themselves, which saves comparing every string; each change
  // of items_ has to raise it.
  s.add(border, itemsVersion_, topIndex_, listIndex_);
}

std::optional<std::pair<int, int>> ListBox::caret() const {
  Rect a = itemArea();
  // With nothing selected the caret stands on the first row; a selection scrolled out of view has
  // none.
  int r = listIndex_ >= 0 ? listIndex_ - topIndex_ : 0;
  if (r < 0 || r >= a.height) return std::nullopt;
  return std::pair{a.col, a.row + r};
}

// The copy gets the items but starts with no selection and at the top.
std::unique_ptr<Control> ListBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ListBox>(new ListBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->sorted = sorted;
  c->border = border;
  c->items_ = items_;
  return c;
}

}  // namespace quorvex::ui
