// Canonical composition (Unicode NFC) as far as code page 437 needs it.
//
// Some input methods and most texts copied from file names send an accented
// letter decomposed: the letter, then a combining mark (e and U+0301 for é).
// The program's text holds one code page 437 byte per character, so such a
// pair has to become the one precomposed character before it can be taken.
// The table holds every pair whose composition is a letter of code page 437
// (é è ê ë á à â ä å í ì î ï ó ò ô ö ú ù û ü ÿ ñ ç and their capitals that
// the code page has), and the characters NFC replaces by one of its own
// (the Ohm and Angstrom signs, the Kelvin sign, the Greek question mark and
// ano teleia); pairs that compose to anything else are not needed: the
// result would have no byte either.
#pragma once

#include <optional>

namespace quorvex {

// Whether `ch` is a combining mark: it belongs to the character before it
// and has no cell of its own.
bool IsCombiningMark(char32_t ch);

// The character NFC puts in place of `ch` on its own (U+2126 OHM SIGN is
// U+03A9 GREEK CAPITAL LETTER OMEGA); `ch` itself for almost every character.
char32_t CanonicalSingleton(char32_t ch);

// Whether `ch` is a letter that decomposed text follows with a combining
// mark: the Latin letters A to Z and a to z, the bases of every letter of the
// code page that has a mark (and of many that it does not have, such as S
// and U+030C for Š).
bool TakesCombiningMark(char32_t ch);

// `base` followed by the combining mark `mark`, composed; nothing when the
// pair does not compose to a code page 437 letter.
std::optional<char32_t> Compose(char32_t base, char32_t mark);

}  // namespace quorvex
