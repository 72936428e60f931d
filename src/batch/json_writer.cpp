/*
 * Builds JSON text by appending to strings. JsonString checks its input one UTF-8 sequence at a
 * time, and JsonObject passes keys and text values through it, while raw values and array elements
 * go in unchecked and have to be JSON already. Members are added before the first str(), which
 * closes the object.
 */
#include "batch/json_writer.h"

#include <cstdint>
#include <cstdio>

namespace quorvex::batch {

namespace {

// The length of the valid UTF-8 sequence at `s[i]`, 0 when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, a code point past U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
  const std::uint8_t lead = b(0);
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, min = 0x10000;
  else
    return 0;
  if (i + n > s.size()) return 0;
  // The shifted mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. C3 A9 gives 3, then 3
  // << 6 | 0x29 = 0xE9.
  std::uint32_t cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid character right after a broken sequence survives; E2
      // 82 cut short becomes two U+FFFD.
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value) {
  return raw(key, JsonString(value));
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
  // A size of 1 means only the opening brace, so the first member gets no comma.
  if (json_.size() > 1) json_ += ", ";
  json_ += JsonString(key);
  json_ += ": ";
  json_ += json;
  return *this;
}

const std::string& JsonObject::str() {
  // Repeated calls return the same text without a second brace.
  if (!closed_) json_ += '}';
  closed_ = true;
  return json_;
}

std::string JsonArray(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += values[i];
  }
  return out + "]";
}

}  // namespace quorvex::batch
