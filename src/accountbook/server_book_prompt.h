// The running program's side of a server book's start: the question asked
// before a book is made in a database that holds none. A book on a server
// gets no .bak copies (its backups are the server's), and the question says
// so, since that is the moment the user chooses such a book.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvex {

struct Program;

inline constexpr const char* kNewServerBookTitle = " New Book ";
// After the book's address.
inline constexpr std::string_view kNewServerBookQuestion =
    " holds no account book. Make one there?";

// What OpenAccountDatabase asks through (askCreate): the question above,
// Yes makes the book. `declined` is set when the user said No, so that the
// start ends without an error box for what the user chose.
// Used only during that open, which is when `declined` must live.
std::function<bool()> ServerBookQuestion(Program& p, bool& declined);

// The question's text for the book at `shownAddress`.
std::string ServerBookQuestionText(const std::string& shownAddress);

}  // namespace quorvex
