// quorvex [25|43|50]: the account book in the current folder, full screen.
#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "platform/forms/toolkit.h"
#include "platform/screen/backend.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: quorvex [25|43|50]\n"
    "Keeps the book of debt accounts QUORVEX.MDB in the current folder.\n"
    "  25, 43, 50   the number of text lines of the screen (default: 25)\n"
    "  --help       show this help and end\n"
    "  --version    show the version and end\n";

constexpr const char* kVersion = "Quorvex 2.0\n";

}  // namespace

int main(int argc, char** argv) {
  // The command tail: everything after the program's name, as typed.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fputs(kVersion, stdout);
      return 0;
    }
    if (!tail.empty()) tail += ' ';
    tail += arg;
  }

  // The calculator writes and reads numbers with the user's decimal
  // separator. Only the number format is taken from the environment: every
  // other reading and writing of numbers in the program ignores the locale.
  std::setlocale(LC_NUMERIC, "");

  quorvex::TerminalBackend::installExitHandlers();
  std::unique_ptr<quorvex::TerminalBackend> terminal;
  try {
    terminal = quorvex::TerminalBackend::open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    return 1;
  }

  int status = 1;
  std::string message;
  try {
    quorvex::SystemClock clock;
    quorvex::ui::Toolkit toolkit(*terminal, clock);
    quorvex::Program program(toolkit, tail);
    status = quorvex::RunProgram(program);
    message = program.exitMessage;
  } catch (const std::exception& e) {
    terminal->restore();
    std::fprintf(stderr, "quorvex: %s\n", e.what());
    return 1;
  }
  terminal->restore();
  if (!message.empty()) std::fprintf(stderr, "quorvex: %s\n", message.c_str());
  return status;
}
