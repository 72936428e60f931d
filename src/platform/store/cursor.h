// Where a handle stands in its current order and what a move from there
// asks for: the rules of Position in record_table.h, kept once for every
// back end. A back end supplies the landing: one query for the first, last,
// next or previous record from where the handle stands, which makes the
// record found current (landed()) and says whether there was one.
#pragma once

namespace quorvex::store {

enum class Step { kFirst, kLast, kNext, kPrevious };

struct Cursor {
  // kGap: where a deleted record stood, so that the next move goes on from
  // there; kAfterEnd, kBeforeStart: run off an end, the next move in the
  // other direction comes back to it.
  enum class State { kUnpositioned, kOnRecord, kGap, kAfterEnd, kBeforeStart };

  State state = State::kUnpositioned;
  bool eof = false, bof = false;

  void landed() {
    state = State::kOnRecord;
    eof = bof = false;
  }

  void runOff(bool forward) {
    state = forward ? State::kAfterEnd : State::kBeforeStart;
    eof = forward;
    bof = !forward;
  }

  template <class Land>
  void moveToEnd(bool first, Land&& land) {
    if (!land(first ? Step::kFirst : Step::kLast)) {
      state = State::kUnpositioned;
      eof = bof = true;  // the table is empty
    }
  }

  template <class Land>
  void moveBy(bool forward, Land&& land) {
    if (state == (forward ? State::kAfterEnd : State::kBeforeStart)) {
      runOff(forward);
    } else if (state == State::kOnRecord || state == State::kGap) {
      if (!land(forward ? Step::kNext : Step::kPrevious)) runOff(forward);
    } else {
      // Unpositioned, or off the other end: come in from that end.
      moveToEnd(forward, land);
    }
  }
};

}  // namespace quorvex::store
