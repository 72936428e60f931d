#include "accountbook/change_flag.h"

#include "accountbook/program.h"
#include "platform/screen/input_event.h"

namespace quorvex {

bool EditsWithoutCharacter(int keyCode, int shift) {
  const bool plain = (shift & (shift::kCtrl | shift::kAlt)) == 0;
  return plain && (keyCode == key::kDelete || (keyCode == key::kInsert && (shift & shift::kShift)));
}

bool KeyDownEditsAccount(FieldRule rule, int keyCode, int shift) {
  // A date cell counts any key but the walk and help as an edit of the date.
  if (rule == FieldRule::kReceiptDate)
    return keyCode != key::kUp && keyCode != key::kDown && keyCode != key::kF1;
  return EditsWithoutCharacter(keyCode, shift);
}

void NoteKeyDown(Program& p, FieldRule rule, int keyCode, int shift) {
  if (KeyDownEditsAccount(rule, keyCode, shift)) p.RecordChanged = true;
}

void NoteKeyPress(Program& p) { p.RecordChanged = true; }

void MarkAccountUnedited(Program& p) { p.RecordChanged = false; }

}  // namespace quorvex
