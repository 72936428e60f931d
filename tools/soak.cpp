// soak: the whole program, headless, under a long run of seeded random steps.
//
//   soak [--seed S] [--seeds K] [--events N] [--check-every C] [--hang-seconds H]
//        [--quiet] [--keep] [--dump FILE]
//
// Runs seeds S .. S+K-1 (default 1, 1), N steps each (default 20000), every
// seed on a fresh book of its own in a temporary folder. Every step is drawn
// by RandomUser when the program waits for input, so a seed replays exactly:
// the same steps against the same program state. Before each step it checks
// that every shown form lies within the screen and that the focus stands on a
// shown, enabled control of the active form (nothing is asked of the focus
// while a message box or an input box is up); every C steps (default 500),
// and whenever the program has ended, that the book passes SQLite's
// integrity check and that its record count and key tables agree with the
// table. The program that ends by its exit sequence is started again on the
// same book and the run goes on. A step that takes more than H seconds of
// CPU time (default 60), or ten times that on the wall clock, is a hang.
//
// Any failure (a broken rule, an exception out of the program, a crash, a
// sanitizer's report, a hang) prints the seed and the step number:
//   soak: FAILED at seed 7, step 12345: ...
//   replay: soak --seed 7 --events 12345
// and the exit status is 1. Printed output goes to files in the folder
// (QUORVEX_LPT1 to 3 point there, and typed file names are relative to it);
// '/' is never typed, so no file name reaches outside it. The folder is
// removed at the end unless the run failed or --keep asks to keep it.
//
// --dump FILE writes what the run left for a user to see, seed by seed: each
// program run's final screen (glyphs, then colours as hex fore/back pairs),
// a digest of the screen and cursor before every step, the book's rows and
// the files printed into the folder. Two builds that behave alike write the
// same file for the same seeds, so a change meant to keep the behaviour is
// checked with a diff.
#include <pthread.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "accountbook/program.h"
#include "accountbook/vemo.h"
#include "book/account_database.h"
#include "book/account_record.h"
#include "common/cp437.h"
#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_user.h"
#include "platform/store/record_store.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_SOAK_SANITIZED 1
#endif
#endif
#ifdef QUORVEX_SOAK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;
using namespace quorvex;

