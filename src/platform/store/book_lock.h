// The book lock: a program that edits a book holds it for its whole run, so
// that a second program on the same book is refused instead of silently
// overwriting the first one's accounts.
//
// It belongs to the book, not to the name the book was reached by: a copy
// started through a symlinked book, a symlinked folder, a bind mount or a
// hard link from another folder is refused as well. Two locks make that so:
// - an flock() on <book>.lock beside the book's real location (symlinks
//   followed), taken first, so that a book not created yet is locked before
//   it exists. The file holds the holder's process id as text, for people;
//   the holder a refused start names is the one the kernel lists for the
//   lock (/proc/locks), never what the file says, which may be another
//   user's text that the holder could not replace.
// - once the book exists, an open-file-description write lock (F_OFD_SETLK)
//   on the one byte kBookLockByte of the book itself, which catches the
//   names that do not lead to the same <book>.lock (a hard link). Its
//   holder cannot be told: such a refusal says "another program".
// Neither gets in SQLite's way: SQLite's own locks (fcntl, one transaction
// at a time) lie on bytes 1 GiB to 1 GiB + 510 of the book, so readers that
// take no BookLock (the stock sqlite3 client, read-only command-line uses)
// read a book that a running program holds. An flock() or an OFD lock
// belongs to one open of the file: two BookLocks on one book conflict even
// within one process, and both go when the process ends, however it ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

#include "errors/errors.h"

namespace quorvex::store {

// The byte of the book that a BookLock holds: far past SQLite's lock bytes,
// and next to the byte a creation holds in its temporary file (1 << 40, see
// RecordStore::RemoveLeftovers), which it must not be.
inline constexpr std::int64_t kBookLockByte = (std::int64_t{1} << 40) + 1;

// Another program holds the book: 70 "Permission denied", with the
// holder's process id (0 when it cannot be told).
class BookInUse : public RuntimeError {
 public:
  BookInUse(const std::filesystem::path& book, long holder);
  long holder() const { return holder_; }

 private:
  long holder_;
};

// The lock file is there but cannot serve: it cannot be opened (70: another
// user's file without read permission for us) or it is not a regular file
// (75). The file is left as it is: it may be another user's.
class LockFileUnusable : public RuntimeError {
 public:
  LockFileUnusable(int code, std::filesystem::path lockFile, const std::string& why);
  const std::filesystem::path& lockFile() const { return lockFile_; }

 private:
  std::filesystem::path lockFile_;
};

// The exclusive lock on a book for a program's run (see the top of this
// file). Taking it never writes to the book; it creates the lock file when
// missing. Raises BookInUse when another holds it, LockFileUnusable for a
// lock file it cannot use, else RuntimeError (70 a folder that cannot take
// the lock file, 76 no such folder). Released, and the lock file removed,
// when destroyed; a process that dies leaves the lock file, which the next
// holder takes over.
//
// It keeps a descriptor of the book open for its life. Closing any
// descriptor of a file drops all of the process's POSIX fcntl() locks on
// it, SQLite's included, so a BookLock must outlive every SQLite connection
// of the process to the book: destroy it last.
class BookLock {
 public:
  explicit BookLock(const std::filesystem::path& book);
  ~BookLock();
  BookLock(const BookLock&) = delete;
  BookLock& operator=(const BookLock&) = delete;

  // Takes the lock on the book itself when it was not there at construction
  // and is now (it was just created); call it before opening the book. Does
  // nothing when held already or when the book is still missing, is not a
  // regular file or cannot be opened for writing (the open then fails on
  // its own). Raises BookInUse when another holds the book.
  void holdBook();

  // The lock file of `book`: <book>.lock beside the file the name leads to.
  static std::filesystem::path LockFileOf(const std::filesystem::path& book);

 private:
  void release() noexcept;

  std::filesystem::path book_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool owned_ = false;  // the lock file is ours to write and to remove
  int bookFd_ = -1;
};

}  // namespace quorvex::store
