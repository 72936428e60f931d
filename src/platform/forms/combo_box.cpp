// The combo box: a one-line text with a list that drops down.
#include "platform/forms/combo_box.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/list_items.h"
#include "platform/forms/text_edit.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

using detail::AddItemTo;
using detail::CheckIndex;
using detail::DrawItems;
using detail::Fire;
using detail::ListMove;
using detail::RemoveItemFrom;
using detail::TopFor;

namespace {
// The match is exact, case included, and the first of several equal items wins; -1 when none fits.
int ExactItem(const std::vector<std::string>& items, const std::string& text) {
  auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}
}  // namespace

void ComboBox::setText(std::string text) {
  ++edit_.setByCode;
  listIndex_ = ExactItem(items_, text);
  edit_.anchor = edit_.caret = 0;
  scrollCol_ = 0;
  // The selection, scrolling and listIndex_ are reset even for an equal text; only Change depends
  // on a difference.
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
  // Keeps the highlight inside the shortened list; when the last item goes, listCount() - 1 is -1,
  // nothing highlighted.
  dropHighlight_ = std::min(dropHighlight_, listCount() - 1);
}

void ComboBox::clear() {
  items_.clear();
  ++itemsVersion_;
  // The text stays as it is and no event fires; only the link to an item is lost.
  listIndex_ = -1;
  dropHighlight_ = -1;
  dropTop_ = 0;
}

void ComboBox::setListIndex(int index) {
  CheckIndex(index, listCount(), true);
  if (index < 0) {
    listIndex_ = -1;
    return;
  }
  ++edit_.setByCode;
  // This and textChanges are taken before the fields are overwritten, since they decide which
  // events fire at the end.
  bool moved = index != listIndex_;
  const std::string& item = items_[static_cast<std::size_t>(index)];
  bool textChanges = item != edit_.text;
  listIndex_ = index;
  edit_.text = item;
  // Anchor at the start and caret at the end select the whole text, so the next typed character
  // replaces it.
  edit_.anchor = 0;
  edit_.caret = static_cast<int>(item.size());
  scrollToCaret();
  if (textChanges) Fire(onChange);
  // Change comes before Click. Choosing the current item again fires neither; choosing it after
  // setListIndex(-1), with the text unchanged, fires Click alone.
  if (moved || textChanges) Fire(onClick);
}

void ComboBox::setSelStart(int start) {
  ++edit_.setByCode;
  detail::SetCaret(edit_, start, false);
  scrollToCaret();
}

void ComboBox::setSelLength(int length) {
  ++edit_.setByCode;
  // Read before the anchor changes, because the start is derived from the anchor and the caret.
  int start = selStart();
  edit_.anchor = start;
  // With 5 characters and the start at 3, a length of 9 selects 2; a negative one selects nothing.
  edit_.caret = start + std::clamp(length, 0, static_cast<int>(edit_.text.size()) - start);
  scrollToCaret();
}

void ComboBox::scrollToCaret() {
  // The last column belongs to the arrow. At width 10 nine columns show text, so a caret at 12
  // with no scrolling moves scrollCol_ to 4 and lands in column 8.
  int w = std::max(width - 1, 1);
  if (edit_.caret < scrollCol_) scrollCol_ = edit_.caret;
  if (edit_.caret >= scrollCol_ + w) scrollCol_ = edit_.caret - w + 1;
}

void ComboBox::textEdited(const std::string& before) {
  scrollToCaret();
  // Keys that only move the caret or the selection end here, without Change.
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
      // An item shorter than the typed text gives a short head and fails the size test. Equality
      // is tested as neither side sorting before the other, so "sav" finds "Savings".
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
  dropTop_ = TopFor(dropHighlight_, 0, std::min(dropRows, listCount()), listCount());
}

void ComboBox::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.comboBoxes.push_back(this);
}

bool ComboBox::popupKey(int keyCode, int shift, int) {
  bool alt = (shift & shift::kAlt) != 0;
  int rows = std::max(std::min(dropRows, listCount()), 1);
  auto pick = [this] {
    // The list is closed before the item is set, so handlers of Change and Click find it closed. A
    // highlight of -1 leaves the typed text alone.
    int h = dropHighlight_;
    closePopup();
    if (h >= 0 && h < listCount()) setListIndex(h);
  };
  // F4 and Alt+Up or Alt+Down close the open list by picking, as Enter does; Esc closes it without
  // picking.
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
  // Two rows more than the items for the frame: three items make a popup five rows high, and an
  // empty list still gets one inner row.
  return detail::PlacePopup({me.col, me.row + 1, std::max(width, 4), rows + 2}, screen, me.row);
}

