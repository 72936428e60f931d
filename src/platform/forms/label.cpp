// The label.
#include "platform/forms/label.h"

#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/focus_moves.h"

namespace quorvex::ui {

// Lays the caption out in lines first and then draws them one by one, so that alignment and the
// access key are worked out for each line.
void Label::draw(Painter& p) const {
  std::uint8_t fg = textColor();
  p.fill({0, 0, width, height}, ' ', fg, backColor);
  Rect area{0, 0, width, height};
  if (border != Border::kNone) {
    p.box(area, border == Border::kDouble ? BoxStyle::kDouble : BoxStyle::kSingle, fg, backColor);
    area = {1, 1, width - 2, height - 2};
  }
  // The access key's place counts in the stripped text, the same text the spans count in; -1 means
  // there is none.
  int key = -1;
  std::string text = detail::StripCaption(caption, &key);
  auto spans = detail::LayoutSpans(text, area.width, wordWrap, false);
  Painter tp = p.sub(area);
  // Lines below the area are left out; a height of 0 or less draws none.
  for (std::size_t i = 0; i < spans.size() && static_cast<int>(i) < area.height; ++i) {
    auto [start, len] = spans[i];
    int row = static_cast<int>(i);
    int col = detail::AlignedColumn(alignment, len, area.width);
    tp.text(col, row,
            std::string_view(text).substr(static_cast<std::size_t>(start),
                                          static_cast<std::size_t>(len)),
            fg, backColor);
    // The key is marked only in the line that holds it. With key 8 in a line that starts at 6, it
    // stands 2 columns after the line's first. A disabled label shows no mark.
    if (key >= start && key < start + len && enabledInChain())
      detail::DrawAccessKey(tp, col + key - start, row, text[static_cast<std::size_t>(key)], fg,
                            backColor);
  }
}

// Holds the label's own fields that draw reads, on top of what the base adds.
void Label::drawnState(detail::DrawnState& s) const {
  Control::drawnState(s);
  s.add(alignment, wordWrap, border);
}

// A label takes no focus, so its key moves to the next stop after it, such as the text box it
// names. The key is used up even when there is no such stop.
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

}  // namespace quorvex::ui
