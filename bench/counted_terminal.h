// A terminal for the drawing benchmarks: an xterm-256color of 80 x 25 whose
// output goes to an in-memory file, so the bytes can be counted (ncurses
// writes with write() on the descriptor, which a FILE cookie would not see),
// and whose input is a pipe the benchmark types into.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"

namespace quorvex::bench {

// An output file and an input pipe, without a backend on them.
class TerminalFiles {
 public:
  TerminalFiles() {
    out_ = memfd_create("terminal", MFD_CLOEXEC);
    if (out_ < 0 || pipe(in_) != 0) std::abort();
  }
  ~TerminalFiles() {
    close(out_);
    close(in_[0]);
    close(in_[1]);
  }
  TerminalFiles(const TerminalFiles&) = delete;
  TerminalFiles& operator=(const TerminalFiles&) = delete;
  int outFd() const { return out_; }
  int inReadFd() const { return in_[0]; }
  int inFd() const { return in_[1]; }
  // Sends bytes as the terminal's keyboard would.
  void type(std::string_view bytes) const {
    if (write(in_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  // Bytes written since the last call; the file is emptied.
  long long take() {
    const long long n = lseek(out_, 0, SEEK_CUR);
    if (ftruncate(out_, 0) != 0) std::abort();
    lseek(out_, 0, SEEK_SET);
    return n;
  }
  // Counts now and then, outside the timing, so that the file stays small.
  void sometimes(benchmark::State& state, long long& bytes) {
    if (++turns_ % 256 != 0) return;
    state.PauseTiming();
    bytes += take();
    state.ResumeTiming();
  }
  // The bytes written since the last take(), emptied.
  std::string takeBytes() {
    const long long n = lseek(out_, 0, SEEK_CUR);
    std::string s(static_cast<std::size_t>(n), '\0');
    if (pread(out_, s.data(), s.size(), 0) != n) std::abort();
    take();
    return s;
  }

 private:
  int out_ = -1;
  long long turns_ = 0;
  int in_[2] = {-1, -1};
};

// The terminal backend on those files.
class CountedTerminal : public TerminalFiles {
 public:
  CountedTerminal() {
    TerminalBackend::Endpoints e;
    e.inFd = inReadFd();
    e.outFd = outFd();
    e.term = "xterm-256color";
    e.cols = 80;
    e.rows = 25;
    backend_ = std::make_unique<TerminalBackend>(e);
  }
  ~CountedTerminal() { backend_.reset(); }
  TerminalBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<TerminalBackend> backend_;
};

}  // namespace quorvex::bench
