// The toolkit's own boxes: MessageBox and InputBox.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Message box -----------------------------------------------------------------

class MessageBoxTest : public HeadlessTest {
 protected:
  // The handler reads `text`, `style` and `title` at the click, so a test can set them after the
  // fixture is built. MessageBox returns only when the box is closed, and the rest of the script
  // is played inside that call; `result` is written after it.
  MessageBoxTest() {
    makeForm(form);
    button.onClick = [this] { result = MessageBox(tk, text, style, title); };
    form.show();
  }
  // Clicks the button (Enter), runs `inside` while the box is open, then `keys`.
  void open(const std::function<void()>& inside) { screen.key(key::kEnter, 0, '\r').call(inside); }
  Form form{tk, "F"};
  // The form's first control has the focus, so the Enter that starts a script clicks this button
  // and opens the box.
  CommandButton& button = form.add<CommandButton>("B", 0, 0, 1, 10);
  std::string text = "Hello";
  int style = kMbOk;
  // Without a value the box shows the toolkit's title; an empty string is a value and shows none.
  std::optional<std::string> title;
  int result = -1;
};

TEST_F(MessageBoxTest, IsSizedToItsTextAndCentred) {
  // The text mixes four kinds of line break, and each pair, \n\r or \r\n, counts as one break,
  // giving five lines without blank ones between. The title brings its own blanks and the box adds
  // one on each side.
  text = "First line\n\rSecond, longer line\r\nThird\nFourth\rFifth";
  title = " Confirm ";
  style = kMbOkCancel;
  open([this] {
    // 5 lines; the buttons are the widest: 22 columns + 4 = 26 inside, 28 with
    // the frame: left (80 - 28) / 2 = 26; 8 rows inside, 10 with the frame:
    // top (25 - 10) / 2 = 7.
    EXPECT_EQ(region(26, 7, 28, 10), (std::vector<std::string>{
                                         "╔═══════  Confirm  ════════╗",
                                         "║                          ║",
                                         "║  First line              ║",
                                         "║  Second, longer line     ║",
                                         "║  Third                   ║",
                                         "║  Fourth                  ║",
                                         "║  Fifth                   ║",
                                         "║                          ║",
                                         "║  ►   OK   ◄    Cancel    ║",
                                         "╚══════════════════════════╝",
                                     }));
  });
  tk.run();
}

TEST_F(MessageBoxTest, ResultsOfTheButtons) {
  // The Enter that opens the box is not part of `keys`. Esc gives Cancel where there is such a
  // button and OK where OK is the only one.
  struct Case {
    int style;
    std::vector<int> keys;  // key codes pressed in the box
    int result;
  };
  const std::vector<Case> cases = {
      {kMbOk, {key::kEnter}, kIdOk},
      {kMbOk, {key::kEscape}, kIdOk},
      {kMbOkCancel, {key::kEnter}, kIdOk},
      {kMbOkCancel, {key::kEscape}, kIdCancel},
      {kMbOkCancel, {key::kTab, key::kEnter}, kIdCancel},
      {kMbYesNo, {key::kEnter}, kIdYes},
      {kMbYesNo, {key::kRight, key::kEnter}, kIdNo},
      {kMbYesNo, {key::kEscape, key::kEnter}, kIdYes},  // Esc is no answer
      {kMbYesNo + kMbExclamation, {key::kEnter}, kIdYes},
  };
  for (const Case& c : cases) {
    style = c.style;
    // Set back to -1 so that the answer of the case before cannot pass for this one.
    result = -1;
    screen.key(key::kEnter, 0, '\r');
    for (int k : c.keys) screen.key(k, 0, k == key::kEnter ? '\r' : k == key::kEscape ? 27 : 0);
    tk.run();
    EXPECT_EQ(result, c.result) << "style " << c.style;
  }
}

TEST_F(MessageBoxTest, ALineTooWideForTheScreenWraps) {
  // The 101 characters do not fit in 80 columns, so the line breaks at the blank and both halves
  // start at the same column.
  text = std::string(50, 'a') + " " + std::string(50, 'b');
  open([this] {
    EXPECT_TRUE(screen.shows("║  " + std::string(50, 'a') + " "));
    EXPECT_TRUE(screen.shows("║  " + std::string(50, 'b') + " "));
  });
  tk.run();
}

TEST_F(MessageBoxTest, SpaceClicksTheFocusedButton) {
  style = kMbYesNo;
  // Enter opens the box with the focus on Yes, Tab moves it to No, and Space clicks it there.
  screen.key(key::kEnter, 0, '\r').key(key::kTab).key(key::kSpace, 0, ' ');
  tk.run();
  EXPECT_EQ(result, kIdNo);
}

