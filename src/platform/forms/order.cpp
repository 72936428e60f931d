/*
 * Keeps the stacking order of the loaded forms and derives from it which form is active and which
 * may take input. The innermost modal form that is shown overrides the stacking: it is the active
 * form, and raised forms stay beneath it. Minimized forms are listed apart, and trackMinimized()
 * has to run before strips() can place a newly minimized one.
 */
#include "platform/forms/order.h"

#include <algorithm>

#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

bool Toolkit::Order::formShown(const Form* f) {
  return f && f->loaded_ && f->visible && f->windowState != WindowState::kMinimized;
}

// Passes over frames whose form is destroyed, hidden or minimized, so an outer modal form, or
// none, then governs input.
Form* Toolkit::Order::topModal() const {
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if ((*it)->form && formShown((*it)->form)) return (*it)->form;
  return nullptr;
}

bool Toolkit::Order::accepts(const Form* f) const {
  Form* m = topModal();
  return !m || m == f;
}

Form* Toolkit::Order::activeForm() const {
  if (Form* m = topModal()) return m;
  for (auto it = im.tk.forms_.rbegin(); it != im.tk.forms_.rend(); ++it)
    if (formShown(*it)) return *it;
  return nullptr;
}

void Toolkit::Order::bringToFront(Form* f) {
  auto& z = im.tk.forms_;
  auto it = std::find(z.begin(), z.end(), f);
  if (it == z.end()) return;
  z.erase(it);
  Form* m = topModal();
  if (m && m != f) {
    // Nothing rises above the modal form that runs.
    auto at = std::find(z.begin(), z.end(), m);
    // Puts f directly beneath m: raising A in [A, B, M] gives [B, A, M].
    z.insert(at, f);
  } else {
    z.push_back(f);
  }
}

// Forms without a control to take the focus, such as a table of printed
// text, are passed over while another has one. Nothing moves when a form was
// brought forward since, or when a modal form ends: its opener, beneath it,
// is where the user goes back to.
void Toolkit::Order::raiseSuccessor(const Form* gone) {
  if (gone->modal_ || gone->systemDialog_ || topModal()) return;
  auto& z = im.tk.forms_;
  auto at = std::find(z.begin(), z.end(), gone);
  if (at == z.end() || std::any_of(at + 1, z.end(), formShown)) return;
  // Returns at the first match, since bringToFront() changes the list being walked.
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if (formShown(*it) && im.focus.entryControl(**it)) return bringToFront(*it);
}

void Toolkit::Order::applyWindowState(Form* f, int cols, int screenRows) {
  if (f->windowState == f->appliedState_) return;
  if (f->windowState == WindowState::kMaximized) {
    f->normalRect_ = {f->left, f->top, f->width, f->height};
    f->left = f->top = 0;
    f->width = cols;
    f->height = screenRows;
  } else if (f->appliedState_ == WindowState::kMaximized) {
    // Minimizing a maximized form comes through here too, so maximizing it again saves its normal
    // rectangle and not the full screen.
    f->left = f->normalRect_.col;
    f->top = f->normalRect_.row;
    f->width = f->normalRect_.width;
    f->height = f->normalRect_.height;
  }
  f->appliedState_ = f->windowState;
}

bool Toolkit::Order::showsStrip(const Form* f) {
  return f->loaded_ && f->visible && f->windowState == WindowState::kMinimized;
}

void Toolkit::Order::trackMinimized() {
  std::erase_if(minimized, [](const Form* f) { return !showsStrip(f); });
  for (Form* f : im.tk.forms_)
    if (showsStrip(f) && std::find(minimized.begin(), minimized.end(), f) == minimized.end())
      minimized.push_back(f);
}

std::vector<std::pair<Form*, Rect>> Toolkit::Order::strips() const {
  const CellBuffer& screen = im.display.screen;
  std::vector<std::pair<Form*, Rect>> out;
  int col = 0, row = screen.rows() - 1;
  for (Form* f : minimized) {
    if (!showsStrip(f)) continue;
    int w = std::min(std::max(static_cast<int>(f->caption.size()) + 6, 12), screen.cols());
    // On 80 columns, strips 30 wide start at 0 and 30; the third would end at 90 and goes to
    // column 0 of the row above. A strip already at column 0 never moves up.
    if (col > 0 && col + w > screen.cols()) col = 0, row = std::max(row - 1, 0);
    out.push_back({f, {col, row, w, 1}});
    col += w;
  }
  return out;
}

void Toolkit::Order::forget(const Form* f) {
  std::erase(minimized, f);
  auto& z = im.tk.forms_;
  z.erase(std::remove(z.begin(), z.end(), f), z.end());
  // The frame stays in the list with a null form, which topModal() skips.
  for (ModalFrame* m : modal)
    if (m->form == f) m->form = nullptr;
  allForms.erase(std::remove(allForms.begin(), allForms.end(), f), allForms.end());
}

}  // namespace quorvex::ui
