/*
 * Drives a Printer against real files, FIFOs and small shell scripts that stand in for the
 * spooler, then checks the bytes that arrived or the error code that was raised. The fixture gives
 * a test its own folder and a PrinterEnvironment that answers from a map instead of the process
 * environment, so a spooler is found only where the test puts one. The usual path is to set up
 * variables, build the Printer from env(), name a device, print, end the document and read the
 * result back from the file or from the records of the fake spooler. PrintDocument and
 * DocumentText form a pair: the calls made, and the exact text they must produce.
 */
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "errors/errors.h"

namespace quorvex {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty file, so tests that
// must tell the two apart also check fs::exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the old content. The stream is closed by its destructor on return, so a Printer that
// opens the file next sees the full text.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs `f` and returns the code of the RuntimeError it raised (0 when none).
template <typename F>
int ErrorOf(F&& f, std::string* detail = nullptr) {
  // Only RuntimeError is turned into a code; another exception type passes through and fails the
  // test. `detail` keeps its old value when nothing is raised.
  try {
    f();
  } catch (const RuntimeError& e) {
    if (detail) *detail = e.detail();
    return e.code();
  }
  return 0;
}

// Changes the working directory for the whole process and restores it when the scope ends, also
// when an ASSERT leaves the test early. The old directory is saved in the initialiser, before the
// body moves away from it.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~CurrentDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("QUORVEX_TEST_TMP");
    fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "printer-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so only after this call does `pattern` hold the
    // real folder name. A failed ASSERT here keeps the test body from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directory(bin());
    fs::create_directory(spool());
    vars_["PATH"] = bin().string();
    vars_["TMPDIR"] = spool().string();
  }

  void TearDown() override {
    // The immutable flag has to go first: while it is set, not even root can delete the file, and
    // remove_all would leave the folder behind.
    for (const auto& path : immutable_) {
      int fd = ::open(path.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    std::error_code ec;
    // The error_code overloads keep a failed cleanup from throwing out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path bin() const { return dir_ / "bin"; }
  fs::path spool() const { return dir_ / "spool"; }
  fs::path jobs() const { return dir_ / "jobs"; }

  PrinterEnvironment env() {
    PrinterEnvironment e;
    // Names are looked up in vars_ at the time of the call, so later changes to the map reach a
    // Printer that already exists. The timeout is copied instead, so a test must set timeout_
    // before it calls env().
    e.getenv = [this](const std::string& name) -> std::optional<std::string> {
      auto it = vars_.find(name);
      if (it == vars_.end()) return std::nullopt;
      return it->second;
    };
    e.timeout = timeout_;
    return e;
  }

  void MakeScript(const fs::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    // Replaces the mode with 0700; without the execute bit the script could not be started as a
    // spooler.
    fs::permissions(path, fs::perms::owner_all);
  }

  // A stand-in for the print spooler, so that the test sees our side of the
  // hand-over: it records its arguments, its stdin and the document file
  // (its last argument) as jobs/jobN.args, .stdin and .doc.
  void InstallRecordingSpooler(const fs::path& path) {
    fs::create_directories(jobs());
    std::string j = jobs().string();
    // The job number is the stored count plus one: for the first job there is no count file, cat
    // fails, echo supplies 0 and n becomes 1. The empty `for doc` loop leaves the last argument in
    // `doc`. The final cat reads until stdin ends, so the script finishes only if its input is
    // closed or empty. Single quotes around the paths allow spaces in the folder name.
    MakeScript(path, "n=$(( $(cat '" + j +
                         "/count' 2>/dev/null || echo 0) + 1 ))\n"
                         "echo $n > '" +
                         j +
                         "/count'\n"
                         "printf '%s\\n' \"$@\" > '" +
                         j +
                         "/job'$n.args\n"
                         "for doc; do :; done\n"
                         "cat \"$doc\" > '" +
                         j +
                         "/job'$n.doc\n"
                         "cat > '" +
                         j + "/job'$n.stdin\n");
  }

  // The count file appears with the first job, so an empty read means that the spooler was never
  // run.
  int JobCount() const {
    auto text = ReadFile(jobs() / "count");
    return text.empty() ? 0 : std::stoi(text);
  }
  std::string Job(int n, const char* what) const {
    return ReadFile(jobs() / ("job" + std::to_string(n) + what));
  }
  // directory_iterator gives no fixed order, so callers rely on the number of files, or on the
  // entry when there is exactly one.
  std::vector<fs::path> SpoolFiles() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(spool())) files.push_back(e.path());
    return files;
  }

  // Makes `path` an existing file that this process cannot write: mode 0444
  // for an ordinary user; root passes permission bits, so for root the file
  // is made immutable. Returns false when neither can be had here.
  bool MakeUnwritable(const fs::path& path) {
    WriteFile(path, "kept\n");
    if (::geteuid() != 0) {
      fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      return true;
    }
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that the others survive when the immutable bit is added.
    // If reading fails, the && below skips the write, which would otherwise store flags that were
    // never read.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    // Recorded only once the flag is really set, so that TearDown knows which files to unlock.
    if (ok) immutable_.push_back(path);
    return ok;
  }

  // Makes the FIFO dir_/fifo; with a reader, returns its non-blocking read end.
  fs::path MakeFifo(int* reader = nullptr) {
    fs::path fifo = dir_ / "fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer, and the writer is the Printer that the
    // test has yet to use. The caller owns the descriptor and closes it.
    if (reader) {
      *reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      EXPECT_GE(*reader, 0);
    }
    return fifo;
  }

  fs::path dir_;
  std::map<std::string, std::string> vars_;
  std::chrono::milliseconds timeout_{10000};
  std::vector<fs::path> immutable_;
};

