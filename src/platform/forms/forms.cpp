// Controls without editing of their own: labels, buttons, frames, options,
// check boxes, picture boxes, timers and the drawing of forms; the canvas;
// menus' lookups; the text helpers of draw_util.h.
#include "platform/forms/forms.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

namespace detail {

namespace {

// The length of the line break at text[i] (0 when there is none).
int BreakAt(std::string_view text, std::size_t i, bool lfcr) {
  // "\r\n" is one break in either mode, while "\n\r" is one break only with lfcr; otherwise its
  // two characters end two lines.
  char c = text[i];
  if (c != '\r' && c != '\n') return 0;
  bool hasNext = i + 1 < text.size();
  if (c == '\r' && hasNext && text[i + 1] == '\n') return 2;
  if (lfcr && c == '\n' && hasNext && text[i + 1] == '\r') return 2;
  return 1;
}

}  // namespace

// The spans are offsets into `text` with the breaks left out. A break ends a paragraph rather than
// starting one, so "a\n" gives one span, "a\n\nb" gives three with an empty one in the middle, and
// empty text gives none.
std::vector<Span> Paragraphs(std::string_view text, bool lfcr) {
  std::vector<Span> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    int b = BreakAt(text, i, lfcr);
    if (b == 0) {
      ++i;
      continue;
    }
    out.push_back({static_cast<int>(start), static_cast<int>(i - start)});
    i += static_cast<std::size_t>(b);
    start = i;
  }
  if (start < text.size())
    out.push_back({static_cast<int>(start), static_cast<int>(text.size() - start)});
  return out;
}

namespace {

// The caption without "&" markers; `key` gets the access key's index in it (-1: none).
std::string StripCaption(std::string_view caption, int* key) {
  // "&&" yields a literal "&", and only the first marker sets `key`; later ones are just dropped.
  // "Save &As" becomes "Save As" with key 5.
  std::string out;
  if (key) *key = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A marker at the very end has no letter to mark. Stopping before `key` is set keeps it a
      // valid index into the result, which callers use without a check.
      if (i + 1 >= caption.size()) break;
      if (caption[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      if (key && *key < 0) *key = static_cast<int>(out.size());
      continue;
    }
    out += caption[i];
  }
  return out;
}

bool LightColor(std::uint8_t c) {
  return c == kWhite || c == kBrightGreen || c == kBrightCyan || c == kYellow || c == kBrightWhite;
}

}  // namespace

// Cuts one paragraph into rows of at most `width` cells, at blanks where it can. `base` is added
// to each start, so the spans index the whole text and not just `para`. With width 8, "hello big
// world" gives {0,5}, {6,3} and {10,5}: the blank at each cut belongs to no row. A width of zero
// or less leaves the paragraph in one piece.
void WrapSpans(std::string_view para, int base, int width, std::vector<Span>& out, bool keepTail) {
  int n = static_cast<int>(para.size());
  if (width <= 0 || n <= width) {
    out.push_back({base, n});
    return;
  }
  int pos = 0;
  while (true) {
    int rest = n - pos;
    if (rest <= width) {
      out.push_back({base + pos, rest});
      return;
    }
    // The row fills the width exactly and the next character is a blank, so the blank is swallowed
    // instead of opening the next row. In "abc def" at width 3 the rows are {0,3} and {4,3}.
    if (para[static_cast<std::size_t>(pos + width)] == ' ') {
      out.push_back({base + pos, width});
      pos += width + 1;
      // For "abc " at width 3 the swallowed blank was the last character. With keepTail the loop
      // goes round once more and adds the empty span {4,0}, so the place after the blank has a row
      // of its own; without it no empty row appears.
      if (pos >= n && !keepTail) return;
      continue;
    }
    int blank = -1;
    // The search stops short of `pos`: a blank at the row's own start would give an empty row.
    for (int j = pos + width - 1; j > pos; --j)
      if (para[static_cast<std::size_t>(j)] == ' ') {
        blank = j;
        break;
      }
    // With no blank to cut at, the word is split at the width: "abcdefgh" at width 3 becomes
    // "abc", "def", "gh". Both branches move `pos` forward, which is what ends the loop.
    if (blank > 0) {
      out.push_back({base + pos, blank - pos});
      pos = blank + 1;
    } else {
      out.push_back({base + pos, width});
      pos += width;
    }
  }
}

// Each paragraph is wrapped by itself, with its start passed as the base, so every span can be cut
// straight from `text`. An empty paragraph still yields one empty span and so keeps its row.
std::vector<Span> LayoutSpans(std::string_view text, int width, bool wrap, bool lfcr) {
  std::vector<Span> out;
  for (Span p : Paragraphs(text, lfcr)) {
    if (wrap)
      WrapSpans(text.substr(static_cast<std::size_t>(p.start), static_cast<std::size_t>(p.len)),
                p.start, width, out, false);
    else
      out.push_back(p);
  }
  return out;
}

// The lines are copies, so they outlive `text`. As in Paragraphs(), a break at the end adds no
// empty last line.
std::vector<std::string> SplitLines(std::string_view text, bool lfcr) {
  std::vector<std::string> out;
  for (Span s : Paragraphs(text, lfcr))
    out.emplace_back(
        text.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.len)));
  return out;
}

