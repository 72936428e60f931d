// The timers of the loaded forms: when each fires next, firing those due,
// and how long the loop may wait. Internal to forms/.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Timers {
  explicit Timers(Impl& impl) : im(impl) {}
  Impl& im;

  // A form loaded or unloaded: its timers start afresh when they run.
  static void reset(Form& f);
  // Fires the timers that are due, each once.
  void fire();
  // Until the next timer is due; none when no timer runs.
  std::optional<std::chrono::milliseconds> nextTimeout();

 private:
  // The timers of the loaded forms, front form last.
  template <class F>
  void each(F&& f) const;
  std::vector<Timer*> all() const;
  void schedule();
};

}  // namespace quorvex::ui
