// inOneTransaction: many writes reach the file together, or none does.
#include <gtest/gtest.h>

#include <stdexcept>

#include "errors/errors.h"
#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;
using testing::SampleColumns;
using testing::SampleRecord;
using testing::WalkForward;

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (dir_.path() / "book.db").string();
    testing::MakeSampleFile(file_, {SampleRecord("Baker", "NY"), SampleRecord("Adams", "OH")});
  }
  std::unique_ptr<RecordStore> Open(store::FirstWriteHook hook = {}) {
    auto s =
        std::make_unique<RecordStore>(file_, "Sample", SampleColumns(), store::OpenMode::kReadWrite,
                                      std::vector<std::string>{}, std::move(hook));
    s->setCurrentIndex("ByName");
    return s;
  }
  testing::TempDir dir_;
  // The records as a report reads them.
  std::vector<std::string> ReadOnlyWalk() const {
    RecordStore s(file_, "Sample", SampleColumns(), store::OpenMode::kReadOnly);
    s.setCurrentIndex("ByName");
    return WalkForward(s);
  }
  std::string file_;
};

TEST_F(TransactionTest, AllTheWritesAreKept) {
  {
    auto s = Open();
    s->inOneTransaction([&] {
      s->insert(SampleRecord("Clark", "MA"));
      s->seekGreaterOrEqual("Baker");
      s->deleteCurrent();
      s->insert(SampleRecord("Dole", "KS"));
    });
    EXPECT_EQ(s->recordCount(), 3);
  }
  auto s = Open();
  EXPECT_EQ(WalkForward(*s), (std::vector<std::string>{"Adams/OH//", "Clark/MA//", "Dole/KS//"}));
}

// An error halfway, the store's own or the caller's: the file as it was,
// and the handle goes on working.
TEST_F(TransactionTest, AnErrorHalfwayLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(RecordStore&)> failing;
    int code;  // 0: the caller's own exception
  };
  const std::vector<Case> cases = {
      {"a record of the wrong size", [](RecordStore& s) { s.insert(std::string(3, 'x')); },
       kErrIllegalFunctionCall},
      {"the caller's error", [](RecordStore&) { throw std::runtime_error("stop"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = ReadOnlyWalk();
    auto s = Open();
    int code = -1;
    try {
      s->inOneTransaction([&] {
        s->insert(SampleRecord("Clark", "MA"));
        s->seekGreaterOrEqual("Adams");
        s->deleteCurrent();
        c.failing(*s);
        s->insert(SampleRecord("Never"));
      });
    } catch (const RuntimeError& e) {
      code = e.code();
    } catch (const std::runtime_error&) {
      code = 0;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(s->hasCurrentRecord());
    EXPECT_EQ(s->recordCount(), 2);
    EXPECT_EQ(WalkForward(*s), (std::vector<std::string>{"Adams/OH//", "Baker/NY//"}));
    s.reset();
    // The records as they were, and the book one file again; its header
    // moved on only by the switch to WAL mode before the write and back.
    EXPECT_EQ(ReadOnlyWalk(), before);
    EXPECT_TRUE(RecordStore(file_, "Sample", SampleColumns(), store::OpenMode::kVerify)
                    .verify()
                    .damage.empty());
    EXPECT_EQ(testing::FileNames(dir_.path()), std::vector<std::string>{"book.db"});
  }
  auto s = Open();
  s->insert(SampleRecord("Clark", "MA"));
  EXPECT_EQ(s->recordCount(), 3);
}

// The copy before the first write sees the file before the transaction.
TEST_F(TransactionTest, TheFirstWriteHookRunsBeforeIt) {
  const std::filesystem::path copy = dir_.path() / "copy.db";
  int calls = 0;
  auto s = Open([&](const store::FirstWrite& write) {
    ++calls;
    EXPECT_FALSE(write.byOpen);
    write.copyTo(copy);
  });
  s->inOneTransaction([&] {
    s->insert(SampleRecord("Clark"));
    s->insert(SampleRecord("Dole"));
  });
  EXPECT_EQ(calls, 1);
  RecordStore copied(copy, "Sample", SampleColumns(), store::OpenMode::kReadOnly);
  EXPECT_EQ(copied.recordCount(), 2);
  EXPECT_EQ(s->recordCount(), 4);
}

TEST_F(TransactionTest, AReadOnlyHandleIsRefused) {
  RecordStore s(file_, "Sample", SampleColumns(), store::OpenMode::kReadOnly);
  bool ran = false;
  int code = 0;
  try {
    s.inOneTransaction([&] { ran = true; });
  } catch (const RuntimeError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, kErrPermissionDenied);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quorvex