std::vector<std::string> WrapLine(std::string_view line, int width) {
  std::vector<Span> spans;
  WrapSpans(line, 0, width, spans, false);
  std::vector<std::string> out;
  for (Span s : spans)
    out.emplace_back(
        line.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.len)));
  return out;
}

// The column is negative when the text is longer than the width: length 10 in width 6 gives -4 for
// right and -2 for centre. When centring, an odd spare cell goes to the right: length 3 in width
// 10 starts at column 3.
int AlignedColumn(Alignment a, int len, int width) {
  switch (a) {
    case Alignment::kRight:
      return width - len;
    case Alignment::kCenter:
      return (width - len) / 2;
    case Alignment::kLeft:
      break;
  }
  return 0;
}

// The second choice in each line is there so that the access key never has the same colour as the
// rest of the caption.
std::uint8_t AccessKeyColor(std::uint8_t fg, std::uint8_t bg) {
  if (LightColor(bg)) return fg == kRed ? kBlue : kRed;
  return fg == kBrightWhite ? kYellow : kBrightWhite;
}

void DrawAccessKey(Painter& p, int col, int row, char letter, std::uint8_t fg, std::uint8_t bg) {
  p.put(col, row, static_cast<std::uint8_t>(letter), AccessKeyColor(fg, bg), bg);
  p.markAccessKey(col, row);
}

// `key` indexes the stripped text, so col + key is the cell the letter already stands in and is
// simply drawn over. A disabled caption keeps its letter in the plain colour.
int DrawCaption(Painter& p, int col, int row, std::string_view caption, std::uint8_t fg,
                std::uint8_t bg, bool disabled) {
  int key = -1;
  std::string text = StripCaption(caption, &key);
  int end = p.text(col, row, text, fg, bg);
  if (key >= 0 && !disabled)
    DrawAccessKey(p, col + key, row, text[static_cast<std::size_t>(key)], fg, bg);
  return end;
}

// Later steps overwrite earlier ones: shading, then the arrows at the ends, then the thumb.
// `thumb` counts from the cell after the first arrow, so a bar of length 10 takes 0 to 7 and draws
// it in cells 1 to 8. A length of 2 has arrows only, and a length of 1 just the first arrow.
void DrawScrollBar(Painter& p, int col, int row, int length, bool horizontal, int thumb,
                   std::uint8_t fg, std::uint8_t bg) {
  if (length <= 0) return;
  auto at = [&](int i, std::uint8_t ch) {
    if (horizontal)
      p.put(col + i, row, ch, fg, bg);
    else
      p.put(col, row + i, ch, fg, bg);
  };
  for (int i = 0; i < length; ++i) at(i, glyph::kLightShade);
  at(0, horizontal ? glyph::kArrowLeft : glyph::kArrowUp);
  if (length > 1) at(length - 1, horizontal ? glyph::kArrowRight : glyph::kArrowDown);
  if (length > 2) at(1 + std::clamp(thumb, 0, length - 3), glyph::kFullBlock);
}

// Scales `value` to 0..track-1, rounding toward 0: 50 in 0..100 on a track of 9 gives 50 * 8 / 100
// = 4. A reversed range works too, since both differences change sign. The product is taken in
// long long so that a large range does not overflow it; equal ends return early to avoid dividing
// by zero.
int ThumbPosition(int value, int lo, int hi, int track) {
  if (track <= 1 || hi == lo) return 0;
  long long num = static_cast<long long>(value - lo) * (track - 1);
  int pos = static_cast<int>(num / (hi - lo));
  return std::clamp(pos, 0, track - 1);
}

// A box that would run off the bottom is moved above its opener, but only when it fits there
// whole. On 25 rows, a box of height 8 at row 20 with its opener on row 19 moves to row 11 and
// ends on row 18. A box too wide for the screen starts at column 0.
Rect PlacePopup(Rect box, const CellBuffer& screen, std::optional<int> openerRow) {
  if (openerRow && box.row + box.height > screen.rows() && *openerRow - box.height >= 0)
    box.row = *openerRow - box.height;
  if (box.col + box.width > screen.cols()) box.col = std::max(screen.cols() - box.width, 0);
  return box;
}

void DrawPopupFrame(Painter& p, Rect box, std::uint8_t fg, std::uint8_t bg) {
  p.fill(box, ' ', fg, bg);
  p.box(box, BoxStyle::kSingle, fg, bg);
}

std::pair<std::uint8_t, std::uint8_t> HighlightColors(const Toolkit& tk) {
  return {static_cast<std::uint8_t>(tk.colorSetting(17)),
          static_cast<std::uint8_t>(tk.colorSetting(16))};
}

// Strings that differ only in case compare as equal in order. The casts matter because
// std::tolower is undefined for negative char values.
bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace detail

using detail::Fire;

// ---- Text measurement and access keys ---------------------------------------

