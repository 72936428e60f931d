
/*
 * Keeps one drawn frame up to date and hands it to the backend. A survey compares the place and
 * state value of each visible part with those kept from the last frame and gathers the changed
 * cells into one rectangle, and only that rectangle is painted again. The survey overwrites what
 * it compares with, so its damage has to be drawn before the next survey or stale cells stay.
 * Painting goes back to front: desktop, forms with their menu bars, strips, popup. Caret and view
 * needs are worked out afresh from the controls.
 */
#include "platform/forms/display.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

namespace {

// Shown here and in every container up to the form.
bool ShownInChain(const Control* c) {
  // Only visibility counts: a disabled control is still drawn, so it passes here though
  // shownAndEnabled() would refuse it.
  for (; c; c = c->parent())
    if (!c->visible) return false;
  return true;
}

}  // namespace

void Toolkit::Display::forget(const Form* f) {
  // Once its entry is gone the next survey can't see that the form was on the screen, so its last
  // drawn cells are kept as pending damage.
  std::erase_if(drawnForms, [this, f](const auto& drawn) {
    if (drawn.first != f) return false;
    pendingDamage = pendingDamage.unite(drawn.second);
    return true;
  });
}

void Toolkit::Display::render(bool present) {
  im.order.trackMinimized();
  const Rect damage = surveyFrame();
  if (!damage.empty()) drawFrame(screen, damage);
#ifndef NDEBUG
  checkFrame();
#endif
  // Only a terminal smaller than the screen asks what must be seen.
  Backend& backend = im.tk.backend_;
  const int termCols = backend.terminalCols(), termRows = backend.terminalRows();
  const bool small = termCols < screen.cols() || termRows < screen.rows();
  const CursorState cur = cursor();
  const ViewNeeds n = small ? needs() : ViewNeeds{};
  // Even with no cell to redraw, a moved caret, other needs or a resized terminal calls for a new
  // present.
  const bool same = damage.empty() && cur.visible == shownCursor.visible &&
                    cur.col == shownCursor.col && cur.row == shownCursor.row && n == shownNeeds &&
                    termCols == shownTermCols && termRows == shownTermRows;
  if (same && !present && !presentDue) return;
  presentDue = false;
  shownCursor = cur;
  shownNeeds = n;
  shownTermCols = termCols;
  shownTermRows = termRows;
  backend.present(screen, cur, n);
}

void Toolkit::Display::drawFrame(CellBuffer& out, Rect area) {
  // Everything that touches the area is painted again from the desktop up, clipped to it, so
  // nothing of the old cells shows through.
  for (int r = area.row; r < area.row + area.height; ++r)
    std::copy_n(&desktop.at(area.col, r), area.width, &out.at(area.col, r));
  for (Form* f : im.tk.forms_) {
    if (!f->visible || f->windowState == WindowState::kMinimized) continue;
    Rect r = f->screenRect();
    Painter p(out, r.intersect(area), r.col, r.row);
    f->draw(p);
    if (f->hasMenuRow() && !im.menus.barRect(*f).intersect(area).empty())
      im.menus.drawBar(out, *f, area);
  }
  for (const auto& [f, r] : im.order.strips())
    if (!r.intersect(area).empty()) drawStrip(out, *f, r, area);
  if (detail::Popup* p = im.popup()) p->drawPopup(out, area);
  // With setting 15 off, backgrounds of 8 and up drop by 8, so 12 becomes 4. This comes last so
  // that strips and popup are covered too.
  if (!im.tk.colorSetting(15))
    for (int r = area.row; r < area.row + area.height; ++r)
      for (int c = area.col; c < area.col + area.width; ++c)
        if (out.at(c, r).bg >= 8) out.at(c, r).bg -= 8;
}

void Toolkit::Display::drawStrip(CellBuffer& out, const Form& f, Rect r, Rect clip) const {
  Painter p(out, r.intersect(clip));
  p.fill(r, ' ', f.foreColor, f.backColor);
  p.text(r.col, r.row, "[\x18] ", f.foreColor, f.backColor);
  // The prefix takes four cells, so the caption starts at offset 4.
  p.text(r.col + 4, r.row, f.caption, f.foreColor, f.backColor);
}

// Expects survey.state to hold this part's state alone. Both the old and the new place are
// damaged, since a part that moves or vanishes uncovers what lay below it; an empty place means it
// is not shown.
void Toolkit::Display::surveyPart(Rect place, Rect& drawnRect, std::uint64_t& drawnState) {
  if (place == drawnRect && survey.state.value() == drawnState) return;
  survey.damage = survey.damage.unite(drawnRect).unite(place);
  drawnRect = place;
  drawnState = survey.state.value();
}

