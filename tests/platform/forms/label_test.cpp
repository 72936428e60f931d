/*
 * Checks how captions become screen cells: wrapping, alignment, control bytes, measured size and
 * access keys. The label tests change a label on a borderless form, refresh the toolkit and read
 * the cells back, so label coordinates equal screen coordinates. The measuring and access key
 * tests call the free functions directly and need no screen.
 */
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

using LabelTest = HeadlessTest;

// The rows are compared in full, so each must be padded with blanks to the width and their number
// must equal the height.
struct WrapCase {
  const char* caption;
  int width, height;
  std::vector<std::string> rows;
};

// The receipt grid's row-number labels, and the other shapes of wrapping.
TEST_F(LabelTest, WrapsAtBlanksDroppingTheBlankAtEachBreak) {
  // Only one blank goes at a break: at width 2, "1  2" gives " 1" then " 2", the second blank
  // staying as padding, while "9 10" gives " 9" then "10". The ampersand takes no cell.
  const std::vector<WrapCase> cases = {
      {" &1  2  3  4  5  6  7  8  9 10 11 12  ",
       2,
       12,
       {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12"}},
      {"1&3 14 15 16 17 18 19 20 21 22 23 24",
       2,
       12,
       {"13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"}},
      {"Begin &Balance:", 8, 2, {"Begin   ", "Balance:"}},
      {"Unbreakable", 4, 3, {"Unbr", "eaka", "ble "}},
      {"one\rtwo\r\nthree\nfour", 6, 4, {"one   ", "two   ", "three ", "four  "}},
      {"a b c", 10, 1, {"a b c     "}},
  };
  Form f(tk, "F");
  f.border = Border::kNone;
  f.width = 20;
  f.height = 14;
  auto& l = f.add<Label>("L", 0, 0, 1, 1);
  f.show();
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.caption);
    l.caption = c.caption;
    l.width = c.width;
    l.height = c.height;
    tk.refresh();
    EXPECT_EQ(region(0, 0, c.width, c.height), c.rows);
  }
}

// An odd spare cell goes to the right when centred: "ab" in 7 cells leaves 5, split 2 and 3.
TEST_F(LabelTest, AlignsEachLine) {
  Form f(tk, "F");
  f.border = Border::kNone;
  f.width = 20;
  f.height = 5;
  auto& l = f.add<Label>("L", 0, 0, 2, 7);
  l.caption = "ab\rcdef";
  f.show();
  const std::vector<std::pair<Alignment, std::vector<std::string>>> cases = {
      {Alignment::kLeft, {"ab     ", "cdef   "}},
      {Alignment::kRight, {"     ab", "   cdef"}},
      {Alignment::kCenter, {"  ab   ", " cdef  "}},
  };
  for (const auto& [a, rows] : cases) {
    l.alignment = a;
    tk.refresh();
    EXPECT_EQ(region(0, 0, 7, 2), rows);
  }
}

// Control bytes in a caption are cells like any other: no byte ever reaches
// the terminal as a sequence.
TEST_F(LabelTest, ControlBytesLandInCellsAsPlainBytes) {
  Form f(tk, "F");
  f.border = Border::kNone;
  f.width = 20;
  f.height = 2;
  auto& l = f.add<Label>("L", 0, 0, 1, 10);
  l.caption = std::string("a\x1b[2Jb\x07", 7);
  f.show();
  tk.refresh();
  const CellBuffer& s = screen.screen();
  EXPECT_EQ(s.at(0, 0).ch, 'a');
  EXPECT_EQ(s.at(1, 0).ch, 0x1b);
  EXPECT_EQ(s.at(2, 0).ch, '[');
  EXPECT_EQ(s.at(5, 0).ch, 'b');
  EXPECT_EQ(s.at(6, 0).ch, 0x07);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(screen.rowText(0).rfind("a\u2190[2Jb\u2022   ", 0), 0u);  // as their glyphs
}

// A tab runs to the next multiple of 8, so "abc" and a tab end at column 8 and "x" makes 9. A
// final line break opens no further line, but two returns in a row enclose an empty one.
TEST(MeasureTextTest, WidestLineAndLineCount) {
  const std::vector<std::tuple<std::string, int, int>> cases = {
      {"Quorvex Version 2.0", 19, 1},
      {"ab\rabcd\r\nabc\nx", 4, 4},
      {"ab\r\n", 2, 1},
      {"\tx", 9, 1},
      {"abc\tx", 9, 1},
      {"", 0, 0},
      {"a\r\rb", 1, 3},
  };
  for (const auto& [text, w, h] : cases) {
    SCOPED_TRACE(text);
    TextSize s = MeasureText(text);
    EXPECT_EQ(s.width, w);
    EXPECT_EQ(s.height, h);
  }
}

// The key comes back in upper case, a doubled ampersand is a literal one, and an ampersand at the
// end is dropped and gives 0, as no marker does.
TEST(AccessKeyTest, StripsMarkersAndFindsTheKey) {
  EXPECT_EQ(StripAccessKey("Begin &Balance:"), "Begin Balance:");
  EXPECT_EQ(AccessKeyOf("Begin &Balance:"), 'B');
  EXPECT_EQ(AccessKeyOf("C&ldr"), 'L');
  EXPECT_EQ(AccessKeyOf(" &1  2"), '1');
  EXPECT_EQ(StripAccessKey("Save && &Quit"), "Save & Quit");
  EXPECT_EQ(AccessKeyOf("Save && &Quit"), 'Q');
  EXPECT_EQ(AccessKeyOf("No key"), 0);
  EXPECT_EQ(StripAccessKey("End&"), "End");
  EXPECT_EQ(AccessKeyOf("End&"), 0);
}

}  // namespace
}  // namespace quorvex::ui