TextSize MeasureText(std::string_view text) {
  // A tab advances to the next multiple of 8, so "ab\tc" measures 2, 8, then 9. The width is that
  // of the widest line, and empty text measures 0 by 0.
  TextSize size;
  for (const std::string& line : detail::SplitLines(text)) {
    int w = 0;
    for (char c : line) w = c == '\t' ? (w / 8 + 1) * 8 : w + 1;
    size.width = std::max(size.width, w);
    ++size.height;
  }
  return size;
}

std::string StripAccessKey(std::string_view caption) {
  return detail::StripCaption(caption, nullptr);
}

// Returns the letter in upper case, so a caller can compare it without regard to how the caption
// writes it, or 0 when the caption marks none.
char AccessKeyOf(std::string_view caption) {
  int key = -1;
  std::string text = detail::StripCaption(caption, &key);
  if (key < 0) return 0;
  return static_cast<char>(
      std::toupper(static_cast<unsigned char>(text[static_cast<std::size_t>(key)])));
}

// ---- Control and Container --------------------------------------------------

Control::Control(Container* parent, std::string name)
    : name_(std::move(name)), parent_(parent), form_(parent ? parent->form_ : nullptr) {
  // A new control sits on its container's colours until told otherwise.
  if (parent) {
    foreColor = parent->foreColor;
    backColor = parent->backColor;
  }
}

// Reached through the form, so it may only be called on a control that belongs to one.
Toolkit& Control::toolkit() const { return *form()->toolkit_; }

// The walk includes the form at the top of the chain, so hiding or disabling any container takes
// all that it holds out of use without touching the children's own flags.
bool Control::shownAndEnabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible || !c->enabled) return false;
  return true;
}

bool Control::enabledInChain() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled) return false;
  return true;
}

// Worked out afresh from the chain of parents at each call, so moving a container moves its
// contents with nothing to update. At the top of the chain, left and top are already screen cells.
Rect Control::screenRect() const {
  if (!parent_) return {left, top, width, height};
  return placedIn(parent_->screenRect(), parent_->innerRect());
}

// A control with onBorder is placed from the parent's outer corner, any other from the inner area.
// In a frame at column 10, row 5, whose inner area starts at (1,1), a child with left 2 and top 0
// lands at (13,6), or at (12,5) with onBorder.
Rect Control::placedIn(Rect parentScreen, Rect parentInner) const {
  if (onBorder) return {parentScreen.col + left, parentScreen.row + top, width, height};
  return {parentScreen.col + parentInner.col + left, parentScreen.row + parentInner.row + top,
          width, height};
}

// False tells the caller that the key was not used; the overrides return true once they have taken
// it.
bool Control::editKey(int, int, int) { return false; }

bool Control::accessKey(detail::FocusMoves&) { return false; }

bool Control::enterKey(bool) { return false; }

Control* Control::controlAt(int, int, Rect) { return this; }

// Searches the children from last to first, because later ones are drawn over earlier ones. The
// clip shrinks at each level, so the part of a child that sticks out of its container cannot be
// hit. When no child contains the point the container itself is the answer; the point is expected
// to lie in `clip` already.
Control* Container::controlAt(int col, int row, Rect clip) {
  const Rect kr = screenRect(), in = innerRect();
  const Rect inner = clip.intersect({kr.col + in.col, kr.row + in.row, in.width, in.height});
  const Rect whole = clip.intersect(kr);
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Control* c = it->get();
    if (!c->visible || !c->drawn()) continue;
    const Rect cr = c->screenRect().intersect(c->onBorder ? whole : inner);
    if (cr.contains(col, row)) return c->controlAt(col, row, cr);
  }
  return this;
}

std::pair<int, int> Container::mouseOrigin() const {
  const Rect in = innerRect();
  return {in.col, in.row};
}

// Cuts the rectangle by each ancestor in turn. `k` is the link below the ancestor being looked at,
// so onBorder widens the limit only for the container that control sits on directly; containers
// further up apply according to their own child in the chain.
Rect Control::visibleRect() const {
  Rect r = screenRect();
  for (const Control* k = this; k->parent_; k = k->parent_) {
    const Container* p = k->parent_;
    const Rect pr = p->screenRect();
    const Rect in = k->onBorder ? Rect{0, 0, pr.width, pr.height} : p->innerRect();
    r = r.intersect({pr.col + in.col, pr.row + in.row, in.width, in.height});
  }
  return r;
}

// neededArea() is relative to the control, so it is moved to screen cells before being cut to what
// the containers let show.
Rect Control::neededRect() const {
  const Rect r = screenRect(), a = neededArea();
  return visibleRect().intersect({r.col + a.col, r.row + a.row, a.width, a.height});
}

// `col` and `row` are relative to the control. The click comes with the release, so letting go
// outside the control gives none.
void Control::mouse(MouseAction action, int button, int, int col, int row) {
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height)
    Fire(onClick);
}

void Control::doubleClick(int, int, int, int) { Fire(onDblClick); }

