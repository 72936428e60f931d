#include "platform/screen/viewport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace quorvex {
namespace {

struct ViewCase {
  const char* name;
  int termCols, termRows;
  ViewNeeds needs;
  CursorState cursor;
  Viewport want;
};

// A screen of 80 x 25 whose controls fill rows 0 to 23 (row 24: shadows).
constexpr Rect kControls{0, 0, 80, 24};
constexpr Rect kForm{0, 0, 80, 25};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewportCase : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewportCase, Chosen) {
  const ViewCase& c = GetParam();
  const Viewport got = ChooseViewport(80, 25, c.termCols, c.termRows, c.needs, c.cursor, {});
  EXPECT_EQ(got.shown, c.want.shown);
  EXPECT_EQ(got.termCol, c.want.termCol);
  EXPECT_EQ(got.termRow, c.want.termRow);
  EXPECT_EQ(got.notice, c.want.notice);
}

const ViewCase kCases[] = {
    // Room enough: the whole screen in the middle, whatever is needed.
    {"LargerTerminal_Centred", 100, 31, {kControls, kForm, {}}, {}, {{0, 0, 80, 25}, 10, 3}},
    {"SameSize_Whole", 80, 25, {kControls, kForm, {}}, {}, {{0, 0, 80, 25}, 0, 0}},
    // One row short: the shadow row goes, every control stays, no notice.
    {"EightyByTwentyFour_ShadowRowGoes",
     80,
     24,
     {kControls, kForm, {0, 23, 8, 1}},
     {true, 2, 23},
     {{0, 0, 80, 24}, 0, 0}},
    {"ControlsFitLower_TheViewMovesDown",
     80,
     24,
     {{0, 1, 80, 24}, kForm, {}},
     {},
     {{0, 1, 80, 24}, 0, 0}},
    // Too small: the notice row, and the caret kept in view.
    {"TwentyRows_CaretNearTheTop",
     80,
     20,
     {kControls, kForm, {0, 2, 10, 1}},
     {true, 1, 2},
     {{0, 0, 80, 19}, 0, 0, true}},
    {"TwentyRows_CaretOnTheLastControlRow",
     80,
     20,
     {kControls, kForm, {0, 23, 8, 1}},
     {true, 1, 23},
     {{0, 5, 80, 19}, 0, 0, true}},
    // The focused control matters without a caret (a button).
    {"TwentyRows_FocusWithoutCaret",
     80,
     20,
     {kControls, kForm, {30, 21, 8, 1}},
     {},
     {{0, 3, 80, 19}, 0, 0, true}},
    // A focused list taller than the room: the caret in it decides.
    {"TallFocus_CaretInside",
     80,
     12,
     {kControls, kForm, {0, 0, 20, 24}},
     {true, 3, 20},
     {{0, 10, 80, 11}, 0, 0, true}},
    // A dialog in front (the active form) is kept whole where it fits.
    {"DialogKeptWhole",
     80,
     16,
     {kControls, {20, 8, 40, 12}, {30, 18, 8, 1}},
     {},
     {{0, 5, 80, 15}, 0, 0, true}},
    // Narrow: the columns follow the caret the same way.
    {"Narrow_CaretOnTheRight",
     60,
     30,
     {kControls, kForm, {70, 5, 8, 1}},
     {true, 75, 5},
     {{18, 0, 60, 25}, 0, 2, true}},
    // Nothing a user works with: no notice, the top left shown.
    {"NoControls_NoNotice", 40, 10, {}, {}, {{0, 0, 40, 10}, 0, 0}},
    // Degenerate terminals: the notice is all there is, or nothing at all.
    {"OneRow_OnlyTheNotice",
     80,
     1,
     {kControls, kForm, {}},
     {true, 0, 0},
     {{0, 0, 80, 0}, 0, 0, true}},
    {"NoCells", 0, 0, {kControls, kForm, {}}, {}, {{0, 0, 0, 0}, 0, 0, true}},
};
INSTANTIATE_TEST_SUITE_P(Terminals, ViewportCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The view stays where it was while it still shows the focus, and moves no
// further than it must when the focus leaves it.
TEST(Viewport, MovesOnlyWhenTheFocusLeavesItAndNoFurtherThanNeeded) {
  std::optional<Viewport> v;
  std::vector<int> tops;
  for (int row : {2, 10, 18, 19, 23, 12, 4, 0}) {
    v = ChooseViewport(80, 25, 80, 12, {kControls, kForm, {0, row, 5, 1}}, {true, 0, row}, v);
    tops.push_back(v->shown.row);
  }
  // 11 rows of view: rows 2 and 10 fit at 0; 18 needs 8; 19 needs 9; 23
  // needs 13 (the form's last start); 12 and 4 pull it back up; 0 to the top.
  EXPECT_EQ(tops, (std::vector<int>{0, 0, 8, 9, 13, 12, 4, 0}));
}

}  // namespace
}  // namespace quorvex
