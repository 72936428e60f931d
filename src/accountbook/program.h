// Program: the one place for the program's forms and program-wide variables.
//
// main() builds one on the terminal's Toolkit; a test builds a fresh one on a
// headless Toolkit and throws it away, so nothing survives from one run to
// the next. Every module of the account book reaches the main form, the open
// book and the shared flags through it.
#pragma once

#include <filesystem>
#include <string>

#include "accountbook/vemo.h"
#include "book/account_database.h"
#include "book/book_place.h"
#include "book/ledger.h"
#include "collection/collection.h"
#include "desktools/calculator.h"
#include "desktools/calendar.h"
#include "dialogs/common_dialog.h"
#include "help/help_viewer.h"
#include "planner/planner.h"
#include "platform/forms/toolkit.h"

namespace quorvex {

struct Program {
  // Builds the main form in its design state (BuildVemo); nothing is shown and
  // no file is touched until RunProgram.
  explicit Program(ui::Toolkit& toolkit, std::string commandTail = {},
                   BookPlace bookPlace = BookPlace());
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ui::Toolkit& toolkit;

  // The command tail (the text after the program's name): "25", "43" or "50".
  std::string commandTail;
  // Where the book is: QUORVEX.MDB's folder, or a server's database.
  BookPlace bookPlace;
  // Where QUORVEX.MDB is looked for and created, its backups kept and the
  // help file looked for first: the book's folder, "." for a server book.
  std::filesystem::path databaseDir;

  // The account book: table People and RecordBuffer.
  AccountBook book;
  // The Ledger of the last balance computation (read by the report).
  quorvex::Ledger Ledger;

  // The forms.
  Vemo vemo;
  Dialogs dialogs;  // frmCmnDlg, loaded only while a dialog is open
  // The help viewer: the help file looked for in databaseDir (the current
  // folder) first; main() adds the places of the installed program.
  HelpViewer help;
  Collection collection;  // the monthly collection calculator
  Planner planner;        // the payoff planner
  Calculator calculator;  // frmCalc, with its accumulator and second operand
  Calendar calendar;      // the date in view and the picked day

  // Flags of the main form, all false at start.
  bool RecordChanged = false;   // the shown account was edited
  bool DateArrowMove = false;   // a receipt date cell was left with Up or Down
  bool HelpKeyPressed = false;  // F1 went down in a field that shows help on release
  bool DateEdited = false;      // a deleting or passed key was typed in a date cell

  // The display class found at start-up (GetDisplayAdapter): above 2 is colour.
  int displayAdapter = 0;

  // The exit status: 0 after the exit sequence, non-zero after a start-up error.
  int exitStatus = 0;
  // Why the start failed, for the shell: written to stderr (after
  // "quorvex: ") once the terminal is restored; empty when there is nothing
  // to say there.
  std::string exitMessage;
};

}  // namespace quorvex