// Copies the design properties only: the name, parent and event handlers stay those of the new
// control. Subclasses copy their own extra properties in cloneDesign(), so a new design property
// needs a line in one of the two places.
void Control::copyDesign(const Control& from) {
  top = from.top;
  left = from.left;
  height = from.height;
  width = from.width;
  visible = from.visible;
  enabled = from.enabled;
  tabIndex = from.tabIndex;
  tabStop = from.tabStop;
  onBorder = from.onBorder;
  foreColor = from.foreColor;
  backColor = from.backColor;
  caption = from.caption;
  tag = from.tag;
}

std::uint8_t Control::textColor() const {
  return enabledInChain() ? foreColor : std::uint8_t{kGray};
}

Rect Container::innerRect() const { return {0, 0, width, height}; }

// Takes ownership and puts the child last, that is on top of its siblings. form_ must be set
// first, as form() is used here to mark the index for rebuilding.
void Container::adopt(std::unique_ptr<Control> child) {
  child->parent_ = this;
  child->form_ = form_;
  children_.push_back(std::move(child));
  form()->indexStale_ = true;
}

// The child is first moved out of the list and destroyed only when `doomed` goes out of scope. By
// then children_ is whole again and the index, which holds plain pointers, is marked stale. A
// control that is not a direct child is ignored.
void Container::removeChild(const Control* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Control>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::unique_ptr<Control> doomed = std::move(*it);
  children_.erase(it);
  form()->indexStale_ = true;
}

void Control::enlist(detail::ControlIndex& index) { index.all.push_back(this); }

// A container lists itself before its children, so `all` runs depth first with parents ahead of
// what they hold.
void Container::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  for (const auto& c : children_) c->enlist(index);
}

// Rebuilt only on demand, so adding many controls costs one rebuild at the next use. The form
// itself is not in the index. The reference stays good, but its contents are replaced by the first
// call after a control came or went, so don't hold on to it while handlers may change controls.
const detail::ControlIndex& Form::controls() const {
  if (indexStale_) {
    index_ = {};
    for (const auto& c : children_) c->enlist(index_);
    indexStale_ = false;
  }
  return index_;
}

namespace {

// Calls f(child, painter) for each child of `k` in drawing order, with the
// painter the child draws with, or null when it is not drawn (hidden, or
// clipped away by `p`, the painter of `k`).
template <class F>
void EachChild(const Container& k, const Painter& p, F&& f) {
  // Ordinary children are clipped to the inner area, those on the border only to the container's
  // whole area. The painter passed to `f` lives just for that call.
  Painter inner = p.sub(k.innerRect());
  for (const auto& c : k.children()) {
    if (!c->visible) {
      f(*c, nullptr);
      continue;
    }
    Painter cp = (c->onBorder ? p : inner).sub({c->left, c->top, c->width, c->height});
    f(*c, cp.clip().empty() ? nullptr : &cp);
  }
}

}  // namespace

void Container::drawChildren(Painter& p) const {
  EachChild(*this, p, [](const Control& c, Painter* cp) {
    if (cp) c.draw(*cp);
  });
}

// Whatever draw() depends on must go into this state, in the overrides too: survey() compares it
// with the last one, and a property left out would change without the control being redrawn.
// Place, colours, enabled and focus are added by survey() for every kind.
void Control::drawnState(detail::DrawnState& s) const { s.add(caption); }

// Compares a control's visible area and state value with those of the last survey and adds to the
// damage only when one differs. A null painter means not drawn: the area is then empty, so a
// control just hidden damages its old place once. `s.state` is shared by all controls, hence the
// clear.
void Control::survey(detail::Survey& s, const Painter* p) const {
  Rect shown;
  s.state.clear();
  if (p) {
    shown = p->clip();
    // What every kind draws by: its place and size, colours, enabled (in
    // its chain, as textColor() reads it) and focus (hasFocus()).
    s.state.add(p->originCol(), p->originRow(), width, height, foreColor, backColor,
                s.enabled && enabled, this == s.focus);
    drawnState(s.state);
  }
  const std::uint64_t state = s.state.value();
  if (shown == drawnRect_ && state == drawnState_) return;
  // Both places count: the old one must show what lay beneath, the new one the control.
  s.damage = s.damage.unite(drawnRect_).unite(shown);
  drawnRect_ = shown;
  drawnState_ = state;
}

// `s.enabled` carries the state of the chain down to the children and is put back afterwards, or a
// disabled frame would make its later siblings look disabled. For a container that is not drawn,
// all children are surveyed as not drawn too, so they count as changed when it shows again.
void Container::survey(detail::Survey& s, const Painter* p) const {
  Control::survey(s, p);
  if (!p) {
    for (const auto& c : children_) c->survey(s, nullptr);
    return;
  }
  const bool above = s.enabled;
  s.enabled = above && enabled;
  // The same walk as in drawChildren(), so the areas surveyed are those the drawing will use.
  EachChild(*this, *p, [&s](const Control& c, Painter* cp) { c.survey(s, cp); });
  s.enabled = above;
}

// ---- Canvas -----------------------------------------------------------------

namespace {
constexpr int kCanvasMax = 256;
}