// What the account report hands the printer for one short copy.
void PrintDocument(Printer& p, const std::string& title) {
  // Mixes both calls on purpose: print ends its line and write does not. The first print("") gives
  // an empty line, the two writes build "Creditor\tDebtor", and the second print("") only ends
  // that line.
  p.print("");
  p.write("Creditor");
  p.write("\tDebtor");
  p.print("");
  p.print(title);
  p.newPage();
  p.endDoc();
}

// Must change together with PrintDocument. For the title "Port" it is 23 bytes, from the leading
// line end to the closing form feed.
std::string DocumentText(const std::string& title) {
  return "\nCreditor\tDebtor\n" + title + "\n\f";
}

TEST_F(PrinterTest, FileIsCreatedOrAppendedTo) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
  };
  for (const Case& c : {Case{"missing file is created", std::nullopt},
                        Case{"existing file keeps its content", std::string("earlier\n")},
                        Case{"empty file", std::string()}}) {
    SCOPED_TRACE(c.name);
    fs::path target = dir_ / "out.txt";
    // The cases share one target, so the file left by the previous case has to go; otherwise the
    // missing-file case would find it.
    fs::remove(target);
    if (c.before) WriteFile(target, *c.before);
    Printer p(env());
    p.setDevice(target.string());
    PrintDocument(p, "Statement");
    EXPECT_EQ(ReadFile(target), c.before.value_or("") + DocumentText("Statement"));
  }
}

TEST_F(PrinterTest, NewFileHasTheUsualMode) {
  // umask can only be read by setting it, so a temporary value goes in and the old one is put back
  // at once. With a mask of 022 the expected mode below is 0666 & ~022 = 0644.
  mode_t mask = ::umask(022);
  ::umask(mask);
  fs::path target = dir_ / "new.txt";
  Printer p(env());
  p.setDevice(target.string());
  p.print("x");
  p.endDoc();
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PrinterTest, ThreeCopiesFollowEachOtherInOneFile) {
  fs::path target = dir_ / "copies.txt";
  WriteFile(target, "old report\n\f");
  Printer p(env());
  p.setDevice(target.string());
  for (int copy = 1; copy <= 3; ++copy) {
    PrintDocument(p, "Copy " + std::to_string(copy));
    EXPECT_FALSE(p.isOpen());
  }
  EXPECT_EQ(ReadFile(target), "old report\n\f" + DocumentText("Copy 1") + DocumentText("Copy 2") +
                                  DocumentText("Copy 3"));
}

