// Printer output on Linux.
//
// A file or device target is opened with O_NONBLOCK and written with poll(),
// so that a FIFO without a reader fails at once (68) and a device that stops
// taking output fails after the environment's timeout (24) instead of
// freezing the program. A spooler document is gathered in a private temporary
// file (mkostemp in $TMPDIR, else /tmp) and handed over at the end of the
// document as `lp -s -t Quorvex <file>`, run directly with posix_spawn: the
// spooler never reads our pipe, so it cannot stall on it, and its own output
// never reaches the full-screen terminal (stdout goes to /dev/null, stderr is
// kept for the error's detail). All three ports go to the spooler's default
// destination. A document the spooler refused is kept, and the error's
// detail names where.
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "errors/errors.h"

extern char** environ;

namespace quorvex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDefaultPath = "/usr/bin:/bin";
constexpr std::size_t kMaxSpoolerMessage = 2000;

// The printer port (1 to 3) a device name stands for: "LPTn" with or without
// the colon, in any case; the empty name is LPT1.
std::optional<int> PortNumber(std::string_view name) {
  if (name.empty()) return 1;
  if (name.size() == 5 && name[4] == ':') name.remove_suffix(1);
  if (name.size() != 4) return std::nullopt;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (upper(name[0]) != 'L' || upper(name[1]) != 'P' || upper(name[2]) != 'T') return std::nullopt;
  if (name[3] < '1' || name[3] > '3') return std::nullopt;
  return name[3] - '0';
}

// A port named with its colon ("LPT1:", and the empty name, which is
// "LPT1:") is written from its start; every other name is appended to. A
// five-character name ending in a colon is a device only when it is a port:
// any other such name ("notes:") is an ordinary file here, and starting it
// afresh would wipe out what Append, or No to the overwrite question, keeps.
bool OpensFromStart(std::string_view name) {
  return name.empty() || (name.size() == 5 && name[4] == ':' && PortNumber(name).has_value());
}

int PollMillis(Clock::duration left) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 1 << 30));
}

[[noreturn]] void ThrowOpenError(int err, const std::string& path) {
  // With O_CREAT the file itself is never missing: ENOENT means a folder is.
  if (err == ENOENT) {
    throw RuntimeError(kErrPathNotFound, "cannot open " + path + ": " + std::strerror(err));
  }
  ThrowErrno(err, "cannot open " + path);
}

// The most turns an open takes through symlinks to a missing file.
constexpr int kMaxLinks = 40;

// Opens `path` with `flags`, creating the file when it is missing; `created`
// gets the name of the file this call made (a dangling symlink is followed
// to the name it gives), else stays empty. Creating with O_EXCL is what
// tells the two apart.
int OpenOrCreate(const std::string& path, int flags, std::string& created) {
  std::string at = path;
  // Every turn counts, so that a name that keeps changing cannot hold the
  // open forever.
  for (int turn = 0; turn <= kMaxLinks; ++turn) {
    int fd = ::open(at.c_str(), flags);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ENOENT) ThrowOpenError(errno, path);
    fd = ::open(at.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = at;
      return fd;
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) ThrowOpenError(errno, path);
    // A symlink to a missing file, or a file made meanwhile (opened on the
    // next turn).
    char target[4096];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) continue;
    const std::string link(target, static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  ThrowOpenError(ELOOP, path);
}

// Removes the file `name` that an open just made as `fd`, unless the name
// leads elsewhere by now.
void RemoveCreated(const std::string& name, int fd) {
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    ::unlink(name.c_str());
  }
}

// Opens a target. The guard judges the path before anything is created and
// the opened file before it is emptied, so a refused file is never touched.
int OpenTarget(const std::string& path, bool fromStart, const Printer::WriteGuard& guard) {
  if (guard) guard(path, -1);
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!fromStart) flags |= O_APPEND;
  std::string created;
  const int fd = OpenOrCreate(path, flags, created);
  try {
    if (guard) guard(path, fd);
  } catch (...) {
    if (!created.empty()) RemoveCreated(created, fd);
    ::close(fd);
    throw;
  }
  struct stat st {};
  if (fromStart && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    ThrowErrno(err, "cannot empty " + path);
  }
  return fd;
}

// Holds SIGPIPE back while writing, so that a FIFO whose reader went away
// gives EPIPE instead of ending the program; the signal that write raised
// is taken back before the mask is restored.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeGuard() {
    if (raised_ && !wasPending_) {
      timespec zero{};
      while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  void raised() { raised_ = true; }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool wasPending_ = false;
  bool raised_ = false;
};

