// A look at the terminal database, apart from the backend: <term.h> defines
// a macro for every capability name, so it stays in one small file.
#pragma once

namespace quorvex {

// Whether the terminal database describes the terminal type `name`. Asked
// before newterm(), which keeps memory it never frees when the type is unknown.
bool TerminalTypeKnown(const char* name, int fd);

}  // namespace quorvex
