// The list box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace quorvex::ui {

// A list box. Keys: Up/Down, Page Up/Down, Home/End; a typed letter or digit
// selects the next item starting with it. A click selects, a double click
// also fires DblClick; the wheel scrolls. The selection is drawn in the
// colour settings 16 (background) and 17 (text); a vertical scroll bar stands
// on the right edge when the items do not fit.
class ListBox : public Control {
 public:
  bool sorted = false;
  Border border = Border::kSingle;
  // Adds an item (in sorted place when `sorted`, case-insensitive, after equal
  // items), or at `index` when given (0 to listCount(); RuntimeError(5) else).
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);  // RuntimeError(5) when out of range
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }  // -1: none
  // Fires Click when it changes; -1 clears; RuntimeError(5) outside -1 to listCount()-1.
  void setListIndex(int index);
  int topIndex() const { return topIndex_; }
  void setTopIndex(int index);  // clamps

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  Rect itemArea() const;
  void scrollToSelection();
  std::vector<std::string> items_;
  std::uint64_t itemsVersion_ = 0;  // counts changes of items_ (drawn state)
  int listIndex_ = -1, topIndex_ = 0;
};

}  // namespace quorvex::ui