// Writes all of `bytes`. Returns 0, or the errno of the failure: ETIMEDOUT
// when the target took nothing for `timeout`.
int WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
  SigpipeGuard guard;
  auto deadline = Clock::now() + timeout;
  bool pollSaidReady = false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + timeout;
      pollSaidReady = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      int err = errno;
      if (err == EPIPE) guard.raised();
      return err;
    }
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return ETIMEDOUT;
    if (pollSaidReady) {
      // A device without poll support says "ready" at once; do not spin on it.
      std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(10)));
    }
    pollfd p{fd, POLLOUT, 0};
    int r = ::poll(&p, 1, PollMillis(deadline - Clock::now()));
    if (r < 0 && errno != EINTR) return errno;
    pollSaidReady = r > 0;
  }
  return 0;
}

bool IsRunnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The spooler's program: the name itself when it holds a slash, else the
// first runnable file of that name in PATH's absolute folders (an empty or
// relative entry would run whatever lies in the current folder).
std::optional<std::string> FindProgram(const std::string& name,
                                       const std::optional<std::string>& path) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    return IsRunnable(name) ? std::optional<std::string>(name) : std::nullopt;
  }
  std::string_view dirs = path ? std::string_view(*path) : std::string_view(kDefaultPath);
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty() || dir[0] != '/') continue;
    std::string candidate(dir);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (IsRunnable(candidate)) return candidate;
  }
  return std::nullopt;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Reads what the spooler wrote to its stderr so far, without blocking.
// Returns false at the end of its output.
bool DrainMessages(int fd, std::string& text) {
  char buf[512];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      std::size_t room = kMaxSpoolerMessage - std::min(kMaxSpoolerMessage, text.size());
      text.append(buf, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Hands `document` to the spooler as one job and waits for its answer.
// Throws RuntimeError (68, or 24 when it does not finish in time) whose
// detail says what happened; the caller keeps the document then.
void Submit(const std::string& program, const std::string& spooler, const std::string& document,
            std::chrono::milliseconds timeout) {
  const std::string kept = "; the document is kept in " + document;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    int err = errno;
    throw RuntimeError(kErrDeviceUnavailable,
                       std::string("cannot start the print spooler: ") + std::strerror(err) + kept);
  }
  Fd readEnd(pipeFds[0]);
  Fd writeEnd(pipeFds[1]);
  ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGWINCH, SIGTSTP, SIGTTIN,
                  SIGTTOU, SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, sig);
  }
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args = {spooler, "-s", "-t", "Quorvex", document};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  writeEnd.reset();
  if (rc != 0) {
    throw RuntimeError(kErrDeviceUnavailable,
                       "cannot run " + program + ": " + std::strerror(rc) + kept);
  }

  // Wait for the exit and read stderr meanwhile; a pidfd lets poll() see the
  // exit, and without one the wait looks again every 20 ms.
  Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  std::string messages;
  bool moreMessages = true;
  int status = 0;
  bool reaped = false;
  auto deadline = Clock::now() + timeout;
  while (!reaped) {
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      reaped = true;
      break;
    }
    if (w < 0 && errno != EINTR) {
      int err = errno;
      throw RuntimeError(
          kErrDeviceUnavailable,
          "cannot learn whether " + program + " took the document: " + std::strerror(err) + kept);
    }
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      throw RuntimeError(kErrDeviceTimeout, program + " did not finish within " +
                                                std::to_string(timeout.count()) +
                                                " ms and was stopped" + kept);
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (moreMessages) fds[count++] = {readEnd.get(), POLLIN, 0};
    if (exitFd.get() >= 0) fds[count++] = {exitFd.get(), POLLIN, 0};
    int wait = PollMillis(left);
    if (exitFd.get() < 0) wait = std::min(wait, 20);
    if (::poll(fds, count, wait) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (moreMessages) moreMessages = DrainMessages(readEnd.get(), messages);
  }
  if (moreMessages) DrainMessages(readEnd.get(), messages);

  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::string what = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                       : "was ended by signal " + std::to_string(WTERMSIG(status));
  messages = Trimmed(std::move(messages));
  if (!messages.empty()) what += " (" + messages + ")";
  throw RuntimeError(kErrDeviceUnavailable, "print spooler " + program + " " + what + kept);
}

}  // namespace

PrinterEnvironment PrinterEnvironment::FromProcess() {
  PrinterEnvironment env;
  env.getenv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  return env;
}

Printer::Printer(PrinterEnvironment env) : env_(std::move(env)) {}