namespace {

struct Settings {
  std::uint32_t seed = 1;
  std::uint32_t seeds = 1;
  std::uint64_t events = 20000;
  std::uint64_t checkEvery = 500;
  int hangSeconds = 60;
  bool quiet = false;
  bool keep = false;
  std::string dump;  // the file for --dump; empty: none
};

// Where the run is, for the failure reports of the crash and hang handlers.
std::atomic<std::uint32_t> gSeed{0};
std::atomic<std::uint64_t> gStep{0};
std::atomic<bool> gRunning{false};

void SayWhere(const char* what) {
  // Only async-signal-safe calls: this runs in signal and death handlers.
  char line[256];
  const int n = std::snprintf(line, sizeof line,
                              "soak: FAILED at seed %u, step %llu: %s\n"
                              "replay: soak --seed %u --events %llu\n",
                              gSeed.load(), static_cast<unsigned long long>(gStep.load()), what,
                              gSeed.load(), static_cast<unsigned long long>(gStep.load()));
  if (n > 0) [[maybe_unused]]
    ssize_t w = ::write(2, line, static_cast<std::size_t>(n));
}

// The screen of the running program, shown with a broken rule's report,
// and the folder of the books, kept for a look after a failure.
const HeadlessBackend* gScreen = nullptr;
std::string gRoot;

[[noreturn]] void Fail(const std::string& what) {
  if (gScreen) {
    std::fprintf(stderr, "the screen (terminal %d x %d):\n", gScreen->terminalCols(),
                 gScreen->terminalRows());
    for (const std::string& row : gScreen->screenText())
      std::fprintf(stderr, "|%s|\n", row.c_str());
  }
  if (!gRoot.empty()) std::fprintf(stderr, "soak: the books are kept in %s\n", gRoot.c_str());
  SayWhere(what.c_str());
  std::_Exit(1);
}

void OnSignal(int sig) {
  SayWhere(sig == SIGSEGV   ? "segmentation fault"
           : sig == SIGFPE  ? "arithmetic trap"
           : sig == SIGABRT ? "abort"
                            : "signal");
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallCrashReports() {
#ifdef QUORVEX_SOAK_SANITIZED
  __sanitizer_set_death_callback([] { SayWhere("sanitizer report above"); });
#endif
  for (int sig : {SIGSEGV, SIGFPE, SIGABRT, SIGBUS, SIGILL}) std::signal(sig, OnSignal);
  std::set_terminate([] {
    SayWhere("std::terminate");
    std::abort();
  });
}

// A step that never ends is a hang: nothing else could show it, since the
// program would simply never ask for the next event. Time is the main
// thread's CPU time, so that a machine busy with other work does not pass
// for a hang; a step blocked without using the CPU counts after ten times
// as long on the wall clock.
void StartWatchdog(int seconds) {
  clockid_t mainCpu;
  if (pthread_getcpuclockid(pthread_self(), &mainCpu) != 0) mainCpu = CLOCK_PROCESS_CPUTIME_ID;
  std::thread([seconds, mainCpu] {
    auto cpuNow = [mainCpu] {
      timespec t{};
      clock_gettime(mainCpu, &t);
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    std::uint64_t last = ~0ull;
    double cpuSince = cpuNow();
    auto wallSince = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const std::uint64_t now = gStep.load();
      if (now != last || !gRunning.load()) {
        last = now;
        cpuSince = cpuNow();
        wallSince = std::chrono::steady_clock::now();
      } else if (cpuNow() - cpuSince > seconds || std::chrono::steady_clock::now() - wallSince >
                                                      std::chrono::seconds(10 * seconds)) {
        SayWhere("no step taken for too long (a hang)");
        std::_Exit(1);
      }
    }
  }).detach();
}

// ---- The book -------------------------------------------------------------

std::string SqlText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

std::string SqlBlob(sqlite3_stmt* st, int col) {
  const void* b = sqlite3_column_blob(st, col);
  return b ? std::string(static_cast<const char*>(b),
                         static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
           : "";
}

// The rows of a query, each as its columns' texts (blobs as bytes).
std::vector<std::vector<std::string>> Query(sqlite3* db, const std::string& sql,
                                            std::string& error) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = sql + ": " + sqlite3_errmsg(db);
    return rows;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
      row.push_back(sqlite3_column_type(st, i) == SQLITE_BLOB ? SqlBlob(st, i) : SqlText(st, i));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) error = sql + ": " + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rows;
}

// What is wrong with the book, or "" when it is sound: SQLite's integrity
// check, the kept record count against the table, and every stored sort key
// against the key columns of its record (read as the stock client would).
std::string CheckBook(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "the book cannot be opened";
  }
  std::string error;
  auto q = [&](const std::string& sql) { return Query(db, sql, error); };
  std::string problem;
  const auto integrity = q("PRAGMA integrity_check");
  if (integrity.empty() || integrity[0][0] != "ok") {
    problem = "integrity check: " + (integrity.empty() ? error : integrity[0][0]);
  } else {
    const auto count = q("SELECT count(*) FROM People");
    const auto kept =
        q("SELECT record_count, edits, keyed_edits FROM QvxTable WHERE name='People'");
    if (!error.empty() || count.size() != 1 || kept.size() != 1) {
      problem = "the book's tables cannot be read: " + error;
    } else if (count[0][0] != kept[0][0]) {
      problem = "record count " + kept[0][0] + " but the table holds " + count[0][0];
    } else if (kept[0][1] != kept[0][2]) {
      problem = "the sort keys are behind the table";
    } else if (count[0][0] == "0") {
      problem = "the book holds no account";
    }
    for (const auto& index : q("SELECT id, name, key_columns FROM QvxIndex WHERE tbl='People'")) {
      if (!problem.empty()) break;
      std::vector<std::string> columns;
      for (std::size_t from = 0; from <= index[2].size();) {
        std::size_t comma = index[2].find(',', from);
        if (comma == std::string::npos) comma = index[2].size();
        columns.push_back(index[2].substr(from, comma - from));
        from = comma + 1;
      }
      std::string keys, values;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        keys += ",k.k" + std::to_string(i + 1);
        values += ",p." + columns[i];
      }
      const auto rows = q("SELECT p.rowid" + values + keys + " FROM People p LEFT JOIN QvxKeys" +
                          index[0] + " k ON k.rid = p.rowid");
      const auto keyRows = q("SELECT count(*) FROM QvxKeys" + index[0]);
      if (!error.empty() || keyRows.empty()) {
        problem = "index " + index[1] + " cannot be read: " + error;
      } else if (keyRows[0][0] != count[0][0]) {
        problem = "index " + index[1] + " holds " + keyRows[0][0] + " keys for " + count[0][0] +
                  " records";
      }
      for (const auto& row : rows) {
        if (!problem.empty()) break;
        for (std::size_t i = 0; i < columns.size(); ++i) {
          const std::string want = store::RecordStore::sortKey(Utf8ToCp437(row[1 + i]));
          if (row[1 + columns.size() + i] != want)
            problem = "index " + index[1] + " has a wrong key for record " + row[0];
        }
      }
    }
  }
  sqlite3_close(db);
  return problem;
}

