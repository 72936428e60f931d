// The stamp of the store's own last commit: an open skips the checks whose
// cost grows with the file (SQLite's quick check, the key tables counted)
// when the store wrote last, and runs them, with the repairs they lead to,
// whenever another program has committed since.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/open_support.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"
#include "support/another_commit.h"

namespace quorvex::testing {
namespace {

using store::OpenMode;
using store::RecordStore;

const std::vector<std::string> kThree = {"Alice///", "Bob///", "Carol///"};

struct Book {
  TempDir dir;
  std::filesystem::path file = dir / "book.db";
  Book() {
    MakeSampleFile(file.string(),
                   {SampleRecord("Alice"), SampleRecord("Bob"), SampleRecord("Carol")});
  }
  std::vector<std::string> walk(OpenMode mode = OpenMode::kReadOnly) const {
    RecordStore s(file, "Sample", SampleColumns(), mode);
    s.setCurrentIndex("ByName");
    return WalkForward(s);
  }
};

// The key table's count is checked only when the stamp does not say the
// store wrote last: a key row removed in a commit that also stamped the
// file goes unseen by the open (so the count was not made), while the same
// removal by a plain client is repaired at the next read-write open.
TEST(RecordStoreStamp, TheKeysAreCountedOnlyWhenAnotherProgramWroteLast) {
  {
    Book book;
    const std::string counter =
        QueryText(book.file, "SELECT keyed_edits FROM QvxTable WHERE name=':stamp'");
    ASSERT_FALSE(counter.empty()) << "a new file carries no stamp";
    ExecSql(book.file,
            "DELETE FROM QvxKeys1 WHERE rid=(SELECT rowid FROM Sample WHERE Name='Bob')");
    EXPECT_EQ(book.walk(), kThree) << "a reader's own keys, counted and found short";
    EXPECT_EQ(book.walk(OpenMode::kReadWrite), kThree) << "repaired";
    EXPECT_EQ(book.walk(), kThree);
  }
  {
    Book book;
    // The stamp moved on with the client's commit, as the store's own would be.
    const std::string bytes = ReadBytes(book.file);
    const unsigned counter = (static_cast<unsigned char>(bytes[24]) << 24) |
                             (static_cast<unsigned char>(bytes[25]) << 16) |
                             (static_cast<unsigned char>(bytes[26]) << 8) |
                             static_cast<unsigned char>(bytes[27]);
    ExecSql(book.file,
            "BEGIN;"
            "DELETE FROM QvxKeys1 WHERE rid=(SELECT rowid FROM Sample WHERE Name='Bob');"
            "UPDATE QvxTable SET keyed_edits=" +
                std::to_string(counter + 1) +
                " WHERE name=':stamp';"
                "COMMIT");
    const std::vector<std::string> trusted = {"Alice///", "Carol///"};
    EXPECT_EQ(book.walk(), trusted);
    EXPECT_EQ(book.walk(OpenMode::kReadWrite), trusted) << "counted, though stamped";
  }
}

// Damage written straight into the pages of a file the store wrote last is
// not looked for by the open (that would read the whole file): the records
// read as before, and verify() finds it. The same damage left by another
// program's commit is refused (record_store_open_test.cpp).
TEST(RecordStoreStamp, DamageBehindTheStoresLastCommitIsFoundByVerify) {
  Book book;
  const int page = std::stoi(
      QueryText(book.file, "SELECT rootpage FROM sqlite_schema WHERE name='QvxKeys1_rid'"));
  std::string bytes = ReadBytes(book.file);
  const std::size_t start = static_cast<std::size_t>(page - 1) * 4096;
  const std::size_t content = (static_cast<unsigned char>(bytes[start + 5]) << 8) |
                              static_cast<unsigned char>(bytes[start + 6]);
  bytes.replace(start + content, 4, std::string("\xff\x13\x77\x00", 4));
  WriteBytes(book.file, bytes);
  EXPECT_EQ(book.walk(), kThree);
  RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kVerify);
  const std::vector<std::string> damage = s.verify().damage;
  ASSERT_FALSE(damage.empty());
  EXPECT_EQ(damage.front().rfind("SQLite integrity check: ", 0), 0u) << damage.front();

