#include "book/server_book.h"

#include "errors/errors.h"

namespace quorvex::server_book {

// Until the server's store is merged in: addresses are told apart, and
// every use of one says that this build cannot reach a server.
namespace {
[[noreturn]] void NotBuiltIn() {
  throw RuntimeError(kErrDeviceUnavailable, "this build has no server store");
}
}  // namespace

bool IsAddress(std::string_view named) {
  return named.starts_with("postgresql://") || named.starts_with("postgres://");
}
std::string Shown(std::string_view address) { return std::string(address); }
std::optional<std::string> Misuse(std::string_view) { return std::nullopt; }
bool HoldsBook(const std::string&) { NotBuiltIn(); }
std::unique_ptr<store::RecordTable> Open(const std::string&, store::OpenMode) { NotBuiltIn(); }
int LayoutVersion() { NotBuiltIn(); }
void Create(const std::string&, const std::function<void(store::RecordTable&)>&) { NotBuiltIn(); }

}  // namespace quorvex::server_book
