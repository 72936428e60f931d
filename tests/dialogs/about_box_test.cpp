/*
 * Runs the about box on a headless 80-column screen and checks its size, position, logo, colours,
 * closing keys and return to the design state. ShowAboutBox does not return until the box is
 * closed, so each test that opens it first queues a script: a callback that looks at the open box,
 * then a key that closes it. The form is gone once the call returns, so the callbacks copy what
 * they need into locals, which are compared afterwards.
 */
#include "dialogs/about_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {
namespace {

// What the open box looked like.
struct Seen {
  // The -1 defaults match no expected value, so a callback that never ran fails the comparisons
  // instead of passing by chance.
  int panelWidth = -1, panelHeight = -1;
  int formLeft = -1, formTop = -1, formWidth = -1, formHeight = -1;
  int textLeft = -1, textTop = -1;
  int okLeft = -1, okTop = -1;
  bool logoVisible = false;
  bool panelVisible = false;
  std::string textOnScreen;  // the text's lines where they stand, CR between them
};

class AboutBoxFixture {
 public:
  explicit AboutBoxFixture(int rows = 25) : backend(clock, 80, rows), tk(backend, clock), d(tk) {}

  // Shows the box with `text` and records what it looks like; `closeKey`
  // closes it.
  Seen show(const std::string& text, int logoFlag, int closeKey = key::kEnter) {
    Seen s;
    // Loads the form ahead of the call; the caption set here is still on it when the box opens.
    FrmCmnDlg(d).form.caption = "About";
    backend
        .call([&] {
          CmnDlg& dlg = *d.cmnDlg;
          s.panelWidth = dlg.pctAbout->width;
          s.panelHeight = dlg.pctAbout->height;
          s.panelVisible = dlg.pctAbout->visible;
          s.formLeft = dlg.form.left;
          s.formTop = dlg.form.top;
          s.formWidth = dlg.form.width;
          s.formHeight = dlg.form.height;
          s.textLeft = dlg.lblAboutText->left;
          s.textTop = dlg.lblAboutText->top;
          s.okLeft = dlg.cmdAboutOK->left;
          s.okTop = dlg.cmdAboutOK->top;
          s.logoVisible = dlg.pctAboutPict->visible;
          // Inside the form's border; the panel fills the inner area. Each
          // line is centred, so the blanks around it are dropped.
          for (int row = 0; row < dlg.lblAboutText->height; ++row) {
            std::string line =
                backend.regionText({s.formLeft + 1 + s.textLeft, s.formTop + 1 + s.textTop + row,
                                    dlg.lblAboutText->width, 1});
            // A blank row gives npos here and is erased whole; the next line then computes npos +
            // 1 = 0 and leaves the empty string as it is.
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            // The separator goes only between rows, so the result can be compared directly with
            // the text passed in.
            if (row > 0) s.textOnScreen += '\r';
            s.textOnScreen += line;
          }
        })
        .key(closeKey);
    ShowAboutBox(d, text, 15, 1, logoFlag);
    return s;
  }

  // Declaration order matters: the backend is built on the clock, the toolkit on both and the
  // dialogs on the toolkit; destruction runs the other way.
  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  Dialogs d;
};

std::string Lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) text += '\r';
    text += "Line " + std::to_string(i);
  }
  return text;
}

struct SizeCase {
  std::string name;
  std::string text;
  int logoFlag;
  int panelWidth, panelHeight;
  int textLeft;
};

class AboutBoxSizeTest : public ::testing::TestWithParam<SizeCase> {};

