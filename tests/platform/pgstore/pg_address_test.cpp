// Which places are server books, and what of an address a message shows:
// never a password, never the options.
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::pgstore {
namespace {

TEST(PgAddress, ServerAddressesAreThoseOfThePostgresqlSchemes) {
  struct Case {
    const char* place;
    bool server;
  };
  const Case cases[] = {
      {"postgresql://host/db", true},
      {"postgres://host/db", true},
      {"postgresql:///db", true},
      {"/home/me/books", false},
      {"books", false},
      {"POSTGRESQL://host/db", false},
      {"postgresql:/host/db", false},
      {"dbname=books host=x", false},
      {"./postgresql://x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsServerAddress(c.place), c.server) << c.place;
}

TEST(PgAddress, TheShownAddressHasNoPasswordAndNoOptions) {
  struct Case {
    const char* address;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://host/db", "postgresql://host/db"},
      {"postgresql://ann@host:5433/db", "postgresql://ann@host:5433/db"},
      {"postgresql://ann:s3cret@host/db", "postgresql://ann@host/db"},
      {"postgres://ann:p%40ss@h1:5432,h2/db", "postgres://ann@h1:5432,h2/db"},
      {"postgresql:///db?host=/tmp/x&password=s3cret", "postgresql:///db"},
      {"postgresql://host/db?sslmode=require#frag", "postgresql://host/db"},
      {"postgresql://ann:s3cret@host", "postgresql://ann@host"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownAddress(c.address), c.shown) << c.address;
    EXPECT_EQ(ShownAddress(c.address).find("s3cret"), std::string::npos);
  }
}

// Refused before any connection is tried: no server is asked (the host
// does not exist) and the message names the way that keeps it secret.
TEST(PgAddress, APasswordInTheAddressIsRefusedBeforeConnecting) {
  for (const char* address : {"postgresql://ann:s3cret@no-such-host.invalid/db",
                              "postgresql://no-such-host.invalid/db?password=s3cret"}) {
    try {
      PgRecordStore store(address, "People", {{"Name", 10}});
      ADD_FAILURE() << "opened " << address;
    } catch (const store::Refusal& e) {
      EXPECT_EQ(e.code(), kErrIllegalFunctionCall) << address;
      EXPECT_NE(e.note().find("~/.pgpass"), std::string::npos) << e.note();
      EXPECT_NE(e.note().find("PGPASSFILE"), std::string::npos) << e.note();
      EXPECT_EQ(e.note().find("s3cret"), std::string::npos) << e.note();
      EXPECT_EQ(std::string(e.detail()).find("s3cret"), std::string::npos) << e.detail();
    }
  }
}

// An address libpq cannot read: refused before any connection, with
// libpq's words.
TEST(PgAddress, AnAddressLibpqCannotReadIsRefusedWithItsWords) {
  for (const char* address :
       {"postgresql://[::1/db", "postgresql://host/db?nosuchoption=1",
        "postgresql://ann:s3cret%zz@host/db", "postgresql://host/db?password=s3cret%zz"}) {
    try {
      PgRecordStore store(address, "People", {{"Name", 10}});
      ADD_FAILURE() << "opened " << address;
    } catch (const store::Refusal& e) {
      EXPECT_EQ(e.code(), kErrIllegalFunctionCall) << address;
      EXPECT_EQ(e.note().rfind(ShownAddress(address) + ": ", 0), 0u) << e.note();
      EXPECT_GT(e.note().size(), ShownAddress(address).size() + 2) << e.note();
      EXPECT_EQ(e.note().find("s3cret"), std::string::npos) << e.note();
      EXPECT_EQ(e.detail().find("s3cret"), std::string::npos) << e.detail();
    }
  }
}

}  // namespace
}  // namespace quorvex::pgstore
