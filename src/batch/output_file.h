// Where a command's text goes: standard output, or the file of --output.
//
// A file that is missing or a regular file is written under a temporary
// name beside it and renamed over it only when the whole text is written
// and on the disk: an error (a full disk) leaves the old file as it was and
// no fragment, and so does a termination signal (signal_cleanup.h). A
// regular file in a folder that takes no new file cannot be replaced so:
// it is written in place, and writesInPlace() says so for the caller to
// tell the user. A link is followed to the file it names. Anything else (a
// device such as /dev/null, a FIFO) cannot be replaced and is written as it
// is. The account book's files (RefuseBookFile: the book, its journal,
// lock and backups, by any name or link) are refused with 55 "File already
// open" before anything is created or written; a missing folder is 76.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace quorvex::batch {

// Raises RuntimeError when `stream` failed: its errno's code, else 57.
// Clear errno before the writes it judges.
void CheckStream(std::ostream& stream);

class Output {
 public:
  // Standard output (or any stream).
  explicit Output(std::ostream& stream);
  // The file `path`; `bookDir` is the account book's folder. Raises
  // RuntimeError.
  Output(const std::filesystem::path& path, const std::filesystem::path& bookDir);
  ~Output();  // removes an uncommitted temporary file
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Raises RuntimeError when the text cannot be written.
  void write(std::string_view text);
  // Puts the text in place; raises RuntimeError.
  void commit();
  // The file is written in place, not replaced at commit: its folder takes
  // no new file. An error on the way leaves it part written.
  bool writesInPlace() const { return inPlace_; }

 private:
  void flushBuffer();
  // Opens an existing file to write over it; `empty`: a regular file to be
  // emptied first.
  void openInPlace(const std::string& file, bool empty);
  // Closes the output and removes the temporary file, if any.
  void discard();

  std::ostream* stream_ = nullptr;
  std::filesystem::path bookDir_;
  int fd_ = -1;
  bool inPlace_ = false;
  std::string target_;  // the file renamed onto at commit; empty when written directly
  std::string temp_;
  std::string buffer_;
};

}  // namespace quorvex::batch
