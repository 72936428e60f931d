/*
 * Types into text boxes through the scripted screen and compares text, caret, selection, change
 * events and drawn cells. The single-line fixture shows its form in the constructor, and the
 * multi-line fixture builds on it with a second, larger box. Input is queued on `screen` and takes
 * effect when `tk.run()` plays it, while the property setters act at once. Where just the picture
 * matters, `tk.refresh()` draws it without any input.
 */
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

class TextBoxTest : public HeadlessTest {
 protected:
  TextBoxTest() {
    form.border = Border::kNone;
    form.width = 80;
    form.height = 25;
    box.onChange = [this] { ++changes; };
    form.show();
  }
  Form form{tk, "F"};
  TextBox& box = form.add<TextBox>("Box", 0, 0, 1, 10);
  // Counts change events from construction on, so a test that checks it sets its text first and
  // then clears the counter.
  int changes = 0;
};

// One row of the editing table: a starting text and selection, the events to play, and the state
// expected after them. When something is selected afterwards, `caret` is the start of the
// selection, not the end that moved.
struct EditCase {
  const char* what;
  std::string text;
  int selStart, selLength;
  std::vector<InputEvent> keys;
  std::string after;
  int caret;  // selStart after the keys
  int selected;
};

InputEvent K(int code, int s = 0, int ch = 0) { return InputEvent::Key(code, s, ch); }
// Goes through unsigned char, so a character above 127 does not become a negative code.
InputEvent C(char c) { return KeyForChar(static_cast<std::uint8_t>(c)); }

