/*
 * Translates between numeric error codes, their texts, C++ exceptions and errno values. ThrowErrno
 * turns a system error into a RuntimeError carrying a code; a catch handler later gets the code
 * back through CurrentErrorCode, and ErrorBoxMessage turns it into the text to display. The two
 * Current functions inspect the exception being handled, so they may be called only while one is.
 */
#include "errors/errors.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <new>

namespace quorvex {

namespace {

const std::map<int, const char*>& ErrorTable() {
  // Built on the first call, so an error raised during static initialisation still finds its text.
  static const std::map<int, const char*> table = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {82, "Table not found"},
      {83, "Index not found"},
      {85, "No current record"},
      {86, "Duplicate value for unique index"},
      {88, "Database needs repair"},
      {255, "Unprintable error"},
  };
  return table;
}

}  // namespace

std::string ErrorText(int code) {
  if (code == 0) return {};
  const auto& table = ErrorTable();
  auto it = table.find(code);
  // Entry 255 is the fallback for unknown codes and must stay in the table, or at() would throw.
  return it != table.end() ? it->second : table.at(255);
}

std::string ErrorBoxMessage(int code, const std::string& separator, const std::string& note) {
  // The blank stands where a minus sign would: 53 gives "Error #  53" with two blanks, -1 gives
  // "Error # -1".
  std::string sign = code >= 0 ? " " : "";
  std::string text = ErrorText(code) + separator + "Error # " + sign + std::to_string(code);
  if (!note.empty()) text.append("\n\r").append(note);
  return text;
}

// what() yields only the table text for the code; the detail is kept apart from it.
RuntimeError::RuntimeError(int code, std::string detail)
    : std::runtime_error(ErrorText(code)), code_(code), detail_(std::move(detail)) {}

const std::string& RuntimeError::note() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  return none;
}

std::string CurrentErrorNote() {
  try {
    // Rethrows the current exception to find its type; with none being handled, a bare throw ends
    // the program through std::terminate.
    throw;
  } catch (const RuntimeError& e) {
    return e.note();
  } catch (...) {
    return {};
  }
}

int CurrentErrorCode() {
  try {
    throw;
  } catch (const RuntimeError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    // bad_alloc carries no code of its own, so it is given one here; other foreign exceptions
    // become kErrUnprintable.
    return kErrOutOfMemory;
  } catch (...) {
    return kErrUnprintable;
  }
}

int ErrorCodeFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file size limit: for the user, the disk is full
      return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EISDIR:
      return kErrPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
      return kErrBadFileName;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case ENOMEM:
      return kErrOutOfMemory;
    case ENXIO:
    case ENODEV:
      return kErrDeviceUnavailable;
    case ETIMEDOUT:
      return kErrDeviceTimeout;
    case EEXIST:
      return kErrFileAlreadyExists;
    case EIO:
      return kErrDeviceIO;
    default:
      // An errno value without a case of its own is reported like EISDIR.
      return kErrPathFileAccess;
  }
}

void ThrowErrno(int err, const std::string& what) {
  // The detail reads as `what`, a colon and the system's own wording, which keeps apart errno
  // values that share one code.
  throw RuntimeError(ErrorCodeFromErrno(err), what + ": " + std::strerror(err));
}

}  // namespace quorvex
