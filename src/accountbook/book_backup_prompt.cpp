#include "accountbook/book_backup_prompt.h"

#include <string>

#include "accountbook/program.h"
#include "book/book_backup.h"
#include "dialogs/error_box.h"

namespace quorvex {

store::FirstWriteHook BookBackupHook(Program& p) {
  Program* program = &p;
  return [program](const store::FirstWrite& write) {
    try {
      BackUpBook(write.copyTo, program->databaseDir, program->toolkit.clock().local());
    } catch (...) {
      const int code = CurrentErrorCode();
      // Nobody asked for the start's change: without its copy it is not made.
      if (write.byOpen) throw store::Refusal(code, std::string(kBackupBeforeOpenFailedText));
      // The change itself matters more than its copy: say so once and go on.
      // The error box names the backup, so that the error is not taken for
      // a failure of the change the user asked for.
      ui::MessageBox(program->toolkit,
                     std::string(kBackupFailedText) + "\n\r" +
                         ErrorBoxMessage(code, std::string(kErrorSeparator)),
                     ui::kMbOk, std::string(kErrorBoxTitle));
    }
  };
}

}  // namespace quorvex
