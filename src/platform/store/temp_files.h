// Internal to the store: files made without ever leaving a half-made one
// under its name: a temporary beside the target that is renamed into place
// when complete, raw copies of bytes, a private scratch folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace quorvex::store {

// Removes a half-built file and its journal unless released. Its open
// descriptor holds the creator's byte (kCreatorByte) until the end.
class TempFile {
 public:
  TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~TempFile();
  TempFile(TempFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_) {
    o.path_.clear();
    o.fd_ = -1;
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  void release() { path_.clear(); }

 private:
  std::string path_;
  int fd_;
};

mode_t CurrentUmask();

// The folder `file` is in; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// A new file beside `file` under the name <namedAfter's name>.XXXXXX, with
// the permission bits `mode`, its creator's byte held (see RemoveLeftovers)
// for as long as the TempFile lives.
TempFile MakeTempBeside(const std::filesystem::path& file, const std::filesystem::path& namedAfter,
                        mode_t mode);

// Renames a finished temporary file to `file`, never replacing one that
// is there (58), and makes the new name durable.
void PutInPlace(TempFile& temp, const std::filesystem::path& file);

// 58 when anything stands under the name `file`.
void RefuseExisting(const std::filesystem::path& file);

// The permission bits (of 0666) of `file`.
mode_t ModeOf(const std::filesystem::path& file);

// Copies the bytes of `from` into the open file `fd` and makes them durable.
void CopyBytes(const std::filesystem::path& from, int fd);
// The same from the open file `in` (read from its start, its offset left
// alone); `what` names it in errors.
void CopyBytes(int in, int fd, const std::string& what);

// A new file `to` (mode 0600, which must not exist) with the bytes of `from`.
void CopyRaw(const std::filesystem::path& from, const std::filesystem::path& to);
// The same from the open file `in`, named `what` in errors.
void CopyRaw(int in, const std::string& what, const std::filesystem::path& to);

// A private folder in the system's temporary folder, removed with what it
// holds when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorvex::store
