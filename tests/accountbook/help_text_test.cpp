// What the shipped help text says, held against the program: every message
// it quotes is one the program shows, word for word and blank for blank, and
// every key it names is one the program handles. (The options it names are
// checked against --help in tests/batch/help_text_options_test.cpp.)
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accountbook/book_backup_prompt.h"
#include "accountbook/editing.h"
#include "accountbook/editing_session.h"
#include "accountbook/entry_checks.h"
#include "accountbook/navigation.h"
#include "collection/loan_input.h"
#include "common/cp437.h"
#include "desktools/calendar.h"
#include "dialogs/error_box.h"
#include "help/help_hooks.h"
#include "plan/plan_inputs.h"
#include "plan/plan_texts.h"
#include "platform/forms/caption_text.h"
#include "support/shipped_help.h"

namespace quorvex {
namespace {

using testing::Account;
using testing::Session;
using testing::WorkedExample;

// What the program shows, as whole pieces of text: the screens met on a walk
// through it (each row cut at the frames and lines of boxes), the captions
// of the forms it showed, and the texts of its messages (each line); and
// the access keys and menu shortcuts of those forms.
struct Shown {
  std::vector<std::string> pieces;  // UTF-8, without the blanks around them
  std::set<char> accessKeys;
  std::set<char> shortcuts;

  void addPiece(std::string piece) {
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string::npos) return;
    pieces.push_back(piece.substr(first, piece.find_last_not_of(' ') - first + 1));
  }
  // A message or a caption: each of its lines (they end with LF, CR or both).
  void addText(std::string_view cp437) {
    std::string line;
    for (char c : Cp437ToUtf8Text(cp437)) {
      if (c == '\n' || c == '\r') {
        addPiece(std::exchange(line, {}));
      } else {
        line += c;
      }
    }
    addPiece(line);
  }
  // A row of the screen, cut at the box-drawing and block characters, the
  // arrows and the triangles (U+2190 to U+21FF, U+2500 to U+25FF).
  void addRow(const std::string& utf8) {
    std::string piece;
    for (std::size_t i = 0; i < utf8.size();) {
      const unsigned char lead = static_cast<unsigned char>(utf8[i]);
      const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::string ch = utf8.substr(i, n);
      i += n;
      const std::string cp437 = Utf8ToCp437(ch);
      const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(cp437[0]));
      if ((glyph >= 0x2190 && glyph <= 0x21FF) || (glyph >= 0x2500 && glyph <= 0x25FF)) {
        addPiece(std::exchange(piece, {}));
      } else {
        piece += ch;
      }
    }
    addPiece(piece);
  }
  // A form's captions that show (a form without a border has no title,
  // a hidden control shows nothing), and the access keys of all of them.
  void addForm(const ui::Form& f) {
    std::function<void(const ui::Control&, bool)> walk = [&](const ui::Control& c, bool shows) {
      shows = shows && c.visible;
      if (const char k = ui::AccessKeyOf(c.caption)) accessKeys.insert(k);
      if (shows) addText(ui::StripAccessKey(c.caption));
      if (const auto* k = dynamic_cast<const ui::Container*>(&c))
        for (const auto& child : k->children()) walk(*child, shows);
    };
    if (f.border != ui::Border::kNone) addText(f.caption);
    for (const auto& child : f.children()) walk(*child, true);
    for (const ui::MenuTitle& t : f.menu.titles) {
      if (const char k = ui::AccessKeyOf(t.caption)) accessKeys.insert(k);
      for (const ui::MenuItem& i : t.items)
        if (i.shortcut != 0) shortcuts.insert(i.shortcut);
    }
  }
  // Notes the screen and the form in front at this point of the script.
  void look(Session& s) {
    s.call([this, &s] {
      for (const std::string& row : s.screen().screenText()) addRow(row);
      if (const ui::Form* f = s.p().toolkit.activeForm()) addForm(*f);
    });
  }
  // A quote is a whole piece, or the start of one that goes on after a
  // colon with what the quote leaves out ("An error on the Date occured").
  bool has(const std::regex& quote) const {
    for (const std::string& piece : pieces)
      if (std::regex_match(piece, quote)) return true;
    return false;
  }
};