// Cells outside 0..255 are dropped without a sign, which bounds the memory a runaway print can
// take. The rows grow only as far as needed. The colours are stored with the cell, so changing the
// canvas colours later affects new output only.
void Canvas::putCell(int col, int row, std::uint8_t ch) {
  if (col < 0 || row < 0 || col >= kCanvasMax || row >= kCanvasMax) return;
  ++version_;
  if (static_cast<int>(rows_.size()) <= row) rows_.resize(static_cast<std::size_t>(row) + 1);
  auto& line = rows_[static_cast<std::size_t>(row)];
  if (static_cast<int>(line.size()) <= col) line.resize(static_cast<std::size_t>(col) + 1);
  line[static_cast<std::size_t>(col)] = {ch, canvasForeColor(), canvasBackColor(), true};
}

// Line breaks and tabs get no special treatment here: each character fills one cell, and the
// cursor stays on its row.
void Canvas::printLiteral(std::string_view text) {
  for (char c : text) putCell(currentX++, currentY, static_cast<std::uint8_t>(c));
}

// "\r\n" moves down one line, not two. A tab only moves the cursor, from 3 to 8 or from 8 to 16,
// and leaves the cells it passes as they were. Nothing wraps: text beyond the last column is lost
// while the cursor goes on counting.
void Canvas::print(std::string_view text, bool newline) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      currentX = 0;
      ++currentY;
    } else if (c == '\t') {
      currentX = (currentX / 8 + 1) * 8;
    } else {
      putCell(currentX, currentY, c);
      ++currentX;
    }
  }
  if (newline) {
    currentX = 0;
    ++currentY;
  }
}

// `col` counts from 1. For tab(10) the target is 9: a cursor at 9 or less stays on its row, one at
// 10 goes to column 9 of the next row.
void Canvas::tab(int col) {
  int target = std::max(col - 1, 0);
  if (currentX > target) ++currentY;
  currentX = target;
}

// The version goes on counting rather than back to 0, so that survey() cannot mistake the cleared
// canvas for one it has already seen.
void Canvas::cls() {
  ++version_;
  rows_.clear();
  currentX = currentY = 0;
}

// Cells that were never printed are skipped, so the background filled in before shows through.
void Canvas::drawCanvas(Painter& p) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      const CanvasCell& cell = rows_[r][c];
      if (cell.printed) p.put(static_cast<int>(c), static_cast<int>(r), cell.ch, cell.fg, cell.bg);
    }
}

// ---- Label --------------------------------------------------------------------

void Label::draw(Painter& p) const {
  // The text is stripped before it is laid out, so the spans and `key` count in the same string
  // and "&" takes no room when wrapping. Rows below the area are dropped.
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  Rect area{0, 0, width, height};
  if (border != Border::kNone) {
    p.box(area, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle, fg, backColor);
    area = {1, 1, width - 2, height - 2};
  }
  int key = -1;
  std::string text = detail::StripCaption(caption, &key);
  auto spans = detail::LayoutSpans(text, area.width, wordWrap, false);
  Painter tp = p.sub(area);
  for (std::size_t i = 0; i < spans.size() && static_cast<int>(i) < area.height; ++i) {
    auto [start, len] = spans[i];
    int row = static_cast<int>(i);
    int col = detail::AlignedColumn(alignment, len, area.width);
    tp.text(col, row,
            std::string_view(text).substr(static_cast<std::size_t>(start),
                                          static_cast<std::size_t>(len)),
            fg, backColor);
    // Only the row whose span holds the key draws it: with key 7 and span {6,3} it stands one cell
    // after the row's start.
    if (key >= start && key < start + len && enabledInChain())
      detail::DrawAccessKey(tp, col + key - start, row, text[static_cast<std::size_t>(key)], fg,
                            backColor);
  }
}

void Label::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(alignment, wordWrap, border);
}

// A label takes no focus itself but hands it to the next stop after it. The key counts as used
// even when there is no such stop.
bool Label::accessKey(detail::FocusMoves& focus) {
  if (Control* next = focus.nextStop(this)) focus.moveTo(next);
  return true;
}

std::unique_ptr<Control> Label::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<Label>(new Label(parent, std::move(name)));
  c->copyDesign(*this);
  c->alignment = alignment;
  c->wordWrap = wordWrap;
  c->border = border;
  return c;
}

// ---- CommandButton ------------------------------------------------------------

