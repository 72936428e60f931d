// A locale whose decimal point is a comma, for tests that prove a number is
// read and written the same whatever locale the user runs in.
#pragma once

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <langinfo.h>
#include <locale.h>

namespace quorvex::testing {

// The name of an installed locale whose decimal point is ",", or "" when
// there is none (the set-up script generates de_DE.UTF-8). The locale of the
// process is left alone.
inline std::string CommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                           "it_IT.UTF-8", "es_ES.UTF-8", "de_DE", "fr_FR"}) {
    const locale_t loc = ::newlocale(LC_NUMERIC_MASK, name, locale_t{});
    if (loc == locale_t{}) continue;
    const bool comma = std::strcmp(::nl_langinfo_l(RADIXCHAR, loc), ",") == 0;
    ::freelocale(loc);
    if (comma) return name;
  }
  return {};
}

// Under CI (CI=true) the set-up has made the locale, so a test that finds
// none fails there; elsewhere it is skipped with this, which says how to get
// one.
inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}
inline constexpr const char* kNoCommaLocale =
    "no locale with a decimal comma is installed here: as root, scripts/setup.sh test makes "
    "de_DE.UTF-8 (Debian: locales)";

// Runs in another C locale (every category) for the life of the object, and
// then in the one before. `ok()` tells whether the locale could be set.
class CLocaleSetting {
 public:
  explicit CLocaleSetting(const std::string& name) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  }
  ~CLocaleSetting() { std::setlocale(LC_ALL, old_.c_str()); }
  CLocaleSetting(const CLocaleSetting&) = delete;
  CLocaleSetting& operator=(const CLocaleSetting&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

}  // namespace quorvex::testing