// A small book for the seed: a few accounts, some with receipts, in no
// particular name order, so that navigation and find have work to do.
void WriteBook(const fs::path& dir, std::mt19937& rng) {
  static const char* const kNames[] = {"Abbott Lumber",   "zeta Works", "Miller & Sons", "",
                                       "  Leading Blank", "Ortiz"};
  static const char* const kDebtors[] = {"Ruth Kane", "", "Bo Li", "Kane, Ruth"};
  AccountBook book;
  OpenAccountDatabase(book, dir);
  const int n = std::uniform_int_distribution<int>(0, 5)(rng);
  for (int i = 0; i < n; ++i) {
    AccountRecord r;
    using C = AccountColumn;
    r.set(C::CusName, kNames[rng() % std::size(kNames)]);
    r.set(C::DebtorName, kDebtors[rng() % std::size(kDebtors)]);
    r.set(C::StartBalance, rng() % 4 ? "   1000.00" : "");
    r.set(C::InterestRate, rng() % 4 ? "  10.00" : "");
    r.set(C::StartDate, rng() % 4 ? "01-01-1993" : "");
    const int receipts = static_cast<int>(rng() % 5);
    for (int k = 0; k < receipts; ++k) {
      r.setSlot(C::Payment, k, "   100.00");
      r.setSlot(C::Date, k, "0" + std::to_string(2 + k) + "-01-1993");
      r.setSlot(C::CkNum, k, "Check " + std::to_string(100 + k));
    }
    book.table->insert(r.bytes());
  }
}

// ---- The rules checked before every step ----------------------------------

// Whether a container holds a shown, enabled control that can take the
// focus (labels, frames and timers cannot).
bool HasTabStop(const ui::Container& c) {
  for (const auto& child : c.children()) {
    const ui::Control* k = child.get();
    if (!k->visible || !k->enabled) continue;
    if (dynamic_cast<const ui::TextBox*>(k) || dynamic_cast<const ui::CommandButton*>(k) ||
        dynamic_cast<const ui::OptionButton*>(k) || dynamic_cast<const ui::CheckBox*>(k) ||
        dynamic_cast<const ui::ListBox*>(k) || dynamic_cast<const ui::ComboBox*>(k) ||
        dynamic_cast<const ui::ScrollBar*>(k))
      return true;
    if (const auto* inner = dynamic_cast<const ui::Container*>(k); inner && HasTabStop(*inner))
      return true;
  }
  return false;
}

