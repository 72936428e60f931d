/*
 * Constructs the program's forms on one toolkit, then has BuildVemo work on the finished object.
 */
#include "accountbook/program.h"

#include <utility>

namespace quorvex {

// collection takes dialogs, help and vemo.form, so those members must stay declared before it.
Program::Program(ui::Toolkit& tk, std::string tail, std::filesystem::path dir)
    : toolkit(tk),
      commandTail(std::move(tail)),
      databaseDir(std::move(dir)),
      vemo(tk),
      dialogs(tk),
      help(tk),
      collection(tk, dialogs, help, vemo.form),
      calculator(tk),
      calendar(tk) {
  help.engine.locations.currentDir = databaseDir;
  BuildVemo(*this);
}

}  // namespace quorvex
