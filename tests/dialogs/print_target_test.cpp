#include "dialogs/print_target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "support/test_files.h"

namespace quorvex {
namespace {

using testing::CurrentDirectory;
using testing::EnvSetting;
using testing::FreshDir;
using testing::ReadFile;
using testing::WriteFile;

namespace fs = std::filesystem;

constexpr int kAlt = shift::kAlt;

// The dialog on a headless screen of 80 x 25: queue keys on `backend`, then show().
struct DialogRun {
  explicit DialogRun(int rows = 25) : backend(clock, 80, rows), tk(backend, clock), d(tk) {}

  // Runs ShowPrintTarget on the queued script, black on white as both callers do.
  void show(int proposed = 0) {
    copies = proposed;
    ShowPrintTarget(d, copies, 0, 7, cancelled);
  }
  CmnDlg& dlg() { return *d.cmnDlg; }
  // Chooses File and types a file name into the box.
  HeadlessBackend& chooseFile(const std::string& name) {
    return backend.key('F', kAlt).key(key::kTab).type(name);
  }
  // The text of `width` cells from a screen cell.
  std::string at(int col, int row, int width) const {
    return backend.regionText({col, row, width, 1});
  }
  // The control names with their element numbers, as the focus goes along.
  std::string focusName() const {
    const ui::Control* c = tk.activeControl();
    if (c == nullptr) return "(none)";
    return c->index() < 0 ? c->name() : c->name() + "(" + std::to_string(c->index()) + ")";
  }

