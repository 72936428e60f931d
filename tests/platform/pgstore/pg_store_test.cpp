// What only the server book has: its schema made and refused, its versions,
// the server's faults and the handle that goes on after them, a writer
// waiting for another's lock, the texts as SQL reads them, and verify()
// finding what was changed by hand.
#include "platform/pgstore/pg_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "errors/errors.h"
#include "platform/pgstore/table_support.h"

namespace quorvex::testing {
namespace {

using pgstore::PgRecordStore;
using store::RecordTable;
using Names = std::vector<std::string>;

class PgStore : public ::testing::Test {
 protected:
  // A sample book with Baker, Adams, Clark on a database of the test's own.
  void MakeBook() {
    book_.emplace(Backend::kServer);
    book_->make({SampleRecord("Baker", "NY", "Albany"), SampleRecord("Adams", "OH", "Akron"),
                 SampleRecord("Clark", "MA", "Boston")});
  }
  const PgTestDatabase& db() const { return book_->database(); }
  std::string address() const { return db().address(); }
  std::unique_ptr<PgRecordStore> Open(const std::string& address,
                                      store::OpenMode mode = store::OpenMode::kReadWrite,
                                      pgstore::PgUpgrades upgrades = pgstore::ShippedPgUpgrades()) {
    auto s = std::make_unique<PgRecordStore>(address, "Sample", SampleColumns(), mode,
                                             std::vector<std::string>{}, std::move(upgrades));
    s->setCurrentIndex("ByName");
    return s;
  }
  // The pid of the server process behind the store's connections.
  std::string StoreBackend(const PgSession& admin) const {
    return admin.query("SELECT pid FROM pg_stat_activity WHERE datname='" + db().name() +
                       "' AND application_name='quorvex'");
  }

  // Ends the store's connection from the server's side, as an
  // administrator would, and waits until its process has gone.
  void KillStoreConnection(const PgSession& admin) const {
    const std::string pid = StoreBackend(admin);
    ASSERT_FALSE(pid.empty());
    admin.query("SELECT pg_terminate_backend(" + pid + ")");
    for (int i = 0; i < 500; ++i) {
      if (admin.query("SELECT count(*) FROM pg_stat_activity WHERE pid=" + pid) == "0") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "backend " << pid << " still there";
  }

  std::optional<SampleBook> book_;
};

// The error of `f` with its note (a Refusal's) or detail.
struct Raised {
  int code = 0;
  std::string text;
};
Raised RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const store::Refusal& e) {
    return {e.code(), e.note() + " | " + e.detail()};
  } catch (const RuntimeError& e) {
    return {e.code(), e.detail()};
  }
  return {};
}

TEST_F(PgStore, CreateMakesTheSchemaAllOrNothingAndRefusesASecondBook) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  book_.emplace(Backend::kServer);
  PgSession sql(db().conninfo());
  // What `build` raises leaves the database as it was.
  EXPECT_THROW(PgRecordStore::Create(address(), "Sample", SampleColumns(), SampleIndexes(),
                                     [](PgRecordStore& s) {
                                       s.insert(SampleRecord("Adams"));
                                       throw std::runtime_error("stop");
                                     }),
               std::runtime_error);
  EXPECT_FALSE(PgRecordStore::HoldsBook(address()));
  EXPECT_EQ(sql.query("SELECT count(*) FROM pg_namespace WHERE nspname='quorvex'"), "0");

  book_->make({SampleRecord("Adams")});
  EXPECT_TRUE(PgRecordStore::HoldsBook(address()));
  EXPECT_EQ(sql.query("SELECT version FROM quorvex.layout"), "2");
  EXPECT_EQ(sql.query("SELECT record_count FROM quorvex.tables WHERE name='Sample'"), "1");
  EXPECT_EQ(sql.query("SELECT count(*) FROM pg_indexes WHERE schemaname='quorvex' AND "
                      "tablename='Sample'"),
            "3");  // the rid's and one per index
  const Raised again = RaisedBy([&] { book_->make({}); });
  EXPECT_EQ(again.code, kErrFileAlreadyExists);
  EXPECT_NE(again.text.find("holds a book already"), std::string::npos) << again.text;
  EXPECT_EQ(sql.query("SELECT record_count FROM quorvex.tables"), "1");
}

