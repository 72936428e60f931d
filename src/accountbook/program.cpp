#include "accountbook/program.h"

#include <string>
#include <utility>

#include "book/book_files.h"

namespace quorvex {

Program::Program(ui::Toolkit& tk, std::string tail, BookPlace place)
    : toolkit(tk),
      commandTail(std::move(tail)),
      bookPlace(std::move(place)),
      databaseDir(bookPlace.folder),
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
