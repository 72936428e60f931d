// The text box: one line or many, with selection, scrolling and scroll bars.
#include "platform/forms/text_box.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/text_edit.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

using detail::Fire;

// Where the parts of the box stand, relative to its top left.
struct TextBox::Layout {
  // Already reduced by the frame or brackets, and by scroll bars that have no frame to stand on;
  // never negative in size.
  Rect text;              // the cells that show text
  bool brackets = false;  // a bordered box too low for a frame
  bool vbar = false, hbar = false;
  Rect vbarRect, hbarRect;
  bool wrap = false;
  std::vector<Line> lines;
};

// Cuts the text into the lines shown, by byte offsets. A wrapWidth of 0 means no wrapping. A final
// line break is followed by an empty line where the caret can stand: unwrapped, "ab" CR LF gives
// {0, 2, 4} and {4, 4, 4}.
std::vector<TextBox::Line> TextBox::lines(int wrapWidth) const {
  const std::string& t = edit_.text;
  int n = static_cast<int>(t.size());
  std::vector<Line> out;
  if (!multiLine) {
    // A one-line box does not look for line breaks: any CR or LF in its text stays part of the
    // single line.
    out.push_back({0, n, n});
    return out;
  }
  int start = 0;
  while (true) {
    int end = start;
    while (end < n && t[static_cast<std::size_t>(end)] != '\r' &&
           t[static_cast<std::size_t>(end)] != '\n')
      ++end;
    // The length of the line break in bytes: 2 for CR LF, 1 for a lone CR or LF, 0 at the end of
    // the text, which also ends the loop below.
    int brk = 0;
    if (end < n)
      brk = (t[static_cast<std::size_t>(end)] == '\r' && end + 1 < n &&
             t[static_cast<std::size_t>(end) + 1] == '\n')
                ? 2
                : 1;
    std::vector<detail::Span> spans;
    if (wrapWidth > 0)
      detail::WrapSpans(std::string_view(t).substr(static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(end - start)),
                        start, wrapWidth, spans, true);
    else
      spans.push_back({start, end - start});
    for (std::size_t i = 0; i < spans.size(); ++i) {
      // Within a wrapped paragraph the next line starts where the next span does; after its last
      // span, it starts past the line break. LineOf compares `next` with `end` to decide which
      // line owns a caret at the boundary.
      int next = i + 1 < spans.size() ? spans[i + 1].start : end + brk;
      out.push_back({spans[i].start, spans[i].start + spans[i].len, next});
    }
    if (brk == 0) break;
    start = end + brk;
  }
  return out;
}

// Computed afresh on each call, since the size, border and scroll bar fields can change at any
// time. The order matters: the bars may narrow the text area, and the lines can be wrapped only
// once its final width is known.
TextBox::Layout TextBox::layout() const {
  Layout l;
  bool framed = border != Border::kNone;
  if (framed && height >= 3)
    l.text = {1, 1, width - 2, height - 2};
  else if (framed) {
    l.brackets = true;
    l.text = {1, 0, width - 2, height};
  } else {
    l.text = {0, 0, width, height};
  }
  if (multiLine) {
    l.vbar = scrollBars == ScrollBars::kVertical || scrollBars == ScrollBars::kBoth;
    l.hbar = scrollBars == ScrollBars::kHorizontal || scrollBars == ScrollBars::kBoth;
    // With a full frame the bars lie on its right and bottom edges and cost the text no room.
    // Otherwise they take a column or a row from it: a borderless box 20 by 5 with both bars keeps
    // 19 by 4 cells of text, with the bars at column 19 and row 4.
    if (framed && height >= 3) {
      l.vbarRect = {width - 1, 1, 1, height - 2};
      l.hbarRect = {1, height - 1, width - 2, 1};
    } else {
      if (l.vbar) --l.text.width;
      if (l.hbar) --l.text.height;
      l.vbarRect = {l.text.col + l.text.width, l.text.row, 1, l.text.height};
      l.hbarRect = {l.text.col, l.text.row + l.text.height, l.text.width, 1};
    }
    l.wrap = !l.hbar;
  }
  l.text.width = std::max(l.text.width, 0);
  l.text.height = std::max(l.text.height, 0);
  // At least 1 when wrapping, because 0 would tell lines() not to wrap at all.
  l.lines = lines(l.wrap ? std::max(l.text.width, 1) : 0);
  return l;
}

