// The timer.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/forms/control.h"

namespace quorvex::ui {

// A timer: fires onTimer every `interval` milliseconds while enabled and its
// form is loaded. Never drawn, never focused. Changing the interval or
// enabling it again starts a new interval.
class Timer : public Control {
 public:
  int interval = 0;  // ms; 0 stops it
  std::function<void()> onTimer;

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  bool focusable() const override { return false; }
  bool drawn() const override { return false; }
  void draw(Painter&) const override {}
  void survey(detail::Survey&, const Painter*) const override {}
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  void enlist(detail::ControlIndex& index) override;
  // The toolkit's schedule: when it fires next (dropped whenever the toolkit
  // finds the timer stopped, set again when it runs).
  mutable std::optional<std::chrono::steady_clock::time_point> due_;
  mutable int scheduledInterval_ = 0;
};

}  // namespace quorvex::ui
