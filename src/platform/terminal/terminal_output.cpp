// What the terminal backend sends: the program's screen through ncursesw,
// colours, the notice of a small terminal, the bell and the clipboard.
#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "common/cp437.h"
#include "platform/screen/viewport.h"
#include "platform/terminal/line_drawing.h"
#include "platform/terminal/terminal.h"

// Last, and without its function-like macros (refresh(), clear(), timeout()).
#define NCURSES_NOMACROS
#include <curses.h>

namespace quorvex {

namespace detail {

// Nothing is reported back: a caller cannot tell a complete write from one cut short.
void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n > 0) {
      // write() may take only part of the bytes: if 4 of 10 go out, the next call offers the other
      // 6.
      data += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The second is counted per wait, not for the whole text: whenever some bytes are taken, a
      // later full terminal gets a new second.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;  // a terminal that takes nothing: give up
    } else {
      return;  // the terminal is gone; nothing to report to
    }
  }
}

}  // namespace detail

namespace {

// Each 3 bytes become 4 digits, and a tail of 1 or 2 bytes is padded with "=". "Hi" is 0x4869,
// taken as 0x486900, which splits into 18, 6 and 36: "SGk=".
std::string Base64(std::string_view data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap to a huge number for
  // an empty or one-byte text.
  for (; i + 2 < data.size(); i += 3) {
    // The casts keep a byte above 127 from being sign-extended where char is signed. v then has at
    // most 24 bits, so v >> 18 needs no mask.
    const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                       static_cast<unsigned char>(data[i + 1]) << 8 |
                       static_cast<unsigned char>(data[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    // A single byte left over has no third digit: "H" gives 18 and 0, then two pads, "SA==".
    out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// These bytes go straight to the descriptor, past ncurses, whose picture of the screen knows
// nothing of them.
void TerminalBackend::writeOut(std::string_view bytes) {
  detail::WriteAll(outFd_, bytes.data(), bytes.size());
}

int TerminalBackend::terminalCols() const {
  if (restored_) return 0;
  ::set_term(screen_);
  // COLS and LINES are ncurses globals that describe the current screen, so set_term() has to come
  // first.
  return COLS;
}

int TerminalBackend::terminalRows() const {
  if (restored_) return 0;
  ::set_term(screen_);
  return LINES;
}

// Fills the table once for all 256 bytes, so that present() only looks a glyph up.
void TerminalBackend::chooseGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const auto g = static_cast<wchar_t>(Cp437ToUnicode(byte));
    // Byte 0 is a blank; a glyph the terminal cannot draw in one cell would
    // shift the row.
    Glyph& glyph = glyphs_[b];
    // present() also uses this entry for any cell whose look is blank, so it must stay a plain
    // space.
    if (b == 0) {
      glyph = {L' ', 0};
      continue;
    }
    char encoded[MB_LEN_MAX];
    std::mbstate_t state{};
    const bool drawable =
        ::wcwidth(g) == 1 && std::wcrtomb(encoded, g, &state) != static_cast<std::size_t>(-1);
    const detail::LineDrawing line = detail::LineDrawingOf(byte);
    // Outside UTF-8, a shape that has a letter comes from acs_map even if the locale could encode
    // it. A byte without a letter has no such substitute and falls back to its own character or
    // "?".
    if (utf8_ || (drawable && !line.shape) || line.letter == 0) {
      glyph = {drawable ? g : L'?', 0};
    } else {
      // ncurses' acs_map holds the terminal's character for the letter, with
      // A_ALTCHARSET, or an ASCII stand-in where the terminal has none.
      const chtype acs = acs_map[static_cast<unsigned char>(line.letter)];
      glyph = {static_cast<wchar_t>(acs & A_CHARTEXT), static_cast<unsigned>(acs & A_ATTRIBUTES)};
    }
  }
}

// Pair 0 is the terminal's own colours and also means "none yet" in the table, which is why
// numbering starts at 1.
short TerminalBackend::pairFor(int fg, int bg) {
  short& pair = pairs_[fg & 15][bg & 15];
  if (pair == 0) {
    // Pairs are made as colours are first used; a terminal with too few
    // pairs shows the rest in its own colours.
    if (nextPair_ >= COLOR_PAIRS ||
        ::init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg)) != OK) {
      return 0;
    }
    // The number advances only once init_pair() has succeeded, so a failure uses none up. `pair`
    // is a reference, so this also fills the table.
    pair = nextPair_++;
  }
  return pair;
}

// Works a look out once per mark and colours, then answers from the table. The mode and
// canUnderline_ are not part of the key, so a change to either would leave stale entries.
const TerminalBackend::Look& TerminalBackend::lookOf(const Cell& cell) {
  const bool marked = cell.accessKey != 0;
  Look& look = looks_[marked ? 1 : 0][cell.fg & 15][cell.bg & 15];
  if (!look.ready) {
    const CellStyle style = StyleOf(cell.fg, cell.bg, mode_, marked, canUnderline_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    if (style.dim) attrs |= A_DIM;
    if (style.underline) attrs |= A_UNDERLINE;
    look.attrs = static_cast<unsigned>(attrs);
    look.pair = mode_ == ColorMode::kMonochrome ? 0 : pairFor(style.fg, style.bg);
    look.blank = style.blank;
    look.ready = true;
  }
  return look;
}

// For 80 x 25 on a 60 x 20 terminal the first form takes 58 columns and fits; at 40 columns the
// second does (37), at 30 the third (22).
std::string TerminalBackend::noticeText(int needCols, int needRows) const {
  const std::string need = std::to_string(needCols) + " x " + std::to_string(needRows);
  // The longest that fits; the shortest is cut as a last resort.
  const std::string forms[] = {
      " Quorvex needs a terminal of " + need + "; this one is " + std::to_string(COLS) + " x " +
          std::to_string(LINES) + ".",
      " Quorvex needs a terminal of " + need + ".",
      " Quorvex needs " + need,
  };
  // Clamped before the cast, as a negative width would turn into an enormous unsigned one.
  const auto room = static_cast<std::size_t>(std::max(COLS, 0));
  std::string line = forms[2].substr(0, room);
  for (const std::string& form : forms) {
    if (form.size() <= room) {
      line = form;
      break;
    }
  }
  // Padded to the full width so that the reverse video covers the whole row.
  line.resize(room, ' ');
  return line;
}

void TerminalBackend::drawNotice(const std::string& line) {
  ::wattr_set(stdscr, A_REVERSE, 0, nullptr);
  ::mvwaddnstr(stdscr, LINES - 1, 0, line.c_str(), COLS);
  ::wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalBackend::present(const CellBuffer& screen, CursorState cursor,
                              const ViewNeeds& needs) {
  if (restored_) return;
  ::set_term(screen_);
  const int cols = screen.cols(), rows = screen.rows();
  const int termCols = COLS, termRows = LINES;
  const Viewport view = ChooseViewport(cols, rows, termCols, termRows, needs, cursor, view_);
  const std::string notice =
      view.notice && termRows > 0 ? noticeText(needs.controls.width, needs.controls.height) : "";
  // When the view, the size or the notice changes, shown_ no longer tells what each terminal cell
  // holds, so comparing with it would leave old cells standing. view_ is tested for a value before
  // it is read.
  const bool all = redrawAll_ || !view_ || view != *view_ || cols != shown_.cols() ||
                   rows != shown_.rows() || notice != notice_;
  view_ = view;
  notice_ = notice;
  // The terminal cell of the screen's top left (outside the terminal when
  // the view does not start there).
  originCol_ = view.termCol - view.shown.col;
  // A view that starts at screen row 10 and is drawn at terminal row 0 gives -10, so row 10 lands
  // on 0.
  originRow_ = view.termRow - view.shown.row;
  if (all) {
    ::werase(stdscr);
    shown_.resize(cols, rows);
    redrawAll_ = false;
    if (!notice.empty()) drawNotice(notice);
  }
  static_assert(std::has_unique_object_representations_v<Cell>, "rows compare as bytes");
  const Rect& part = view.shown;
  for (int r = part.row; r < part.row + part.height; ++r) {
    const Cell* row = &screen.at(part.col, r);
    Cell* was = &shown_.at(part.col, r);
    // Whole rows are compared first, so an unchanged row costs one memcmp() and no look or glyph
    // lookups.
    if (!all && std::memcmp(row, was, sizeof(Cell) * static_cast<std::size_t>(part.width)) == 0) {
      continue;
    }
    for (int c = 0; c < part.width; ++c) {
      const Cell& cell = row[c];
      if (!all && was[c] == cell) continue;
      // Recorded as it is drawn, so that the next present() can skip this cell.
      was[c] = cell;
      const Look& look = lookOf(cell);
      const Glyph& glyph = look.blank ? glyphs_[0] : glyphs_[cell.ch];
      const wchar_t text[2] = {glyph.ch, L'\0'};
      cchar_t cc;
      ::setcchar(&cc, text, static_cast<attr_t>(look.attrs | glyph.attrs), look.pair, nullptr);
      ::mvwadd_wch(stdscr, originRow_ + r, originCol_ + part.col + c, &cc);
    }
  }

  // A cursor outside the part shown is hidden, since its position has no cell on the terminal.
  const bool showCursor = cursor.visible && part.contains(cursor.col, cursor.row);
  if (showCursor) {
    ::wmove(stdscr, originRow_ + cursor.row, originCol_ + cursor.col);
  } else if (termRows > 0 && termCols > 0) {
    ::wmove(stdscr, termRows - 1, termCols - 1);  // out of the way, should it stay visible
  }
  ::wnoutrefresh(stdscr);
  // curs_set() is called only on a change; the initial -1 matches neither state, so the first
  // present() sets it.
  if (cursorVisibility_ != (showCursor ? 1 : 0)) {
    cursorVisibility_ = showCursor ? 1 : 0;
    ::curs_set(cursorVisibility_);
  }
  ::doupdate();
}

std::string TerminalBackend::shownRow(int row) const {
  std::string out;
  if (restored_) return out;
  ::set_term(screen_);
  if (row < 0 || row >= LINES) return out;
  int y, x;
  // Reading a cell with mvwin_wch() moves the window's cursor, so the position is kept here and
  // put back after the loop.
  getyx(curscr, y, x);
  for (int c = 0; c < COLS; ++c) {
    cchar_t cc;
    if (::mvwin_wch(curscr, row, c, &cc) != OK) break;
    // One element more than a cell can hold, and zeroed, so the loop below finds an end.
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs;
    short pair;
    if (::getcchar(&cc, text, &attrs, &pair, nullptr) == ERR) continue;
    for (wchar_t* p = text; *p != L'\0'; ++p) AppendUtf8(out, static_cast<char32_t>(*p));
  }
  ::wmove(curscr, y, x);  // curscr's cursor is where ncurses thinks the terminal's is
  return out;
}

TerminalBackend::ShownLook TerminalBackend::shownLook(int col, int row) const {
  ShownLook look;
  if (restored_) return look;
  ::set_term(screen_);
  int y, x;
  getyx(curscr, y, x);
  cchar_t cc;
  // A position outside the screen makes this call fail, and the look stays all false.
  if (::mvwin_wch(curscr, row, col, &cc) == OK) {
    look.underline = (cc.attr & A_UNDERLINE) != 0;
    look.reverse = (cc.attr & A_REVERSE) != 0;
    look.bold = (cc.attr & A_BOLD) != 0;
  }
  ::wmove(curscr, y, x);
  return look;
}

void TerminalBackend::bell() {
  if (restored_) return;
  ::set_term(screen_);
  ::beep();
}

void TerminalBackend::setClipboard(std::string_view cp437) {
  if (restored_) return;
  // Base64 digits include no control bytes, so nothing in the text can end the sequence before its
  // closing \x07.
  writeOut("\x1b]52;c;" + Base64(Cp437ToUtf8Text(cp437)) + "\x07");
}

}  // namespace quorvex
