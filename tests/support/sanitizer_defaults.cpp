// The sanitizers' settings of every test program of the sanitizer build,
// read by their runtimes at start-up (an environment variable still adds to
// them or overrides them).

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// glibc keeps the folder list of LOCPATH, built with argz_add_sep, for as
// long as a locale loaded from it may be used again: the tests that load a
// locale they made in a folder of their own meet it as a leak of glibc's.
const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

}  // extern "C"