TEST_F(MessageBoxTest, YesAndNoAnswerToTheirLettersWithOrWithoutAlt) {
  struct Case {
    // With one Tab the focus is on No, and y must still give Yes: the letter decides, not the
    // focus.
    int tabs;  // Tab presses before the letter
    int code, shift, ch;
    int result;
  };
  const std::vector<Case> cases = {
      {0, 'N', shift::kAlt, 0, kIdNo},
      {0, 'N', 0, 'n', kIdNo},
      {0, 'N', shift::kShift, 'N', kIdNo},
      {1, 'Y', 0, 'y', kIdYes},
      {0, 'Y', 0, 'y', kIdYes},
  };
  style = kMbYesNo;
  for (const Case& c : cases) {
    result = -1;
    screen.key(key::kEnter, 0, '\r');
    for (int i = 0; i < c.tabs; ++i) screen.key(key::kTab, 0, '\t');
    // The box is already gone in the step after the letter, with no Enter to confirm it.
    screen.key(c.code, c.shift, c.ch).call([this] { EXPECT_FALSE(screen.shows("Hello")); });
    tk.run();
    EXPECT_EQ(result, c.result) << static_cast<char>(c.code) << " after " << c.tabs << " tabs";
  }
}

TEST_F(MessageBoxTest, ALetterThatIsNoAccessKeyLeavesTheBoxOpen) {
  style = kMbOkCancel;
  open([] {});
  // OK and Cancel have no access letters, so o and c do nothing. The Tab and Enter that follow
  // show that the box still takes input and that the focus had stayed on OK.
  screen.key('O', 0, 'o').key('C', 0, 'c').call([this] { EXPECT_TRUE(screen.shows("Hello")); });
  screen.key(key::kTab, 0, '\t').key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(result, kIdCancel);
}

TEST_F(MessageBoxTest, TitleDefaultsToTheToolkitsAndAnEmptyTitleShowsNone) {
  open([this] { EXPECT_TRUE(screen.shows("═ Quorvex ═")); });
  tk.run();
  title = "";
  open([this] { EXPECT_FALSE(screen.shows("Quorvex")); });
  tk.run();
}

TEST_F(MessageBoxTest, TheExclamationStyleShowsItsMark) {
  style = kMbExclamation;
  // The mark pushes the text four columns to the right: without it, Hello starts two blanks after
  // the frame.
  open([this] { EXPECT_TRUE(screen.shows("║  !   Hello")); });
  tk.run();
}

TEST_F(MessageBoxTest, InputEndingWhileOpenGivesCancelNoOrOk) {
  for (auto [s, want] : {std::pair{kMbOkCancel, kIdCancel}, {kMbYesNo, kIdNo}, {kMbOk, kIdOk}}) {
    style = s;
    // The script holds only the Enter that opens the box. When it runs out, the box has to close
    // by itself, or `run` would not return; it answers Cancel, else No, else OK.
    screen.key(key::kEnter, 0, '\r');
    tk.run();  // the script ends while the box is open
    EXPECT_EQ(result, want);
  }
}

TEST_F(MessageBoxTest, InputToTheFormBehindIsRefusedWithABeep) {
  int clicks = 0;
  auto& other = form.add<CommandButton>("Other", 3, 0, 1, 10);
  other.onClick = [&] { ++clicks; };
  open([] {});
  // The form starts at (1, 1) and its border takes one cell, so a button on row 3, column 0 is at
  // screen row 5 from column 2 on. The whole click gives a single beep, and the Enter after it
  // still goes to the box.
  screen.click(3, 5);  // on `other`, behind the box
  screen.key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(result, kIdOk);
}

// ---- Input box --------------------------------------------------------------------

TEST_F(HeadlessTest, InputBoxReturnsTheTextOrNothingWhenCancelled) {
  Form f(tk, "F");
  makeForm(f);
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 10);
  // A start value that the box does not return in this test, so an untouched `answer` cannot pass
  // for a cancelled one.
  std::string answer = "unset";
  b.onClick = [&] { answer = InputBox(tk, "Enter the Name to find...", "Names - Find"); };
  f.show();
  screen.key(key::kEnter, 0, '\r')
      .call([&] {
        EXPECT_TRUE(screen.shows(" Names - Find "));
        EXPECT_TRUE(screen.shows("Enter the Name to find..."));
      })
      .type("Sm\r");
  tk.run();
  EXPECT_EQ(answer, "Sm");
  // Esc drops the text typed so far and gives an empty string, and so does the end of the input
  // below. A caller cannot tell either from an empty answer.
  screen.key(key::kEnter, 0, '\r').type("abc").key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(answer, "");
  screen.key(key::kEnter, 0, '\r').type("abc");  // input ends
  tk.run();
  EXPECT_EQ(answer, "");
  // A proposed answer is selected, so typing replaces it.
  b.onClick = [&] { answer = InputBox(tk, "Copies", "Print", "1"); };
  screen.key(key::kEnter, 0, '\r').call([&] { EXPECT_TRUE(screen.shows("1")); }).type("3\r");
  tk.run();
  EXPECT_EQ(answer, "3");
}

}  // namespace
}  // namespace quorvex::ui
