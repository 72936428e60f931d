// Where a book is: a folder holding QUORVEX.MDB, or a database on a
// PostgreSQL server named by its address
// (postgresql://[user@]host[:port]/dbname[?options], also postgres://). Every
// mode takes the place from --book, else QUORVEX_BOOK, else the current
// folder, through BookPlaceOf.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

struct BookPlace {
  // A folder book (address empty): the folder of QUORVEX.MDB. A server
  // book keeps "." here: the folder of the files it names without one.
  std::filesystem::path folder = ".";
  // A server book: its address as given.
  std::string address;

  BookPlace() = default;
  // A folder is a place: the book's files sit in it.
  BookPlace(std::filesystem::path bookFolder);
  static BookPlace Server(std::string address);

  bool onServer() const { return !address.empty(); }
  // The book's file (folder / QUORVEX.MDB); a server book has none.
  std::filesystem::path file() const;
  // The book as the user is told of it: QUORVEX.MDB in the current folder,
  // else with its folder; a server's address without a password.
  std::string shownName() const;
};

// The place that --book or QUORVEX_BOOK names: a server address, else the
// folder given, or the folder of a path to the book's file itself (one
// ending in QUORVEX.MDB that is no folder).
BookPlace BookPlaceOf(std::string_view named);

// --book's value when given, else QUORVEX_BOOK when set and not empty, else
// the current folder.
BookPlace ChosenBookPlace(const std::optional<std::string>& bookOption);

// Why `named` cannot be a book's place as typed (a password in a server
// address: it belongs in ~/.pgpass, PGPASSFILE or PGPASSWORD), for the
// command line's misuse; nullopt when it can.
std::optional<std::string> PlaceMisuse(std::string_view named);

}  // namespace quorvex
