// The text box.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/edit_state.h"

namespace quorvex::ui {

// A text box. One line: the text scrolls sideways to keep the caret in view.
// Multi-line: Enter (Ctrl+Enter when the form has a default button) breaks
// the line with CR LF; CR, LF and CR LF all end a line; the text wraps at the
// width unless a horizontal scroll bar is asked for, when it scrolls sideways.
// Keys: arrows, Home/End (Ctrl: start and end of the text), Page Up/Down,
// Shift with any of them selects; End, like a click beyond the text, stops
// after the last character that is not a blank (a stored text comes padded
// with blanks, which stay as they are); Backspace, Delete; Ctrl+A selects all;
// Ctrl+C or Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts, Ctrl+V or
// Shift+Insert pastes (the toolkit's clipboard). A key the box refuses (past
// maxLength, or any change to a locked box) beeps.
class TextBox : public Control {
 public:
  const std::string& text() const { return edit_.text; }
  // Replaces the text, puts the caret at the start with nothing selected and
  // fires Change when the text differs. maxLength does not apply.
  void setText(std::string text);
  int selStart() const { return edit_.selStart(); }
  int selLength() const { return edit_.selLength(); }
  std::string selText() const;
  void setSelStart(int start);    // clamps to the text; collapses the selection
  void setSelLength(int length);  // clamps; the caret goes to the selection's end
  // Replaces the selection (or inserts at the caret), puts the caret after the
  // new text and fires Change when the text differs.
  void setSelText(std::string_view text);

  bool multiLine = false;
  ScrollBars scrollBars = ScrollBars::kNone;  // drawn only on a multi-line box
  // A bordered box draws its frame in its outer cells (on a box one row high,
  // brackets at both ends); its scroll bars stand on the frame.
  Border border = Border::kNone;
  Alignment alignment = Alignment::kLeft;  // one-line boxes
  int maxLength = 0;                       // 0: no limit
  bool locked = false;                     // read only

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  unsigned selectionsSetByCode() const override { return edit_.setByCode; }
  bool pressMovesCaret(int col, int row) const override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  struct Line {
    int start, end;  // bytes of the text shown on the line (no line break)
    int next;        // where the following line starts
  };
  struct Layout;
  Layout layout() const;
  std::vector<Line> lines(int wrapWidth) const;
  void scrollToCaret();
  // The cell where a line's text starts; `from` gets its first byte shown.
  int shownFrom(const Layout& l, const Line& line, int* from) const;
  void changed(const std::string& before);
  bool moveVertically(int rows, bool extend);

  detail::EditState edit_;
  int scrollCol_ = 0, scrollRow_ = 0;
  int goalCol_ = -1;  // the column Up and Down keep to
};

}  // namespace quorvex::ui
