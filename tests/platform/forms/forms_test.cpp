#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Forms ------------------------------------------------------------------

TEST_F(HeadlessTest, FormBordersCaptionAndButtons) {
  Form f(tk, "Calendar");
  f.top = 2;
  f.left = 3;
  f.height = 4;
  f.width = 20;
  f.caption = "Calendar";
  f.minButton = true;
  f.maxButton = true;
  f.show();
  tk.refresh();
  EXPECT_EQ(region(3, 2, 20, 4),
            (std::vector<std::string>{"┌[■]─ Calendar ──↓↑┐", "│                  │",
                                      "│                  │", "└──────────────────┘"}));
  f.border = Border::kDouble;
  f.controlBox = false;
  f.minButton = f.maxButton = false;
  tk.refresh();
  EXPECT_EQ(region(3, 2, 20, 1), (std::vector<std::string>{"╔════ Calendar ════╗"}));
  f.border = Border::kNone;
  tk.refresh();
  EXPECT_EQ(region(3, 2, 20, 1), (std::vector<std::string>{"                    "}));
  EXPECT_EQ(f.innerRect(), (Rect{0, 0, 20, 4}));
}

TEST_F(HeadlessTest, TheClientAreaTakesTheFormsColoursAndChildrenAreClipped) {
  Form f(tk, "F");
  f.top = 0;
  f.left = 0;
  f.height = 6;
  f.width = 12;
  f.backColor = kCyan;
  f.foreColor = kBrightWhite;
  f.controlBox = false;
  auto& frame = f.add<Frame>("Frame", 0, 0, 4, 8);
  frame.caption = "Box";
  auto& inside = frame.add<Label>("Wide", 0, 0, 1, 20);
  inside.caption = "0123456789";
  auto& outside = f.add<Label>("Far", 3, 8, 1, 6);  // runs past the form's border
  outside.caption = "abcdef";
  f.show();
  tk.refresh();
  EXPECT_EQ(region(0, 0, 12, 6),
            (std::vector<std::string>{"┌──────────┐", "│┌Box───┐  │", "││012345│  │",
                                      "││      │  │", "│└──────┘ab│", "└──────────┘"}));
  // A new control takes its container's colours.
  EXPECT_EQ(screen.cellAt(2, 2), (Cell{'0', kBrightWhite, kCyan}));
  EXPECT_EQ(screen.cellAt(9, 2), (Cell{' ', kBrightWhite, kCyan}));
}

TEST_F(HeadlessTest, CommandButtonLooks) {
  Form f(tk, "F");
  f.border = Border::kNone;
  f.width = 40;
  f.height = 10;
  auto& one = f.add<CommandButton>("One", 0, 0, 1, 8);
  one.caption = "&OK";
  auto& two = f.add<CommandButton>("Two", 2, 0, 2, 9);
  two.caption = "New &Rec";
  auto& three = f.add<CommandButton>("Three", 5, 0, 3, 10);
  three.caption = "&Cancel";
  auto& field = f.add<TextBox>("Field", 0, 20, 1, 5);
  f.show();
  field.setFocus();
  tk.refresh();
  EXPECT_EQ(region(0, 0, 10, 8),
            (std::vector<std::string>{"   OK     ", "          ", "New Rec ▄ ", " ▀▀▀▀▀▀▀▀ ",
                                      "          ", "┌────────┐", "│ Cancel │", "└────────┘"}));
  one.setFocus();
  tk.refresh();
  EXPECT_EQ(region(0, 0, 8, 1), (std::vector<std::string>{"►  OK  ◄"}));
  two.setFocus();  // no room for the triangles: the face is reversed
  tk.refresh();
  EXPECT_EQ(screen.cellAt(1, 2), (Cell{'e', two.backColor, two.foreColor}));
  three.setFocus();
  tk.refresh();
  EXPECT_EQ(region(0, 5, 10, 1), (std::vector<std::string>{"╔════════╗"}));
  EXPECT_FALSE(screen.cursor().visible);
}

TEST_F(HeadlessTest, DisabledControlsAreGrayAndIgnoreTheMouse) {
  Form f(tk, "F");
  f.border = Border::kNone;
  f.width = 40;
  f.height = 10;
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 8);
  b.caption = "&OK";
  b.enabled = false;
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  f.show();
  screen.click(3, 0);
  tk.run();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(screen.cellAt(3, 0).fg, kGray);
}

