#include "batch/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/signal_cleanup.h"
#include "book/book_files.h"
#include "errors/errors.h"

namespace quorvex::batch {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

Output::Output(std::ostream& stream) : stream_(&stream) {}

Output::Output(const std::filesystem::path& path, const std::filesystem::path& bookDir)
    : bookDir_(bookDir) {
  RefuseBookFile(bookDir_, path.string());
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) ThrowErrno(errno, path.string());
  if (exists && S_ISDIR(st.st_mode))
    throw RuntimeError(kErrPathFileAccess, path.string() + " is a folder");

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO: there is nothing to rename over.
    openInPlace(path.string(), false);
    return;
  }
  // Beside the file a link names, so that the rename replaces that file and
  // the link stays.
  std::filesystem::path target = path;
  std::error_code ec;
  if (exists) target = std::filesystem::canonical(path, ec);
  if (ec) ThrowErrno(ec.value(), path.string());
  target_ = target.string();
  std::string temp = target_ + ".XXXXXX";
  int err = 0;
  {
    // Made and registered for removal before a signal can end the process.
    SignalsHeld held;
    fd_ = ::mkstemp(temp.data());
    err = errno;
    if (fd_ >= 0) {
      temp_ = temp;
      RemoveOnSignal(std::filesystem::absolute(temp, ec).string());
    }
  }
  if (fd_ < 0) {
    // A writable file in a folder that takes no new file: written in place,
    // as an editor would, and the caller says so.
    if (exists && (err == EACCES || err == EPERM || err == EROFS)) {
      openInPlace(target_, true);
      return;
    }
    if (err == ENOENT) throw RuntimeError(kErrPathNotFound, target_);
    ThrowErrno(err, target_);
  }
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) {
    err = errno;
    discard();
    ThrowErrno(err, target_);
  }
}

void Output::openInPlace(const std::string& file, bool empty) {
  // Emptied only once the opened file is known not to be one of the book's.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowErrno(errno, file);
  try {
    RefuseBookFile(bookDir_, file, fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (empty && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowErrno(err, file);
  }
  fd_ = fd;
  inPlace_ = empty;
}

void Output::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temp_.empty()) return;
  SignalsHeld held;
  ::unlink(temp_.c_str());
  ForgetRemoveOnSignal();
  temp_.clear();
}

Output::~Output() { discard(); }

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
  if ((inPlace_ || !temp_.empty()) && ::fsync(fd_) != 0) ThrowErrno(errno, target_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, target_);
  if (temp_.empty()) return;
  // Once more before the rename: the name may lead elsewhere by now.
  RefuseBookFile(bookDir_, target_);
  SignalsHeld held;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowErrno(errno, target_);
  ForgetRemoveOnSignal();
  temp_.clear();
}

}  // namespace quorvex::batch