  ManualClock clock;
  HeadlessBackend backend;
  ui::Toolkit tk;
  Dialogs d;
  int copies = 0;
  bool cancelled = false;
};

// ---- Layout, first focus and tab order ---------------------------------------

TEST(PrintTargetLayoutTest, ShowsThePanelCentredTwoRowsAboveTheMiddle) {
  DialogRun r;
  std::vector<std::string> seen;
  Rect formRect;
  std::string focus;
  r.backend.call([&] {
    for (int row = 4; row <= 16; ++row) seen.push_back(r.at(8, row, 64));
    formRect = r.dlg().form.screenRect();
    focus = r.focusName();
  });
  r.backend.key(key::kEscape);
  r.show();

  // 64 x 13 at column (80 - 64) / 2 and row (25 - 13) / 2 - 2.
  EXPECT_EQ(formRect, (Rect{8, 4, 64, 13}));
  const std::vector<std::string> expected = {
      "┌[■]──────────────────────── Print ────────────────────────────┐",
      "│                                                              │",
      "│ ┌Print Target─────────────────────────────┐  ┌───────────┐   │",
      "│ │ (•) LPT1                                │  │    OK     │   │",
      "│ │ ( ) LPT2                                │  └───────────┘   │",
      "│ │ ( ) LPT3  ┌───────────────────────────┐ │  ┌───────────┐   │",
      "│ │ ( ) File: │                           │ │  │  Cancel   │   │",
      "│ │           └───────────────────────────┘ │  └───────────┘   │",
      "│ │ If file exists: ( ) Append  (•) Replace │                  │",
      "│ └─────────────────────────────────────────┘  Copies: [1  ]   │",
      "│                                                              │",
      "│                                                              │",
      "└──────────────────────────────────────────────────────────────┘",
  };

  EXPECT_EQ(seen, expected);
  EXPECT_EQ(focus, "optPrintTarget(0)");
}

TEST(PrintTargetLayoutTest, FormAndControlsAreBlackOnWhite) {
  DialogRun r;
  std::vector<Cell> cells;
  r.backend.call([&] {
    // Form border, frame caption, an option, the copies label, the Cancel button.
    for (auto [col, row] : {std::pair{8, 4}, {11, 6}, {16, 7}, {56, 13}, {60, 10}}) {
      cells.push_back(r.backend.cellAt(col, row));
    }
  });
  r.backend.key(key::kEscape);
  r.show();
  ASSERT_EQ(cells.size(), 5u);
  for (const Cell& c : cells) {
    EXPECT_EQ(c.bg, kWhite);
  }
  EXPECT_EQ(cells[0].fg, kBlack);
  EXPECT_EQ(cells[1].fg, kBlack);
  EXPECT_EQ(cells[2].fg, kBlack);
}

// The colours of the call reach the form and its controls; the buttons take
// the background only, and the append choice's own box keeps its design colours.
TEST(PrintTargetLayoutTest, ColoursOfTheCallApply) {
  DialogRun r;
  struct Probe {
    const char* what;
    int col, row;
    std::uint8_t fg, bg;
  };
  const std::vector<Probe> probes = {
      {"the form's border", 8, 4, kBrightWhite, kBlue},
      {"the frame's caption", 12, 6, kBrightWhite, kBlue},
      {"an option's caption", 16, 8, kBrightWhite, kBlue},
      {"the copies label", 56, 13, kBrightWhite, kBlue},
      {"the OK button's caption", 59, 7, kBlack, kBlue},
      {"the append box itself", 11, 12, kBlack, kWhite},
  };
  std::vector<Cell> cells;
  r.backend.call([&] {
    for (const Probe& p : probes) cells.push_back(r.backend.cellAt(p.col, p.row));
  });
  r.backend.key(key::kEscape);
  r.copies = 0;
  ShowPrintTarget(r.d, r.copies, kBrightWhite, kBlue, r.cancelled);
  ASSERT_EQ(cells.size(), probes.size());
  for (std::size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(probes[i].what);
    EXPECT_EQ(cells[i].bg, probes[i].bg);
    // The append box's own cell is a blank, disabled: its background tells.
    if (i + 1 < probes.size()) {
      EXPECT_EQ(cells[i].fg, probes[i].fg);
    }
  }
}

TEST(PrintTargetLayoutTest, FormStandsTwoRowsAboveTheMiddleOfATallScreen) {
  DialogRun r(43);
  r.tk.setScreenRows(43);
  Rect formRect;
  r.backend.call([&] { formRect = r.dlg().form.screenRect(); });
  r.backend.key(key::kEscape);
  r.show();
  EXPECT_EQ(formRect, (Rect{8, 13, 64, 13}));
}

TEST(PrintTargetLayoutTest, DesignStateUntilFileIsChosen) {
  DialogRun r;
  struct Look {
    bool fileEnabled, appendEnabled, lpt1, replace;
  };
  std::vector<Look> looks;
  auto look = [&] {
    CmnDlg& g = r.dlg();
    looks.push_back({g.txtPrintFile->shownAndEnabled(), g.optPrintAppend[0].shownAndEnabled(),
                     g.optPrintTarget[0].value(), g.optPrintAppend[1].value()});
  };
  r.backend.call(look).key('F', kAlt).call(look).key('3', kAlt).call(look);
  r.backend.key(key::kEscape);
  r.show();
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_FALSE(looks[0].fileEnabled);
  EXPECT_FALSE(looks[0].appendEnabled);
  EXPECT_TRUE(looks[0].lpt1);
  EXPECT_TRUE(looks[0].replace);
  EXPECT_TRUE(looks[1].fileEnabled);
  EXPECT_TRUE(looks[1].appendEnabled);
  EXPECT_FALSE(looks[2].fileEnabled);
  EXPECT_FALSE(looks[2].appendEnabled);
}

TEST(PrintTargetLayoutTest, TabVisitsTheControlsInTheirOrder) {
  DialogRun r;
  std::vector<std::string> order;
  r.backend.key('F', kAlt).call([&] { order.push_back(r.focusName()); });
  for (int i = 0; i < 6; ++i)
    r.backend.key(key::kTab).call([&] { order.push_back(r.focusName()); });
  r.backend.key(key::kEscape);
  r.show();
  // Tab visits the chosen option of each group; the arrows move inside a group.
  const std::vector<std::string> expected = {
      "optPrintTarget(3)", "txtPrintFile",   "optPrintAppend(1)", "cmdPrintOK",
      "cmdPrintCancel",    "txtPrintCopies", "optPrintTarget(3)"};
  EXPECT_EQ(order, expected);
}

TEST(PrintTargetLayoutTest, EveryUseStartsFromTheDesignState) {
  DialogRun r;
  const fs::path dir = FreshDir("print_target");
  r.chooseFile((dir / "out.txt").string()).key('P', kAlt).key(key::kEnter);
  r.show();
  ASSERT_FALSE(r.cancelled);
  EXPECT_EQ(r.d.cmnDlg, nullptr) << "the form is unloaded after each use";

  std::string file, copiesText;
  bool lpt1 = false, replace = false, fileEnabled = true;
  r.backend.call([&] {
    CmnDlg& g = r.dlg();
    file = g.txtPrintFile->text();
    copiesText = g.txtPrintCopies->text();
    lpt1 = g.optPrintTarget[0].value();
    replace = g.optPrintAppend[1].value();
    fileEnabled = g.txtPrintFile->shownAndEnabled();
  });
  r.backend.key(key::kEscape);
  r.show(4);
  EXPECT_EQ(file, "");
  EXPECT_EQ(copiesText, " 4");
  EXPECT_TRUE(lpt1);
  EXPECT_TRUE(replace);
  EXPECT_FALSE(fileEnabled);
}

// ---- Copies ------------------------------------------------------------------

struct CopiesCase {
  const char* typed;  // into the copies box; nullptr: emptied with Delete
  int copies;
};

TEST(PrintTargetCopiesTest, TypedCopiesAreClampedAndRoundedHalfToEven) {
  const std::vector<CopiesCase> cases = {
      {"0", 1},   {nullptr, 1}, {"abc", 1},  {"-3", 1},   {"11", 10},
      {"99", 10}, {"2.5", 2},   {"3.5", 4},  {"  7", 7},  {"7 copies", 7},
      {"1.5", 2}, {"9.5", 10},  {"4.49", 4}, {"1e1", 10}, {"1e999", 10},
  };
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(empty)");
    DialogRun r;
    // Shift+Tab from the first option wraps round to the copies box, which
    // selects its text, so typing replaces it.
    r.backend.key(key::kTab, shift::kShift);
    if (c.typed)
      r.backend.type(c.typed);
    else
      r.backend.key(key::kDelete);
    r.backend.key(key::kEnter);
    r.show();
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.copies, c.copies);
  }
}

