// Where a command's text goes: standard output, or the file of --output.
//
// A file that is missing or a regular file is written under a temporary
// name beside it and renamed over it only when the whole text is written
// and on the disk: an error (a full disk) leaves the old file as it was and
// no fragment (a file in a folder that cannot take a new file is written in
// place). A link is followed to the file it names. Anything else (a
// device such as /dev/null, a FIFO) cannot be replaced and is written as it
// is. The account book itself, by any name, and the files that go with it
// (its journal, its lock, its backup copies) are refused with 55 "File
// already open" before anything is written; a missing folder is 76.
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
  // The file `path`; `book` is the account book's path. Raises RuntimeError.
  Output(const std::filesystem::path& path, const std::filesystem::path& book);
  ~Output();  // removes an uncommitted temporary file
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Raises RuntimeError when the text cannot be written.
  void write(std::string_view text);
  // Puts the text in place; raises RuntimeError.
  void commit();

 private:
  void flushBuffer();

  std::ostream* stream_ = nullptr;
  int fd_ = -1;
  std::string target_;  // the file renamed onto at commit; empty when written directly
  std::string temp_;
  std::string buffer_;
};

}  // namespace quorvex::batch
