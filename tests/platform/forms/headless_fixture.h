// A toolkit on the headless backend, thrown away after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex::ui {

class HeadlessTest : public ::testing::Test {
 protected:
  ManualClock clock;
  HeadlessBackend screen{clock};
  Toolkit tk{screen, clock};

  // A bordered form at (row 1, column 1), 20 rows by 60 columns.
  Form& makeForm(Form& f) {
    f.top = 1;
    f.left = 1;
    f.height = 20;
    f.width = 60;
    return f;
  }
  // The text of `height` rows of `width` cells from (col, row) of the last screen.
  std::vector<std::string> region(int col, int row, int width, int height) const {
    std::vector<std::string> out;
    std::string all = screen.regionText({col, row, width, height});
    std::size_t start = 0;
    while (true) {
      std::size_t nl = all.find('\n', start);
      out.push_back(all.substr(start, nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return out;
  }
};

}  // namespace quorvex::ui
