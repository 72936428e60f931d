// The book's place as --book and QUORVEX_BOOK name it: a folder, the book's
// file named whole, or a server address; and how each is shown to the user.
#include "book/book_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_files.h"

namespace quorvex::testing {
namespace {

TEST(BookPlace, WhatIsNamedAndHowItIsShown) {
  const fs::path dir = FreshDir("place");
  fs::create_directory(dir / "QUORVEX.MDB.d");
  // A folder that happens to carry the book's name is a folder.
  fs::create_directory(dir / "odd");
  fs::create_directory(dir / "odd" / "QUORVEX.MDB");
  struct Case {
    std::string named;
    bool server;
    std::string folder, shown;
  };
  const std::string d = dir.string();
  for (const Case& c : std::vector<Case>{
           {".", false, ".", "QUORVEX.MDB"},
           {"QUORVEX.MDB", false, ".", "QUORVEX.MDB"},
           {d, false, d, d + "/QUORVEX.MDB"},
           {d + "/QUORVEX.MDB", false, d, d + "/QUORVEX.MDB"},
           {d + "/odd/QUORVEX.MDB", false, d + "/odd/QUORVEX.MDB",
            d + "/odd/QUORVEX.MDB/QUORVEX.MDB"},
           {"/srv/books", false, "/srv/books", "/srv/books/QUORVEX.MDB"},
           // A name that only looks like an address is a folder.
           {"postgresql:", false, "postgresql:", "postgresql:/QUORVEX.MDB"},
           {"postgresql://clerk@db.example/books", true, ".",
            "postgresql://clerk@db.example/books"},
           {"postgres://db.example:5433/books", true, ".", "postgres://db.example:5433/books"},
       }) {
    SCOPED_TRACE(c.named);
    const BookPlace place = BookPlaceOf(c.named);
    EXPECT_EQ(place.onServer(), c.server);
    EXPECT_EQ(place.folder, fs::path(c.folder));
    EXPECT_EQ(place.shownName(), c.shown);
    EXPECT_EQ(place.address, c.server ? c.named : std::string());
  }
}

TEST(BookPlace, TheOptionBeforeTheVariableBeforeTheCurrentFolder) {
  const fs::path dir = FreshDir("place");
  {
    EnvSetting unset("QUORVEX_BOOK", std::nullopt);
    EXPECT_EQ(ChosenBookPlace(std::nullopt).shownName(), "QUORVEX.MDB");
    EXPECT_EQ(ChosenBookPlace(dir.string()).folder, dir);
  }
  {
    EnvSetting empty("QUORVEX_BOOK", "");
    EXPECT_EQ(ChosenBookPlace(std::nullopt).folder, fs::path("."));
  }
  EnvSetting named("QUORVEX_BOOK", "postgresql://clerk@db.example/books");
  EXPECT_EQ(ChosenBookPlace(std::nullopt).address, "postgresql://clerk@db.example/books");
  EXPECT_EQ(ChosenBookPlace(dir.string()).folder, dir);
}

}  // namespace
}  // namespace quorvex::testing
