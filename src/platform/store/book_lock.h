// The book lock: every copy of the program that edits a book holds it
// shared for its whole run, so that several copies work on one book at
// once (each write is SQLite's transaction of its own), while what needs
// the book alone (a rebuild of the key tables, an upgrade, a repair) takes
// it exclusively for that moment and is told how many other copies stand
// in the way. An older program that holds the lock file exclusively is
// still met as "in use".
//
// It belongs to the book, not to the name the book was reached by: a copy
// started through a symlinked book, a symlinked folder, a bind mount or a
// hard link from another folder is refused as well. Two locks make that so:
// - a shared flock() on <book>.lock beside the book's real location
//   (symlinks followed), taken first, so that a book not created yet is
//   locked before it exists. The file lists the holders' process ids as
//   text, one a line, for people (rewritten by each copy that comes or
//   goes); the holder a refused start names is the one the kernel lists for
//   the lock (/proc/locks), never what the file says, which may be another
//   user's text that the holder could not replace.
// - once the book exists, an open-file-description read lock (F_OFD_SETLK)
//   on the one byte kBookLockByte of the book itself, which every name of
//   the book meets (a hard link too). The book alone is that lock raised to
//   a write lock, which the kernel grants only when no other copy holds the
//   byte, and which leaves the read lock in place when refused. Each holder
//   also holds one byte of its own next to it, by which the holders are
//   counted; their processes cannot be told.
// Neither gets in SQLite's way: SQLite's own locks (fcntl, one transaction
// at a time) lie on bytes 1 GiB to 1 GiB + 510 of the book, so readers that
// take no BookLock (the stock sqlite3 client, read-only command-line uses)
// read a book that a running program holds. An flock() or an OFD lock
// belongs to one open of the file: two BookLocks on one book conflict even
// within one process, and both go when the process ends, however it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "errors/errors.h"
#include "platform/store/record_store.h"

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

// Other copies hold the book, and `work` needs it alone: 70 "Permission
// denied", "QUORVEX.MDB is in use by 2 other copies; <work>", the book's
// file name first.
class BookShared : public RuntimeError {
 public:
  BookShared(const std::filesystem::path& book, int others, const std::string& work);
  int others() const { return others_; }

 private:
  int others_;
};

// The book lies on a network file system and another copy holds it: there
// the kernel's locks cannot be trusted between machines, so the book is not
// shared (70, a Refusal whose note says why and what to do). One copy
// alone still opens it.
class BookOnNetwork : public Refusal {
 public:
  BookOnNetwork(const std::filesystem::path& book, const std::string& fileSystem);
};

// The network file system that statfs()'s f_type `type` names ("NFS",
// "SMB/CIFS", ...), or empty for one on this machine.
std::string NetworkFileSystemName(long type);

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

// The shared lock on a book for a program's run (see the top of this file).
// Taking it never writes to the book; it creates the lock file when
// missing. Raises BookInUse when another holds it exclusively (an older
// program, a copy at work alone that does not finish within a second),
// BookOnNetwork when it lies on a network file system and another copy
// holds it,
// LockFileUnusable for a lock file it cannot use, else RuntimeError (70 a
// folder that cannot take the lock file, 76 no such folder). Released when
// destroyed; the last holder removes the lock file, the others take
// themselves off its list. A process that dies leaves the lock file (and
// its pid in it), which the next holder takes over.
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
  // its own). Raises BookInUse when another holds the book exclusively.
  void holdBook();

  // Raises the lock on the book to exclusive for `work` (the end of the
  // refusal's text), trying for up to `wait`: BookShared with the number
  // of other copies when they still hold it. Without OFD locks (the file
  // system has none) the lock file's holders are counted instead. Needs
  // the book there and held (holdBook); else nothing to do.
  void holdAlone(const std::string& work,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(1000));
  // Back to shared after holdAlone.
  void share();
  // How many other copies hold the book now, by any of its names.
  int otherHolders() const;

  // The lock file of `book`: <book>.lock beside the file the name leads to.
  static std::filesystem::path LockFileOf(const std::filesystem::path& book);

 private:
  void release() noexcept;
  // Rewrites the lock file's list of holders from what the kernel lists,
  // leaving out `leaving` (0: nobody); only in a lock file of our own.
  void writeHolders(long leaving) noexcept;

  std::filesystem::path book_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool owned_ = false;  // the lock file is ours to write and to remove
  int bookFd_ = -1;
  int slot_ = -1;  // the holder byte of ours (book_lock.cpp), -1 for none
  bool alone_ = false;
};

}  // namespace quorvex::store
