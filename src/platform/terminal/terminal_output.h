// The terminal backend's output apart from ncurses (internal to
// platform/terminal). The backend's drawing (present(), colours, the notice
// of a small terminal, the bell, the clipboard) is in terminal_output.cpp.
#pragma once

#include <cstddef>

namespace quorvex::detail {

// Writes every byte to `fd`, waiting for a terminal that takes them slowly;
// gives up on a terminal that is gone or takes nothing for a second.
// Async-signal-safe: the signal handlers put the terminal back with it.
void WriteAll(int fd, const char* data, std::size_t length);

}  // namespace quorvex::detail
