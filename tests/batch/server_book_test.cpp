// The commands on a book on a PostgreSQL server, as the user runs them:
// every report as it comes from a file book holding the same accounts,
// --check's notes, --import, and the faults of a server that cannot serve.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_support.h"
#include "batch/book_reports.h"
#include "book/test_places.h"

namespace quorvex::testing {
namespace {

std::string Usage(const std::string& what) {
  return "quorvex: " + what + "\nTry 'quorvex --help' for more information.\n";
}

// `text` with every `from` made `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

int Occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

std::vector<std::string> With(std::vector<std::string> args, const BookPlace& place) {
  args.push_back("--book");
  args.push_back(PlaceArgument(place));
  return args;
}

TEST(ServerBookCommands, EveryReportIsTheFileBooksByteForByte) {
  QUORVEX_NEED_BACKEND(Backend::kServer);
  Account gamma = WorkedExample("Gamma");
  gamma.DebtorName = "D\x81rer";  // ü: the code page's text through the server's UTF-8
  gamma.Date[1] = "13-01-1993";   // a date that does not convert: the figures stop there
  const std::vector<Account> accounts = {WorkedExample("Alpha"), WorkedExample("Beta"), gamma};
  const BookPlace file = FreshPlace(Backend::kFile), server = FreshPlace(Backend::kServer);
  WriteBook(file, accounts);
  WriteBook(server, accounts);
  const fs::path here = FreshDir("server-run");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--statement"},
           {"--statement", "Al"},
           {"--statement", "Zed"},
           {"--csv"},
           {"--csv", "accounts", "--no-formula-guard"},
           {"--json"},
           {"--json", "accounts", "--dates", "iso"},
           {"--payoff", "Alpha", "--as-of", "04-01-1993"},
           {"--payoff", "alph", "--as-of", "04-01-1993", "--json"},
           {"--payoff", "Gamma", "--as-of", "04-01-1993", "--debtor", "D\u00fcrer"},
           {"--plan", "Beta", "--payment", "100"},
           {"--plan", "Beta", "--receipts", "12", "--csv"},
       }) {
    std::string shown;
    for (const std::string& a : args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const CommandResult want = RunQuorvex(here, With(args, file));
    const CommandResult got = RunQuorvex(here, With(args, server));
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(got.out == want.out) << got.out;
    EXPECT_EQ(got.err, Replaced(want.err, file.shownName(), server.shownName()));
  }
  // The statement of one account is the print menu's, from either book.
  const CommandResult one = RunQuorvex(here, With({"--statement", "Alpha"}, server));
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, batch::StatementDocument(WorkedExample("Alpha").record(), StatementDay()));
}

TEST(ServerBookCommands, CheckSaysTheLayoutVersionAndTheKeyOrders) {
  QUORVEX_NEED_BACKEND(Backend::kServer);
  const BookPlace server = FreshPlace(Backend::kServer);
  WriteBook(server, {WorkedExample("Alpha"), WorkedExample("Beta")});
  const std::string book = server.shownName();
  const CommandResult r = RunQuorvex(FreshDir("server-run"), With({"--check"}, server));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, book + ": note: server book of layout version 2\n" + book +
                       ": note: key orders CusNameIndex and DebtorNameIndex checked against every "
                       "record\n" +
                       book + ": sound, 2 accounts\n");
  EXPECT_EQ(r.status, 0);
  const CommandResult json =
      RunQuorvex(FreshDir("server-run"), With({"--check", "--json"}, server));
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"notes\": [\"server book of layout version 2\", \"key orders "
                          "CusNameIndex and DebtorNameIndex checked against every record\"]"),
            std::string::npos)
      << json.out;
}

