#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <utility>

#include "common/composition.h"
#include "common/cp437.h"

namespace quorvex {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Parameters above this are not something a terminal sends for a key or a cell.
constexpr int kMaxParam = 99999;

unsigned char At(std::string_view in, std::size_t i) { return static_cast<unsigned char>(in[i]); }

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
int ModifierBits(int param) {
  if (param < 2) return 0;
  const int m = param - 1;
  int bits = 0;
  if (m & 1) bits |= shift::kShift;
  if (m & (2 | 8)) bits |= shift::kAlt;
  if (m & 4) bits |= shift::kCtrl;
  return bits;
}

// The numeric parameters of a CSI sequence; an empty field is -1. Nothing
// when a field holds anything but digits (sub-parameters, private marks).
std::optional<std::vector<int>> Params(std::string_view text) {
  std::vector<int> values;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      values.push_back(value);
      value = -1;
      if (values.size() > 16) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > kMaxParam) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  values.push_back(value);
  return values;
}

int Param(const std::vector<int>& p, std::size_t i) { return i < p.size() ? p[i] : -1; }

// Adds modifier bits to a key event by the one rule for Alt: Alt+key is a
// command (an access key, a menu), so it has no character. False when that
// leaves nothing (a character without a key code of its own): the caller
// drops the event, which would otherwise reach the forms empty.
bool AddModifiers(InputEvent& e, int mods) {
  e.shift |= mods;
  if (e.shift & shift::kAlt) e.ch = 0;
  return e.key != 0 || e.ch != 0;
}

// The key of a cursor or function key final byte (CSI or SS3), 0 for none.
int KeyOfFinal(unsigned char f) {
  switch (f) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return key::kEnd;
    case 'P':
      return key::kF1;
    case 'Q':
      return key::kF2;
    case 'R':
      return key::kF3;
    case 'S':
      return key::kF4;
    default:
      return 0;
  }
}

// The key of ESC [ n ~, 0 for none.
int KeyOfTilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::kHome;
    case 2:
      return key::kInsert;
    case 3:
      return key::kDelete;
    case 4:
    case 8:
      return key::kEnd;
    case 5:
      return key::kPageUp;
    case 6:
      return key::kPageDown;
    case 23:
      return key::kF11;
    case 24:
      return key::kF12;
    default:
      if (n >= 11 && n <= 15) return key::kF1 + (n - 11);
      if (n >= 17 && n <= 21) return key::kF6 + (n - 17);
      return 0;
  }
}

// A key reported with its modifiers as a character code (xterm's
// "modifyOtherKeys" CSI 27 ; m ; c ~ and the CSI c ; m u form): terminals
// that send these can tell Ctrl+M from Enter and Ctrl+I from Tab.
std::optional<InputEvent> ModifiedChar(int code, int mods) {
  InputEvent e;
  if (code == '\r') {
    e = InputEvent::Key(key::kEnter, 0, '\r');
  } else if (code == '\t') {
    e = InputEvent::Key(key::kTab, 0, '\t');
  } else if (code == 27) {
    e = InputEvent::Key(key::kEscape, 0, 27);
  } else if (code == 8 || code == 127) {
    e = InputEvent::Key(key::kBackspace, 0, 8);
  } else if (code >= 32 && code < 127) {
    e = KeyForChar(static_cast<std::uint8_t>(code));
  } else {
    const auto byte = code > 127 ? UnicodeToCp437(static_cast<char32_t>(code)) : std::nullopt;
    if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
    e = KeyForChar(*byte);
  }
  const bool letter = e.key >= 'A' && e.key <= 'Z' && e.ch != 0;
  if (mods & shift::kCtrl) {
    e.ch = letter ? e.key - 'A' + 1 : 0;
  } else if ((mods & shift::kShift) && letter) {
    e.ch = e.key;
  }
  if (!AddModifiers(e, mods)) return std::nullopt;
  return e;
}

// A mouse report's button byte (SGR, or X10 less 32) as an event; nothing
// for what the forms have no use for (horizontal wheel, extra buttons).
std::optional<InputEvent> MouseEvent(int b, int x, int y, bool release) {
  if (b < 0 || b > 255 || x < 1 || y < 1) return std::nullopt;
  int mods = 0;
  if (b & 4) mods |= shift::kShift;
  if (b & 8) mods |= shift::kAlt;
  if (b & 16) mods |= shift::kCtrl;
  const int low = b & 3;
  constexpr int kButtons[] = {1, 4, 2, 0};  // left, middle, right, none
  if (b & 128) return std::nullopt;
  if (b & 64) {
    if (release || low > 1) return std::nullopt;
    return InputEvent::Mouse(low == 0 ? MouseAction::kWheelUp : MouseAction::kWheelDown, x - 1,
                             y - 1, 0, mods);
  }
  if (b & 32) return InputEvent::Mouse(MouseAction::kMove, x - 1, y - 1, kButtons[low], mods);
  if (low == 3) {
    // X10 reports a release without saying which button.
    return InputEvent::Mouse(MouseAction::kRelease, x - 1, y - 1, 1, mods);
  }
  return InputEvent::Mouse(release ? MouseAction::kRelease : MouseAction::kPress, x - 1, y - 1,
                           kButtons[low], mods);
}

