// Several copies on one book at once, through the real store and lock:
// writer processes make random updates (each writer its own receipt
// reference slot, sometimes a field all share, to meet conflicts), inserts
// and deletes on a book of many accounts, while random writers are killed.
// Each writer logs a write before it starts ("P") and once it returned
// ("A"); at the end every acknowledged write must be in the book (or the
// account deleted by another), SQLite's integrity check and the store's
// verify() must pass. --throughput times updates with 1, 2, 4 and 8 writers.
//
//   shared_stress [--writers 8] [--accounts 1000] [--seconds 10] [--kills 3]
//                 [--seed 1] [--dir DIR] [--throughput]
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book/account_database.h"
#include "book/account_merge.h"
#include "errors/errors.h"

namespace fs = std::filesystem;
using namespace quorvex;

namespace {

// Forks writer processes that hammer one shared account book until a common deadline, then judges
// the book by the logs they left. main builds the book before the first fork. Each writer opens
// the book for itself, and the parent only kills writers and gathers their counts through pipes.
// Processes share nothing but the book and the folder holding one log per writer. The final check
// reads both only after every child has been reaped, so nothing changes under it. The throughput
// mode reuses the same writers, with updates alone and no kills or final check.
struct Options {
  int writers = 8;
  int accounts = 1000;
  int seconds = 10;
  int kills = 3;
  unsigned seed = 1;
  fs::path dir;
  bool throughput = false;
};

// Five digits with leading zeros make text order follow number order up to 99999, which
// LoadRandom's seek relies on: 42 gives "Acct 00042", ahead of "Acct 00100".
std::string AccountName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Acct %05d", i);
  return name;
}

// Strips blanks at both ends and keeps inner ones, so a name read from a record and the same name
// read from a log line compare equal. A text of blanks alone gives "".
std::string Trim(const std::string& s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// Wipes the whole folder first, the writers' logs included. Logs are opened for appending and
// sequence numbers start again at 1, so lines left from an earlier run would be held against a
// book that never saw those writes.
void MakeBook(const fs::path& dir, int accounts) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  store::RecordStore::Create(
      dir / kAccountFileName, kAccountTableName, AccountStoreColumns(), [&](store::RecordStore& s) {
        s.createIndex(kCusNameIndex, true, {"CusName", "State", "City"});
        s.createIndex(kDebtorNameIndex, true, {"DebtorName", "DebtorState", "DebtorCity"});
        for (int i = 0; i < accounts; ++i) {
          AccountRecord r;
          r.set(AccountColumn::CusName, AccountName(i));
          s.insert(r.bytes());
        }
      });
}

