// Bytes of a book changed as another program's commit changes them: SQLite
// adds one to the header's change counter (offset 24) at every commit, and
// sets the version-valid-for number (offset 92) to it. Damage written
// straight into a file's pages leaves the counter as it was, so a test that
// means damage some other program left writes its bytes and then this.
#pragma once

#include <cstdint>
#include <string>

namespace quorvex::testing {

inline void CountAnotherProgramsCommit(std::string& bytes) {
  std::uint32_t counter = 0;
  for (int i = 0; i < 4; ++i)
    counter = (counter << 8) | static_cast<unsigned char>(bytes.at(24 + i));
  ++counter;
  for (std::size_t at : {std::size_t{24}, std::size_t{92}})
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(counter >> (24 - 8 * i));
}

}  // namespace quorvex::testing
