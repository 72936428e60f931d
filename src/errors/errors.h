// The platform's run-time errors: one exception type carrying the error
// number, and the fixed English text of each number.
//
// Every failure the program can report (arithmetic out of range, a file or
// printer that cannot be opened, a store that is damaged) is raised as a
// RuntimeError with one of the codes below; an error trap catches it and
// hands the code to the error box. Nothing relies on hardware traps.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvex {

// The codes that the program's own logic raises or tests by name.
enum ErrorCode : int {
  kErrIllegalFunctionCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscriptOutOfRange = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrOutOfStringSpace = 14,
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNameOrNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIO = 57,
  kErrFileAlreadyExists = 58,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrDeviceUnavailable = 68,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrDiskMediaError = 72,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrTableNotFound = 82,
  kErrIndexNotFound = 83,
  kErrNoCurrentRecord = 85,
  kErrDuplicateValue = 86,
  kErrDatabaseNeedsRepair = 88,
  kErrUnprintable = 255,
};

// The text of an error code: the table's text, code 255's text for a code
// without one, and the empty text for code 0.
std::string ErrorText(int code);

// The message of the common error box: the error's text, the separator,
// "Error # " and the code as signed text (a positive code gets a leading
// blank), e.g. "File not found        Error #  53"; a `note` (RuntimeError's)
// on a line of its own under it.
std::string ErrorBoxMessage(int code, const std::string& separator, const std::string& note = {});

// The title of the common error box: "Error" and three blanks.
inline constexpr const char* kErrorBoxTitle = "Error   ";

// A platform run-time error. what() gives the table's text; detail() may
// carry the underlying cause (an errno text, an SQLite message) for logs and
// tests, never for the error box, whose text is fixed by the code. An error
// that has one more line for the user (who holds a file, what a server
// said) gives it as note(); the error box shows it under the message.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int code, std::string detail = {});
  int code() const noexcept { return code_; }
  const std::string& detail() const noexcept { return detail_; }
  virtual const std::string& note() const;

 private:
  int code_;
  std::string detail_;
};

// The error code of the exception being handled; call it only inside a
// catch block. A RuntimeError gives its code, lack of memory 7 "Out of
// memory", anything else 255 "Unprintable error". Every error trap and the
// forms' event loop map what they caught through this one rule.
int CurrentErrorCode();

// The note of the error being handled (RuntimeError::note), empty for any
// other; inside a catch block only.
std::string CurrentErrorNote();

// Maps an errno value from a failed file or device call onto the platform
// code that names it (ENOSPC -> 61, EACCES -> 70, ENOENT -> 53, ...).
int ErrorCodeFromErrno(int err);

// Raises the RuntimeError for errno `err` (see ErrorCodeFromErrno).
[[noreturn]] void ThrowErrno(int err, const std::string& what);

}  // namespace quorvex
