// Ctrl-C, SIGTERM or SIGHUP while --output's text is being written: the
// temporary file goes, the old file stays as it was, and the process ends
// by the signal, as the shell expects (128 + the signal).
#include "batch/signal_cleanup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "batch/batch_support.h"
#include "batch/output_file.h"

namespace quorvex::testing {
namespace {

// Runs `body` in a child process; gives its wait status.
int InChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      body();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(SignalCleanup, ATerminationSignalDuringOutputRemovesTheTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const fs::path dir = FreshDir("batch");
    WriteFile(dir / "out.txt", "old text");
    const int status = InChild([&] {
      batch::Output out(dir / "out.txt", dir);
      out.write(std::string(100000, 'x'));  // past the buffer: on the disk
      ::raise(sig);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old text");
  }
}

// A signal ignored from the start (nohup, a background job) stays ignored:
// the text is written whole.
TEST(SignalCleanup, ASignalIgnoredFromTheStartStaysIgnored) {
  const fs::path dir = FreshDir("batch");
  WriteFile(dir / "out.txt", "old text");
  const int status = InChild([&] {
    std::signal(SIGHUP, SIG_IGN);
    batch::Output out(dir / "out.txt", dir);
    out.write("new text");
    ::raise(SIGHUP);
    out.commit();
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "new text");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.txt"});
}

// After the rename the signal has nothing to remove: the new file stays.
TEST(SignalCleanup, ASignalAfterTheCommitLeavesTheNewFile) {
  const fs::path dir = FreshDir("batch");
  const int status = InChild([&] {
    batch::Output out(dir / "out.txt", dir);
    out.write("new text");
    out.commit();
    ::raise(SIGINT);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "new text");
}

}  // namespace
}  // namespace quorvex::testing
