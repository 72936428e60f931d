/*
 * Runs the forms toolkit against a scripted headless terminal and checks focus, keys, menus,
 * message boxes, modal loops, timers, the mouse and drawing. A test builds a form, queues input on
 * `screen` and then calls tk.run(), which plays the queue and returns when it is used up. Steps
 * queued with call() run between the inputs, so they can check or change state while a box or a
 * menu is open. Handlers append to a log string, and comparing the whole string proves both the
 * order of the events and that nothing else fired. A plain statement written between queued inputs
 * takes effect before any of them is played, so a change that must happen midway has to go into
 * call().
 */
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "headless_fixture.h"
#include "errors/errors.h"

namespace quorvex::ui {
namespace {

using namespace std::chrono_literals;

// ---- Enter, Esc and the default and cancel buttons ---------------------------

class DefaultButtonTest : public HeadlessTest {
 protected:
  // The controls are member references bound by the initialisers below, so they exist before this
  // body runs. The field logs each key event with its code and the buttons log their clicks, so
  // one string tells which of them got Enter (13) or Esc (27).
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
  // Must stay ahead of the references below: members are initialised in the order of their
  // declaration, and each reference comes from a call to form.add or to a control it returned.
  Form form{tk, "F"};
  TextBox& field = form.add<TextBox>("Field", 0, 0, 1, 20);
  TextBox& notes = form.add<TextBox>("Notes", 2, 0, 3, 20);
  CommandButton& ok = form.add<CommandButton>("OK", 6, 0, 1, 8);
  CommandButton& cancel = form.add<CommandButton>("Cancel", 6, 10, 1, 8);
  std::string log;
};

TEST_F(DefaultButtonTest, EnterAndEscClickBeforeTheFocusedControlSeesTheKey) {
  form.show();
  // key() plays a key down, a key press when there is a character, and a key up. The default and
  // cancel buttons take the first two, so of "down13;press13;up13;" only "up13;" is left for the
  // field.
  screen.key(key::kEnter, 0, '\r').key(key::kEscape, 0, 27);
  tk.run();
  // The field sees only the key ups.
  EXPECT_EQ(log, "ok;up13;cancel;up27;");
  EXPECT_TRUE(field.hasFocus());
}

// Enter and Esc work through defaultButton and cancelButton without asking whether the button can
// be seen. Access keys differ: a hidden button does not answer to its letter.
TEST_F(DefaultButtonTest, AHiddenDefaultButtonStillTakesEnter) {
  ok.visible = false;
  cancel.top = 40;  // outside the form: never seen
  form.show();
  screen.key(key::kEnter, 0, '\r').key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(log, "ok;up13;cancel;up27;");
}

// Enabled does count, unlike visible. With OK disabled the field gets the whole key, down, press
// and up, yet its text stays empty because a one-line box does not insert the line end.
TEST_F(DefaultButtonTest, ADisabledDefaultButtonLeavesEnterToTheField) {
  ok.enabled = false;
  form.show();
  screen.key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(log, "down13;press13;up13;");
  EXPECT_EQ(field.text(), "");
}

// What decides is the button's tabStop, not how the focus got there: setFocus places it in every
// case. A focused button outside the Tab order yields Enter to the default button, and takes it
// only when the form has none.
TEST_F(DefaultButtonTest, EnterOnAFocusedButtonClicksItOnlyWhenTheUserTabbedToIt) {
  struct Case {
    const char* what;
    bool tabStop, withDefault;
    const char* log;
  };
  for (const Case& c : {
           // A dialog's Cancel that the user chose: Enter is Cancel.
           Case{"in the Tab order", true, true, "cancel;"},
           // A button only a click can focus: Enter still means OK.
           Case{"outside the Tab order", false, true, "ok;"},
           Case{"no default button", false, false, "cancel;"},
       }) {
    SCOPED_TRACE(c.what);
    log.clear();
    cancel.tabStop = c.tabStop;
    // Both settings are written in every pass because the form and its buttons are shared by all
    // the cases; a null default from one case would otherwise carry over.
    form.defaultButton = c.withDefault ? &ok : nullptr;
    form.show();
    cancel.setFocus();
    screen.key(key::kEnter, 0, '\r');
    tk.run();
    EXPECT_EQ(log, c.log);
  }
}

// With keepsFocus off, the focus returns to the field once the click handler is done, here after a
// message box opened by that handler has been answered.
TEST_F(DefaultButtonTest, AButtonThatDoesNotKeepTheFocusGivesItBackAfterItsClick) {
  cancel.keepsFocus = false;
  cancel.onClick = [this] {
    log += "cancel;";
    MessageBox(tk, "Asked");
  };
  form.show();
  screen.click(cancel.screenRect().col + 2, cancel.screenRect().row)  // the question
      .key(key::kEnter, 0, '\r')                                     // OK
      .call([this] { EXPECT_TRUE(field.hasFocus()); });
  tk.run();
  // The field logs its key ups, so the exact string also shows that the release of the Enter that
  // answered the box does not reach it; that would have added "up13;".
  EXPECT_EQ(log, "cancel;");
  // A button that keeps it (the default) does keep it.
  cancel.keepsFocus = true;
  // The same click with keepsFocus on again: the Enter answers the question box, and the focus
  // then stays on Cancel instead of going back.
  screen.click(cancel.screenRect().col + 2, cancel.screenRect().row).key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_TRUE(cancel.hasFocus());
}

// Pasted text is not treated as key strokes for the default button, even though it holds the same
// '\r' that Enter sends. Otherwise pasting two lines into a field would press OK halfway through.
TEST_F(DefaultButtonTest, APastedLineEndNeverClicks) {
  notes.multiLine = true;
  form.show();
  screen.paste("ab\r\ncd");
  // Queued rather than called directly, so that the first paste still goes to the one-line field
  // and only the second to the notes.
  screen.call([this] { notes.setFocus(); });
  screen.paste("x\ry");
  tk.run();
  // Only "ok;" is searched for, since the field's own key handlers write to the same log.
  EXPECT_EQ(log.find("ok;"), std::string::npos);
  EXPECT_EQ(field.text(), "abcd");    // a one-line box ignores it
  EXPECT_EQ(notes.text(), "x\r\ny");  // a multi-line box breaks the line
}

// Ctrl+Enter goes past the default button to the box. Notes has no handlers of its own, so an
// empty log means that no button was clicked and the field saw no key.
TEST_F(DefaultButtonTest, CtrlEnterBreaksTheLineOfAMultiLineBox) {
  notes.multiLine = true;
  form.show();
  notes.setFocus();
  screen.type("a").key(key::kEnter, shift::kCtrl, '\r').type("b");
  tk.run();
  EXPECT_EQ(notes.text(), "a\r\nb");
  EXPECT_EQ(log, "");
}

// ---- Tab order -------------------------------------------------------------

class TabOrderTest : public HeadlessTest {
 protected:
  // Presses Tab (or Shift+Tab) n times and records where the focus went.
  std::string walk(int n, int shiftState = 0) {
    // The queued steps hold a reference to this local string. That is sound only because tk.run()
    // below plays all of them before the function returns.
    std::string seen;
    for (int i = 0; i < n; ++i) {
      screen.key(key::kTab, shiftState).call([this, &seen] {
        // No control may have the focus; that is recorded as "-" so that the result still has one
        // entry per key.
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
  // Pic is taken out of the Tab order by its tabStop, but that does not reach its children: D
  // inside it is still a stop.
  inner.tabIndex = 3;
  inner.tabStop = false;
  d.tabIndex = 4;
  b.tabIndex = 1;
  // Hidden, Disabled, NoStop, the label and the frame all share index 1 with B. If one of them
  // were not skipped, it would turn up in the walk next to B.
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
  // The order is A (0), B (1), C (2), D (4), whatever frame a control stands in. Four Tabs from A
  // give B, C, D and wrap to A; Shift+Tab from there wraps back to D and then C.
  EXPECT_EQ(walk(4), "B C D A ");
  EXPECT_EQ(walk(2, shift::kShift), "D C ");
}

// C is itself visible and enabled, but its frame is not. Index 1 therefore drops out, and the walk
// swings between B (2) and A (0).
TEST_F(TabOrderTest, AHiddenFrameTakesItsControlsOutOfTheOrder) {
  Form f(tk, "F");
  makeForm(f);
  auto& a = f.add<TextBox>("A", 0, 0, 1, 5);
  auto& frame = f.add<Frame>("Frame", 2, 0, 4, 30);
  frame.add<TextBox>("C", 0, 0, 1, 5).tabIndex = 1;
  f.add<TextBox>("B", 8, 0, 1, 5).tabIndex = 2;
  a.tabIndex = 0;
  frame.visible = false;
  f.show();
  EXPECT_EQ(walk(3), "B A B ");
}

// The three options have indexes 1 to 3, but Tab stops only at the selected one, O2, and the next
// Tab leaves the group for A. The arrow keys move within a group.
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
  o2.setValue(true);
  f.show();
  EXPECT_EQ(walk(2), "O2 A ");
}

// ---- Access keys ------------------------------------------------------------

class AccessKeyRouting : public HeadlessTest {
 protected:
  // The tab indexes carry the routing: a label hands its access key to the control that follows
  // it, so rowLabel (1) stands before cell (2) and frameLabel (8) before bar (9). The digit 1 is
  // marked twice, in rowLabel and in o1, and button is kept out of the Tab order.
  AccessKeyRouting() {
    makeForm(form);
    rowLabel.caption = " &1  2  3";
    rowLabel.tabIndex = 1;
    first.tabIndex = 0;
    cell.tabIndex = 2;
    button.caption = "&Next";
    button.tabStop = false;
    button.tabIndex = 5;
    button.onClick = [this] { ++clicks; };
    o1.caption = "LPT&1x";
    o2.caption = "LPT&2";
    o1.tabIndex = 6;
    o2.tabIndex = 7;
    o1.setValue(true);
    frameLabel.caption = "&Month";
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

// A label cannot hold the focus, so its key acts for its neighbour. Alt+1 reaches cell through
// rowLabel although o1 carries the same digit, and Alt+M reaches the scroll bar.
TEST_F(AccessKeyRouting, ALabelSendsTheFocusToTheNextControlInTabOrder) {
  form.show();
  screen.key('1', shift::kAlt, '1').call([this] { EXPECT_TRUE(cell.hasFocus()); });
  screen.key('M', shift::kAlt, 'm').call([this] { EXPECT_TRUE(bar.hasFocus()); });
  tk.run();
}

// The access key both focuses and clicks, and it works although the button's tabStop is off: that
// setting only concerns Tab.
TEST_F(AccessKeyRouting, AButtonIsFocusedAndClicked) {
  form.show();
  screen.key('N', shift::kAlt, 'n');
  tk.run();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.hasFocus());
}

// Selecting O2 clears O1, since the two share a frame, and raises onClick exactly once, as a mouse
// click would be expected to.
TEST_F(AccessKeyRouting, AnOptionIsSelectedAndFocused) {
  int optionClicks = 0;
  o2.onClick = [&] { ++optionClicks; };
  form.show();
  screen.key('2', shift::kAlt, '2');
  tk.run();
  EXPECT_TRUE(o2.value());
  EXPECT_FALSE(o1.value());
  EXPECT_TRUE(o2.hasFocus());
  EXPECT_EQ(optionClicks, 1);
}

TEST_F(AccessKeyRouting, HiddenAndDisabledControlsHaveNoAccessKey) {
  button.visible = false;
  form.show();
  screen.key('N', shift::kAlt, 'n');
  button.enabled = false;
  tk.run();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(first.hasFocus());
}

// An arrow moves the focus and the selection together. The group has two buttons, so the second
// Down wraps from O2 back to O1 and clears O2.
TEST_F(AccessKeyRouting, ArrowKeysMoveAndSelectWithinAnOptionGroup) {
  form.show();
  o1.setFocus();
  screen.key(key::kDown).call([this] {
    EXPECT_TRUE(o2.hasFocus());
    EXPECT_TRUE(o2.value());
  });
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
  // The form is shown here already, so box has the focus when a test begins. Handlers set by the
  // test afterwards still take effect, because they are looked up when the key arrives.
  KeyHandlerTest() {
    makeForm(form);
    form.show();
  }
  Form form{tk, "F"};
  TextBox& box = form.add<TextBox>("Box", 0, 0, 1, 20);
};

// The handler gets the character by reference: 0 drops it and another value replaces it. Typing
// "axb-c" gives A, nothing, B, a dash put in by the handler itself, and C.
TEST_F(KeyHandlerTest, KeyPressCanDiscardChangeOrTakeOverTheKey) {
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.onKeyPress = [this](int& c) {
    if (c == 'x')
      c = 0;  // refused
    else if (c >= 'a' && c <= 'z')
      c -= 32;            // upper-cased
    else if (c == '-') {  // the handler edits the text itself
      box.setText(box.text() + "-");
      // Puts the caret behind the dash, so that the C typed next is added at the end.
      box.setSelStart(static_cast<int>(box.text().size()));
      c = 0;
    }
  };
  screen.type("axb-c");
  tk.run();
  EXPECT_EQ(box.text(), "AB-C");
  EXPECT_EQ(box.selStart(), 4);
  // A, B and C each make one change and the handler's setText makes the fourth. The refused x
  // makes none.
  EXPECT_EQ(changes, 4);
}

// The selection covers all 7 characters. The 2 replaces them and leaves no selection, so the 5 is
// added behind it instead of replacing it in turn.
TEST_F(KeyHandlerTest, TypingReplacesTheSelection) {
  box.setText("1000.00");
  box.setSelStart(0);
  box.setSelLength(7);
  screen.type("25");
  tk.run();
  EXPECT_EQ(box.text(), "25");
}

// Setting the code to 0 in onKeyDown stops all that follows from the key: the key press with its
// character, and the box's own editing, such as Backspace deleting the b.
TEST_F(KeyHandlerTest, ADiscardedKeyDownHasNoKeyPressAndNoEditing) {
  bool pressed = false;
  box.onKeyDown = [](int& k, int) {
    if (k == 'Q' || k == key::kBackspace) k = 0;
  };
  box.onKeyPress = [&](int&) { pressed = true; };
  box.setText("ab");
  box.setSelStart(2);
  screen.type("q").key(key::kBackspace, 0, 8);
  // A key down and its character sent apart: the character goes too.
  screen.keyDown('Q').keyPress('q').keyUp('Q');
  tk.run();
  EXPECT_FALSE(pressed);
  EXPECT_EQ(box.text(), "ab");
}

// Each part of a key goes to the control focused at that moment. Down (40) starts in box, whose
// handler moves the focus, so its release is reported by other. F1 (112) is held over a step to
// show that nothing is sent until it is let go.
TEST_F(KeyHandlerTest, KeyUpGoesToTheControlThatHasTheFocusThen) {
  auto& other = form.add<TextBox>("Other", 2, 0, 1, 20);
  std::string log;
  box.onKeyDown = [&](int& k, int) {
    if (k == key::kDown) other.setFocus();
  };
  box.onKeyUp = [&](int&, int) { log += "box;"; };
  other.onKeyUp = [&](int& k, int) { log += "other" + std::to_string(k) + ";"; };
  other.onKeyPress = [&](int&) { log += "press;"; };
  screen.key(key::kDown);
  screen.keyDown(key::kF1).call([&] { log += "held;"; }).keyUp(key::kF1);
  tk.run();
  // No "press;" appears, because neither key has a character.
  EXPECT_EQ(log, "other40;held;other112;");
}

// ---- Focus --------------------------------------------------------------------

class FocusTest : public HeadlessTest {
 protected:
  FocusTest() {
    makeForm(form);
    for (TextBox* t : {&a, &b, &c}) {
      // The pointer t is captured by value, since the loop variable is gone by the time a handler
      // runs. The log then names the control that raised each event.
      t->onGotFocus = [this, t] { log += "got" + t->name() + ";"; };
      t->onLostFocus = [this, t] { log += "lost" + t->name() + ";"; };
    }
    a.tabIndex = 0;
    b.tabIndex = 1;
    c.tabIndex = 2;
  }
  Form form{tk, "F"};
  TextBox& a = form.add<TextBox>("A", 0, 0, 1, 10);
  TextBox& b = form.add<TextBox>("B", 1, 0, 1, 10);
  TextBox& c = form.add<TextBox>("C", 2, 0, 1, 10);
  std::string log;
};

TEST_F(FocusTest, LostFocusOfTheOldControlRunsBeforeGotFocusOfTheNew) {
  form.show();
  // Showing the form has already logged "gotA;"; clearing leaves only what Tab causes.
  log.clear();
  screen.key(key::kTab);
  tk.run();
  EXPECT_EQ(log, "lostA;gotB;");
}

// Calling setFocus on the control that is just losing the focus calls off the move. B gets no
// event, and A no second onGotFocus, which would have shown as "gotA;".
TEST_F(FocusTest, AFocusChangeInsideLostFocusWins) {
  form.show();
  // The entry check of A puts the focus back: B never gets it.
  a.onLostFocus = [this] {
    log += "lostA;";
    a.setFocus();
  };
  log.clear();
  screen.key(key::kTab);
  tk.run();
  EXPECT_EQ(log, "lostA;");
  EXPECT_TRUE(a.hasFocus());
}

// B really had the focus for a moment, so the move on to C is a full one with its own lost and got
// pair, and it comes after B's handler has logged.
TEST_F(FocusTest, AFocusChangeInsideGotFocusWins) {
  form.show();
  b.onGotFocus = [this] {
    log += "gotB;";
    c.setFocus();
  };
  log.clear();
  screen.key(key::kTab);
  tk.run();
  EXPECT_EQ(log, "lostA;gotB;lostB;gotC;");
  EXPECT_TRUE(c.hasFocus());
}

// The box opens in the middle of a focus change. Tab has not yet given B the focus, and neither
// opening nor answering the box raises focus events on the form, so "lostA;" stays the only entry.
TEST_F(FocusTest, AMessageBoxInsideLostFocusMovesNoFocus) {
  form.show();
  a.onLostFocus = [this] {
    log += "lostA;";
    MessageBox(tk, "Check the date");
    a.setFocus();
  };
  log.clear();
  screen.key(key::kTab)
      .call([this] { EXPECT_TRUE(screen.shows("Check the date")); })
      .key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(log, "lostA;");
  EXPECT_TRUE(a.hasFocus());
}

// Changing visible or enabled does not move the focus at once; the loop does that when it settles
// between two steps. That is why each check sits in a call of its own. The focus goes on in Tab
// order, A to B to C, with the usual events.
TEST_F(FocusTest, AHiddenOrDisabledFocusedControlLosesTheFocusAtSettleTime) {
  form.show();
  screen.call([this] { a.visible = false; }).call([this] { EXPECT_TRUE(b.hasFocus()); });
  screen.call([this] { b.enabled = false; }).call([this] { EXPECT_TRUE(c.hasFocus()); });
  tk.run();
  EXPECT_EQ(log, "gotA;lostA;gotB;lostB;gotC;");
}

// During Load the form is not yet on the screen, so the wish is kept until it is shown. C then
// gets the focus directly: the log has no "gotA;" or "lostA;".
TEST_F(FocusTest, SetFocusDuringLoadTakesEffectWhenTheFormIsShown) {
  form.onLoad = [this] { c.setFocus(); };
  form.show();
  EXPECT_TRUE(c.hasFocus());
  EXPECT_EQ(log, "gotC;");
}

// A hidden box, a disabled box and a label are tried in turn. Each call does nothing, and A keeps
// the focus it got from show().
TEST_F(FocusTest, SetFocusIsIgnoredForControlsThatCannotHoldIt) {
  auto& label = form.add<Label>("L", 5, 0, 1, 5);
  form.show();
  b.visible = false;
  b.setFocus();
  c.enabled = false;
  c.setFocus();
  label.setFocus();
  EXPECT_TRUE(a.hasFocus());
}

// ---- Message box -----------------------------------------------------------------

class MessageBoxTest : public HeadlessTest {
 protected:
  MessageBoxTest() {
    makeForm(form);
    // The handler reads text, style and title when the button is clicked, so a test can set them
    // after this constructor. The button is the form's only control and there is no default
    // button, so Enter opens the box.
    button.onClick = [this] { result = MessageBox(tk, text, style, title); };
    form.show();
  }
  // Clicks the button (Enter), runs `inside` while the box is open, then `keys`.
  void open(const std::function<void()>& inside) { screen.key(key::kEnter, 0, '\r').call(inside); }
  Form form{tk, "F"};
  CommandButton& button = form.add<CommandButton>("B", 0, 0, 1, 10);
  std::string text = "Hello";
  int style = kMbOk;
  // Unset makes the box use the toolkit's title, while an empty string gives a box with no title
  // at all.
  std::optional<std::string> title;
  // The tests start from -1, which stands for a box that has not been answered yet.
  int result = -1;
};

TEST_F(MessageBoxTest, IsSizedToItsTextAndCentred) {
  // The pairs "\n\r" and "\r\n" count as one break each, as do a lone "\n" and a lone "\r". The
  // text therefore makes five lines with no blank ones between them.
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
  struct Case {
    int style;
    std::vector<int> keys;  // key codes pressed in the box
    int result;
  };
  // Tab and Right both move to the next button. Esc answers with Cancel, or with OK when that is
  // the only button, but is ignored by Yes/No, where the Enter after it still picks Yes.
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
    // Reset for every case, so that an answer left over from the one before cannot pass for this
    // one.
    result = -1;
    screen.key(key::kEnter, 0, '\r');
    // Only Enter and Esc carry a character here; Tab and Right are sent with 0, as keys without
    // text.
    for (int k : c.keys) screen.key(k, 0, k == key::kEnter ? '\r' : k == key::kEscape ? 27 : 0);
    tk.run();
    EXPECT_EQ(result, c.result) << "style " << c.style;
  }
}

TEST_F(MessageBoxTest, ALineTooWideForTheScreenWraps) {
  // 50 + 1 + 50 makes 101 columns against a screen of 80, so the line is broken at its space and
  // each half starts at the left margin of the box.
  text = std::string(50, 'a') + " " + std::string(50, 'b');
  open([this] {
    EXPECT_TRUE(screen.shows("║  " + std::string(50, 'a') + " "));
    EXPECT_TRUE(screen.shows("║  " + std::string(50, 'b') + " "));
  });
  tk.run();
}

TEST_F(MessageBoxTest, SpaceClicksTheFocusedButton) {
  style = kMbYesNo;
  screen.key(key::kEnter, 0, '\r').key(key::kTab).key(key::kSpace, 0, ' ');
  tk.run();
  EXPECT_EQ(result, kIdNo);
}

// In a Yes/No box the bare letter works as well as Alt with it, in either case. The Y after one
// Tab shows that the letter counts, not the button that has the focus.
TEST_F(MessageBoxTest, YesAndNoAnswerToTheirLettersWithOrWithoutAlt) {
  struct Case {
    int tabs;  // Tab presses before the letter
    int code, shift, ch;
    int result;
  };
  const std::vector<Case> cases = {
      {0, 'N', shift::kAlt, 0, kIdNo},   {0, 'N', 0, 'n', kIdNo},
      {0, 'N', shift::kShift, 'N', kIdNo}, {1, 'Y', 0, 'y', kIdYes},
      {0, 'Y', 0, 'y', kIdYes},
  };
  style = kMbYesNo;
  for (const Case& c : cases) {
    result = -1;
    screen.key(key::kEnter, 0, '\r');
    for (int i = 0; i < c.tabs; ++i) screen.key(key::kTab, 0, '\t');
    // The check that the box has gone matters: a Yes/No box still open when the script ends
    // returns No, so for N the result alone would not prove that the letter worked.
    screen.key(c.code, c.shift, c.ch).call([this] { EXPECT_FALSE(screen.shows("Hello")); });
    tk.run();
    EXPECT_EQ(result, c.result) << static_cast<char>(c.code) << " after " << c.tabs << " tabs";
  }
}

// OK and Cancel do not answer to their first letters: o and c leave the box open. Tab and Enter
// then show that the box still takes keys as before.
TEST_F(MessageBoxTest, ALetterThatIsNoAccessKeyLeavesTheBoxOpen) {
  style = kMbOkCancel;
  open([] {});
  screen.key('O', 0, 'o').key('C', 0, 'c').call([this] { EXPECT_TRUE(screen.shows("Hello")); });
  screen.key(key::kTab, 0, '\t').key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(result, kIdCancel);
}

TEST_F(MessageBoxTest, TitleDefaultsToTheToolkitsAndAnEmptyTitleShowsNone) {
  open([this] { EXPECT_TRUE(screen.shows("═ Quorvex ═")); });
  // Nothing in the script answers the box. It closes when the input runs out, which leaves the
  // button ready to open the next one.
  tk.run();
  title = "";
  open([this] { EXPECT_FALSE(screen.shows("Quorvex")); });
  tk.run();
}

TEST_F(MessageBoxTest, TheExclamationStyleShowsItsMark) {
  style = kMbExclamation;
  open([this] { EXPECT_TRUE(screen.shows("║  !   Hello")); });
  tk.run();
}

// A box must not wait for input that can no longer come, so it returns the most cautious answer it
// has. For Yes/No that is No, although Esc does not close such a box.
TEST_F(MessageBoxTest, InputEndingWhileOpenGivesCancelNoOrOk) {
  for (auto [s, want] : {std::pair{kMbOkCancel, kIdCancel}, {kMbYesNo, kIdNo}, {kMbOk, kIdOk}}) {
    style = s;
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
  // Other stands at row 3, column 0 of the form, whose inner area starts at screen cell (2, 2).
  // The click therefore hits its row 5, one column in.
  screen.click(3, 5);  // on `other`, behind the box
  screen.key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(clicks, 0);
  // The refused click gives one beep and is then lost: it is not kept for the form to handle after
  // the box closes.
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(result, kIdOk);
}

// ---- Input box --------------------------------------------------------------------

TEST_F(HeadlessTest, InputBoxReturnsTheTextOrNothingWhenCancelled) {
  Form f(tk, "F");
  makeForm(f);
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 10);
  // Starts as "unset" so that an empty answer from a cancelled box can be told from a box that
  // never returned.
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
  screen.key(key::kEnter, 0, '\r').type("abc").key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(answer, "");
  // Text typed but not confirmed is thrown away when the input ends, just as with Esc.
  screen.key(key::kEnter, 0, '\r').type("abc");  // input ends
  tk.run();
  EXPECT_EQ(answer, "");
  // A proposed answer is selected, so typing replaces it.
  b.onClick = [&] { answer = InputBox(tk, "Copies", "Print", "1"); };
  screen.key(key::kEnter, 0, '\r').call([&] { EXPECT_TRUE(screen.shows("1")); }).type("3\r");
  tk.run();
  // Not "13" or "31": the proposed "1" was replaced as a whole by the first key.
  EXPECT_EQ(answer, "3");
}

// ---- Modal forms and the end of input ---------------------------------------------

TEST_F(HeadlessTest, NestedModalLoopsReturnInOrder) {
  Form main(tk, "Main"), dialog(tk, "Dialog");
  makeForm(main);
  dialog.top = 5;
  dialog.left = 10;
  dialog.width = 30;
  dialog.height = 8;
  auto& open = main.add<CommandButton>("Open", 0, 0, 1, 10);
  auto& ask = dialog.add<CommandButton>("Ask", 0, 0, 1, 10);
  auto& close = dialog.add<CommandButton>("Close", 2, 0, 1, 10);
  std::string log;
  open.onClick = [&] {
    log += "open;";
    // Does not return until the dialog is hidden. Esc does that by way of cancelButton, whose
    // handler calls dialog.hide().
    dialog.show(ShowMode::kModal);
    log += "dialog done;";
  };
  ask.onClick = [&] {
    int r = MessageBox(tk, "Sure?", kMbYesNo);
    log += "answer" + std::to_string(r) + ";";
  };
  close.onClick = [&] { dialog.hide(); };
  dialog.cancelButton = &close;
  main.show();
  screen
      .key(key::kEnter, 0, '\r')  // open the dialog
      .call([&] { EXPECT_EQ(tk.activeForm(), &dialog); })
      .key(key::kEnter, 0, '\r')  // Ask
      .call([&] { EXPECT_TRUE(screen.shows("Sure?")); })
      .key('N', 0, 'n')  // No
      .call([&] { EXPECT_TRUE(ask.hasFocus()); })
      .key(key::kEscape, 0, 27);  // close the dialog
  screen.call([&] { EXPECT_TRUE(open.hasFocus()); });
  tk.run();
  // The 7 is the value of kIdNo, picked by the letter N.
  EXPECT_EQ(log, "open;answer7;dialog done;");
}

// Input ends while the message box is open, and that end stays in force. The box returns Cancel
// (2), the input box opened after it returns an empty text, the second modal show comes straight
// back, and only then does the first one return to main's handler.
TEST_F(HeadlessTest, TheScriptRunningOutEndsEveryLoop) {
  Form main(tk, "Main"), dialog(tk, "Dialog");
  makeForm(main);
  dialog.width = 30;
  dialog.height = 8;
  auto& open = main.add<CommandButton>("Open", 0, 0, 1, 10);
  auto& ask = dialog.add<CommandButton>("Ask", 0, 0, 1, 10);
  std::string log;
  open.onClick = [&] {
    dialog.show(ShowMode::kModal);
    log += "dialog;";
  };
  ask.onClick = [&] {
    log += "box" + std::to_string(MessageBox(tk, "Sure?", kMbOkCancel)) + ";";
    log += "input[" + InputBox(tk, "Name", std::nullopt) + "];";
    dialog.show(ShowMode::kModal);  // input has ended: returns at once
    log += "again;";
  };
  main.show();
  screen.key(key::kEnter, 0, '\r').key(key::kEnter, 0, '\r');
  tk.run();
  EXPECT_EQ(log, "box2;input[];again;dialog;");
}

// A nonzero cancel makes unload() return false and leaves the form loaded. The close box takes the
// same way through onUnload, so it is asked a second time, and the form then leaves the toolkit's
// list.
TEST_F(HeadlessTest, UnloadCanBeCancelledAndTheCloseBoxUnloads) {
  Form f(tk, "F");
  makeForm(f);
  int asked = 0;
  bool allow = false;
  f.onUnload = [&](int& cancel) {
    ++asked;
    if (!allow) cancel = 1;
  };
  f.show();
  EXPECT_FALSE(f.unload());
  EXPECT_TRUE(f.loaded());
  allow = true;
  screen.click(3, 1);  // the close box "[■]" at columns 2 to 4 of the top line
  tk.run();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(f.loaded());
  EXPECT_TRUE(tk.forms().empty());
}

TEST_F(HeadlessTest, ShowingAnOpenFormBringsItToTheFrontWithTheFocus) {
  Form a(tk, "A"), b(tk, "B");
  makeForm(a);
  makeForm(b);
  auto& ta = a.add<TextBox>("TA", 0, 0, 1, 5);
  auto& tb = b.add<TextBox>("TB", 0, 0, 1, 5);
  a.show();
  b.show();
  EXPECT_EQ(tk.activeForm(), &b);
  EXPECT_TRUE(tb.hasFocus());
  a.show();
  // The last form in the list is the front one. Showing A again moves it there without a second
  // copy, and hiding it makes B active once more.
  EXPECT_EQ(tk.forms().back(), &a);
  EXPECT_TRUE(ta.hasFocus());
  a.hide();
  tk.refresh();
  EXPECT_EQ(tk.activeForm(), &b);
}

TEST_F(HeadlessTest, LoadRunsOnceAndResizeOnShowAndSizeChanges) {
  Form f(tk, "F");
  makeForm(f);
  int loads = 0, resizes = 0;
  f.onLoad = [&] { ++loads; };
  f.onResize = [&] { ++resizes; };
  // load() runs onLoad, and neither this show() nor the later one runs it again.
  f.load();
  f.show();
  // The empty second step gives the loop one more turn after the width has changed.
  screen.call([&] { f.width = 40; }).call([] {});
  tk.run();
  f.hide();
  f.show();
  EXPECT_EQ(loads, 1);
  // One for the form coming up and one for the new width. Hiding and showing it at the same size
  // adds none.
  EXPECT_EQ(resizes, 2);
}

// ---- Timers ----------------------------------------------------------------------

TEST_F(HeadlessTest, TimersTickWithTheClockEvenUnderAMessageBox) {
  Form f(tk, "F");
  makeForm(f);
  auto& timer = f.add<Timer>("Timer1", 0, 0, 1, 1);
  timer.interval = 60000;
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 5);
  b.onClick = [&] { MessageBox(tk, "Wait"); };
  f.show();
  // One millisecond short of the interval: no tick yet. The next step completes the 60000.
  screen.advance(59999ms).call([&] { EXPECT_EQ(ticks, 0); });
  screen.advance(1ms).call([&] { EXPECT_EQ(ticks, 1); });
  // One advance over three intervals gives three ticks, not one: 1 + 3 = 4.
  screen.advance(180000ms).call([&] { EXPECT_EQ(ticks, 4); });
  screen.key(key::kEnter, 0, '\r')
      .advance(60000ms)
      .call([&] { EXPECT_EQ(ticks, 5); })
      .key(key::kEnter, 0, '\r');
  // Ten more intervals pass here, but the timer is off, so the count stays at 5.
  screen.call([&] { timer.enabled = false; }).advance(600000ms);
  tk.run();
  EXPECT_EQ(ticks, 5);
}

TEST_F(HeadlessTest, ATimerEnabledAgainStartsAFreshInterval) {
  Form f(tk, "F");
  makeForm(f);
  auto& timer = f.add<Timer>("T", 0, 0, 1, 1);
  timer.interval = 1000;
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  f.show();
  // Off and on again are separate steps, so the loop gets a turn while the timer is off. The 900
  // ms already counted are dropped: 900 more give no tick though 1800 have passed in all, and the
  // last 100 complete a new full interval.
  screen.advance(900ms).call([&] { timer.enabled = false; }).call([&] { timer.enabled = true; });
  screen.advance(900ms).call([&] { EXPECT_EQ(ticks, 0); }).advance(100ms);
  tk.run();
  EXPECT_EQ(ticks, 1);
}

// ---- Menus ----------------------------------------------------------------------

class MenuTest : public HeadlessTest {
 protected:
  MenuTest() {
    makeForm(form);
    // Without a border and at the size of the screen, form columns equal screen columns, and rows
    // are shifted only by the menu bar. The screen positions in the menu tests rest on this.
    form.border = Border::kNone;
    form.top = form.left = 0;
    form.width = 80;
    form.height = 25;
    MenuTitle report{"MnuReportTopBar", "Rep&ort  ", true, true, {}, {}};
    report.items = {
        item("MnuPrintReport", "&Print Report", 'P'),
        sep("MnuReportSep2"),
        item("MnuUtilitieProjCost", "&Monthly Collection Tables", 'M'),
        sep("MnuReportSep1"),
        item("MnuQuit", "E&xit", 'X'),
    };
    MenuTitle data{"MnuDataBaseTopBar", "&Data Base  ", true, true, {}, {}};
    data.items = {item("MnuFirstRecord", "F&irst Record", 0),
                  item("MnuLastRecord", "&Last  Record", 0)};
    // The titles are copied into the form, so a test that wants to change an item does it through
    // form.menu.item() with the item's name.
    form.menu.titles = {report, data};
    form.add<TextBox>("Field", 2, 2, 1, 10);
  }
  MenuItem item(const std::string& name, const std::string& caption, char shortcut) {
    MenuItem i;
    i.name = name;
    i.caption = caption;
    i.shortcut = shortcut;
    // The name is captured by value: the reference passed in does not outlive the call, while the
    // handler runs much later. A shortcut of 0 leaves the item without a Ctrl key.
    i.onClick = [this, name] { picked += name + ";"; };
    return i;
  }
  static MenuItem sep(const std::string& name) {
    MenuItem i;
    i.name = name;
    i.separator = true;
    return i;
  }
  Form form{tk, "Vemo"};
  std::string picked;
};

TEST_F(MenuTest, TheBarIsTheFirstRowAndControlsStandBelowIt) {
  form.show();
  tk.refresh();
  EXPECT_EQ(screen.rowText(0).substr(0, 26), " Report    Data Base      ");
  EXPECT_EQ(form.innerRect(), (Rect{0, 1, 80, 24}));
  // The bar takes screen row 0, so the field with top 2 stands at row 1 + 2 = 3.
  EXPECT_EQ(form.children()[0]->screenRect().row, 3);
}

// The access key letters on the screen: "row:letter" for each marked cell.
std::vector<std::string> MarkedLetters(const HeadlessBackend& screen) {
  // Cells are read row by row from the left, so the letters come out in a fixed order that can be
  // compared as a list.
  std::vector<std::string> out;
  for (int r = 0; r < screen.screen().rows(); ++r)
    for (int c = 0; c < screen.screen().cols(); ++c)
      if (screen.cellAt(c, r).accessKey)
        out.push_back(std::to_string(r) + ":" + static_cast<char>(screen.cellAt(c, r).ch));
  return out;
}

// Menu titles and items, labels and buttons mark their access key letter
// (and nothing else) whatever the display, so that a monochrome terminal,
// which cannot show the highlight colour, still shows which letter it is.
TEST(AccessKeyMarks, OnMenusLabelsAndButtonsInColourAndMonochrome) {
  // Colour is chosen when the backend is built, so each pass makes its own clock, backend and
  // toolkit instead of using the shared fixture. Both passes must give the same marks.
  for (bool colour : {true, false}) {
    ManualClock clock;
    HeadlessBackend screen(clock, 80, 25, colour);
    Toolkit tk(screen, clock);
    Form form(tk, "F");
    form.border = Border::kNone;
    form.width = 80;
    form.height = 25;
    MenuTitle report{"Report", "Rep&ort  ", true, true, {}, {}};
    MenuItem print, off;
    print.name = "Print";
    print.caption = "&Print Report";
    off.name = "Off";
    off.caption = "&Gone";
    off.enabled = false;
    report.items = {print, off};
    form.menu.titles = {report};
    // Right of where the menu's list drops.
    form.add<Label>("Label", 1, 30, 1, 20).caption = "Begin &Balance:";
    form.add<TextBox>("Field", 1, 52, 1, 10);
    form.add<CommandButton>("Update", 3, 30, 2, 10).caption = "&Update";
    CommandButton& del = form.add<CommandButton>("Delete", 3, 42, 2, 10);
    del.caption = "&Delete";
    del.enabled = false;
    form.add<CommandButton>("Boxed", 6, 30, 3, 10).caption = "E&xit";
    std::vector<std::string> closed, open;
    form.show();
    screen.call([&] { closed = MarkedLetters(screen); })
        .key('O', shift::kAlt)
        .call([&] { open = MarkedLetters(screen); });
    tk.run();
    // Disabled captions show no access key.
    EXPECT_EQ(closed, (std::vector<std::string>{"0:o", "2:B", "4:U", "8:x"})) << colour;
    // The bar is row 0, so the label with top 1 is at row 2 and the three-row button with top 6
    // has its caption at 6 + 1 + 1 = 8. Opening the list adds only the P, at row 2 under the
    // list's top edge; the disabled "Gone" below it stays unmarked.
    EXPECT_EQ(open, (std::vector<std::string>{"0:o", "2:P", "2:B", "4:U", "8:x"})) << colour;
  }
}

// F10 goes to the first title and Enter drops its list with the first item chosen. Down then jumps
// the separator to Monthly Collection Tables. The list is as wide as its longest caption needs,
// and the shortcuts line up in a column.
TEST_F(MenuTest, F10OpensTheBarAndArrowsAndEnterPickSkippingSeparators) {
  form.show();
  screen.key(key::kF10).key(key::kEnter).call([this] {
    EXPECT_EQ(region(0, 1, 37, 7), (std::vector<std::string>{
                                       "┌───────────────────────────────────┐",
                                       "│ Print Report               Ctrl+P │",
                                       "├───────────────────────────────────┤",
                                       "│ Monthly Collection Tables  Ctrl+M │",
                                       "├───────────────────────────────────┤",
                                       "│ Exit                       Ctrl+X │",
                                       "└───────────────────────────────────┘",
                                   }));
  });
  screen.key(key::kDown).key(key::kEnter);
  tk.run();
  EXPECT_EQ(picked, "MnuUtilitieProjCost;");
}

TEST_F(MenuTest, AltLetterOpensATitleAndALetterPicksAnItem) {
  form.menu.item("MnuFirstRecord").enabled = false;
  form.show();
  screen.key('D', shift::kAlt, 'd').key(key::kEnter);  // the disabled first item is skipped
  screen.key('O', shift::kAlt, 'o').key('X', 0, 'x');
  // Alt alone goes to the bar, Right moves to the second title and Down opens its list. Esc then
  // leaves without a choice, so nothing is added to the log.
  screen.key(key::kAlt).key(key::kRight).key(key::kDown).key(key::kEscape, 0, 27);
  tk.run();
  EXPECT_EQ(picked, "MnuLastRecord;MnuQuit;");
}

TEST_F(MenuTest, CtrlShortcutsWorkWheneverTheFormIsActive) {
  form.show();
  // Ctrl+M arrives with character 13, the same as Enter, and must still be taken as the shortcut.
  // The text box has the focus all along, which shows that shortcuts go before it.
  screen.type("ab").key('P', shift::kCtrl, 16).key('M', shift::kCtrl, 13);
  form.menu.item("MnuQuit").enabled = false;
  screen.key('X', shift::kCtrl, 24);
  tk.run();
  EXPECT_EQ(picked, "MnuPrintReport;MnuUtilitieProjCost;");
}

TEST_F(MenuTest, F10ClosesAnOpenComboList) {
  // The combo list would open over the rows the Report list takes.
  auto& combo = form.add<ComboBox>("Combo", 2, 0, 1, 30);
  for (const char* i : {"alpha", "beta", "gamma", "delta"}) combo.addItem(i);
  form.show();
  // F4 drops the combo's list, F10 has to close it on the way to the bar, and Enter opens the
  // Report list. If the combo stayed open, both lists would claim the same rows.
  screen.call([&] { combo.setFocus(); }).key(key::kF4).key(key::kF10).key(key::kEnter, 0, '\r');
  screen.call([&] {
    EXPECT_FALSE(combo.droppedDown());
    EXPECT_TRUE(screen.shows("│ Monthly Collection Tables  Ctrl+M │"));
    EXPECT_FALSE(screen.shows("gamma"));
  });
  tk.run();
}

TEST_F(MenuTest, MouseOnTitlesAndItems) {
  form.show();
  screen
      .click(12, 0)  // "Data Base"
      .call([this] { EXPECT_TRUE(screen.shows("First Record")); })
      .click(14, 3)  // "Last  Record", the list's second row
      .click(3, 0)
      .click(60, 10)  // open, then a click outside closes
      .call([this] { EXPECT_FALSE(screen.shows("Print Report")); });
  tk.run();
  // The list's top edge is on row 1, so row 3 is its second item. The later click at (60, 10)
  // closes the Report list and picks nothing.
  EXPECT_EQ(picked, "MnuLastRecord;");
}

// ---- Mouse -------------------------------------------------------------------------

TEST_F(HeadlessTest, AClickFocusesAndClicksADoubleClickNeedsTheSameCellWithinHalfASecond) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  auto& button = f.add<CommandButton>("B", 2, 0, 1, 10);
  auto& day = f.add<Label>("Day", 4, 0, 1, 2);
  std::string log;
  button.onClick = [&] { log += "click;"; };
  day.onClick = [&] { log += "day;"; };
  day.onDblClick = [&] { log += "dbl;"; };
  f.show();
  // The form's inner area starts at screen cell (2, 2).
  screen.click(4, 4).call([&] { EXPECT_TRUE(button.hasFocus()); });
  screen.click(4, 4);  // a second quick click on a button is a second click
  // The first click of the pair raises onClick and the second raises onDblClick in its place,
  // giving "day;dbl;". A button has no such pairing: its two quick clicks above count as two.
  screen.doubleClick(2, 6);
  screen.advance(600ms).click(2, 6).advance(600ms).click(2, 6);
  screen.advance(600ms).click(2, 6).advance(100ms).click(3, 6);  // another cell: no double click
  tk.run();
  // After "dbl;" come four plain clicks: two kept apart by 600 ms, then two only 100 ms apart but
  // on different cells. The label takes no focus, so it stays where the button click put it.
  EXPECT_EQ(log, "click;click;day;dbl;day;day;day;day;");
  EXPECT_FALSE(field.hasFocus());
}

TEST_F(HeadlessTest, AClickBetweenTheControlsOfAFormLeavesTheFocusInItsField) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  int clicks = 0, lost = 0;
  f.onClick = [&] { ++clicks; };
  field.onLostFocus = [&] { ++lost; };
  f.show();
  // Screen (30, 10) is inside the form, on no control; so is (30, 10) of the box.
  screen.type("ab").click(30, 10).type("cd");
  tk.run();
  EXPECT_EQ(field.text(), "abcd");
  EXPECT_TRUE(field.hasFocus());
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessTest, AClickInAMessageBoxBesideItsButtonsKeepsTheButtonFocused) {
  Form f(tk, "F");
  makeForm(f);
  auto& button = f.add<CommandButton>("B", 0, 0, 1, 10);
  int result = -1;
  button.onClick = [&] { result = MessageBox(tk, "Hello", kMbYesNo); };
  f.show();
  // The box is centred: rows 10 to 14, its buttons on row 13; (30, 11) is
  // inside it, beside the text. Tab then moves from Yes to No.
  screen.key(key::kEnter, 0, '\r').click(30, 11).call([&] {
    EXPECT_TRUE(screen.shows("►  Yes   ◄"));
  });
  screen.key(key::kTab).key(key::kEnter, 0, '\r');
  tk.run();
  // Tab reaches No only if Yes still had the focus after the click beside it.
  EXPECT_EQ(result, kIdNo);
}

TEST_F(HeadlessTest, AClickDroppedWhenLostFocusKeepsTheFocus) {
  Form f(tk, "F");
  makeForm(f);
  auto& field = f.add<TextBox>("Field", 0, 0, 1, 10);
  auto& button = f.add<CommandButton>("B", 2, 0, 1, 10);
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  // Taking the focus back here refuses the move that the click asked for. The click is then
  // dropped as well, so a field can hold the user until its entry is right.
  field.onLostFocus = [&] { field.setFocus(); };
  f.show();
  screen.click(4, 4);
  tk.run();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(field.hasFocus());
}

TEST_F(HeadlessTest, APictureBoxGetsMouseUpInItsInnerCellsAndTakesKeys) {
  Form f(tk, "F");
  makeForm(f);
  auto& pic = f.add<PictureBox>("Pic", 1, 1, 6, 20);
  pic.border = Border::kSingle;
  std::string log;
  pic.onMouseUp = [&](int button, int, int col, int row) {
    log +=
        "up" + std::to_string(button) + "@" + std::to_string(col) + "," + std::to_string(row) + ";";
  };
  pic.onKeyPress = [&](int& c) { log += static_cast<char>(c); };
  f.show();
  // Inner area of the picture: screen (2 + 1 + 1, 2 + 1 + 1) = (4, 4).
  screen.click(9, 6, 2).click(4, 4).type("7+");
  tk.run();
  // The handler gets positions counted from the cell inside the border: (9, 6) less (4, 4) is
  // column 5, row 2. Clicking also gives the picture the focus, so the keys that follow come to
  // it.
  EXPECT_EQ(log, "up2@5,2;up1@0,0;7+");
  EXPECT_TRUE(pic.hasFocus());
}

// ---- Screen, desktop and devices ------------------------------------------------------

TEST(ScreenRowsTest, RefusedWhenTheTerminalHasFewerRows) {
  ManualClock clock;
  HeadlessBackend small(clock, 80, 25), tall(clock, 80, 50);
  Toolkit a(small, clock), b(tall, clock);
  // The call must fail with code 5 and leave the row count alone. FAIL() is reached only if
  // nothing was thrown.
  try {
    a.setScreenRows(43);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 5);
  }
  EXPECT_EQ(a.screenRows(), 25);
  b.setScreenRows(43);
  EXPECT_EQ(b.screenRows(), 43);
  b.setScreenRows(50);
  b.refresh();
  EXPECT_EQ(tall.screenText().size(), 50u);
  EXPECT_THROW(b.setScreenRows(30), RuntimeError);
  EXPECT_EQ(b.screenCols(), 80);
}

TEST_F(HeadlessTest, DesktopFillPrintedTextAndClearing) {
  tk.printAt(12, 30, "Loading...");
  tk.refresh();
  EXPECT_EQ(screen.rowText(11).substr(29, 10), "Loading...");
  tk.setDesktop(176, kWhite, kBlue);
  tk.refresh();
  std::string shade;
  // The shade is one cell on the screen but several bytes of UTF-8, so the expected row is built
  // by appending the whole character 80 times.
  for (int i = 0; i < 80; ++i) shade += "░";
  EXPECT_EQ(screen.rowText(11), shade);  // the fill covers the loading message
  EXPECT_EQ(screen.cellAt(0, 0), (Cell{176, kWhite, kBlue}));
  tk.printAt(1, 1, "x");
  tk.clearScreen();
  tk.refresh();
  EXPECT_EQ(screen.cellAt(0, 0).ch, 176);
}

TEST_F(HeadlessTest, BrightBackgroundsNeedSetting15) {
  Form f(tk, "F");
  makeForm(f);
  f.backColor = kBrightBlue;
  f.show();
  tk.refresh();
  EXPECT_EQ(screen.cellAt(5, 5).bg, kBlue);
  tk.setColorSetting(15, 1);
  tk.refresh();
  EXPECT_EQ(screen.cellAt(5, 5).bg, kBrightBlue);
}

TEST_F(HeadlessTest, ToneBeepAndClipboardReachTheBackend) {
  tk.tone(500, 2);
  tk.beep();
  // Frequency 0 is silent, so only the tone at 500 and the beep are counted.
  tk.tone(0, 2);
  EXPECT_EQ(screen.bells(), 2);
  tk.setClipboardText("copied");
  EXPECT_EQ(tk.clipboardText(), "copied");
  EXPECT_EQ(screen.clipboard(), "copied");
}

TEST_F(HeadlessTest, TheCursorStandsAtTheCaretOfTheFocusedBox) {
  Form f(tk, "F");
  makeForm(f);
  auto& box = f.add<TextBox>("Box", 3, 4, 1, 10);
  f.add<Label>("L", 0, 0, 1, 5);
  f.show();
  box.setText("abc");
  box.setSelStart(2);
  tk.refresh();
  EXPECT_TRUE(screen.cursor().visible);
  // The form's inner edge (2), the box's left (4) and the caret's place in the text (2) add up to
  // the column. The row has no caret part, since the box has one line.
  EXPECT_EQ(screen.cursor().col, 2 + 4 + 2);
  EXPECT_EQ(screen.cursor().row, 2 + 3);
  // A frame shown over the box hides the cursor with it.
  auto& cover = f.add<Frame>("Cover", 2, 0, 4, 30);
  tk.refresh();
  EXPECT_FALSE(screen.cursor().visible);
  cover.visible = false;
  tk.refresh();
  EXPECT_TRUE(screen.cursor().visible);
}

}  // namespace
}  // namespace quorvex::ui