// Found by the soak (seed 1): the About box dragged by its title to the
// bottom right corner hung off the screen, and further on it would have been
// out of reach.
TEST_F(HeadlessTest, DraggingAndSizingStopAtTheScreensEdges) {
  Form f(tk, "F");
  f.top = 5;
  f.left = 10;
  f.width = 30;
  f.height = 8;
  f.border = Border::kSizable;
  f.show();
  struct Case {
    int fromCol, fromRow, toCol, toRow;
    Rect want;
  } cases[] = {
      {20, 5, 79 + 40, 24 + 30, {50, 17, 30, 8}},  // past the bottom right: to the corner
      {60, 17, -50, -50, {0, 0, 30, 8}},           // past the top left
      {29, 7, 200, 200, {0, 0, 80, 25}},           // the sizing corner: no bigger than the screen
  };
  for (const Case& c : cases) {
    screen.mouse(MouseAction::kPress, c.fromCol, c.fromRow)
        .mouse(MouseAction::kMove, c.toCol, c.toRow)
        .mouse(MouseAction::kRelease, c.toCol, c.toRow)
        .call([&f, c] { EXPECT_EQ(f.screenRect(), c.want); });
  }
  tk.run();
  EXPECT_TRUE(screen.scriptDone());
}

TEST_F(HeadlessTest, MaximizeMinimizeAndDraggingTheTitle) {
  Form f(tk, "F");
  f.top = 5;
  f.left = 10;
  f.width = 30;
  f.height = 8;
  f.caption = "Help";
  f.border = Border::kSizable;
  f.minButton = f.maxButton = true;
  int resizes = 0;
  f.onResize = [&] { ++resizes; };
  f.show();
  // The title line is row 5; ↓ at column 37, ↑ at 38.
  screen.click(38, 5).call([&] { EXPECT_EQ(f.innerRect(), (Rect{1, 1, 78, 23})); });
  screen.click(78, 0).call([&] { EXPECT_EQ(f.screenRect(), (Rect{10, 5, 30, 8})); });
  screen.mouse(MouseAction::kPress, 20, 5)
      .mouse(MouseAction::kMove, 25, 7)
      .mouse(MouseAction::kRelease, 25, 7);
  screen.call([&] { EXPECT_EQ(f.screenRect(), (Rect{15, 7, 30, 8})); });
  screen.mouse(MouseAction::kPress, 44, 14)
      .mouse(MouseAction::kRelease, 49, 16);  // the sizing corner
  screen.call([&] { EXPECT_EQ(f.screenRect(), (Rect{15, 7, 35, 10})); });
  screen.click(15 + 35 - 3, 7).call([&] {
    EXPECT_EQ(f.windowState, WindowState::kMinimized);
    EXPECT_EQ(screen.regionText({0, 24, 12, 1}), "[↑] Help    ");
  });
  screen.click(1, 24).call([&] {
    EXPECT_EQ(f.windowState, WindowState::kNormal);
    EXPECT_EQ(f.screenRect(), (Rect{15, 7, 35, 10}));
  });
  tk.run();
  EXPECT_EQ(resizes, 4);
}

// ---- Minimized forms ---------------------------------------------------------------

// A full-screen main form with a field and a button on its bottom row, as the
// account book has, and windows in front of it with a minimize button.
class MinimizeTest : public HeadlessTest {
 protected:
  MinimizeTest() {
    main.border = Border::kNone;
    main.width = 80;
    main.height = 25;
    mainField = &main.add<TextBox>("MainField", 1, 1, 1, 20);
    auto& b = main.add<CommandButton>("Bottom", 24, 0, 1, 80);
    b.onClick = [this] { ++bottomClicks; };
    main.show();
  }
  // A window at (row, column) with one field, shown in front.
  TextBox& window(Form& f, int top, int left, const char* caption) {
    f.top = top;
    f.left = left;
    f.width = 30;
    f.height = 6;
    f.caption = caption;
    f.minButton = true;
    TextBox& t = f.add<TextBox>(std::string(caption) + "Field", 0, 0, 1, 10);
    f.show();
    return t;
  }
  // The minimize button of a 30-column window.
  void minimize(const Form& f) { screen.click(f.left + 28, f.top); }
  Form main{tk, "Main"};
  TextBox* mainField = nullptr;
  int bottomClicks = 0;
};