bool IsToolkitBox(const ui::Form& f) { return f.name() == "MsgBox" || f.name() == "InputBox"; }

std::string CheckScreen(const ui::Toolkit& tk) {
  const ui::Form* front = nullptr;
  for (const ui::Form* f : tk.forms()) {
    if (!f->visible) continue;
    front = f;
    const Rect r = f->screenRect();
    if (r.col < 0 || r.row < 0 || r.col + r.width > tk.screenCols() ||
        r.row + r.height > tk.screenRows())
      return "form " + f->name() + " at row " + std::to_string(r.row) + ", column " +
             std::to_string(r.col) + ", " + std::to_string(r.height) + " x " +
             std::to_string(r.width) + " lies outside the " + std::to_string(tk.screenCols()) +
             " x " + std::to_string(tk.screenRows()) + " screen";
  }
  if (front && IsToolkitBox(*front)) return "";
  const ui::Control* c = tk.activeControl();
  if (!c) {
    const ui::Form* active = tk.activeForm();
    if (active && active->visible && HasTabStop(*active))
      return "nothing has the focus on " + active->name() + ", which has fields and buttons";
    return "";
  }
  const ui::Form* f = c->form();
  if (!f->loaded() || !f->visible) return "the focus is on " + c->name() + " of a hidden form";
  if (!c->shownAndEnabled()) return "the focus is on " + c->name() + ", hidden or disabled";
  if (f != tk.activeForm()) return "the focus is on " + c->name() + " of a form not active";
  return "";
}

// ---- What --dump writes ------------------------------------------------------

// FNV-1a over bytes, folded into `h`.
std::uint64_t Fold(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The screen as a person sees it, cursor included, folded into `h`.
std::uint64_t FoldScreen(std::uint64_t h, const HeadlessBackend& b) {
  const CellBuffer& s = b.screen();
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      const Cell& cell = s.at(c, r);
      const unsigned char bytes[] = {cell.ch, cell.fg, cell.bg, cell.accessKey};
      h = Fold(h, bytes, sizeof bytes);
    }
  const CursorState cur = b.cursor();
  const int at[] = {cur.visible ? 1 : 0, cur.col, cur.row, b.bells()};
  return Fold(h, at, sizeof at);
}

// Bytes outside printable ASCII (and the backslash) as \xNN.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void DumpScreen(std::FILE* out, const HeadlessBackend& b) {
  for (const std::string& row : b.screenText()) std::fprintf(out, "|%s|\n", row.c_str());
  const CellBuffer& s = b.screen();
  static const char kHex[] = "0123456789abcdef";
  for (int r = 0; r < s.rows(); ++r) {
    std::string colours;
    for (int c = 0; c < s.cols(); ++c) {
      colours += kHex[s.at(c, r).fg & 15];
      colours += kHex[s.at(c, r).bg & 15];
    }
    std::fprintf(out, "%s\n", colours.c_str());
  }
  const CursorState cur = b.cursor();
  std::fprintf(out, "cursor %s at %d,%d; bells %d\n", cur.visible ? "shown" : "hidden", cur.col,
               cur.row, b.bells());
}

// The book's rows in rowid order, and every other file of the folder (the
// printed output by content, the book's copies by name).
void DumpFolder(std::FILE* out, const fs::path& dir) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dir / kAccountFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    std::string error;
    const auto rows = Query(db, "SELECT rowid, * FROM People ORDER BY rowid", error);
    std::fprintf(out, "book: %zu rows%s\n", rows.size(), error.empty() ? "" : error.c_str());
    for (const auto& row : rows) {
      std::string line;
      for (const std::string& col : row) line += (line.empty() ? "" : "|") + Escaped(col);
      std::fprintf(out, "%s\n", line.c_str());
    }
  }
  sqlite3_close(db);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    if (name.rfind(kAccountFileName, 0) == 0 || name == "QUORVEX.HLP") {
      std::fprintf(out, "file %s\n", Escaped(name).c_str());
      continue;
    }
    std::FILE* in = std::fopen(f.c_str(), "rb");
    std::string bytes;
    if (in) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
      std::fclose(in);
    }
    std::fprintf(out, "file %s, %zu bytes:\n%s\n", Escaped(name).c_str(), bytes.size(),
                 Escaped(bytes).c_str());
  }
}

