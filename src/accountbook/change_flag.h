// RecordChanged, the one place its rule lives: the shown account counts as
// edited from the first key that may change a field's text until the
// account is shown afresh or stored.
//
// Every character typed into a text field of Vemo sets it, whatever the
// field's filter then does with the character, and so does a key going down
// that edits without a character: in a receipt date cell every key but Up,
// Down and F1; in every other field Delete, Shift+Delete (cut) and
// Shift+Insert (paste), without Ctrl or Alt. The program filling a field
// never does. MonitorRecordChange (editing.h) reads it.
#pragma once

#include "accountbook/vemo_fields.h"

namespace quorvex {

struct Program;

// Delete, Shift+Delete and Shift+Insert, without Ctrl or Alt: they change a
// field's text with no character typed, so no KeyPress notices them.
bool EditsWithoutCharacter(int keyCode, int shift);

// Whether a key going down in a field entered by `rule` edits the account.
bool KeyDownEditsAccount(FieldRule rule, int keyCode, int shift);

// The fields' events, before anything else their handlers do (wired in
// WireRecordHandlers): a key going down, a character typed.
void NoteKeyDown(Program& p, FieldRule rule, int keyCode, int shift);
void NoteKeyPress(Program& p);

// The shown account is as the book holds it: shown afresh, stored, or the
// one left after a delete.
void MarkAccountUnedited(Program& p);

}  // namespace quorvex