// For the 43 x 12 panel the form is 45 x 14, at column (80 - 45) / 2 = 17 and row (25 - 14) / 2 -
// 2 = 3, with OK at column 16, row 9 of the panel. Integer division drops the odd half cell.
TEST_P(AboutBoxSizeTest, PanelIsSizedAroundLogoAndText) {
  const SizeCase& c = GetParam();
  AboutBoxFixture f;
  const Seen s = f.show(c.text, c.logoFlag);
  EXPECT_EQ(s.panelWidth, c.panelWidth);
  EXPECT_EQ(s.panelHeight, c.panelHeight);
  EXPECT_EQ(s.textLeft, c.textLeft);
  EXPECT_EQ(s.textTop, 2);
  EXPECT_EQ(s.logoVisible, c.logoFlag == 1);
  EXPECT_TRUE(s.panelVisible);
  // The form adds its border, stands centred across and two rows above the middle.
  EXPECT_EQ(s.formWidth, c.panelWidth + 2);
  EXPECT_EQ(s.formHeight, c.panelHeight + 2);
  EXPECT_EQ(s.formLeft, (80 - s.formWidth) / 2);
  EXPECT_EQ(s.formTop, (25 - s.formHeight) / 2 - 2);
  // OK sits centred on the panel's last three rows.
  EXPECT_EQ(s.okLeft, (c.panelWidth - 10) / 2);
  EXPECT_EQ(s.okTop, c.panelHeight - 3);
  EXPECT_EQ(s.textOnScreen, c.text);
}

// The width follows the longest line, so "a\rbbbbbb\rcc" gives 6 + 8 = 14 wide and 3 + 6 = 9 high.
// With the logo, seven lines still fit the fixed 12 rows, and the eighth moves the height straight
// to 8 + 6 = 14.
INSTANTIATE_TEST_SUITE_P(Cases, AboutBoxSizeTest,
                         ::testing::Values(
                             // 19 characters, one line: 19 + 16 + 8 wide, 7 + 5 high.
                             SizeCase{"StartUpText", "Quorvex Version 2.0", 1, 43, 12, 20},
                             // No logo: the text at column 1 + 0 + 3; lw + 8 by lh + 6.
                             SizeCase{"NoLogo", "Quorvex Version 2.0", 0, 27, 7, 4},
                             SizeCase{"LogoFlagTwoIsNoLogo", "Hello", 2, 13, 7, 4},
                             SizeCase{"NoLogoThreeLines", "a\rbbbbbb\rcc", 0, 14, 9, 4},
                             // With the logo, up to 7 lines stay 12 high; 8 lines are lh + 6.
                             SizeCase{"LogoSevenLines", Lines(7), 1, 6 + 24, 12, 20},
                             SizeCase{"LogoEightLines", Lines(8), 1, 6 + 24, 14, 20},
                             SizeCase{"LogoTenLines", Lines(10), 1, 7 + 24, 16, 20}),
                         [](const auto& info) { return info.param.name; });

TEST(AboutBoxTest, StartUpBoxIs45By14AndPlacedAboveTheMiddle) {
  AboutBoxFixture f;
  const Seen s = f.show("Quorvex Version 2.0", 1);
  EXPECT_EQ(s.formWidth, 45);
  EXPECT_EQ(s.formHeight, 14);
  EXPECT_EQ(s.formLeft, 17);
  EXPECT_EQ(s.formTop, 3);
  EXPECT_EQ(s.textOnScreen, "Quorvex Version 2.0");
}

TEST(AboutBoxTest, ShowsTheLogoWordsCentredAndTheCaption) {
  AboutBoxFixture f;
  std::string logo[5], title;
  f.backend
      .call([&] {
        const ui::Form& form = f.d.cmnDlg->form;
        // The logo's inner area: panel row 1 + border, column 1 + border.
        for (int i = 0; i < 5; ++i)
          logo[i] = f.backend.regionText({form.left + 1 + 2, form.top + 1 + 2 + i, 14, 1});
        title = f.backend.regionText({form.left, form.top, form.width, 1});
      })
      .key(key::kEnter);
  FrmCmnDlg(f.d).form.caption = "About";
  ShowAboutBox(f.d, "Quorvex Version 2.0", 15, 1, 1);
  // A captured row is 14 cells even when blank, so an empty string here means the callback did not
  // run.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(logo[i].size(), 14u) << i;
  EXPECT_EQ(logo[0], LogoLine(kLogoWords[0]));
  EXPECT_EQ(logo[1], LogoLine(kLogoWords[1]));
  // The blank middle row separates the first two logo words from the last two.
  EXPECT_EQ(logo[2], std::string(14, ' '));
  EXPECT_EQ(logo[3], LogoLine(kLogoWords[2]));
  EXPECT_EQ(logo[4], LogoLine(kLogoWords[3]));
  EXPECT_NE(title.find("About"), std::string::npos) << title;
}

