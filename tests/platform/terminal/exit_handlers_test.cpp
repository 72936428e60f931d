// The terminal is put back however the program ends. Each case runs in a
// child process (a death test) on a pseudo-terminal the test keeps, and the
// test then looks at the terminal's modes and at what the child wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace quorvex {
namespace {

class ExitHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    tcgetattr(slave_, &before_);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  // In the child: a live backend on the pseudo-terminal, in the program's mode.
  std::unique_ptr<TerminalBackend> Start() {
    TerminalBackend::installExitHandlers();
    TerminalBackend::Endpoints e;
    e.inFd = e.outFd = slave_;
    e.term = "xterm-256color";
    auto t = std::make_unique<TerminalBackend>(e);
    t->present(CellBuffer(80, 25), {}, {});
    return t;
  }

  // What the child wrote.
  std::string Written() {
    std::string out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 200) > 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

  void ExpectRestored() {
    termios now{};
    tcgetattr(slave_, &now);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    const std::string out = Written();
    const auto on = out.rfind("\x1b[?1006h");
    const auto off = out.rfind("\x1b[?1006l");
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos) << "mouse reports turned off";
    EXPECT_GT(off, on);
    EXPECT_NE(out.find("\x1b[?2004l", on), std::string::npos) << "paste mode turned off";
    EXPECT_NE(out.find("\x1b[?1049l", on), std::string::npos) << "alternate screen left";
  }

  // In the child: `line` typed at the terminal, and arrived there, but not
  // read by the program.
  void Type(std::string_view line) {
    if (write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::_Exit(90);
    }
    pollfd arrived{slave_, POLLIN, 0};
    if (poll(&arrived, 1, 2000) != 1) std::_Exit(91);
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
};

TEST_F(ExitHandlers, UncaughtException) {
  EXPECT_EXIT(
      {
        auto t = Start();
        // As when an exception leaves main(): std::terminate with it active
        // (the test framework would catch one thrown here).
        try {
          throw std::runtime_error("out of the blue");
        } catch (...) {
          std::terminate();
        }
      },
      ::testing::KilledBySignal(SIGABRT), "out of the blue");
  ExpectRestored();
}

TEST_F(ExitHandlers, ExitWithoutRestore) {
  EXPECT_EXIT(
      {
        // Never destroyed (but still reachable, for the leak checker): only
        // the exit handler can put the terminal back.
        static TerminalBackend* kept = Start().release();
        (void)kept;
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  ExpectRestored();
}

TEST_F(ExitHandlers, SecondTerminationSignalWhenTheProgramDoesNotReact) {
  EXPECT_EXIT(
      {
        auto t = Start();
        raise(SIGTERM);  // asks the loop to end; nobody waits
        raise(SIGTERM);
        std::_Exit(0);  // not reached
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  ExpectRestored();
}

TEST_F(ExitHandlers, TerminationSignalEndsTheProgramInTheNextWait) {
  // The wait never returns: a handler waiting for an answer must not go on.
  for (int sig :
       {SIGTERM, SIGHUP, SIGINT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF}) {
    EXPECT_EXIT(
        {
          auto t = Start();
          raise(sig);
          InputEvent e;
          t->wait(std::nullopt, e);
          std::_Exit(1);
        },
        ::testing::ExitedWithCode(128 + sig), "")
        << "signal " << sig;
    ExpectRestored();
  }
}

TEST_F(ExitHandlers, FileSizeLimitIsAWriteErrorNotAnEnd) {
  EXPECT_EXIT(
      {
        auto t = Start();
        raise(SIGXFSZ);
        t->restore();
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  ExpectRestored();
}

TEST_F(ExitHandlers, Crash) {
  // SIGILL: the one crash signal the sanitizers leave alone by default.
  EXPECT_EXIT(
      {
        auto t = Start();
        raise(SIGILL);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGILL), "");
  ExpectRestored();
}

// A line typed while the program ends is the shell's, whichever way the
// program ends: it was never read, and putting the terminal back keeps it.
struct Ending {
  const char* name;
  std::function<bool(int)> status;
  void (*end)(std::unique_ptr<TerminalBackend>& t);  // never returns
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

const Ending kEndings[] = {
    {"Exit", ::testing::ExitedWithCode(3),
     [](std::unique_ptr<TerminalBackend>& t) {
       static TerminalBackend* kept = t.release();  // only the exit handler restores
       (void)kept;
       std::exit(3);
     }},
    {"UncaughtException", ::testing::KilledBySignal(SIGABRT),
     [](std::unique_ptr<TerminalBackend>&) { std::terminate(); }},
    {"TerminationSignal", ::testing::ExitedWithCode(128 + SIGTERM),
     [](std::unique_ptr<TerminalBackend>& t) {
       raise(SIGTERM);
       InputEvent e;
       t->wait(std::nullopt, e);
       std::_Exit(1);
     }},
    {"SecondTerminationSignal", ::testing::ExitedWithCode(128 + SIGTERM),
     [](std::unique_ptr<TerminalBackend>&) {
       raise(SIGTERM);
       raise(SIGTERM);
       std::_Exit(1);
     }},
    {"Crash", ::testing::KilledBySignal(SIGILL),
     [](std::unique_ptr<TerminalBackend>&) {
       raise(SIGILL);
       std::_Exit(1);
     }},
};

class KeysTypedAsItEnds : public ExitHandlers, public ::testing::WithParamInterface<Ending> {};

TEST_P(KeysTypedAsItEnds, ReachTheShell) {
  const Ending& ending = GetParam();
  EXPECT_EXIT(
      {
        auto t = Start();
        Type("echo next\n");
        ending.end(t);
      },
      ending.status, "");
  ExpectRestored();
  pollfd typed{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&typed, 1, 2000), 1) << "the typed line was thrown away";
  char buf[64];
  const ssize_t n = read(slave_, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "echo next\n");
}

INSTANTIATE_TEST_SUITE_P(Endings, KeysTypedAsItEnds, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvex
