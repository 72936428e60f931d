// The editing state that text boxes and combo boxes share (their text and
// selection); the editing keys themselves are in text_edit.h.
#pragma once

#include <string>

namespace quorvex::ui {

namespace detail {
// The editing state of a one-line text: the text, the caret and the other end
// of the selection (the selection runs between anchor and caret).
struct EditState {
  std::string text;
  int anchor = 0, caret = 0;
  // How many times code has set the text or the selection (a focus entry
  // that selects the whole text, say); the user's editing does not count.
  unsigned setByCode = 0;
  int selStart() const { return anchor < caret ? anchor : caret; }
  int selLength() const { return anchor < caret ? caret - anchor : anchor - caret; }
};
}  // namespace detail

}  // namespace quorvex::ui
