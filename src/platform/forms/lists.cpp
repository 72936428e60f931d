// List box, combo box and scroll bar.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/errors/errors.h"
#include "platform/forms/draw_util.h"
#include "platform/forms/forms.h"
#include "platform/forms/text_edit.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

using detail::Fire;

namespace {

// Where a new item goes in a list.
int InsertPlace(const std::vector<std::string>& items, const std::string& item, bool sorted,
                std::optional<int> index) {
  int n = static_cast<int>(items.size());
  if (index) {
    // An index equal to the count is allowed and appends.
    if (*index < 0 || *index > n)
      throw RuntimeError(kErrIllegalFunctionCall, "list index out of range");
    return *index;
  }
  if (!sorted) return n;
  // Finds the place after items equal but for case: "bee" added to "ant", "Bee", "cat" goes to 2.
  // It relies on the items being in that order already.
  auto it = std::upper_bound(
      items.begin(), items.end(), item,
      [](const std::string& a, const std::string& b) { return detail::LessNoCase(a, b); });
  return static_cast<int>(it - items.begin());
}

// Setters let -1 through to mean no selection; removal does not.
void CheckIndex(int index, int count, bool allowNone) {
  if ((allowNone && index == -1) || (index >= 0 && index < count)) return;
  throw RuntimeError(kErrIllegalFunctionCall, "list index out of range");
}

// Adds an item to a list's items, keeping the selection on its item.
void AddItemTo(std::vector<std::string>& items, int& selected, std::string item, bool sorted,
               std::optional<int> index) {
  // The place is found before the item is moved from, and a bad index throws here with items and
  // selection untouched.
  int at = InsertPlace(items, item, sorted, index);
  items.insert(items.begin() + at, std::move(item));
  if (selected >= at) ++selected;
}

// Removes an item; the selection stays on its item, or goes when it was this one.
void RemoveItemFrom(std::vector<std::string>& items, int& selected, int index) {
  CheckIndex(index, static_cast<int>(items.size()), false);
  // The index was checked above; erase itself would not catch a bad one.
  items.erase(items.begin() + index);
  if (selected == index)
    selected = -1;
  else if (selected > index)
    --selected;
}

// The next item after `from` (wrapping) that starts with `ch`, ignoring case; -1: none.
int FindByLetter(const std::vector<std::string>& items, int from, int ch) {
  int n = static_cast<int>(items.size());
  int want = std::tolower(ch);
  for (int k = 1; k <= n; ++k) {
    // Wraps past the end and also keeps a negative sum in range. With 3 items and `from` 2 the
    // order is 0, 1, 2; with `from` -1 it starts at 0 as well.
    int i = ((from + k) % n + n) % n;
    const std::string& s = items[static_cast<std::size_t>(i)];
    // The cast matters, as tolower is undefined for negative values, which a plain char above 127
    // can have.
    if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == want) return i;
  }
  return -1;
}

// The moves of a list by key: the new index, or nullopt for a key lists do not use.
std::optional<int> ListMove(int keyCode, int current, int count, int page) {
  // With no items there is no index to return, and count - 1 below would give -1.
  if (count == 0) return std::nullopt;
  int base = current < 0 ? 0 : current;
  switch (keyCode) {
    case key::kUp:
      // From no selection, Up goes to the first item, just as Down does.
      return current < 0 ? 0 : std::max(current - 1, 0);
    case key::kDown:
      return current < 0 ? 0 : std::min(current + 1, count - 1);
    case key::kPageUp:
      return std::max(base - page, 0);
    case key::kPageDown:
      return std::min(base + page, count - 1);
    case key::kHome:
      return 0;
    case key::kEnd:
      return count - 1;
    default:
      return std::nullopt;
  }
}

