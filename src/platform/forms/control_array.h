// Control arrays.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/control.h"

namespace quorvex::ui {

// A control array: numbered elements sharing one name and one set of
// handlers, which receive the element number first. Elements may be added at
// design time (add) or at run time as copies of the lowest element's design
// (load), and removed again (unload).
template <class T>
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  std::function<void(int)> onClick, onDblClick, onGotFocus, onLostFocus, onChange;
  std::function<void(int, int&keyCode, int shift)> onKeyDown, onKeyUp;
  std::function<void(int, int& keyAscii)> onKeyPress;
  std::function<void(int, int button, int shift, int col, int row)> onMouseDown, onMouseUp;
  std::function<void(int, int& steps, int shift)> onMouseWheel;

  T& add(int index, Container& parent, int top, int left, int height, int width) {
    T& e = parent.add<T>(name_, top, left, height, width);
    wire(index, e);
    return e;
  }
  // A new element `index`, a copy of the design of the lowest-numbered
  // element, hidden, in the same container at the same place. An element
  // already there is returned as it is, so a form that loads its elements at
  // every Load can be loaded again. std::out_of_range when the array is empty.
  T& load(int index) {
    for (auto& [i, e] : elements_)
      if (i == index) return *e;
    if (elements_.empty()) throw std::out_of_range(name_ + ": no element to copy");
    T* first = elements_.front().second;
    for (auto& [i, e] : elements_)
      if (static_cast<Control*>(e)->index_ < static_cast<Control*>(first)->index_) first = e;
    auto owned = static_cast<Control&>(*first).cloneDesign(first->parent_, name_);
    T& e = static_cast<T&>(*owned);
    e.visible = false;
    first->parent_->adopt(std::move(owned));
    wire(index, e);
    return e;
  }
  // Removes and destroys element `index` (nothing when there is none).
  void unload(int index) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
      if (it->first != index) continue;
      T* e = it->second;
      elements_.erase(it);
      static_cast<Control*>(e)->parent_->removeChild(e);
      return;
    }
  }
  T& operator[](int index) const {
    for (auto& [i, e] : elements_)
      if (i == index) return *e;
    throw std::out_of_range(name_ + ": no element " + std::to_string(index));
  }
  bool has(int index) const {
    for (auto& [i, e] : elements_)
      if (i == index) return true;
    return false;
  }
  int count() const { return static_cast<int>(elements_.size()); }
  const std::string& name() const { return name_; }

 private:
  void wire(int index, T& e) {
    static_cast<Control&>(e).index_ = index;
    elements_.emplace_back(index, &e);
    e.onClick = [this, index] {
      if (onClick) onClick(index);
    };
    e.onDblClick = [this, index] {
      if (onDblClick) onDblClick(index);
    };
    e.onGotFocus = [this, index] {
      if (onGotFocus) onGotFocus(index);
    };
    e.onLostFocus = [this, index] {
      if (onLostFocus) onLostFocus(index);
    };
    e.onChange = [this, index] {
      if (onChange) onChange(index);
    };
    e.onKeyDown = [this, index](int& k, int s) {
      if (onKeyDown) onKeyDown(index, k, s);
    };
    e.onKeyUp = [this, index](int& k, int s) {
      if (onKeyUp) onKeyUp(index, k, s);
    };
    e.onKeyPress = [this, index](int& k) {
      if (onKeyPress) onKeyPress(index, k);
    };
    e.onMouseDown = [this, index](int b, int s, int c, int r) {
      if (onMouseDown) onMouseDown(index, b, s, c, r);
    };
    e.onMouseUp = [this, index](int b, int s, int c, int r) {
      if (onMouseUp) onMouseUp(index, b, s, c, r);
    };
    e.onMouseWheel = [this, index](int& steps, int s) {
      if (onMouseWheel) onMouseWheel(index, steps, s);
    };
  }
  std::string name_;
  std::vector<std::pair<int, T*>> elements_;
};

}  // namespace quorvex::ui
