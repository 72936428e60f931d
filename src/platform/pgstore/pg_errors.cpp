#include "platform/pgstore/pg_errors.h"

#include <array>

#include "errors/errors.h"

namespace quorvex::pgstore {

std::string OneLine(std::string_view message) {
  std::string out;
  for (char c : message) {
    const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out.push_back(blank ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int CodeOfSqlState(std::string_view s) {
  if (s.size() != 5) return kErrDeviceIO;  // no SQLSTATE: the connection failed
  if (s == "23505") return kErrDuplicateValue;
  if (s == "42P01") return kErrTableNotFound;
  if (s == "42P06" || s == "42P07") return kErrFileAlreadyExists;  // Create met another
  if (s == "53100") return kErrDiskFull;
  if (s == "53200") return kErrOutOfMemory;
  if (s == "53300") return kErrDeviceUnavailable;         // too many connections
  if (s == "57014") return kErrDeviceTimeout;             // statement_timeout
  if (s == "57P01" || s == "57P02") return kErrDeviceIO;  // the server shut down
  if (s == "57P03") return kErrDeviceUnavailable;         // starting up, shutting down
  if (s == "22003") return kErrOverflow;                  // the record count's integer
  // Locks another handle held too long, deadlocks, conflicts, a read-only
  // transaction's write, rights refused.
  if (s == "55P03" || s == "40001" || s == "40P01" || s == "25006" || s == "42501")
    return kErrPermissionDenied;
  const std::string_view cls = s.substr(0, 2);
  if (cls == "28") return kErrPermissionDenied;  // authorization
  if (cls == "08") return kErrDeviceIO;          // the connection
  if (cls == "58") return kErrDeviceIO;          // the server's own files
  // A layout changed by hand (a column gone, a wrong type), data the server
  // finds corrupt, or a value the database's encoding cannot hold.
  return kErrDatabaseNeedsRepair;
}

int CodeOfConnectFailure(const PGconn* conn, std::string_view message) {
  // The server asked for a password and refused what it got, or got none:
  // told apart from a server out of reach whatever language the messages are in.
  if (conn && (PQconnectionNeedsPassword(conn) || PQconnectionUsedPassword(conn)))
    return kErrPermissionDenied;
  // English, as libpq and the server write it in every locale the program
  // does not translate; the rest is taken for a server out of reach.
  static constexpr std::array<std::string_view, 6> kAuth = {
      "authentication failed", "password",     "pg_hba.conf", "role \"",
      "permission denied",     "not permitted"};
  for (std::string_view a : kAuth)
    if (message.find(a) != std::string_view::npos) return kErrPermissionDenied;
  if (message.find("database \"") != std::string_view::npos &&
      message.find("does not exist") != std::string_view::npos)
    return kErrFileNotFound;
  return kErrDeviceUnavailable;
}

}  // namespace quorvex::pgstore