TEST(PrintTargetCopiesTest, ProposedNumberIsShownAndConfirmed) {
  const std::vector<std::pair<int, const char*>> cases = {{0, "1"}, {3, " 3"}, {10, " 10"}};
  for (auto [proposed, shown] : cases) {
    SCOPED_TRACE(proposed);
    DialogRun r;
    std::string text;
    r.backend.call([&] { text = r.dlg().txtPrintCopies->text(); }).key(key::kEnter);
    r.show(proposed);
    EXPECT_EQ(text, shown);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.copies, proposed == 0 ? 1 : proposed);
  }
}

TEST(PrintTargetCopiesTest, ReadingOfTheCopiesText) {
  EXPECT_EQ(CopiesFromText("0.5"), 1);
  EXPECT_EQ(CopiesFromText("0.99"), 1);
  EXPECT_EQ(CopiesFromText("5.5"), 6);
  EXPECT_EQ(CopiesFromText("6.5"), 6);
  EXPECT_EQ(CopiesFromText("6.51"), 7);
  EXPECT_EQ(CopiesFromText("10.4"), 10);
  EXPECT_EQ(CopiesFromText("-1e999"), 1);
}

// ---- Targets -------------------------------------------------------------------

TEST(PrintTargetDeviceTest, PortsIgnoreTheFileBox) {
  struct PortCase {
    int key;
    const char* device;
  };
  for (const PortCase& c : {PortCase{'1', "LPT1:"}, {'2', "LPT2:"}, {'3', "LPT3"}}) {
    SCOPED_TRACE(c.device);
    DialogRun r;
    const fs::path file = FreshDir("print_target") / "never.txt";
    bool fileEnabled = true;
    r.chooseFile(file.string()).key(c.key, kAlt).call([&] {
      fileEnabled = r.dlg().txtPrintFile->shownAndEnabled();
    });
    r.backend.key(key::kEnter);
    r.show();
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(fileEnabled);
    EXPECT_EQ(r.tk.printer().device(), c.device);
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST(PrintTargetDeviceTest, FileNameIsTakenAsTyped) {
  DialogRun r;
  const fs::path dir = FreshDir("print_target");
  const std::string name = (dir / " spaced name.txt").string();
  r.chooseFile(name).key(key::kEnter);
  r.show();
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.tk.printer().device(), name);
}

TEST(PrintTargetDeviceTest, FileNameBoxSelectsItsTextWhenEntered) {
  DialogRun r;
  const fs::path dir = FreshDir("print_target");
  r.chooseFile((dir / "first.txt").string())
      .key(key::kTab)
      .key(key::kTab, shift::kShift)
      .type((dir / "second.txt").string())
      .key(key::kEnter);
  r.show();
  EXPECT_EQ(r.tk.printer().device(), (dir / "second.txt").string());
}

// The file and copies boxes select their text when they get the focus; a
// click into them does so as Tab does, so that what is typed replaces it.
TEST(PrintTargetDeviceTest, AClickIntoTheBoxesSelectsTheirTextAsTabDoes) {
  DialogRun r;
  const fs::path dir = FreshDir("print_target");
  const std::string second = (dir / "second.txt").string();
  r.chooseFile((dir / "first.txt").string()).key(key::kTab).call([&] {
    // Where the dialog shows them: its first cell, and the copies' digit.
    const Rect file = r.dlg().txtPrintFile->screenRect();
    const Rect copies = r.dlg().txtPrintCopies->screenRect();
    r.backend.click(file.col, file.row).type(second);
    r.backend.key(key::kTab).click(copies.col + 1, copies.row).type("5").key(key::kEnter);
  });
  r.show(3);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.tk.printer().device(), second);
  EXPECT_EQ(r.copies, 5);
}

