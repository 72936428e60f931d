// The text helpers of draw_util.h: layout, captions and access keys, scroll
// bar glyphs, the popup lists' frame and colours.
#include "platform/forms/draw_util.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/toolkit.h"

namespace quorvex::ui {

namespace detail {

namespace {

// The length of the line break at text[i] (0 when there is none).
int BreakAt(std::string_view text, std::size_t i, bool lfcr) {
  char c = text[i];
  if (c != '\r' && c != '\n') return 0;
  bool hasNext = i + 1 < text.size();
  if (c == '\r' && hasNext && text[i + 1] == '\n') return 2;
  // With `lfcr` false, LF CR counts as two breaks with an empty paragraph between them: "a\n\rb"
  // then gives "a", "" and "b" instead of "a" and "b".
  if (lfcr && c == '\n' && hasNext && text[i + 1] == '\r') return 2;
  return 1;
}

}  // namespace

std::vector<Span> Paragraphs(std::string_view text, bool lfcr) {
  std::vector<Span> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    int b = BreakAt(text, i, lfcr);
    if (b == 0) {
      ++i;
      continue;
    }
    // The break's own bytes belong to no span, and two breaks in a row leave a span of length 0:
    // "a\n\nb" gives {0,1}, {2,0} and {3,1}.
    out.push_back({static_cast<int>(start), static_cast<int>(i - start)});
    i += static_cast<std::size_t>(b);
    start = i;
  }
  if (start < text.size())
    out.push_back({static_cast<int>(start), static_cast<int>(text.size() - start)});
  return out;
}

// The key is an index into the stripped text, not into the caption: "Save && E&xit" gives "Save &
// Exit" and key 8, the "x". A single "&" at the very end is dropped and sets no key, so a key that
// is set always has a letter at its index.
std::string StripCaption(std::string_view caption, int* key) {
  std::string out;
  if (key) *key = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 >= caption.size()) break;
      if (caption[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      // Only the first marker names the access key; later ones are just removed.
      if (key && *key < 0) *key = static_cast<int>(out.size());
      continue;
    }
    out += caption[i];
  }
  return out;
}

namespace {

bool LightColor(std::uint8_t c) {
  return c == kWhite || c == kBrightGreen || c == kBrightCyan || c == kYellow || c == kBrightWhite;
}

}  // namespace

// Takes pieces off the front until the rest fits. With width 4 and base 0, "ab cdef" gives {0,2}
// and {3,4}, and "abcdef", which has no blank, gives {0,4} and {4,2}.
void WrapSpans(std::string_view para, int base, int width, std::vector<Span>& out, bool keepTail) {
  int n = static_cast<int>(para.size());
  // Besides text that fits, this catches a width of 0 or less, with which the loop below could not
  // advance.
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
    // The rest is longer than `width`, so this index lies within the text. A blank just past a
    // full row lets the whole row stand: "aaa bb" at width 3 gives "aaa" and "bb".
    if (para[static_cast<std::size_t>(pos + width)] == ' ') {
      out.push_back({base + pos, width});
      pos += width + 1;
      // "abc " at width 3 arrives here with `pos` 4 of 4; another turn would add the empty piece
      // {4,0}, which only `keepTail` asks for.
      if (pos >= n && !keepTail) return;
      continue;
    }
    int blank = -1;
    // The search stops short of `pos`, because a break at a blank there would give an empty piece.
    for (int j = pos + width - 1; j > pos; --j)
      if (para[static_cast<std::size_t>(j)] == ' ') {
        blank = j;
        break;
      }
    if (blank > 0) {
      out.push_back({base + pos, blank - pos});
      pos = blank + 1;
    } else {
      out.push_back({base + pos, width});
      pos += width;
    }
  }
}

// Passing p.start as the base keeps the offsets of wrapped pieces relative to the whole text, like
// those of unwrapped paragraphs.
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