TEST_F(PrinterTest, OpensAtTheFirstTextAndEndDocWithoutOutputDoesNothing) {
  fs::path target = dir_ / "later.txt";
  Printer p(env());
  p.setDevice(target.string());
  EXPECT_EQ(p.device(), target.string());
  p.endDoc();
  EXPECT_FALSE(p.isOpen());
  EXPECT_FALSE(fs::exists(target));
  // Even an empty write counts as output: it opens the device and creates the file, though no byte
  // is written. endDoc alone did neither.
  p.write("");
  EXPECT_TRUE(p.isOpen());
  EXPECT_TRUE(fs::exists(target));
  p.endDoc();
  EXPECT_EQ(ReadFile(target), "");
}

TEST_F(PrinterTest, PortsWriteToTheirSettingFromTheStartOrAppending) {
  struct Case {
    const char* device;
    const char* setting;
    bool fromStart;
  };
  // The colon decides: with it the target is written from its start, without it the text is
  // appended. Letter case does not matter, and an empty device name behaves like "LPT1:".
  const Case cases[] = {
      {"LPT1:", "QUORVEX_LPT1", true}, {"LPT2:", "QUORVEX_LPT2", true},
      {"LPT3", "QUORVEX_LPT3", false}, {"LPT1", "QUORVEX_LPT1", false},
      {"lpt2:", "QUORVEX_LPT2", true}, {"Lpt3:", "QUORVEX_LPT3", true},
      {"", "QUORVEX_LPT1", true},
  };
  // At 36 bytes it is longer than the 23 bytes printed below, so a target that was overwritten but
  // not emptied would show 13 leftover bytes.
  const std::string before = "an earlier and much longer document\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("device \"") + c.device + "\"");
    fs::path target = dir_ / (std::string(c.setting) + ".out");
    WriteFile(target, before);
    vars_.erase("QUORVEX_LPT1");
    vars_.erase("QUORVEX_LPT2");
    vars_.erase("QUORVEX_LPT3");
    vars_[c.setting] = target.string();
    Printer p(env());
    p.setDevice(c.device);
    PrintDocument(p, "Port");
    EXPECT_EQ(ReadFile(target), (c.fromStart ? "" : before) + DocumentText("Port"));
  }
}

// A port written from its start is started afresh once per print run: the
// later copies of the run follow the first instead of replacing it.
TEST_F(PrinterTest, CopiesToAPortFromItsStartAllSurvive) {
  fs::path target = dir_ / "port.out";
  WriteFile(target, "an earlier run\n");
  vars_["QUORVEX_LPT1"] = target.string();
  Printer p(env());
  p.setDevice("LPT1:");
  for (int copy = 1; copy <= 3; ++copy) PrintDocument(p, "Copy " + std::to_string(copy));
  EXPECT_EQ(ReadFile(target),
            DocumentText("Copy 1") + DocumentText("Copy 2") + DocumentText("Copy 3"));
  // Naming the device again, even the same one, begins a new run, so this document replaces the
  // three copies instead of following them.
  p.setDevice("LPT1:");
  PrintDocument(p, "Next run");
  EXPECT_EQ(ReadFile(target), DocumentText("Next run"));
}

TEST_F(PrinterTest, OtherNamesAreFilesInTheCurrentFolder) {
  // Not ports, so the setting is not used, and every one of them is a file
  // that keeps what it held: a five-character name ending in a colon is a
  // device only when it names a port.
  const char* const names[] = {"LPT4", "LPT0:", "LPT12", "LPT", "ab12:", "xLPT1", "LPT4:"};
  // Set as a tripwire: a name wrongly taken for the first port would create port.out, which the
  // last check rules out.
  vars_["QUORVEX_LPT1"] = (dir_ / "port.out").string();
  CurrentDirectory cwd(dir_);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    WriteFile(name, "before\n");
    Printer p(env());
    p.setDevice(name);
    PrintDocument(p, "File");
    EXPECT_EQ(ReadFile(name), "before\n" + DocumentText("File"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "port.out"));
}