void CommandButton::draw(Painter& p) const {
  // The height picks the look: 3 or more is a box with the caption on the middle row, 2 a one-row
  // face with a shadow, and 1 a bare face.
  std::uint8_t fg = textColor();
  std::uint8_t bg = backColor;
  bool focused = hasFocus();
  std::string text = StripAccessKey(caption);
  int len = static_cast<int>(text.size());
  auto face = [&](int col, int row, int faceWidth) {
    // The focus shows as triangles round the caption, or as a reversed face
    // when the caption leaves no room for them.
    bool marks = focused && faceWidth >= len + 2;
    bool reversed = focused && !marks;
    std::uint8_t f = reversed ? bg : fg, b = reversed ? fg : bg;
    p.fill({col, row, faceWidth, 1}, ' ', f, b);
    int c = col + std::max(0, (faceWidth - len) / 2);
    detail::DrawCaption(p, c, row, caption, f, b, !enabledInChain());
    if (marks) {
      p.put(col, row, glyph::kTriangleRight, f, b);
      p.put(col + faceWidth - 1, row, glyph::kTriangleLeft, f, b);
    }
  };
  if (height >= 3) {
    p.fill({0, 0, width, height}, ' ', fg, bg);
    p.box({0, 0, width, height}, focused ? BoxStyle::kDouble : BoxStyle::kSingle, fg, bg);
    int inner = width - 2;
    int c = 1 + std::max(0, (inner - len) / 2);
    detail::DrawCaption(p, c, height / 2, caption, fg, bg, !enabledInChain());
    return;
  }
  if (height == 2) {
    // The shadow takes the last column and the bottom row, so the face is one cell narrower than
    // the button. Cells that neither covers get the container's colour. While pressed, the face
    // moves one cell right and the shadow is left out.
    std::uint8_t under = parent_ ? parent_->backColor : bg;
    p.fill({0, 0, width, 2}, ' ', kBlack, under);
    if (pressed_) {
      face(1, 0, width - 1);
      return;
    }
    face(0, 0, width - 1);
    p.put(width - 1, 0, 220, kBlack, under);  // lower half block: the shadow's right edge
    for (int c = 1; c < width; ++c) p.put(c, 1, 223, kBlack, under);  // upper half blocks
    return;
  }
  face(0, 0, width);
}

void CommandButton::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  // The parent's colour belongs here because a button of height 2 draws its shadow on it.
  s.add(pressed_, parent_ ? parent_->backColor : backColor);
}

// Focused and clicked; clicked too when it can no longer take the focus
// (a LostFocus handler hid it), but not when the focus went elsewhere.
bool CommandButton::accessKey(detail::FocusMoves& focus) {
  if (focus.moveTo(this) || !focus.canTake(this)) click();
  return true;
}

// A button the user chose in the Tab order takes Enter; one outside it has
// the focus only because it was clicked, and leaves Enter to the default
// button when there is one.
bool CommandButton::enterKey(bool defaultWaits) {
  if (!tabStop && defaultWaits) return false;
  click();
  return true;
}

// Shift does not matter, but a space with Ctrl or Alt is left for others to handle.
bool CommandButton::editKey(int, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    click();
    return true;
  }
  return false;
}

// Dragging off the button lets it up and dragging back presses it again. On release pressed_ is
// cleared before click(), so a handler that shows a modal form does not leave the button drawn as
// pressed.
void CommandButton::mouse(MouseAction action, int button, int, int col, int row) {
  if (button != 1) return;
  bool inside = col >= 0 && row >= 0 && col < width && row < height;
  if (action == MouseAction::kPress)
    pressed_ = true;
  else if (action == MouseAction::kMove)
    pressed_ = inside;
  else if (action == MouseAction::kRelease) {
    bool was = pressed_;
    pressed_ = false;
    if (was && inside) click();
  }
}

std::unique_ptr<Control> CommandButton::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<CommandButton>(new CommandButton(parent, std::move(name)));
  c->copyDesign(*this);
  c->keepsFocus = keepsFocus;
  return c;
}

// ---- Frame ----------------------------------------------------------------------

Rect Frame::innerRect() const { return {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)}; }

void Frame::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  p.box({0, 0, width, height}, BoxStyle::kSingle, fg, backColor);
  if (!caption.empty()) {
    // Keeps a long caption off the corners of the box: with width 10 it can reach cells 1 to 8
    // only.
    Painter top = p.clipped({1, 0, width - 2, 1});
    detail::DrawCaption(top, 1, 0, caption, fg, backColor, !enabledInChain());
  }
  drawChildren(p);
}

// Goes to the first stop inside the frame, or to the next one after it when the frame holds none.
bool Frame::accessKey(detail::FocusMoves& focus) {
  Control* to = focus.firstStopIn(this);
  if (!to) to = focus.nextStop(this);
  if (to) focus.moveTo(to);
  return true;
}

std::unique_ptr<Control> Frame::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<Frame>(new Frame(parent, std::move(name)));
  c->copyDesign(*this);
  return c;
}

// ---- OptionButton and CheckBox ----------------------------------------------

namespace {

// "(•) Caption" or "[X] Caption".
void DrawChoice(Painter& p, const Control& c, std::uint8_t fg, bool disabled, char open, char close,
                std::uint8_t mark, const std::string& caption) {
  p.fill({0, 0, c.width, c.height}, ' ', fg, c.backColor);
  p.put(0, 0, static_cast<std::uint8_t>(open), fg, c.backColor);
  p.put(1, 0, mark, fg, c.backColor);
  p.put(2, 0, static_cast<std::uint8_t>(close), fg, c.backColor);
  detail::DrawCaption(p, 4, 0, caption, fg, c.backColor, disabled);
}

// The buttons of a group that can be chosen, in tab order.
std::vector<OptionButton*> Choosable(std::vector<OptionButton*> group) {
  // The sort is stable, so buttons with equal tab indexes keep the order in which they were
  // listed.
  std::erase_if(group, [](const OptionButton* o) { return !o->shownAndEnabled(); });
  std::stable_sort(group.begin(), group.end(), [](const OptionButton* a, const OptionButton* b) {
    return a->tabIndex < b->tabIndex;
  });
  return group;
}

}  // namespace

