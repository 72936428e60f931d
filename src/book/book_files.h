// The account book's files and the one rule that keeps the program's own
// writes away from them.
//
// The book's files are QUORVEX.MDB, its -journal, -wal and -shm, its lock
// (store::BookLock::LockFileOf), every backup (IsBackupFileName) and a
// backup's -journal, -wal and -shm. Only the store and the backup write
// them. A text written over one of them would destroy accounts or a copy,
// hand SQLite a journal to roll back into the book, or break the lock; so
// every place that writes a file the user names (the print target, whose
// printer guard this is, and --output) asks RefuseBookFile first.
#pragma once

#include <filesystem>
#include <string>

namespace quorvex {

// Raises RuntimeError 55 "File already open" when writing to `path` (UTF-8,
// relative to the current folder) would reach one of the files of the book
// in `bookDir`; returns when it would not.
// - With `fd` -1, before anything is opened: a file that exists is judged by
//   its device and inode, whatever the name, symlink or hard link it is
//   reached by. A missing one by where it would be created: the identity of
//   the folder (a symlinked folder or bind mount is the same folder) and
//   the name there, dangling symlinks followed. A file of the book that is
//   not there yet (a journal) is so never created.
// - With the descriptor of the opened file: judged by that file's identity,
//   so that a name changed between the check and the open cannot slip a
//   file of the book in. Check again after opening, before writing.
// Nothing is created or changed by the check.
void RefuseBookFile(const std::filesystem::path& bookDir, const std::string& path, int fd = -1);

}  // namespace quorvex
