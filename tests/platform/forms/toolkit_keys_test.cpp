// The toolkit's keyboard: Enter and Esc with the default and cancel buttons,
// the tab order, access keys, and the key handlers' say over a key.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// ---- Enter, Esc and the default and cancel buttons ---------------------------

class DefaultButtonTest : public HeadlessTest {
 protected:
  // The field logs each stage of a key with its code, Enter as 13 and Esc as 27, so the log tells
  // which stages reached it and whether a button's click came before them.
  DefaultButtonTest() {
    makeForm(form);
    field.caption = "";
    ok.caption = "&OK";
    cancel.caption = "Cancel";
    form.defaultButton = &ok;
    form.cancelButton = &cancel;
    ok.onClick = [this] { log += "ok;"; };
    cancel.onClick = [this] { log += "cancel;"; };
    field.onKeyDown = [this](int& k, int) { log += "down" + std::to_string(k) + ";"; };
    field.onKeyPress = [this](int& c) { log += "press" + std::to_string(c) + ";"; };
    field.onKeyUp = [this](int& k, int) { log += "up" + std::to_string(k) + ";"; };
  }
  Form form{tk, "F"};
  TextBox& field = form.add<TextBox>("Field", 0, 0, 1, 20);
  TextBox& notes = form.add<TextBox>("Notes", 2, 0, 3, 20);
  CommandButton& ok = form.add<CommandButton>("OK", 6, 0, 1, 8);
  CommandButton& cancel = form.add<CommandButton>("Cancel", 6, 10, 1, 8);
  std::string log;
};

TEST_F(DefaultButtonTest, EnterAndEscClickBeforeTheFocusedControlSeesTheKey) {
  form.show();
  screen.key(key::kEnter, 0, '\r').key(key::kEscape, 0, 27);
  tk.run();
  // The field sees only the key ups.
  EXPECT_EQ(log, "ok;up13;cancel;up27;");
  EXPECT_TRUE(field.hasFocus());
}

TEST_F(DefaultButtonTest, AHiddenDefaultButtonStillTakesEnter) {
  ok.visible = false;
  cancel.top = 40;  // outside the form: never seen
  form.show();
  screen.key(key::kEnter, 0, '\r').key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(log, "ok;up13;cancel;up27;");
}

TEST_F(DefaultButtonTest, ADisabledDefaultButtonLeavesEnterToTheField) {
  ok.enabled = false;
  form.show();
  screen.key(key::kEnter, 0, '\r');
  tk.run();
  // With OK disabled the whole key reaches the field: down, press and up. A one-line box takes no
  // line end from it, so its text stays empty.
  EXPECT_EQ(log, "down13;press13;up13;");
  EXPECT_EQ(field.text(), "");
}