TEST_F(MinimizeTest, StripsStandAlongTheBottomOverTheFormInFrontAndAClickRestores) {
  Form tools(tk, "Tools"), help(tk, "Help");
  window(tools, 3, 10, "Tools");
  TextBox& helpField = window(help, 8, 40, "Help");
  std::string bottom, restored;
  minimize(tools);
  minimize(help);
  screen.call([&] { bottom = screen.regionText({0, 24, 24, 1}); });
  // The main form came forward over both places, yet the strips show.
  screen.type("m").click(13, 24).type("h").call([&] {
    restored = screen.regionText({0, 24, 12, 1});
  });
  tk.run();
  EXPECT_EQ(bottom, "[↑] Tools   [↑] Help    ");
  EXPECT_EQ(mainField->text(), "m");  // keys went to the form left in front
  EXPECT_EQ(help.windowState, WindowState::kNormal);
  EXPECT_EQ(tk.activeForm(), &help);
  EXPECT_EQ(helpField.text(), "h");
  EXPECT_EQ(restored, "[↑] Tools   ");
  EXPECT_EQ(tools.windowState, WindowState::kMinimized);
  EXPECT_EQ(bottomClicks, 0);
}

// The second press of a double click belongs to the restore: it neither
// clicks what the strip covered nor restores the strip that moved into place.
TEST_F(MinimizeTest, ADoubleClickRestoresOneFormAndClicksNothingUnder) {
  Form tools(tk, "Tools"), help(tk, "Help");
  window(tools, 3, 10, "Tools");
  window(help, 8, 40, "Help");
  minimize(tools);
  minimize(help);
  screen.doubleClick(1, 24);
  tk.run();
  EXPECT_EQ(tools.windowState, WindowState::kNormal);
  EXPECT_EQ(help.windowState, WindowState::kMinimized);
  EXPECT_EQ(tk.activeForm(), &tools);
  EXPECT_EQ(bottomClicks, 0);
  // A later click on the strip is a click again.
  screen.advance(std::chrono::seconds(1)).click(1, 24);
  tk.run();
  EXPECT_EQ(help.windowState, WindowState::kNormal);
}

// Shown again while minimized, a form comes to the front as a strip only: the
// field under its place keeps the keys and shows its caret.
TEST_F(MinimizeTest, AMinimizedFormInFrontHidesNothingOutsideItsStrip) {
  Form tools(tk, "Tools");
  window(tools, 0, 0, "Tools");
  minimize(tools);
  screen.call([&] { tools.show(); }).type("ab");
  tk.run();
  EXPECT_EQ(tk.forms().back(), &tools);
  EXPECT_EQ(tools.windowState, WindowState::kMinimized);
  EXPECT_EQ(mainField->text(), "ab");
  EXPECT_TRUE(screen.cursor().visible);
  EXPECT_EQ(screen.cursor().col, 1 + 2);
  EXPECT_EQ(screen.rowText(1).substr(0, 3), " ab");
}

TEST_F(MinimizeTest, StripsThatFillTheBottomRowGoOnInTheRowAbove) {
  std::vector<std::unique_ptr<Form>> forms;
  for (const char* name :
       {"First window", "Second window", "Third window", "Fourth window", "Fifth window"}) {
    forms.push_back(std::make_unique<Form>(tk, name));
    window(*forms.back(), 2, 2, name);
    forms.back()->windowState = WindowState::kMinimized;
  }
  tk.refresh();
  // 18, 19, 18 and 19 cells fill 74 of the 80; the fifth goes above.
  EXPECT_EQ(screen.regionText({0, 23, 16, 1}), "[↑] Fifth window");
  EXPECT_EQ(screen.regionText({55, 24, 17, 1}), "[↑] Fourth window");
}

