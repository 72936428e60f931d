// Writing JSON (RFC 8259): strings escaped, always valid UTF-8, and objects
// built key by key in the order given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvex::batch {

// `text` as a JSON string: quoted; the quote, the backslash and every
// control character escaped; a byte that is no part of valid UTF-8 written
// as U+FFFD, so that the output is always valid UTF-8.
std::string JsonString(std::string_view text);

// An object of members in the order they are added, written on one line:
// {"creditor": "Alpha", "days": 31}.
class JsonObject {
 public:
  JsonObject& text(std::string_view key, std::string_view value);
  // A value that is JSON already: a number, true, null, an array, an object.
  JsonObject& raw(std::string_view key, std::string_view json);
  const std::string& str();

 private:
  std::string json_ = "{";
  bool closed_ = false;
};

// The values, JSON each, as an array on one line: [1, 2].
std::string JsonArray(const std::vector<std::string>& values);

}  // namespace quorvex::batch