// A printed line ends only where its line end is: the control bytes inside
// it (symbols a user can type) are printed as their glyphs.
TEST_F(PrinterTest, ControlBytesInsideALineArePrintedAsGlyphs) {
  fs::path target = dir_ / "line.txt";
  Printer p(env());
  p.setDevice(target.string());
  // The literal is split because a hex escape takes in every hex digit that follows: "\x0Db" would
  // be read as one escape, not as a carriage return and a "b".
  p.print(
      "a\x0D"
      "b\x0A"
      "c\x0C"
      "d\x09"
      "e");
  p.newPage();
  p.endDoc();
  EXPECT_EQ(ReadFile(target), "a\u266Ab\u25D9c\u2640d\u25CBe\n\f");
}

// A guard that refuses one file by identity: on the descriptor always, and
// on the path before the open when `onPath` (else the path passes, as when
// a name changes between the check and the open). It records its calls.
struct KeepOut {
  fs::path kept;
  bool onPath = true;
  std::vector<bool> calls;  // true: with a descriptor

  // Inode numbers are unique only within one file system, so the device number has to match as
  // well.
  static bool Same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  Printer::WriteGuard guard() {
    // The guard captures this object, so a KeepOut must outlive the Printer that uses its guard;
    // the tests declare it first.
    return [this](const std::string& path, int fd) {
      calls.push_back(fd >= 0);
      struct stat k {
      }, t{};
      // While the kept file does not exist nothing can be the same file, so the call passes. This
      // lets a path check succeed before the open creates the file, and the descriptor check
      // refuse it afterwards.
      if (::stat(kept.c_str(), &k) != 0) return;
      // stat follows symlinks, so a link to the kept file is recognised as well. onPath applies
      // only to the branch without a descriptor.
      const bool same = fd >= 0 ? ::fstat(fd, &t) == 0 && Same(k, t)
                                : onPath && ::stat(path.c_str(), &t) == 0 && Same(k, t);
      if (same) throw RuntimeError(kErrFileAlreadyOpen, path);
    };
  }
};

// A refused file is never written, whatever name or port leads to it:
// printing fails with the guard's error and the file is as it was, not
// emptied even where the port starts its file afresh; the guard saw the
// path before the open, and the opened file when the path passed.
TEST_F(PrinterTest, FileTheGuardRefusesIsNeverWritten) {
  const fs::path book = dir_ / "BOOK.MDB";
  fs::create_symlink(book, dir_ / "link.txt");
  struct Case {
    const char* what;
    std::string device;
    std::optional<std::string> port;  // QUORVEX_LPT1
  };
  const Case cases[] = {
      {"its own name", book.string(), std::nullopt},
      {"another name for it", (dir_ / "." / "link.txt").string(), std::nullopt},
      {"a port written from its start", "LPT1:", book.string()},
      {"a port appended to", "LPT1", book.string()},
  };
  for (const bool onPath : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (onPath ? ", refused by path" : ", refused when open"));
      WriteFile(book, "the accounts\n");
      vars_.erase("QUORVEX_LPT1");
      if (c.port) vars_["QUORVEX_LPT1"] = *c.port;
      KeepOut keep{book, onPath, {}};
      Printer p(env());
      p.setWriteGuard(keep.guard());
      // mayWrite judges by path only: when the guard refuses nothing but descriptors, it answers
      // true although the later print fails. It also runs the guard, which is why the recorded
      // calls are cleared next.
      EXPECT_EQ(p.mayWrite(c.port ? *c.port : c.device), !onPath);
      keep.calls.clear();
      p.setDevice(c.device);
      EXPECT_EQ(ErrorOf([&] { PrintDocument(p, "Statement"); }), kErrFileAlreadyOpen);
      EXPECT_FALSE(p.isOpen());
      EXPECT_EQ(ReadFile(book), "the accounts\n");
      // A refusal by path yields one call and no open. Otherwise the path passes first and the
      // opened descriptor is refused second.
      const std::vector<bool> calls =
          onPath ? std::vector<bool>{false} : std::vector<bool>{false, true};
      EXPECT_EQ(keep.calls, calls);
    }
  }
  KeepOut keep{book, true, {}};
  Printer p(env());
  p.setWriteGuard(keep.guard());
  EXPECT_TRUE(p.mayWrite((dir_ / "other.txt").string()));
}

