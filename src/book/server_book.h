// The book's side of a server book: the one place that reaches the server's
// store (platform/pgstore), for book_place, account_database and --check.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/record_store.h"
#include "platform/store/record_table.h"

namespace quorvex::server_book {

// Whether `named` is a server address (postgresql://, postgres://).
bool IsAddress(std::string_view named);
// The address as the user is told of it.
std::string Shown(std::string_view address);
// Why the address cannot be used as typed (a password in it), or nullopt.
std::optional<std::string> Misuse(std::string_view address);
// Whether the server's database holds the book's table.
bool HoldsBook(const std::string& address);
// The book's table People, open in `mode`; pgstore::NoBookThere when there
// is none.
std::unique_ptr<store::RecordTable> Open(const std::string& address, store::OpenMode mode);
// The layout version a server book that opens has.
int LayoutVersion();
// What a server's fault says after the address in a message: the store's
// detail (libpq's words, with what was being done) without the address it
// names itself, so that "<address>: <this>" says it once.
std::string FaultText(const std::string& detail, std::string_view address);
// Makes the book's table with its two indexes, `fill` inserting its
// records, in one transaction.
void Create(const std::string& address, const std::function<void(store::RecordTable&)>& fill);

}  // namespace quorvex::server_book