// Draws rows of items from `top`, the selected one in the highlight colours.
void DrawItems(Painter& p, Rect area, const std::vector<std::string>& items, int top, int selected,
               std::uint8_t fg, std::uint8_t bg, Toolkit& tk) {
  const auto [hiFg, hiBg] = detail::HighlightColors(tk);
  for (int r = 0; r < area.height; ++r) {
    int i = top + r;
    if (i < 0 || i >= static_cast<int>(items.size())) break;
    bool sel = i == selected;
    // Clips to the row but keeps the painter's coordinates, so the calls below still add area.col
    // and area.row.
    Painter row = p.clipped({area.col, area.row + r, area.width, 1});
    row.fill({area.col, area.row + r, area.width, 1}, ' ', sel ? hiFg : fg, sel ? hiBg : bg);
    row.text(area.col, area.row + r, items[static_cast<std::size_t>(i)], sel ? hiFg : fg,
             sel ? hiBg : bg);
  }
}

// Keeps `index` within the `rows` shown from `top`.
int TopFor(int index, int top, int rows, int count) {
  if (index >= 0) {
    if (index < top) top = index;
    // Makes the item the last row shown: index 7 with 5 rows gives top 3. With no rows there is
    // nothing to bring into view.
    if (rows > 0 && index >= top + rows) top = index - rows + 1;
  }
  // The last top still fills the rows: 10 items in 4 rows stop at 6. A list shorter than its rows
  // stays at 0.
  return std::clamp(top, 0, std::max(count - std::max(rows, 1), 0));
}

}  // namespace

// ---- ListBox ------------------------------------------------------------------

Rect ListBox::itemArea() const {
  // The result depends on the item count when there is no border, so it is worked out anew at each
  // use and not kept.
  Rect a = border != Border::kNone ? Rect{1, 1, width - 2, height - 2} : Rect{0, 0, width, height};
  if (border == Border::kNone && listCount() > a.height) --a.width;
  a.width = std::max(a.width, 0);
  a.height = std::max(a.height, 0);
  return a;
}

void ListBox::addItem(std::string item, std::optional<int> index) {
  AddItemTo(items_, listIndex_, std::move(item), sorted, index);
  // Tells the drawn state that the items changed, which the index and top row alone may not show.
  ++itemsVersion_;
}

void ListBox::removeItem(int index) {
  RemoveItemFrom(items_, listIndex_, index);
  ++itemsVersion_;
  // Fewer items may leave the top too far down; the selection is not scrolled to.
  topIndex_ = TopFor(-1, topIndex_, itemArea().height, listCount());
}

// Drops the selection without firing Click.
void ListBox::clear() {
  items_.clear();
  ++itemsVersion_;
  listIndex_ = -1;
  topIndex_ = 0;
}

void ListBox::setListIndex(int index) {
  CheckIndex(index, listCount(), true);
  // Selecting the same item again fires nothing and does not scroll back to it.
  if (index == listIndex_) return;
  listIndex_ = index;
  scrollToSelection();
  Fire(onClick);
}

// Any number is accepted and clamped to the range, so callers such as the wheel can add to the top
// row without a check.
void ListBox::setTopIndex(int index) {
  topIndex_ = TopFor(-1, index, itemArea().height, listCount());
}

void ListBox::scrollToSelection() {
  topIndex_ = TopFor(listIndex_, topIndex_, itemArea().height, listCount());
}

bool ListBox::editKey(int keyCode, int shift, int ch) {
  // Strokes with Ctrl or Alt are left unused, so they never select by letter.
  if (shift & (shift::kCtrl | shift::kAlt)) return false;
  // In a box showing 5 items, Page Down moves by 4; the floor of 1 keeps paging going in a box of
  // one row.
  if (auto to = ListMove(keyCode, listIndex_, listCount(), std::max(itemArea().height - 1, 1))) {
    setListIndex(*to);
    return true;
  }
  // The blank is not a search letter and goes back as unused, like any key with an empty list.
  if (ch > ' ' && ch < 256 && listCount() > 0) {
    int i = FindByLetter(items_, listIndex_, ch);
    if (i >= 0) setListIndex(i);
    return true;
  }
  return false;
}

