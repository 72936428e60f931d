// The focus as an access key moves it. Internal to forms/.
#pragma once

namespace quorvex::ui {

class Control;
class Container;

namespace detail {

// The toolkit's focus, as an access key moves it (Control::accessKey).
class FocusMoves {
 public:
  // Moves the focus to `c` as setFocus() does; true when `c` has it then.
  virtual bool moveTo(Control* c) = 0;
  // Whether `c` can take the focus now.
  virtual bool canTake(const Control* c) const = 0;
  // The next tab stop of the form after `c`, if any.
  virtual Control* nextStop(const Control* c) = 0;
  // The first tab stop inside `k` in tab order, if any.
  virtual Control* firstStopIn(const Container* k) = 0;

 protected:
  ~FocusMoves() = default;
};

}  // namespace detail
}  // namespace quorvex::ui
