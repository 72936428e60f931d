// Helpers shared by the controls, the toolkit and its boxes: text layout,
// captions with access keys, and the scroll bar glyphs. Internal to forms/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/control.h"

namespace quorvex::ui::detail {

// A piece of a text: its first byte and its length.
struct Span {
  int start, len;
};

// The paragraphs of a text, between line breaks (see SplitLines).
std::vector<Span> Paragraphs(std::string_view text, bool lfcr);

// Wraps one paragraph of `width` cells (see WrapLine) into `out`, offsets
// counted from `base`. With `keepTail`, a blank dropped at the very end of
// the paragraph leaves an empty last piece (an editor's caret can stand there).
void WrapSpans(std::string_view para, int base, int width, std::vector<Span>& out, bool keepTail);

// The lines of a text: paragraphs, each wrapped to `width` when `wrap`.
std::vector<Span> LayoutSpans(std::string_view text, int width, bool wrap, bool lfcr);

// Splits a text into lines at CR LF, LF CR, CR and LF when `lfcr` (the
// message box's rule), else at CR LF, CR and LF. A break at the very end adds
// no empty line.
std::vector<std::string> SplitLines(std::string_view text, bool lfcr = false);

// Wraps one line (no line breaks) to `width` cells at blanks: when the text
// does not fit, it breaks after the last blank that leaves at most `width`
// cells (the blank itself is dropped), or at the width inside a word that is
// too long. Empty text gives one empty line.
std::vector<std::string> WrapLine(std::string_view line, int width);

// The column where a text of `len` cells starts in `width` cells.
int AlignedColumn(Alignment a, int len, int width);

// The caption without its "&" markers; `key` (when given) gets the index of
// the access key letter in it, or -1.
std::string StripCaption(std::string_view caption, int* key);

// Whether a key code is a letter or a digit, as access keys and menu
// letters are (AccessKeyOf gives them upper-cased).
inline bool IsAccessKeyCode(int code) {
  return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

// The colour an access key letter is drawn in, readable on `bg`.
std::uint8_t AccessKeyColor(std::uint8_t fg, std::uint8_t bg);

// Draws an access key letter: in AccessKeyColor, and marked as an access key
// (Cell::accessKey), so that a terminal underlines it in every display mode.
void DrawAccessKey(Painter& p, int col, int row, char letter, std::uint8_t fg, std::uint8_t bg);

// Draws a caption with its "&" markers removed and its access key letter
// drawn by DrawAccessKey (unless `disabled`); returns the column after it.
int DrawCaption(Painter& p, int col, int row, std::string_view caption, std::uint8_t fg,
                std::uint8_t bg, bool disabled);

// A scroll bar drawn into a line of cells: `length` cells from (col,row),
// across when `horizontal`, with arrows at the ends, a light shade track and
// the thumb at `thumb` (0-based within the track).
void DrawScrollBar(Painter& p, int col, int row, int length, bool horizontal, int thumb,
                   std::uint8_t fg, std::uint8_t bg);

// The thumb's place in a track of `track` cells for `value` between lo and hi.
int ThumbPosition(int value, int lo, int hi, int track);

// A choice: "(•) Caption" or "[X] Caption", `open` and `close` round the
// `mark`, over the whole of `c`.
void DrawChoice(Painter& p, const Control& c, std::uint8_t fg, bool disabled, char open, char close,
                std::uint8_t mark, const std::string& caption);

// ---- The popup layer's lists (a menu title's items, a combo box's list) ----

// Where an open list stands: `box` (below what opened it), moved left to
// fit the screen, and above `openerRow` when the screen has no room below
// and there is room above (a menu's lists always open below).
Rect PlacePopup(Rect box, const CellBuffer& screen, std::optional<int> openerRow);
// The list's frame: its cells cleared and a single box round them.
void DrawPopupFrame(Painter& p, Rect box, std::uint8_t fg, std::uint8_t bg);
// The colours of highlighted items and list selections (the toolkit's
// colour settings 17 and 16): text, background.
std::pair<std::uint8_t, std::uint8_t> HighlightColors(const Toolkit& tk);

// Case-insensitive order of list items (ASCII letters without case).
bool LessNoCase(std::string_view a, std::string_view b);

// Runs an event slot on a copy, so that a handler may reassign the slot.
template <class F, class... A>
void Fire(const F& slot, A&&... args) {
  if (!slot) return;
  F copy = slot;
  copy(std::forward<A>(args)...);
}

}  // namespace quorvex::ui::detail