// A group is the option buttons with the same direct parent, this one included, so options in
// separate frames do not clear each other.
std::vector<OptionButton*> OptionButton::group() const {
  std::vector<OptionButton*> out;
  for (OptionButton* o : form_->controls().optionButtons)
    if (o->parent_ == parent_) out.push_back(o);
  return out;
}

void OptionButton::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.optionButtons.push_back(this);
}

// The others are cleared, without any event, before onClick runs, so a handler finds exactly one
// button chosen. Setting false fires nothing and may leave the group with no choice at all.
void OptionButton::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  if (!value) return;
  for (OptionButton* o : group())
    if (o != this) o->value_ = false;
  Fire(onClick);
}

// Tab stops only at the chosen button of a group. If B of A, B and C is chosen, A and C answer
// false; if B is hidden or disabled, they answer true, or Tab could not get into the group.
bool OptionButton::tabStopInGroup() const {
  if (value_) return true;
  for (const OptionButton* o : group())
    if (o != this && o->value_ && o->shownAndEnabled() && o->tabStop) return false;
  return true;
}

// The choice changes only if the focus really arrived.
bool OptionButton::accessKey(detail::FocusMoves& focus) {
  if (focus.moveTo(this)) setValue(true);
  return true;
}

void OptionButton::draw(Painter& p) const {
  DrawChoice(p, *this, textColor(), !enabledInChain(), '(', ')', value_ ? 7 : ' ', caption);
}

void OptionButton::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(value_);
}

bool OptionButton::editKey(int keyCode, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    setValue(true);
    return true;
  }
  int dir = 0;
  if (keyCode == key::kDown || keyCode == key::kRight) dir = 1;
  if (keyCode == key::kUp || keyCode == key::kLeft) dir = -1;
  if (dir == 0 || (shift & (shift::kCtrl | shift::kAlt))) return false;
  auto group = Choosable(this->group());
  auto it = std::find(group.begin(), group.end(), this);
  // The arrow key is used up even when there is nowhere to go, so it has no other effect.
  if (it == group.end() || group.size() < 2) return true;
  int n = static_cast<int>(group.size());
  int i = static_cast<int>(it - group.begin());
  // Adding n before the remainder makes the step wrap both ways: in a group of 3, up from index 0
  // gives (0 - 1 + 3) % 3 = 2.
  OptionButton* next = group[static_cast<std::size_t>((i + dir + n) % n)];
  next->setFocus();
  // setFocus() may not succeed, so the neighbour is chosen only once it has the focus.
  if (next->hasFocus()) next->setValue(true);
  return true;
}

void OptionButton::mouse(MouseAction action, int button, int, int col, int row) {
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height) {
    if (value_)
      Fire(onClick);  // a click on the chosen one still reports itself
    else
      setValue(true);
  }
}

std::unique_ptr<Control> OptionButton::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<OptionButton>(new OptionButton(parent, std::move(name)));
  c->copyDesign(*this);
  return c;  // a copy starts cleared: one choice per group
}

// Any non-zero value counts as 1, so setting 5 on a ticked box changes nothing and fires nothing.
// Unlike an option button, a box fires onClick when it is cleared too.
void CheckBox::setValue(int value) {
  int v = value != 0 ? 1 : 0;
  if (v == value_) return;
  value_ = v;
  Fire(onClick);
}

void CheckBox::draw(Painter& p) const {
  DrawChoice(p, *this, textColor(), !enabledInChain(), '[', ']', value_ ? 'X' : ' ', caption);
}

void CheckBox::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(value_);
}

bool CheckBox::accessKey(detail::FocusMoves& focus) {
  if (focus.moveTo(this)) setValue(value_ ? 0 : 1);
  return true;
}

bool CheckBox::editKey(int, int shift, int ch) {
  if (ch == ' ' && (shift & (shift::kCtrl | shift::kAlt)) == 0) {
    setValue(value_ ? 0 : 1);
    return true;
  }
  return false;
}

void CheckBox::mouse(MouseAction action, int button, int, int col, int row) {
  if (action == MouseAction::kRelease && button == 1 && col >= 0 && row >= 0 && col < width &&
      row < height)
    setValue(value_ ? 0 : 1);
}

std::unique_ptr<Control> CheckBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<CheckBox>(new CheckBox(parent, std::move(name)));
  c->copyDesign(*this);
  // Written directly rather than through setValue(), so copying is not reported as a click.
  c->value_ = value_;
  return c;
}

// ---- PictureBox -----------------------------------------------------------------

Rect PictureBox::innerRect() const {
  if (border == Border::kNone) return {0, 0, width, height};
  return {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)};
}

