// The terminal backend's process-wide signal handling (internal to
// platform/terminal; the behaviour is described in terminal.h).
//
// Signal handlers only write a byte to the wake pipe, or (a second
// termination signal, a crash) put the terminal back themselves with write()
// and tcsetattr(), both async-signal-safe, from what ArmEmergencyRestore
// prepared. Like the backend's own restore, they give the terminal its modes
// back without discarding what the user typed meanwhile.
#pragma once

#include <string_view>

#include <termios.h>

#include "platform/screen/backend.h"

namespace quorvex::detail {

// The handlers of TerminalBackend::installExitHandlers(). Safe to call more
// than once.
void InstallExitHandlers();

// The self-pipe that handlers wake the backend's wait() with. Made once;
// WakeFd() is its read end, -1 when it could not be made. Each byte read
// from it is a reason: 'W' resized, 'C' continued, 'Z' asked to stop,
// 'Q' asked to end.
void EnsureWakePipe();
int WakeFd();

// Ours unless SIGWINCH already has a handler: ncurses leaves alone a signal
// that has one, so this must come before newterm.
void InstallResizeHandlerIfFree();

// The first termination signal that came, or 0.
int TerminationSignal();

// Whether the program runs under job control (SIGTSTP was not ignored when
// the exit handlers were installed): Ctrl+Z may stop it.
bool JobControl();

// Makes `live` the backend that exit and std::terminate restore, and arms the
// handlers to write `leave` to `outFd` and (when `saved` is not null) give
// `inFd` those modes back, should they have to restore the terminal alone.
// `leave` is cut to 256 bytes.
void ArmEmergencyRestore(Backend& live, int inFd, int outFd, const termios* saved,
                         std::string_view leave);
// While the job is stopped the terminal is the shell's: nothing of ours to
// put back. Resume arms the handlers again with what was armed before.
void PauseEmergencyRestore();
void ResumeEmergencyRestore();
// `backend` put the terminal back itself: when it is the live one, nothing
// is left for the handlers and the exit handlers to do.
void ForgetLive(const Backend& backend);

}  // namespace quorvex::detail