// The state is set directly and the keys are played, so a row tests the keys alone. In "word
// moves", Ctrl+Right goes from 0 past the blank to 4, and the typed "_" leaves the caret at 5.
TEST_F(TextBoxTest, EditingKeys) {
  const std::vector<EditCase> cases = {
      {"insert at caret", "abcd", 2, 0, {C('X')}, "abXcd", 3, 0},
      {"replace selection", "abcd", 1, 2, {C('X')}, "aXd", 2, 0},
      {"backspace", "abcd", 2, 0, {C('\b')}, "acd", 1, 0},
      {"backspace at start", "abcd", 0, 0, {C('\b')}, "abcd", 0, 0},
      {"backspace deletes selection", "abcd", 1, 3, {C('\b')}, "a", 1, 0},
      {"delete", "abcd", 1, 0, {K(key::kDelete)}, "acd", 1, 0},
      {"delete at end", "abcd", 4, 0, {K(key::kDelete)}, "abcd", 4, 0},
      {"home and end", "abcd", 2, 0, {K(key::kHome), C('<'), K(key::kEnd), C('>')}, "<abcd>", 6, 0},
      {"left right",
       "abcd",
       2,
       0,
       {K(key::kLeft), K(key::kLeft), K(key::kLeft), K(key::kRight), C('-')},
       "a-bcd",
       2,
       0},
      {"shift selects",
       "abcd",
       1,
       0,
       {K(key::kRight, shift::kShift), K(key::kRight, shift::kShift)},
       "abcd",
       1,
       2},
      {"shift+home selects back", "abcd", 3, 0, {K(key::kHome, shift::kShift)}, "abcd", 0, 3},
      {"left collapses a selection", "abcd", 1, 2, {K(key::kLeft)}, "abcd", 1, 0},
      {"ctrl+a selects all", "abcd", 2, 0, {K('A', shift::kCtrl, 1)}, "abcd", 0, 4},
      {"word moves", "one two", 0, 0, {K(key::kRight, shift::kCtrl), C('_')}, "one _two", 5, 0},
      {"control characters are not typed", "ab", 2, 0, {K(0, 0, 7), K(0, 0, 27)}, "ab", 2, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    box.setText(c.text);
    // The start has to come before the length, because the length is cut to what follows the
    // start.
    box.setSelStart(c.selStart);
    box.setSelLength(c.selLength);
    for (const InputEvent& e : c.keys) screen.key(e.key, e.shift, e.ch);
    tk.run();
    EXPECT_EQ(box.text(), c.after);
    EXPECT_EQ(box.selStart(), c.caret);
    EXPECT_EQ(box.selLength(), c.selected);
  }
}

TEST_F(TextBoxTest, SelectionPropertiesClampAndSelTextReplaces) {
  box.setText("abcdef");
  // The text has six characters, so 99 becomes 6. From start 2 at most four can be selected, and a
  // length of 99 becomes 4.
  box.setSelStart(99);
  EXPECT_EQ(box.selStart(), 6);
  box.setSelStart(2);
  box.setSelLength(99);
  EXPECT_EQ(box.selLength(), 4);
  EXPECT_EQ(box.selText(), "cdef");
  changes = 0;
  box.setSelText("XY");
  EXPECT_EQ(box.text(), "abXY");
  EXPECT_EQ(box.selStart(), 4);
  EXPECT_EQ(changes, 1);
  box.setText("abXY");  // the same text: no Change
  EXPECT_EQ(changes, 1);
  // Setting an equal text raises no change event, yet it still puts the caret back to the start.
  EXPECT_EQ(box.selStart(), 0);
  box.setSelStart(-3);
  EXPECT_EQ(box.selStart(), 0);
}

TEST_F(TextBoxTest, ChangeFiresOncePerEditAndNotForMoves) {
  box.setText("ab");
  changes = 0;
  screen.type("cd").key(key::kLeft).key(key::kHome).key(key::kDelete).type("\b");
  tk.run();
  // Two letters and one Delete make three changes. Left and Home only move, and the Backspace
  // finds the caret at the start with nothing to remove.
  EXPECT_EQ(changes, 3);
}

TEST_F(TextBoxTest, MaxLengthAndLockedRefuseWithABeep) {
  box.maxLength = 3;
  screen.type("abcd");
  tk.run();
  EXPECT_EQ(box.text(), "abc");
  EXPECT_EQ(screen.bells(), 1);
  box.locked = true;
  screen.type("x\b").key(key::kLeft).key(key::kLeft);
  tk.run();
  EXPECT_EQ(box.text(), "abc");
  EXPECT_EQ(box.selStart(), 1);  // a locked box still moves its caret
  // One beep for the fourth letter, then one each for the "x" and the Backspace that the locked
  // box refuses.
  EXPECT_EQ(screen.bells(), 3);
}

TEST_F(TextBoxTest, ClipboardKeys) {
  box.setText("hello");
  box.setSelStart(0);
  box.setSelLength(2);
  screen.key('C', shift::kCtrl, 3).key(key::kEnd).key('V', shift::kCtrl, 22);
  screen.key(key::kHome).key(key::kRight, shift::kShift).key('X', shift::kCtrl, 24);
  tk.run();
  // "he" is copied and pasted at the end, giving "hellohe"; then the first "h" is cut. The cut
  // replaces the copied text, both in the toolkit and on the backend's clipboard.
  EXPECT_EQ(box.text(), "ellohe");
  EXPECT_EQ(tk.clipboardText(), "h");
  EXPECT_EQ(screen.clipboard(), "h");
}

TEST_F(TextBoxTest, ALongTextScrollsToKeepTheCaretInView) {
  box.setText("");
  // Fifteen letters put the caret at position 15. To keep it in the last of ten cells the view
  // starts at 15 - 9 = 6, the letter "g".
  screen.type("abcdefghijklmno");
  screen.call([this] {
    // The caret after the last letter takes a cell of its own.
    EXPECT_EQ(screen.rowText(0).substr(0, 10), "ghijklmno ");
    EXPECT_EQ(screen.cursor().col, 9);
  });
  screen.key(key::kHome).call([this] {
    EXPECT_EQ(screen.rowText(0).substr(0, 10), "abcdefghij");
    EXPECT_EQ(screen.cursor().col, 0);
  });
  tk.run();
}

TEST_F(TextBoxTest, ABorderedBoxDrawsItsFrameInItsOuterCells) {
  auto& framed = form.add<TextBox>("Framed", 2, 0, 3, 8);
  framed.border = Border::kSingle;
  framed.setText("file.txt and more");
  auto& low = form.add<TextBox>("Low", 6, 0, 1, 5);
  // A box one row high has no room for a frame, so its border is drawn as a bracket at either end
  // and leaves three cells for the text.
  low.border = Border::kSingle;
  low.setText(" 10");
  tk.refresh();
  EXPECT_EQ(region(0, 2, 8, 3), (std::vector<std::string>{"┌──────┐", "│file.t│", "└──────┘"}));
  EXPECT_EQ(region(0, 6, 5, 1), (std::vector<std::string>{"[ 10]"}));
}

TEST_F(TextBoxTest, RightAlignedTextAndTheSelectionColours) {
  box.alignment = Alignment::kRight;
  box.foreColor = kBlack;
  box.backColor = kCyan;
  box.setText("12.50");
  // `setText` left the caret at 0, so a length of 5 selects the whole text.
  box.setSelLength(5);
  tk.refresh();
  EXPECT_EQ(screen.rowText(0).substr(0, 10), "     12.50");
  EXPECT_EQ(screen.cellAt(5, 0), (Cell{'1', kCyan, kBlack}));  // selected: reversed
  EXPECT_EQ(screen.cellAt(0, 0), (Cell{' ', kBlack, kCyan}));
}

class MultiLineTest : public TextBoxTest {
 protected:
  // The form is already shown by the base constructor, so the focus moves to this box at once and
  // a test can type straight away.
  MultiLineTest() {
    notes.multiLine = true;
    notes.setFocus();
  }
  TextBox& notes = form.add<TextBox>("Notes", 5, 0, 4, 12);
};

TEST_F(MultiLineTest, EnterBreaksTheLineAndUpDownKeepTheColumn) {
  screen.type("first\rsecond line\rx");
  screen.key(key::kUp).type("!").key(key::kUp).key(key::kEnd).type("?");
  tk.run();
  // The caret after "x" stood in column 1: Up went to column 1 of "second".
  EXPECT_EQ(notes.text(), "first?\r\ns!econd line\r\nx");
  tk.refresh();
  EXPECT_EQ(region(0, 5, 12, 4), (std::vector<std::string>{"first?      ", "s!econd line",
                                                           "x           ", "            "}));
}

TEST_F(MultiLineTest, BackspaceJoinsLinesAndCrLfIsOneStep) {
  notes.setText("ab\r\ncd");
  notes.setSelStart(4);  // before "c"
  // The line break takes positions 2 and 3. Left skips both, from 4 to 2, and the Backspace later
  // removes both, not just half the pair.
  screen.key(key::kLeft).call([this] { EXPECT_EQ(notes.selStart(), 2); });
  screen.key(key::kRight).type("\b");
  tk.run();
  EXPECT_EQ(notes.text(), "abcd");
}

TEST_F(MultiLineTest, WrapsAtBlanksWithoutAHorizontalBarAndScrollsDown) {
  // Twelve columns: "one two three" would need 13, so "three" moves down as a whole word.
  notes.setText("one two three four five six seven eight");
  tk.refresh();
  EXPECT_EQ(region(0, 5, 12, 4), (std::vector<std::string>{"one two     ", "three four  ",
                                                           "five six    ", "seven eight "}));
  // A lone return also ends a line and is stored as the one character it is. The end of line "3"
  // is therefore position 5, the value checked after Page Up.
  notes.setText("1\r2\r3\r4\r5\r6");
  screen.key(key::kEnd, shift::kCtrl).call([this] {
    EXPECT_EQ(region(0, 5, 1, 4), (std::vector<std::string>{"3", "4", "5", "6"}));
  });
  // A page is the rows shown less one: from "6" up to "3", keeping column 1.
  screen.key(key::kPageUp).call([this] { EXPECT_EQ(notes.selStart(), 5); });
  tk.run();
}

TEST_F(MultiLineTest, ScrollBarsStandOnTheFrameAndTheWheelScrolls) {
  notes.border = Border::kSingle;
  notes.scrollBars = ScrollBars::kBoth;
  notes.height = 5;
  notes.width = 10;
  notes.setText("line 1\r\nline 2\r\nline 3\r\nline 4 is long\r\nline 5");
  tk.refresh();
  EXPECT_EQ(region(0, 5, 10, 5), (std::vector<std::string>{"┌────────┐", "│line 1  ↑", "│line 2  █",
                                                           "│line 3  ↓", "└←█░░░░░→┘"}));
  screen.mouse(MouseAction::kWheelDown, 3, 6).call([this] {
    EXPECT_EQ(region(1, 6, 8, 3), (std::vector<std::string>{"line 3  ", "line 4 i", "line 5  "}));
  });
  screen.click(9, 6);  // the up arrow
  screen.call([this] { EXPECT_EQ(region(1, 6, 6, 1), (std::vector<std::string>{"line 2"})); });
  tk.run();
}

}  // namespace
}  // namespace quorvex::ui
