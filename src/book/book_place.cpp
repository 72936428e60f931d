/*
 * Sorts a typed name into a folder book or a server book. ChosenBookPlace picks the name and hands
 * it to BookPlaceOf, which tests for a server address first, so an address is never taken apart as
 * a path.
 */
#include "book/book_place.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "book/account_database.h"
#include "book/server_book.h"

namespace quorvex {

BookPlace::BookPlace(std::filesystem::path bookFolder) : folder(std::move(bookFolder)) {}

BookPlace BookPlace::Server(std::string address) {
  BookPlace place;
  place.address = std::move(address);
  return place;
}

std::filesystem::path BookPlace::file() const { return folder / kAccountFileName; }

std::string BookPlace::shownName() const {
  if (onServer()) return server_book::Shown(address);
  return folder == "." ? std::string(kAccountFileName) : file().string();
}

BookPlace BookPlaceOf(std::string_view named) {
  if (server_book::IsAddress(named)) return BookPlace::Server(std::string(named));
  const std::filesystem::path path(named);
  std::error_code ec;
  // A folder that itself bears the book's file name stays the folder; a failed look-up counts as
  // no folder, so "data/QUORVEX.MDB" gives "data" even before the file exists.
  if (path.filename() != kAccountFileName || std::filesystem::is_directory(path, ec))
    return BookPlace(path);
  const std::filesystem::path parent = path.parent_path();
  return BookPlace(parent.empty() ? std::filesystem::path(".") : parent);
}

BookPlace ChosenBookPlace(const std::optional<std::string>& bookOption) {
  if (bookOption) return BookPlaceOf(*bookOption);
  if (const char* named = std::getenv("QUORVEX_BOOK"); named && *named) return BookPlaceOf(named);
  return BookPlace();
}

std::optional<std::string> PlaceMisuse(std::string_view named) {
  if (!server_book::IsAddress(named)) return std::nullopt;
  return server_book::Misuse(named);
}

}  // namespace quorvex