namespace {

// The line that shows position `pos`.
template <class L>
int LineOf(const std::vector<L>& lines, int pos) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const L& l = lines[i];
    bool last = i + 1 == lines.size();
    // A position at a line's end belongs to that line when a break or skipped text follows, or
    // when it is the last line. Where a line was wrapped with nothing between, the position goes
    // to the start of the next: with {0, 5, 5} and {5, 8, 8}, position 5 is on the second line and
    // 8 stays there too.
    if (pos >= l.start && (pos < l.end || (pos == l.end && (l.end < l.next || last))))
      return static_cast<int>(i);
  }
  return static_cast<int>(lines.size()) - 1;
}

// Where the text ends but for the blanks after it: a stored text comes
// padded to its column's width, and a caret in the padding would type a
// name behind blanks or past the width.
int TextEnd(const std::string& text) {
  return static_cast<int>(text.find_last_not_of(' ') + 1);  // npos + 1 is 0
}

}  // namespace

// Gives the mapping between bytes and cells that draw(), caret() and mouse() share, so that a
// click lands on the character drawn there. A one-line text shorter than the box is aligned and
// ignores scrollCol_; other text starts at the left cell with byte scrollCol_ of the line.
int TextBox::shownFrom(const Layout& l, const Line& line, int* from) const {
  int len = line.end - line.start;
  if (!multiLine && len < l.text.width) {
    *from = 0;
    return detail::AlignedColumn(alignment, len, l.text.width);
  }
  *from = scrollCol_;
  return 0;
}

void TextBox::setText(std::string text) {
  // Counted even when the text turns out to be the same; selectionsSetByCode() reports this count.
  ++edit_.setByCode;
  if (text == edit_.text) {
    edit_.anchor = edit_.caret = 0;
    scrollCol_ = scrollRow_ = 0;
    return;
  }
  edit_.text = std::move(text);
  // The caret and scroll positions are reset before Change fires: the old ones could lie past the
  // end of a shorter text, and a handler may read them.
  edit_.anchor = edit_.caret = 0;
  scrollCol_ = scrollRow_ = 0;
  Fire(onChange);
}

std::string TextBox::selText() const {
  return edit_.text.substr(static_cast<std::size_t>(selStart()),
                           static_cast<std::size_t>(selLength()));
}

void TextBox::setSelStart(int start) {
  ++edit_.setByCode;
  detail::SetCaret(edit_, start, false);
  scrollToCaret();
}

void TextBox::setSelLength(int length) {
  ++edit_.setByCode;
  int start = selStart();
  // Cut to what follows the start: in a text of 10 bytes with the selection starting at 7, a
  // length of 5 becomes 3.
  int len = std::clamp(length, 0, static_cast<int>(edit_.text.size()) - start);
  edit_.anchor = start;
  edit_.caret = start + len;
  scrollToCaret();
}

void TextBox::setSelText(std::string_view text) {
  ++edit_.setByCode;
  std::string before = edit_.text;
  detail::EditRules rules;  // code is neither limited nor locked out
  rules.multiLine = multiLine;
  detail::ReplaceSelection(edit_, text, rules);
  changed(before);
}

// The common end of edits and of keys that only move the caret. `before` is the text from before
// the edit, so a mere move scrolls but fires nothing. Change comes last, when the caret is already
// in view.
void TextBox::changed(const std::string& before) {
  goalCol_ = -1;
  scrollToCaret();
  if (edit_.text != before) Fire(onChange);
}

// Scrolls by the least that brings the caret into view: with 5 rows shown from row 0, a caret on
// row 7 sets scrollRow_ to 3, so rows 3 to 7 show.
void TextBox::scrollToCaret() {
  Layout l = layout();
  int row = LineOf(l.lines, edit_.caret);
  const Line& line = l.lines[static_cast<std::size_t>(row)];
  int col = edit_.caret - line.start;
  // Without this test, a text area of no height would put scrollRow_ one past the caret's row.
  if (l.text.height > 0) {
    if (row < scrollRow_) scrollRow_ = row;
    if (row >= scrollRow_ + l.text.height) scrollRow_ = row - l.text.height + 1;
  }
  if (l.wrap) {
    scrollCol_ = 0;
  } else if (l.text.width > 0) {
    if (col < scrollCol_) scrollCol_ = col;
    if (col >= scrollCol_ + l.text.width) scrollCol_ = col - l.text.width + 1;
  }
}

bool TextBox::moveVertically(int rows, bool extend) {
  Layout l = layout();
  int row = LineOf(l.lines, edit_.caret);
  const Line& cur = l.lines[static_cast<std::size_t>(row)];
  // -1 means that no vertical run is under way, so the caret's present column becomes the goal.
  // From column 10, Down onto a line of 4 characters stops at 4, and another Down onto a long line
  // returns to 10.
  if (goalCol_ < 0) goalCol_ = edit_.caret - cur.start;
  int target = std::clamp(row + rows, 0, static_cast<int>(l.lines.size()) - 1);
  const Line& to = l.lines[static_cast<std::size_t>(target)];
  int keep = goalCol_;
  detail::SetCaret(edit_, to.start + std::min(goalCol_, to.end - to.start), extend);
  scrollToCaret();
  goalCol_ = keep;
  return true;
}