// An odd leftover blank goes to the right: "Order" leaves 9, split 4 and 5. A word over 14
// characters is cut at the end, so callers can rely on exactly 14 cells.
TEST(AboutBoxTest, LogoLinesAreCentredIn14) {
  EXPECT_EQ(LogoLine("In"), "      In      ");
  EXPECT_EQ(LogoLine("Order"), "    Order     ");
  EXPECT_EQ(LogoLine("Accounts"), "   Accounts   ");
  EXPECT_EQ(LogoLine(""), std::string(14, ' '));
  EXPECT_EQ(LogoLine("AVeryLongWordIndeed"), "AVeryLongWordI");
}

TEST(AboutBoxTest, EnterEscAndOkEachCloseAndUnloadTheForm) {
  // Space closes the box by pressing the focused OK button. Each key gets a fresh fixture, so
  // nothing carries over.
  for (int closeKey : {int(key::kEnter), int(key::kEscape), int(key::kSpace)}) {
    AboutBoxFixture f;
    f.show("Quorvex Version 2.0", 1, closeKey);
    // Redraws first, so that the search for the text below sees the screen without the form.
    f.tk.refresh();
    EXPECT_TRUE(f.backend.scriptDone()) << closeKey;
    EXPECT_EQ(f.d.cmnDlg, nullptr) << closeKey;
    EXPECT_FALSE(f.backend.shows("Quorvex Version 2.0")) << closeKey;
  }
}

TEST(AboutBoxTest, EveryUseStartsFromTheDesignState) {
  AboutBoxFixture f;
  // This use changes the caption and hides the logo, and its 29 characters make the panel 37 wide
  // instead of 49, so leftovers would show in the checks below.
  f.show("A longer text than the design", 0);
  CmnDlg& dlg = FrmCmnDlg(f.d);
  EXPECT_EQ(dlg.form.width, 64);
  EXPECT_EQ(dlg.form.height, 19);
  EXPECT_EQ(dlg.form.backColor, kWhite);
  EXPECT_EQ(dlg.form.foreColor, kBlack);
  EXPECT_FALSE(dlg.pctAbout->visible);
  EXPECT_EQ(dlg.pctAbout->border, ui::Border::kSingle);
  EXPECT_EQ(dlg.pctAbout->width, 49);
  EXPECT_TRUE(dlg.pctAboutPict->visible);
  EXPECT_EQ(dlg.lblAboutText->caption, "About Text");
  EXPECT_FALSE(dlg.pctFilePrint->visible);
  // No box is shown for this second load, so the test has to unload the form itself.
  UnloadCmnDlg(f.d);
  EXPECT_EQ(f.d.cmnDlg, nullptr);
}

TEST(AboutBoxTest, ColoursOfTheCallApply) {
  AboutBoxFixture f;
  Cell textCell, okCell;
  f.backend
      .call([&] {
        const CmnDlg& dlg = *f.d.cmnDlg;
        const Rect text = dlg.lblAboutText->screenRect();
        textCell = f.backend.cellAt(text.col, text.row);
        const Rect ok = dlg.cmdAboutOK->screenRect();
        okCell = f.backend.cellAt(ok.col, ok.row);
      })
      .key(key::kEnter);
  FrmCmnDlg(f.d).form.caption = "About";
  ShowAboutBox(f.d, "Quorvex Version 2.0", 15, 1, 1);
  // Colours 15 and 1 of the call arrive as bright white on blue; for the button only the
  // background is checked.
  EXPECT_EQ(textCell.fg, kBrightWhite);
  EXPECT_EQ(textCell.bg, kBlue);
  EXPECT_EQ(okCell.bg, kBlue);
}

}  // namespace
}  // namespace quorvex
