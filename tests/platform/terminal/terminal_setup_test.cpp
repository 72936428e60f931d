// The terminal backend on a pseudo-terminal: the modes it sets up, and the
// terminal as it was once it is restored or could not start.
#include "platform/terminal/terminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <termios.h>

#include <stdexcept>
#include <string>

#include "pty_fixture.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;

TEST(TerminalBackend, AsksForMouseAndPasteAndUndoesItOnRestore) {
  Pty pty(80, 25);
  termios before{};
  tcgetattr(pty.slave(), &before);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  const std::string start = pty.output();
  for (const char* mode : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1006h", "\x1b[?2004h"}) {
    EXPECT_NE(start.find(mode), std::string::npos) << mode + 1;
  }
  termios during{};
  tcgetattr(pty.slave(), &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);

  t.restore();
  t.restore();  // a second time does nothing
  const std::string end = pty.output();
  for (const char* mode : {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1006l", "\x1b[?2004l"}) {
    EXPECT_NE(end.find(mode), std::string::npos) << mode + 1;
  }
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << "leaves the alternate screen";
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  InputEvent e;
  EXPECT_EQ(t.wait(0ms, e), Backend::WaitResult::kClosed);
  t.present(CellBuffer(80, 25), {}, {});  // harmless after restore
  EXPECT_EQ(pty.output(), "");
}

// A line typed while the program ends is the shell's: the program never read
// it, and giving the terminal its modes back keeps it.
TEST(TerminalBackend, KeysTypedWhileItEndsReachTheShell) {
  Pty pty(80, 25);
  TerminalBackend t(On(pty));
  t.present(CellBuffer(80, 25), {}, {});
  pty.output();
  pty.type("echo next\n");
  pollfd arrived{pty.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  t.restore();
  ASSERT_EQ(poll(&arrived, 1, 2000), 1) << "the typed line was thrown away";
  char buf[64];
  const ssize_t n = read(pty.slave(), buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "echo next\n");
}

TEST(TerminalBackend, UnknownOrUnusableTerminalTypeIsAClearError) {
  // An unknown type, and known ones that cannot place text on the screen.
  for (const char* type : {"no-such-terminal-type", "dumb"}) {
    Pty pty(80, 25);
    try {
      TerminalBackend t(On(pty, type));
      ADD_FAILURE() << "no error for " << type;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + type + "\""), std::string::npos)
          << e.what();
    }
    // The terminal is left as it was.
    termios now{};
    tcgetattr(pty.slave(), &now);
    EXPECT_NE(now.c_lflag & ICANON, 0u) << type;
  }
}

}  // namespace
}  // namespace quorvex
