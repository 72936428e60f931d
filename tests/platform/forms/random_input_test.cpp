// Random key strokes and mouse events over a form with every kind of control,
// some of which open boxes and modal forms: the toolkit must neither crash nor
// hang, and the focus must always stand on a control that can hold it.
#include <gtest/gtest.h>

#include <random>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

// The whole script is queued first and played by one `run()`. Whatever opens on the way, a menu, a
// message box or the modal dialog, takes the events that follow until one of them closes it, so
// input reaches the nested loops as well.
TEST_F(HeadlessTest, RandomInputNeverBreaksTheFocusRules) {
  Form f(tk, "F"), dialog(tk, "Dialog");
  makeForm(f);
  f.caption = "All controls";
  f.minButton = f.maxButton = true;
  f.border = Border::kSizable;
  MenuTitle t{"T", "&Menu", true, true, {}, {}};
  MenuItem ask;
  ask.name = "Ask";
  ask.caption = "&Ask";
  ask.shortcut = 'A';
  ask.onClick = [&] { MessageBox(tk, "Asked", kMbYesNo); };
  t.items = {ask};
  f.menu.titles = {t};
  auto& text = f.add<TextBox>("Text", 0, 0, 1, 10);
  auto& notes = f.add<TextBox>("Notes", 1, 0, 4, 20);
  notes.multiLine = true;
  notes.scrollBars = ScrollBars::kBoth;
  notes.border = Border::kSingle;
  auto& open = f.add<CommandButton>("&Open", 5, 0, 2, 10);
  open.caption = "&Open";
  open.onClick = [&] { dialog.show(ShowMode::kModal); };
  auto& hide = f.add<CommandButton>("Hide", 5, 12, 1, 10);
  hide.caption = "&Hide";
  // Hides a field and disables another, possibly the one that has the focus, so the toolkit has to
  // find a new holder for it.
  hide.onClick = [&] {
    text.visible = !text.visible;
    notes.enabled = !notes.enabled;
  };
  auto& frame = f.add<Frame>("Frame", 8, 0, 5, 20);
  frame.caption = "&Group";
  for (int i = 0; i < 3; ++i)
    frame.add<OptionButton>("O", i, 0, 1, 10).caption = "Opt&" + std::to_string(i);
  auto& list = f.add<ListBox>("List", 0, 25, 6, 15);
  for (int i = 0; i < 20; ++i) list.addItem("item " + std::to_string(i));
  auto& combo = f.add<ComboBox>("Combo", 7, 25, 1, 15);
  for (int i = 0; i < 20; ++i) combo.addItem(std::to_string(i) + " years");
  auto& bar = f.add<ScrollBar>("Bar", 9, 25, 1, 15);
  bar.max = 10;
  f.add<CheckBox>("Check", 11, 25, 1, 10).caption = "&Check";
  auto& pic = f.add<PictureBox>("Pic", 13, 25, 3, 15);
  pic.onKeyPress = [&](int& c) { pic.print(std::string(1, static_cast<char>(c)), false); };
  auto& timer = f.add<Timer>("Timer", 0, 0, 1, 1);
  timer.interval = 700;
  // Steps the bar through 0 to 10 and back to 0, matching its `max` of 10.
  timer.onTimer = [&] { bar.setValue((bar.value() + 1) % 11); };
  dialog.width = 30;
  dialog.height = 8;
  dialog.centre();
  auto& close = dialog.add<CommandButton>("Close", 0, 0, 1, 10);
  close.caption = "&Close";
  close.onClick = [&] { dialog.hide(); };
  dialog.cancelButton = &close;
  dialog.add<TextBox>("Field", 2, 0, 1, 10);
  f.onUnload = [](int& cancel) { cancel = 1; };  // the close box is tried, and refused
  f.show();

  // The seed is fixed, so a failing run can be repeated with the same build.
  std::mt19937 rng(20240611);
  const int keys[] = {key::kTab,       key::kEnter,  key::kEscape,   key::kUp,
                      key::kDown,      key::kLeft,   key::kRight,    key::kHome,
                      key::kEnd,       key::kPageUp, key::kPageDown, key::kDelete,
                      key::kBackspace, key::kF4,     key::kF10,      key::kSpace};
  int bad = 0;
  auto check = [&] {
    Control* c = tk.activeControl();
    // No focused control at all is accepted. One that is hidden, disabled or on a form other than
    // the active one counts as broken.
    if (c && (!c->shownAndEnabled() || c->form() != tk.activeForm())) ++bad;
  };
  for (int i = 0; i < 3000; ++i) {
    // Out of ten: four named keys, two letters, one letter with Alt or Ctrl, two clicks, and one
    // wheel notch followed by a clock step.
    int kind = static_cast<int>(rng() % 10);
    if (kind < 4) {
      int k = keys[rng() % std::size(keys)];
      int ch = k == key::kEnter       ? '\r'
               : k == key::kEscape    ? 27
               : k == key::kBackspace ? 8
               : k == key::kSpace     ? ' '
                                      : 0;
      screen.key(k, rng() % 4 == 0 ? shift::kShift : 0, ch);
    } else if (kind < 6) {
      screen.type(std::string(1, static_cast<char>('a' + rng() % 26)));
    } else if (kind == 6) {
      // These are the letters the captions and the menu shortcut use, so many of the strokes hit
      // something; "3" belongs to no option button.
      char letter = "OHGCAM0123"[rng() % 10];
      screen.key(letter, rng() % 2 ? shift::kAlt : shift::kCtrl, 0);
    } else if (kind < 9) {
      screen.click(static_cast<int>(rng() % 80), static_cast<int>(rng() % 25));
    } else {
      screen.mouse(rng() % 2 ? MouseAction::kWheelUp : MouseAction::kWheelDown,
                   static_cast<int>(rng() % 80), static_cast<int>(rng() % 25));
      // The clock moves by less than 400 ms at a time, so the 700 ms timer fires between other
      // events.
      screen.advance(std::chrono::milliseconds(rng() % 400));
    }
    screen.call(check);
  }
  tk.run();
  EXPECT_EQ(bad, 0);
  // Proves that the loop took the script to its end and did not return early with `bad` still at
  // 0.
  EXPECT_TRUE(screen.scriptDone());
}

}  // namespace
}  // namespace quorvex::ui
