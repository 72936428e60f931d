// The terminal backend's tests on a pseudo-terminal: the terminal, what the
// backend sent it, and a few screens to show.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/cp437.h"
#include "platform/terminal/terminal.h"
#include "support/test_files.h"

namespace quorvex {

// A pseudo-terminal of a given size, in a character set. The backend takes
// the terminal's character set from the locale, so while the Pty lives LC_ALL
// names it (a UTF-8 terminal unless told otherwise), whatever locale the
// tests run in. A thread reads everything the program side writes, so that
// a large frame never blocks the writer.
class Pty {
 public:
  Pty(int cols, int rows, const char* locale = "C.UTF-8") : locale_("LC_ALL", locale) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    reader_ = std::thread([this] { readLoop(); });
  }
  ~Pty() {
    stopReader();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }

  // Everything written to the terminal since the last call: a mark written
  // after it shows when all of it arrived.
  std::string output() {
    const std::string mark = "<<mark " + std::to_string(++marks_) + ">>";
    if (write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return {};
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(5),
                           [&] { return data_.find(mark) != std::string::npos; })) {
      ADD_FAILURE() << "the terminal output did not arrive";
      return {};
    }
    const auto at = data_.find(mark);
    std::string out = data_.substr(0, at);
    data_.erase(0, at + mark.size());
    return out;
  }
  // Bytes as the terminal sends them when keys are typed.
  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // The terminal window closes.
  void hangUp() {
    stopReader();
    close(master_);
    master_ = -1;
  }

 private:
  void readLoop() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      data_.append(buf, static_cast<std::size_t>(n));
      arrived_.notify_all();
    }
  }
  void stopReader() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  testing::EnvSetting locale_;
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string data_;
  int marks_ = 0;
};

inline TerminalBackend::Endpoints On(const Pty& pty, std::string term = "xterm-256color") {
  TerminalBackend::Endpoints e;
  e.inFd = e.outFd = pty.slave();
  e.term = std::move(term);
  return e;
}

// A screen with a text at a cell.
inline CellBuffer ScreenWith(int col, int row, std::string_view text, int rows = 25) {
  CellBuffer b(80, rows);
  Painter(b, b.bounds()).text(col, row, text, kWhite, kBlack);
  return b;
}

// The code points of a shown row, as a string of UTF-8 glyphs, from `col`.
inline std::string Glyphs(const std::string& utf8Row, int col, int count) {
  // Rows hold box glyphs of several bytes: cut by code points.
  std::u32string points;
  for (std::size_t i = 0; i < utf8Row.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8Row[i]);
    const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8Row[i + k]) & 0x3F);
    points += cp;
    i += static_cast<std::size_t>(n);
  }
  std::string out;
  for (int k = col; k < col + count && k < static_cast<int>(points.size()); ++k) {
    AppendUtf8(out, points[static_cast<std::size_t>(k)]);
  }
  return out;
}

inline InputEvent Next(TerminalBackend& t) {
  InputEvent e;
  EXPECT_EQ(t.wait(std::chrono::milliseconds(2000), e), Backend::WaitResult::kEvent);
  return e;
}

}  // namespace quorvex
