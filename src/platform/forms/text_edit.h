// The editing keys shared by text boxes and combo boxes. Internal to forms/.
#pragma once

#include <string_view>

#include "platform/forms/edit_state.h"

namespace quorvex::ui {
class Toolkit;
}

namespace quorvex::ui::detail {

struct EditRules {
  int maxLength = 0;       // 0: no limit
  bool locked = false;     // read only: moves, selection and copying still work
  bool multiLine = false;  // CR LF is one step for the caret; pastes keep line breaks
};

enum class EditResult { kUnused, kUsed, kRefused };

// Moves the caret to `pos` (clamped), extending the selection when `extend`.
void SetCaret(EditState& e, int pos, bool extend);

// Replaces the selection with `text`, cut to what maxLength leaves room for;
// kRefused when nothing could be put in (locked, or no room) although
// something was asked for.
EditResult ReplaceSelection(EditState& e, std::string_view text, const EditRules& r);

// The keys of a one-line editor: Left/Right (Ctrl: by word), Home/End (to
// `home` and `end`), Shift extends the selection; Backspace (character 8),
// Delete (and character 127), typed characters 32 and above; Ctrl+A, Ctrl+C,
// Ctrl+X, Ctrl+V, Ctrl+Insert, Shift+Delete, Shift+Insert with the toolkit's
// clipboard. `ch` with Ctrl or Alt held is never typed.
EditResult EditLineKey(EditState& e, int keyCode, int shift, int ch, const EditRules& r,
                       Toolkit& toolkit, int home, int end);

}  // namespace quorvex::ui::detail
