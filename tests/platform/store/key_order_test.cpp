// The key order of the store's indexes: what compareKeys says, and that the
// order a user walks through matches it, ties and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/store/record_store.h"
#include "platform/store/sample_table.h"
#include "platform/store/store_test_support.h"

namespace quorvex {
namespace {

using store::RecordStore;

struct KeyCase {
  std::string a, b;
  int sign;  // of compareKeys(a, b)
  const char* why;
};

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(KeyOrder, ComparesAsTheIndexesOrder) {
  const std::vector<KeyCase> cases = {
      {"smith", "SMITH", 0, "capital and small letter are equal"},
      {"McKay", "mckAY", 0, "case ignored throughout"},
      {"Smith   ", "Smith", 0, "trailing blanks ignored"},
      {"Smith  ", "smith ", 0, "trailing blanks and case together"},
      {"", "    ", 0, "blank is empty"},
      {std::string("A\0\0", 3), "A", 0, "zero bytes count as blanks"},
      {"", "!", -1, "blank before everything"},
      {"", "A", -1, "blank before a name"},
      {"{", "a", -1, "'{' (after 'z' in code) still before letters"},
      {"~", "A", -1, "'~' before letters"},
      {"1", "a", -1, "digits before letters"},
      {"-", "z", -1, "hyphen before letters"},
      {"\x82", "a", -1, "a byte above 127 before letters"},
      {"\xFF", "A", -1, "byte 255 before letters"},
      {"\x82", "~", 1, "above 127 sorts by code among non-letters"},
      {"-", "1", -1, "non-letters by their code"},
      {"1", "2", -1, "digits by code"},
      {"Z", "a", 1, "letters alphabetically, not by code"},
      {"a", "B", -1, "letters alphabetically across case"},
      {"AB", "a{", 1, "second character: letter after '{'"},
      {"Smit", "Smith", -1, "a beginning sorts first"},
      {"Smith", "Smithson", -1, "a beginning sorts first (longer)"},
      {"a b", "ab", -1, "an inner blank is a character"},
      {" A", "A", -1, "a leading blank is a character"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Sign(RecordStore::compareKeys(c.a, c.b)), c.sign) << c.why;
    EXPECT_EQ(Sign(RecordStore::compareKeys(c.b, c.a)), -c.sign) << c.why << " (reversed)";
  }
}

// The order walked in an index, from names inserted in shuffled order: the
// stored keys must give exactly the order above, with ties broken by the
// second key, then the third, then by the order the records were added.
TEST(KeyOrder, WalkFollowsKeyOrderWithTiesByLaterKeys) {
  const std::vector<std::string> expected = {
      "//AA/1",           "/AA/AA/2",         "-dash/AA/AA/",     "1st/AA/AA/",
      "{brace/AA/AA/",    "~tilde/AA/AA/",    "\x82t\x82/AA/AA/", "adams/AA/AA/",
      "Adams/TX/AA/",     "ADAMS/TX/Dallas/", "adams/tx/Plano/1", "Adams/TX/plano/2",
      "Adams/TX/Plano/3", "b/AA/AA/",         "Baker/AA/AA/",     "Zed/AA/AA/",
  };
  // Build each record from its expected text.
  std::vector<std::string> records;
  for (const std::string& e : expected) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      std::size_t slash = e.find('/', start);
      f.push_back(e.substr(start, slash - start));
      start = slash + 1;
    }
    f.push_back(e.substr(start));
    records.push_back(testing::SampleRecord(f[0], f[1], f[2], f[3]));
  }
  // Ties (same name, state and city) must stay in the order they were added,
  // so shuffle everything but keep those three in their relative order.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<std::size_t> ties;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] >= 10 && order[i] <= 12) ties.push_back(i);
  for (std::size_t k = 0; k < ties.size(); ++k) order[ties[k]] = 10 + k;
  std::vector<std::string> shuffled;
  for (std::size_t i : order) shuffled.push_back(records[i]);

  testing::TempDir dir;
  const std::string file = (dir / "order.db").string();
  testing::MakeSampleFile(file, shuffled);
  RecordStore s(file, "Sample", testing::SampleColumns());
  s.setCurrentIndex("ByName");
  EXPECT_EQ(testing::WalkForward(s), expected);
  std::vector<std::string> backward(expected.rbegin(), expected.rend());
  EXPECT_EQ(testing::WalkBackward(s), backward);
}

}  // namespace
}  // namespace quorvex
