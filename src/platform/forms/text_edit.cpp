/*
 * Applies key strokes and edits to an EditState, whose selection lies between its anchor and its
 * caret. EditLineKey turns a key into a caret move or a change of text. Each change ends in
 * ReplaceSelection, the one place that writes the text, where the lock and the length limit are
 * enforced. Nothing here beeps or reports a change: the caller acts on the EditResult and compares
 * the text itself.
 */
#include "platform/forms/text_edit.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/forms/toolkit.h"

namespace quorvex::ui::detail {

namespace {

int Len(const EditState& e) { return static_cast<int>(e.text.size()); }

bool IsCrLf(const std::string& t, int pos) {
  return pos >= 0 && pos + 1 < static_cast<int>(t.size()) &&
         t[static_cast<std::size_t>(pos)] == '\r' && t[static_cast<std::size_t>(pos) + 1] == '\n';
}

int PrevPos(const EditState& e, int pos, bool multiLine) {
  if (pos <= 0) return 0;
  // Steps over a whole CR LF, so the caret does not stop inside it: in ab CR LF c, position 4 goes
  // to 2.
  if (multiLine && IsCrLf(e.text, pos - 2)) return pos - 2;
  return pos - 1;
}

int NextPos(const EditState& e, int pos, bool multiLine) {
  if (pos >= Len(e)) return Len(e);
  if (multiLine && IsCrLf(e.text, pos)) return pos + 2;
  return pos + 1;
}

bool IsWordChar(char c) {
  // The cast matters: std::isalnum is undefined for negative values, which a plain char may hold.
  // Bytes from 128 up count as parts of words.
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128;
}

// Skips what separates words, then the word itself: in "one two", 7 goes to 4 and 4 goes to 0.
int WordLeft(const EditState& e, int pos) {
  while (pos > 0 && !IsWordChar(e.text[static_cast<std::size_t>(pos) - 1])) --pos;
  while (pos > 0 && IsWordChar(e.text[static_cast<std::size_t>(pos) - 1])) --pos;
  return pos;
}

// Ends at the start of the next word: in "one, two", 0 goes to 5.
int WordRight(const EditState& e, int pos) {
  int n = Len(e);
  while (pos < n && IsWordChar(e.text[static_cast<std::size_t>(pos)])) ++pos;
  while (pos < n && !IsWordChar(e.text[static_cast<std::size_t>(pos)])) ++pos;
  return pos;
}

std::string Selected(const EditState& e) {
  return e.text.substr(static_cast<std::size_t>(e.selStart()),
                       static_cast<std::size_t>(e.selLength()));
}

// Deletes the selection, or the step before (back) or after the caret.
EditResult Delete(EditState& e, bool back, const EditRules& r) {
  if (e.selLength() == 0) {
    int from = back ? PrevPos(e, e.caret, r.multiLine) : e.caret;
    int to = back ? e.caret : NextPos(e, e.caret, r.multiLine);
    // Tested before the lock, so that deleting at either end of the text is no refusal.
    if (from == to) return EditResult::kUsed;
    // Refused before the anchor moves; otherwise a locked text would be left with a character
    // selected.
    if (r.locked) return EditResult::kRefused;
    e.anchor = from;
    e.caret = to;
  }
  return ReplaceSelection(e, {}, r);
}

}  // namespace

void SetCaret(EditState& e, int pos, bool extend) {
  e.caret = std::clamp(pos, 0, Len(e));
  if (!extend) e.anchor = e.caret;
}

EditResult ReplaceSelection(EditState& e, std::string_view text, const EditRules& r) {
  if (r.locked) return EditResult::kRefused;
  int start = e.selStart(), length = e.selLength();
  std::string_view put = text;
  if (r.maxLength > 0) {
    // The selected characters make room too: a limit of 10 with 9 characters, 3 of them selected,
    // leaves 10 - (9 - 3) = 4. A text already over its limit gives 0.
    int room = std::max(r.maxLength - (Len(e) - length), 0);
    if (static_cast<int>(put.size()) > room) put = put.substr(0, static_cast<std::size_t>(room));
    // Refuses with the selection intact when nothing fits. An empty `text` is a deletion and goes
    // on.
    if (put.empty() && !text.empty()) return EditResult::kRefused;
  }
  e.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), put);
  e.anchor = e.caret = start + static_cast<int>(put.size());
  return EditResult::kUsed;
}

