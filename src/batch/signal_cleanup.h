// A file that an interrupted command removes: the temporary file of
// --output, so that Ctrl-C (SIGINT), SIGTERM or SIGHUP never leaves one
// behind. The process then ends by the signal, as it would have without
// the file (the shell's status 128 + the signal). A signal the process was
// started with ignored (nohup) stays ignored.
//
// The handler only calls unlink(), sigaction() and raise() on a name kept
// in a fixed buffer: it is async-signal-safe. The name is set and cleared
// while the signals are held back (SignalsHeld), so a signal never sees it
// half written, nor comes between a file's creation and its registration.
#pragma once

#include <signal.h>

#include <string>

namespace quorvex::batch {

// Holds SIGINT, SIGTERM and SIGHUP back for its life; one that came
// meanwhile is delivered when it ends.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// From now on a termination signal removes `path` first. One file at a
// time; call inside a SignalsHeld. Returns false for a name too long to
// keep (longer than any name the system opens).
bool RemoveOnSignal(const std::string& path);

// No file is removed by a signal any more. Call inside a SignalsHeld.
void ForgetRemoveOnSignal();

}  // namespace quorvex::batch
