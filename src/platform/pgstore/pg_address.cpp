// Server addresses: which places are server books, and what of an address
// a message may show.
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/pgstore/pg_address.h"
#include "platform/pgstore/pg_errors.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::pgstore {

namespace {

// PQconninfoParse allocates the option array as one block that PQconninfoFree must release. The
// Options pointer does so on the early returns and throws below too.
struct OptionsFree {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// The texts of `address` that may be a password: the one after the user's
// name, and the value of a password option, as typed (libpq quotes a token
// it cannot read as it was typed).
std::vector<std::string> Secrets(std::string_view address) {
  // The texts are kept undecoded, because they are looked for in a message that repeats what was
  // typed.
  std::vector<std::string> out;
  for (std::string_view scheme : kSchemes) {
    if (!address.starts_with(scheme)) continue;
    std::string_view rest = address.substr(scheme.size());
    // The authority ends at the first '/', '?' or '#', so an '@' in the path or the options is not
    // taken for the end of the user part.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view info = authority.substr(0, at);
      if (const std::size_t colon = info.find(':'); colon != std::string_view::npos)
        out.emplace_back(info.substr(colon + 1));
    }
  }
  for (std::size_t p = address.find("password="); p != std::string_view::npos;
       p = address.find("password=", p + 1)) {
    // 9 is the length of "password=". In "password=abc&x=1" the value stops at '&' and gives
    // "abc".
    const std::string_view value = address.substr(p + 9);
    out.emplace_back(value.substr(0, value.find_first_of("&# ")));
  }
  return out;
}

// `message` with every secret of `address` blotted out.
std::string WithoutSecrets(std::string message, std::string_view address) {
  for (const std::string& secret : Secrets(address)) {
    // An empty text is found at any position, so replacing it would not come to an end.
    if (secret.empty()) continue;
    for (std::size_t p = message.find(secret); p != std::string::npos; p = message.find(secret, p))
      message.replace(p, secret.size(), "***");
  }
  return message;
}

}  // namespace

bool IsServerAddress(std::string_view place) {
  for (std::string_view s : kSchemes)
    if (place.starts_with(s)) return true;
  return false;
}

std::string ShownAddress(std::string_view address) {
  for (std::string_view scheme : kSchemes) {
    if (!address.starts_with(scheme)) continue;
    std::string_view rest = address.substr(scheme.size());
    // Cut before the user part is looked at: an option such as "?password=abc" must not reach the
    // shown text.
    rest = rest.substr(0, rest.find_first_of("?#"));  // the options
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
    std::string user;
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view info = authority.substr(0, at);
      // "ann:abc@host" becomes "ann@host"; without a ':' find gives npos and the whole name is
      // kept.
      user = std::string(info.substr(0, info.find(':'))) + "@";  // no password
      authority = authority.substr(at + 1);
    }
    return std::string(scheme) + user + std::string(authority) + std::string(path);
  }
  // Another form of libpq's (key=value): its database and host only.
  char* err = nullptr;
  Options opts(PQconninfoParse(std::string(address).c_str(), &err));
  if (err) PQfreemem(err);
  std::string db, host;
  for (PQconninfoOption* o = opts.get(); o && o->keyword; ++o) {
    if (!o->val) continue;
    if (std::string_view(o->keyword) == "dbname") db = o->val;
    if (std::string_view(o->keyword) == "host") host = o->val;
  }
  return "postgresql://" + (host.find('/') == std::string::npos ? host : "") + "/" + db;
}

// Lets libpq parse the address without connecting, so a password is found wherever the syntax
// allows one: after the user's name, among a URI's options, or as key=value.
void RefusePasswordInAddress(const std::string& address) {
  char* err = nullptr;
  Options opts(PQconninfoParse(address.c_str(), &err));
  if (!opts) {
    // The message is copied before PQfreemem releases it. It may quote part of the address, hence
    // the blotting; err can stay null when libpq runs out of memory.
    const std::string why = err ? WithoutSecrets(OneLine(err), address) : "cannot be read";
    if (err) PQfreemem(err);
    throw store::Refusal(kErrIllegalFunctionCall, ShownAddress(address) + ": " + why);
  }
  // The array ends at a null keyword. Options the address does not set have a null value, and an
  // empty password passes as none.
  for (PQconninfoOption* o = opts.get(); o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val)
      throw store::Refusal(kErrIllegalFunctionCall,
                           ShownAddress(address) +
                               ": the address holds a password; keep it in ~/.pgpass (or the "
                               "file PGPASSFILE names) instead, where no one sees it");
}

}  // namespace quorvex::pgstore