Printer::~Printer() {
  try {
    closeOutput(true);
  } catch (...) {
    // Nobody is left to tell; the document stays where the error left it.
  }
}

void Printer::setDevice(std::string name) {
  try {
    closeOutput(true);
  } catch (...) {
    device_ = std::move(name);
    openedSinceSet_ = false;
    throw;
  }
  device_ = std::move(name);
  openedSinceSet_ = false;
}

std::string PrintedLine(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  AppendPrintedLine(text, line);
  return text;
}

void AppendPrintedLine(std::string& out, std::string_view line) {
  // Every byte of the line is printed as its glyph: a symbol typed into a
  // field (the note 13, the ring 10, the sign 12) must not end the line or
  // the page in the middle of it.
  AppendCp437AsUtf8(out, line);
  out += '\n';
}

void Printer::print(std::string_view line) { put(PrintedLine(line)); }

void Printer::write(std::string_view text) { put(Cp437ToUtf8Text(text)); }

void Printer::newPage() { put(kNewPage); }

void Printer::endDoc() { closeOutput(true); }

bool Printer::isOpen() const { return fd_ >= 0; }

void Printer::setWriteGuard(WriteGuard guard) { guard_ = std::move(guard); }

bool Printer::mayWrite(const std::string& file) const {
  if (!guard_) return true;
  try {
    guard_(file, -1);
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

void Printer::open() {
  auto getenv = [this](const std::string& name) -> std::optional<std::string> {
    return env_.getenv ? env_.getenv(name) : std::nullopt;
  };
  // Only the first document after the device was set starts the target
  // afresh: the later copies of one print run follow it, as they would on
  // paper, instead of each wiping out the one before.
  bool fromStart = OpensFromStart(device_) && !openedSinceSet_;
  if (auto port = PortNumber(device_)) {
    std::string setting = "QUORVEX_LPT" + std::to_string(*port);
    if (auto path = getenv(setting); path && !path->empty()) {
      fd_ = OpenTarget(*path, fromStart, guard_);
      openedSinceSet_ = true;
      return;
    }
    if (!FindProgram(env_.spooler, getenv("PATH"))) {
      throw RuntimeError(kErrDeviceUnavailable, "LPT" + std::to_string(*port) + ": " + setting +
                                                    " is not set and the print spooler \"" +
                                                    env_.spooler + "\" is not on PATH");
    }
    auto tmp = getenv("TMPDIR");
    std::string dir = tmp && !tmp->empty() && (*tmp)[0] == '/' ? *tmp : std::string("/tmp");
    if (dir.back() != '/') dir += '/';
    std::string path = dir + "quorvex-print-XXXXXX";
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
      ThrowOpenError(err, "a print document in " + dir);
    }
    fd_ = fd;
    spoolPath_ = std::move(path);
    return;
  }
  if (device_.find('\0') != std::string::npos) {
    throw RuntimeError(kErrBadFileName, "a file name cannot hold a NUL byte");
  }
  fd_ = OpenTarget(Cp437ToUtf8Text(device_), fromStart, guard_);
  openedSinceSet_ = true;
}

void Printer::put(std::string_view utf8) {
  if (fd_ < 0) open();
  int err = WriteAll(fd_, utf8, env_.timeout);
  if (err == 0) return;
  std::string target = spoolPath_.empty() ? device_ : "the print document " + spoolPath_;
  // A failed document is closed; a spooler document is dropped, not printed half.
  closeOutput(false);
  if (err == EPIPE) {
    // The reader of a FIFO or socket went away: the device failed, not a path.
    throw RuntimeError(kErrDeviceIO, "writing to " + target + ": " + std::strerror(err));
  }
  ThrowErrno(err, "writing to " + target);
}

void Printer::closeOutput(bool submit) {
  if (fd_ < 0) return;
  int fd = std::exchange(fd_, -1);
  std::string document = std::exchange(spoolPath_, std::string());
  int err = ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  if (document.empty()) {
    if (err != 0 && submit) ThrowErrno(err, "closing " + device_);
    return;
  }
  if (!submit || err != 0) {
    ::unlink(document.c_str());
    if (err != 0 && submit) ThrowErrno(err, "closing the print document");
    return;
  }
  auto program = FindProgram(env_.spooler, env_.getenv ? env_.getenv("PATH") : std::nullopt);
  if (!program) {
    throw RuntimeError(
        kErrDeviceUnavailable,
        "the print spooler \"" + env_.spooler + "\" is gone; the document is kept in " + document);
  }
  Submit(*program, env_.spooler, document, env_.timeout);
  ::unlink(document.c_str());
}

}  // namespace quorvex
