// Internal to the store: the schema objects of a file that the store did not
// make, and how they are told to the user. Which objects are the store's is
// RecordStore::Impl::foreignObjects (foreign_objects.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvex::store {

// A schema object the store did not make.
struct ForeignObject {
  std::string kind;  // "table", "view" or "trigger"
  std::string name;
};

// A name from the file as it may be shown: printable ASCII only (a name
// may hold anything, a terminal's control sequences included), and short.
std::string Printable(std::string_view name);

// "a trigger the program did not make: evil"
std::string ForeignLine(const ForeignObject& o);

// "QUORVEX.MDB holds a trigger the program did not make: evil", or for
// several "... holds 3 objects the program did not make: trigger evil, ...".
std::string ForeignNote(const std::string& book, const std::vector<ForeignObject>& found);

}  // namespace quorvex::store
