/*
 * Keeps a due time on each timer of the loaded forms and runs the handlers of those whose time has
 * come. fire() and nextTimeout() both call schedule() first, so a change to a timer's enabled
 * state or interval takes effect at the next such call, not at once.
 */
#include "platform/forms/timers.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

template <class F>
void Toolkit::Timers::each(F&& f) const {
  for (Form* form : im.tk.forms_)
    for (Timer* t : form->controls().timers) f(t);
}

std::vector<Timer*> Toolkit::Timers::all() const {
  std::vector<Timer*> out;
  each([&out](Timer* t) { out.push_back(t); });
  return out;
}

void Toolkit::Timers::reset(Form& f) {
  for (Timer* t : f.controls().timers) t->due_.reset();
}

// A stopped timer drops its schedule; a changed interval starts a new one.
void Toolkit::Timers::schedule() {
  auto now = im.tk.clock_.now();
  each([now](Timer* t) {
    bool on = t->enabled && t->interval > 0;
    if (!on) {
      t->due_.reset();
      return;
    }
    if (!t->due_ || t->scheduledInterval_ != t->interval) {
      t->due_ = now + std::chrono::milliseconds(t->interval);
      t->scheduledInterval_ = t->interval;
    }
  });
}

void Toolkit::Timers::fire() {
  schedule();
  auto now = im.tk.clock_.now();
  bool due = false;
  each([&](const Timer* t) { due = due || (t->due_ && *t->due_ <= now); });
  if (!due) return;  // as the loop below would find, without its lists
  for (Timer* t : all()) {
    // A handler may have stopped or destroyed the others: look again.
    auto still = all();
    // Only the pointer is compared, as the timer may be gone; it is not read until it is found in
    // the fresh list.
    if (std::find(still.begin(), still.end(), t) == still.end()) continue;
    if (!t->due_ || *t->due_ > now) continue;
    auto step = std::chrono::milliseconds(t->interval);
    // Set before the handler runs, since that may destroy the timer. With an interval of 100 and a
    // due time of 1000, firing at 1050 sets 1100 and keeps the rhythm; firing at 1350 sets 1450,
    // and the missed turns are dropped.
    t->due_ = *t->due_ + step;
    if (*t->due_ <= now) t->due_ = now + step;
    detail::Fire(t->onTimer);
  }
  schedule();
}

std::optional<std::chrono::milliseconds> Toolkit::Timers::nextTimeout() {
  schedule();
  std::optional<Clock::Monotonic> next;
  each([&next](const Timer* t) {
    if (t->due_ && (!next || *t->due_ < *next)) next = t->due_;
  });
  if (!next) return std::nullopt;
  auto d = std::chrono::ceil<std::chrono::milliseconds>(*next - im.tk.clock_.now());
  return std::max(d, std::chrono::milliseconds(0));
}

}  // namespace quorvex::ui
