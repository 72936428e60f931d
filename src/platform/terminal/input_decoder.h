// The terminal's input bytes turned into input events.
//
// A pure state machine: no I/O, no clock. The backend feeds it whatever
// read() returned and asks it whether bytes are held back; a lone Esc looks
// like the start of a sequence, so when nothing follows within kEscapeDelay
// the backend calls flush() and the held bytes count as what they are alone.
//
// What it understands:
// - Characters in the terminal's character set (UTF-8, or the locale's own
//   where that is not UTF-8: see Charset), as key strokes of their code page
//   437 byte (letters with key codes 65..90, Shift for capitals; digits
//   48..57). A character with no byte, or whose byte is a control byte (it
//   would read as Enter, Esc or Backspace to a key handler), is refused:
//   dropped and counted. So are wide characters (no code page 437 byte is
//   wide) and characters of no width (zero-width spaces, joiners, a
//   combining mark on its own).
// - A letter and a combining mark after it (e and U+0301, as some input
//   methods send é) as the one composed letter (NFC, composition.h); a
//   letter with a mark that composes to nothing of the code page (a and
//   U+0303, ã; S and U+030C, Š), or with two marks, is refused whole. So
//   that the pair is seen whole however the bytes arrive, a Latin letter is
//   held until the next byte comes or flush() is called (waitsOnlyForAMark
//   tells the backend that nothing else is held); a mark after anything
//   else is a character of its own, and refused.
// - Enter (CR, LF), Tab, Shift+Tab (ESC [ Z), Backspace (127 and 8), Esc,
//   Ctrl+letter (bytes 1..26 but for 8, 9, 10 and 13; ch is the control
//   byte), Ctrl+Space (byte 0), Alt+key (ESC and the key).
// - One rule for Alt, whatever form it came in (ESC and the key, ESC and a
//   key's sequence, a modifier parameter): a key event with Alt has no
//   character (ch 0), and one that would then be empty (Alt with a
//   character that has no key code of its own) is dropped. No key event
//   ever has both key code and character 0.
// - Cursor and editing keys and F1..F12 in their CSI and SS3 forms, with
//   xterm modifier parameters (ESC [ 1 ; 5 A is Ctrl+Up).
// - Keys with modifiers reported as character codes (CSI 27 ; m ; c ~ and
//   CSI c ; m u), where a terminal is set to send them: Ctrl+M apart from
//   Enter, Ctrl+I apart from Tab.
// - SGR mouse reports (ESC [ < b ; x ; y M or m) and the older X10 form
//   (ESC [ M b x y), with 1-based terminal cells turned 0-based.
// - Bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~): every character inside
//   comes out as a key stroke with pasted = true, a line end (CR, LF or
//   CR LF) as Enter with pasted = true; other control bytes and escape
//   sequences inside a paste are dropped, so a paste cannot act as keys.
// Unknown or malformed sequences are dropped whole. However long the input,
// the decoder never holds more than kMaxHeld bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/input_event.h"

namespace quorvex {

class InputDecoder {
 public:
  // How the terminal sends the characters beyond ASCII: in UTF-8, or in the
  // character set of the C library's current LC_CTYPE locale (ISO 8859-1,
  // say), read with mbrtowc. Escape sequences are ASCII in either.
  enum class Charset { kUtf8, kLocale };
  // One character at the start of some bytes.
  struct Char {
    enum Status { kComplete, kIncomplete, kInvalid } status;
    std::size_t length;  // bytes taken (kComplete) or to drop (kInvalid)
    char32_t ch;
  };

  explicit InputDecoder(Charset charset = Charset::kUtf8) : charset_(charset) {}

  // How long a lone Esc waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};
  // The most bytes ever held back between calls.
  static constexpr std::size_t kMaxHeld = 48;

  // Decodes `bytes`, appending each complete event to `out`. Bytes that may
  // start a longer sequence are held until more come or flush() is called.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // True when bytes are held back: if nothing more arrives within
  // kEscapeDelay, call flush().
  bool pending() const { return !held_.empty() || skipping_; }
  // The delay passed: a held Esc is the Esc key, Esc and one key is Alt and
  // that key, and an unfinished sequence is dropped (an over-long one
  // being skipped ends here too).
  void flush(std::vector<InputEvent>& out);
  // The number of characters refused since the last call (the backend
  // beeps for them), and resets it.
  int takeRefused();
  // The held bytes are a whole letter (with its mark) that only a combining
  // mark could still change. A terminal sends a letter and its mark in one
  // write, so the backend flushes at once when no byte is waiting, rather
  // than holding every typed letter for the Esc delay.
  bool waitsOnlyForAMark() const { return waitsForMark_ && !held_.empty(); }
  // Inside a bracketed paste.
  bool inPaste() const { return paste_; }
  std::size_t heldBytes() const { return held_.size(); }

 private:
  // How a parse of the held bytes ended: `used` bytes were taken (0: more
  // bytes are needed to decide).
  struct Step {
    std::size_t used = 0;
  };
  void drain(std::vector<InputEvent>& out, bool final);
  Step parse(std::string_view in, bool final, std::vector<InputEvent>& out);
  Step parsePaste(std::string_view in, bool final, std::vector<InputEvent>& out);
  Step parseEscape(std::string_view in, bool final, std::vector<InputEvent>& out);
  Step parseCsi(std::string_view in, bool final, std::vector<InputEvent>& out);
  Step parseSs3(std::string_view in, bool final, std::vector<InputEvent>& out);
  // A key that is one byte or one character; `alt` adds Alt.
  Step parsePlain(std::string_view in, bool final, bool alt, std::vector<InputEvent>& out);
  // A printable character, with the combining mark that may follow it.
  Step parseCharacter(std::string_view in, bool final, bool alt, std::vector<InputEvent>& out);
  Char decodeChar(std::string_view in) const;
  // The combining mark at the start of `in`, if one is; `wait` when the
  // bytes end before that can be told.
  std::optional<Char> markAt(std::string_view in, bool final, bool& wait) const;

  Charset charset_;

  std::string held_;
  bool paste_ = false;
  bool skipping_ = false;  // inside an over-long CSI sequence, dropping it to its end
  int refused_ = 0;
  bool waitsForMark_ = false;  // the last parse stopped after a whole letter
};

}  // namespace quorvex
