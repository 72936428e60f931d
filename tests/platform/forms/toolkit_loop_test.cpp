// The event loop: modal forms, the end of input, loading and unloading, and
// an exception that a handler lets out.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "errors/errors.h"
#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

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
  EXPECT_EQ(log, "open;answer7;dialog done;");
}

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
  f.load();
  f.show();
  screen.call([&] { f.width = 40; }).call([] {});
  tk.run();
  f.hide();
  f.show();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(resizes, 2);
}

// Any exception a handler lets out is shown in the error box with its code,
// and the loop goes on: the next click works again.
struct EscapingError {
  const char* name;
  std::function<void()> raise;
  const char* message;
};
void PrintTo(const EscapingError& e, std::ostream* os) { *os << e.name; }

const EscapingError kEscapingErrors[] = {
    {"RuntimeError", [] { throw RuntimeError(kErrFileNotFound, "QUORVEX.HLP"); },
     "File not found        Error #  53"},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory        Error #  7"},
    {"StandardException", [] { throw std::logic_error("x"); },
     "Unprintable error        Error #  255"},
    {"AnythingElse", [] { throw 42; }, "Unprintable error        Error #  255"},
};

class EscapingErrorTest : public HeadlessTest,
                          public ::testing::WithParamInterface<EscapingError> {};

TEST_P(EscapingErrorTest, IsShownAndTheLoopGoesOn) {
  Form f(tk, "F");
  makeForm(f);
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 10);
  int clicks = 0;
  b.onClick = [&] {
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
  about.defaultButton = about.cancelButton = &ok;
  std::string log;
  field.onGotFocus = [&] { log += "got;"; };
  main.onLoad = [&] {
    log += "load;";
    about.show(ShowMode::kModal);
    about.unload();
    log += "about closed;";
  };
  screen.call([&] {
    EXPECT_TRUE(ok.hasFocus());
    EXPECT_FALSE(main.visible);
  });
  screen.key(key::kEscape, 0, 27);
  screen.call([&] { EXPECT_TRUE(field.hasFocus()); });
  main.show();
  tk.run();
  EXPECT_EQ(log, "load;about closed;got;");
  EXPECT_FALSE(about.loaded());
}

}  // namespace
}  // namespace quorvex::ui
