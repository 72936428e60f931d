#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/terminal/terminal_output.h"

namespace quorvex::detail {

namespace {

int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_termSignal = 0;
volatile sig_atomic_t g_emergencyArmed = 0;
int g_emergencyInFd = -1, g_emergencyOutFd = -1;
termios g_emergencyTermios{};
bool g_emergencyTermiosValid = false;
char g_emergencyLeave[256];
std::size_t g_emergencyLeaveLength = 0;

Backend* g_live = nullptr;  // for std::terminate and atexit
bool g_jobControl = false;
std::terminate_handler g_previousTerminate = nullptr;
bool g_exitHandlersInstalled = false;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
// Signals that end a program by default: they end ours as a termination
// does, with the terminal put back. SIGTERM, SIGHUP and SIGINT always; the
// others only when nobody (a profiler, a debugger's helper) has taken them.
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kOtherEndingSignals[] = {SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
struct sigaction g_previousFatal[std::size(kFatalSignals)];

void Wake(char reason) {
  const int saved = errno;
  if (g_wake[1] >= 0) {
    const ssize_t n = ::write(g_wake[1], &reason, 1);
    (void)n;  // a full pipe already holds a wake-up
  }
  errno = saved;
}

void EmergencyRestore() {
  if (!g_emergencyArmed) return;
  g_emergencyArmed = 0;
  if (g_emergencyOutFd >= 0) WriteAll(g_emergencyOutFd, g_emergencyLeave, g_emergencyLeaveLength);
  // As the backend's own restore: only the output is waited for, and what
  // was typed meanwhile stays for the shell.
  if (g_emergencyTermiosValid) ::tcsetattr(g_emergencyInFd, TCSADRAIN, &g_emergencyTermios);
}

extern "C" void OnResizeSignal(int) { Wake('W'); }

// Continued after a stop: whoever had the terminal meanwhile may have
// changed its modes and its picture.
extern "C" void OnContinueSignal(int) { Wake('C'); }

// Asked to stop (kill -TSTP): the loop puts the terminal back first.
extern "C" void OnSuspendSignal(int) { Wake('Z'); }

extern "C" void OnTerminationSignal(int sig) {
  if (g_termSignal == 0) {
    g_termSignal = sig;
    Wake('Q');
    return;
  }
  // The program did not end after the first one.
  EmergencyRestore();
  ::_exit(128 + sig);
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  EmergencyRestore();
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previousFatal[i], nullptr);
  }
  // A real fault happens again when the handler returns, now with its old
  // handling (a core dump, a sanitizer's report); a sent signal is re-sent.
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) ::raise(sig);
}

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void RestoreLive() {
  if (g_live != nullptr) g_live->restore();
}

[[noreturn]] void OnTerminate() {
  RestoreLive();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

}  // namespace

void EnsureWakePipe() {
  if (g_wake[0] >= 0) return;
  if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
}

int WakeFd() { return g_wake[0]; }

void InstallResizeHandlerIfFree() {
  struct sigaction current {};
  if (::sigaction(SIGWINCH, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    InstallHandler(SIGWINCH, OnResizeSignal);
  }
}

int TerminationSignal() { return g_termSignal; }

bool JobControl() { return g_jobControl; }

void ArmEmergencyRestore(Backend& live, int inFd, int outFd, const termios* saved,
                         std::string_view leave) {
  g_emergencyArmed = 0;
  g_emergencyLeaveLength = std::min(leave.size(), sizeof g_emergencyLeave);
  std::memcpy(g_emergencyLeave, leave.data(), g_emergencyLeaveLength);
  g_emergencyInFd = inFd;
  g_emergencyOutFd = outFd;
  if (saved != nullptr) g_emergencyTermios = *saved;
  g_emergencyTermiosValid = saved != nullptr;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_emergencyArmed = 1;
  g_live = &live;
}

void PauseEmergencyRestore() { g_emergencyArmed = 0; }

void ResumeEmergencyRestore() { g_emergencyArmed = 1; }

void ForgetLive(const Backend& backend) {
  if (g_live != &backend) return;
  g_emergencyArmed = 0;
  g_live = nullptr;
}

void InstallExitHandlers() {
  if (g_exitHandlersInstalled) return;
  g_exitHandlersInstalled = true;
  EnsureWakePipe();
  for (int sig : kTerminationSignals) InstallHandler(sig, OnTerminationSignal);
  for (int sig : kOtherEndingSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      InstallHandler(sig, OnTerminationSignal);
  }
  InstallHandler(SIGWINCH, OnResizeSignal);
  InstallHandler(SIGCONT, OnContinueSignal);
  // A shell without job control starts its programs with SIGTSTP ignored:
  // nobody could continue a stopped one there. Ours before newterm, whose
  // own handler would leave the mouse reports on.
  struct sigaction tstp {};
  if (::sigaction(SIGTSTP, nullptr, &tstp) == 0 && tstp.sa_handler != SIG_IGN) {
    InstallHandler(SIGTSTP, OnSuspendSignal);
    g_jobControl = true;
  }
  InstallHandler(SIGPIPE, SIG_IGN);
  // A file size limit reached must fail the write (the store reports it as
  // a full disk), not kill the program with the terminal left in its modes.
  InstallHandler(SIGXFSZ, SIG_IGN);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    ::sigaction(kFatalSignals[i], &sa, &g_previousFatal[i]);
  }
  g_previousTerminate = std::set_terminate(OnTerminate);
  std::atexit(RestoreLive);
}

}  // namespace quorvex::detail
