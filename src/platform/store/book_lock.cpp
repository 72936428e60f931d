// The book lock: an flock() on <book>.lock that holds the holder's pid.
//
// Why a file of its own rather than a lock on the book: SQLite locks the
// book with fcntl() byte ranges, per transaction. On NFS, flock() is carried
// out as an fcntl() lock of the whole file, which would then stand in the
// way of SQLite's own locks, ours and every reader's. And a file of its own
// can say who holds it: an flock() cannot be asked for its owner.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/store/record_store.h"

namespace quorvex::store {

namespace {

// The holder's pid as the lock file says it, 0 when it says nothing usable:
// the holder may be between taking the lock and writing it, or unable to
// write it at all (the file is another user's), so that the pid there is of
// a process that is gone.
long ReadHolder(int fd) {
  char text[32];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  if (n <= 0) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(text, text + n, pid);
  if (ec != std::errc() || pid <= 0 || (end != text + n && *end != '\n')) return 0;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return 0;
  return pid;
}

[[noreturn]] void LockFileError(int err, const std::filesystem::path& path) {
  if (err == ENOENT || err == ENOTDIR)
    throw RuntimeError(kErrPathNotFound, path.parent_path().string());
  ThrowErrno(err, "lock " + path.string());
}

}  // namespace

BookInUse::BookInUse(const std::filesystem::path& book, long holder)
    : RuntimeError(kErrPermissionDenied,
                   book.string() + " is in use by " +
                       (holder > 0 ? "process " + std::to_string(holder) : "another program")),
      holder_(holder) {}

std::filesystem::path BookLock::LockFileOf(const std::filesystem::path& book) {
  return book.string() + ".lock";
}

BookLock::BookLock(const std::filesystem::path& book) : path_(LockFileOf(book)) {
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
    if (fd < 0) LockFileError(err, path_);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      throw RuntimeError(kErrPathFileAccess, path_.string() + " is not a file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      const long holder = err == EWOULDBLOCK ? ReadHolder(fd) : 0;
      ::close(fd);
      if (err == EWOULDBLOCK) throw BookInUse(book, holder);
      LockFileError(err, path_);
    }
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || now.st_ino != opened.st_ino ||
        now.st_dev != opened.st_dev) {
      ::close(fd);
      continue;
    }
    if (owned) {
      // Best effort: without it a refused start only cannot name us.
      const std::string text = std::to_string(::getpid()) + "\n";
      if (::ftruncate(fd, 0) == 0) {
        const ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
        (void)n;
      }
    }
    fd_ = fd;
    owned_ = owned;
    return;
  }
  throw RuntimeError(kErrPermissionDenied, "cannot lock " + path_.string());
}

BookLock::~BookLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody can lock it in between.
  if (owned_) ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace quorvex::store
