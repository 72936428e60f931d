/*
 * Feeds terminal bytes to InputDecoder and compares the resulting key and mouse events, written as
 * short texts, with the expected ones. Tables of byte strings drive one parameterized test that
 * decodes each row both whole and byte by byte; separate tests cover accented letters, locale
 * character sets, sequences and pastes split over reads, and random input. What carries over
 * between calls lives in the decoder: feed may hold back an unfinished sequence or a letter, flush
 * stands for the Esc delay running out, and takeRefused hands over the count of refused input.
 */
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/latin1_locale.h"

namespace quorvex {
namespace {

// An event as a short text, so that a failing case shows what came out.
std::string Describe(const InputEvent& e) {
  std::string s;
  if (e.kind == InputEvent::Kind::kMouse) {
    // Indexed by the numeric value of the mouse action, so the names must stay in the order of
    // that enum; a reordering there would mislabel events here.
    static const char* kActions[] = {"press", "release", "move", "wheelup", "wheeldown"};
    s = std::string("mouse ") + kActions[static_cast<int>(e.mouse)] + " b" +
        std::to_string(e.button) + " " + std::to_string(e.col) + "," + std::to_string(e.row);
  } else {
    // Both numbers are decimal: key is the key code and ch the character's byte in the code page,
    // with 0 for none. A typed "a" reads "key 65 ch 97", and a typed é "key 0 ch 130".
    s = "key " + std::to_string(e.key) + " ch " + std::to_string(e.ch);
  }
  // The suffixes come in a fixed order, shift, ctrl, alt, then pasted, and the tables must spell
  // them that way: "+shift +ctrl" matches, "+ctrl +shift" never does.
  if (e.shift & shift::kShift) s += " +shift";
  if (e.shift & shift::kCtrl) s += " +ctrl";
  if (e.shift & shift::kAlt) s += " +alt";
  if (e.pasted) s += " pasted";
  return s;
}

// Comparing lists of texts lets googletest print both sides readably and show which event differs.
std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(Describe(e));
  return out;
}

// One row of a table. A row with flush false also states what must come out at once: a lone Esc
// expects no event without the delay and key 27 with it.
struct Case {
  const char* name;
  std::string bytes;
  bool flush;  // the Esc delay passes after the bytes
  std::vector<std::string> events;
  // Rows that leave this out expect no refusal at all, so the test also catches input that is
  // counted although it should be ignored quietly.
  int refused = 0;
};

class DecoderCase : public ::testing::TestWithParam<Case> {};

// The caller passes the decoder in so that it can still ask for the refused count and for held
// bytes after decoding.
std::vector<InputEvent> DecodeWhole(const Case& c, InputDecoder& d) {
  std::vector<InputEvent> out;
  d.feed(c.bytes, out);
  if (c.flush) d.flush(out);
  return out;
}

// Each half uses a fresh decoder, so nothing held or counted in the first can reach the second.
TEST_P(DecoderCase, DecodesAsOneReadAndByteByByte) {
  const Case& c = GetParam();
  {
    InputDecoder d;
    auto out = DecodeWhole(c, d);
    EXPECT_EQ(Describe(out), c.events) << "as one read";
    EXPECT_EQ(d.takeRefused(), c.refused);
    // takeRefused reads and clears in one step; a count that stayed would be reported again at the
    // next call.
    EXPECT_EQ(d.takeRefused(), 0) << "the count resets";
    // Checked only for rows that flush, since others may rightly end with bytes still held, as
    // "LoneEscWaits" does.
    EXPECT_FALSE(c.flush && d.pending()) << "nothing held after the delay";
  }
  {
    // The terminal may hand over a sequence in any pieces.
    InputDecoder d;
    std::vector<InputEvent> out;
    // The view is given its length, so a NUL byte (Ctrl+Space) is passed on like any other instead
    // of ending the text.
    for (char b : c.bytes) d.feed(std::string_view(&b, 1), out);
    // The delay passes once, after the last byte. A flush between the pieces would end an open
    // sequence early and turn its leading Esc into a key.
    if (c.flush) d.flush(out);
    EXPECT_EQ(Describe(out), c.events) << "byte by byte";
    EXPECT_EQ(d.takeRefused(), c.refused);
  }
}

// Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b5"
// would be one escape, not Esc and 5. Rows with a plain letter set flush because a letter is held
// until the next byte or the delay. For broken UTF-8 the refused count goes by where decoding
// starts again: the overlong pair counts 2 and the surrogate 3, while a sequence cut short by the
// delay counts 1. A well-formed character without a usable byte, such as the euro sign, counts 1.
// With Alt, ch is 0.
const Case kKeys[] = {
    {"SmallLetter", "a", true, {"key 65 ch 97"}},
    {"CapitalLetter", "Z", true, {"key 90 ch 90 +shift"}},
    {"Digit", "7", false, {"key 55 ch 55"}},
    {"Space", " ", false, {"key 32 ch 32"}},
    {"Punctuation", "!", false, {"key 0 ch 33"}},
    {"EnterCr", "\r", false, {"key 13 ch 13"}},
    {"EnterLf", "\n", false, {"key 13 ch 13"}},
    {"Tab", "\t", false, {"key 9 ch 9"}},
    {"ShiftTab", "\x1b[Z", false, {"key 9 ch 9 +shift"}},
    {"BackspaceDel", "\x7f", false, {"key 8 ch 8"}},
    {"BackspaceBs", "\x08", false, {"key 8 ch 8"}},
    {"LoneEscWaits", "\x1b", false, {}},
    {"LoneEscAfterDelay", "\x1b", true, {"key 27 ch 27"}},
    {"TwoEscAfterDelay", "\x1b\x1b", true, {"key 27 ch 27", "key 27 ch 27"}},
    {"AltLetter", "\x1bx", false, {"key 88 ch 0 +alt"}},
    {"AltCapital", "\x1bX", false, {"key 88 ch 0 +shift +alt"}},
    {"AltDigit",
     "\x1b"
     "5",
     false,
     {"key 53 ch 0 +alt"}},
    {"AltEnter", "\x1b\r", false, {"key 13 ch 0 +alt"}},
    {"AltCtrlLetter", "\x1b\x06", false, {"key 70 ch 0 +ctrl +alt"}},
    {"AltPunctuationHasNoKey", "\x1b-a", true, {"key 65 ch 97"}},
    {"AltShiftOAfterDelay", "\x1bO", true, {"key 79 ch 0 +shift +alt"}},
    {"AltBracketAfterDelay", "\x1b[", true, {}},
    {"CtrlA", "\x01", false, {"key 65 ch 1 +ctrl"}},
    {"CtrlC", "\x03", false, {"key 67 ch 3 +ctrl"}},
    {"CtrlZ", "\x1a", false, {"key 90 ch 26 +ctrl"}},
    {"CtrlSpace", std::string(1, '\0'), false, {"key 32 ch 0 +ctrl"}},
    {"CtrlBackslashIgnored",
     "\x1c"
     "a",
     true,
     {"key 65 ch 97"}},
    {"AccentedLetter", "\xc3\xa9", false, {"key 0 ch 130"}},
    {"LightShade", "\xe2\x96\x91", false, {"key 0 ch 176"}},
    {"SharpSLookAlike", "\xce\xb2", false, {"key 0 ch 225"}},
    {"EuroHasNoByte",
     "\xe2\x82\xac"
     "a",
     true,
     {"key 65 ch 97"},
     1},
    {"ControlGlyphRefused", "\xe2\x86\x90\xe2\x99\xaa", false, {}, 2},
    {"HouseGlyphRefused", "\xe2\x8c\x82", false, {}, 1},
    {"StrayContinuation",
     "\x80"
     "b",
     true,
     {"key 66 ch 98"},
     1},
    {"BadLead", "\xff", false, {}, 1},
    {"BrokenTwoByte", "\xc3(", false, {"key 0 ch 40"}, 1},
    {"Overlong", "\xc0\xaf", false, {}, 2},
    {"Surrogate", "\xed\xa0\x80", false, {}, 3},
    {"TruncatedAtDelay", "\xe2\x96", true, {}, 1},
    {"AltAccentHasNoKey", "\x1b\xc3\xa9", false, {}},
};
// The prefix keeps the tables apart, so a row runs as
// Keys/DecoderCase.DecodesAsOneReadAndByteByByte/LoneEscWaits. Within one table the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, DecoderCase, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The modifier parameter is 1 plus a sum of bits: 1 for Shift, 2 for Alt, 4 for Ctrl, 8 for Meta.
// So 5 is Ctrl, 6 is Shift with Ctrl, and 9 is Meta, reported as Alt. An unknown sequence must be
// swallowed up to its final byte without harming what follows: "\x1b[99qa" gives just the letter
// a. No row here sets refused, so a dropped sequence is not counted as a refused character.
const Case kSequences[] = {
    {"UpCsi", "\x1b[A", false, {"key 38 ch 0"}},
    {"DownCsi", "\x1b[B", false, {"key 40 ch 0"}},
    {"RightCsi", "\x1b[C", false, {"key 39 ch 0"}},
    {"LeftCsi", "\x1b[D", false, {"key 37 ch 0"}},
    {"UpSs3", "\x1bOA", false, {"key 38 ch 0"}},
    {"LeftSs3", "\x1bOD", false, {"key 37 ch 0"}},
    {"ShiftUp", "\x1b[1;2A", false, {"key 38 ch 0 +shift"}},
    {"AltLeft", "\x1b[1;3D", false, {"key 37 ch 0 +alt"}},
    {"CtrlRight", "\x1b[1;5C", false, {"key 39 ch 0 +ctrl"}},
    {"CtrlShiftDown", "\x1b[1;6B", false, {"key 40 ch 0 +shift +ctrl"}},
    {"MetaCountsAsAlt", "\x1b[1;9A", false, {"key 38 ch 0 +alt"}},
    {"AltUpAsEscPrefix", "\x1b\x1b[A", false, {"key 38 ch 0 +alt"}},
    {"HomeCsi", "\x1b[H", false, {"key 36 ch 0"}},
    {"EndCsi", "\x1b[F", false, {"key 35 ch 0"}},
    {"HomeSs3", "\x1bOH", false, {"key 36 ch 0"}},
    {"EndSs3", "\x1bOF", false, {"key 35 ch 0"}},
    {"Home1", "\x1b[1~", false, {"key 36 ch 0"}},
    {"End4", "\x1b[4~", false, {"key 35 ch 0"}},
    {"Home7", "\x1b[7~", false, {"key 36 ch 0"}},
    {"End8", "\x1b[8~", false, {"key 35 ch 0"}},
    {"CtrlHome", "\x1b[1;5H", false, {"key 36 ch 0 +ctrl"}},
    {"Insert", "\x1b[2~", false, {"key 45 ch 0"}},
    {"Delete", "\x1b[3~", false, {"key 46 ch 0"}},
    {"ShiftDelete", "\x1b[3;2~", false, {"key 46 ch 0 +shift"}},
    {"PageUp", "\x1b[5~", false, {"key 33 ch 0"}},
    {"CtrlPageDown", "\x1b[6;5~", false, {"key 34 ch 0 +ctrl"}},
    {"F1Ss3", "\x1bOP", false, {"key 112 ch 0"}},
    {"F4Ss3", "\x1bOS", false, {"key 115 ch 0"}},
    {"ShiftF1Csi", "\x1b[1;2P", false, {"key 112 ch 0 +shift"}},
    {"ShiftF2Ss3Digit", "\x1bO2Q", false, {"key 113 ch 0 +shift"}},
    {"F1Tilde", "\x1b[11~", false, {"key 112 ch 0"}},
    {"F5", "\x1b[15~", false, {"key 116 ch 0"}},
    {"F6", "\x1b[17~", false, {"key 117 ch 0"}},
    {"F10", "\x1b[21~", false, {"key 121 ch 0"}},
    {"F11", "\x1b[23~", false, {"key 122 ch 0"}},
    {"CtrlF12", "\x1b[24;5~", false, {"key 123 ch 0 +ctrl"}},
    {"F1LinuxConsole", "\x1b[[A", false, {"key 112 ch 0"}},
    {"KeypadEnter", "\x1bOM", false, {"key 13 ch 13"}},
    {"KeypadDigit", "\x1bOq", false, {"key 49 ch 49"}},
    {"TwoKeysInOneRead", "\x1b[Ab\x1b[B", false, {"key 38 ch 0", "key 66 ch 98", "key 40 ch 0"}},
    {"CtrlMApartFromEnter", "\x1b[27;5;109~", false, {"key 77 ch 13 +ctrl"}},
    {"CtrlIApartFromTabCsiU", "\x1b[105;5u", false, {"key 73 ch 9 +ctrl"}},
    {"ShiftEnterCsiU", "\x1b[13;2u", false, {"key 13 ch 13 +shift"}},
    {"AltLetterCsiU", "\x1b[97;3u", false, {"key 65 ch 0 +alt"}},
    {"ShiftLetterCsiU", "\x1b[97;2u", false, {"key 65 ch 65 +shift"}},
    {"CtrlDigitCsiU", "\x1b[49;5u", false, {"key 49 ch 0 +ctrl"}},
    {"AccentCsiU", "\x1b[233u", false, {"key 0 ch 130"}},
    {"NoByteCsiU", "\x1b[8364;5u", false, {}},
    {"KittySubParametersDropped", "\x1b[97:65;2u", false, {}},
    {"UnknownFinalDropped", "\x1b[99qa", true, {"key 65 ch 97"}},
    {"UnknownTildeDropped", "\x1b[99~a", true, {"key 65 ch 97"}},
    {"DeviceReplyDropped", "\x1b[?1;2c", false, {}},
    {"SubParametersDropped", "\x1b[1:5A", false, {}},
    {"IntermediateDropped", "\x1b[1 qx", true, {"key 88 ch 120"}},
    {"FocusReportDropped", "\x1b[I\x1b[O", false, {}},
    {"PasteEndOutsidePaste", "\x1b[201~x", true, {"key 88 ch 120"}},
    {"StrayByteBreaksSequence", "\x1b[1\x03", false, {"key 67 ch 3 +ctrl"}},
    {"UnfinishedAtDelay", "\x1b[1;5", true, {}},
    {"UnknownSs3Dropped", "\x1bO~z", true, {"key 90 ch 122"}},
    {"OverlongCsiSkipped", "\x1b[" + std::string(200, '1') + "Ab", true, {"key 66 ch 98"}},
    {"OverlongCsiEndsAtDelay", "\x1b[" + std::string(200, '1'), true, {}},
    {"HugeParameterDropped", "\x1b[99999999999~x", true, {"key 88 ch 120"}},
    // One rule for Alt, whichever way it comes: no character, no empty event.
    {"ShiftAltTabByParameter", "\x1b[1;3Z", false, {"key 9 ch 0 +shift +alt"}},
    {"ShiftAltTabByEscPrefix", "\x1b\x1b[Z", false, {"key 9 ch 0 +shift +alt"}},
    {"AltKeypadEnterByParameter", "\x1bO3M", false, {"key 13 ch 0 +alt"}},
    {"AltKeypadEnterByEscPrefix", "\x1b\x1bOM", false, {"key 13 ch 0 +alt"}},
    {"AltKeypadStarIsNoKey", "\x1b\x1bOj", false, {}},
    {"AltKeypadStarByParameterIsNoKey", "\x1bO3j", false, {}},
    {"AltPunctuationCsiUByEscPrefixIsNoKey", "\x1b\x1b[33u", false, {}},
    {"AltDigitKeypadByParameter", "\x1bO3q", false, {"key 49 ch 0 +alt"}},
};
INSTANTIATE_TEST_SUITE_P(Sequences, DecoderCase, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal counts cells from 1 and events count from 0, so "10;5" becomes 9,4. The first field
// is the button plus 4 for Shift, 8 for Alt, 16 for Ctrl, 32 for movement and 64 for the wheel;
// buttons come out as b1 left, b2 right and b4 middle. The older X10 form sends three bytes offset
// by 32: in "#+&" the 35 means release, and 43 and 38 give cell 10,5. That release names no button
// and is expected as b1.
const Case kMouse[] = {
    {"LeftPressAtOrigin", "\x1b[<0;1;1M", false, {"mouse press b1 0,0"}},
    {"LeftRelease", "\x1b[<0;10;5m", false, {"mouse release b1 9,4"}},
    {"MiddlePress", "\x1b[<1;3;4M", false, {"mouse press b4 2,3"}},
    {"RightPress", "\x1b[<2;3;4M", false, {"mouse press b2 2,3"}},
    {"Drag", "\x1b[<32;5;6M", false, {"mouse move b1 4,5"}},
    {"MoveWithoutButton", "\x1b[<35;5;6M", false, {"mouse move b0 4,5"}},
    {"WheelUp", "\x1b[<64;5;6M", false, {"mouse wheelup b0 4,5"}},
    {"WheelDown", "\x1b[<65;5;6M", false, {"mouse wheeldown b0 4,5"}},
    {"HorizontalWheelDropped", "\x1b[<66;5;6M", false, {}},
    {"ShiftClick", "\x1b[<4;1;1M", false, {"mouse press b1 0,0 +shift"}},
    {"AltClick", "\x1b[<8;1;1M", false, {"mouse press b1 0,0 +alt"}},
    {"CtrlClick", "\x1b[<16;1;1M", false, {"mouse press b1 0,0 +ctrl"}},
    {"FarCell", "\x1b[<0;300;200M", false, {"mouse press b1 299,199"}},
    {"ZeroColumnDropped", "\x1b[<0;0;1M", false, {}},
    {"MissingFieldDropped", "\x1b[<0;1M", false, {}},
    {"ExtraFieldDropped", "\x1b[<0;1;1;1M", false, {}},
    {"EmptyFieldDropped", "\x1b[<;1;1M", false, {}},
    {"X10Press", "\x1b[M !!", false, {"mouse press b1 0,0"}},
    {"X10Release", "\x1b[M#+&", false, {"mouse release b1 10,5"}},
    {"X10CutShortAtDelay", "\x1b[M !", true, {}},
};
INSTANTIATE_TEST_SUITE_P(Mouse, DecoderCase, ::testing::ValuesIn(kMouse),
                         [](const auto& info) { return std::string(info.param.name); });

// Carriage return with line feed makes one Enter, and a line feed alone makes one too. A carriage
// return that ends the paste must not swallow a typed one after the end marker, so
// "LoneCrBeforeEnd" expects two Enters, only the first marked pasted. Control bytes inside a paste
// vanish uncounted, whereas a character the code page lacks is counted as refused.
const Case kPaste[] = {
    {"CharactersAndLineEnds",
     "\x1b[200~aB\r\n1\n\xc3\xa9\x1b[201~c",
     true,
     {"key 65 ch 97 pasted", "key 66 ch 66 +shift pasted", "key 13 ch 13 pasted",
      "key 49 ch 49 pasted", "key 13 ch 13 pasted", "key 0 ch 130 pasted", "key 67 ch 99"}},
    {"LoneCrBeforeEnd",
     "\x1b[200~x\r\x1b[201~\r",
     false,
     {"key 88 ch 120 pasted", "key 13 ch 13 pasted", "key 13 ch 13"}},
    {"TabInside", "\x1b[200~\t\x1b[201~", false, {"key 9 ch 9 pasted"}},
    // A pasted text cannot act as keys: no Up, no Esc, no Ctrl+C.
    {"SequencesInsideAreText",
     "\x1b[200~\x1b[A\x1b\x03q\x1b[201~",
     false,
     {"key 0 ch 91 pasted", "key 65 ch 65 +shift pasted", "key 81 ch 113 pasted"}},
    {"NoByteInside", "\x1b[200~\xe2\x82\xac\x1b[201~", false, {}, 1},
    {"EndMarkerCutAtDelay", "\x1b[200~\x1b[20", true, {}},
    {"EmptyPaste", "\x1b[200~\x1b[201~a", true, {"key 65 ch 97"}},
};
INSTANTIATE_TEST_SUITE_P(Paste, DecoderCase, ::testing::ValuesIn(kPaste),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed and pasted letters: what the code page holds is taken, a letter
// sent decomposed is composed, anything else is refused and counted (the
// backend beeps for it), never dropped unsaid.
const Case kLetters[] = {
    {"LetterWaitsForAMark", "e", false, {}},
    {"LetterAfterTheDelay", "e", true, {"key 69 ch 101"}},
    {"LetterGoesOnWithTheNextByte", "e1", false, {"key 69 ch 101", "key 49 ch 49"}},
    {"DigitDoesNotWait", "1", false, {"key 49 ch 49"}},
    {"AltLetterDoesNotWait",
     "\x1b"
     "e",
     false,
     {"key 69 ch 0 +alt"}},
    {"DecomposedAcute", "e\xcc\x81", true, {"key 0 ch 130"}},
    {"DecomposedCapitalRing", "A\xcc\x8a", true, {"key 0 ch 143"}},
    {"DecomposedThenLetter",
     "n\xcc\x83"
     "a",
     true,
     {"key 0 ch 164", "key 65 ch 97"}},
    {"MarkAsTheOldCodePoint", "e\xcd\x81", true, {"key 0 ch 130"}},
    {"MarkComposingToNothingOfTheCodePage", "a\xcc\x83", true, {}, 1},
    {"DecomposedCaronRefusedWhole",
     "S\xcc\x8c"
     "B",
     true,
     {"key 66 ch 66 +shift"},
     1},
    {"TwoMarksRefusedWhole", "e\xcc\x81\xcc\x82", true, {}, 1},
    {"MarkAlone", "\xcc\x81", false, {}, 1},
    {"MarkAfterAComposedLetter", "\xc3\xa9\xcc\x81", false, {"key 0 ch 130"}, 1},
    {"MarkAfterADigit", "1\xcc\x81", false, {"key 49 ch 49"}, 1},
    {"LatinLettersOutsideTheCodePage",
     "A\xe2\x82\xac\xc5\xa0\xc5\x82\xc5\x91\xc3\x9f\xc2\xa3\xc2\xa5"
     "B",
     true,
     {"key 65 ch 65 +shift", "key 0 ch 225", "key 0 ch 156", "key 0 ch 157", "key 66 ch 66 +shift"},
     4},
    {"WideCharacters", "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e", false, {}, 4},
    {"ZeroWidthSpaceAndJoiner", "\xe2\x80\x8b\xe2\x80\x8d", false, {}, 2},
    {"OhmSignIsOmega", "\xe2\x84\xa6", false, {"key 0 ch 234"}},
    {"MicroSignAndGreekMu", "\xc2\xb5\xce\xbc", false, {"key 0 ch 230", "key 0 ch 230"}},
    {"PastedDecomposed", "\x1b[200~e\xcc\x81\x1b[201~", false, {"key 0 ch 130 pasted"}},
    {"PastedLetterBeforeTheEnd", "\x1b[200~e\x1b[201~", false, {"key 69 ch 101 pasted"}},
    {"PastedRefusedWhole",
     "\x1b[200~a\xcc\x83"
     "1\x1b[201~",
     false,
     {"key 49 ch 49 pasted"},
     1},
};
// The rows without flush show what is held: "e" gives nothing yet, while a digit or an Alt letter
// comes at once. A held letter and its marks are refused as one unit, so "e" with two marks counts
// 1 and gives no bare "e". An é that arrives already composed is delivered at once, so a mark
// after it is refused alone.
INSTANTIATE_TEST_SUITE_P(Letters, DecoderCase, ::testing::ValuesIn(kLetters),
                         [](const auto& info) { return std::string(info.param.name); });

// Every letter of the code page that has a mark, sent decomposed (the letter
// and U+0300 grave, U+0301 acute, U+0302 circumflex, U+0303 tilde, U+0308
// diaeresis, U+030A ring or U+0327 cedilla), is typed as that letter.
TEST(InputDecoder, ComposesEveryAccentedLetterOfTheCodePage) {
  struct Letter {
    const char* decomposed;
    // The byte of the composed letter in the code page, expected as the event's ch.
    int byte;
  };
  // U+0300 to U+033F are encoded as 0xCC followed by 0x80 plus the low six bits, so the cedilla
  // U+0327 is written \xcc\xa7.
  const Letter kLettersWithMarks[] = {
      {"e\xcc\x81", 130}, {"e\xcc\x80", 138}, {"e\xcc\x82", 136}, {"e\xcc\x88", 137},
      {"a\xcc\x81", 160}, {"a\xcc\x80", 133}, {"a\xcc\x82", 131}, {"a\xcc\x88", 132},
      {"a\xcc\x8a", 134}, {"i\xcc\x81", 161}, {"i\xcc\x80", 141}, {"i\xcc\x82", 140},
      {"i\xcc\x88", 139}, {"o\xcc\x81", 162}, {"o\xcc\x80", 149}, {"o\xcc\x82", 147},
      {"o\xcc\x88", 148}, {"u\xcc\x81", 163}, {"u\xcc\x80", 151}, {"u\xcc\x82", 150},
      {"u\xcc\x88", 129}, {"n\xcc\x83", 164}, {"c\xcc\xa7", 135}, {"A\xcc\x88", 142},
      {"A\xcc\x8a", 143}, {"E\xcc\x81", 144}, {"O\xcc\x88", 153}, {"U\xcc\x88", 154},
      {"N\xcc\x83", 165}, {"C\xcc\xa7", 128}, {"y\xcc\x88", 152},
  };
  for (const Letter& l : kLettersWithMarks) {
    InputDecoder d;
    std::vector<InputEvent> out;
    d.feed(l.decomposed, out);
    d.flush(out);  // a second mark would refuse it
    // Exactly one event may come out; the base letter must not be delivered before its mark.
    // Composed letters have key 0 and no shift, even the capitals: "A" with a diaeresis is "key 0
    // ch 142", not key 65.
    EXPECT_EQ(Describe(out), std::vector<std::string>{"key 0 ch " + std::to_string(l.byte)})
        << l.decomposed;
    EXPECT_EQ(d.takeRefused(), 0) << l.decomposed;
  }
}

// A terminal in another character set sends the locale's bytes: in
// ISO 8859-1 é is the one byte 0xE9; in the C locale (ASCII) no byte above
// 127 is a character, and each is refused.
TEST(InputDecoder, LocaleCharacterSet) {
  // An empty locpath means that LOCPATH is unset for the case, not set to an empty text.
  struct Setting {
    std::string locale, locpath;
    std::string bytes;
    std::vector<std::string> events;
    int refused;
  };
  const std::string latin1 = testing::Latin1LocaleFolder();
  // In the C row 0xE9, 0xC3 and 0xA9 are refused one by one, which makes 3. The last two would be
  // é in UTF-8, so the row also shows that UTF-8 is not assumed here.
  std::vector<Setting> settings = {
      {"C",
       "",
       "\xe9"
       "1\xc3\xa9",
       {"key 49 ch 49"},
       3},
  };
  if (!latin1.empty())
    settings.push_back(
        {testing::kLatin1Locale,
         latin1,
         "\xe9\xa3"
         "1\xc4\xfc\xa9",
         {"key 0 ch 130", "key 0 ch 156", "key 49 ch 49", "key 0 ch 142", "key 0 ch 129"},
         1});
  for (const Setting& s : settings) {
    // Must come before newlocale, because that call is where glibc looks up LOCPATH to find the
    // locale's files.
    testing::EnvSetting locpath(
        "LOCPATH", s.locpath.empty() ? std::nullopt : std::optional<std::string>(s.locpath));
    const locale_t loc = ::newlocale(LC_CTYPE_MASK, s.locale.c_str(), locale_t{});
    ASSERT_NE(loc, locale_t{}) << s.locale;
    // uselocale changes the calling thread only and returns the former locale. That one is put
    // back before the new one is freed, since a locale still in use must not be freed, and before
    // the checks below.
    const locale_t before = ::uselocale(loc);
    // Made and used while the case's locale is current, so that the bytes are read in that
    // locale's character set.
    InputDecoder d(InputDecoder::Charset::kLocale);
    std::vector<InputEvent> out;
    d.feed(s.bytes, out);
    d.flush(out);
    ::uselocale(before);
    ::freelocale(loc);
    EXPECT_EQ(Describe(out), s.events) << s.locale;
    EXPECT_EQ(d.takeRefused(), s.refused) << s.locale;
  }
  // Reached after the C row has been checked. A missing Latin-1 locale fails the test under InCi()
  // and otherwise shows as a skip, so the gap is not taken for a pass.
  if (latin1.empty()) {
    if (testing::InCi()) FAIL() << testing::kNoLatin1Locale;
    GTEST_SKIP() << "the C locale was checked; " << testing::kNoLatin1Locale;
  }
}

TEST(InputDecoder, HoldsOnlyWhileASequenceIsOpen) {
  InputDecoder d;
  std::vector<InputEvent> out;
  // A lone Esc may be the key itself or the start of a sequence, so it has to be held.
  d.feed("\x1b", out);
  EXPECT_TRUE(d.pending());
  d.feed("[1;", out);
  EXPECT_TRUE(d.pending());
  d.feed("5A", out);
  EXPECT_FALSE(d.pending());
  // One event in all shows that neither the Esc nor the parameters were let out while the sequence
  // was open. Parameter 5 is 1 plus 4, hence Ctrl.
  ASSERT_EQ(Describe(out), std::vector<std::string>{"key 38 ch 0 +ctrl"});
}

TEST(InputDecoder, PasteStateSpansReads) {
  InputDecoder d;
  std::vector<InputEvent> out;
  // The letter b is still held here in case a mark follows; the flush below lets it out, still
  // marked as pasted.
  d.feed("\x1b[200~ab", out);
  EXPECT_TRUE(d.inPaste());
  d.flush(out);  // a pause inside a long paste does not end it
  // The end marker is cut before its last byte, so the paste must stay open until the "~" of the
  // next read. The carriage return after that is a typed Enter.
  d.feed("\r\x1b[201", out);
  EXPECT_TRUE(d.inPaste());
  d.feed("~\r", out);
  EXPECT_FALSE(d.inPaste());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Describe(out), (std::vector<std::string>{"key 65 ch 97 pasted", "key 66 ch 98 pasted",
                                                     "key 13 ch 13 pasted", "key 13 ch 13"}));
}

// Random bytes, biased towards the bytes sequences are made of, in random
// pieces: the decoder never fails, never holds more than its bound, gives
// the same events however the bytes are split, and recovers afterwards.
TEST(InputDecoder, RandomBytes) {
  // A fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 rng(20240611);
  // Repeating a byte raises its odds: Esc, "[" and ";" stand here three times each. The NUL is
  // added as a string of length 1 because a literal would end at it.
  const std::string alphabet = std::string("\x1b\x1b\x1b[[[O<;;;~MmAZ0123456789\r\n\t\x7f\x03 a") +
                               "\xc3\xa9\xe2\x96\x80\xff\xf0" + std::string(1, '\0');
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(1, 400)(rng);
    for (int i = 0; i < length; ++i) {
      // One byte in four is drawn from all 256 values; the rest come from the alphabet, which
      // makes whole sequences likely.
      if (rng() % 4 == 0) {
        bytes += static_cast<char>(rng() % 256);
      } else {
        bytes += alphabet[rng() % alphabet.size()];
      }
    }
    // Every tenth round opens a paste and repeats the first half of the bytes inside it. Nothing
    // here adds an end marker, so the round may finish with the paste still open.
    if (round % 10 == 0) bytes += "\x1b[200~" + bytes.substr(0, bytes.size() / 2);

    InputDecoder whole;
    std::vector<InputEvent> a;
    whole.feed(bytes, a);

    InputDecoder pieces;
    std::vector<InputEvent> b;
    for (std::size_t pos = 0; pos < bytes.size();) {
      // Pieces are 1 to 7 bytes long, cut to what is left. The type is spelled out because both
      // arguments of min must have the same one.
      const std::size_t n = std::min<std::size_t>(1 + rng() % 7, bytes.size() - pos);
      pieces.feed(std::string_view(bytes).substr(pos, n), b);
      // Checked after each piece, since a sequence that never ends, or a long run of parameters,
      // must not make the held bytes grow without limit.
      ASSERT_LE(pieces.heldBytes(), InputDecoder::kMaxHeld);
      pos += n;
    }
    // Neither decoder has been flushed, so both may still hold the same unfinished tail and the
    // events so far must agree. Because they do, checking the first list below is enough.
    ASSERT_EQ(Describe(a), Describe(b)) << "round " << round;
    for (const auto& e : a) {
      if (e.kind == InputEvent::Kind::kKey) {
        // Holds for keys only; a mouse event carries its meaning in its action, button and cell.
        ASSERT_TRUE(e.key != 0 || e.ch != 0) << "an empty key event, round " << round;
        if (e.shift & shift::kAlt) {
          ASSERT_EQ(e.ch, 0) << "Alt with a character, round " << round;
        }
      }
      // Key codes and characters must fit in one byte for every event, mouse events included.
      ASSERT_GE(e.key, 0);
      ASSERT_LE(e.key, 255);
      ASSERT_GE(e.ch, 0);
      ASSERT_LE(e.ch, 255);
      if (e.kind == InputEvent::Kind::kMouse) {
        // Cells count from 0, so a column 0 sent by the terminal would become -1 if it were let
        // through.
        ASSERT_GE(e.col, 0);
        ASSERT_GE(e.row, 0);
      }
    }

    // After a pause, the end of any paste and a key, the next key is itself.
    std::vector<InputEvent> after;
    // The flush has to come first: a held Esc would otherwise join the next sequence as an Alt
    // prefix. The end marker then closes a paste left open and is ignored if there is none.
    whole.flush(after);
    EXPECT_FALSE(whole.pending());
    whole.feed("\x1b[201~", after);
    whole.feed("\x1b[B", after);
    // Guards the call to back(), which is undefined on an empty list. Only the last event is
    // compared, since the flush may first let out a held key.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(Describe(after.back()), "key 40 ch 0") << "round " << round;
  }
}

}  // namespace
}  // namespace quorvex
