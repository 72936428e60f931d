// The combo box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/edit_state.h"
#include "platform/forms/popup.h"

namespace quorvex::ui {

// An editable combo box: a one-line text with a drop-down list (Alt+Down, F4
// or a click on the arrow opens it; Up/Down move in it, Enter or a click
// picks, Esc closes, and while it is open these keys never reach the form's
// default or cancel button). The open list highlights the item equal to the
// text, or while typing the first item that starts with it, else nothing:
// closing it then keeps the text as typed. With the list closed, Up and Down
// select the previous or next item. The text edits as a one-line text box does.
class ComboBox : public Control, private detail::Popup {
 public:
  bool sorted = false;
  const std::string& text() const { return edit_.text; }
  // Sets the text (the caret to the start) and fires Change when it differs;
  // listIndex becomes the item equal to it, or -1.
  void setText(std::string text);
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }
  // Selects an item, puts it in the text (Change) and fires Click; -1 only
  // clears the selection. RuntimeError(5) outside -1 to listCount()-1.
  void setListIndex(int index);
  int selStart() const { return edit_.selStart(); }
  int selLength() const { return edit_.selLength(); }
  void setSelStart(int start);
  void setSelLength(int length);
  bool droppedDown() const { return dropped_; }
  int dropRows = 8;  // rows of the open list

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  // The open list, over everything below the box (above it when there is no
  // room below): the toolkit's popup layer draws it and hands it keys (Up
  // and Down move, Enter picks, Esc closes) and the mouse (a press outside
  // closes it).
  detail::Popup* openPopup() override { return dropped_ ? this : nullptr; }
  Rect popupRect(const CellBuffer& screen) const override;
  Rect openerRect() const override { return neededRect(); }
  void drawPopup(CellBuffer& screen, Rect clip) const override;
  void popupState(detail::DrawnState& s) const override;
  bool popupKey(int code, int shift, int ch) override;
  bool popupMouse(const InputEvent& ev, const CellBuffer& screen) override;
  void closePopup() override { dropped_ = false; }
  void openDrop();
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  unsigned selectionsSetByCode() const override { return edit_.setByCode; }
  bool pressMovesCaret(int col, int) const override { return col < width - 1; }
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  void textEdited(const std::string& before);
  void scrollToCaret();
  void enlist(detail::ControlIndex& index) override;
  detail::EditState edit_;
  std::vector<std::string> items_;
  std::uint64_t itemsVersion_ = 0;  // counts changes of items_ (drawn state)
  int listIndex_ = -1, scrollCol_ = 0, dropTop_ = 0, dropHighlight_ = -1;
  bool dropped_ = false;
};

}  // namespace quorvex::ui