TEST(PrintTargetDeviceTest, EmptyFileNamePrintsToLpt1) {
  const fs::path dir = FreshDir("print_target");
  EnvSetting lpt1("QUORVEX_LPT1", (dir / "lpt1.out").string());
  DialogRun r;
  r.chooseFile("").key(key::kEnter);
  r.show();
  ASSERT_FALSE(r.cancelled);
  r.tk.printer().print("to the first port");
  r.tk.printer().endDoc();
  EXPECT_EQ(ReadFile(dir / "lpt1.out"), "to the first port\n");
}

// An existing file with Replace: the question, then Yes starts a new file and
// No appends. Only the one file named is ever deleted.
TEST(PrintTargetDeviceTest, ReplaceAsksBeforeOverwriting) {
  struct ReplaceCase {
    const char* what;
    const char* name;
    int answerKey, answerShift;  // in the message box
    std::string after;           // the file after printing "new"
  };
  const std::vector<ReplaceCase> cases = {
      {"Yes with Enter", "old.txt", key::kEnter, 0, "new\n"},
      {"Yes with Alt+Y", "old.txt", 'Y', kAlt, "new\n"},
      {"No with Esc", "old.txt", key::kEscape, 0, "old\nnew\n"},
      {"No with Alt+N", "old.txt", 'N', kAlt, "old\nnew\n"},
      {"a wildcard name is one file", "*.txt", key::kEnter, 0, "new\n"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRun r;
    const fs::path dir = FreshDir("print_target");
    WriteFile(dir / c.name, "old\n");
    WriteFile(dir / "other.txt", "other\n");
    bool asked = false;
    std::string title;
    r.chooseFile((dir / c.name).string()).key(key::kEnter).call([&] {
      asked = r.backend.shows(" Overwrite Existing File? ");
      title = r.backend.rowText(r.tk.activeForm()->screenRect().row);
    });
    r.backend.key(c.answerKey, c.answerShift);
    r.show();
    EXPECT_TRUE(r.backend.scriptDone());
    ASSERT_FALSE(r.cancelled);
    EXPECT_TRUE(asked);
    EXPECT_NE(title.find(" File Already Exist! "), std::string::npos) << title;
    r.tk.printer().print("new");
    r.tk.printer().endDoc();
    EXPECT_EQ(ReadFile(dir / c.name), c.after);
    EXPECT_EQ(ReadFile(dir / "other.txt"), "other\n");
  }
}

// No question: Append, a missing file, a name that is not a plain file.
TEST(PrintTargetDeviceTest, NoQuestionUnlessReplacingAnExistingFile) {
  struct QuietCase {
    const char* what;
    const char* name;
    bool append;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> check;  // after "new" was printed
  };
  const std::vector<QuietCase> cases = {
      {"append to an existing file", "old.txt", true,
       [](const fs::path& d) { WriteFile(d / "old.txt", "old\n"); },
       [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "old.txt"), "old\nnew\n"); }},
      {"replace a missing file", "new.txt", false, [](const fs::path&) {},
       [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "new.txt"), "new\n"); }},
      {"a wildcard matching other files", "*.txt", false,
       [](const fs::path& d) { WriteFile(d / "a.txt", "a\n"); },
       [](const fs::path& d) {
         EXPECT_EQ(ReadFile(d / "a.txt"), "a\n");
         EXPECT_EQ(ReadFile(d / "*.txt"), "new\n");
       }},
      {"a folder", "folder", false, [](const fs::path& d) { fs::create_directory(d / "folder"); },
       [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "folder")); }},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRun r;
    const fs::path dir = FreshDir("print_target");
    c.prepare(dir);
    r.chooseFile((dir / c.name).string());
    if (c.append) r.backend.key('P', kAlt);
    // The look runs only while a question holds the dialog open.
    bool asked = false;
    r.backend.key(key::kEnter).call([&] { asked = r.backend.shows("Overwrite"); });
    r.show();
    ASSERT_FALSE(r.cancelled);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(r.backend.scriptDone()) << "OK closed the dialog at once";
    try {
      r.tk.printer().print("new");
      r.tk.printer().endDoc();
    } catch (const std::exception&) {
      // A folder cannot be printed to; printing reports that when it opens the target.
    }
    c.check(dir);
  }
}

