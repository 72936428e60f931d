// The running program's side of the backup of each run (book/book_backup.h
// makes and keeps the copies): the copy is made at the book's first write,
// and one that cannot be made is reported in an error box or, before the
// start's own write, keeps the book from being opened.
#pragma once

#include <string_view>

#include "platform/store/record_store.h"

namespace quorvex {

struct Program;

// The first line of the error box of a backup that could not be made; the
// error's text and number follow on the second.
inline constexpr std::string_view kBackupFailedText =
    "No backup copy of QUORVEX.MDB could be made:";

// The first line of the error box of a start that had to change the book
// (a recovery, a repair) but could not back it up first: the book is left
// as it was and the program ends.
inline constexpr std::string_view kBackupBeforeOpenFailedText =
    "QUORVEX.MDB is left as it was: its start needs to change it, and no backup copy could be "
    "made first";

// The backup of this run, for OpenAccountDatabase: the first write to the
// book (the start's own, or the first insert, update or delete) makes the
// copy first. A copy that cannot be made before a change the user asked for
// is reported once in an error box and the change goes on; before the
// start's own write it raises store::Refusal (kBackupBeforeOpenFailedText)
// with the copy's error code, and the book is not opened.
store::FirstWriteHook BookBackupHook(Program& p);

}  // namespace quorvex
