// The timer's design; the toolkit runs it (timers.h).
#include "platform/forms/timer.h"

namespace quorvex::ui {

void Timer::enlist(detail::ControlIndex& index) {
  Control::enlist(index);
  index.timers.push_back(this);
}

std::unique_ptr<Control> Timer::cloneDesign(Container* parent, std::string name) const {
  auto c = std::unique_ptr<Timer>(new Timer(parent, std::move(name)));
  c->copyDesign(*this);
  c->interval = interval;
  return c;
}

}  // namespace quorvex::ui