using Utf8 = InputDecoder::Char;

// One UTF-8 character at the start of `in`.
Utf8 DecodeUtf8(std::string_view in) {
  const unsigned char lead = At(in, 0);
  std::size_t length;
  char32_t ch;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return {Utf8::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return {Utf8::kIncomplete, 0, 0};
    const unsigned char c = At(in, i);
    bool ok = (c & 0xC0) == 0x80;
    if (i == 1) {
      // Overlong forms, surrogates and code points above U+10FFFF.
      if (lead == 0xE0 && c < 0xA0) ok = false;
      if (lead == 0xED && c >= 0xA0) ok = false;
      if (lead == 0xF0 && c < 0x90) ok = false;
      if (lead == 0xF4 && c >= 0x90) ok = false;
    }
    if (!ok) return {Utf8::kInvalid, i, 0};
    ch = (ch << 6) | (c & 0x3F);
  }
  return {Utf8::kComplete, length, ch};
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  for (char b : bytes) {
    if (skipping_) {
      const unsigned char u = static_cast<unsigned char>(b);
      if (u >= 0x20 && u <= 0x3F) continue;  // parameter and intermediate bytes
      skipping_ = false;
      if (u >= 0x40 && u <= 0x7E) continue;  // its final byte
    }
    held_.push_back(b);
    drain(out, false);
  }
}

void InputDecoder::flush(std::vector<InputEvent>& out) {
  skipping_ = false;
  drain(out, true);
}

int InputDecoder::takeRefused() { return std::exchange(refused_, 0); }

void InputDecoder::drain(std::vector<InputEvent>& out, bool final) {
  waitsForMark_ = false;
  while (!held_.empty()) {
    const Step step = parse(held_, final, out);
    if (step.used == 0) {
      // Every parser takes something once the delay passed; and no
      // sequence that is still undecided is this long.
      if (final || held_.size() >= kMaxHeld) held_.clear();
      return;
    }
    held_.erase(0, std::min(step.used, held_.size()));
  }
}

InputDecoder::Step InputDecoder::parse(std::string_view in, bool final,
                                       std::vector<InputEvent>& out) {
  if (paste_) return parsePaste(in, final, out);
  if (At(in, 0) == kEsc) return parseEscape(in, final, out);
  return parsePlain(in, final, false, out);
}

InputDecoder::Step InputDecoder::parsePlain(std::string_view in, bool final, bool alt,
                                            std::vector<InputEvent>& out) {
  auto emit = [&](InputEvent e) {
    if (AddModifiers(e, alt ? shift::kAlt : 0)) out.push_back(std::move(e));
  };
  const unsigned char u = At(in, 0);
  if (u == '\r' || u == '\n') {
    emit(InputEvent::Key(key::kEnter, 0, '\r'));
  } else if (u == '\t') {
    emit(InputEvent::Key(key::kTab, 0, '\t'));
  } else if (u == 8 || u == 0x7F) {
    emit(InputEvent::Key(key::kBackspace, 0, 8));
  } else if (u == 0) {
    emit(InputEvent::Key(key::kSpace, shift::kCtrl, 0));
  } else if (u <= 26) {
    emit(InputEvent::Key('A' + u - 1, shift::kCtrl, u));
  } else if (u < 0x20) {
    // Ctrl with \ ] ^ _ (and a stray Esc after Alt): no key of the forms.
  } else {
    return parseCharacter(in, final, alt, out);
  }
  return {1};
}

InputDecoder::Char InputDecoder::decodeChar(std::string_view in) const {
  const unsigned char lead = At(in, 0);
  if (lead < 0x80) return {Char::kComplete, 1, lead};
  if (charset_ == Charset::kUtf8) return DecodeUtf8(in);
  // The locale's own character set (Latin-1, say), as the C library reads it.
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, in.data(), in.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return {Char::kIncomplete, 0, 0};
  if (n == static_cast<std::size_t>(-1) || n == 0) return {Char::kInvalid, 1, 0};
  return {Char::kComplete, n, static_cast<char32_t>(wide)};
}

