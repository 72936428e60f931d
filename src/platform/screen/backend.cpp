#include "platform/screen/backend.h"

#include <ctime>

namespace quorvex {

Clock::Monotonic SystemClock::now() const { return std::chrono::steady_clock::now(); }

std::chrono::local_time<std::chrono::seconds> SystemClock::local() const {
  // libstdc++ 12 has no time zone database in <chrono>; the C library knows
  // the local zone (TZ, /etc/localtime).
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  return std::chrono::local_seconds{std::chrono::seconds{t + tm.tm_gmtoff}};
}

InputEvent KeyForChar(std::uint8_t ch) {
  int code = ch;
  int shiftState = 0;
  if (ch >= 'a' && ch <= 'z') {
    code = ch - 'a' + 'A';
  } else if (ch >= 'A' && ch <= 'Z') {
    shiftState = shift::kShift;
  } else if (ch == '\r' || ch == '\n') {
    code = key::kEnter;
    ch = '\r';
  } else if (ch == '\t') {
    code = key::kTab;
  } else if (ch == 8 || ch == 127) {
    code = key::kBackspace;
  } else if (ch == 27) {
    code = key::kEscape;
  } else if ((ch >= '0' && ch <= '9') || ch == ' ') {
    code = ch;
  } else {
    code = 0;  // punctuation and other characters: no key code of their own
  }
  return InputEvent::Key(code, shiftState, ch);
}

}  // namespace quorvex
