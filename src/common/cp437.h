// Code page 437: the program's one-byte text, and its Unicode glyphs.
//
// Inside the program every text is code page 437 bytes, one byte per screen
// cell. The glyph table covers all 256 bytes, the control bytes 0 to 31 and
// 127 included (0 is a blank, 1 is a smiling face, 16 and 17 the link
// triangles), so that a byte always draws as a visible character and never
// acts as a terminal control.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvex {

// The Unicode glyph of a code page 437 byte.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte of a Unicode character, if it has one. Printable
// ASCII maps to itself; control characters map to nothing. A character that
// NFC replaces by another (the Ohm sign) and a few look-alikes (Greek beta
// and mu, the n-ary sum) take the byte of the one they stand for.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// A code page 437 text as UTF-8, every byte drawn as its glyph (for the
// screen and for tests that read the screen).
std::string Cp437ToUtf8(std::string_view text);
// The same, appended to `out`.
void AppendCp437AsUtf8(std::string& out, std::string_view text);

// A code page 437 text as UTF-8 for files and the database: the same as
// Cp437ToUtf8 except that tab, line feed, form feed and carriage return stay
// control characters, as a printed document needs them.
std::string Cp437ToUtf8Text(std::string_view text);

// A UTF-8 text as code page 437, composed as NFC composes it (e and U+0301
// are é; see composition.h). A character without a byte becomes
// `replacement`; a malformed UTF-8 sequence gives one replacement per bad byte.
// Line feed, carriage return, tab and form feed are kept as they are.
std::string Utf8ToCp437(std::string_view text, char replacement = '?');

// The same conversion into `out`, as far as it holds: the number of bytes
// written, at most out.size() (the rest of the text is dropped).
std::size_t Utf8ToCp437Into(std::string_view text, std::span<char> out, char replacement = '?');

// Encodes one code point as UTF-8, appended to `out`.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace quorvex
