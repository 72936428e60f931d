#include "book/book_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "book/account_database.h"
#include "book/book_backup.h"
#include "errors/errors.h"

namespace quorvex {

namespace {

namespace fs = std::filesystem;

// SQLite keeps a database's side files under its name and one of these.
constexpr std::array<std::string_view, 3> kSideFileSuffixes = {"-journal", "-wal", "-shm"};

// As many symlinks as the kernel follows in one name.
constexpr int kMaxLinks = 40;

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

std::optional<Identity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

fs::path FolderOf(const fs::path& file) {
  const fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// `name` without a side-file suffix: the database it belongs to.
std::string_view DatabaseOf(std::string_view name) {
  for (std::string_view suffix : kSideFileSuffixes) {
    if (name.size() > suffix.size() && name.ends_with(suffix))
      return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

// A folder holding files of the book, and which of its names are theirs.
struct Place {
  fs::path folder;
  std::optional<Identity> identity;
  std::string database;  // a database there, with its side files
  bool backups = false;  // every backup there, with its side files
  std::string lock;      // the lock file there

  bool holds(std::string_view name) const {
    const std::string_view owner = DatabaseOf(name);
    return (!database.empty() && owner == database) || (backups && IsBackupFileName(owner)) ||
           (!lock.empty() && name == lock);
  }
};

// Where the book's files lie: its folder (the book, the backups); the folder
// of the file a symlinked book leads to, where SQLite keeps the journal;
// and the lock's place.
std::vector<Place> PlacesOf(const fs::path& bookDir) {
  const fs::path book = bookDir / kAccountFileName;
  std::vector<Place> places;
  places.push_back({bookDir, IdentityOf(bookDir), kAccountFileName, true, {}});
  std::error_code ec;
  const fs::path real = fs::canonical(book, ec);
  if (!ec) {
    places.push_back(
        {real.parent_path(), IdentityOf(real.parent_path()), real.filename().string(), false, {}});
  }
  const fs::path lock = store::BookLock::LockFileOf(book);
  places.push_back(
      {FolderOf(lock), IdentityOf(FolderOf(lock)), {}, false, lock.filename().string()});
  return places;
}

// The identities of the book's files that exist now.
std::vector<Identity> ExistingFiles(const std::vector<Place>& places) {
  std::vector<Identity> files;
  auto add = [&files](const fs::path& file) {
    if (const std::optional<Identity> id = IdentityOf(file)) files.push_back(*id);
  };
  for (const Place& place : places) {
    if (!place.identity) continue;
    if (!place.database.empty()) {
      add(place.folder / place.database);
      for (std::string_view suffix : kSideFileSuffixes)
        add(place.folder / (place.database + std::string(suffix)));
    }
    if (!place.lock.empty()) add(place.folder / place.lock);
    if (place.backups) {
      // A folder that cannot be listed still has its names judged below.
      std::error_code ec;
      for (fs::directory_iterator it(place.folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsBackupFileName(DatabaseOf(it->path().filename().string()))) add(it->path());
      }
    }
  }
  return files;
}

// Whether the name `name` in the folder `folder` is one of the book's files.
bool NamedThere(const std::vector<Place>& places, const std::optional<Identity>& folder,
                const std::string& name) {
  if (!folder) return false;
  for (const Place& place : places) {
    if (place.identity == folder && place.holds(name)) return true;
  }
  return false;
}

// Where an open of `path` with O_CREAT would make the file when nothing is
// there: `path` itself, or the name a dangling symlink leads to. nullopt
// when it cannot be created (a missing folder, a loop of links).
std::optional<fs::path> CreationPlace(fs::path path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return path;  // made meanwhile: judged by its name
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return std::nullopt;
    path = target.is_absolute() ? target : FolderOf(path) / target;
  }
  return std::nullopt;
}

[[noreturn]] void Refuse(const std::string& path) {
  throw RuntimeError(kErrFileAlreadyOpen, path + " is one of the account book's files");
}

}  // namespace

void RefuseBookFile(const fs::path& bookDir, const std::string& path, int fd) {
  const std::vector<Place> places = PlacesOf(bookDir);
  std::optional<Identity> file;
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowErrno(errno, path);
    file = IdentityOf(st);
  } else {
    file = IdentityOf(path);
  }
  if (file) {
    for (const Identity& of : ExistingFiles(places)) {
      if (of == *file) Refuse(path);
    }
    // By name too, for a folder whose backups cannot be listed.
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (!ec && IdentityOf(real) == file &&
        NamedThere(places, IdentityOf(FolderOf(real)), real.filename().string()))
      Refuse(path);
    return;
  }
  const std::optional<fs::path> created = CreationPlace(path);
  if (created && NamedThere(places, IdentityOf(FolderOf(*created)), created->filename().string()))
    Refuse(path);
}

}  // namespace quorvex
