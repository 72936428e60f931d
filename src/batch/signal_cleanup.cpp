#include "batch/signal_cleanup.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

namespace quorvex::batch {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// The file to remove; valid while `armed` is set. Written only while the
// signals are held, so the handler never reads it half written.
char removePath[PATH_MAX + 1];
volatile sig_atomic_t armed = 0;
bool installed = false;

extern "C" void RemoveAndDie(int sig) {
  const int savedErrno = errno;
  if (armed) ::unlink(removePath);
  // Ends the process as the signal does by default: it is delivered again
  // once the handler returns and the signal is no longer blocked.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
  errno = savedErrno;
}

sigset_t Signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  return set;
}

void InstallOnce() {
  if (installed) return;
  installed = true;
  for (int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = RemoveAndDie;
    act.sa_mask = Signals();
    ::sigaction(sig, &act, nullptr);
  }
}

}  // namespace

SignalsHeld::SignalsHeld() {
  const sigset_t set = Signals();
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

bool RemoveOnSignal(const std::string& path) {
  if (path.size() >= sizeof removePath || path.find('\0') != std::string::npos) return false;
  InstallOnce();
  std::memcpy(removePath, path.c_str(), path.size() + 1);
  armed = 1;
  return true;
}

void ForgetRemoveOnSignal() { armed = 0; }

}  // namespace quorvex::batch
