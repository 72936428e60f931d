// Internal to the store: the one descriptor of a book file that the whole
// process reads through, and the mark of a live writer in WAL mode.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's included. In WAL mode every connection holds a shared lock
// on the book for as long as it is open; a connection whose lock was dropped
// could find itself the last one at its close and delete the -wal and -shm
// that the others still use. So the store never opens and closes a
// descriptor of a book beside a connection of its own: it reads the header,
// copies raw bytes and holds the writer mark through one descriptor per
// book (device and inode) that lives as long as a handle of the process is
// on the book, and is closed only after the last one's connection.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace quorvex::store {

// The byte of the book a read-write handle holds (an open-file-description
// read lock) for its life on a local file system: a -wal beside the book
// belongs to a live writer while anyone holds it, to a writer that died (or
// another program) when nobody does. Beside the creator's byte (1 << 40)
// and the book lock's bytes after it, far past SQLite's own.
inline constexpr off_t kWalWriterByte = (off_t{1} << 40) - 1;

class BookFile {
 public:
  // The process's descriptor of `file`, opened (read-only, non-blocking: a
  // FIFO gives its error at once) when no handle of the process has it yet.
  // 75 for what is not a regular file, errno's failure else ("open FILE").
  static std::shared_ptr<BookFile> Of(const std::filesystem::path& file);

  ~BookFile();
  BookFile(const BookFile&) = delete;
  BookFile& operator=(const BookFile&) = delete;

  int fd() const { return fd_; }

  // Marks a live writer (counted: several handles of the process share the
  // one lock); false when the file system takes no such lock.
  bool holdWriter();
  void releaseWriter();
  // Whether the book has one name only: a log (-wal, -shm) is found by the
  // name SQLite opened the book by, so a book reached by hard links (or a
  // bind mount, which no check finds: see record_store.h) must not be in
  // WAL mode.
  bool oneName() const;

  // Whether a writer, of this process or another, holds the mark, besides
  // the `own` marks (0 or 1) the caller holds itself.
  bool writerLive(int own = 0) const;

 private:
  BookFile(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino) {}
  int fd_;
  dev_t dev_;
  ino_t ino_;
  int writers_ = 0;
  // Descriptors of this inode opened in a race with another name of it:
  // closed with this one, never before.
  std::vector<int> spare_;
};

// The name SQLite is given for `file`: every symbolic link followed, so
// that each name of the book by links finds the same log; `file` itself
// when that fails (the open then fails on its own).
std::filesystem::path RealPath(const std::filesystem::path& file);

// Whether the open file `fd` lies on this machine's own file system (not
// one that reaches another machine: book_lock.h): only there may a book be
// in WAL mode.
bool LocalFileSystem(int fd);

}  // namespace quorvex::store
