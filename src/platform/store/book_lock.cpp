// The book lock (book_lock.h): a shared flock() on <book>.lock, then a
// shared OFD lock on one byte of the book, raised to exclusive for work
// that needs the book alone.
//
// Why the lock file is flocked rather than the book: on NFS, flock() is
// carried out as an fcntl() lock of the whole file, which on the book would
// stand in the way of SQLite's own locks, ours and every reader's. The lock
// on the book is therefore a byte-range lock on one byte no one else locks,
// and an open-file-description one: a POSIX (F_SETLK) lock would go as soon
// as anything in the process closed a descriptor of the book, which SQLite
// and the store's header check do all the time, while an OFD lock stays
// until its own descriptor is closed. It is also the one that can be raised
// to exclusive without being let go first (flock() converts by dropping
// the old lock).
#include "platform/store/book_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/store/store_files.h"

namespace quorvex::store {

namespace {

// Where `book` really is: symlinks followed, the one at the end too when
// it leads nowhere yet, so that every name that leads to the same place
// finds the same lock file. A name that cannot be resolved stays as given;
// the lock file's open then reports why.
std::filesystem::path RealLocation(const std::filesystem::path& book) {
  std::filesystem::path p = book;
  std::error_code ec;
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(p, ec); ++hop) {
    const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = p.parent_path() / target;  // an absolute target replaces it all
  }
  std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  return ec ? book : real;
}

// A lock that /proc/locks lists: "1: FLOCK  ADVISORY  WRITE 1234
// fe:00:5310243 0 EOF" (a waiter's line has "->" after the number and holds
// nothing, so it is left out).
struct ListedLock {
  bool flock = false;
  long pid = 0;
  unsigned devMajor = 0, devMinor = 0;
  unsigned long long inode = 0;
  bool on(dev_t dev, ino_t ino) const {
    return devMajor == major(dev) && devMinor == minor(dev) &&
           inode == static_cast<unsigned long long>(ino);
  }
};

// The locks /proc/locks lists, or nullopt when it cannot be read. The
// kernel writes the list a page at a time, and a lock taken or dropped by
// anyone between two pages shifts the lines after it, so one reading can
// miss a line (seen with many processes locking at once). Three readings
// are taken and a line seen in any of them counts: a holder that holds
// throughout is then all but certain to be seen.
std::optional<std::vector<ListedLock>> ListedLocks() {
  std::vector<ListedLock> all;
  bool read = false;
  for (int reading = 0; reading < 3; ++reading) {
    std::ifstream locks("/proc/locks");
    if (!locks) continue;
    read = true;
    std::string line;
    while (std::getline(locks, line)) {
      std::istringstream in(line);
      std::string number, type, mode, access, file;
      ListedLock l;
      if (!(in >> number >> type) || type == "->") continue;
      if (!(in >> mode >> access >> l.pid >> file)) continue;
      if (std::sscanf(file.c_str(), "%x:%x:%llu", &l.devMajor, &l.devMinor, &l.inode) != 3)
        continue;
      l.flock = type == "FLOCK";
      all.push_back(l);
    }
  }
  if (!read) return std::nullopt;
  return all;
}

bool Alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// The process that /proc/locks lists as holding a lock on the file
// `dev`:`ino`: its pid; 0 when locked by one that cannot be told (an OFD
// lock, a holder gone or outside our pid namespace); -1 when no lock is
// listed or the list cannot be read.
long ListedHolder(dev_t dev, ino_t ino) {
  const std::optional<std::vector<ListedLock>> locks = ListedLocks();
  if (!locks) return -1;
  long found = -1;
  for (const ListedLock& l : *locks) {
    if (!l.on(dev, ino)) continue;
    if (l.pid > 0 && Alive(l.pid)) return l.pid;
    found = 0;
  }
  return found;
}

// The processes that /proc/locks lists as holding an flock() on the file
// `dev`:`ino`, waiters left out (the one that took it: a child that was
// handed the descriptor holds it on under that pid).
std::set<long> ListedFlockHolders(dev_t dev, ino_t ino) {
  std::set<long> found;
  for (const ListedLock& l : ListedLocks().value_or(std::vector<ListedLock>{}))
    if (l.flock && l.on(dev, ino) && l.pid > 0) found.insert(l.pid);
  return found;
}

long HolderOfLockFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  const long holder = ListedHolder(st.st_dev, st.st_ino);
  return holder > 0 ? holder : 0;
}