namespace quorvex::ui {
namespace {

// Any exception a handler lets out is shown in the error box with its code,
// and the loop goes on: the next click works again.
struct EscapingError {
  // Also the name of the test instance, so it must be unique in the table and hold only characters
  // that a test name allows.
  const char* name;
  std::function<void()> raise;
  const char* message;
};
// GoogleTest finds this by the argument's type and prints the name where it reports a parameter.
void PrintTo(const EscapingError& e, std::ostream* os) { *os << e.name; }

// A RuntimeError keeps its own code, here 53, and bad_alloc becomes 7. All else gives 255, whether
// it comes from std::exception or, like the thrown int, has no class at all.
const EscapingError kEscapingErrors[] = {
    {"RuntimeError", [] { throw RuntimeError(kErrFileNotFound, "QUORVEX.HLP"); },
     "File not found        Error #  53"},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory        Error #  7"},
    {"StandardException", [] { throw std::logic_error("x"); },
     "Unprintable error        Error #  255"},
    {"AnythingElse", [] { throw 42; }, "Unprintable error        Error #  255"},
};

class EscapingErrorTest : public HeadlessTest, public ::testing::WithParamInterface<EscapingError> {};

TEST_P(EscapingErrorTest, IsShownAndTheLoopGoesOn) {
  Form f(tk, "F");
  makeForm(f);
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 10);
  int clicks = 0;
  b.onClick = [&] {
    // Only the first click throws. The second one proves that the button and the loop still work
    // after the error box has been closed.
    if (++clicks == 1) GetParam().raise();
  };
  f.show();
  bool shown = false;
  screen.key(key::kEnter, 0, '\r')
      .call([&] { shown = screen.shows(GetParam().message) && screen.shows(" Error    "); })
      .key(key::kEnter, 0, '\r')   // closes the error box
      .key(key::kEnter, 0, '\r');  // the button works again
  tk.run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(b.hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EscapingErrorTest, ::testing::ValuesIn(kEscapingErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvex::ui

namespace quorvex::ui {
namespace {

// The main form's start-up: its Load shows a modal box before the form itself
// appears; then the form is shown with the focus on its first field.
TEST_F(HeadlessTest, ALoadThatShowsAModalBoxFirst) {
  Form main(tk, "Vemo"), about(tk, "frmCmnDlg");
  makeForm(main);
  about.width = 45;
  about.height = 14;
  auto& field = main.add<TextBox>("StartBalance", 0, 0, 1, 10);
  auto& ok = about.add<CommandButton>("cmdAboutOK", 9, 17, 3, 10);
  ok.caption = "&OK";
  ok.onClick = [&] { about.hide(); };
  // One button serves both keys, so the Esc in the script closes the box through its onClick.
  about.defaultButton = about.cancelButton = &ok;
  std::string log;
  field.onGotFocus = [&] { log += "got;"; };
  main.onLoad = [&] {
    log += "load;";
    about.show(ShowMode::kModal);
    // hide() only ended the modal show; the form is still loaded until this call, which the last
    // check relies on.
    about.unload();
    log += "about closed;";
  };
  // Queued before main.show(), because Load opens the modal box inside that call and its loop
  // already plays the script. Without these steps the box would find no input to play.
  screen.call([&] {
    EXPECT_TRUE(ok.hasFocus());
    EXPECT_FALSE(main.visible);
  });
  screen.key(key::kEscape, 0, 27);
  screen.call([&] { EXPECT_TRUE(field.hasFocus()); });
  main.show();
  tk.run();
  // The field gets the focus only after Load has returned, so "got;" comes last, and just once.
  EXPECT_EQ(log, "load;about closed;got;");
  EXPECT_FALSE(about.loaded());
}

}  // namespace
}  // namespace quorvex::ui
