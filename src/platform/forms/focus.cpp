/*
 * Decides which control holds the focus and carries it from one to the next. A move checks that
 * the target can take the focus and that its form is accepted, runs the old control's LostFocus,
 * then records the new holder, brings its form to the front and runs GotFocus. The LostFocus
 * handler may redirect or cancel the move through `pending`. Tab order, a form's entry control and
 * the access keys' moves rest on the same test of what can take the focus.
 */
#include "platform/forms/focus.h"

#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

bool Toolkit::Focus::canFocus(const Control* c) const {
  return c && c->focusable() && c->shownAndEnabled() && Order::formShown(c->form());
}

bool Toolkit::Focus::isTabStop(const Control* c) const {
  return canFocus(c) && c->tabStop && c->tabStopInGroup();
}

std::vector<Control*> Toolkit::Focus::tabOrder(const Form& f) {
  std::vector<Control*> all = f.controls().all;
  std::stable_sort(all.begin(), all.end(),
                   [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  return all;
}

Control* Toolkit::Focus::nextTabStop(const Form& f, const Control* from, bool back) const {
  auto order = tabOrder(f);
  int n = static_cast<int>(order.size());
  if (n == 0) return nullptr;
  auto it = std::find(order.begin(), order.end(), from);
  // An unlisted or null `from` starts just outside the list, so the first step lands on the first
  // control, or on the last when going back.
  int pos = it == order.end() ? (back ? n : -1) : static_cast<int>(it - order.begin());
  for (int k = 1; k <= n; ++k) {
    // The second "+ n" mends a negative remainder: back from 0 among 4 gives -1, then 3. The last
    // step returns to `from`, so a lone tab stop finds itself.
    int i = ((back ? pos - k : pos + k) % n + n) % n;
    if (isTabStop(order[static_cast<std::size_t>(i)])) return order[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

Control* Toolkit::Focus::entryControl(Form& f) const {
  if (canFocus(f.active_)) return f.active_;
  if (Control* c = nextTabStop(f, nullptr, false)) return c;
  for (Control* c : tabOrder(f))
    if (canFocus(c)) return c;
  return nullptr;
}

void Toolkit::Focus::move(Control* target) {
  Order& order = im.order;
  if (!canFocus(target)) {
    // A form not shown yet (its Load, say) keeps the choice for its showing.
    if (target && target->focusable() && target->form()->loaded_ &&
        !Order::formShown(target->form())) {
      bool able = target->enabledInChain();
      // The walk leaves out the form itself, which is not shown yet.
      for (const Control* c = target; c->parent(); c = c->parent()) able = able && c->visible;
      if (able) target->form()->active_ = target;
    }
    return;
  }
  if (inLostFocus) {
    pending = target;
    return;
  }
  Form* tf = target->form();
  if (!order.accepts(tf)) {
    tf->active_ = target;
    return;
  }
  if (target == current) {
    tf->active_ = target;
    order.bringToFront(tf);
    return;
  }
  Control* old = current;
  bool quiet = (old && old->form()->systemDialog_) || tf->systemDialog_;
  if (old && !quiet) {
    inLostFocus = true;
    pending = target;
    // `current` is still the old control while the handler runs. A throw must reset the flag, or
    // later moves would only set `pending`.
    try {
      Fire(old->onLostFocus);
    } catch (...) {
      inLostFocus = false;
      pending = nullptr;
      throw;
    }
    inLostFocus = false;
    target = pending;
    pending = nullptr;
    // `pending` is null here if the handler destroyed the target (see forget()).
    if (!target || target == current || !canFocus(target)) return;
    tf = target->form();
    if (!order.accepts(tf)) {
      tf->active_ = target;
      return;
    }
  }
  if (target->givesFocusBack()) beforeButton = old;
  current = target;
  tf->active_ = target;
  order.bringToFront(tf);
  if (!quiet) Fire(target->onGotFocus);
}

void Toolkit::Focus::forget(const Control* c) {
  if (current == c) current = nullptr;
  if (pending == c) pending = nullptr;
  if (beforeButton == c) beforeButton = nullptr;
  for (Control*& r : restore)
    if (r == c) r = nullptr;
}

// False also when a LostFocus handler sent the focus elsewhere.
bool Toolkit::Focus::Moves::moveTo(Control* c) {
  focus.move(c);
  return focus.current == c;
}

bool Toolkit::Focus::Moves::canTake(const Control* c) const { return focus.canFocus(c); }

Control* Toolkit::Focus::Moves::nextStop(const Control* c) {
  return focus.nextTabStop(*c->form(), c, false);
}

Control* Toolkit::Focus::Moves::firstStopIn(const Container* k) {
  for (Control* c : tabOrder(*k->form())) {
    bool within = false;
    // Checks the whole chain of parents, so controls in nested containers count.
    for (const Container* p = c->parent(); p; p = p->parent())
      if (p == k) within = true;
    if (within && focus.isTabStop(c)) return c;
  }
  return nullptr;
}

}  // namespace quorvex::ui