// A file that the open itself created and the guard then refused (a name
// that led elsewhere by then) is removed again, also where a dangling link
// led to it; the link stays.
TEST_F(PrinterTest, FileCreatedByARefusedOpenIsRemoved) {
  const fs::path made = dir_ / "made.txt";
  // The relative target is resolved from the folder of the link, so it leads to `made`, which does
  // not exist yet.
  fs::create_symlink("made.txt", dir_ / "dangling.txt");
  for (const fs::path& device : {made, dir_ / "dangling.txt"}) {
    SCOPED_TRACE(device.filename().string());
    KeepOut keep{made, false, {}};
    Printer p(env());
    p.setWriteGuard(keep.guard());
    p.setDevice(device.string());
    EXPECT_EQ(ErrorOf([&] { PrintDocument(p, "Statement"); }), kErrFileAlreadyOpen);
    // symlink_status looks at the name itself without following it, so this proves that nothing at
    // all is left under that name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));
  }
  // Without a guard the dangling link's file is made and printed to.
  Printer p(env());
  p.setDevice((dir_ / "dangling.txt").string());
  PrintDocument(p, "Statement");
  EXPECT_EQ(ReadFile(made), DocumentText("Statement"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));
}

TEST_F(PrinterTest, Cp437TextArrivesAsUtf8WithControlsKept) {
  fs::path target = dir_ / "cp437.txt";
  Printer p(env());
  p.setDevice(target.string());
  p.print(std::string(5, '\xC4'));           // box drawing horizontal
  p.write("\xFE \x10 \x82 \x9C \x01 \x1B");  // square, pointer, e acute, pound, face, arrow
  // In this text 0x10, 0x01 and 0x1B come out as glyphs, while the tab and carriage return written
  // next stay control characters.
  p.write("\t\r");
  p.newPage();
  p.endDoc();
  EXPECT_EQ(ReadFile(target),
            "\u2500\u2500\u2500\u2500\u2500\n\u25A0 \u25BA \u00E9 \u00A3 \u263A \u2190\t\r\f");
}

TEST_F(PrinterTest, Cp437FileNameIsWrittenAsUtf8) {
  Printer p(env());
  // Byte 0x82 is e acute in code page 437; in the name on disk it becomes U+00E9, the two bytes C3
  // A9.
  p.setDevice((dir_ / "r\x82sum\x82.txt").string());
  p.print("x");
  p.endDoc();
  EXPECT_EQ(ReadFile(dir_ / "r\u00E9sum\u00E9.txt"), "x\n");
}

