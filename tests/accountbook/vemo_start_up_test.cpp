// The start: the About box, the book opened or made, a book that cannot be
// opened, the screen mode of the command-line tail, the desktop.
#include "accountbook/vemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accountbook/program_run.h"
#include "book/account_database.h"

namespace quorvex {
namespace {

using testing::FreshDir;
using testing::ProgramRun;
using testing::ReadFile;

namespace fs = std::filesystem;

TEST(VemoStartUpTest, FirstStartShowsTheAboutBoxThenTheNewBook) {
  ProgramRun r;
  // Each flag starts with the value the test does not want, so a script that never ran fails
  // instead of passing unnoticed.
  bool aboutShown = false, vemoBehind = true;
  int formLeft = -1, formTop = -1, formWidth = -1, formHeight = -1;
  std::string status;
  r.backend
      .call([&] {
        aboutShown = r.backend.shows("Quorvex Version 2.0");
        vemoBehind = r.backend.shows("Begin Balance:");
        // The dialog exists only while its box is open, and cmnDlg is null again after the run, so
        // the numbers are copied out here rather than read later.
        const ui::Form& about = r.p->dialogs.cmnDlg->form;
        formLeft = about.left;
        formTop = about.top;
        formWidth = about.width;
        formHeight = about.height;
      })
      .key(key::kEnter)
      .call([&] { status = r.at(31, 5, 11); });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(aboutShown);
  // The About box comes during the Load, before the form is shown.
  EXPECT_FALSE(vemoBehind);
  EXPECT_EQ(formWidth, 45);
  EXPECT_EQ(formHeight, 14);
  // Centred across the 80 columns: (80 - 45) / 2 = 17, rounded down.
  EXPECT_EQ(formLeft, 17);
  EXPECT_EQ(formTop, 3);
  // A new book is not empty: it is made with one account already in it.
  EXPECT_EQ(status, "Records:  1");
  EXPECT_TRUE(fs::exists(r.dir / "QUORVEX.MDB"));
  EXPECT_EQ(r.p->dialogs.cmnDlg, nullptr);
  EXPECT_FALSE(r.p->RecordChanged);
  EXPECT_FALSE(r.p->DateArrowMove);
}

TEST(VemoStartUpTest, SecondStartOpensTheSameBookAndShowsTheFirstAccount) {
  const fs::path dir = FreshDir("vemo");
  {
    // A book of two named accounts, made through the store.
    AccountBook book;
    // The inner block closes this book before the program opens the same file.
    OpenAccountDatabase(book, dir);
    // The new book's one account is renamed by update, and the insert below adds a second, which
    // gives the two records expected in the status line.
    book.table->moveFirst();
    book.table->retrieve(book.RecordBuffer.bytes());
    book.RecordBuffer.set(AccountColumn::CusName, "Zed Lumber");
    book.table->update(book.RecordBuffer.bytes());
    // Entered second but shown first, since the form opens on the first account in index order. By
    // character codes 'a' (97) would come after 'Z' (90), so the lower-case name also shows that
    // the order ignores case. Fields not set again here keep the values of the first account.
    book.RecordBuffer.set(AccountColumn::CusName, "adams & sons");
    book.RecordBuffer.set(AccountColumn::City, "Lyon");
    book.RecordBuffer.set(AccountColumn::CurrentBal, "Balance $815.46");
    book.RecordBuffer.set(AccountColumn::Principal, "Principal $184.54");
    book.table->insert(book.RecordBuffer.bytes());
  }
  ProgramRun r({}, 25, dir);
  std::string status, name, city, balance, principal;
  r.backend.key(key::kEnter).call([&] {
    status = r.at(31, 5, 11);
    balance = r.at(2, 21, 25);
    principal = r.at(53, 21, 25);
    name = r.v().CusName->text();
    city = r.v().City->text();
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(status, "Records:  2");
  // Shown with all its blanks, as stored.
  EXPECT_EQ(name, "adams & sons" + std::string(28, ' '));
  // The city column is 30 wide: 4 letters and 26 blanks. The name above fills its 40 with 12
  // characters and 28 blanks.
  EXPECT_EQ(city, "Lyon" + std::string(26, ' '));
  // The totals captions as they were stored.
  EXPECT_EQ(balance, "Balance $815.46          ");
  EXPECT_EQ(principal, "Principal $184.54        ");
}

TEST(VemoStartUpTest, DamagedBookEndsWithTheErrorBoxBeforeTheAboutBox) {
  const fs::path dir = FreshDir("vemo");
  // Kept in a variable because the file is compared with it at the end: a failed start must leave
  // the damaged file byte for byte as it was.
  const std::string garbage = "garbage, not a database\n";
  { std::ofstream(dir / "QUORVEX.MDB", std::ios::binary) << garbage; }
  ProgramRun r({}, 25, dir);
  bool errorShown = false, titled = false, aboutShown = false;
  r.backend
      .call([&] {
        errorShown = r.backend.shows("Database needs repair        Error #  88");
        titled = r.backend.shows("Error");
        // Looked for twice, here and once more after Enter has closed the error box, so an About
        // box that came late would be caught too.
        aboutShown = r.backend.shows("Quorvex Version 2.0");
      })
      .key(key::kEnter)
      .call([&] { aboutShown = aboutShown || r.backend.shows("Quorvex Version 2.0"); });
  EXPECT_NE(r.run(), 0);
  EXPECT_TRUE(errorShown);
  EXPECT_TRUE(titled);
  EXPECT_FALSE(aboutShown);
  // The start broke off during the Load, so the main form never counts as loaded and the toolkit
  // is told to quit.
  EXPECT_FALSE(r.v().form.loaded());
  EXPECT_TRUE(r.tk.quitting());
  EXPECT_EQ(ReadFile(dir / "QUORVEX.MDB"), garbage);
  // The shell is told too, once the terminal is back.
  EXPECT_EQ(r.p->exitMessage,
            (dir / "QUORVEX.MDB").string() + ": Database needs repair (error 88)");
}

// The text inside a box's frame, its rows joined by one blank each.
std::string BoxText(const std::vector<std::string>& rows) {
  // The double vertical line of a box frame. It is several bytes long in UTF-8, so the code below
  // steps over it by side.size() and not by 1.
  const std::string side = "\u2551";
  std::string out;
  for (const std::string& row : rows) {
    // The first and the last frame character of the row. Rows with none, or with only one, hold no
    // box text and are skipped.
    const std::size_t left = row.find(side), right = row.rfind(side);
    if (left == std::string::npos || right == left) continue;
    std::string inner = row.substr(left + side.size(), right - left - side.size());
    // A row of blanks comes out empty: the first search finds nothing, so everything is erased,
    // and the second erase then starts at npos + 1 = 0 of an empty string. Such rows are dropped
    // below and add no extra blank.
    inner.erase(0, inner.find_first_not_of(' '));
    inner.erase(inner.find_last_not_of(' ') + 1);
    if (inner.empty()) continue;
    if (!out.empty()) out += ' ';
    out += inner;
  }
  return out;
}

TEST(VemoStartUpTest, ALockFileInTheWayIsNamedInTheBoxAndToTheShell) {
  // The lock file lies beside where the book really is: beside the book, or
  // in full in the folder a symlinked book leads to.
  for (const bool symlinked : {false, true}) {
    SCOPED_TRACE(symlinked ? "a symlinked book" : "the book itself");
    const fs::path base = FreshDir("vemo");
    const fs::path dir = base / "start";
    const fs::path real = base / "real";
    fs::create_directories(dir);
    fs::create_directories(real);
    // The folder the book file really lies in; the program itself is started in `dir` both times.
    const fs::path bookDir = symlinked ? real : dir;
    {
      // The book is made and closed again before the link and the obstacle are put in place, so
      // the start below fails on the lock alone.
      AccountBook book;
      OpenAccountDatabase(book, bookDir);
    }
    if (symlinked) fs::create_symlink(real / "QUORVEX.MDB", dir / "QUORVEX.MDB");
    // A folder under the lock file's name cannot be opened as a file, and that makes the start
    // fail although the book itself is sound.
    fs::create_directory(bookDir / "QUORVEX.MDB.lock");
    const std::string before = ReadFile(bookDir / "QUORVEX.MDB");
    ProgramRun r({}, 25, dir);
    bool errorShown = false, noteShown = false;
    r.backend
        .call([&] {
          errorShown = r.backend.shows("Path/File access error        Error #  75");
          // The box wraps the note where the name's length takes it.
          noteShown = BoxText(r.backend.screenText())
                          .find("the book's lock file, is not a file: move it out of the way.") !=
                      std::string::npos;
        })
        .key(key::kEnter);
    EXPECT_NE(r.run(), 0);
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(noteShown);
    // For a linked book the message has the fully resolved path, so canonical() is needed here:
    // the test folder's own path may contain links. For a plain book the path is expected just as
    // the program was given it.
    const fs::path named =
        symlinked ? fs::canonical(real) / "QUORVEX.MDB.lock" : dir / "QUORVEX.MDB.lock";
    EXPECT_EQ(r.p->exitMessage, named.string() + ": Path/File access error (error 75)");
    // The failed start may neither write to the book nor remove what stands in the lock's place.
    EXPECT_EQ(ReadFile(bookDir / "QUORVEX.MDB"), before);
    EXPECT_TRUE(fs::is_directory(bookDir / "QUORVEX.MDB.lock"));
  }
}

TEST(VemoStartUpTest, BookThatCannotBeCreatedEndsWithTheErrorBox) {
  // Only the parent folder is made. The book's own folder is missing, so the file cannot be
  // created, and the start must not create the folder to help itself.
  const fs::path dir = FreshDir("vemo") / "no such folder";
  ProgramRun r({}, 25, dir);
  bool errorShown = false;
  r.backend.call([&] { errorShown = r.backend.shows("Error #"); }).key(key::kEnter);
  EXPECT_NE(r.run(), 0);
  EXPECT_TRUE(errorShown);
  EXPECT_FALSE(fs::exists(dir / "QUORVEX.MDB"));
}

// The command-line tail, the rows the terminal has, and the rows of the screen and top of the form
// expected from them.
struct ModeCase {
  std::string tail;
  int terminalRows;
  int screenRows;
  int vemoTop;
};

class VemoScreenModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VemoScreenModeTest, VemoIsCentredOnTheChosenScreen) {
  const ModeCase& c = GetParam();
  ProgramRun r(c.tail, c.terminalRows);
  int top = -1, rows = -1;
  std::string label;
  r.backend.key(key::kEnter).call([&] {
    top = r.v().form.top;
    rows = r.tk.screenRows();
    // Label1 stands on row 2 of the form, so on the screen it is found at top + 2. Reading it
    // proves that the form is drawn at the place its `top` claims.
    label = r.at(1, top + 2, 14);
  });
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(rows, c.screenRows);
  EXPECT_EQ(top, c.vemoTop);
  EXPECT_EQ(r.v().form.left, 0);
  EXPECT_EQ(label, "Begin Balance:");
}

// The form is 25 rows high, so its top is (43 - 25) / 2 = 9 or (50 - 25) / 2 = 12. The last case
// asks for 43 rows on a terminal of 50: the screen stays at 43 and the form is centred in that,
// not in the terminal.
INSTANTIATE_TEST_SUITE_P(Modes, VemoScreenModeTest,
                         ::testing::Values(ModeCase{"", 25, 25, 0}, ModeCase{"43", 43, 43, 9},
                                           ModeCase{"50", 50, 50, 12}, ModeCase{"43", 50, 43, 9}),
                         [](const auto& info) {
                           // GoogleTest wants names that are unique and made of letters, digits
                           // and underscores. The tail "43" occurs twice, so the terminal's rows
                           // are added to tell the two apart, and an empty tail is spelled "None".
                           const ModeCase& c = info.param;
                           return "Tail" + (c.tail.empty() ? "None" : c.tail) + "_Rows" +
                                  std::to_string(c.terminalRows);
                         });

// The warning is no failed start: after Enter the About box follows as usual, the program ends
// with 0, and the form stands at row 0 of a 25-row screen.
TEST(VemoStartUpTest, TooFewRowsForTheModeWarnsAndGoesOnIn25) {
  ProgramRun r("43", 25);
  bool warned = false, aboutAfter = false;
  int top = -1;
  r.backend.call([&] { warned = r.backend.shows("Incompatible monitor for 43 line mode."); })
      .key(key::kEnter)
      .call([&] { aboutAfter = r.backend.shows("Quorvex Version 2.0"); })
      .key(key::kEnter)
      .call([&] { top = r.v().form.top; });
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(aboutAfter);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(r.tk.screenRows(), 25);
}

TEST(VemoStartUpTest, DesktopSettingsFollowTheDisplayClass) {
  for (bool colour : {true, false}) {
    // Put together by hand because the backend's colour flag has to be chosen. The clock comes
    // first, as the backend and the toolkit are both built on it and must be gone before it is.
    ManualClock clock;
    HeadlessBackend backend(clock, 80, 25, colour);
    ui::Toolkit tk(backend, clock);
    const fs::path dir = FreshDir("vemo");
    testing::WriteHelpFile(dir);
    Program p(tk, {}, dir);
    Cell desktop;
    // Read before Enter, while the About box is still up. The bottom left corner is clear of the
    // box, which starts at column 17.
    backend.call([&] { desktop = backend.cellAt(0, 24); }).key(key::kEnter);
    EXPECT_EQ(RunProgram(p), 0);
    EXPECT_EQ(p.displayAdapter, colour ? 5 : 1);
    EXPECT_EQ(tk.colorSetting(16), colour ? kMagenta : kBlack) << colour;
    EXPECT_EQ(tk.colorSetting(17), kBrightWhite);
    if (colour) {
      EXPECT_EQ(tk.colorSetting(15), 1);
    }
    // Behind the About box the desktop is the light shade.
    EXPECT_EQ(desktop.ch, 176) << colour;
    if (colour) {
      EXPECT_EQ(desktop.bg, kBlue);
    }
  }
}

}  // namespace
}  // namespace quorvex