// Text longer than the width gives a negative column unless it is left aligned: 8 cells in 5 give
// -3 for right and -1 for centre.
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

// The colour also differs from `fg`, so the letter stands out in its caption: on a light ground
// red, or blue within red text; on other grounds bright white, or yellow within bright white text.
std::uint8_t AccessKeyColor(std::uint8_t fg, std::uint8_t bg) {
  if (LightColor(bg)) return fg == kRed ? kBlue : kRed;
  return fg == kBrightWhite ? kYellow : kBrightWhite;
}

void DrawAccessKey(Painter& p, int col, int row, char letter, std::uint8_t fg, std::uint8_t bg) {
  p.put(col, row, static_cast<std::uint8_t>(letter), AccessKeyColor(fg, bg), bg);
  p.markAccessKey(col, row);
}

int DrawCaption(Painter& p, int col, int row, std::string_view caption, std::uint8_t fg,
                std::uint8_t bg, bool disabled) {
  int key = -1;
  std::string text = StripCaption(caption, &key);
  int end = p.text(col, row, text, fg, bg);
  // Goes over the letter already drawn with the text. `key` serves as the cell offset too, one
  // byte of the text being one cell.
  if (key >= 0 && !disabled)
    DrawAccessKey(p, col + key, row, text[static_cast<std::size_t>(key)], fg, bg);
  return end;
}

void DrawScrollBar(Painter& p, int col, int row, int length, bool horizontal, int thumb,
                   std::uint8_t fg, std::uint8_t bg) {
  if (length <= 0) return;
  auto at = [&](int i, std::uint8_t ch) {
    if (horizontal)
      p.put(col + i, row, ch, fg, bg);
    else
      p.put(col, row + i, ch, fg, bg);
  };
  // The shade covers the whole length first, then the arrows and the thumb replace parts of it. A
  // single cell shows just the first arrow, and two cells show both arrows but no thumb.
  for (int i = 0; i < length; ++i) at(i, glyph::kLightShade);
  at(0, horizontal ? glyph::kArrowLeft : glyph::kArrowUp);
  if (length > 1) at(length - 1, horizontal ? glyph::kArrowRight : glyph::kArrowDown);
  // The track is what the two arrows leave: with a length of 10, thumb 0 to 7 stands at cells 1 to
  // 8.
  if (length > 2) at(1 + std::clamp(thumb, 0, length - 3), glyph::kFullBlock);
}

int ThumbPosition(int value, int lo, int hi, int track) {
  if (track <= 1 || hi == lo) return 0;
  // Multiplying before dividing keeps the proportion in whole numbers: 25 between 0 and 100 on a
  // track of 11 gives 250 / 100, so place 2.
  long long num = static_cast<long long>(value - lo) * (track - 1);
  int pos = static_cast<int>(num / (hi - lo));
  return std::clamp(pos, 0, track - 1);
}

void DrawChoice(Painter& p, const Control& c, std::uint8_t fg, bool disabled, char open, char close,
                std::uint8_t mark, const std::string& caption) {
  // The fill comes first and also leaves column 3 blank, between the mark and the caption.
  p.fill({0, 0, c.width, c.height}, ' ', fg, c.backColor);
  p.put(0, 0, static_cast<std::uint8_t>(open), fg, c.backColor);
  p.put(1, 0, mark, fg, c.backColor);
  p.put(2, 0, static_cast<std::uint8_t>(close), fg, c.backColor);
  DrawCaption(p, 4, 0, caption, fg, c.backColor, disabled);
}

Rect PlacePopup(Rect box, const CellBuffer& screen, std::optional<int> openerRow) {
  // On 25 rows, a box of height 8 at row 20 with its opener at row 19 would end past the screen,
  // so it moves to row 11 and ends just above the opener. Without room above it stays below.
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

// The casts matter: std::tolower is undefined for negative values other than EOF, which a plain
// char above 127 can give.
bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace detail

}  // namespace quorvex::ui