TEST_F(PgStore, ADatabaseWithoutABookIsNotOpened) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  book_.emplace(Backend::kServer);
  for (store::OpenMode mode : {store::OpenMode::kReadWrite, store::OpenMode::kReadOnly}) {
    const Raised r = RaisedBy([&] { Open(address(), mode); });
    EXPECT_EQ(r.code, kErrFileNotFound);
    EXPECT_NE(r.text.find("postgresql:///" + db().name() + " holds no book"), std::string::npos)
        << r.text;
  }
  // Nor is a database that is not there; it holds no book either.
  const std::string missing = db().server().address("qvx_no_such_database");
  const Raised none = RaisedBy([&] { Open(missing); });
  EXPECT_EQ(none.code, kErrFileNotFound);
  EXPECT_NE(none.text.find("postgresql:///qvx_no_such_database: the server has no such database"),
            std::string::npos)
      << none.text;
  EXPECT_FALSE(PgRecordStore::HoldsBook(missing));
  // A table the book does not have, an index it does not have.
  MakeBook();
  EXPECT_EQ(RaisedBy([&] { PgRecordStore(address(), "Other", SampleColumns()); }).code,
            kErrTableNotFound);
  EXPECT_EQ(RaisedBy([&] {
              PgRecordStore(address(), "Sample", SampleColumns(), store::OpenMode::kReadWrite,
                            {"ByName", "NoSuch"});
            }).code,
            kErrIndexNotFound);
  auto columns = SampleColumns();
  columns[3].width = 21;
  EXPECT_EQ(RaisedBy([&] { PgRecordStore(address(), "Sample", columns); }).code,
            kErrDatabaseNeedsRepair);
  // The table dropped by hand: the open handle and a new open say so.
  auto s = Open(address());
  PgSession(db().conninfo()).exec("DROP TABLE quorvex.\"Sample\"");
  EXPECT_EQ(RaisedBy([&] { s->setCurrentIndex("ByCity"); }).code, kErrTableNotFound);
  EXPECT_EQ(RaisedBy([&] { Open(address()); }).code, kErrTableNotFound);
}

TEST_F(PgStore, ADatabaseOfAnotherEncodingIsRefused) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  PgTestDatabase latin(*FindPgServer().server,
                       "ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
  const Raised r = RaisedBy([&] {
    PgRecordStore::Create(latin.address(), "Sample", SampleColumns(), SampleIndexes(),
                          [](PgRecordStore&) {});
  });
  EXPECT_EQ(r.code, kErrDatabaseNeedsRepair);
  EXPECT_NE(r.text.find("LATIN1"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("UTF8"), std::string::npos) << r.text;
}

TEST_F(PgStore, VersionsNewerAreRefusedOlderUpgradedByAWriterOnly) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  PgSession sql(db().conninfo());
  // A program whose layout is version 3: a step that adds a table.
  bool failStep = true;
  const pgstore::PgUpgrades toThree = {{2, [&](const pgstore::PgUpgradeConnection& c) {
                                          c.exec("CREATE TABLE quorvex.notes(rid bigint)");
                                          c.exec("INSERT INTO quorvex.notes SELECT rid FROM " +
                                                 c.quotedTable());
                                          if (failStep) c.exec("SELECT 1/0");
                                        }}};
  const Raised reader = RaisedBy([&] { Open(address(), store::OpenMode::kReadOnly, toThree); });
  EXPECT_EQ(reader.code, kErrDatabaseNeedsRepair);
  EXPECT_NE(reader.text.find("older version"), std::string::npos) << reader.text;
  // A step that fails leaves the book as it was.
  EXPECT_NE(RaisedBy([&] { Open(address(), store::OpenMode::kReadWrite, toThree); }).code, 0);
  EXPECT_EQ(sql.query("SELECT version FROM quorvex.layout"), "2");
  EXPECT_EQ(sql.query("SELECT to_regclass('quorvex.notes') IS NULL"), "t");
  failStep = false;
  auto upgraded = Open(address(), store::OpenMode::kReadWrite, toThree);
  EXPECT_EQ(sql.query("SELECT version FROM quorvex.layout"), "3");
  EXPECT_EQ(sql.query("SELECT count(*) FROM quorvex.notes"), "3");
  EXPECT_EQ(WalkForward(*upgraded).size(), 3u);
  // This program reads up to 2: the upgraded book is newer, for every open.
  for (store::OpenMode mode : {store::OpenMode::kReadWrite, store::OpenMode::kReadOnly}) {
    const Raised newer = RaisedBy([&] { Open(address(), mode); });
    EXPECT_EQ(newer.code, kErrDatabaseNeedsRepair);
    EXPECT_NE(newer.text.find("newer version of the program (book version 3; this one reads up "
                              "to 2)"),
              std::string::npos)
        << newer.text;
  }
}