  CountAnotherProgramsCommit(bytes);
  WriteBytes(book.file, bytes);
  const Outcome o = OutcomeOf([&] { book.walk(); });
  EXPECT_EQ(o.code, kErrDatabaseNeedsRepair);
  EXPECT_EQ(o.note.rfind("book.db is damaged: ", 0), 0u) << o.note;
}

// Each commit of the store moves the stamp on; a commit of another program
// made while the store's handle is open is not vouched for by the handle's
// later commits, so the next open checks the file in full and repairs it.
TEST(RecordStoreStamp, AHandleStampsOnlyWhatItCanVouchFor) {
  Book book;
  {
    RecordStore s(book.file, "Sample", SampleColumns());
    s.setCurrentIndex("ByName");
    s.seekGreaterOrEqual("Carol");
    s.update(SampleRecord("Carol", "", "", "one"));
    // Another program removes Bob's key row; the handle then changes Carol again.
    ExecSql(book.file,
            "DELETE FROM QvxKeys1 WHERE rid=(SELECT rowid FROM Sample WHERE Name='Bob')");
    s.seekGreaterOrEqual("Carol");
    s.update(SampleRecord("Carol", "", "", "two"));
  }
  const std::vector<std::string> all = {"Alice///", "Bob///", "Carol///two"};
  EXPECT_EQ(book.walk(OpenMode::kReadWrite), all);
  RecordStore s(book.file, "Sample", SampleColumns(), OpenMode::kVerify);
  EXPECT_TRUE(s.verify().damage.empty());
}

// Whether the file's last commit carries the stamp: the stamp row holds
// the header's change counter.
bool StampedLast(const std::filesystem::path& file) {
  const std::string bytes = ReadBytes(file);
  const unsigned counter = (static_cast<unsigned char>(bytes[24]) << 24) |
                           (static_cast<unsigned char>(bytes[25]) << 16) |
                           (static_cast<unsigned char>(bytes[26]) << 8) |
                           static_cast<unsigned char>(bytes[27]);
  return QueryText(file, "SELECT keyed_edits FROM QvxTable WHERE name=':stamp'") ==
         std::to_string(counter);
}

// Commits go to the log (WAL mode), which moves no counter, so the stamp
// is written once, by the last copy to close, in rollback mode: when it
// was alone on the book and nobody else committed since its open (a
// transaction of many writes included), the book is stamped; with another
// copy on the book, or another program's commit meanwhile, it cannot tell
// whose the commits were and leaves the stamp, so the next open checks the
// book in full.
TEST(RecordStoreStamp, TheLastCopyStampsOnlyWhatItAloneWrote) {
  auto change = [](RecordStore& s, const char* name, const char* note) {
    s.seekGreaterOrEqual(name);
    s.update(SampleRecord(name, "", "", note));
  };
  struct Case {
    const char* what;
    bool second;  // another copy is open beside `a`
    std::function<void(RecordStore& a, RecordStore* b, const std::filesystem::path& file)> writes;
    bool stamped;
  };
  const std::vector<Case> cases = {
      {"one copy's writes", false,
       [&](RecordStore& a, RecordStore*, const std::filesystem::path&) {
         change(a, "Alice", "a");
         change(a, "Bob", "a");
       },
       true},
      {"one transaction of many writes", false,
       [&](RecordStore& a, RecordStore*, const std::filesystem::path&) {
         a.inOneTransaction([&] {
           change(a, "Alice", "a1");
           change(a, "Bob", "a2");
         });
       },
       true},
      {"another copy open, not writing", true,
       [&](RecordStore& a, RecordStore*, const std::filesystem::path&) { change(a, "Alice", "a"); },
       false},
      {"both copies' writes", true,
       [&](RecordStore& a, RecordStore* b, const std::filesystem::path&) {
         change(a, "Alice", "a");
         change(*b, "Bob", "b");
         change(a, "Carol", "a");
       },
       false},
      {"another program's commit between", false,
       [&](RecordStore& a, RecordStore*, const std::filesystem::path& file) {
         change(a, "Alice", "a");
         // A change that leaves the records and their keys as they were.
         ExecSql(file,
                 "UPDATE QvxTable SET edits=edits+1, keyed_edits=keyed_edits+1 "
                 "WHERE name='Sample'");
         change(a, "Bob", "a");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    {
      RecordStore a(book.file, "Sample", SampleColumns());
      a.setCurrentIndex("ByName");
      std::optional<RecordStore> b;
      if (c.second) {
        b.emplace(book.file, "Sample", SampleColumns());
        b->setCurrentIndex("ByName");
      }
      c.writes(a, b ? &*b : nullptr, book.file);
    }
    EXPECT_EQ(FileNames(book.dir.path()), std::vector<std::string>{"book.db"});
    EXPECT_EQ(StampedLast(book.file), c.stamped);
  }
}

}  // namespace
}  // namespace quorvex::testing