// One writer's log line, written whole with one write(2) to an O_APPEND
// file, so a kill never leaves half a line.
class Log {
 public:
  explicit Log(const fs::path& file) : out_(std::fopen(file.c_str(), "a")) {}
  ~Log() {
    if (out_) std::fclose(out_);
  }
  void line(const std::string& text) {
    // The flush hands the line to the kernel before the caller goes on. A SIGKILL after that
    // cannot lose it, which is what lets Verify trust the order of log line and store call.
    std::fputs((text + "\n").c_str(), out_);
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
};

// RunWriter prints these in declaration order and Reap scans them in the same order, so a new
// count must be added in both. They count outcomes rather than attempts: an update that conflicts
// and is stored at the second try adds one to conflicts and one to stored.
struct Counts {
  long stored = 0, merged = 0, conflicts = 0, gone = 0, inserts = 0, deletes = 0, errors = 0;
};

// Lands on a random account of the book and loads it.
bool LoadRandom(AccountBook& book, std::mt19937& rng, int accounts) {
  // Seeks the first name at or after a random one, so a deleted account leads to its next
  // neighbour, and a seek past the end wraps to the first record. It returns false only when no
  // record is found even then.
  store::RecordTable& t = *book.table;
  t.seekGreaterOrEqual(AccountName(static_cast<int>(rng() % static_cast<unsigned>(accounts))));
  if (t.endOfTable()) t.moveFirst();
  if (!t.hasCurrentRecord()) return false;
  LoadCurrentAccount(book);
  return true;
}

// A writer: random writes until `until`, or `updatesOnly`; returns its
// counts on standard output as one line.
int RunWriter(const Options& o, int w, std::chrono::steady_clock::time_point until,
              bool updatesOnly) {
  // A seed of its own for each writer: seed 1 gives writer 3 the seed 1003. The draws repeat from
  // run to run, but the interleaving of the processes does not.
  std::mt19937 rng(o.seed * 1000 + static_cast<unsigned>(w));
  Log log(o.dir / ("log." + std::to_string(w)));
  AccountBook book;
  OpenAccountDatabase(book, o.dir);
  Counts c;
  long seq = 0;
  while (std::chrono::steady_clock::now() < until) {
    // Rolls 0 to 79 update, 80 to 89 insert and 90 to 99 delete. Rolls 0 to 7 are updates that
    // also write the shared field.
    const unsigned roll = rng() % 100;
    try {
      if (updatesOnly || roll < 80) {
        if (!LoadRandom(book, rng, o.accounts)) continue;
        const std::string name = Trim(book.Loaded.get(AccountColumn::CusName));
        AccountRecord mine = book.Loaded;
        // Never reused, even when the attempt fails, so the numbers one writer puts into any
        // account only rise. Verify's test for a lost write depends on this.
        ++seq;
        mine.setSlot(AccountColumn::CkNum, w, std::to_string(seq));
        const bool shared = !updatesOnly && roll < 8;
        // Writers put different texts here, so two of them changing the same account at once
        // disagree on this field, whereas their CkNum slots never overlap.
        if (shared) mine.set(AccountColumn::DebtorNotes, "w" + std::to_string(w));
        log.line("P " + std::to_string(w) + " " + std::to_string(seq) + " " + name);
        StoreResult r = StoreAccount(book, book.Loaded, book.LoadedRevision, mine);
        if (r.outcome == StoreOutcome::kConflict) {
          ++c.conflicts;
          // Tries once more, against the revision that caused the conflict and with this writer's
          // side kept. Another conflict means yet another commit came in between.
          r = StoreAccount(book, book.Loaded, r.theirRevision, r.merge.keepingMine);
        }
        switch (r.outcome) {
          case StoreOutcome::kStored:
            ++c.stored;
            break;
          case StoreOutcome::kMerged:
            ++c.merged;
            break;
          case StoreOutcome::kConflict:
            ++c.conflicts;  // a third copy came between: reported, not stored
            continue;
          case StoreOutcome::kGoneElsewhere:
            ++c.gone;
            continue;
        }
        // Reached only by stored and merged writes; the other outcomes leave through continue and
        // stay unacknowledged. A kill between the commit and this line leaves a "P" without its
        // "A", so the book may hold a higher number than the log acknowledges.
        log.line("A " + std::to_string(w) + " " + std::to_string(seq) + " " + name);
      } else if (roll < 90) {
        // Writer number and sequence together make the name unique in the run, such as "W3-57", so
        // inserts of different writers do not collide.
        const std::string name = "W" + std::to_string(w) + "-" + std::to_string(++seq);
        AccountRecord r;
        r.set(AccountColumn::CusName, name);
        book.RecordBuffer = r;
        book.table->insert(book.RecordBuffer.bytes());
        ++c.inserts;
        log.line("I " + std::to_string(w) + " 0 " + name);
      } else {
        if (!LoadRandom(book, rng, o.accounts)) continue;
        const std::string name = Trim(book.Loaded.get(AccountColumn::CusName));
        // Logged ahead of the delete, because a kill just after the commit would leave no "D", and
        // Verify would then report the account as gone with nobody having deleted it.
        log.line("PD " + std::to_string(w) + " 0 " + name);
        // Deletes only the revision that was loaded, so a change committed by another writer since
        // then is not thrown away unseen.
        if (book.table->deleteIfRevision(book.LoadedRevision, 1) == store::WriteOutcome::kWritten) {
          ++c.deletes;
          log.line("D " + std::to_string(w) + " 0 " + name);
        }
      }
    } catch (const RuntimeError& e) {
      // A write that failed is not acknowledged: counted, and the writer
      // goes on (a wait that did not end, say).
      ++c.errors;
      std::fprintf(stderr, "writer %d: %s\n", w, e.detail().c_str());
    }
  }
  // Printed once, at the very end, so a writer killed in mid-run sends nothing and its counts are
  // missing from the totals.
  std::printf("%ld %ld %ld %ld %ld %ld %ld\n", c.stored, c.merged, c.conflicts, c.gone, c.inserts,
              c.deletes, c.errors);
  return 0;
}

struct Child {
  pid_t pid = -1;
  int out = -1;
  bool killed = false;
};

// The child opens the book after the fork, as a SQLite connection must not be carried across one.
Child SpawnWriter(const Options& o, int w, std::chrono::steady_clock::time_point until,
                  bool updatesOnly) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(2);
  // What the parent printed must not come out of the child's pipe too.
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDOUT_FILENO);
    int code = 3;
    try {
      code = RunWriter(o, w, until, updatesOnly);
    } catch (const RuntimeError& e) {
      std::fprintf(stderr, "writer %d could not start: %s\n", w, e.detail().c_str());
    }
    // _exit does not flush stdio, and output to a pipe is held in a buffer, so without this the
    // line of counts would be lost.
    std::fflush(stdout);
    ::_exit(code);
  }
  ::close(fds[1]);
  // The parent has closed its write end by now. Otherwise Reap would never see end of file, and
  // writers forked later would inherit that end too.
  return Child{pid, fds[0]};
}