TEST_F(PgStore, ServerFaultsGiveTheirErrorsWithLibpqsMessage) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  TempDir nowhere;  // a socket folder no server listens in
  const PgServer& server = db().server();
  struct Case {
    const char* what;
    std::string address;
    int code;
    const char* libpq;  // a piece of libpq's own message
  };
  const std::vector<Case> cases = {
      {"no server running", "postgresql:///" + db().name() + "?host=" + nowhere.path().string(),
       kErrDeviceUnavailable, "No such file or directory"},
      {"a role the server does not know",
       "postgresql:///" + db().name() + "?host=" + server.host + "&port=" + server.port +
           "&user=qvx_nobody",
       kErrPermissionDenied, "qvx_nobody"},
  };
  for (const Case& c : cases) {
    const Raised r = RaisedBy([&] { Open(c.address); });
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text;
    EXPECT_NE(r.text.find(c.libpq), std::string::npos) << c.what << ": " << r.text;
    EXPECT_EQ(r.text.find('\n'), std::string::npos) << c.what << ": one line";
    // The note for the user: the address first, then libpq's words.
    EXPECT_EQ(r.text.rfind("postgresql:///" + db().name() + ": ", 0), 0u) << r.text;
  }
}

// libpq's ways with passwords hold: the password file (PGPASSFILE, or
// ~/.pgpass) gives it; none or a wrong one is refused as authentication.
TEST_F(PgStore, APasswordComesFromThePasswordFileAndAWrongOneIsRefused) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  const PgServer& server = db().server();
  // The role may read the book, not write it.
  PgSession(db().conninfo())
      .exec("GRANT USAGE ON SCHEMA quorvex TO " + server.passwordUser +
            "; GRANT SELECT ON ALL TABLES IN SCHEMA quorvex TO " + server.passwordUser);
  const std::string address = server.address(db().name(), server.passwordUser);
  TempDir dir;
  struct Case {
    const char* what;
    std::string password;  // in the password file; empty: no such file
    int code;              // of the open; 0: it opens
    const char* libpq;
  };
  const std::vector<Case> cases = {
      {"no password", "", kErrPermissionDenied, "no password supplied"},
      {"a wrong password", "not-the-one", kErrPermissionDenied, "password authentication failed"},
      {"the password", server.password, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = dir / ("pgpass-" + std::to_string(c.code) + c.password);
    if (!c.password.empty()) {
      WriteBytes(file, "*:*:*:" + server.passwordUser + ":" + c.password + "\n");
      std::filesystem::permissions(
          file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    ::setenv("PGPASSFILE", file.c_str(), 1);
    std::unique_ptr<PgRecordStore> s;
    const Raised r = RaisedBy([&] { s = Open(address); });
    ::unsetenv("PGPASSFILE");
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_NE(r.text.find(c.libpq), std::string::npos) << r.text;
    if (!s) continue;
    EXPECT_EQ(WalkForward(*s).size(), 3u);
    // The server refuses the role's write: 70, with its own words.
    const Raised write = RaisedBy([&] { s->insert(SampleRecord("Dunn")); });
    EXPECT_EQ(write.code, kErrPermissionDenied) << write.text;
    EXPECT_NE(write.text.find("permission denied"), std::string::npos) << write.text;
    EXPECT_EQ(s->recordCount(), 3);
  }
}

TEST_F(PgStore, ALostConnectionGives57AndTheNextCallGoesOn) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  PgSession admin(db().conninfo());
  auto s = Open(address());
  s->seekGreaterOrEqual("Baker");

  // Lost during a statement (one waiting for the administrator's lock):
  // 57, and the next move reconnects and goes on from where it stood.
  admin.exec("BEGIN");
  admin.exec("LOCK TABLE quorvex.\"Sample\" IN ACCESS EXCLUSIVE MODE");
  std::thread killer([&] {
    PgSession other(db().conninfo());
    for (int i = 0; i < 500; ++i) {
      const std::string pid =
          other.query("SELECT pid FROM pg_stat_activity WHERE datname='" + db().name() +
                      "' AND application_name='quorvex' AND wait_event_type='Lock'");
      if (!pid.empty()) {
        other.query("SELECT pg_terminate_backend(" + pid + ")");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const Raised lost = RaisedBy([&] { s->moveNext(); });
  killer.join();
  admin.exec("COMMIT");
  EXPECT_EQ(lost.code, kErrDeviceIO) << lost.text;
  s->moveNext();
  EXPECT_EQ(Current(*s), "Clark/MA/Boston/");

  // Ended while idle: made again at the next call. When the end reaches
  // this side only during that call, it gives 57 and the one after goes on;
  // either way from where the handle stood.
  s->seekGreaterOrEqual("Baker");
  KillStoreConnection(admin);
  const Raised idle = RaisedBy([&] { s->moveNext(); });
  if (idle.code != 0) {
    EXPECT_EQ(idle.code, kErrDeviceIO) << idle.text;
    s->moveNext();
  }
  EXPECT_EQ(Current(*s), "Clark/MA/Boston/");

  // Lost inside a transaction: nothing of it is kept, and the writes after
  // the loss are refused, not made outside it.
  const Raised inside = RaisedBy([&] {
    s->inOneTransaction([&] {
      s->insert(SampleRecord("Dunn"));
      KillStoreConnection(admin);
      try {
        s->insert(SampleRecord("Evans"));
      } catch (const RuntimeError&) {
      }
      s->insert(SampleRecord("Fox"));
    });
  });
  EXPECT_EQ(inside.code, kErrDeviceIO) << inside.text;
  EXPECT_EQ(s->recordCount(), 3);
  EXPECT_EQ(WalkForward(*s), (Names{"Adams/OH/Akron/", "Baker/NY/Albany/", "Clark/MA/Boston/"}));
}

TEST_F(PgStore, TheUsersStatementTimeoutGives24) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  struct Case {
    const char* how;
    std::string address, pgoptions;
  };
  const std::vector<Case> cases = {
      {"in the address", address() + "&options=-c%20statement_timeout%3D200", ""},
      {"in PGOPTIONS", address(), "-c statement_timeout=200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (!c.pgoptions.empty()) ::setenv("PGOPTIONS", c.pgoptions.c_str(), 1);
    auto s = Open(c.address);
    ::unsetenv("PGOPTIONS");
    s->moveFirst();
    // Another session holds the table: the read waits past the timeout.
    PgSession admin(db().conninfo());
    admin.exec("BEGIN");
    admin.exec("LOCK TABLE quorvex.\"Sample\" IN ACCESS EXCLUSIVE MODE");
    const Raised r = RaisedBy([&] { s->moveNext(); });
    EXPECT_EQ(r.code, kErrDeviceTimeout) << r.text;
    EXPECT_NE(r.text.find("statement timeout"), std::string::npos) << r.text;
    admin.exec("ROLLBACK");
    s->moveNext();  // from where it stood
    EXPECT_EQ(Current(*s), "Baker/NY/Albany/");
  }
}

TEST_F(PgStore, AWriteWaitsForAnothersLockSaysSoAfterASecondAndGivesUp) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  auto s = Open(address());
  int notices = 0;
  s->setWaitNotice([&] {
    ++notices;
    throw std::runtime_error("swallowed");
  });
  s->seekGreaterOrEqual("Baker");
  PgSession admin(db().conninfo());
  admin.exec("BEGIN");
  admin.exec("SELECT * FROM quorvex.\"Sample\" FOR UPDATE");
  const auto start = std::chrono::steady_clock::now();
  const Raised r = RaisedBy([&] { s->update(SampleRecord("Baker", "VT")); });
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.code, kErrPermissionDenied) << r.text;
  EXPECT_EQ(notices, 1);
  EXPECT_GE(waited, 1.9);
  admin.exec("ROLLBACK");
  // Nothing written; the handle goes on, and writes once the lock is gone.
  EXPECT_EQ(Current(*s), "Baker/NY/Albany/");
  s->update(SampleRecord("Baker", "VT"));
  EXPECT_EQ(Current(*s), "Baker/VT//");
  EXPECT_EQ(notices, 1);
}

// The columns as the file book stores them: the UTF-8 form of the code page
// 437 text, trailing blanks dropped; the keys as bytes SQL orders.
TEST_F(PgStore, TextsReachTheServerAsParametersInTheirUtf8Form) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  // Whatever client encoding the user's options name.
  auto s = Open(address() + "&options=-c%20client_encoding%3DLATIN1");
  const std::string name = "O'Br\\n\"; --";  // 11 bytes, all of them SQL's specials
  s->insert(SampleRecord(name, "", "Z\x81rich  ", "caf\x82"));
  PgSession sql(db().conninfo());
  EXPECT_EQ(sql.query("SELECT \"Name\" FROM quorvex.\"Sample\" WHERE \"City\" = 'Zürich'"), name);
  EXPECT_EQ(sql.query("SELECT \"Note\" FROM quorvex.\"Sample\" WHERE \"City\" = 'Zürich'"), "café");
  EXPECT_EQ(sql.query("SELECT count(*) FROM quorvex.\"Sample\""), "4");
  s->seekGreaterOrEqual(name);
  EXPECT_EQ(Current(*s), name + "//Z\x81rich/caf\x82");
  // Rows in key order as SQL sorts the key columns, with no code of ours.
  EXPECT_EQ(sql.query("SELECT string_agg(\"Name\", ',' ORDER BY k1_1, k1_2, k1_3, rid) FROM "
                      "quorvex.\"Sample\""),
            "Adams,Baker,Clark," + name);
}

// A walk reads one state: another handle's writes meanwhile are made, and
// not seen by it.
TEST_F(PgStore, AWalkReadsOneStateWhileAnotherHandleWrites) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  MakeBook();
  auto s = Open(address());
  auto other = Open(address());
  Names seen;
  s->scan("", [&](std::span<const char> r) {
    if (seen.empty()) {
      other->insert(SampleRecord("Aaron"));
      other->seekGreaterOrEqual("Clark");
      other->deleteCurrent();
    }
    seen.push_back(Described(r));
    return true;
  });
  EXPECT_EQ(seen, (Names{"Adams/OH/Akron/", "Baker/NY/Albany/", "Clark/MA/Boston/"}));
  EXPECT_EQ(WalkForward(*s), (Names{"Aaron///", "Adams/OH/Akron/", "Baker/NY/Albany/"}));
}

TEST_F(PgStore, VerifyFindsWhatWasChangedByHand) {
  QUORVEX_SKIP_WITHOUT_PG_SERVER();
  struct Case {
    const char* what;
    std::string sql;
    std::string finding;
  };
  const std::vector<Case> cases = {
      {"a key", "UPDATE quorvex.\"Sample\" SET k1_1 = '\\x01'::bytea WHERE \"Name\" = 'Baker'",
       "ByName: the key of record 1 (Baker) does not match the record"},
      {"a column under its key", "UPDATE quorvex.\"Sample\" SET \"City\" = 'Zz' WHERE rid = 2",
       "ByName: the key of record 2 (Adams) does not match the record"},
      {"the count", "UPDATE quorvex.tables SET record_count = 5",
       "the record count says 5, table Sample holds 3 records"},
      {"a revision", "UPDATE quorvex.\"Sample\" SET rev = 0 WHERE rid = 3",
       "1 records of table Sample have no revision"},
      {"the version", "UPDATE quorvex.layout SET version = 1", "the layout's version is 1, not 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeBook();
    auto s = Open(address(), store::OpenMode::kVerify);
    PgSession(db().conninfo()).exec(c.sql);
    const store::Verification v = s->verify();
    EXPECT_NE(std::find(v.damage.begin(), v.damage.end(), c.finding), v.damage.end())
        << (v.damage.empty() ? "no damage found" : v.damage.front());
  }
}

}  // namespace
}  // namespace quorvex::testing