void ListBox::mouse(MouseAction action, int button, int, int col, int row) {
  Rect a = itemArea();
  int rows = a.height;
  if (action == MouseAction::kWheelUp || action == MouseAction::kWheelDown) {
    setTopIndex(topIndex_ + (action == MouseAction::kWheelUp ? -3 : 3));
    return;
  }
  if (button != 1) return;
  // The bar is there only when the items do not fit. The test comes before the item test, as
  // without it a press on the bar would select the item of that row.
  bool onBar = listCount() > rows && col == width - 1 && row >= a.row && row < a.row + rows;
  if (onBar) {
    if (action != MouseAction::kPress) return;
    int at = row - a.row;
    int thumb = detail::ThumbPosition(topIndex_, 0, std::max(listCount() - rows, 1), rows - 2);
    // Cells 0 and rows - 1 are the arrows, so track cells count from at - 1. With 8 rows and the
    // thumb at 3, a press at row 2 is cell 1 and goes back 7 rows, and one at row 6 is cell 5 and
    // goes on 7.
    int delta = at == 0 ? -1 : at == rows - 1 ? 1 : (at - 1 < thumb ? -(rows - 1) : rows - 1);
    setTopIndex(topIndex_ + delta);
    return;
  }
  if (action != MouseAction::kPress && action != MouseAction::kMove) return;
  // Dragging above or below the rows is ignored and does not scroll.
  if (row < a.row || row >= a.row + rows) return;
  int i = topIndex_ + row - a.row;
  // Rows below the last item select nothing.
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
  // The bar is drawn after the items, and with a border it goes over the border's right line. The
  // range's end is at least 1 and is the last top row, so the thumb reaches the end when the last
  // item shows.
  if (listCount() > a.height && a.height > 0)
    detail::DrawScrollBar(
        p, width - 1, a.row, a.height, false,
        detail::ThumbPosition(topIndex_, 0, std::max(listCount() - a.height, 1), a.height - 2), fg,
        bg);
}

void ListBox::drawnState(detail::DrawnState& s) const {
  s.add(border, itemsVersion_, topIndex_, listIndex_);
}

std::optional<std::pair<int, int>> ListBox::caret() const {
  Rect a = itemArea();
  // Without a selection, row 0 serves as the place of the caret.
  int r = listIndex_ >= 0 ? listIndex_ - topIndex_ : 0;
  if (r < 0 || r >= a.height) return std::nullopt;
  return std::pair{a.col, a.row + r};
}

std::unique_ptr<Control> ListBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ListBox>(new ListBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->sorted = sorted;
  c->border = border;
  // The selection and top row are not copied; the new box starts with their defaults.
  c->items_ = items_;
  return c;
}

// ---- ComboBox ------------------------------------------------------------------

namespace {
// The first item equal to the text, case included; -1 when there is none.
int ExactItem(const std::vector<std::string>& items, const std::string& text) {
  auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}
}  // namespace

// The selection follows the text, so a text that is no item leaves none selected. The caret goes
// to the start even when the text is the same, but Change fires only for a different one.
void ComboBox::setText(std::string text) {
  listIndex_ = ExactItem(items_, text);
  edit_.anchor = edit_.caret = 0;
  scrollCol_ = 0;
  // Must be compared before the move below takes the text away.
  if (text == edit_.text) return;
  edit_.text = std::move(text);
  Fire(onChange);
}

void ComboBox::addItem(std::string item, std::optional<int> index) {
  AddItemTo(items_, listIndex_, std::move(item), sorted, index);
  ++itemsVersion_;
}

void ComboBox::removeItem(int index) {
  RemoveItemFrom(items_, listIndex_, index);
  ++itemsVersion_;
  // Keeps the highlight on an item that exists; an emptied list gives -1, which is no highlight.
  dropHighlight_ = std::min(dropHighlight_, listCount() - 1);
}