EditResult EditLineKey(EditState& e, int keyCode, int shift, int ch, const EditRules& r,
                       Toolkit& toolkit, int home, int end) {
  bool ext = (shift & shift::kShift) != 0;
  bool ctrl = (shift & shift::kCtrl) != 0;
  bool alt = (shift & shift::kAlt) != 0;
  switch (keyCode) {
    case key::kLeft:
      // Without Shift or Ctrl, Left closes a selection at its start instead of stepping from the
      // caret; Right closes it at its end.
      if (!ext && e.selLength() > 0 && !ctrl)
        SetCaret(e, e.selStart(), false);
      else
        SetCaret(e, ctrl ? WordLeft(e, e.caret) : PrevPos(e, e.caret, r.multiLine), ext);
      return EditResult::kUsed;
    case key::kRight:
      if (!ext && e.selLength() > 0 && !ctrl)
        SetCaret(e, e.selStart() + e.selLength(), false);
      else
        SetCaret(e, ctrl ? WordRight(e, e.caret) : NextPos(e, e.caret, r.multiLine), ext);
      return EditResult::kUsed;
    case key::kHome:
      SetCaret(e, home, ext);
      return EditResult::kUsed;
    case key::kEnd:
      SetCaret(e, end, ext);
      return EditResult::kUsed;
    case key::kDelete:
      if (ext) {  // Shift+Delete: cut
        if (e.selLength() == 0) return EditResult::kUsed;
        if (r.locked) return EditResult::kRefused;
        // Copied first, because ReplaceSelection removes the text that Selected reads.
        toolkit.setClipboardText(Selected(e));
        return ReplaceSelection(e, {}, r);
      }
      if (ctrl || alt) return EditResult::kUnused;
      return Delete(e, false, r);
    case key::kInsert:
      if (ctrl) {
        if (e.selLength() > 0) toolkit.setClipboardText(Selected(e));
        return EditResult::kUsed;
      }
      if (ext)
        keyCode = 'V', ctrl = true;  // Shift+Insert pastes, as Ctrl+V
      else
        return EditResult::kUnused;
      break;
    default:
      break;
  }
  if (ctrl && !alt) {
    switch (keyCode) {
      case 'A':
        e.anchor = 0;
        e.caret = Len(e);
        return EditResult::kUsed;
      case 'C':
        if (e.selLength() > 0) toolkit.setClipboardText(Selected(e));
        return EditResult::kUsed;
      case 'X':
        if (e.selLength() == 0) return EditResult::kUsed;
        if (r.locked) return EditResult::kRefused;
        toolkit.setClipboardText(Selected(e));
        return ReplaceSelection(e, {}, r);
      case 'V': {
        std::string clip = toolkit.clipboardText();
        // A one-line editor takes the clipboard up to its first line break; without a break,
        // find_first_of gives npos and all of it stays.
        if (!r.multiLine) clip = clip.substr(0, clip.find_first_of("\r\n"));
        // An empty paste must stop here, or ReplaceSelection would delete the selection.
        if (clip.empty()) return EditResult::kUsed;
        return ReplaceSelection(e, clip, r);
      }
      default:
        return EditResult::kUnused;
    }
  }
  if (ch == 0 || ctrl || alt) return EditResult::kUnused;
  if (ch == key::kBackspace) return Delete(e, true, r);
  if (ch == 127) return Delete(e, false, r);
  // The text holds one byte per character, so only 32 to 255 can be typed.
  if (ch < 32 || ch > 255) return EditResult::kUnused;
  char c = static_cast<char>(ch);
  return ReplaceSelection(e, std::string_view(&c, 1), r);
}

}  // namespace quorvex::ui::detail
