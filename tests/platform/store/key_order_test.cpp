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

// The walk of an index in this order, ties by the later keys, is the
// record table's contract: tests/platform/pgstore/record_table_contract_test.cpp
// walks it on both back ends.

}  // namespace
}  // namespace quorvex