// Only the list and its selection go; the text in the box stays and no event is fired.
void ComboBox::clear() {
  items_.clear();
  ++itemsVersion_;
  listIndex_ = -1;
  dropHighlight_ = -1;
  dropTop_ = 0;
}

void ComboBox::setListIndex(int index) {
  CheckIndex(index, listCount(), true);
  // Clearing the selection leaves the text as it is and fires nothing.
  if (index < 0) {
    listIndex_ = -1;
    return;
  }
  // Both tests compare with the old state, so they come before the assignments.
  bool moved = index != listIndex_;
  const std::string& item = items_[static_cast<std::size_t>(index)];
  bool textChanges = item != edit_.text;
  listIndex_ = index;
  edit_.text = item;
  // The whole text becomes selected, with the caret at its end, so typing next replaces it.
  edit_.anchor = 0;
  edit_.caret = static_cast<int>(item.size());
  scrollToCaret();
  // Change comes before Click, and both after the state is complete. Picking the item already
  // selected fires nothing unless the text differed from it. The item reference is not used past
  // this point, as a handler may change the list.
  if (textChanges) Fire(onChange);
  if (moved || textChanges) Fire(onClick);
}

void ComboBox::setSelStart(int start) {
  detail::SetCaret(edit_, start, false);
  scrollToCaret();
}

void ComboBox::setSelLength(int length) {
  int start = selStart();
  edit_.anchor = start;
  // Cuts the length at the end of the text: in 10 characters, start 7 and length 5 select the last
  // 3.
  edit_.caret = start + std::clamp(length, 0, static_cast<int>(edit_.text.size()) - start);
  scrollToCaret();
}

// Scrolls the text just enough to show the caret. The last column belongs to the arrow, so a width
// of 10 shows 9 characters, and a caret at 12 brings the first shown column to 4.
void ComboBox::scrollToCaret() {
  int w = std::max(width - 1, 1);
  if (edit_.caret < scrollCol_) scrollCol_ = edit_.caret;
  if (edit_.caret >= scrollCol_ + w) scrollCol_ = edit_.caret - w + 1;
}

// Called after each edit with the text as it was. A key that only moved the caret stops after the
// scroll, with no Change and no new search of the list.
void ComboBox::textEdited(const std::string& before) {
  scrollToCaret();
  if (edit_.text == before) return;
  listIndex_ = ExactItem(items_, edit_.text);
  if (dropped_) {
    // The open list follows the typing to the first item that starts with it;
    // with none, nothing is highlighted, so that closing keeps what was typed.
    const std::string& typed = edit_.text;
    dropHighlight_ = -1;
    for (int i = 0; !typed.empty() && i < listCount(); ++i) {
      std::string_view head =
          std::string_view(items_[static_cast<std::size_t>(i)]).substr(0, typed.size());
      // Equal when neither is less than the other, which ignores case: "ba" finds "Banana". The
      // size test rules out items shorter than what was typed.
      if (head.size() == typed.size() && !detail::LessNoCase(head, typed) &&
          !detail::LessNoCase(typed, head)) {
        dropHighlight_ = i;
        dropTop_ = TopFor(i, dropTop_, std::min(dropRows, listCount()), listCount());
        break;
      }
    }
  }
  Fire(onChange);
}

void ComboBox::openDrop() {
  dropped_ = true;
  // The item equal to the text, if any: a text of its own is never swapped for
  // an item the user did not move to.
  dropHighlight_ = listIndex_;
  // Starts from the top of the list and scrolls only as far as the highlighted item needs.
  dropTop_ = TopFor(dropHighlight_, 0, std::min(dropRows, listCount()), listCount());
}

void ComboBox::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.comboBoxes.push_back(this);
}