TEST(ServerBookCommands, ImportGoesIntoAServerBookButMakesNone) {
  QUORVEX_NEED_BACKEND(Backend::kServer);
  const fs::path here = FreshDir("server-run");
  WriteFile(here / "accounts.csv",
            "Creditor,Debtor,Beginning balance,Rate,Starting date\r\n"
            "Alpha,Ann,1000.00,10.00,01-01-1993\r\n");
  const BookPlace none = FreshPlace(Backend::kServer);
  CommandResult r = RunQuorvex(here, With({"--import", "accounts.csv"}, none));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: " + none.shownName() +
                       " holds no book (no schema quorvex) (error 53)\n" +
                       "quorvex: nothing was imported\n");
  EXPECT_FALSE(HoldsAccountBook(none));

  const BookPlace server = FreshPlace(Backend::kServer);
  WriteBook(server, {});
  r = RunQuorvex(here, With({"--import", "accounts.csv"}, server));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, server.shownName() + ": 1 account imported with 0 receipts\n");
  EXPECT_EQ(r.status, 0);
  // The new book's empty account gave way to it.
  EXPECT_EQ(CreditorNames(server), std::vector<std::string>{"Alpha"});
}

// A server that cannot serve: one line with the address and libpq's own
// words, status 1, and nothing made anywhere.
TEST(ServerBookCommands, FaultsAreOneLineInLibpqsWords) {
  QUORVEX_NEED_BACKEND(Backend::kServer);
  const BookPlace server = FreshPlace(Backend::kServer);
  WriteBook(server, {WorkedExample("Alpha")});
  const PgServer pg = *FindPgServer().server;
  const fs::path here = FreshDir("server-run");
  // A socket folder no server listens in, short enough for a socket's path.
  std::string made = "/tmp/qvxnone.XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path nowhere = made;
  struct Case {
    const char* what;
    std::string address;
    int code;
    std::string libpq;  // a piece of libpq's own message
  };
  const std::vector<Case> cases = {
      {"no server running", "postgresql:///books?host=" + nowhere.string(), 68,
       "No such file or directory"},
      {"a role the server does not know",
       "postgresql:///postgres?host=" + pg.host + "&port=" + pg.port + "&user=qvx_nobody", 70,
       "qvx_nobody"},
      {"a database that is not there", pg.address("qvx_no_such_database"), 53,
       "qvx_no_such_database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--statement"}, {"--check"}, {"--init"}}) {
      SCOPED_TRACE(args[0]);
      const CommandResult r = RunQuorvex(here, With(args, BookPlace::Server(c.address)));
      EXPECT_EQ(r.status, args[0] == "--check" ? 2 : 1);
      EXPECT_EQ(r.out, "");
      const std::string start = "quorvex: " + BookPlace::Server(c.address).shownName() + ": ";
      EXPECT_TRUE(r.err.starts_with(start)) << r.err;
      EXPECT_TRUE(r.err.ends_with(" (error " + std::to_string(c.code) + ")\n")) << r.err;
      EXPECT_NE(r.err.find(c.libpq), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(Occurrences(r.err, BookPlace::Server(c.address).shownName() + ":"), 1) << r.err;
    }
  }
  EXPECT_EQ(Listing(here), std::vector<std::string>{});
  EXPECT_EQ(Listing(nowhere), std::vector<std::string>{});
  fs::remove(nowhere);

  // The user's statement timeout while another session holds the table.
  PgSession admin(TestDatabases::Of(server).conninfo());
  const std::string timing = server.address + "&options=-c%20statement_timeout%3D200";
  const BookPlace copy = FreshPlace(Backend::kFile);
  admin.exec("BEGIN");
  admin.exec("LOCK TABLE quorvex.\"People\" IN ACCESS EXCLUSIVE MODE");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{With({"--statement"}, BookPlace::Server(timing)),
                                             // The source's fault is the source's, not the copy's.
                                             {"--copy-book", timing, PlaceArgument(copy)}}) {
    SCOPED_TRACE(args[0]);
    const CommandResult r = RunQuorvex(here, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("quorvex: " + server.shownName() + ": ")) << r.err;
    EXPECT_NE(r.err.find("statement timeout"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with(" (error 24)\n")) << r.err;
    EXPECT_EQ(Occurrences(r.err, server.shownName()), 1) << r.err;
  }
  admin.exec("ROLLBACK");
  EXPECT_FALSE(HoldsAccountBook(copy));
  EXPECT_EQ(Listing(copy.folder), std::vector<std::string>{});
}