// When the form with the focus goes away, the keys go to the next form down
// that can take them, passing over one that has no focusable controls (a
// table of printed text) while another has some.
TEST_F(MinimizeTest, TheFocusPassesOverAFormWithoutFocusableControls) {
  struct Case {
    const char* how;
    std::function<void(HeadlessBackend&, Form&)> leave;
  };
  const Case cases[] = {
      {"minimize button", [](HeadlessBackend& s, Form& f) { s.click(f.left + 28, f.top); }},
      {"minimized by code",
       [](HeadlessBackend& s, Form& f) {
         s.call([&f] { f.windowState = WindowState::kMinimized; });
       }},
      {"hidden", [](HeadlessBackend& s, Form& f) { s.call([&f] { f.hide(); }); }},
      {"close box", [](HeadlessBackend& s, Form& f) { s.click(f.left + 2, f.top); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    mainField->setText("");
    Form table(tk, "Table"), input(tk, "Input");
    table.top = 13;
    table.width = 78;
    table.height = 9;
    table.show();
    table.print("$55.94");
    window(input, 1, 5, "Input");
    c.leave(screen, input);
    screen.type("7");
    tk.run();
    EXPECT_EQ(tk.activeForm(), &main);
    EXPECT_EQ(tk.activeControl(), mainField);
    EXPECT_EQ(mainField->text(), "7");
  }
}

TEST_F(MinimizeTest, AFormWithoutControlsStillTakesOverWhenItIsTheOnlyOneOrShownAnew) {
  Form table(tk, "Table"), input(tk, "Input");
  table.width = 40;
  table.height = 5;
  table.show();
  window(input, 1, 5, "Input");
  Form* front = nullptr;
  // Shown by the handler that hides the window: the table stays in front.
  screen.call([&] {
    input.hide();
    table.show();
  });
  screen.call([&] { front = tk.activeForm(); });
  tk.run();
  EXPECT_EQ(front, &table);

  // No form beneath has a focusable control: the table is the active form.
  main.hide();
  input.show();
  minimize(input);
  tk.run();
  EXPECT_EQ(tk.activeForm(), &table);
}

// A modal form ends back on the form that opened it, controls or none.
TEST_F(MinimizeTest, AModalFormEndsOnItsOpenerEvenWithoutControls) {
  Form table(tk, "Table"), dialog(tk, "Dialog");
  table.width = 40;
  table.height = 5;
  makeForm(dialog);
  auto& ok = dialog.add<CommandButton>("OK", 0, 0, 1, 6);
  ok.onClick = [&] { dialog.hide(); };
  table.show();
  Form* front = nullptr;
  screen.call([&] { dialog.show(ShowMode::kModal); }).key(key::kEnter, 0, '\r').call([&] {
    front = tk.activeForm();
  });
  tk.run();
  EXPECT_EQ(front, &table);
}

// ---- Options and check boxes ----------------------------------------------------

TEST_F(HeadlessTest, OneOptionPerContainerAndCheckBoxesToggle) {
  Form f(tk, "F");
  makeForm(f);
  auto& g1 = f.add<Frame>("G1", 0, 0, 5, 20);
  auto& g2 = f.add<PictureBox>("G2", 6, 0, 3, 40);
  auto& a = g1.add<OptionButton>("A", 0, 0, 1, 10);
  auto& b = g1.add<OptionButton>("B", 1, 0, 1, 10);
  auto& append = g2.add<OptionButton>("Append", 0, 17, 1, 11);
  auto& replace = g2.add<OptionButton>("Replace", 0, 29, 1, 11);
  auto& check = f.add<CheckBox>("C", 10, 0, 1, 12);
  a.caption = "LPT&1";
  b.caption = "&File:";
  append.caption = "A&ppend";
  replace.caption = "&Replace";
  check.caption = "Logo";
  a.setValue(true);
  replace.setValue(true);
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  f.show();
  screen.click(3, 4);  // B: the frame's inner rows start at screen row 3
  screen.click(3, 12).key(key::kSpace, 0, ' ').key(key::kSpace, 0, ' ');  // the check box
  tk.run();
  EXPECT_FALSE(a.value());
  EXPECT_TRUE(b.value());
  EXPECT_TRUE(replace.value());  // another container: untouched
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(check.value(), 1);
  EXPECT_EQ(region(2, 3, 11, 2), (std::vector<std::string>{"│( ) LPT1  ", "│(•) File: "}));
  EXPECT_EQ(region(2, 12, 8, 1), (std::vector<std::string>{"[X] Logo"}));
}

// ---- Picture boxes and the canvas ------------------------------------------------

TEST_F(HeadlessTest, PrintingIntoAPictureKeepsItsDrawingAndColours) {
  Form f(tk, "frmCmnDlg");
  makeForm(f);
  auto& logo = f.add<PictureBox>("pctAboutPict", 1, 1, 7, 16);
  logo.border = Border::kSingle;
  f.show();
  EXPECT_EQ(logo.innerWidth(), 14);
  EXPECT_EQ(logo.innerHeight(), 5);
  for (const char* line :
       {"   Keeping    ", "   Accounts   ", "              ", "      In      ", "    Order     "})
    logo.print(line);
  logo.foreColor = kRed;
  logo.currentY = 2;
  logo.currentX = 0;
  logo.print("**", false);
  logo.foreColor = kBlack;
  logo.tab(13);
  logo.print("!", false);
  tk.refresh();
  EXPECT_EQ(region(3, 3, 16, 7),
            (std::vector<std::string>{"┌──────────────┐", "│   Keeping    │", "│   Accounts   │",
                                      "│**          ! │", "│      In      │", "│    Order     │",
                                      "└──────────────┘"}));
  EXPECT_EQ(screen.cellAt(4, 6).fg, kRed);
  EXPECT_EQ(screen.cellAt(16, 6).fg, kBlack);
  logo.tab(5);  // already past column 5: to column 5 of the next line
  EXPECT_EQ(logo.currentX, 4);
  EXPECT_EQ(logo.currentY, 3);
  logo.cls();
  tk.refresh();
  EXPECT_EQ(region(4, 4, 14, 1), (std::vector<std::string>{"              "}));
  EXPECT_EQ(logo.currentY, 0);
}

TEST_F(HeadlessTest, PrintingOnAFormFollowsTheTableLayoutAndLineBreaks) {
  Form f(tk, "LoanTabl");
  f.top = 13;
  f.left = 1;
  f.height = 9;
  f.width = 78;
  f.show();
  f.tab(0);
  f.print("     8.50%", false);
  f.tab(14);
  f.print("$76.89", false);
  f.print("");
  f.print("a\r\nb\tc");
  tk.refresh();
  EXPECT_EQ(region(2, 14, 20, 1), (std::vector<std::string>{"     8.50%   $76.89 "}));
  EXPECT_EQ(region(2, 15, 10, 2), (std::vector<std::string>{"a         ", "b       c "}));
}

// ---- Control arrays -----------------------------------------------------------------

TEST_F(HeadlessTest, ControlArrayHandlersGetTheElementNumber) {
  Form f(tk, "F");
  makeForm(f);
  ControlArray<CommandButton> number("cmdNumber");
  for (int d = 0; d < 3; ++d) number.add(d, f, 0, d * 6, 1, 5).caption = std::to_string(d);
  std::string log;
  number.onClick = [&](int i) { log += std::to_string(i); };
  f.show();
  screen.click(2 + 7, 2).click(2 + 13, 2).advance(std::chrono::seconds(1)).click(2 + 1, 2);
  tk.run();
  EXPECT_EQ(log, "120");
  EXPECT_EQ(number[1].index(), 1);
  EXPECT_EQ(number[1].name(), "cmdNumber");
  EXPECT_TRUE(number.has(2));
  EXPECT_FALSE(number.has(3));
  EXPECT_THROW(number[3], std::out_of_range);
}

TEST_F(HeadlessTest, ElementsLoadedAtRunTimeCopyTheDesignOfElementZero) {
  Form f(tk, "Calendar");
  makeForm(f);
  // Elements 1 and 2 are made with the form; the rest copy element 1.
  ControlArray<Label> day("Label5");
  day.add(2, f, 3, 5, 1, 2).caption = " 2";
  auto& first = day.add(1, f, 3, 2, 1, 2);
  first.caption = " 1";
  first.alignment = Alignment::kCenter;
  int clicked = -1;
  day.onClick = [&](int i) { clicked = i; };
  f.show();
  for (int i = 3; i <= 37; ++i) {
    Label& l = day.load(i);
    EXPECT_FALSE(l.visible);
    l.left = 2 + 3 * ((i - 1) % 7);
    l.top = 3 + (i - 1) / 7;
    l.caption = i < 10 ? " " + std::to_string(i) : std::to_string(i);
    l.visible = true;
  }
  EXPECT_EQ(day.count(), 37);
  EXPECT_EQ(&day.load(20), &day[20]);  // loading again keeps the element
  EXPECT_EQ(day[37].alignment, Alignment::kCenter);
  screen.click(2 + 2 + 3 * 1, 2 + 3 + 5);  // element 37: row 8, column 5
  tk.run();
  EXPECT_EQ(clicked, 37);
  day.unload(37);
  EXPECT_FALSE(day.has(37));
  tk.refresh();
  EXPECT_FALSE(screen.shows("37"));
}

TEST_F(HeadlessTest, DestroyingAFormWhileShownForgetsItCleanly) {
  auto f = std::make_unique<Form>(tk, "frmCmnDlg");
  makeForm(*f);
  auto& b = f->add<CommandButton>("B", 0, 0, 1, 5);
  f->defaultButton = &b;
  f->show();
  EXPECT_TRUE(b.hasFocus());
  f.reset();
  EXPECT_TRUE(tk.forms().empty());
  EXPECT_EQ(tk.activeControl(), nullptr);
  screen.key(key::kEnter, 0, '\r');
  tk.run();
}

}  // namespace
}  // namespace quorvex::ui