// Runs before the form's other keys while the list is open. Returning false hands the key on, so
// characters still reach the text box while the list is open.
bool ComboBox::popupKey(int keyCode, int shift, int) {
  bool alt = (shift & shift::kAlt) != 0;
  int rows = std::max(std::min(dropRows, listCount()), 1);
  auto pick = [this] {
    // The highlight is read before the popup closes, and the item is set after, so Change and
    // Click run with the list closed.
    int h = dropHighlight_;
    closePopup();
    // Without a highlight the text stays as typed.
    if (h >= 0 && h < listCount()) setListIndex(h);
  };
  if (keyCode == key::kF4 || (alt && (keyCode == key::kUp || keyCode == key::kDown))) {
    pick();
    return true;
  }
  switch (keyCode) {
    case key::kEnter:
      pick();
      return true;
    case key::kEscape:
      closePopup();
      return true;
    case key::kTab:
      pick();
      return false;  // and the focus moves on
    default:
      break;
  }
  // Home and End stay with the text; the other list keys move the highlight.
  if (keyCode == key::kHome || keyCode == key::kEnd) return false;
  // Moves only the highlight; the text and selection change when the item is picked.
  if (auto to = ListMove(keyCode, dropHighlight_, listCount(), std::max(rows - 1, 1))) {
    dropHighlight_ = *to;
    dropTop_ = TopFor(dropHighlight_, dropTop_, rows, listCount());
    return true;
  }
  return false;
}

Rect ComboBox::popupRect(const CellBuffer& screen) const {
  Rect me = screenRect();
  int rows = std::max(std::min(dropRows, listCount()), 1);
  // The list goes below the box, with two rows more for its frame. An empty list still gets one
  // blank row, and a narrow box a list 4 wide.
  return detail::PlacePopup({me.col, me.row + 1, std::max(width, 4), rows + 2}, screen, me.row);
}

void ComboBox::drawPopup(CellBuffer& screen, Rect clip) const {
  Rect r = popupRect(screen);
  // Draws only within clip, while the coordinates count from the popup's own corner, so the rest
  // of the drawing does not depend on what is being repainted.
  Painter p(screen, r.intersect(clip), r.col, r.row);
  detail::DrawPopupFrame(p, {0, 0, r.width, r.height}, foreColor, backColor);
  DrawItems(p, {1, 1, r.width - 2, r.height - 2}, items_, dropTop_, dropHighlight_, foreColor,
            backColor, toolkit());
}

void ComboBox::popupState(detail::DrawnState& s) const {
  s.add(foreColor, backColor, itemsVersion_, dropTop_, dropHighlight_);
}

bool ComboBox::popupMouse(const InputEvent& ev, const CellBuffer& screen) {
  const MouseAction action = ev.mouse;
  const int button = ev.button, col = ev.col, row = ev.row;
  Rect r = popupRect(screen);
  if (!r.contains(col, row)) {
    // A press outside the list and the box closes the list; the press goes on.
    if (action == MouseAction::kPress && !screenRect().contains(col, row)) closePopup();
    return false;
  }
  int rows = r.height - 2;
  if (action == MouseAction::kWheelUp || action == MouseAction::kWheelDown) {
    // The highlight stays on its item and may scroll out of view.
    dropTop_ = TopFor(-1, dropTop_ + (action == MouseAction::kWheelUp ? -3 : 3), rows, listCount());
    return true;
  }
  // Other buttons over the list are used up, so they do not reach what lies beneath.
  if (button != 1) return true;
  // The 1 is the frame's top line. For a list at row 10 with top item 5, the mouse at row 13 is on
  // item 7.
  int i = dropTop_ + row - r.row - 1;
  // Leaves out the frame's top and bottom lines.
  bool onItem = row > r.row && row < r.row + r.height - 1 && i >= 0 && i < listCount();
  if (onItem && (action == MouseAction::kPress || action == MouseAction::kMove)) dropHighlight_ = i;
  // The item is taken on release, so the button can be held and moved to another item first.
  if (onItem && action == MouseAction::kRelease) {
    closePopup();
    setListIndex(i);
  }
  return true;
}