// A port name typed as a file name goes to the port: a file of that name in
// the current folder is not the target and is not offered for deletion.
TEST(PrintTargetDeviceTest, PortNameInTheFileBoxLeavesAFileOfThatNameAlone) {
  const fs::path dir = FreshDir("print_target");
  CurrentDirectory cd(dir);
  WriteFile(dir / "lpt2", "keep\n");
  DialogRun r;
  bool asked = false;
  r.chooseFile("lpt2").key(key::kEnter).call([&] { asked = r.backend.shows("Overwrite"); });
  r.show();
  ASSERT_FALSE(r.cancelled);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(r.backend.scriptDone()) << "OK closed the dialog at once";
  EXPECT_EQ(r.tk.printer().device(), "lpt2");
  EXPECT_EQ(ReadFile(dir / "lpt2"), "keep\n");
}

// A file name of five characters ending in a colon is a file like any other:
// Append, or No to the question, keeps what it held.
TEST(PrintTargetDeviceTest, FiveCharacterNameEndingInAColonKeepsItsContent) {
  struct ColonCase {
    const char* what;
    bool append;
    int answerKey;  // to the overwrite question; 0: none is asked
    std::string after;
  };
  const std::vector<ColonCase> cases = {
      {"Append", true, 0, "old\nnew\n"},
      {"Replace, answered No", false, key::kEscape, "old\nnew\n"},
      {"Replace, answered Yes", false, key::kEnter, "new\n"},
  };
  for (const ColonCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = FreshDir("print_target");
    CurrentDirectory cd(dir);
    WriteFile(dir / "note:", "old\n");
    DialogRun r;
    r.chooseFile("note:");
    if (c.append) r.backend.key('P', kAlt);
    r.backend.key(key::kEnter);
    if (c.answerKey != 0) r.backend.key(c.answerKey);
    r.show();
    ASSERT_FALSE(r.cancelled);
    EXPECT_TRUE(r.backend.scriptDone());
    r.tk.printer().print("new");
    r.tk.printer().endDoc();
    EXPECT_EQ(ReadFile(dir / "note:"), c.after);
  }
}