struct flock BookByte(short type, std::int64_t byte = kBookLockByte) {
  return ByteLock(type, static_cast<off_t>(byte));
}

// Each holder also write-locks a byte of its own just past kBookLockByte,
// the first one free, so that the holders can be counted exactly by
// probing those bytes (/proc/locks is no snapshot, and OFD locks name no
// process in it).
constexpr int kHolderSlots = 256;
std::int64_t SlotByte(int slot) { return kBookLockByte + 1 + slot; }

// Whether an OFD lock call failed because the kernel or the file system
// has no such locks (an old kernel, NFS mounted without locking): then
// only the lock file guards the book.
bool NoOfdLocks(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP; }

}  // namespace

BookInUse::BookInUse(const std::filesystem::path& book, long holder)
    : RuntimeError(kErrPermissionDenied,
                   book.string() + " is in use by " +
                       (holder > 0 ? "process " + std::to_string(holder) : "another program")),
      holder_(holder) {}

BookShared::BookShared(const std::filesystem::path& book, int others, const std::string& work)
    : RuntimeError(kErrPermissionDenied,
                   book.filename().string() + " is in use by " + std::to_string(others) +
                       (others == 1 ? " other copy; " : " other copies; ") + work),
      others_(others) {}

BookOnNetwork::BookOnNetwork(const std::filesystem::path& book, const std::string& fileSystem)
    : Refusal(kErrPermissionDenied,
              book.filename().string() + " lies on a network file system (" + fileSystem +
                  "), where copies on other machines cannot be kept apart, and another copy "
                  "has it open: close that one, or copy the book to a local disk to work on it "
                  "together",
              book.string() + ": shared use on " + fileSystem + " refused") {}

std::string NetworkFileSystemName(long type) {
  // statfs(2)'s magic numbers of the file systems that reach other machines.
  switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case 0x6969UL:
      return "NFS";
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
      return "SMB/CIFS";
    case 0x564CUL:
      return "NCP";
    case 0x73757245UL:
      return "Coda";
    case 0x5346414FUL:
    case 0x6B414653UL:
      return "AFS";
    case 0x01021997UL:
      return "9P";
    case 0x00C36400UL:
      return "Ceph";
    case 0x47504653UL:
      return "GPFS";
    case 0x013111A8UL:
      return "IBRIX";
    default:
      return {};
  }
}

LockFileUnusable::LockFileUnusable(int code, std::filesystem::path lockFile, const std::string& why)
    : RuntimeError(code, lockFile.string() + ": " + why), lockFile_(std::move(lockFile)) {}

std::filesystem::path BookLock::LockFileOf(const std::filesystem::path& book) {
  return RealLocation(book).string() + ".lock";
}