void ComboBox::drawPopup(CellBuffer& screen, Rect clip) const {
  Rect r = popupRect(screen);
  // Drawing is cut to the clip, but the origin stays at the popup's corner, so a partly hidden
  // list does not shift.
  Painter p(screen, r.intersect(clip), r.col, r.row);
  detail::DrawPopupFrame(p, {0, 0, r.width, r.height}, foreColor, backColor);
  DrawItems(p, {1, 1, r.width - 2, r.height - 2}, items_, dropTop_, dropHighlight_, foreColor,
            backColor, toolkit());
}

void ComboBox::popupState(detail::DrawnState& s) const {
  // itemsVersion_ stands for the item texts here, so whatever changes items_ must also count it
  // up, or an open list may not be redrawn.
  s.add(foreColor, backColor, itemsVersion_, dropTop_, dropHighlight_);
}

bool ComboBox::popupMouse(const InputEvent& ev, const CellBuffer& screen) {
  const MouseAction action = ev.mouse;
  const int button = ev.button, col = ev.col, row = ev.row;
  Rect r = popupRect(screen);
  // A press on the box itself is passed on with the list still open: mouse() closes it on the
  // arrow, and would open it again had it been closed here.
  if (!r.contains(col, row)) {
    // A press outside the list and the box closes the list; the press goes on.
    if (action == MouseAction::kPress && !screenRect().contains(col, row)) closePopup();
    return false;
  }
  int rows = r.height - 2;
  if (action == MouseAction::kWheelUp || action == MouseAction::kWheelDown) {
    // Scrolls three rows without touching the highlight; -1 is passed so that the highlighted item
    // does not hold the view.
    dropTop_ = TopFor(-1, dropTop_ + (action == MouseAction::kWheelUp ? -3 : 3), rows, listCount());
    return true;
  }
  if (button != 1) return true;
  // The first item lies one row below the frame's top: with dropTop_ at 4, a click three rows
  // below that top means item 6.
  int i = dropTop_ + row - r.row - 1;
  // The frame rows must be excluded, as the bottom one would otherwise count as the item just
  // below the visible ones.
  bool onItem = row > r.row && row < r.row + r.height - 1 && i >= 0 && i < listCount();
  if (onItem && (action == MouseAction::kPress || action == MouseAction::kMove)) dropHighlight_ = i;
  // The pick waits for the release, so a press can be dragged to another item first.
  if (onItem && action == MouseAction::kRelease) {
    closePopup();
    setListIndex(i);
  }
  return true;
}

bool ComboBox::editKey(int keyCode, int shift, int ch) {
  bool alt = (shift & shift::kAlt) != 0;
  if (keyCode == key::kF4 || (alt && keyCode == key::kDown)) {
    if (dropped_)
      closePopup();
    else
      openDrop();
    return true;
  }
  if (!dropped_ && !alt && (keyCode == key::kUp || keyCode == key::kDown)) {
    if (listCount() == 0) return true;
    // With no item selected (-1), Up and Down both choose item 0. At either end the index stays
    // put instead of wrapping round.
    int i = keyCode == key::kUp ? std::max(listIndex_ - 1, 0)
                                : std::min(listIndex_ + 1, listCount() - 1);
    setListIndex(i);
    return true;
  }
  // Kept because EditLineKey changes edit_ in place, and textEdited needs the old text to tell an
  // edit from a caret move.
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
  // Only a press on the arrow switches the list; a drag that reaches this column goes on extending
  // the selection.
  if (action == MouseAction::kPress && col >= width - 1) {
    if (dropped_)
      closePopup();
    else
      openDrop();
    return;
  }
  bool extend = action == MouseAction::kMove || (shift & shift::kShift) != 0;
  // The column counts from the first visible character; left of the box it is taken as 0, so a
  // drag there stops at scrollCol_.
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
    // The selection shows in swapped colours only while the box has the focus, though it is kept
    // without it.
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
  // No caret is shown when it is scrolled out on the left or would fall on the arrow.
  if (col < 0 || col >= width - 1) return std::nullopt;
  return std::pair{col, 0};
}

std::unique_ptr<Control> ComboBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<ComboBox>(new ComboBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->sorted = sorted;
  c->items_ = items_;
  // Set directly, not through setText, so that building the copy fires no Change.
  c->edit_.text = edit_.text;
  c->dropRows = dropRows;
  return c;
}

}  // namespace quorvex::ui