// ---- Cancelling ------------------------------------------------------------------

TEST(PrintTargetCancelTest, EveryWayButOkCancelsAndChangesNothing) {
  struct CancelCase {
    const char* what;
    std::function<void(HeadlessBackend&)> keys;
  };
  const std::vector<CancelCase> cases = {
      {"Esc", [](HeadlessBackend& b) { b.key(key::kEscape); }},
      // "&Cancel" comes before "&Copies:" in tab order, so Alt+C is Cancel's.
      {"Alt+C", [](HeadlessBackend& b) { b.key('C', kAlt); }},
      {"Cancel clicked", [](HeadlessBackend& b) { b.click(60, 10); }},
      {"Cancel pressed with Space",
       [](HeadlessBackend& b) { b.key(key::kTab, shift::kShift).key(key::kSpace, 0, ' '); }},
      // The focused button is the user's choice, though OK is the default.
      {"Cancel pressed with Enter",
       [](HeadlessBackend& b) { b.key(key::kTab, shift::kShift).key(key::kEnter, 0, '\r'); }},
      {"the close box", [](HeadlessBackend& b) { b.click(10, 4); }},
      {"input ends", [](HeadlessBackend&) {}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRun r;
    const fs::path dir = FreshDir("print_target");
    WriteFile(dir / "old.txt", "old\n");
    r.tk.printer().setDevice("earlier.txt");
    // Through the append option and both buttons to the copies box.
    r.chooseFile((dir / "old.txt").string());
    for (int i = 0; i < 4; ++i) r.backend.key(key::kTab);
    r.backend.type("5");
    c.keys(r.backend);
    r.show(4);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.copies, 4);
    EXPECT_EQ(r.tk.printer().device(), "earlier.txt");
    EXPECT_EQ(ReadFile(dir / "old.txt"), "old\n");
    EXPECT_EQ(r.d.cmnDlg, nullptr);
  }
}

// ---- A copy that failed -----------------------------------------------------

TEST(EndUnfinishedDocumentTest, EndsTheOpenDocumentSoTheNextStartsAfresh) {
  const fs::path out = FreshDir("print_target") / "report.txt";
  Printer printer;
  printer.setDevice(out.string());
  printer.print("first copy, cut short");
  ASSERT_TRUE(printer.isOpen());
  EndUnfinishedDocument(printer);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(ReadFile(out), "first copy, cut short\n");
  printer.print("second copy");
  printer.endDoc();
  EXPECT_EQ(ReadFile(out), "first copy, cut short\nsecond copy\n");
}

TEST(EndUnfinishedDocumentTest, NothingOpenIsLeftAsItIs) {
  const fs::path out = FreshDir("print_target") / "report.txt";
  Printer printer;
  printer.setDevice(out.string());
  EndUnfinishedDocument(printer);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_FALSE(fs::exists(out));
}

TEST(EndUnfinishedDocumentTest, AFailureWhileEndingIsDropped) {
  const fs::path dir = FreshDir("print_target");
  fs::create_directory(dir / "bin");
  fs::create_directory(dir / "spool");
  // A spooler that refuses every job: ending the document fails.
  WriteFile(dir / "bin" / "lp", "#!/bin/sh\nexit 3\n");
  fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
  PrinterEnvironment env;
  env.getenv = [dir](const std::string& name) -> std::optional<std::string> {
    if (name == "PATH") return (dir / "bin").string();
    if (name == "TMPDIR") return (dir / "spool").string();
    return std::nullopt;
  };
  Printer printer(env);
  printer.setDevice("LPT1");
  printer.print("a statement");
  ASSERT_TRUE(printer.isOpen());
  EXPECT_NO_THROW(EndUnfinishedDocument(printer));
  EXPECT_FALSE(printer.isOpen());
}

}  // namespace
}  // namespace quorvex
