/*
 * Words the question put before a book is made on a server, and wraps it in a callback that
 * StartUp hands to OpenAccountDatabase.
 */
#include "accountbook/server_book_prompt.h"

#include "accountbook/program.h"
#include "book/account_database.h"

namespace quorvex {

std::string ServerBookQuestionText(const std::string& shownAddress) {
  return shownAddress + std::string(kNewServerBookQuestion) + "\n\r" + ServerBackupText() + ".";
}

std::function<bool()> ServerBookQuestion(Program& p, bool& declined) {
  Program* program = &p;
  return [program, &declined] {
    const bool yes =
        ui::MessageBox(program->toolkit, ServerBookQuestionText(program->bookPlace.shownName()),
                       ui::kMbYesNo, kNewServerBookTitle) == ui::kIdYes;
    // Written on Yes too, so the latest answer counts.
    declined = !yes;
    return yes;
  };
}

}  // namespace quorvex