TEST_F(PrinterTest, SpoolerGetsOneJobPerDocumentAsAFile) {
  InstallRecordingSpooler(bin() / "lp");
  Printer p(env());
  p.setDevice("LPT2:");
  PrintDocument(p, "First \xC4\xC4");
  PrintDocument(p, "Second");
  ASSERT_EQ(JobCount(), 2);
  EXPECT_EQ(Job(1, ".doc"), DocumentText("First \u2500\u2500"));
  EXPECT_EQ(Job(2, ".doc"), DocumentText("Second"));
  for (int n : {1, 2}) {
    std::string args = Job(n, ".args");
    // The script prints one argument per line, so four line ends mean four arguments: -s, -t, the
    // title and the document file. The rest of the file name varies, hence the prefix comparison.
    std::string prefix = "-s\n-t\nQuorvex\n" + (spool() / "quorvex-print-").string();
    EXPECT_EQ(args.substr(0, prefix.size()), prefix) << args;
    EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 4) << args;
    EXPECT_EQ(Job(n, ".stdin"), "");
  }
  EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(PrinterTest, SpoolerNamedByPathAndEveryPortWithoutSetting) {
  // The space in the name shows that the spooler path is used whole and not split into words.
  fs::path spooler = dir_ / "my spooler";
  InstallRecordingSpooler(spooler);
  vars_["PATH"] = "/nonexistent";
  PrinterEnvironment e = env();
  e.spooler = spooler.string();
  Printer p(e);
  for (const char* device : {"", "LPT1", "lpt3", "LPT3"}) {
    p.setDevice(device);
    PrintDocument(p, device);
  }
  ASSERT_EQ(JobCount(), 4);
  EXPECT_EQ(Job(1, ".doc"), DocumentText(""));
  EXPECT_EQ(Job(4, ".doc"), DocumentText("LPT3"));
}

TEST_F(PrinterTest, NoSpoolerFailsAtFirstPrintAndTheNextPrintTriesAgain) {
  Printer p(env());
  p.setDevice("LPT1:");
  std::string detail;
  EXPECT_EQ(ErrorOf([&] { p.print("lost"); }, &detail), kErrDeviceUnavailable);
  EXPECT_NE(detail.find("QUORVEX_LPT1"), std::string::npos) << detail;
  EXPECT_FALSE(p.isOpen());
  EXPECT_TRUE(SpoolFiles().empty());
  EXPECT_EQ(ErrorOf([&] { p.newPage(); }), kErrDeviceUnavailable);

  // The same Printer now finds the new spooler, so a failed search is not remembered. The job
  // holds only "kept": the text of the failed print is gone.
  InstallRecordingSpooler(bin() / "lp");
  p.print("kept");
  p.endDoc();
  ASSERT_EQ(JobCount(), 1);
  EXPECT_EQ(Job(1, ".doc"), "kept\n");
}

TEST_F(PrinterTest, SpoolerIsNotTakenFromRelativeOrEmptyPathEntries) {
  InstallRecordingSpooler(bin() / "lp");
  // From this folder "bin" and "./bin" do lead to the installed lp, so those entries fail because
  // they are relative, not because the program is missing.
  CurrentDirectory cwd(dir_);
  for (const char* path : {"bin", "", ":", "./bin"}) {
    SCOPED_TRACE(std::string("PATH=\"") + path + "\"");
    vars_["PATH"] = path;
    Printer p(env());
    EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrDeviceUnavailable);
  }
  EXPECT_EQ(JobCount(), 0);
}

TEST_F(PrinterTest, SpoolerThatFailsRaises68AndKeepsTheDocument) {
  MakeScript(bin() / "lp",
             "echo 'lp: The printer or class does not exist.' >&2\n"
             "echo 'request id is none' \n"
             "exit 3\n");
  Printer p(env());
  p.setDevice("LPT1:");
  p.print("Statement");
  std::string detail;
  // The spooler runs only when the document ends, so print succeeds and endDoc raises. The detail
  // must carry the exit status, the spooler's own message and the path of the kept file, from
  // which the text can be recovered.
  EXPECT_EQ(ErrorOf([&] { p.endDoc(); }, &detail), kErrDeviceUnavailable);
  EXPECT_FALSE(p.isOpen());
  EXPECT_NE(detail.find("status 3"), std::string::npos) << detail;
  EXPECT_NE(detail.find("The printer or class does not exist."), std::string::npos) << detail;
  auto files = SpoolFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(detail.find(files[0].string()), std::string::npos) << detail;
  EXPECT_EQ(ReadFile(files[0]), "Statement\n");

  // The next document is a new one.
  p.print("Again");
  EXPECT_EQ(ErrorOf([&] { p.endDoc(); }), kErrDeviceUnavailable);
  // A second file shows that the first kept document was neither reused nor overwritten.
  EXPECT_EQ(SpoolFiles().size(), 2u);
}