Counts Reap(std::vector<Child>& children) {
  Counts total;
  for (Child& ch : children) {
    std::string text;
    char buf[256];
    // Blocks until this writer ends and its pipe closes. The others can finish meanwhile, since
    // their single short line fits in a pipe's buffer.
    for (ssize_t n; (n = ::read(ch.out, buf, sizeof buf)) > 0;) text.append(buf, buf + n);
    ::close(ch.out);
    ::waitpid(ch.pid, nullptr, 0);
    Counts c;
    if (std::sscanf(text.c_str(), "%ld %ld %ld %ld %ld %ld %ld", &c.stored, &c.merged, &c.conflicts,
                    &c.gone, &c.inserts, &c.deletes, &c.errors) == 7) {
      total.stored += c.stored;
      total.merged += c.merged;
      total.conflicts += c.conflicts;
      total.gone += c.gone;
      total.inserts += c.inserts;
      total.deletes += c.deletes;
      total.errors += c.errors;
    }
  }
  return total;
}

// Every acknowledged write against the book as it ends; the count of
// faults found, each printed.
int Verify(const Options& o) {
  int faults = 0;
  auto fault = [&](const std::string& what) {
    ++faults;
    // Prints the first 20 faults but counts them all.
    if (faults <= 20) std::printf("FAULT: %s\n", what.c_str());
  };
  std::map<std::string, AccountRecord> book;
  {
    auto t = OpenAccountDatabaseReadOnly(o.dir, store::OpenMode::kVerify);
    for (t->moveFirst(); !t->endOfTable(); t->moveNext()) {
      AccountRecord r;
      t->retrieve(r.bytes());
      book[Trim(r.get(AccountColumn::CusName))] = r;
    }
    for (const std::string& d : t->verify().damage) fault("verify: " + d);
    // Also catches two records whose trimmed names are equal: they share one map key, so the walk
    // comes out smaller than the count.
    if (t->recordCount() != static_cast<std::int32_t>(book.size()))
      fault("the count says " + std::to_string(t->recordCount()) + ", the walk found " +
            std::to_string(book.size()));
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2((o.dir / kAccountFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    // A sound database answers with the single row "ok"; otherwise the rows describe problems, so
    // the first row is enough to decide.
    if (sqlite3_step(s) != SQLITE_ROW ||
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") != 0)
      fault("integrity_check does not say ok");
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  std::set<std::string> deleted;  // acknowledged or begun (a kill may end it after the commit)
  std::map<std::pair<int, std::string>, long> acked;
  std::set<std::string> inserted;
  for (int w = 0; w < o.writers; ++w) {
    std::ifstream in(o.dir / ("log." + std::to_string(w)));
    std::string kind, name;
    int writer = 0;
    long seq = 0;
    // The name is taken as the rest of the line because it can contain a blank, as "Acct 00042"
    // does. Trim then drops the separator in front of it.
    while (in >> kind >> writer >> seq && std::getline(in, name)) {
      name = Trim(name);
      // Keeps the highest acknowledged number per writer and account, as later writes overwrite
      // the slot: after 12 and then 40 on one account, only 40 is expected.
      if (kind == "A") acked[{writer, name}] = std::max(acked[{writer, name}], seq);
      if (kind == "I") inserted.insert(name);
      if (kind == "PD" || kind == "D") deleted.insert(name);
    }
  }
  for (const std::string& name : inserted)
    if (!book.contains(name) && !deleted.contains(name))
      fault("the acknowledged insert of " + name + " is not in the book");
  for (int i = 0; i < o.accounts; ++i)
    if (!book.contains(AccountName(i)) && !deleted.contains(AccountName(i)))
      fault(AccountName(i) + " is gone, and nobody deleted it");
  for (const auto& [key, seq] : acked) {
    const auto it = book.find(key.second);
    if (it == book.end()) {
      if (!deleted.contains(key.second))
        fault("the account of writer " + std::to_string(key.first) + "'s write " +
              std::to_string(seq) + " (" + key.second + ") is gone");
      continue;
    }
    const std::string held = Trim(it->second.getSlot(AccountColumn::CkNum, key.first));
    // A higher number than acknowledged is accepted, since a kill can fall between commit and log
    // line: with 40 acknowledged, 45 passes and 12 is a fault. The empty test comes first because
    // std::stol throws on an empty text.
    if (held.empty() || std::stol(held) < seq)
      fault("writer " + std::to_string(key.first) + "'s acknowledged write " + std::to_string(seq) +
            " to " + key.second + " is lost (the book holds '" + held + "')");
  }
  if (book.empty()) fault("the book is empty");
  return faults;
}

int Throughput(const Options& o) {
  std::printf("update throughput (%d accounts, %d s each):\n", o.accounts, o.seconds);
  for (int n : {1, 2, 4, 8}) {
    MakeBook(o.dir, o.accounts);
    Options each = o;
    each.writers = n;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(o.seconds);
    std::vector<Child> children;
    for (int w = 0; w < n; ++w) children.push_back(SpawnWriter(each, w, until, true));
    const Counts c = Reap(children);
    // Measured up to the last writer's end, so start-up and the final writes count as well: 12000
    // stored and 300 merged in 10.2 s print as 1206 updates/s.
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %d writer%s: %.0f updates/s (%ld stored, %ld merged, %ld errors)\n", n,
                n == 1 ? " " : "s", static_cast<double>(c.stored + c.merged) / secs, c.stored,
                c.merged, c.errors);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures i by reference, so taking a value also moves the argument loop past it.
    auto next = [&] {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "shared_stress: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return std::string(argv[++i]);
    };
    if (a == "--writers")
      o.writers = std::stoi(next());
    else if (a == "--accounts")
      o.accounts = std::stoi(next());
    else if (a == "--seconds")
      o.seconds = std::stoi(next());
    else if (a == "--kills")
      o.kills = std::stoi(next());
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::stoul(next()));
    else if (a == "--dir")
      o.dir = next();
    else if (a == "--throughput")
      o.throughput = true;
    else {
      std::fprintf(stderr, "shared_stress: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  // Writer numbers index the CkNum slots, so the upper limit keeps them within 0 to 29.
  if (o.writers < 1 || o.writers > 30 || o.accounts < 2 || o.seconds < 1) {
    std::fprintf(stderr, "shared_stress: 1 to 30 writers, 2 accounts or more, 1 s or more\n");
    return 2;
  }
  const bool ownDir = o.dir.empty();
  if (ownDir) {
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char tmpl[] = "/tmp/shared_stress.XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    o.dir = tmpl;
  }
  if (o.throughput) {
    const int code = Throughput(o);
    if (ownDir) fs::remove_all(o.dir);
    return code;
  }
  MakeBook(o.dir, o.accounts);
  const auto start = std::chrono::steady_clock::now();
  // One deadline fixed before the first fork, so writers started later still stop with the others.
  const auto until = start + std::chrono::seconds(o.seconds);
  std::vector<Child> children;
  for (int w = 0; w < o.writers; ++w) children.push_back(SpawnWriter(o, w, until, false));
  // The kills, at random moments of the run, of random writers.
  std::mt19937 rng(o.seed);
  for (int k = 0; k < o.kills; ++k) {
    // The moments are not sorted. With 10 s, draws of 7300 ms and then 2100 ms make the second
    // kill follow the first at once, as sleep_until returns immediately for a time gone by.
    const auto at =
        start + std::chrono::milliseconds(rng() % (static_cast<unsigned>(o.seconds) * 1000U));
    std::this_thread::sleep_until(at);
    Child& victim = children[rng() % children.size()];
    // A writer drawn twice is killed once, so fewer may die than --kills asks for. No child has
    // been waited for yet, so the pid cannot have passed to another process.
    if (!victim.killed) {
      ::kill(victim.pid, SIGKILL);
      victim.killed = true;
    }
  }
  const Counts c = Reap(children);
  int killed = 0;
  for (const Child& ch : children) killed += ch.killed ? 1 : 0;
  std::printf(
      "%d writers, %d s, %d killed: %ld stored, %ld merged, %ld conflicts, %ld gone elsewhere, "
      "%ld inserts, %ld deletes, %ld failed writes (the survivors' counts)\n",
      o.writers, o.seconds, killed, c.stored, c.merged, c.conflicts, c.gone, c.inserts, c.deletes,
      c.errors);
  const int faults = Verify(o);
  std::printf("%s: %d faults\n", faults == 0 ? "ok" : "FAILED", faults);
  // After a fault the temporary folder stays, with the book and logs to look into; a folder given
  // with --dir is never removed here.
  if (ownDir && faults == 0) fs::remove_all(o.dir);
  return faults == 0 ? 0 : 1;
}