BookLock::BookLock(const std::filesystem::path& book) : book_(book), path_(LockFileOf(book)) {
  // A holder that ends removes the file; whoever opened it just before then
  // locks a file that is no longer there and must try again.
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool owned = true;
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    int err = errno;
    if (fd < 0 && err == EACCES) {
      // Left by another user: a read-only open locks it just as well. When
      // there is none, the folder refused to take one: that is the error.
      owned = false;
      fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno != ENOENT) err = errno;
    }
    if (fd < 0) {
      struct stat there {};
      if (::lstat(path_.c_str(), &there) != 0) {
        // No lock file, and none can be made: the folder's fault.
        if (err == ENOENT || err == ENOTDIR)
          throw RuntimeError(kErrPathNotFound, path_.parent_path().string());
        ThrowErrno(err, "lock " + path_.string());
      }
      if (S_ISLNK(there.st_mode) || !S_ISREG(there.st_mode))
        throw LockFileUnusable(kErrPathFileAccess, path_, "not a file");
      // Another user's file that we may not even read. It still tells
      // whether someone holds it; if no one does, it is still not ours to
      // remove.
      const long holder = ListedHolder(there.st_dev, there.st_ino);
      if (holder >= 0) throw BookInUse(book, holder);
      throw LockFileUnusable(ErrorCodeFromErrno(err), path_, std::strerror(err));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      throw LockFileUnusable(kErrPathFileAccess, path_, "not a file");
    }
    // Only an exclusive holder stands in the way: an older program, or the
    // last copy removing the file as it ends (then the file is gone and the
    // loop tries the new one), so the refusal waits a moment for the latter.
    bool locked = false, replaced = false;
    int lockErr = 0;
    for (int wait = 0; wait < 50 && !locked && !replaced; ++wait) {
      if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      lockErr = errno;
      if (lockErr != EWOULDBLOCK) break;
      struct stat now {};
      replaced = ::stat(path_.c_str(), &now) != 0 || now.st_ino != opened.st_ino ||
                 now.st_dev != opened.st_dev;
      if (!replaced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (replaced) {
      ::close(fd);
      continue;
    }
    if (!locked) {
      const long holder = lockErr == EWOULDBLOCK ? HolderOfLockFile(fd) : 0;
      ::close(fd);
      if (lockErr == EWOULDBLOCK) throw BookInUse(book, holder);
      ThrowErrno(lockErr, "lock " + path_.string());
    }
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || now.st_ino != opened.st_ino ||
        now.st_dev != opened.st_dev) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    owned_ = owned;
    writeHolders(0);
    try {
      holdBook();
      // Where the locks cannot be trusted, the book is one copy's alone.
      struct statfs where {};
      if (::fstatfs(fd_, &where) == 0) {
        const std::string network = NetworkFileSystemName(static_cast<long>(where.f_type));
        if (!network.empty() && otherHolders() > 0) throw BookOnNetwork(book, network);
      }
    } catch (...) {
      release();
      throw;
    }
    return;
  }
  throw RuntimeError(kErrPermissionDenied, "cannot lock " + path_.string());
}

