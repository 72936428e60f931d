// Internal to the store: the book's file and what lies beside it, looked at
// before SQLite sees them: its side files (journal, log), its header, the
// creator's lock byte of a file being built, the folder's durability.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvex::store {

std::string JournalPath(const std::filesystem::path& file);
std::string WalPath(const std::filesystem::path& file);

// The byte a creation locks in its temporary file while it builds it (see
// RemoveLeftovers): far past SQLite's own lock bytes at 1 GiB, so the two
// never meet, on NFS neither.
inline constexpr off_t kCreatorByte = off_t{1} << 40;

// The lock of `type` (F_RDLCK, F_WRLCK, F_UNLCK) on the one byte `byte`.
struct flock ByteLock(short type, off_t byte);

// The lock of `type` (F_WRLCK, F_UNLCK) on kCreatorByte.
struct flock CreatorLock(short type);

// What lies beside the file: a journal or a write-ahead log that holds
// anything is a change SQLite has not finished (or another program's work
// in progress); empty ones hold nothing.
struct SideFiles {
  std::uintmax_t journal = 0;  // bytes in <file>-journal
  std::uintmax_t wal = 0;      // bytes in <file>-wal
  bool walThere = false;       // <file>-wal exists, even empty
  bool pending() const { return journal > 0 || wal > 0; }
  // A log, or a journal beside a file SQLite reads in WAL mode (`walMode`,
  // from the header): SQLite recovers it at the first read, and reading it
  // at all puts a -shm beside it. Only a writer may; but while a writer of
  // this program holds the book (`live`, BookFile::writerLive) the side
  // files are its connections' own, kept by SQLite, and nothing waits.
  bool recoveryWaits(bool walMode, bool live) const {
    return !live && (wal > 0 || (journal > 0 && (walMode || walThere)));
  }
  // Nothing beside the file holds any of it, no writer holds it, and SQLite
  // would read it in WAL mode: read it whole (Access::kReadWhole), with no
  // -wal or -shm.
  bool readWhole(bool walMode, bool live) const {
    return !live && journal == 0 && (walMode || walThere);
  }
};

// The side files of `file`; 75 when one is there but is not a regular file.
SideFiles SideFilesOf(const std::filesystem::path& file);

// What the header says beyond what CheckFileHeader refuses.
struct Header {
  bool wal = false;  // read version 2: SQLite reads the file in WAL mode
};

// The file's first page, read (through `fd`, the process's descriptor of
// it: book_file.h) before SQLite sees the file, so that a file that is not
// ours is refused without SQLite ever writing to it (it would turn an empty
// file into a database, or roll back a stray journal): 75 for what is not a
// file, 88 for one that is empty, of another format or
// application, of a version below 1 or past `latest` (RefuseNewerBook), or
// whose header is damaged or is cut short.
Header CheckFileHeader(int fd, const std::filesystem::path& file, const SideFiles& side,
                       std::int32_t latest);

// Refuses (70 and the like) a file, or a folder for its journal, that this
// process cannot write.
void CheckWritable(const std::filesystem::path& file);

// Makes the names in folder `dir` durable.
void SyncDirectory(const std::filesystem::path& dir);

}  // namespace quorvex::store
