/*
 * Makes new files for the store so that a name is taken only when nothing else stands under it,
 * and copies whole files byte by byte. A build goes through MakeTempBeside, which creates a locked
 * temporary in the target's own folder, and ends in PutInPlace, which moves it to its final name
 * and syncs the folder. If the work throws in between, the TempFile's destructor removes what was
 * built. The raw copies share one read and write loop, and system call failures are thrown as
 * errors.
 */
#include "platform/store/temp_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include "errors/errors.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_files.h"

namespace quorvex::store {

// An empty path means the file was released or moved from, so nothing is unlinked.
TempFile::~TempFile() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
    ::unlink((path_ + "-journal").c_str());
  }
  // Closed last, since closing can drop the creator's lock: the name is gone before the lock is.
  if (fd_ >= 0) ::close(fd_);
}

mode_t CurrentUmask() {
  // umask can only be read by setting it, so the old mask is put back at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

TempFile MakeTempBeside(const std::filesystem::path& file, const std::filesystem::path& namedAfter,
                        mode_t mode) {
  // With file /a/new and namedAfter /b/book this gives /a/book.XXXXXX; mkstemp then writes the
  // real name over the X's in place.
  std::string pattern = (FolderOf(file) / (namedAfter.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (errno == ENOENT) throw RuntimeError(kErrPathNotFound, FolderOf(file).string());
    FailErrno(errno, "create " + file.string());
  }
  TempFile temp(pattern, fd);
  // Best effort: without it a leftover sweep could take this file for dead.
  struct flock hold = CreatorLock(F_WRLCK);
  ::fcntl(fd, F_OFD_SETLK, &hold);
  // fchmod ignores the umask, so a caller that wants it applied must clear those bits from mode
  // first.
  if (::fchmod(fd, mode) != 0) FailErrno(errno, "create " + file.string());
  return temp;
}

void PutInPlace(TempFile& temp, const std::filesystem::path& file) {
  if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    int err = errno;
    if (err == EEXIST) throw RuntimeError(kErrFileAlreadyExists, file.string());
    if (err != EINVAL && err != ENOSYS) FailErrno(err, "rename to " + file.string());
    // A file system without renameat2: a hard link never replaces either.
    if (::link(temp.path().c_str(), file.c_str()) != 0) {
      err = errno;
      if (err == EEXIST) throw RuntimeError(kErrFileAlreadyExists, file.string());
      FailErrno(err, "link to " + file.string());
    }
    ::unlink(temp.path().c_str());
  }
  // The temporary name is gone by now; the descriptor and its lock stay until the TempFile is
  // destroyed.
  temp.release();
  SyncDirectory(FolderOf(file));
}

void RefuseExisting(const std::filesystem::path& file) {
  struct stat st {};
  // lstat does not follow links, so even a dangling symbolic link counts as existing.
  if (::lstat(file.c_str(), &st) == 0) throw RuntimeError(kErrFileAlreadyExists, file.string());
  if (errno != ENOENT) FailErrno(errno, "find " + file.string());
}

mode_t ModeOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) FailErrno(errno, "find " + file.string());
  // Mode 0755 gives 0644: execute and set-id bits are dropped.
  return st.st_mode & 0666;
}

void CopyBytes(int in, int fd, const std::string& what) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0;;) {
    // pread: the descriptor may be the book's shared one (book_file.h),
    // whose offset is nobody's to move.
    const ssize_t got = ::pread(in, buffer.data(), buffer.size(), at);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      FailErrno(errno, "read " + what);
    }
    for (ssize_t done = 0; done < got;) {
      // A write may take less than asked: after 4096 of 65536 bytes, the next starts at 4096 with
      // 61440 left.
      const ssize_t put = ::write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        FailErrno(errno, "copy " + what);
      }
      done += put;
    }
    at += got;
  }
  if (::fsync(fd) != 0) FailErrno(errno, "copy " + what);
}

void CopyBytes(const std::filesystem::path& from, int fd) {
  int in = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) FailErrno(errno, "open " + from.string());
  try {
    CopyBytes(in, fd, from.string());
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

namespace {

// A new file `to` (mode 0600) that `copy` fills.
void CopyRawWith(const std::function<void(int)>& copy, const std::filesystem::path& to) {
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) FailErrno(errno, "create " + to.string());
  try {
    copy(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace

void CopyRaw(const std::filesystem::path& from, const std::filesystem::path& to) {
  CopyRawWith([&](int fd) { CopyBytes(from, fd); }, to);
}

void CopyRaw(int in, const std::string& what, const std::filesystem::path& to) {
  CopyRawWith([&](int fd) { CopyBytes(in, fd, what); }, to);
}

ScratchDir::ScratchDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "quorvex-recovery-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) FailErrno(errno, "make a folder in " + base.string());
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace quorvex::store