void BookLock::holdBook() {
  if (bookFd_ >= 0) return;
  // Only a regular file is opened: a FIFO or a device under the book's name
  // is the open's to refuse, and opening one may block or have effects.
  struct stat st {};
  if (::stat(book_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  int fd = ::open(book_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A book we may not write: the open refuses it (70). Whether another
    // holds it is still the better thing to say.
    fd = ::open(book_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct flock probe = BookByte(F_RDLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    if (held) throw BookInUse(book_, 0);
    return;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return;
  }
  // A copy at work alone (a rebuild, an upgrade) is done within moments.
  struct flock hold = BookByte(F_RDLCK);
  int rc = 0;
  for (int wait = 0; wait < 50; ++wait) {
    rc = ::fcntl(fd, F_OFD_SETLK, &hold);
    if (rc == 0 || (errno != EAGAIN && errno != EACCES)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (rc != 0) {
    const int err = errno;
    // Closing this descriptor drops the process's POSIX locks on the book;
    // none are there: the book is locked before SQLite ever opens it.
    ::close(fd);
    if (err == EAGAIN || err == EACCES) throw BookInUse(book_, 0);
    if (NoOfdLocks(err)) return;
    ThrowErrno(err, "lock " + book_.string());
  }
  bookFd_ = fd;
  for (int slot = 0; slot < kHolderSlots; ++slot) {
    struct flock mine = BookByte(F_WRLCK, SlotByte(slot));
    if (::fcntl(fd, F_OFD_SETLK, &mine) == 0) {
      slot_ = slot;
      break;
    }
  }
}

int BookLock::otherHolders() const {
  struct stat st {};
  if (bookFd_ >= 0) {
    int others = 0;
    for (int slot = 0; slot < kHolderSlots; ++slot) {
      if (slot == slot_) continue;
      struct flock probe = BookByte(F_WRLCK, SlotByte(slot));
      if (::fcntl(bookFd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) ++others;
    }
    return others;
  }
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    std::set<long> holders = ListedFlockHolders(st.st_dev, st.st_ino);
    holders.erase(static_cast<long>(::getpid()));
    return static_cast<int>(holders.size());
  }
  return 0;
}

void BookLock::holdAlone(const std::string& work, std::chrono::milliseconds wait) {
  if (alone_) return;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (bookFd_ >= 0) {
      struct flock alone = BookByte(F_WRLCK);
      if (::fcntl(bookFd_, F_OFD_SETLK, &alone) == 0) break;
      if (errno != EAGAIN && errno != EACCES) ThrowErrno(errno, "lock " + book_.string());
    } else if (otherHolders() == 0) {
      // No OFD locks here: the lock file's holders are all there is to ask.
      break;
    }
    if (std::chrono::steady_clock::now() >= until) throw BookShared(book_, otherHolders(), work);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  alone_ = true;
}

void BookLock::share() {
  if (!alone_) return;
  alone_ = false;
  if (bookFd_ < 0) return;
  struct flock shared = BookByte(F_RDLCK);
  if (::fcntl(bookFd_, F_OFD_SETLK, &shared) != 0) ThrowErrno(errno, "lock " + book_.string());
}

void BookLock::writeHolders(long leaving) noexcept {
  if (!owned_ || fd_ < 0) return;
  // Best effort, for people who look: a refused start asks the kernel. A
  // write lock on the file's first byte keeps two copies that come or go at
  // once from mixing their lists; never waited on for long (where flock()
  // is carried out as fcntl() locks it may never come), the list is then
  // left as it is.
  struct flock guard {};
  guard.l_type = F_WRLCK;
  guard.l_whence = SEEK_SET;
  guard.l_start = 0;
  guard.l_len = 1;
  bool guarded = false;
  for (int wait = 0; wait < 10 && !guarded; ++wait) {
    guarded = ::fcntl(fd_, F_OFD_SETLK, &guard) == 0;
    if (!guarded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!guarded) return;
  struct stat st {};
  std::string text;
  if (::fstat(fd_, &st) == 0) {
    std::set<long> holders = ListedFlockHolders(st.st_dev, st.st_ino);
    if (leaving > 0)
      holders.erase(leaving);
    else
      holders.insert(static_cast<long>(::getpid()));
    for (long pid : holders) text += std::to_string(pid) + "\n";
  }
  if (::ftruncate(fd_, 0) == 0) {
    const ssize_t n = ::pwrite(fd_, text.data(), text.size(), 0);
    (void)n;
  }
  guard.l_type = F_UNLCK;
  ::fcntl(fd_, F_OFD_SETLK, &guard);
}

void BookLock::release() noexcept {
  // The book's descriptor first: by now no SQLite connection of ours has
  // the book open (see the class comment), so no lock of SQLite's goes
  // with it.
  if (bookFd_ >= 0) ::close(bookFd_);
  bookFd_ = -1;
  slot_ = -1;
  alone_ = false;
  if (fd_ < 0) return;
  // The last holder removes the file while it holds it exclusively, so
  // that nobody can lock it in between; a start that opened it meanwhile
  // finds it gone and makes a new one. Any other takes itself off the list
  // (a refused conversion may already have dropped our shared lock: we
  // are leaving anyway).
  if (owned_) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path_.c_str());
    else
      writeHolders(static_cast<long>(::getpid()));
  }
  ::close(fd_);
  fd_ = -1;
}

BookLock::~BookLock() { release(); }

}  // namespace quorvex::store
