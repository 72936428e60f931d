// The book lock among several programs: the book shared by every name of
// it, the book alone for work that needs it so, a book made under the lock,
// the lock file's list of holders, lock files left by other users or in the
// way. Each other program is a real process of its own.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/book_lock.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

namespace fs = std::filesystem;
using store::BookInUse;
using store::BookLock;
using store::BookShared;
using store::LockFileUnusable;
using testing::SharedTempDir;

// Another program on the book: `hold` runs in a child process, takes its
// locks and calls the `wait` it is given, which tells the test it holds
// them and returns when the holder is let go (destroyed). A `hold` that
// returns without waiting gives its result as the failure.
class Holder {
 public:
  using Body = std::function<int(const std::function<void()>& wait)>;

  explicit Holder(const Body& hold) {
    int ready[2], go[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      ::alarm(60);  // a test that never lets go ends its holder anyway
      bool told = false;
      const auto wait = [&] {
        const char zero = 0;
        told = ::write(ready[1], &zero, 1) == 1;
        char c;
        while (::read(go[0], &c, 1) > 0) {
        }
      };
      int code = 98;
      try {
        code = hold(wait);
      } catch (...) {
      }
      if (!told) {
        const char failed = static_cast<char>(code == 0 ? 99 : code);
        (void)!::write(ready[1], &failed, 1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char got = -1;
    started_ = ::read(ready[0], &got, 1) == 1 ? got : -1;
    ::close(ready[0]);
  }
  ~Holder() { letGo(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // 0 once the child holds its locks, else why not.
  int started() const { return started_; }
  long pid() const { return static_cast<long>(pid_); }
  // Ends the holder the ordinary way: its locks released, its files removed.
  void letGo() {
    if (go_ >= 0) ::close(go_);
    go_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  int started_ = -1;
};

// The holder of the refusal `book` meets, -1 when it is not refused, or
// -2 when the refusal is another error.
long RefusedHolder(const fs::path& book) {
  try {
    BookLock second(book);
  } catch (const BookInUse& e) {
    return e.holder();
  } catch (const RuntimeError&) {
    return -2;
  }
  return -1;
}

// Through `book`, the lock is taken shared and then asked for the book
// alone: the number of other copies the refusal names, -1 when it is
// granted, -2 for another error. `text` gets the refusal's text.
int AloneRefused(const fs::path& book, std::string* text = nullptr) {
  try {
    BookLock second(book);
    second.holdAlone("the work cannot be done now", std::chrono::milliseconds(100));
  } catch (const BookShared& e) {
    if (text) *text = e.detail();
    return e.others();
  } catch (const RuntimeError&) {
    return -2;
  }
  return -1;
}

// ---- Every name of the book ---------------------------------------------------

struct AliasCase {
  const char* name;
  // The book is there before the holder starts; else, with holderMakesBook,
  // the holder makes it under its lock (then holdBook), or nobody does.
  bool bookThere;
  bool holderMakesBook;
  // The second name, made under `root` once the holder holds root/A/book.
  std::function<fs::path(const fs::path& root)> alias;
  // The holder is met through the lock file too (not through a hard link,
  // which leads to another lock file).
  bool sameLockFile;
};

fs::path Symlinked(const fs::path& root, const fs::path& target) {
  fs::create_directory(root / "S");
  fs::create_symlink(target, root / "S" / "book");
  return root / "S" / "book";
}

fs::path HardLinked(const fs::path& root) {
  fs::create_directory(root / "H");
  fs::create_hard_link(root / "A" / "book", root / "H" / "book");
  return root / "H" / "book";
}

fs::path FolderSymlinked(const fs::path& root) {
  fs::create_directory_symlink(root / "A", root / "S");
  return root / "S" / "book";
}

// The lock files anywhere under `root`.
std::vector<std::string> LockFilesUnder(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".lock") found.push_back(e.path().string());
  return found;
}

TEST(BookLock, EveryNameOfTheBookSharesItAndCountsTheOtherCopyForWorkAlone) {
  const std::vector<AliasCase> cases = {
      {"the same name", true, false, [](const fs::path& r) { return r / "A" / "book"; }, true},
      {"a name through ..", true, false,
       [](const fs::path& r) {
         fs::create_directory(r / "S");
         return r / "S" / ".." / "A" / "book";
       },
       true},
      {"a symlink to the book", true, false,
       [](const fs::path& r) { return Symlinked(r, r / "A" / "book"); }, true},
      {"a relative symlink to the book", true, false,
       [](const fs::path& r) { return Symlinked(r, fs::path("..") / "A" / "book"); }, true},
      {"a symlink to a symlink to the book", true, false,
       [](const fs::path& r) {
         fs::create_symlink(r / "A" / "book", r / "A" / "again");
         return Symlinked(r, r / "A" / "again");
       },
       true},
      {"a symlinked folder", true, false, FolderSymlinked, true},
      {"a hard link", true, false, HardLinked, false},
      {"a hard link to a book made under the lock", false, true, HardLinked, false},
      {"a symlinked folder, no book yet", false, false, FolderSymlinked, true},
      {"a symlink to a book not made yet", false, false,
       [](const fs::path& r) { return Symlinked(r, r / "A" / "book"); }, true},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir root;
    fs::create_directory(root / "A");
    const fs::path book = root / "A" / "book";
    if (c.bookThere) testing::WriteBytes(book, "the accounts");
    Holder holder([&](const std::function<void()>& wait) {
      BookLock lock(book);
      if (c.holderMakesBook) {
        testing::WriteBytes(book, "the accounts");
        lock.holdBook();
      }
      wait();
      return 0;
    });
    ASSERT_EQ(holder.started(), 0);
    const fs::path alias = c.alias(root.path());
    const std::vector<std::string> aliasFolder = testing::FileNames(alias.parent_path());
    const std::string before = testing::ReadBytes(book);

    // Shared by both; the work alone is refused, naming the other copy, and
    // changes nothing.
    std::string text;
    EXPECT_EQ(AloneRefused(alias, &text), 1);
    EXPECT_EQ(text, alias.filename().string() +
                        " is in use by 1 other copy; the work cannot be done now");
    EXPECT_EQ(testing::ReadBytes(book), before);
    {
      BookLock second(alias);
      second.holdBook();
      EXPECT_EQ(second.otherHolders(), 1);
    }
    // The second copy left no lock file of its own behind: the holder's
    // is the only one (a hard link's copy made its own and took it along).
    EXPECT_EQ(testing::FileNames(alias.parent_path()), aliasFolder);
    EXPECT_EQ(LockFilesUnder(root.path()).size(), 1U) << c.sameLockFile;

    // Once the holder is gone the work alone is granted, and no lock file
    // stays.
    holder.letGo();
    EXPECT_EQ(AloneRefused(alias), -1);
    EXPECT_EQ(LockFilesUnder(root.path()), std::vector<std::string>{});
  }
}

TEST(BookLock, TheLockOnTheBookOutlivesSqliteClosingItsDescriptors) {
  testing::TempDir root;
  fs::create_directory(root / "A");
  const fs::path book = root / "A" / "book.db";
  testing::MakeSampleFile(book.string(), {testing::SampleRecord("Adams")});
  // The holder writes and reads through the store, which opens and closes
  // descriptors of the book; a lock that went with any of them would let
  // the hard link below in.
  Holder holder([&](const std::function<void()>& wait) {
    BookLock lock(book);
    for (const char* name : {"Baker", "Clark"}) {
      store::RecordStore s(book, "Sample", testing::SampleColumns());
      s.insert(testing::SampleRecord(name));
    }
    store::RecordStore kept(book, "Sample", testing::SampleColumns());
    if (kept.recordCount() != 3) return 2;
    wait();
    return 0;
  });
  ASSERT_EQ(holder.started(), 0);
  fs::create_directory(root / "H");
  fs::create_hard_link(book, root / "H" / "book.db");
  EXPECT_EQ(AloneRefused(root / "H" / "book.db"), 1);
  EXPECT_EQ(AloneRefused(book), 1);
  // SQLite's own locks are untouched: a reader beside the holder reads.
  store::RecordStore reader(book, "Sample", testing::SampleColumns(), store::OpenMode::kReadOnly);
  EXPECT_EQ(reader.recordCount(), 3);
}

// ---- The book alone, the list of holders ---------------------------------------

TEST(BookLock, ACopyAtWorkAloneKeepsOthersOutUntilItSharesAgain) {
  testing::TempDir dir;
  const fs::path book = dir / "book";
  testing::WriteBytes(book, "the accounts");
  BookLock alone(book);
  alone.holdAlone("the work cannot be done now", std::chrono::milliseconds(0));
  // A start meanwhile waits a moment, then is refused as by an older
  // program whose holder cannot be told.
  EXPECT_EQ(testing::RunInChild([&] { return static_cast<int>(RefusedHolder(book) + 10); }), 10);
  alone.share();
  Holder other([&](const std::function<void()>& wait) {
    BookLock lock(book);
    wait();
    return 0;
  });
  ASSERT_EQ(other.started(), 0);
  EXPECT_EQ(alone.otherHolders(), 1);
  try {
    alone.holdAlone("the work cannot be done now", std::chrono::milliseconds(50));
    ADD_FAILURE() << "alone beside another copy";
  } catch (const BookShared& e) {
    EXPECT_EQ(e.others(), 1);
  }
  // A refusal leaves the shared lock in place.
  EXPECT_EQ(AloneRefused(book), 2);
}

TEST(BookLock, TheLockFileListsTheHoldersAndGoesWithTheLast) {
  testing::TempDir dir;
  const fs::path book = dir / "book";
  const fs::path lockFile = BookLock::LockFileOf(book);
  const std::string self = std::to_string(::getpid()) + "\n";
  auto first = std::make_unique<BookLock>(book);
  EXPECT_EQ(testing::ReadBytes(lockFile), self);
  Holder holder([&](const std::function<void()>& wait) {
    BookLock lock(book);
    wait();
    return 0;
  });
  ASSERT_EQ(holder.started(), 0);
  const std::string child = std::to_string(holder.pid()) + "\n";
  const std::string both = holder.pid() < ::getpid() ? child + self : self + child;
  EXPECT_EQ(testing::ReadBytes(lockFile), both);
  first.reset();
  EXPECT_EQ(testing::ReadBytes(lockFile), child);
  holder.letGo();
  EXPECT_FALSE(fs::exists(lockFile));
}

TEST(BookLock, NetworkFileSystemsAreToldFromLocalOnes) {
  const std::vector<std::pair<long, std::string>> cases = {
      {0x6969, "NFS"},
      {0x517B, "SMB/CIFS"},
      {static_cast<long>(0xFF534D42), "SMB/CIFS"},
      {static_cast<long>(0xFE534D42), "SMB/CIFS"},
      {0x01021997, "9P"},
      {0xEF53, ""},                         // ext4
      {0x58465342, ""},                     // XFS
      {0x01021994, ""},                     // tmpfs
      {static_cast<long>(0x9123683E), ""},  // Btrfs
  };
  for (const auto& [type, name] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(store::NetworkFileSystemName(type), name);
  }
  // Two copies share a book on this machine's disks, and not one on a
  // network file system (where the build tree may lie).
  testing::TempDir dir;
  struct statfs where {};
  ASSERT_EQ(::statfs(dir.path().c_str(), &where), 0);
  const bool network = !store::NetworkFileSystemName(static_cast<long>(where.f_type)).empty();
  BookLock first(dir / "book");
  if (network) {
    EXPECT_THROW(BookLock second(dir / "book"), store::BookOnNetwork);
  } else {
    EXPECT_NO_THROW(BookLock second(dir / "book"));
  }
}

// ---- Lock files of other users ------------------------------------------------

// Makes `file` another user's: root's when the tests run as root (they are
// then run as nobody), else our own file without the permissions `mode`
// leaves out, which the owner meets just as another user would.
void MakeForeign(const fs::path& file, const std::string& text, mode_t mode) {
  testing::WriteBytes(file, text);
  ::chmod(file.c_str(), mode);
}

TEST(BookLock, TheHolderNamedIsTheOneTheKernelListsWhateverTheLockFileSays) {
  testing::TempDir dir;
  const fs::path book = dir / "book";
  const fs::path lockFile = BookLock::LockFileOf(book);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // A holder whose lock file is not its own cannot write its pid: the file
  // keeps whatever it held.
  const std::vector<std::string> texts = {"1\n", std::to_string(gone) + "\n",
                                          std::to_string(::getpid()) + "\n", "", "garbage"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    testing::WriteBytes(lockFile, text);
    Holder holder([&](const std::function<void()>& wait) {
      const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return 2;
      wait();
      return 0;
    });
    ASSERT_EQ(holder.started(), 0);
    EXPECT_EQ(RefusedHolder(book), holder.pid());
  }
}

TEST(BookLock, AHolderInAnotherUsersLockFileIsCountedAndTheFileKept) {
  SharedTempDir dir;
  const fs::path book = dir / "book";
  const fs::path lockFile = BookLock::LockFileOf(book);
  // Readable, not writable: the holder locks it without writing its pid.
  MakeForeign(lockFile, "1\n", 0444);
  Holder holder([&](const std::function<void()>& wait) {
    if (const int failed = testing::BecomeUnprivileged(dir.path()); failed != 0) return failed;
    BookLock lock(book);
    wait();
    return 0;
  });
  if (const std::string why = testing::UnprivilegedRunFailure(holder.started()); !why.empty())
    GTEST_SKIP() << why;
  ASSERT_EQ(holder.started(), 0);
  // Not the holder's to rewrite or to remove.
  EXPECT_EQ(testing::ReadBytes(lockFile), "1\n");
  EXPECT_EQ(AloneRefused(book), 1);
  holder.letGo();
  EXPECT_TRUE(fs::exists(lockFile));
}

TEST(BookLock, ALockFileWeMayNotOpenIsNamedAndLeftAsItWas) {
  SharedTempDir dir;
  const fs::path book = dir / "book";
  const fs::path lockFile = BookLock::LockFileOf(book);
  MakeForeign(lockFile, "1\n", 0000);
  // What a start without the power to open it meets: 1 for the lock file
  // named with 70, 2 + the holder for "in use", 3 for anything else.
  const long self = static_cast<long>(::getpid());
  const auto attempt = [&] {
    return testing::RunUnprivileged(dir.path(), [&] {
      try {
        BookLock lock(book);
      } catch (const LockFileUnusable& e) {
        return e.code() == kErrPermissionDenied && e.lockFile() == lockFile ? 1 : 3;
      } catch (const BookInUse& e) {
        return e.holder() == self ? 2 : 3;
      } catch (...) {
        return 3;
      }
      return 0;
    });
  };
  const int leftOver = attempt();
  if (const std::string why = testing::UnprivilegedRunFailure(leftOver); !why.empty())
    GTEST_SKIP() << why;
  // Nobody holds it, but it is not ours to remove: refused, naming it.
  EXPECT_EQ(leftOver, 1);
  {
    // Held (by this test, opened while it may): the kernel names the holder
    // even to one who cannot open the file.
    ::chmod(lockFile.c_str(), 0400);
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    ::chmod(lockFile.c_str(), 0000);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(attempt(), 2);
    ::close(fd);
  }
  ::chmod(lockFile.c_str(), 0600);
  EXPECT_EQ(testing::ReadBytes(lockFile), "1\n");
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"book.lock"});
}

TEST(BookLock, ALockFileThatIsNotAFileIsNamedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& lockFile, const fs::path& dir)> make;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
      {"a FIFO", [](const fs::path& l, const fs::path&) { ::mkfifo(l.c_str(), 0600); }},
      // Never written through: the pid would land in the file it leads to.
      {"a symlink to a file",
       [](const fs::path& l, const fs::path& d) {
         testing::WriteBytes(d / "precious", "precious");
         fs::create_symlink(d / "precious", l);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const fs::path book = dir / "book";
    const fs::path lockFile = BookLock::LockFileOf(book);
    c.make(lockFile, dir.path());
    const std::vector<std::string> before = testing::FileNames(dir.path());
    try {
      BookLock lock(book);
      ADD_FAILURE() << "locked";
    } catch (const LockFileUnusable& e) {
      EXPECT_EQ(e.code(), kErrPathFileAccess);
      EXPECT_EQ(e.lockFile(), lockFile);
    }
    EXPECT_EQ(testing::FileNames(dir.path()), before);
    if (fs::exists(dir / "precious")) {
      EXPECT_EQ(testing::ReadBytes(dir / "precious"), "precious");
    }
  }
}

TEST(BookLock, AFolderThatCannotTakeTheLockFileSaysPermissionDenied) {
  SharedTempDir dir;
  const fs::path file = dir / "book.db";
  testing::MakeSampleFile(file.string(), {testing::SampleRecord("Adams")});
  ::chmod(dir.path().c_str(), 0555);
  // The folder is there: it only cannot take the lock file.
  const int result = testing::RunUnprivileged(dir.path(), [&] {
    try {
      BookLock lock(file);
    } catch (const RuntimeError& e) {
      return e.code();
    }
    return 0;
  });
  if (const std::string why = testing::UnprivilegedRunFailure(result); !why.empty())
    GTEST_SKIP() << why;
  EXPECT_EQ(result, kErrPermissionDenied);
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"book.db"});
}

}  // namespace
}  // namespace quorvex