std::optional<InputDecoder::Char> InputDecoder::markAt(std::string_view in, bool final,
                                                       bool& wait) const {
  wait = false;
  if (in.empty()) {
    wait = !final;
    return std::nullopt;
  }
  if (At(in, 0) < 0x80) return std::nullopt;  // no mark is ASCII
  const Char c = decodeChar(in);
  if (c.status == Char::kIncomplete) {
    wait = !final;
    return std::nullopt;
  }
  if (c.status != Char::kComplete || !IsCombiningMark(CanonicalSingleton(c.ch)))
    return std::nullopt;
  return c;
}

InputDecoder::Step InputDecoder::parseCharacter(std::string_view in, bool final, bool alt,
                                                std::vector<InputEvent>& out) {
  const Char c = decodeChar(in);
  if (c.status == Char::kIncomplete) {
    if (!final) return {0};
    ++refused_;
    return {in.size()};
  }
  if (c.status == Char::kInvalid) {
    ++refused_;
    return {c.length};
  }
  char32_t ch = CanonicalSingleton(c.ch);
  std::size_t used = c.length;
  // A letter that a combining mark may follow waits for the character after
  // it, so that the pair becomes the one letter it stands for (NFC). No
  // letter of the code page has two marks: a letter with two is refused
  // whole. (Alt and a letter is a command: it never waits.)
  if (!alt && TakesCombiningMark(ch)) {
    bool wait = false;
    const std::optional<Char> mark = markAt(in.substr(used), final, wait);
    if (wait) {
      waitsForMark_ = in.size() == used;
      return {0};
    }
    if (mark) {
      used += mark->length;
      const std::optional<Char> second = markAt(in.substr(used), final, wait);
      if (wait) {
        waitsForMark_ = in.size() == used;
        return {0};
      }
      const std::optional<char32_t> composed =
          second ? std::nullopt : Compose(ch, CanonicalSingleton(mark->ch));
      if (second) used += second->length;
      if (!composed) {
        ++refused_;
        return {used};
      }
      ch = *composed;
    }
  }
  const auto byte = UnicodeToCp437(ch);
  if (!byte || *byte < 0x20 || *byte == 0x7F) {
    ++refused_;
    return {used};
  }
  InputEvent e = KeyForChar(*byte);
  if (AddModifiers(e, alt ? shift::kAlt : 0)) out.push_back(std::move(e));
  return {used};
}

InputDecoder::Step InputDecoder::parseEscape(std::string_view in, bool final,
                                             std::vector<InputEvent>& out) {
  if (in.size() == 1) {
    if (!final) return {0};
    out.push_back(InputEvent::Key(key::kEscape, 0, kEsc));
    return {1};
  }
  const unsigned char next = At(in, 1);
  if (next == '[') return parseCsi(in, final, out);
  if (next == 'O') return parseSs3(in, final, out);
  if (next == kEsc) {
    // Some terminals send Alt+cursor key as ESC and the key's sequence.
    if (in.size() == 2 && !final) return {0};
    if (in.size() >= 3 && (At(in, 2) == '[' || At(in, 2) == 'O')) {
      std::vector<InputEvent> inner;
      const Step step = parse(in.substr(1), final, inner);
      if (step.used == 0) return {0};
      for (auto& e : inner)
        if (e.kind != InputEvent::Kind::kKey || AddModifiers(e, shift::kAlt))
          out.push_back(std::move(e));
      return {step.used + 1};
    }
    out.push_back(InputEvent::Key(key::kEscape, 0, kEsc));
    return {1};
  }
  const Step step = parsePlain(in.substr(1), final, true, out);
  if (step.used == 0) return {0};
  return {step.used + 1};
}

