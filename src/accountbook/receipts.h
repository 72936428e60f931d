// The receipt grid of Vemo: keying in a receipt with Enter, the reference
// cells, and the balance computation that fills the Ledger and the three
// total captions.
#pragma once

namespace quorvex {

struct Program;

// Reads StartBalance, InterestRate, StartDate and the 36 amount and date
// cells of Vemo, refills p.Ledger (reset first, so it always belongs to this
// run) and, when the computation gets through, sets the captions of
// CurrentBal, Interest and Principal ("Balance $815.46" ...). Too small or
// missing inputs compute nothing and leave the captions as they are; a date
// that does not convert shows the error box (four blanks) and leaves them too.
// Never throws.
void RecomputeTotals(Program& p);

// The Click of the hidden default button CmdEnter (Enter in any field): moves
// to the next field. In the receipt grid: amount -> its reference cell (shown
// for the purpose) -> its date -> the next receipt's amount; from the last
// date to CusName. Leaves DateArrowMove false.
void AdvanceFocus(Program& p);

// The reference cell CkNum(index) getting and losing the focus: the status
// line asks for the receipt information while it is entered; leaving hides
// the cell again and puts the record count back.
void CkNum_GotFocus(Program& p, int index);
void CkNum_LostFocus(Program& p, int index);

}  // namespace quorvex