Rect Toolkit::Display::surveyFrame() {
  const Rect all = screen.bounds();
  survey.damage = pendingDamage;
  survey.focus = im.focus.current;
  survey.enabled = true;
  pendingDamage = {};
  survey.state.clear();
  // What these values change can show anywhere, so a difference damages the whole screen, as does
  // a new screen size.
  survey.state.add(im.tk.colorSetting(15), im.tk.colorSetting(16), im.tk.colorSetting(17),
                   desktopVersion);
  survey.state.add(all);
  if (survey.state.value() != drawnGlobals || firstFrame) {
    drawnGlobals = survey.state.value();
    firstFrame = false;
    survey.damage = all;
  }
  shownForms.clear();
  for (Form* f : im.tk.forms_)
    if (f->visible && f->windowState != WindowState::kMinimized)
      shownForms.push_back({f, f->screenRect()});
  // Order counts in this comparison: A, B turning into B, A with the same rectangles still
  // differs, and both are drawn again.
  if (shownForms != drawnForms) {
    // A form came, went, moved or changed places: all of them again.
    for (const auto& [f, r] : drawnForms) survey.damage = survey.damage.unite(r);
    for (const auto& [f, r] : shownForms) survey.damage = survey.damage.unite(r);
    drawnForms.swap(shownForms);
  }
  for (const auto& [f, r] : drawnForms) {
    Painter p(screen, r, r.col, r.row);
    f->survey(survey, &p);
    // The form's survey leaves the state of the last control it visited here, which must not leak
    // into the bar's.
    survey.state.clear();
    Rect bar;
    if (f->hasMenuRow()) {
      bar = im.menus.barRect(*f).intersect(all);
      im.menus.barState(*f, survey.state);
    }
    surveyPart(bar, f->drawnMenuRect_, f->drawnMenuState_);
  }
  survey.state.clear();
  Rect stripCells;
  for (const auto& [f, r] : im.order.strips()) {
    stripCells = stripCells.unite(r);
    // All strips are surveyed as one part, so each rectangle goes into the state: if the middle
    // one of three goes, the united rectangle stays the same but the state differs.
    survey.state.add(r);
    survey.state.add(f->foreColor, f->backColor, f->caption);
  }
  surveyPart(stripCells, drawnStripsRect, drawnStripsState);
  survey.state.clear();
  Rect list;
  if (detail::Popup* p = im.popup()) {
    list = p->popupRect(screen).intersect(all);
    p->popupState(survey.state);
  }
  surveyPart(list, drawnPopupRect, drawnPopupState);
  // Forms may reach past the screen, while drawFrame() indexes cells by this rectangle.
  return survey.damage.intersect(all);
}

#ifndef NDEBUG
// The kept frame must be the one a fresh drawing gives: a drawing that reads
// something its drawnState() leaves out would show stale cells.
void Toolkit::Display::checkFrame() {
  CellBuffer fresh(screen.cols(), screen.rows());
  drawFrame(fresh, fresh.bounds());
  for (int r = 0; r < screen.rows(); ++r)
    for (int c = 0; c < screen.cols(); ++c)
      if (!(fresh.at(c, r) == screen.at(c, r))) {
        std::fprintf(stderr, "toolkit: the kept frame differs at column %d, row %d\n", c, r);
        std::abort();
      }
}
#endif

CursorState Toolkit::Display::cursor() const {
  const Control* focus = im.focus.current;
  CursorState cur;
  // Each early return hands back the caret still hidden; it is shown only once every test has
  // passed.
  if (im.menus.open() || !focus || focus->form() != im.order.activeForm()) return cur;
  auto at = focus->caret();
  if (!at) return cur;
  Rect r = focus->screenRect();
  int col = r.col + at->first, row = r.row + at->second;
  if (!focus->visibleRect().contains(col, row) || !screen.bounds().contains(col, row)) return cur;
  // Hidden under a control drawn later in one of its containers.
  for (const Control* c = focus; c->parent(); c = c->parent()) {
    const Container* k = c->parent();
    const Rect ks = k->screenRect(), kin = k->innerRect();
    const auto& kids = k->children();
    auto later =
        std::find_if(kids.begin(), kids.end(), [c](const auto& x) { return x.get() == c; });
    // Later siblings are drawn over this one, so the search starts just after it, and is repeated
    // for each container up to the form.
    for (++later; later < kids.end(); ++later)
      if ((*later)->visible && (*later)->drawn() && (*later)->placedIn(ks, kin).contains(col, row))
        return cur;
  }
  // Hidden under a form in front, or under a minimized form's strip.
  for (const auto& [f, s] : im.order.strips())
    if (s.contains(col, row)) return cur;
  auto& z = im.tk.forms_;
  auto it = std::find(z.begin(), z.end(), focus->form());
  // Forms later in the list are drawn in front.
  for (++it; it < z.end(); ++it)
    if (Order::formShown(*it) && (*it)->screenRect().contains(col, row)) return cur;
  cur.visible = true;
  cur.col = col;
  cur.row = row;
  return cur;
}

ViewNeeds Toolkit::Display::needs() {
  const Control* focus = im.focus.current;
  Backend& backend = im.tk.backend_;
  ViewNeeds n;
  for (Form* f : im.tk.forms_) {
    if (!Order::formShown(f)) continue;
    if (f->hasMenuRow()) n.controls = n.controls.unite(im.menus.barRect(*f));
    for (const Control* c : f->controls().all)
      if (c->drawn() && ShownInChain(c)) n.controls = n.controls.unite(c->neededRect());
  }
  // The strips are wanted too, but only where they fit with the controls: on
  // a terminal one row short of a full-screen form, its buttons' faces
  // matter more than a strip, which its opener can also restore.
  Rect withStrips = n.controls;
  for (const auto& [f, r] : im.order.strips()) withStrips = withStrips.unite(r);
  // With controls over 24 rows and a strip on the 25th, a 24-row terminal can't hold both, so the
  // strips are left out.
  if (withStrips.width <= backend.terminalCols() && withStrips.height <= backend.terminalRows())
    n.controls = withStrips;
  if (Form* a = im.order.activeForm()) n.active = a->screenRect();  // never a minimized one
  if (detail::Popup* p = im.popup()) {
    // An open list counts together with its opener, so that both stay in view.
    n.focus = p->openerRect().unite(p->popupRect(screen));
  } else if (focus && focus->form() == im.order.activeForm() && ShownInChain(focus)) {
    n.focus = focus->neededRect();
  }
  const Rect bounds = screen.bounds();
  n.controls = n.controls.intersect(bounds);
  n.active = n.active.intersect(bounds);
  n.focus = n.focus.intersect(bounds);
  return n;
}

}  // namespace quorvex::ui
