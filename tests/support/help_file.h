// A small help file for tests of the whole program: every topic the program
// asks for, each one line "Topic: <name>.", Creditor with a link to Debtor.
#pragma once

#include <filesystem>
#include <string>

#include "help/help_hooks.h"
#include "support/test_files.h"

namespace quorvex::testing {

inline void WriteHelpFile(const std::filesystem::path& dir) {
  std::string text = "A preamble line\r\n";
  for (std::string_view name : kTopicsAskedFor) {
    text += ".TOPIC:\r\n" + std::string(name) + "\r\nTopic: " + std::string(name) + ".\r\n";
    if (name == help_topic::kCreditor)
      text +=
          "See also \x11"
          "Debtor\x10.\r\n";
  }
  WriteFile(dir / kHelpFileName, text);
}

}  // namespace quorvex::testing