// ---- One seed ---------------------------------------------------------------

struct Tally {
  std::map<std::string, std::uint64_t> frontForms;  // steps taken with each form in front
  std::uint64_t sessions = 0;
};

void RunSeed(const Settings& s, std::uint32_t seed, const fs::path& dir, Tally& tally,
             std::FILE* dump) {
  gSeed = seed;
  gStep = 0;
  fs::create_directories(dir);
  std::mt19937 rng(seed);
  WriteBook(dir, rng);
#ifdef QUORVEX_SHIPPED_HELP
  std::error_code ignored;
  fs::copy_file(QUORVEX_SHIPPED_HELP, dir / "QUORVEX.HLP", ignored);
#endif
  for (int n = 1; n <= 3; ++n)
    ::setenv(("QUORVEX_LPT" + std::to_string(n)).c_str(),
             (dir / ("lpt" + std::to_string(n) + ".txt")).c_str(), 1);
  fs::current_path(dir);

  ManualClock clock;
  clock.setLocal(std::chrono::local_days{std::chrono::year{1990 + static_cast<int>(rng() % 40)} /
                                         static_cast<unsigned>(1 + rng() % 12) / 28} +
                 std::chrono::minutes(rng() % (24 * 60)));
  int cols = 80, rows = 25;
  static const char* const kTails[] = {"", "", "", "25", "43", "50", "24", "x"};
  std::uint64_t step = 0;
  std::uint64_t digest = 14695981039346656037ull;
  if (dump) std::fprintf(dump, "seed %u\n", seed);
  while (step < s.events) {
    ++tally.sessions;
    auto script = std::make_unique<HeadlessBackend>(clock, cols, rows);
    ui::Toolkit tk(*script, clock);
    Program program(tk, kTails[rng() % std::size(kTails)], dir);
    RandomUser::Options options;
    options.neverType = "/";
    RandomUser user(static_cast<std::uint32_t>(rng()), tk, *script, clock, options);
    gScreen = script.get();
    script->setFeed([&] {
      // The checks run after the last step too, so that --events E replays a
      // failure found after step E.
      if (std::string problem = CheckScreen(tk); !problem.empty()) Fail(problem);
      if (step % s.checkEvery == 0 || step >= s.events)
        if (std::string problem = CheckBook(dir / kAccountFileName); !problem.empty())
          Fail(problem);
      if (dump) digest = FoldScreen(digest, *script);
      if (step >= s.events) return;  // input ends: every loop closes
      for (auto it = tk.forms().rbegin(); it != tk.forms().rend(); ++it)
        if ((*it)->visible) {
          ++tally.frontForms[(*it)->name()];
          break;
        }
      gStep = ++step;
      // The exit question is mostly answered Cancel, so that a run goes deep
      // into the forms instead of starting over every few hundred steps.
      if (!tk.forms().empty() && tk.forms().back()->name() == "MsgBox" &&
          script->shows(" Exit program ") && user.rng()() % 8 != 0) {
        script->key(key::kEscape, 0, 27);
        return;
      }
      user.step();
    });
    int status = 0;
    try {
      status = RunProgram(program);
    } catch (const std::exception& e) {
      Fail(std::string("an exception left the program: ") + e.what());
    }
    gScreen = nullptr;
    if (dump) {
      std::fprintf(dump, "run %llu ended at step %llu, status %d, terminal %d x %d:\n",
                   static_cast<unsigned long long>(tally.sessions),
                   static_cast<unsigned long long>(step), status, script->terminalCols(),
                   script->terminalRows());
      DumpScreen(dump, *script);
    }
    if (status != 0 && step < s.events)
      Fail("the program ended with status " + std::to_string(status));
    cols = script->terminalCols();
    rows = script->terminalRows();
    if (std::string problem = CheckBook(dir / kAccountFileName); !problem.empty()) Fail(problem);
  }
  if (dump) {
    std::fprintf(dump, "screens before each step: digest %016llx\n",
                 static_cast<unsigned long long>(digest));
    DumpFolder(dump, dir);
  }
}

