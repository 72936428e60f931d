#include "platform/store/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/store_errors.h"
#include "platform/store/store_schema.h"

namespace quorvex::store {

namespace {

// Whether `name` is exactly <base>.XXXXXX as mkstemp() makes it.
bool IsTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 7 || name.substr(0, base.size()) != base ||
      name[base.size()] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Whether the file at `fd` is in a state only a creation leaves it in: empty
// (just made), an SQLite database still marked kBuildingId, or a first page
// not written yet (a build whose cache spilled other pages first) with the
// journal that such a spill always writes beside it. A finished book, the
// user's copy of one under a look-alike name included, is none of these.
bool LooksHalfBuilt(int fd, const struct stat& st, const std::filesystem::path& path) {
  if (st.st_size == 0) return true;
  unsigned char head[72] = {};
  if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  if (std::memcmp(head, "SQLite format 3", 16) == 0) {
    // The application id, big-endian at offset 68.
    const std::uint32_t id = (std::uint32_t{head[68]} << 24) | (std::uint32_t{head[69]} << 16) |
                             (std::uint32_t{head[70]} << 8) | head[71];
    return static_cast<std::int32_t>(id) == kBuildingId;
  }
  struct stat journal {};
  return std::all_of(head, head + 16, [](unsigned char c) { return c == 0; }) &&
         ::stat(JournalPath(path).c_str(), &journal) == 0 && journal.st_size > 0;
}

// A temporary file of a creation that is over: a regular file that looks
// half built and whose creator no longer holds its byte.
bool IsDeadCreation(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LooksHalfBuilt(fd, st, path);
  struct flock probe = CreatorLock(F_WRLCK);
  if (dead) dead = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
  ::close(fd);
  return dead;
}

std::uint32_t BigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::string JournalPath(const std::filesystem::path& file) { return file.string() + "-journal"; }

std::string WalPath(const std::filesystem::path& file) { return file.string() + "-wal"; }

struct flock ByteLock(short type, off_t byte) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = byte;
  l.l_len = 1;
  return l;
}

struct flock CreatorLock(short type) {
  return ByteLock(type, kCreatorByte);
}

SideFiles SideFilesOf(const std::filesystem::path& file) {
  SideFiles side;
  auto size = [](const std::string& path, bool* there) -> std::uintmax_t {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) FailErrno(errno, "find " + path);
      return 0;
    }
    if (there) *there = true;
    // SQLite would follow a link or fail on a folder; neither is ours to judge.
    if (!S_ISREG(st.st_mode)) throw RuntimeError(kErrPathFileAccess, path + " is not a file");
    return static_cast<std::uintmax_t>(st.st_size);
  };
  side.journal = size(JournalPath(file), nullptr);
  side.wal = size(WalPath(file), &side.walThere);
  return side;
}

Header CheckFileHeader(int fd, const std::filesystem::path& file, const SideFiles& side,
                       std::int32_t latest) {
  const std::string name = file.string();
  struct stat st {};
  unsigned char h[100];
  ssize_t got = -1;
  if (::fstat(fd, &st) != 0) FailErrno(errno, "read " + name);
  if (!S_ISREG(st.st_mode)) throw RuntimeError(kErrPathFileAccess, name + " is not a file");
  got = ::pread(fd, h, sizeof h, 0);
  if (got < 0) FailErrno(errno, "read " + name);
  if (st.st_size == 0) NeedsRepair(name + " is empty");
  if (got < static_cast<ssize_t>(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0)
    NeedsRepair(name + " is not a database");
  if (static_cast<std::int32_t>(BigEndian(h + 68, 4)) != kApplicationId)
    NeedsRepair(name + " belongs to another program");
  const auto version = static_cast<std::int32_t>(BigEndian(h + 60, 4));
  if (version > latest) RefuseNewerBook(file.filename().string(), file, version, latest);
  if (version < kSchemaVersion) NeedsRepair(name + " was made by another version of this program");
  std::uint32_t pageSize = BigEndian(h + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    NeedsRepair(name + " has a damaged header");
  // The page count in the header is valid when the change counter matches
  // the version-valid-for number. A file shorter than that count has been
  // cut off; SQLite would only notice on reading the missing pages. While a
  // journal or log is there, it (not the header) knows the right size.
  std::uint32_t pages = BigEndian(h + 28, 4);
  if (!side.pending() && pages != 0 && BigEndian(h + 92, 4) == BigEndian(h + 24, 4) &&
      static_cast<std::uint64_t>(st.st_size) < static_cast<std::uint64_t>(pages) * pageSize)
    NeedsRepair(name + " is cut short");
  return Header{h[19] == 2};
}

void CheckWritable(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  if (::access(file.c_str(), W_OK) != 0) FailErrno(errno, "write " + file.string());
  // The journal is made beside the file, so the folder must be writable too.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) FailErrno(errno, "write in " + dir.string());
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailErrno(errno, "open " + dir.string());
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) FailErrno(err, "sync " + dir.string());
}

void RecordStore::RemoveLeftovers(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  const std::string base = file.filename().string();
  std::error_code ec;
  std::vector<std::filesystem::path> dead, journals;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    constexpr std::string_view kJournal = "-journal";
    if (IsTemporaryName(name, base)) {
      if (IsDeadCreation(entry.path())) dead.push_back(entry.path());
    } else if (name.size() > kJournal.size() && name.ends_with(kJournal) &&
               IsTemporaryName(std::string_view(name).substr(0, name.size() - kJournal.size()),
                               base)) {
      journals.push_back(entry.path());
    }
  }
  for (const auto& path : dead) {
    ::unlink(path.c_str());
    ::unlink(JournalPath(path).c_str());
  }
  // A journal whose file is gone belongs to no creation any more.
  for (const auto& journal : journals) {
    std::string owner = journal.string();
    owner.resize(owner.size() - 8);
    struct stat st {};
    if (::lstat(owner.c_str(), &st) != 0 && errno == ENOENT) ::unlink(journal.c_str());
  }
}

}  // namespace quorvex::store