void PictureBox::draw(Painter& p) const {
  p.fill({0, 0, width, height}, ' ', foreColor, backColor);
  if (border != Border::kNone)
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          textColor(), backColor);
  Painter inner = p.sub(innerRect());
  drawCanvas(inner);
  // Given `p` and not `inner`, because the walk over the children applies innerRect() itself;
  // passing `inner` would shift them by the border twice.
  drawChildren(p);
}

// The base version is not called, as the caption is not drawn here. The canvas version stands for
// all printed cells.
void PictureBox::drawnState(detail::DrawnState& s) const {
  s.add(border, canvasVersion());
}

std::unique_ptr<Control> PictureBox::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<PictureBox>(new PictureBox(parent, std::move(name)));
  c->copyDesign(*this);
  c->border = border;
  return c;
}

// ---- Timer ------------------------------------------------------------------------

void Timer::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.timers.push_back(this);
}

std::unique_ptr<Control> Timer::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<Timer>(new Timer(parent, std::move(name)));
  c->copyDesign(*this);
  c->interval = interval;
  return c;
}

// ---- Menus -------------------------------------------------------------------------

MenuItem& MenuTitle::item(std::string_view n) {
  // Names must match exactly, and the first match wins. A missing name throws, so callers need no
  // null check.
  for (auto& i : items)
    if (i.name == n) return i;
  throw std::out_of_range("menu " + name + ": no item " + std::string(n));
}

// Titles that are all hidden count as no menu, which gives the menu row back to the form's inner
// area.
bool MenuBar::empty() const {
  return std::none_of(titles.begin(), titles.end(), [](const MenuTitle& t) { return t.visible; });
}

MenuTitle& MenuBar::title(std::string_view n) {
  for (auto& t : titles)
    if (t.name == n) return t;
  throw std::out_of_range("no menu title " + std::string(n));
}

// Looks through all titles in order, hidden ones too, so a name used under two titles finds the
// first.
MenuItem& MenuBar::item(std::string_view n) {
  for (auto& t : titles)
    for (auto& i : t.items)
      if (i.name == n) return i;
  throw std::out_of_range("no menu item " + std::string(n));
}

// ---- Form drawing ----------------------------------------------------------------------

Rect Form::innerRect() const {
  // A bordered form of 40 by 10 with a menu has the inner area {1, 2, 38, 7}. Showing the first
  // menu title therefore moves all controls not on the border down one row. Sizes stop at 0 for
  // forms too small to have an inside.
  int menuRows = hasMenuRow() ? 1 : 0;
  if (border == Border::kNone) return {0, menuRows, width, std::max(height - menuRows, 0)};
  return {1, 1 + menuRows, std::max(width - 2, 0), std::max(height - 2 - menuRows, 0)};
}

void Form::draw(Painter& p) const {
  p.fill({0, 0, width, height}, ' ', foreColor, backColor);
  if (border != Border::kNone) {
    p.box({0, 0, width, height}, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle,
          foreColor, backColor);
    int from = 1, to = width - 1;  // the part of the top line free for the caption
    // The close box covers columns 1 to 3, so the caption may start at 4. On a narrower form it is
    // left out.
    if (controlBox && width >= 6) {
      p.text(1, 0, "[\xFE]", foreColor, backColor);
      from = 4;
    }
    int buttons = (minButton ? 1 : 0) + (maxButton ? 1 : 0);
    if (buttons && width >= 6 + buttons) {
      // The buttons end just before the corner. At width 20 with both, minimize is in column 17
      // and maximize in 18; a single button takes 18.
      int c = width - 1 - buttons;
      if (minButton) p.put(c++, 0, glyph::kArrowDown, foreColor, backColor);
      if (maxButton)
        p.put(c, 0, windowState == WindowState::kMaximized ? 18 : glyph::kArrowUp, foreColor,
              backColor);
      to = width - 1 - buttons;
    }
    if (!caption.empty() && to > from) {
      std::string title = " " + caption + " ";
      int room = to - from;
      if (static_cast<int>(title.size()) > room) title.resize(static_cast<std::size_t>(room));
      // The title is centred on the whole width and then pushed clear of the buttons. At width 20
      // with both buttons and no close box, a title of 16 cells would start at 2 and end past
      // column 17, so it moves to 1. It was cut to `room` before, so this never goes below `from`.
      int c = std::max(from, (width - static_cast<int>(title.size())) / 2);
      if (c + static_cast<int>(title.size()) > to) c = to - static_cast<int>(title.size());
      p.text(c, 0, title, foreColor, backColor);
    }
  }
  Painter inner = p.sub(innerRect());
  drawCanvas(inner);
  drawChildren(p);
}

void Form::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  // hasMenuRow() is included because the menu row shifts everything inside the form; the look of
  // the menu bar itself is tracked apart.
  s.add(border, controlBox, minButton, maxButton, windowState, hasMenuRow(), canvasVersion());
}

// Uses the current size, so set width and height first. A form larger than the screen gets a
// negative place: width 90 on 80 columns gives left -5.
void Form::centre() {
  left = (toolkit_->screenCols() - width) / 2;
  top = (toolkit_->screenRows() - height) / 2;
}

}  // namespace quorvex::ui
