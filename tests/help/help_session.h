// A headless run of the help viewer beside a plain host form (standing for
// the form that asks for help), with help files written for the test.
//
// Steps are queued as a script and run by run(): a `then` step calls into the
// viewer, `box` answers the message box that must be open at that point with
// Enter and remembers its text, `look` remembers the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "help/help_utils.h"
#include "help/help_viewer.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/screen/input_event.h"
#include "support/test_files.h"

namespace quorvex::testing {

// A help file's text from its lines: CR LF after each.
inline std::string HelpText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// One topic: the marker, the name and the text lines.
inline std::vector<std::string> Topic(const std::string& name, std::vector<std::string> text = {}) {
  std::vector<std::string> lines{".TOPIC:", name};
  lines.insert(lines.end(), text.begin(), text.end());
  return lines;
}

inline std::vector<std::string> Joined(std::vector<std::vector<std::string>> topics) {
  std::vector<std::string> all;
  for (auto& t : topics) all.insert(all.end(), t.begin(), t.end());
  return all;
}

// Whether a remembered box (or screen) holds `text`.
inline ::testing::AssertionResult Says(const std::string& seen, const std::string& text) {
  if (seen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" is not in:\n" << seen;
}

// A link as the file writes it.
inline std::string Link(const std::string& name) { return "\x11" + name + "\x10"; }

class HelpSession {
 public:
  explicit HelpSession(int rows = 25)
      : backend_(clock_, 80, rows), tk_(backend_, clock_), host_(tk_, "Host"), h_(tk_) {
    dir_ = FreshDir("help");
    h_.engine.locations.currentDir = dir_;
    host_.border = ui::Border::kNone;
    host_.width = 80;
    host_.height = rows;
    host_.show();
  }

  HelpViewer& h() { return h_; }
  HelpMain& m() { return h_.main; }
  HelpEngine& e() { return h_.engine; }
  ui::Toolkit& tk() { return tk_; }
  HeadlessBackend& backend() { return backend_; }
  const std::filesystem::path& dir() const { return dir_; }

  void write(const std::vector<std::string>& lines, const std::string& name = "QUORVEX.HLP") {
    WriteFile(dir_ / name, HelpText(lines));
  }

  // ---- Script steps ----
  HelpSession& then(std::function<void()> f) {
    backend_.call(std::move(f));
    return *this;
  }
  HelpSession& reg(const std::string& name = "QUORVEX.HLP") {
    return then([this, name] { HelpRegister(h_, name, registered); });
  }
  HelpSession& show(const std::string& topic) {
    return then([this, topic] { HelpShowTopic(h_, topic); });
  }
  HelpSession& key(int code, int shift = 0, int ch = 0) {
    backend_.key(code, shift, ch);
    return *this;
  }
  // Enter and Esc as a terminal sends them, with their characters.
  HelpSession& enter() { return type("\r"); }
  HelpSession& esc() { return type("\x1b"); }
  HelpSession& type(std::string_view text) {
    backend_.type(text);
    return *this;
  }
  HelpSession& click(int col, int row) {
    backend_.click(col, row);
    return *this;
  }
  // A message box must be open here: its text is remembered and Enter closes it.
  HelpSession& box() {
    backend_.call([this] {
      ui::Form* f = tk_.activeForm();
      if (!f || f == &h_.main.form || f == &host_) {
        boxes.push_back("(no box)");
        return;
      }
      const Rect r = f->screenRect();  // inside the frame: the title and the text
      boxes.push_back(backend_.regionText({r.col + 1, r.row, r.width - 2, r.height - 1}));
    });
    backend_.key(key::kEnter);
    return *this;
  }
  HelpSession& look(std::string& into) {
    backend_.call([this, &into] {
      into.clear();
      for (const std::string& row : backend_.screenText()) into += row + "\n";
    });
    return *this;
  }

  void run() {
    tk_.run();
    EXPECT_TRUE(backend_.scriptDone()) << "the script was not used up";
  }

  // The caption of the help window.
  std::string caption() const { return h_.main.form.caption; }
  // The text area's screen row `row` (from 0), as shown.
  std::string textRow(int row) const {
    const Rect r = h_.main.pctBackground->screenRect();
    return backend_.regionText({r.col, r.row + row, r.width, 1});
  }

  bool registered = false;
  std::vector<std::string> boxes;

 private:
  ManualClock clock_;
  HeadlessBackend backend_;
  ui::Toolkit tk_;
  ui::Form host_;
  HelpViewer h_;
  std::filesystem::path dir_;
};

}  // namespace quorvex::testing