InputDecoder::Step InputDecoder::parseCsi(std::string_view in, bool final,
                                          std::vector<InputEvent>& out) {
  const std::size_t n = in.size();
  if (n == 2) return {final ? n : 0};  // Alt+[ alone: no key of the forms
  const unsigned char first = At(in, 2);
  if (first == 'M') {
    // X10 mouse report: three raw bytes follow.
    if (n < 6) return {final ? n : 0};
    if (auto e = MouseEvent(At(in, 3) - 32, At(in, 4) - 32, At(in, 5) - 32, false)) {
      out.push_back(std::move(*e));
    }
    return {6};
  }
  if (first == '[') {
    // The Linux console's F1..F5: ESC [ [ A .. E.
    if (n < 4) return {final ? n : 0};
    const unsigned char f = At(in, 3);
    if (f >= 'A' && f <= 'E') out.push_back(InputEvent::Key(key::kF1 + (f - 'A')));
    return {4};
  }
  std::size_t j = 2;
  while (j < n && At(in, j) >= 0x30 && At(in, j) <= 0x3F) ++j;
  const std::size_t paramsEnd = j;
  while (j < n && At(in, j) >= 0x20 && At(in, j) <= 0x2F) ++j;
  if (j == n) {
    if (final) return {n};
    if (n >= kMaxHeld) {
      // Longer than any key or report: drop it up to its final byte.
      skipping_ = true;
      return {n};
    }
    return {0};
  }
  const unsigned char f = At(in, j);
  // A stray byte breaks the sequence off: drop what came before it and read
  // the stray byte as itself.
  if (f < 0x40 || f > 0x7E) return {j};
  const Step done{j + 1};
  if (j != paramsEnd) return done;  // intermediate bytes: nothing we asked for

  std::string_view params = in.substr(2, paramsEnd - 2);
  if (!params.empty() && params[0] == '<') {
    if (f != 'M' && f != 'm') return done;
    const auto p = Params(params.substr(1));
    if (!p || p->size() != 3) return done;
    if (auto e = MouseEvent((*p)[0], (*p)[1], (*p)[2], f == 'm')) out.push_back(std::move(*e));
    return done;
  }
  const auto p = Params(params);
  if (!p) return done;
  const int mods = ModifierBits(Param(*p, 1));
  if ((f == '~' && Param(*p, 0) == 27) || f == 'u') {
    const int code = f == 'u' ? Param(*p, 0) : Param(*p, 2);
    if (auto e = ModifiedChar(code, mods)) out.push_back(std::move(*e));
  } else if (f == '~') {
    const int n0 = Param(*p, 0);
    if (n0 == 200) {
      paste_ = true;
    } else if (int code = KeyOfTilde(n0)) {
      out.push_back(InputEvent::Key(code, mods));
    }
  } else if (f == 'Z') {
    InputEvent e = InputEvent::Key(key::kTab, shift::kShift, '\t');
    if (AddModifiers(e, mods)) out.push_back(std::move(e));
  } else if (int code = KeyOfFinal(f)) {
    out.push_back(InputEvent::Key(code, mods));
  }
  return done;
}

InputDecoder::Step InputDecoder::parseSs3(std::string_view in, bool final,
                                          std::vector<InputEvent>& out) {
  const std::size_t n = in.size();
  auto altShiftO = [&] {
    out.push_back(InputEvent::Key('O', shift::kShift | shift::kAlt));
    return Step{2};
  };
  // Some terminals put a modifier digit between ESC O and the final byte.
  std::size_t j = 2;
  int modifier = -1;
  while (j < n && j < 4 && At(in, j) >= '0' && At(in, j) <= '9') {
    modifier = (modifier < 0 ? 0 : modifier * 10) + (At(in, j) - '0');
    ++j;
  }
  if (j == n) {
    if (!final) return {0};
    if (n == 2) return altShiftO();
    return {n};
  }
  const unsigned char f = At(in, j);
  if (f < 0x40 || f > 0x7E) {
    if (j == 2) return altShiftO();
    return {j};
  }
  const int mods = ModifierBits(modifier);
  if (int code = KeyOfFinal(f)) {
    out.push_back(InputEvent::Key(code, mods));
  } else if (f == 'M') {
    InputEvent e = InputEvent::Key(key::kEnter, 0, '\r');  // keypad Enter
    if (AddModifiers(e, mods)) out.push_back(std::move(e));
  } else if (f >= 'j' && f <= 'y') {
    if (auto e = ModifiedChar(f - 0x40, mods))
      out.push_back(std::move(*e));  // keypad * + , - . / 0..9
  } else if (f == 'X') {
    if (auto e = ModifiedChar('=', mods)) out.push_back(std::move(*e));
  }
  return {j + 1};
}

InputDecoder::Step InputDecoder::parsePaste(std::string_view in, bool final,
                                            std::vector<InputEvent>& out) {
  const std::size_t first = out.size();
  auto pasted = [&](Step step) {
    for (std::size_t i = first; i < out.size(); ++i) out[i].pasted = true;
    return step;
  };
  const unsigned char u = At(in, 0);
  if (u == kEsc) {
    const std::size_t m = std::min(in.size(), kPasteEnd.size());
    if (in.substr(0, m) != kPasteEnd.substr(0, m)) return {1};  // no sequences inside a paste
    if (m == kPasteEnd.size()) {
      paste_ = false;
      return {m};
    }
    return {final ? in.size() : 0};
  }
  if (u == '\r') {
    if (in.size() == 1 && !final) return {0};
    out.push_back(InputEvent::Key(key::kEnter, 0, '\r'));
    return pasted({in.size() >= 2 && in[1] == '\n' ? 2u : 1u});
  }
  if (u == '\n' || u == '\t') return pasted(parsePlain(in, final, false, out));
  if (u < 0x20 || u == 0x7F) return {1};
  return pasted(parsePlain(in, final, false, out));
}

}  // namespace quorvex