// A quote as a pattern: itself, blanks included, but for "n", which stands
// for a number ("Records:  n"), an amount such as "$20.00", which stands for
// any amount (the help's figures are examples), "...", which stands for what
// the quote leaves out, and what may follow a colon.
std::regex QuotePattern(const std::string& quote) {
  std::string pattern =
      std::regex_replace(quote, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  pattern = std::regex_replace(pattern, std::regex(R"((^|\s)n(\\\.|\s|$))"), "$1[0-9]+$2");
  pattern = std::regex_replace(pattern, std::regex(R"(\\\$[0-9,]+\\\.[0-9]{2})"),
                               R"(\$[0-9,]+\.[0-9]{2})");
  pattern = std::regex_replace(pattern, std::regex(R"(\\\.\\\.\\\.)"), ".*");
  return std::regex(pattern + "(:.*)?");
}

// The screens of a start of the program in `dir` (with `tail` as its
// argument), up to three boxes closed with Enter.
void LookAtTheStart(Shown& shown, const testing::fs::path& dir, std::string tail = {}) {
  ManualClock clock;
  HeadlessBackend backend(clock, 80, 25);
  ui::Toolkit tk(backend, clock);
  Program p(tk, std::move(tail), dir);
  for (int i = 0; i < 3; ++i) {
    backend.call([&] {
      for (const std::string& row : backend.screenText()) shown.addRow(row);
    });
    backend.key(key::kEnter);
  }
  RunProgram(p);
}

// Walks the program to each of its messages that a constant does not hold.
void WalkThroughTheProgram(Shown& shown) {
  {
    Session s({WorkedExample()});
    testing::WriteFile(s.dir() / "exists.txt", "");
    shown.look(s);         // the main screen
    s.alt('H').type("a");  // Help, About
    shown.look(s);
    s.key(key::kEnter).key(key::kEscape);  // the exit question
    shown.look(s);
    s.key(key::kEscape).ctrl('P');  // the print dialog
    shown.look(s);
    s.alt('F').tab().type((s.dir() / "exists.txt").string()).alt('R').key(key::kEnter);
    shown.look(s);  // the overwrite question
    s.type("n");
    s.alt('C').type("1/0=");  // the calculator
    shown.look(s);
    s.key(key::kEnter).key(key::kEscape);
    s.alt('L');  // the calendar
    shown.look(s);
    s.key(key::kEscape);
    s.key(key::kF10).type("om");  // the collection calculator
    shown.look(s);
    s.alt('T');  // its table values
    shown.look(s);
    s.key(key::kEnter).alt('X');
    s.toStartBalance().key(key::kF1);  // help
    shown.look(s);
    s.key(key::kEscape);
    s.run();
    shown.addForm(s.v().form);
    // A second program on the book this one holds.
    LookAtTheStart(shown, s.dir());
  }
  {
    // Receipt 1 has an amount but no date: leaving Begin Balance.
    Account a = WorkedExample();
    a.Date.clear();
    Session s({a});
    s.toStartBalance().tab();
    shown.look(s);
    s.key(key::kEnter).run();
  }
  // A screen of 43 rows asked for on a terminal of 25.
  const testing::fs::path dir = testing::FreshBookDir();
  testing::WriteBook(dir, {});
  testing::WriteHelpFile(dir);
  LookAtTheStart(shown, dir, "43");
  // A damaged help file in the book's folder.
  testing::WriteFile(dir / kHelpFileName, "not a help file\r\n");
  LookAtTheStart(shown, dir);
}

TEST(HelpTextTest, EveryQuotedMessageIsOneTheProgramShows) {
  Shown shown;
  // The messages the program shows from its constants, as it shows them.
  for (std::string_view text :
       {kNeedBalanceMessage, kNeedRateMessage, kNeedDateMessage, kRateLimitMessage,
        kDateOrderMessage, kRecordChangedQuestion, kDeleteQuestion, kUpdatingRecordText,
        kReceiptInfoText, kLastRecordMessage, kFirstRecordMessage, kFindPrompt,
        kInvalidInputsMessage, kBackupFailedText})
    shown.addText(text);
  for (const std::string& text : {DateFormatMessage(), YearFormatMessage(), ImproperDateMessage()})
    shown.addText(text);
  shown.addText(kErrorBoxTitle);
  // The calendar's OK shows the picked day, "March 15, 1993" for that day.
  shown.addText(SelectedDateText(MonthTitle(1993, 3), 15));
  // The planner's reasons for a plan that does not clear the account, as its
  // summary shows them.
  {
    PlanTerms terms;
    terms.balance = Money::FromUnits(50000000);
    shown.addText(NothingOwedText(Money{}));
    Plan notCovering;
    notCovering.outcome = PlanOutcome::kNotCovering;
    notCovering.regular = Money::FromUnits(200000);
    notCovering.periodInterest = Money::FromUnits(411000);
    notCovering.balanceGrows = true;
    shown.addText(PlanRefusal(terms, notCovering, kLastDayNumber));
    Plan pastLastDate = notCovering;
    pastLastDate.outcome = PlanOutcome::kPastLastDate;
    shown.addText(PlanRefusal(terms, pastLastDate, kLastDayNumber));
    // An account whose receipt date does not convert.
    Account a = WorkedExample();
    a.Date = {"13-45-1993"};
    shown.addText(StartOf(TextsOf(a.record())).note);
  }
  WalkThroughTheProgram(shown);

  const std::vector<testing::HelpQuote> quotes = testing::ShippedHelpQuotes();
  ASSERT_GT(quotes.size(), 20u);
  for (const testing::HelpQuote& q : quotes) {
    // A command line is checked against --help (tests/batch).
    if (q.text.rfind("quorvex ", 0) == 0) continue;
    EXPECT_TRUE(shown.has(QuotePattern(q.text)))
        << "\"" << q.topic << "\" quotes \"" << q.text << "\", which the program never shows";
  }
}

// Keys the help text names without a form's caption to show them: what
// the toolkit's controls, the menus and the terminal give every form.
const std::set<std::string> kToolkitKeys = {
    "F1",            // help on the field
    "F4",            // a combo box's list
    "F10",           // the menu bar
    "Alt+Down",      // a combo box's list
    "Shift+Tab",     // the field before
    "Ctrl+Home",     // the start of a text, of a help topic
    "Ctrl+End",      // the end of a text, of a help topic
    "Ctrl+Insert",   // copy
    "Shift+Insert",  // paste
    "Shift+Delete",  // cut
    "Ctrl+Enter",    // a line break in a box of many lines
    "Ctrl+H",        // what a terminal sends for Backspace
    "Ctrl+I",        // what a terminal sends for Tab
};
// Ctrl and a letter inside a field: copy, cut, paste, select all.
const std::set<char> kEditingLetters = {'A', 'C', 'V', 'X'};

TEST(HelpTextTest, EveryKeyItNamesIsOneTheProgramHandles) {
  Shown shown;
  WalkThroughTheProgram(shown);
  {
    Session s;
    s.run();
    const Program& p = s.p();
    for (const ui::Form* f :
         {&p.vemo.form, &p.collection.loanInpt.form, &p.collection.loanOpts.form,
          &p.collection.loanTabl.form, &p.calculator.form, &p.calendar.form, &p.help.main.form,
          &p.planner.payPlan.form})
      shown.addForm(*f);
  }
  const std::regex keyName(
      R"(\b((?:Alt|Ctrl|Shift)\+(?:Page Up|Page Down|[A-Za-z0-9]+)|F[0-9]+)\b)");
  for (const testing::HelpTopicText& t : testing::ShippedHelpTopics()) {
    for (std::sregex_iterator it(t.text.begin(), t.text.end(), keyName), end; it != end; ++it) {
      const std::string key = (*it)[1];
      if (key == "Alt+letter") continue;  // the rule itself
      bool handled = kToolkitKeys.contains(key);
      if (key.size() == 5 && key.rfind("Alt+", 0) == 0)
        handled = handled || shown.accessKeys.contains(key[4]);
      if (key.size() == 6 && key.rfind("Ctrl+", 0) == 0)
        handled = handled || shown.shortcuts.contains(key[5]) || kEditingLetters.contains(key[5]);
      EXPECT_TRUE(handled) << "\"" << t.name << "\" names " << key
                           << ", which no form of the program handles";
    }
  }
}

}  // namespace
}  // namespace quorvex