// Opening keys come first, then Up and Down on a closed list, and what is left goes to the line
// editor for the text.
bool ComboBox::editKey(int keyCode, int shift, int ch) {
  bool alt = (shift & shift::kAlt) != 0;
  if (keyCode == key::kF4 || (alt && keyCode == key::kDown)) {
    if (dropped_)
      closePopup();
    else
      openDrop();
    return true;
  }
  // With the list closed the arrows select the next item at once and fire its events. From no
  // selection both lead to item 0.
  if (!dropped_ && !alt && (keyCode == key::kUp || keyCode == key::kDown)) {
    if (listCount() == 0) return true;
    int i = keyCode == key::kUp ? std::max(listIndex_ - 1, 0)
                                : std::min(listIndex_ + 1, listCount() - 1);
    setListIndex(i);
    return true;
  }
  // Copied before the edit, as textEdited tells a real change by comparing the two.
  std::string before = edit_.text;
  detail::EditRules rules;
  auto r = detail::EditLineKey(edit_, keyCode, shift, ch, rules, toolkit(), 0,
                               static_cast<int>(edit_.text.size()));
  if (r == detail::EditResult::kUnused) return false;
  if (r == detail::EditResult::kRefused) toolkit().beep();
  textEdited(before);
  return true;
}

void ComboBox::mouse(MouseAction action, int button, int shift, int col, int) {
  if (button != 1 || (action != MouseAction::kPress && action != MouseAction::kMove)) return;
  // The last column is the arrow and toggles the list; presses elsewhere place the caret.
  if (action == MouseAction::kPress && col >= width - 1) {
    if (dropped_)
      closePopup();
    else
      openDrop();
    return;
  }
  // Dragging, or a press with Shift, leaves the anchor and stretches the selection; a plain press
  // starts afresh.
  bool extend = action == MouseAction::kMove || (shift & shift::kShift) != 0;
  detail::SetCaret(edit_, scrollCol_ + std::max(col, 0), extend);
  scrollToCaret();
}

void ComboBox::draw(Painter& p) const {
  std::uint8_t fg = textColor(), bg = backColor;
  int w = std::max(width - 1, 0);
  p.fill({0, 0, width, height}, ' ', fg, bg);
  bool focused = hasFocus();
  int s0 = selStart(), s1 = selStart() + selLength();
  for (int i = scrollCol_; i < static_cast<int>(edit_.text.size()) && i - scrollCol_ < w; ++i) {
    // The selection shows, in swapped colours, only while the box has the focus.
    bool sel = focused && i >= s0 && i < s1;
    p.put(i - scrollCol_, 0, static_cast<std::uint8_t>(edit_.text[static_cast<std::size_t>(i)]),
          sel ? bg : fg, sel ? fg : bg);
  }
  p.put(width - 1, 0, glyph::kArrowDown, bg, fg);
}

void ComboBox::drawnState(detail::DrawnState& s) const {
  s.add(edit_.anchor, edit_.caret, scrollCol_, edit_.text);
}

std::optional<std::pair<int, int>> ComboBox::caret() const {
  int col = edit_.caret - scrollCol_;
  // No caret over the arrow's column or left of the text shown.
  if (col < 0 || col >= width - 1) return std::nullopt;
  return std::pair{col, 0};
}

std::unique_ptr<Control> ComboBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ComboBox>(new ComboBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->sorted = sorted;
  c->items_ = items_;
  // The text is copied straight in, so no Change is fired; the selected index is not copied.
  c->edit_.text = edit_.text;
  c->dropRows = dropRows;
  return c;
}

// ---- ScrollBar ------------------------------------------------------------------

int ScrollBar::trackLength() const { return std::max((horizontal() ? width : height) - 2, 0); }

int ScrollBar::thumbPos() const { return detail::ThumbPosition(value_, min, max, trackLength()); }

void ScrollBar::setValue(int value) {
  // min may be greater than max for a bar that runs backwards, and std::clamp needs its bounds in
  // order.
  int v = std::clamp(value, std::min(min, max), std::max(min, max));
  // Change is fired only when the clamped value differs, so pushing against an end is silent.
  if (v == value_) return;
  value_ = v;
  Fire(onChange);
}