// The password is libpq's to find: PGPASSWORD, or the file PGPASSFILE
// names (~/.pgpass by default); none or a wrong one is refused as the
// server refuses it.
TEST(ServerBookCommands, ThePasswordComesFromLibpqsOwnPlaces) {
  QUORVEX_NEED_BACKEND(Backend::kServer);
  const BookPlace trusted = FreshPlace(Backend::kServer);
  WriteBook(trusted, {WorkedExample("Alpha")});
  const PgTestDatabase& db = TestDatabases::Of(trusted);
  const PgServer& pg = db.server();
  ASSERT_FALSE(pg.passwordUser.empty());
  PgSession admin(db.conninfo());
  admin.exec("GRANT USAGE ON SCHEMA quorvex TO " + pg.passwordUser);
  admin.exec("GRANT ALL ON ALL TABLES IN SCHEMA quorvex TO " + pg.passwordUser);
  admin.exec("GRANT ALL ON ALL SEQUENCES IN SCHEMA quorvex TO " + pg.passwordUser);
  const BookPlace place = BookPlace::Server(pg.address(db.name(), pg.passwordUser));
  const fs::path here = FreshDir("server-run");
  const fs::path none = here / "none.pgpass", right = here / "right.pgpass";
  WriteFile(none, "");
  WriteFile(right, "*:*:" + db.name() + ":" + pg.passwordUser + ":" + pg.password + "\n");
  fs::permissions(right, fs::perms::owner_read | fs::perms::owner_write);
  const std::string csv = RunQuorvex(here, With({"--csv", "accounts"}, trusted)).out;
  ASSERT_NE(csv, "");
  struct Case {
    const char* how;
    std::optional<std::string> password;
    fs::path passFile;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"none given", std::nullopt, none, 1},
                                         {"a wrong one", "not-it", none, 1},
                                         {"PGPASSWORD", pg.password, none, 0},
                                         {"PGPASSFILE", std::nullopt, right, 0}}) {
    SCOPED_TRACE(c.how);
    EnvSetting password("PGPASSWORD", c.password);
    EnvSetting passFile("PGPASSFILE", c.passFile.string());
    const CommandResult r = RunQuorvex(here, With({"--csv", "accounts"}, place));
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, csv);
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(r.err.starts_with("quorvex: " + place.shownName() + ": ")) << r.err;
      EXPECT_TRUE(r.err.ends_with(" (error 70)\n")) << r.err;
      EXPECT_NE(r.err.find("password"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("not-it"), std::string::npos) << r.err;
    }
  }
}

TEST(ServerBookCommands, APasswordInTheAddressIsAMisuseAndNothingRuns) {
  const std::string refused =
      "postgresql://clerk@db.example/books: the address holds a password; keep it in ~/.pgpass "
      "(or the file PGPASSFILE names) instead, where no one sees it";
  const fs::path here = FreshDir("server-run");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{"--statement", "-b", "postgresql://clerk:s3cret@db.example/books"},
            Usage("option '--book': " + refused)},
           {{"--init", "--book=postgresql://clerk@db.example/books?password=s3cret"},
            Usage("option '--book': " + refused)},
           {{"--copy-book", "postgresql://clerk:s3cret@db.example/books", "."},
            Usage("option '--copy-book': " + refused)},
           {{"--copy-book", ".", "postgresql://clerk:s3cret@db.example/books"},
            Usage("option '--copy-book': " + refused)},
       }) {
    SCOPED_TRACE(c.args[0]);
    const CommandResult r = RunQuorvex(here, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos);
  }
  EXPECT_EQ(Listing(here), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvex::testing
