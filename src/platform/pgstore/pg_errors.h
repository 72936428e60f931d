// Internal to the server book: how the server's and libpq's failures become
// the book's error numbers (the table at the top of pg_store.h).
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>

namespace quorvex::pgstore {

// libpq's message on one line: its line breaks and tabs as blanks, no
// blanks at either end.
std::string OneLine(std::string_view message);

// The book's error number of a failed statement's SQLSTATE.
int CodeOfSqlState(std::string_view sqlState);

// The book's error number of a connection that could not be made, from
// libpq's message (which carries no SQLSTATE): 70 for authentication, 53
// for a database that is not there, else 68.
int CodeOfConnectFailure(const PGconn* conn, std::string_view message);

}  // namespace quorvex::pgstore