bool ReadNumber(const char* text, std::uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::uint64_t v = 0;
    const bool hasValue = i + 1 < argc && ReadNumber(argv[i + 1], v);
    if (arg == "--quiet") {
      s.quiet = true;
    } else if (arg == "--keep") {
      s.keep = true;
    } else if (arg == "--dump" && i + 1 < argc) {
      s.dump = argv[++i];
    } else if (hasValue && arg == "--seed" && v <= UINT32_MAX) {
      s.seed = static_cast<std::uint32_t>(v), ++i;
    } else if (hasValue && arg == "--seeds" && v >= 1 && v <= UINT32_MAX) {
      s.seeds = static_cast<std::uint32_t>(v), ++i;
    } else if (hasValue && arg == "--events") {
      s.events = v, ++i;
    } else if (hasValue && arg == "--check-every" && v >= 1) {
      s.checkEvery = v, ++i;
    } else if (hasValue && arg == "--hang-seconds" && v >= 1 && v <= 86400) {
      s.hangSeconds = static_cast<int>(v), ++i;
    } else {
      std::fprintf(stderr,
                   "usage: soak [--seed S] [--seeds K] [--events N] [--check-every C]"
                   " [--hang-seconds H] [--quiet] [--keep] [--dump FILE]\n");
      return 2;
    }
  }

  std::FILE* dump = nullptr;
  if (!s.dump.empty()) {
    // Opened before the run moves into its folder, so a relative name means here.
    dump = std::fopen(s.dump.c_str(), "w");
    if (!dump) {
      std::perror(("soak: cannot write " + s.dump).c_str());
      return 1;
    }
  }
  InstallCrashReports();
  StartWatchdog(s.hangSeconds);
  std::string base = (fs::temp_directory_path() / "quorvex-soak-XXXXXX").string();
  if (!::mkdtemp(base.data())) {
    std::perror("soak: cannot make a temporary folder");
    return 1;
  }
  const fs::path root = base;
  gRoot = base;

  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  gRunning = true;
  for (std::uint32_t k = 0; k < s.seeds; ++k) {
    const std::uint32_t seed = s.seed + k;
    if (!s.quiet)
      std::fprintf(stderr, "soak: seed %u, %llu steps\n", seed,
                   static_cast<unsigned long long>(s.events));
    RunSeed(s, seed, root / ("seed-" + std::to_string(seed)), tally, dump);
  }
  if (dump && std::fclose(dump) != 0) {
    std::perror(("soak: cannot write " + s.dump).c_str());
    return 1;
  }
  gRunning = false;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  if (s.keep)
    std::printf("soak: the books are kept in %s\n", root.c_str());
  else
    fs::remove_all(root, ignored);

  const std::uint64_t total = s.events * s.seeds;
  std::printf("soak: %llu steps over seeds %u to %u in %.1f s (%.0f steps/s), %llu program runs\n",
              static_cast<unsigned long long>(total), s.seed, s.seed + s.seeds - 1, seconds,
              seconds > 0 ? static_cast<double>(total) / seconds : 0.0,
              static_cast<unsigned long long>(tally.sessions));
  if (!s.quiet) {
    std::printf("steps taken with each form in front:\n");
    for (const auto& [name, n] : tally.frontForms)
      std::printf("  %-12s %llu\n", name.c_str(), static_cast<unsigned long long>(n));
  }
  return 0;
}