bool TextBox::editKey(int keyCode, int shift, int ch) {
  bool ext = (shift & shift::kShift) != 0;
  bool ctrl = (shift & shift::kCtrl) != 0;
  if (multiLine) {
    // One row less than the text area, so that a page move keeps a line of the old view for
    // context.
    int page = std::max(layout().text.height - 1, 1);
    switch (keyCode) {
      case key::kUp:
        return moveVertically(-1, ext);
      case key::kDown:
        return moveVertically(1, ext);
      case key::kPageUp:
        return moveVertically(-page, ext);
      case key::kPageDown:
        return moveVertically(page, ext);
      default:
        break;
    }
  }
  std::string before = edit_.text;
  detail::EditRules rules{maxLength, locked, multiLine};
  // Handled here because a break is typed as the pair CR LF. Ctrl does not prevent it, Alt does,
  // and the key counts as used even when the edit is refused.
  if (multiLine && (ch == '\r' || ch == '\n') && (shift & shift::kAlt) == 0) {
    auto r = detail::ReplaceSelection(edit_, "\r\n", rules);
    if (r == detail::EditResult::kRefused) toolkit().beep();
    changed(before);
    return true;
  }
  // Home and End span the whole text on a one-line box or with Ctrl; otherwise they span the line
  // shown, which may be one wrapped piece of a paragraph.
  int home = 0, end = static_cast<int>(edit_.text.size());
  if (multiLine && !ctrl) {
    Layout l = layout();
    const Line& line = l.lines[static_cast<std::size_t>(LineOf(l.lines, edit_.caret))];
    home = line.start;
    end = line.end;
  }
  // End stops before trailing blanks: "ab" and four blanks give 2, not 6. On a line wholly inside
  // that padding, the outer max holds `end` at `home` so that it cannot fall before the line.
  end = std::max(home, std::min(end, TextEnd(edit_.text)));
  auto r = detail::EditLineKey(edit_, keyCode, shift, ch, rules, toolkit(), home, end);
  // Returns before changed(), so a key the editor has no use for leaves the goal column alone.
  if (r == detail::EditResult::kUnused) return false;
  if (r == detail::EditResult::kRefused) toolkit().beep();
  changed(before);
  return true;
}

bool TextBox::pressMovesCaret(int col, int row) const {
  const Layout l = layout();
  // The flags must be tested as well as the rectangles, since layout() fills those in on a
  // multi-line box even when it has no bars.
  return !(l.vbar && l.vbarRect.contains(col, row)) && !(l.hbar && l.hbarRect.contains(col, row));
}

void TextBox::mouse(MouseAction action, int button, int shift, int col, int row) {
  Layout l = layout();
  int total = static_cast<int>(l.lines.size());
  if (action == MouseAction::kWheelUp || action == MouseAction::kWheelDown) {
    if (!multiLine) return;
    int step = action == MouseAction::kWheelUp ? -3 : 3;
    // The wheel moves the view and leaves the caret where it is, perhaps out of sight. The limit
    // puts the last line on the bottom row: 20 lines in 5 rows stop at 15.
    scrollRow_ = std::clamp(scrollRow_ + step, 0, std::max(total - l.text.height, 0));
    return;
  }
  if (button != 1) return;
  if (action == MouseAction::kPress && l.vbar && l.vbarRect.contains(col, row)) {
    int at = row - l.vbarRect.row;
    int page = std::max(l.text.height - 1, 1);
    // The end cells move by one line. Between them, a press above the thumb goes back a page and
    // any other goes forward one; at - 1 turns the bar's cell into a track cell.
    int delta = at == 0 ? -1
                : at == l.vbarRect.height - 1
                    ? 1
                    : (at - 1 < detail::ThumbPosition(scrollRow_, 0, std::max(total - 1, 0),
                                                      l.vbarRect.height - 2)
                           ? -page
                           : page);
    scrollRow_ = std::clamp(scrollRow_ + delta, 0, std::max(total - l.text.height, 0));
    return;
  }
  if (action == MouseAction::kPress && l.hbar && l.hbarRect.contains(col, row)) {
    int at = col - l.hbarRect.col;
    int page = std::max(l.text.width - 1, 1);
    int delta = at == 0 ? -1 : at == l.hbarRect.width - 1 ? 1 : (at - 1 < 1 ? -page : page);
    scrollCol_ = std::max(scrollCol_ + delta, 0);
    return;
  }
  if (action != MouseAction::kPress && action != MouseAction::kMove) return;
  // A press below the last line picks the last line, and a drag beyond the box stays within the
  // text. lines() returns at least one line, so the upper limit is not negative.
  int r = std::clamp(row - l.text.row + scrollRow_, 0, total - 1);
  const Line& line = l.lines[static_cast<std::size_t>(r)];
  int from = 0;
  int offset = shownFrom(l, line, &from);
  // Undoes the mapping used for drawing: with the text area at column 1, no offset and scrollCol_
  // 5, a click in column 4 means byte 8 of the line.
  int c = std::max(col - l.text.col - offset + from, 0);
  bool extend = action == MouseAction::kMove || (shift & shift::kShift) != 0;
  int at = std::min(line.start + std::min(c, line.end - line.start), TextEnd(edit_.text));
  detail::SetCaret(edit_, at, extend);
  goalCol_ = -1;
  scrollToCaret();
}

