// A locale whose character set is ISO 8859-1 (Latin-1), for the tests of a
// terminal that is not UTF-8. Few machines have one installed, so it is made
// once per test process with localedef (from the C library's locale sources,
// which the locales package brings) into the process's test folder; a test
// points LOCPATH there while it runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/test_files.h"

namespace quorvex::testing {

inline constexpr const char* kLatin1Locale = "de_DE.ISO-8859-1";
inline constexpr const char* kNoLatin1Locale =
    "localedef could not make de_DE.ISO-8859-1 here: it needs the locale sources "
    "(Debian: locales, which scripts/setup.sh test installs)";

// The folder for LOCPATH that holds kLatin1Locale, or "" when it cannot be made.
inline std::string Latin1LocaleFolder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists("/usr/share/i18n/locales/de_DE", ec)) return std::string();
    const fs::path dir = ThisProcessTestFolder().path() / "locales";
    fs::create_directories(dir, ec);
    const std::string command = std::string("localedef -i de_DE -f ISO-8859-1 '") +
                                (dir / kLatin1Locale).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();
    if (!fs::exists(dir / kLatin1Locale / "LC_CTYPE", ec)) return std::string();
    return dir.string();
  }();
  return folder;
}

}  // namespace quorvex::testing
