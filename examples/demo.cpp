// demo [25|43|50]: one form with every kind of control of the forms toolkit,
// in the real terminal, to try by hand. Esc or File > Exit ends it.
//
// Controls: labels, a one-line and a multi-line text box, command buttons
// (OK is the default, Exit the cancel button), a frame of option buttons, a
// check box, a picture box the form prints its log into, a list box, a combo
// box, a horizontal and a vertical scroll bar, a timer showing the time, a
// menu with Ctrl shortcuts, a message box and an input box.
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "common/cp437.h"
#include "platform/forms/toolkit.h"
#include "platform/terminal/terminal.h"

namespace {

using namespace quorvex;
using namespace quorvex::ui;

// The background of the one-line fields.
constexpr std::uint8_t kFieldBack = kCyan;

// The constructor builds every control and wires its handlers; after that the handlers do all the
// work, called from the toolkit's loop. They capture `this` and use the raw pointers below, so the
// object must stay where it was built, and the Toolkit must outlive it.
class DemoForm {
 public:
  explicit DemoForm(Toolkit& tk) : tk_(tk), form_(tk, "frmDemo") {
    form_.caption = "Quorvex controls";
    form_.top = 0;
    form_.left = 0;
    form_.width = 80;
    form_.height = 25;
    // Sizes and colours come before the build calls: label(), the payment frame and the check box
    // copy the form's background once, when they are made, so a colour set later would not reach
    // them.
    form_.foreColor = kBlack;
    form_.backColor = kWhite;
    buildMenu();
    buildLeft();
    buildRight();
    buildButtons();
  }

  void show() {
    form_.show();
    name_->setFocus();
  }

 private:
  template <class T>
  T& add(Container& in, const char* name, int top, int left, int height, int width) {
    // Creation order is tab order, counted across the form and the frame alike. Labels take a
    // number too, so each caption stands just before its field: lblName 0, txtName 1, lblNotes 2,
    // txtNotes 3. Putting a control in between shifts everything after it.
    T& c = in.add<T>(name, top, left, height, width);
    c.tabIndex = nextTab_++;
    return c;
  }
  Label& label(Container& in, const char* name, const char* caption, int top, int left, int width) {
    Label& l = add<Label>(in, name, top, left, 1, width);
    l.caption = caption;
    l.backColor = in.backColor;
    return l;
  }

  static MenuItem item(const char* name, const char* caption, char shortcut,
                       std::function<void()> onClick) {
    // Entries without a Ctrl letter pass 0 as their shortcut, as Busy and About do.
    MenuItem i;
    i.name = name;
    i.caption = caption;
    i.shortcut = shortcut;
    i.onClick = std::move(onClick);
    return i;
  }
  static MenuItem separator(const char* name) {
    MenuItem i;
    i.name = name;
    i.separator = true;
    return i;
  }

  void buildMenu() {
    MenuTitle file{"MnuFile", "&File", true, true, {}, {}};
    file.items = {
        item("MnuName", "&Name...", 'N', [this] { askName(); }),
        item("MnuMessage", "&Message...", 'G', [this] { askOpinion(); }),
        separator("MnuSep1"),
        item("MnuBusy", "&Busy for 20 seconds", 0, [this] { busy(); }),
        separator("MnuSep2"),
        item("MnuExit", "E&xit", 'Q', [this] { tk_.quit(); }),
    };
    MenuTitle help{"MnuHelp", "&Help", true, true, {}, {}};
    help.items = {item("MnuAbout", "&About", 0, [this] {
      MessageBox(tk_, "Quorvex controls demo\nEvery kind of control of the forms toolkit.", kMbOk,
                 std::string(" About "));
    })};
    // The braces copy both titles, so their items must be filled in before this line.
    form_.menu.titles = {file, help};
  }

