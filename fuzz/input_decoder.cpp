// Fuzz target: the terminal's input decoder against its own header.
//
// Any bytes at all, fed whole and one byte at a time, then the Esc delay:
// - no more than kMaxHeld bytes are ever held back, and none after flush();
// - both ways give the same events;
// - no key event is empty, and none with Alt carries a character;
// - key codes and characters are bytes, mouse cells are on the screen.
// A broken rule aborts, which libFuzzer reports with the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

using quorvex::InputDecoder;
using quorvex::InputEvent;

void Require(bool ok, const char* rule) {
  if (ok) return;
  std::fprintf(stderr, "input decoder: %s\n", rule);
  std::abort();
}

auto Fields(const InputEvent& e) {
  return std::tuple(e.kind, e.key, e.shift, e.ch, e.mouse, e.button, e.col, e.row, e.pasted);
}

void CheckEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::kKey) {
    Require(e.key != 0 || e.ch != 0, "an empty key event");
    Require((e.shift & quorvex::shift::kAlt) == 0 || e.ch == 0, "Alt with a character");
  }
  Require(e.key >= 0 && e.key <= 255 && e.ch >= 0 && e.ch <= 255, "a key outside a byte");
  if (e.kind == InputEvent::Kind::kMouse)
    Require(e.col >= 0 && e.row >= 0, "a cell off the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  InputDecoder whole;
  std::vector<InputEvent> a;
  whole.feed(bytes, a);
  Require(whole.heldBytes() <= InputDecoder::kMaxHeld, "too many bytes held");
  whole.flush(a);
  Require(!whole.pending(), "bytes pending after a flush");

  InputDecoder single;
  std::vector<InputEvent> b;
  for (std::size_t i = 0; i < size; ++i) {
    single.feed(bytes.substr(i, 1), b);
    Require(single.heldBytes() <= InputDecoder::kMaxHeld, "too many bytes held");
  }
  single.flush(b);
  Require(!single.pending(), "bytes pending after a flush");

  Require(a.size() == b.size(), "whole and byte-by-byte feeds differ in length");
  for (std::size_t i = 0; i < a.size(); ++i) {
    Require(Fields(a[i]) == Fields(b[i]), "whole and byte-by-byte feeds differ");
    CheckEvent(a[i]);
  }
  return 0;
}
