#include "accountbook/program.h"

#include <string>
#include <utility>

#include "book/book_files.h"

namespace quorvex {

Program::Program(ui::Toolkit& tk, std::string tail, std::filesystem::path dir)
    : toolkit(tk),
      commandTail(std::move(tail)),
      databaseDir(std::move(dir)),
      vemo(tk),
      dialogs(tk),
      help(tk),
      collection(tk, dialogs, help, vemo.form),
      planner(tk, dialogs, help, vemo.form),
      calculator(tk),
      calendar(tk) {
  help.engine.locations.currentDir = databaseDir;
  // Whatever prints (the statement, the payment table) never writes over
  // the book or a file that goes with it.
  toolkit.printer().setWriteGuard([bookDir = databaseDir](const std::string& path, int fd) {
    RefuseBookFile(bookDir, path, fd);
  });
  BuildVemo(*this);
}

}  // namespace quorvex