  void buildLeft() {
    label(form_, "lblName", "&Name:", 0, 1, 8);
    name_ = &add<TextBox>(form_, "txtName", 0, 10, 1, 26);
    name_->backColor = kFieldBack;  // a field in the form's own colours cannot be seen
    name_->maxLength = 40;
    // log() writes to log_, which buildRight() makes later, so this handler must not run before
    // the constructor is done.
    name_->onChange = [this] { log("Name: " + name_->text()); };

    label(form_, "lblNotes", "N&otes:", 2, 1, 8);
    notes_ = &add<TextBox>(form_, "txtNotes", 2, 10, 5, 26);
    notes_->multiLine = true;
    notes_->scrollBars = ScrollBars::kVertical;
    notes_->border = Border::kSingle;

    label(form_, "lblAccounts", "&Accounts:", 8, 1, 9);
    accounts_ = &add<ListBox>(form_, "lstAccounts", 8, 10, 6, 26);
    for (const char* a : {"Adams, Ruth", "Baker & Sons", "Cole Hardware", "Dunn, Peter",
                          "Evans Dairy", "Fisher, Ann", "Grant Motors", "Hale, Tom"}) {
      accounts_->addItem(a);
    }
    accounts_->onClick = [this] {
      // The index is negative while no account is selected, and list() must not be asked for that
      // entry.
      if (accounts_->listIndex() >= 0) log("Account: " + accounts_->list(accounts_->listIndex()));
    };
    accounts_->onDblClick = [this] {
      if (accounts_->listIndex() < 0) return;
      MessageBox(tk_, "You picked " + accounts_->list(accounts_->listIndex()) + ".", kMbOk,
                 std::string(" Account "));
    };

    label(form_, "lblAmount", "A&mount:", 15, 1, 8);
    amount_ = &add<ScrollBar>(form_, "hscAmount", 15, 10, 1, 20);
    amount_->min = 0;
    amount_->max = 500;
    amount_->smallChange = 5;
    amount_->largeChange = 50;
    amountText_ = &label(form_, "lblAmountValue", "$0", 15, 31, 6);
    // The buffer holds the longest int: a dollar sign, 11 characters and the ending zero make 13
    // of 16. summary() reads the amount back from this caption, so the "$0" given above has to
    // match the bar's starting value.
    amount_->onChange = [this] {
      char text[16];
      std::snprintf(text, sizeof text, "$%d", amount_->value());
      amountText_->caption = text;
    };
  }

  void buildRight() {
    Frame& payment = add<Frame>(form_, "fraPayment", 0, 40, 5, 20);
    payment.caption = "Payment";
    payment.backColor = form_.backColor;
    const char* kinds[] = {"&Cash", "Chec&k", "Car&d"};
    for (int i = 0; i < 3; ++i) {
      OptionButton& o = add<OptionButton>(payment, "optPayment", i, 1, 1, 16);
      o.caption = kinds[i];
      o.backColor = payment.backColor;
      // Cash is selected before its handler is attached, because log_ is still null here and a
      // click handler run now would use it.
      if (i == 0) o.setValue(true);
      // `o` refers to the control itself, which the frame keeps, so the captured reference
      // outlives this loop pass. The caption is logged without its access key mark: "Chec&k" gives
      // "Check".
      o.onClick = [this, &o] {
        if (o.value()) log("Payment: " + StripAccessKey(o.caption));
      };
    }

    level_ = &add<ScrollBar>(form_, "vscLevel", 0, 62, 6, 1);
    level_->min = 0;
    level_->max = 10;
    levelText_ = &label(form_, "lblLevel", "Level 0", 0, 64, 10);
    level_->onChange = [this] { levelText_->caption = "Level " + std::to_string(level_->value()); };

    receipt_ = &add<CheckBox>(form_, "chkReceipt", 6, 40, 1, 20);
    receipt_->caption = "&Receipt wanted";
    receipt_->backColor = form_.backColor;
    receipt_->onClick = [this] { log(receipt_->value() ? "Receipt: yes" : "Receipt: no"); };

    label(form_, "lblCity", "C&ity:", 8, 40, 6);
    city_ = &add<ComboBox>(form_, "cboCity", 8, 47, 1, 22);
    city_->backColor = kFieldBack;
    for (const char* c : {"Albany", "Boston", "Chicago", "Denver", "El Paso", "Fresno"}) {
      city_->addItem(c);
    }
    city_->onClick = [this] { log("City: " + city_->text()); };

    log_ = &add<PictureBox>(form_, "pctLog", 10, 40, 7, 37);
    log_->border = Border::kSingle;
    log_->backColor = kBlue;
    log_->foreColor = kBrightWhite;
    log_->tabStop = false;

    clock_ = &label(form_, "lblClock", "", 18, 40, 20);
    // Added directly rather than through add(), so the timer uses up no tab number.
    Timer& timer = form_.add<Timer>("tmrClock", 0, 0, 1, 1);
    timer.interval = 1000;
    timer.onTimer = [this] { showTime(); };
    // Fills the empty clock caption at once instead of leaving it blank until the first tick.
    // clock_ must be set by now.
    showTime();
  }

  void buildButtons() {
    CommandButton& ok = add<CommandButton>(form_, "cmdOK", 19, 10, 1, 10);
    ok.caption = "OK";
    ok.onClick = [this] { summary(); };
    form_.defaultButton = &ok;

    CommandButton& input = add<CommandButton>(form_, "cmdInput", 19, 24, 1, 12);
    input.caption = "&Input...";
    input.onClick = [this] { askName(); };

    CommandButton& exit = add<CommandButton>(form_, "cmdExit", 19, 40, 1, 10);
    exit.caption = "E&xit";
    exit.onClick = [this] { tk_.quit(); };
    form_.cancelButton = &exit;

    Label& help = label(form_, "lblHelp",
                        "Tab moves  Enter = OK  Esc = Exit  F10 or Alt+letter = menu", 21, 1, 76);
    help.foreColor = kBlue;
  }

