// A file the store refuses after it began to write to it (the sort keys are
// rebuilt on open when another program changed the rows) is left byte for
// byte as it was. Found by fuzzing the book's open: a damaged file whose
// rebuild failed came back with its change counter bumped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::SampleColumns;
using testing::SampleRecord;

TEST(RecordStoreRefusal, AFailedKeyRebuildAtOpenLeavesTheFileAsItWas) {
  testing::TempDir dir;
  const std::string file = (dir / "book.db").string();
  testing::MakeSampleFile(file, {SampleRecord("Baker"), SampleRecord("Adams")});
  // Rows changed behind the store's back, and a key table that refuses
  // every new key, as a damaged file refuses its rows.
  testing::ExecSql(
      file,
      "UPDATE Sample SET Name='Clark' WHERE Name='Adams';"
      "CREATE TRIGGER Refuse BEFORE INSERT ON QvxKeys1 BEGIN SELECT RAISE(ABORT, 'no'); END;");
  const std::string before = testing::ReadBytes(file);

  EXPECT_THROW(RecordStore(file, "Sample", SampleColumns()), RuntimeError);
  EXPECT_TRUE(testing::ReadBytes(file) == before) << "the file changed";
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{"book.db"});
}

}  // namespace
}  // namespace quorvex
