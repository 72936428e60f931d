#include "batch/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "accountbook/book_backup.h"
#include "platform/errors/errors.h"

namespace quorvex::batch {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Whether `path` names one of the files that go with the book: its journal,
// its lock, a backup copy. Writing there would take the running program's
// lock or hand SQLite a journal to roll back, or destroy a backup.
bool IsBookCompanion(const std::filesystem::path& path, const std::filesystem::path& book) {
  const std::string name = path.filename().string(), base = book.filename().string();
  const bool companion = name == base + "-journal" || name == base + "-wal" ||
                         name == base + "-shm" || name == base + ".lock" ||
                         IsBackupFileName(name);
  if (!companion) return false;
  struct stat folder {}, bookFolder {};
  return ::stat(FolderOf(path).c_str(), &folder) == 0 &&
         ::stat(FolderOf(book).c_str(), &bookFolder) == 0 && SameFile(folder, bookFolder);
}

}  // namespace

Output::Output(std::ostream& stream) : stream_(&stream) {}

Output::Output(const std::filesystem::path& path, const std::filesystem::path& book) {
  struct stat st {}, bookSt {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) ThrowErrno(errno, path.string());
  if (exists && ::stat(book.c_str(), &bookSt) == 0 && SameFile(st, bookSt))
    throw RuntimeError(kErrFileAlreadyOpen, path.string() + " is the account book");
  // A link is judged by the file it names.
  std::error_code resolved;
  const std::filesystem::path named = std::filesystem::weakly_canonical(path, resolved);
  if (IsBookCompanion(resolved ? path : named, book))
    throw RuntimeError(kErrFileAlreadyOpen, path.string() + " belongs to the account book");
  if (exists && S_ISDIR(st.st_mode))
    throw RuntimeError(kErrPathFileAccess, path.string() + " is a folder");

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO: there is nothing to rename over.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) ThrowErrno(errno, path.string());
    return;
  }
  // Beside the file a link names, so that the rename replaces that file and
  // the link stays.
  std::filesystem::path target = path;
  std::error_code ec;
  if (exists) target = std::filesystem::canonical(path, ec);
  if (ec) ThrowErrno(ec.value(), path.string());
  target_ = target.string();
  temp_ = target_ + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    // A writable file in a folder that is not: written in place, as any
    // editor would.
    if (exists && (err == EACCES || err == EPERM || err == EROFS)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      if (fd_ >= 0) return;
    }
    if (err == ENOENT) throw RuntimeError(kErrPathNotFound, target_);
    ThrowErrno(err, target_);
  }
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) ThrowErrno(errno, target_);
}

Output::~Output() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void CheckStream(std::ostream& stream) {
  if (stream) return;
  // The system's reason when the stream's last write set one (a full disk).
  if (errno != 0) ThrowErrno(errno, "standard output");
  throw RuntimeError(kErrDeviceIO, "standard output");
}

void Output::write(std::string_view text) {
  if (stream_) {
    errno = 0;
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    CheckStream(*stream_);
    return;
  }
  buffer_.append(text);
  if (buffer_.size() >= kBufferSize) flushBuffer();
}

void Output::flushBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, target_.empty() ? "output" : target_);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void Output::commit() {
  if (stream_) {
    errno = 0;
    stream_->flush();
    CheckStream(*stream_);
    return;
  }
  flushBuffer();
  if (!temp_.empty() && ::fsync(fd_) != 0) ThrowErrno(errno, target_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, target_);
  if (temp_.empty()) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowErrno(errno, target_);
  temp_.clear();
}

}  // namespace quorvex::batch