TEST_F(PrinterTest, SpoolerKilledBySignalRaises68) {
  MakeScript(bin() / "lp", "kill -9 $$\n");
  Printer p(env());
  p.print("x");
  std::string detail;
  EXPECT_EQ(ErrorOf([&] { p.endDoc(); }, &detail), kErrDeviceUnavailable);
  EXPECT_NE(detail.find("signal 9"), std::string::npos) << detail;
}

TEST_F(PrinterTest, SpoolerThatNeverFinishesIsStopped) {
  timeout_ = std::chrono::milliseconds(300);
  // exec makes the sleep take over the shell's process, so stopping the process that was started
  // leaves no sleeping child behind.
  MakeScript(bin() / "lp", "exec sleep 60\n");
  Printer p(env());
  p.print("x");
  std::string detail;
  EXPECT_EQ(ErrorOf([&] { p.endDoc(); }, &detail), kErrDeviceTimeout);
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(SpoolFiles().size(), 1u) << detail;
}

TEST_F(PrinterTest, SetDeviceEndsTheOpenDocument) {
  InstallRecordingSpooler(bin() / "lp");
  fs::path a = dir_ / "a.txt";
  fs::path b = dir_ / "b.txt";
  Printer p(env());
  p.setDevice(a.string());
  p.print("to a");
  // Changing the device ends the document for a.txt here, and the later change to b.txt submits
  // the spooler job, both without a call to endDoc.
  p.setDevice("LPT1:");
  EXPECT_FALSE(p.isOpen());
  p.print("to the spooler");
  p.setDevice(b.string());
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(JobCount(), 1);
  EXPECT_EQ(Job(1, ".doc"), "to the spooler\n");
  p.print("to b");
  p.endDoc();
  EXPECT_EQ(ReadFile(a), "to a\n");
  EXPECT_EQ(ReadFile(b), "to b\n");
}

TEST_F(PrinterTest, SetDeviceTakesTheNewNameEvenWhenEndingTheOldDocumentFails) {
  MakeScript(bin() / "lp", "exit 1\n");
  fs::path b = dir_ / "b.txt";
  Printer p(env());
  p.print("x");
  EXPECT_EQ(ErrorOf([&] { p.setDevice(b.string()); }), kErrDeviceUnavailable);
  // The new device is in place although setDevice raised, so the text printed next goes to b.txt
  // and not to the failing spooler.
  EXPECT_EQ(p.device(), b.string());
  p.print("y");
  p.endDoc();
  EXPECT_EQ(ReadFile(b), "y\n");
}

TEST_F(PrinterTest, DestructionSubmitsTheOpenDocumentQuietly) {
  InstallRecordingSpooler(bin() / "lp");
  {
    Printer p(env());
    p.print("unfinished");
  }
  ASSERT_EQ(JobCount(), 1);
  EXPECT_EQ(Job(1, ".doc"), "unfinished\n");

  MakeScript(bin() / "lp", "exit 1\n");
  // Destructors are noexcept unless declared otherwise, so an error escaping from this one would
  // normally end the whole test program instead of just failing the expectation.
  EXPECT_NO_THROW({
    Printer p(env());
    p.print("refused");
  });
}