void ScrollBar::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.scrollBars.push_back(this);
}

// A positive delta goes towards max, whichever end is greater. With min 100, max 0 and value 50,
// step(10) gives 40. The sum is made in long long so that it cannot overflow near the ends of int.
void ScrollBar::step(int delta) {
  long long v =
      static_cast<long long>(value_) + (max >= min ? delta : -static_cast<long long>(delta));
  setValue(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
}

bool ScrollBar::editKey(int keyCode, int shift, int) {
  // With Ctrl or Alt the key stays unused.
  if (shift & (shift::kCtrl | shift::kAlt)) return false;
  switch (keyCode) {
    case key::kLeft:
    case key::kUp:
      step(-smallChange);
      return true;
    case key::kRight:
    case key::kDown:
      step(smallChange);
      return true;
    case key::kPageUp:
      step(-largeChange);
      return true;
    case key::kPageDown:
      step(largeChange);
      return true;
    case key::kHome:
      // Home means min and End max, also when min is the greater number.
      setValue(min);
      return true;
    case key::kEnd:
      setValue(max);
      return true;
    default:
      return false;
  }
}

void ScrollBar::mouse(MouseAction action, int button, int, int col, int row) {
  // The wheel works anywhere on the bar and without a button, so it comes before the button test.
  if (action == MouseAction::kWheelUp) return step(-smallChange);
  if (action == MouseAction::kWheelDown) return step(smallChange);
  if (button != 1) return;
  int along = horizontal() ? col : row;
  int track = trackLength();
  if (action == MouseAction::kRelease) {
    dragging_ = false;
    return;
  }
  if (action == MouseAction::kMove) {
    // Moves count only after a press on the thumb. A track of one cell has no distance to drag
    // over, and the division below would be by 0.
    if (!dragging_ || track <= 1) return;
    int t = std::clamp(along - 1, 0, track - 1);
    // The first track cell is min and the last is max: for 0 to 100 on 11 cells, cell 3 gives 30.
    // Taking the difference in double keeps a wide range from overflowing, and a range that runs
    // backwards works too.
    double v = min + static_cast<double>(t) * (static_cast<double>(max) - min) / (track - 1);
    setValue(static_cast<int>(std::lround(v)));
    return;
  }
  if (action != MouseAction::kPress) return;
  // Cell 0 is the first arrow, the track takes cells 1 to its length, and the cell after it is the
  // other arrow.
  if (along <= 0) return step(-smallChange);
  if (along >= track + 1) return step(smallChange);
  int t = along - 1, thumb = thumbPos();
  // Beside the thumb a press pages towards the mouse. On the thumb it changes nothing yet and
  // starts a drag, which lasts until the release.
  if (t < thumb)
    step(-largeChange);
  else if (t > thumb)
    step(largeChange);
  else
    dragging_ = true;
}

void ScrollBar::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  detail::DrawScrollBar(p, 0, 0, horizontal() ? width : height, horizontal(), thumbPos(), fg,
                        backColor);
}

void ScrollBar::drawnState(detail::DrawnState& s) const {
  s.add(min, max, value_);
}

std::optional<std::pair<int, int>> ScrollBar::caret() const {
  if (trackLength() == 0) return std::nullopt;
  // The 1 skips the first arrow, so the caret stands on the thumb.
  int at = 1 + thumbPos();
  return horizontal() ? std::pair{at, 0} : std::pair{0, at};
}

std::unique_ptr<Control> ScrollBar::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ScrollBar>(new ScrollBar(parent, std::move(name)));
  c->copyDesign(*this);
  c->min = min;
  c->max = max;
  c->smallChange = smallChange;
  c->largeChange = largeChange;
  // Set directly, as setValue would fire Change.
  c->value_ = value_;
  return c;
}

}  // namespace quorvex::ui
