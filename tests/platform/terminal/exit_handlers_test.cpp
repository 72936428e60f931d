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
#include <stdexcept>
#include <string>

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
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                  SIGPROF}) {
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

}  // namespace
}  // namespace quorvex