TEST_F(PrinterTest, BadTargetsRaiseTheirCodeAndLeaveNothingOpen) {
  fs::create_directory(dir_ / "folder");
  WriteFile(dir_ / "plain.txt", "plain\n");
  struct Case {
    const char* name;
    std::string device;
    int code;
  };
  // The NUL has to be appended as a one-character string, since a C string would end there and
  // name the file "a". /dev/full opens normally and then fails each write for lack of space, so
  // its error also shows that print passes text on at once.
  const Case cases[] = {
      {"missing folder", (dir_ / "missing" / "out.txt").string(), kErrPathNotFound},
      {"a folder", (dir_ / "folder").string(), kErrPathFileAccess},
      {"a folder with slash", (dir_ / "folder").string() + "/", kErrPathFileAccess},
      {"a file used as a folder", (dir_ / "plain.txt" / "out.txt").string(), kErrPathNotFound},
      {"name too long", (dir_ / std::string(300, 'n')).string(), kErrBadFileName},
      {"NUL in the name", (dir_ / "a").string() + std::string(1, '\0') + "b", kErrBadFileName},
      {"disk full", "/dev/full", kErrDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer p(env());
    p.setDevice(c.device);
    EXPECT_EQ(ErrorOf([&] { p.print("line"); }), c.code);
    EXPECT_FALSE(p.isOpen());
    // Nothing is cached: the next print opens again and fails again.
    EXPECT_EQ(ErrorOf([&] { p.print("line"); }), c.code);
  }
  EXPECT_EQ(ReadFile(dir_ / "plain.txt"), "plain\n");
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(PrinterTest, PortSettingErrorsAreReportedLikeFiles) {
  vars_["QUORVEX_LPT1"] = "/dev/full";
  vars_["QUORVEX_LPT2"] = (dir_ / "missing" / "lpt2").string();
  Printer p(env());
  // No device was named, so the setting of the first port applies.
  EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrDiskFull);
  p.setDevice("LPT2:");
  EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrPathNotFound);
}

TEST_F(PrinterTest, UnwritableFileRaisesPermissionDenied) {
  fs::path target = dir_ / "readonly.txt";
  if (!MakeUnwritable(target)) {
    GTEST_SKIP() << "running as root on a file system without the immutable flag";
  }
  Printer p(env());
  p.setDevice(target.string());
  EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrPermissionDenied);
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(ReadFile(target), "kept\n");
}

TEST_F(PrinterTest, MissingSpoolFolderFailsAtTheFirstPrint) {
  InstallRecordingSpooler(bin() / "lp");
  vars_["TMPDIR"] = (dir_ / "no-such-folder").string();
  Printer p(env());
  // The spool file is created at the first print, so a bad folder shows up there, before any job
  // is submitted.
  EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrPathNotFound);
  EXPECT_EQ(JobCount(), 0);
}

TEST_F(PrinterTest, FifoWithoutReaderIsUnavailable) {
  Printer p(env());
  p.setDevice(MakeFifo().string());
  // An ordinary blocking open for writing would wait here until a reader came; the error is
  // expected instead of a hang.
  EXPECT_EQ(ErrorOf([&] { p.print("x"); }), kErrDeviceUnavailable);
  EXPECT_FALSE(p.isOpen());
}

TEST_F(PrinterTest, FifoWhoseReaderStopsReadingTimesOut) {
  timeout_ = std::chrono::milliseconds(200);
  int reader = -1;
  Printer p(env());
  p.setDevice(MakeFifo(&reader).string());
  // The 1,048,576 bytes exceed the usual 64 KiB capacity of a Linux pipe, so the write stalls as
  // nobody reads, and the 200 ms limit ends it.
  EXPECT_EQ(ErrorOf([&] { p.print(std::string(1 << 20, 'x')); }), kErrDeviceTimeout);
  EXPECT_FALSE(p.isOpen());
  ::close(reader);
}

TEST_F(PrinterTest, FifoWhoseReaderLeavesFailsWithoutEndingTheProgram) {
  int reader = -1;
  Printer p(env());
  p.setDevice(MakeFifo(&reader).string());
  p.print("first");
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "first\n");
  ::close(reader);
  // Writing to a FIFO without readers raises SIGPIPE, which by default ends the process; the test
  // requires an ordinary error instead.
  EXPECT_EQ(ErrorOf([&] { p.print("second"); }), kErrDeviceIO);
  EXPECT_FALSE(p.isOpen());
}

}  // namespace
}  // namespace quorvex