TEST_F(DefaultButtonTest, EnterOnAFocusedButtonClicksItOnlyWhenTheUserTabbedToIt) {
  struct Case {
    const char* what;
    bool tabStop, withDefault;
    const char* log;
  };
  // Enter on the focused Cancel goes to the default button when there is one and Cancel is outside
  // the Tab order; in the other two cases Cancel itself is clicked.
  for (const Case& c : {
           // A dialog's Cancel that the user chose: Enter is Cancel.
           Case{"in the Tab order", true, true, "cancel;"},
           // A button only a click can focus: Enter still means OK.
           Case{"outside the Tab order", false, true, "ok;"},
           Case{"no default button", false, false, "cancel;"},
       }) {
    SCOPED_TRACE(c.what);
    // The log and the form belong to the fixture and live through all the cases, so what a case
    // depends on is set again here.
    log.clear();
    cancel.tabStop = c.tabStop;
    form.defaultButton = c.withDefault ? &ok : nullptr;
    form.show();
    // The focus is set directly because Tab could not reach the button in the cases where tabStop
    // is false.
    cancel.setFocus();
    screen.key(key::kEnter, 0, '\r');
    tk.run();
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(DefaultButtonTest, AButtonThatDoesNotKeepTheFocusGivesItBackAfterItsClick) {
  cancel.keepsFocus = false;
  cancel.onClick = [this] {
    log += "cancel;";
    MessageBox(tk, "Asked");
  };
  form.show();
  screen
      .click(cancel.screenRect().col + 2, cancel.screenRect().row)  // the question
      .key(key::kEnter, 0, '\r')                                    // OK
      .call([this] { EXPECT_TRUE(field.hasFocus()); });
  tk.run();
  // Enter answered the message box alone. Had it also reached the form, its default button would
  // have added "ok;".
  EXPECT_EQ(log, "cancel;");
  // A button that keeps it (the default) does keep it.
  cancel.keepsFocus = true;
  // The handler still opens its box on this click, so the script needs another Enter to close it
  // before the focus is checked.
  screen.click(cancel.screenRect().col + 2, cancel.screenRect().row).key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_TRUE(cancel.hasFocus());
}

TEST_F(DefaultButtonTest, APastedLineEndNeverClicks) {
  notes.multiLine = true;
  form.show();
  screen.paste("ab\r\ncd");
  // Moving the focus is a script step so that it happens between the two pastes. Called directly,
  // it would run before tk.run() plays the script, and both texts would land in Notes.
  screen.call([this] { notes.setFocus(); });
  screen.paste("x\ry");
  tk.run();
  // Just the absence of a click is checked, so the test does not depend on what the field's key
  // handlers log for pasted characters.
  EXPECT_EQ(log.find("ok;"), std::string::npos);
  EXPECT_EQ(field.text(), "abcd");    // a one-line box ignores it
  EXPECT_EQ(notes.text(), "x\r\ny");  // a multi-line box breaks the line
}

TEST_F(DefaultButtonTest, CtrlEnterBreaksTheLineOfAMultiLineBox) {
  notes.multiLine = true;
  form.show();
  notes.setFocus();
  screen.type("a").key(key::kEnter, shift::kCtrl, '\r').type("b");
  tk.run();
  // The line end is stored as "\r\n" although the key carried a lone '\r'.
  EXPECT_EQ(notes.text(), "a\r\nb");
  // Notes has no logging handlers, so an empty log means that neither button was clicked.
  EXPECT_EQ(log, "");
}

// ---- Tab order -------------------------------------------------------------

class TabOrderTest : public HeadlessTest {
 protected:
  // Presses Tab (or Shift+Tab) n times and records where the focus went.
  std::string walk(int n, int shiftState = 0) {
    // The script steps hold a reference to this local, which is sound because tk.run() plays them
    // all before the function returns. Each stop adds its name and a blank, or "-" when no control
    // is active, so expected strings end in a blank.
    std::string seen;
    for (int i = 0; i < n; ++i) {
      screen.key(key::kTab, shiftState).call([this, &seen] {
        Control* c = tk.activeControl();
        seen += (c ? c->name() : std::string("-")) + " ";
      });
    }
    tk.run();
    return seen;
  }
};

TEST_F(TabOrderTest, SkipsHiddenDisabledAndNonTabStopControlsAcrossNestedFrames) {
  Form f(tk, "F");
  makeForm(f);
  auto& a = f.add<TextBox>("A", 0, 0, 1, 5);
  auto& frame = f.add<Frame>("Frame", 2, 0, 8, 30);
  auto& c = frame.add<TextBox>("C", 0, 0, 1, 5);
  auto& inner = frame.add<PictureBox>("Pic", 2, 0, 3, 20);
  auto& d = inner.add<TextBox>("D", 0, 0, 1, 5);
  auto& hidden = f.add<TextBox>("Hidden", 11, 0, 1, 5);
  auto& disabled = f.add<TextBox>("Disabled", 12, 0, 1, 5);
  auto& noStop = f.add<CommandButton>("NoStop", 13, 0, 1, 5);
  auto& b = f.add<TextBox>("B", 14, 0, 1, 5);
  auto& label = f.add<Label>("Label", 15, 0, 1, 5);
  // Tab indexes run across the frames: A, C, D, B; the rest never stop.
  a.tabIndex = 0;
  c.tabIndex = 2;
  inner.tabIndex = 3;
  // The picture box is no stop itself, yet D inside it still is: a container's tabStop does not
  // carry over to its children.
  inner.tabStop = false;
  d.tabIndex = 4;
  b.tabIndex = 1;
  // Hidden, Disabled, NoStop, Label and Frame share index 1 with B. If one of them could take the
  // focus, its name would turn up in the walk.
  hidden.tabIndex = 1;
  hidden.visible = false;
  disabled.tabIndex = 1;
  disabled.enabled = false;
  noStop.tabIndex = 1;
  noStop.tabStop = false;
  label.tabIndex = 1;
  frame.tabIndex = 1;
  f.show();
  EXPECT_TRUE(a.hasFocus());
  // The stops have the indexes A 0, B 1, C 2 and D 4, so four Tabs from A pass B, C and D and wrap
  // round to A, whatever frame each one is in.
  EXPECT_EQ(walk(4), "B C D A ");
  // The first walk ended on A, so going backwards wraps to D at once and then reaches C.
  EXPECT_EQ(walk(2, shift::kShift), "D C ");
}

TEST_F(TabOrderTest, AHiddenFrameTakesItsControlsOutOfTheOrder) {
  Form f(tk, "F");
  makeForm(f);
  auto& a = f.add<TextBox>("A", 0, 0, 1, 5);
  auto& frame = f.add<Frame>("Frame", 2, 0, 4, 30);
  frame.add<TextBox>("C", 0, 0, 1, 5).tabIndex = 1;
  f.add<TextBox>("B", 8, 0, 1, 5).tabIndex = 2;
  a.tabIndex = 0;
  // C's own visible flag is untouched; it drops out of the order because the frame around it is
  // hidden.
  frame.visible = false;
  f.show();
  EXPECT_EQ(walk(3), "B A B ");
}

TEST_F(TabOrderTest, AnOptionGroupIsOneStopAtItsSelectedButton) {
  Form f(tk, "F");
  makeForm(f);
  auto& a = f.add<TextBox>("A", 0, 0, 1, 5);
  auto& frame = f.add<Frame>("Frame", 2, 0, 5, 30);
  auto& o1 = frame.add<OptionButton>("O1", 0, 0, 1, 10);
  auto& o2 = frame.add<OptionButton>("O2", 1, 0, 1, 10);
  auto& o3 = frame.add<OptionButton>("O3", 2, 0, 1, 10);
  a.tabIndex = 0;
  o1.tabIndex = 1;
  o2.tabIndex = 2;
  o3.tabIndex = 3;
  // The middle button is selected so that the stop can be told from the first and the last of the
  // group.
  o2.setValue(true);
  f.show();
  // Tab enters at O2 although O1 has the lower index, and the next Tab leaves the group without
  // visiting O3.
  EXPECT_EQ(walk(2), "O2 A ");
}

// ---- Access keys ------------------------------------------------------------

class AccessKeyRouting : public HeadlessTest {
 protected:
  AccessKeyRouting() {
    makeForm(form);
    rowLabel.caption = " &1  2  3";
    rowLabel.tabIndex = 1;
    first.tabIndex = 0;
    cell.tabIndex = 2;
    button.caption = "&Next";
    // The button is outside the Tab order, which must not keep its access key from focusing it.
    button.tabStop = false;
    button.tabIndex = 5;
    button.onClick = [this] { ++clicks; };
    // Alt+1 is claimed twice, by the row label at index 1 and by this option at index 6. With the
    // focus on First, at index 0, the label gets it.
    o1.caption = "LPT&1x";
    o2.caption = "LPT&2";
    o1.tabIndex = 6;
    o2.tabIndex = 7;
    o1.setValue(true);
    frameLabel.caption = "&Month";
    // The label stands directly before the scroll bar in the tab order, so Alt+M has to end on the
    // bar at index 9.
    frameLabel.tabIndex = 8;
    bar.tabIndex = 9;
  }
  Form form{tk, "F"};
  TextBox& first = form.add<TextBox>("First", 0, 0, 1, 10);
  Label& rowLabel = form.add<Label>("Row", 1, 0, 3, 2);
  TextBox& cell = form.add<TextBox>("Cell", 1, 3, 1, 10);
  CommandButton& button = form.add<CommandButton>("Next", 5, 0, 2, 8);
  Frame& group = form.add<Frame>("Group", 8, 0, 4, 20);
  OptionButton& o1 = group.add<OptionButton>("O1", 0, 0, 1, 10);
  OptionButton& o2 = group.add<OptionButton>("O2", 1, 0, 1, 10);
  Label& frameLabel = form.add<Label>("MonthLabel", 13, 0, 1, 8);
  ScrollBar& bar = form.add<ScrollBar>("Month", 13, 10, 1, 20);
  int clicks = 0;
};

TEST_F(AccessKeyRouting, ALabelSendsTheFocusToTheNextControlInTabOrder) {
  form.show();
  // The label cannot hold the focus itself, so the key passes from index 1 to the cell at index 2.
  screen.key('1', shift::kAlt, '1').call([this] { EXPECT_TRUE(cell.hasFocus()); });
  screen.key('M', shift::kAlt, 'm').call([this] { EXPECT_TRUE(bar.hasFocus()); });
  tk.run();
}

TEST_F(AccessKeyRouting, AButtonIsFocusedAndClicked) {
  form.show();
  screen.key('N', shift::kAlt, 'n');
  tk.run();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.hasFocus());
}

TEST_F(AccessKeyRouting, AnOptionIsSelectedAndFocused) {
  int optionClicks = 0;
  o2.onClick = [&] { ++optionClicks; };
  form.show();
  screen.key('2', shift::kAlt, '2');
  tk.run();
  EXPECT_TRUE(o2.value());
  // Selecting one option of the group clears the other, which the constructor had selected.
  EXPECT_FALSE(o1.value());
  EXPECT_TRUE(o2.hasFocus());
  // The access key both selects and focuses the option, but its click handler must run just once.
  EXPECT_EQ(optionClicks, 1);
}

TEST_F(AccessKeyRouting, HiddenAndDisabledControlsHaveNoAccessKey) {
  button.visible = false;
  form.show();
  screen.key('N', shift::kAlt, 'n');
  button.enabled = false;
  tk.run();
  EXPECT_EQ(clicks, 0);
  // The key does nothing at all: no click, and the focus stays where showing the form put it.
  EXPECT_TRUE(first.hasFocus());
}

TEST_F(AccessKeyRouting, ArrowKeysMoveAndSelectWithinAnOptionGroup) {
  form.show();
  o1.setFocus();
  // An arrow moves the focus and the selection together, so no separate key is needed to select
  // the option.
  screen.key(key::kDown).call([this] {
    EXPECT_TRUE(o2.hasFocus());
    EXPECT_TRUE(o2.value());
  });
  // The group has two buttons, so the second Down returns to O1 instead of leaving for the scroll
  // bar that follows in the tab order.
  screen.key(key::kDown).call([this] {  // wraps round the group
    EXPECT_TRUE(o1.hasFocus());
    EXPECT_TRUE(o1.value());
    EXPECT_FALSE(o2.value());
  });
  tk.run();
}

// ---- Key handlers ------------------------------------------------------------

class KeyHandlerTest : public HeadlessTest {
 protected:
  // The form is shown before a test body starts, so the box already has the focus and each test
  // sets its handlers on a live form.
  KeyHandlerTest() {
    makeForm(form);
    form.show();
  }
  Form form{tk, "F"};
  TextBox& box = form.add<TextBox>("Box", 0, 0, 1, 20);
};

TEST_F(KeyHandlerTest, KeyPressCanDiscardChangeOrTakeOverTheKey) {
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.onKeyPress = [this](int& c) {
    if (c == 'x')
      c = 0;  // refused
    else if (c >= 'a' && c <= 'z')
      c -= 32;            // upper-cased
    else if (c == '-') {  // the handler edits the text itself
      // Here the handler does the insertion, sets the caret behind the dash so that the next
      // letter lands there, and zeroes the character to keep the box from inserting it again.
      box.setText(box.text() + "-");
      box.setSelStart(static_cast<int>(box.text().size()));
      c = 0;
    }
  };
  screen.type("axb-c");
  tk.run();
  EXPECT_EQ(box.text(), "AB-C");
  EXPECT_EQ(box.selStart(), 4);
  // Four of the five keys change the text: "A", "AB", "AB-" through setText(), then "AB-C". The
  // refused 'x' raises no change.
  EXPECT_EQ(changes, 4);
}

TEST_F(KeyHandlerTest, TypingReplacesTheSelection) {
  box.setText("1000.00");
  box.setSelStart(0);
  // Seven characters are the whole of "1000.00". The "2" replaces them, and the "5" finds no
  // selection left and goes in behind it.
  box.setSelLength(7);
  screen.type("25");
  tk.run();
  EXPECT_EQ(box.text(), "25");
}

TEST_F(KeyHandlerTest, ADiscardedKeyDownHasNoKeyPressAndNoEditing) {
  bool pressed = false;
  // The handler gets the key code by reference, and setting it to 0 discards the key. Letters
  // arrive as upper-case codes, so 'Q' matches the typed "q".
  box.onKeyDown = [](int& k, int) {
    if (k == 'Q' || k == key::kBackspace) k = 0;
  };
  box.onKeyPress = [&](int&) { pressed = true; };
  box.setText("ab");
  box.setSelStart(2);
  // Backspace carries the character 8, so an undiscarded key would show up both in KeyPress and as
  // a lost "b".
  screen.type("q").key(key::kBackspace, 0, 8);
  // A key down and its character sent apart: the character goes too.
  screen.keyDown('Q').keyPress('q').keyUp('Q');
  tk.run();
  EXPECT_FALSE(pressed);
  EXPECT_EQ(box.text(), "ab");
}

TEST_F(KeyHandlerTest, KeyUpGoesToTheControlThatHasTheFocusThen) {
  auto& other = form.add<TextBox>("Other", 2, 0, 1, 20);
  std::string log;
  box.onKeyDown = [&](int& k, int) {
    // The focus moves during the key down, so the matching key up already belongs to the other
    // box.
    if (k == key::kDown) other.setFocus();
  };
  box.onKeyUp = [&](int&, int) { log += "box;"; };
  other.onKeyUp = [&](int& k, int) { log += "other" + std::to_string(k) + ";"; };
  other.onKeyPress = [&](int&) { log += "press;"; };
  screen.key(key::kDown);
  screen.keyDown(key::kF1).call([&] { log += "held;"; }).keyUp(key::kF1);
  tk.run();
  // 40 is the Down key and 112 is F1. "held;" falls between F1's down and up, and neither key
  // carries a character, so "press;" is absent.
  EXPECT_EQ(log, "other40;held;other112;");
}

}  // namespace
}  // namespace quorvex::ui
