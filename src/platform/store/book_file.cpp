/*
 * Shares one BookFile per open file within the process, found by device and inode, so two names of
 * the same file meet in one descriptor. The registry holds weak pointers: callers own the object,
 * and its destructor removes the entry. A lock on that descriptor marks a live writer to other
 * processes, while a count tracks the holds inside this one.
 */
#include "platform/store/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "errors/errors.h"
#include "platform/store/book_lock.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_files.h"

namespace quorvex::store {

namespace {

std::mutex registryMutex;

// The live descriptors by device and inode.
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<BookFile>>& Registry() {
  // Never deleted, so a BookFile destroyed while the program exits still finds the map.
  static auto* registry = new std::map<std::pair<dev_t, ino_t>, std::weak_ptr<BookFile>>;
  return *registry;
}

struct flock WriterByte(short type) {
  return ByteLock(type, kWalWriterByte);
}

}  // namespace

std::shared_ptr<BookFile> BookFile::Of(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::lock_guard<std::mutex> hold(registryMutex);
  auto& registry = Registry();
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    // A handle of this process has it: no descriptor is opened (nor closed).
    if (auto it = registry.find({st.st_dev, st.st_ino}); it != registry.end())
      if (auto live = it->second.lock()) return live;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the S_ISREG test below then
  // rejects it.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailErrno(errno, "open " + name);
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    FailErrno(err, "read " + name);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw RuntimeError(kErrPathFileAccess, name + " is not a file");
  }
  const std::pair key{st.st_dev, st.st_ino};
  if (auto it = registry.find(key); it != registry.end()) {
    // The extra descriptor is kept until the destructor, as closing it would drop any classic
    // fcntl locks the process has on the file.
    if (auto live = it->second.lock()) {
      // Renamed in between onto a book this process has open.
      live->spare_.push_back(fd);
      return live;
    }
  }
  std::shared_ptr<BookFile> made(new BookFile(fd, st.st_dev, st.st_ino));
  registry[key] = made;
  return made;
}

BookFile::~BookFile() {
  {
    std::lock_guard<std::mutex> hold(registryMutex);
    auto& registry = Registry();
    // Another thread may have registered a new BookFile under this key by now; that live entry
    // must stay.
    if (auto it = registry.find({dev_, ino_}); it != registry.end() && it->second.expired())
      registry.erase(it);
  }
  for (int spare : spare_) ::close(spare);
  ::close(fd_);
}

bool BookFile::holdWriter() {
  std::lock_guard<std::mutex> hold(registryMutex);
  // Only the first hold takes the lock, a shared one so that several processes can have it; on
  // failure the count stays 0.
  if (writers_ == 0) {
    struct flock l = WriterByte(F_RDLCK);
    if (::fcntl(fd_, F_OFD_SETLK, &l) != 0) return false;
  }
  ++writers_;
  return true;
}

void BookFile::releaseWriter() {
  std::lock_guard<std::mutex> hold(registryMutex);
  if (writers_ == 0 || --writers_ > 0) return;
  struct flock l = WriterByte(F_UNLCK);
  ::fcntl(fd_, F_OFD_SETLK, &l);
}

bool BookFile::writerLive(int own) const {
  {
    std::lock_guard<std::mutex> hold(registryMutex);
    // Two holds with `own` 1 give true at once; the probe below cannot see locks made through this
    // same descriptor.
    if (writers_ > own) return true;
  }
  // Another open file description's read lock stands in the way of a
  // write lock: some writer holds the mark.
  struct flock probe = WriterByte(F_WRLCK);
  return ::fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool BookFile::oneName() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && st.st_nlink == 1;
}

std::filesystem::path RealPath(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(file, ec);
  return ec ? file : real;
}

bool LocalFileSystem(int fd) {
  struct statfs where {};
  // A failed fstatfs counts as not local.
  return fd >= 0 && ::fstatfs(fd, &where) == 0 &&
         NetworkFileSystemName(static_cast<long>(where.f_type)).empty();
}

}  // namespace quorvex::store