void TextBox::draw(Painter& p) const {
  std::uint8_t fg = textColor(), bg = backColor;
  p.fill({0, 0, width, height}, ' ', fg, bg);
  Layout l = layout();
  if (border != Border::kNone && !l.brackets)
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          fg, bg);
  if (l.brackets)
    for (int r = 0; r < height; ++r) {
      p.put(0, r, '[', fg, bg);
      p.put(width - 1, r, ']', fg, bg);
    }
  int total = static_cast<int>(l.lines.size());
  // Wider or fewer lines can leave scrollRow_ past the end, as when the box is resized and its
  // text wraps anew. Drawing cannot change the member, so it limits a local copy.
  int rowStart = std::clamp(scrollRow_, 0, std::max(total - 1, 0));
  bool focused = hasFocus();
  int s0 = selStart(), s1 = selStart() + selLength();
  Painter tp = p.sub(l.text);
  for (int r = 0; r < l.text.height && rowStart + r < total; ++r) {
    const Line& line = l.lines[static_cast<std::size_t>(rowStart + r)];
    int len = line.end - line.start;
    int from = 0;
    int offset = shownFrom(l, line, &from);
    for (int i = from; i < len; ++i) {
      int pos = line.start + i;
      // The selection is the half-open range from s0 to s1, shown by swapping the two colors, and
      // only while the box has the focus.
      bool sel = focused && pos >= s0 && pos < s1;
      tp.put(offset + i - from, r,
             static_cast<std::uint8_t>(edit_.text[static_cast<std::size_t>(pos)]), sel ? bg : fg,
             sel ? fg : bg);
    }
  }
  if (l.vbar)
    detail::DrawScrollBar(
        p, l.vbarRect.col, l.vbarRect.row, l.vbarRect.height, false,
        detail::ThumbPosition(rowStart, 0, std::max(total - 1, 0), l.vbarRect.height - 2), fg, bg);
  if (l.hbar) {
    int longest = 0;
    for (const Line& line : l.lines) longest = std::max(longest, line.end - line.start);
    detail::DrawScrollBar(p, l.hbarRect.col, l.hbarRect.row, l.hbarRect.width, true,
                          detail::ThumbPosition(std::min(scrollCol_, longest), 0,
                                                std::max(longest, 1), l.hbarRect.width - 2),
                          fg, bg);
  }
}

void TextBox::drawnState(detail::DrawnState& s) const {
  // The caret and anchor belong here because the selection is painted from them; goalCol_ is left
  // out, as draw() does not read it.
  s.add(multiLine, scrollBars, border, alignment, edit_.anchor, edit_.caret, scrollCol_, scrollRow_,
        edit_.text);
}

std::optional<std::pair<int, int>> TextBox::caret() const {
  Layout l = layout();
  int row = LineOf(l.lines, edit_.caret);
  const Line& line = l.lines[static_cast<std::size_t>(row)];
  int from = 0;
  int offset = shownFrom(l, line, &from);
  int col = edit_.caret - line.start - from + offset;
  int r = row - scrollRow_;
  // The wheel and the scroll bars can move the caret's line or column out of view; there is then
  // no cell to show it in.
  if (r < 0 || r >= l.text.height || col < 0 || col >= l.text.width) return std::nullopt;
  return std::pair{l.text.col + col, l.text.row + r};
}

std::unique_ptr<Control> TextBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<TextBox>(new TextBox(parent, std::move(name)));
  c->copyDesign(*this);
  // Only the text is taken from the edit state; the caret, selection and scroll positions are not
  // copied.
  c->edit_.text = edit_.text;
  c->multiLine = multiLine;
  c->scrollBars = scrollBars;
  c->border = border;
  c->alignment = alignment;
  c->maxLength = maxLength;
  c->locked = locked;
  return c;
}

}  // namespace quorvex::ui