  // ---- What the controls do ------------------------------------------------
  void log(const std::string& line) {
    lines_.push_back(line);
    // The oldest lines go until the rest fit the box: with room for 5, a sixth line pushes out the
    // first. The box is then cleared and printed again from lines_, which is the only record of
    // the log.
    const int room = log_->innerHeight();
    while (static_cast<int>(lines_.size()) > room) lines_.pop_front();
    log_->cls();
    for (const auto& l : lines_) log_->print(l);
  }

  void showTime() {
    const auto now = tk_.clock().local();
    // Local time less its own midnight leaves the time of day: 3,661 seconds past midnight shows
    // as 01:01:01. Fractions of a second are dropped.
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "Time: %02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    clock_->caption = text;
  }

  void summary() {
    std::string payment;
    // The option buttons have no member pointers, so the chosen one is found by searching the
    // children of each frame on the form. With none selected the payment stays empty.
    for (const auto& c : form_.children()) {
      if (auto* f = dynamic_cast<Frame*>(c.get())) {
        for (const auto& o : f->children()) {
          auto* b = dynamic_cast<OptionButton*>(o.get());
          if (b && b->value()) payment = StripAccessKey(b->caption);
        }
      }
    }
    const std::string text = "Name: " + name_->text() + "\nCity: " + city_->text() +
                             "\nPayment: " + payment + "\nAmount: " + amountText_->caption +
                             "\nReceipt: " + (receipt_->value() ? "yes" : "no");
    MessageBox(tk_, text, kMbOk, std::string(" Summary "));
    log("OK: summary shown");
  }

  void askName() {
    const std::string typed = InputBox(tk_, "Your name?", std::string(" Name "), name_->text());
    // An empty answer keeps the present name, so this box can replace a name but not clear it.
    if (!typed.empty()) name_->setText(typed);
  }

  void askOpinion() {
    const int answer = MessageBox(tk_, "Do you like the demo?", kMbYesNo | kMbExclamation,
                                  std::string(" Question "));
    // Any answer other than Yes is logged as no.
    log(answer == kIdYes ? "Liked: yes" : "Liked: no");
  }

  // A long step that does not return to the loop: a termination signal now
  // waits for it, and a second one ends the program at once.
  void busy() {
    log("Busy...");
    // The loop does not run during the sleep, so "Busy..." is put on the screen now.
    tk_.refresh();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    log("Done");
  }

  Toolkit& tk_;
  // Owns the controls; the pointers below only refer to them and are valid as long as the form is.
  Form form_;
  int nextTab_ = 0;
  TextBox* name_ = nullptr;
  TextBox* notes_ = nullptr;
  ListBox* accounts_ = nullptr;
  ScrollBar* amount_ = nullptr;
  Label* amountText_ = nullptr;
  ScrollBar* level_ = nullptr;
  Label* levelText_ = nullptr;
  CheckBox* receipt_ = nullptr;
  ComboBox* city_ = nullptr;
  PictureBox* log_ = nullptr;
  Label* clock_ = nullptr;
  std::deque<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string rows = argc > 1 ? argv[1] : "25";
  // The text must match exactly, so "043" is refused and std::stoi below only sees a valid number.
  // Exit codes are 2 for bad usage, 1 for a failure and 0 for a normal end.
  if (argc > 2 || (rows != "25" && rows != "43" && rows != "50")) {
    std::fputs("Usage: demo [25|43|50]\n", stderr);
    return 2;
  }

  quorvex::TerminalBackend::installExitHandlers();
  // Declared outside both try blocks so that the last handler can still restore the terminal. A
  // failed open has its own handler, since there is no terminal to restore then.
  std::unique_ptr<quorvex::TerminalBackend> terminal;
  try {
    terminal = quorvex::TerminalBackend::open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
  try {
    quorvex::SystemClock clock;
    Toolkit tk(*terminal, clock);
    try {
      // A refused row count does not end the demo: the message is shown and the form still opens.
      tk.setScreenRows(std::stoi(rows));
    } catch (const std::exception&) {
      MessageBox(tk, "Incompatible monitor for " + rows + " line mode.", kMbOk, std::string());
    }
    // Declared after the toolkit it refers to, so it is destroyed first.
    DemoForm demo(tk);
    demo.show();
    tk.run();
  } catch (const std::exception& e) {
    // The form and toolkit are already gone here. Restoring comes before printing so that the
    // error appears on the ordinary screen.
    terminal->restore();
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
  terminal->restore();
  return 0;
}
