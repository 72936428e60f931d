// What the toolkit shows: the screen buffer and the desktop under the forms,
// the colour settings, and the frame kept from turn to turn (see render()),
// with the caret and what a small terminal must show. Internal to forms/.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/forms/drawn_state.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Display {
  explicit Display(Impl& impl) : im(impl) {}
  Impl& im;

  int rows = 25;
  CellBuffer screen{80, 25};
  CellBuffer desktop{80, 25};
  std::uint8_t deskFill = ' ', deskFg = kWhite, deskBg = kBlack;
  std::map<int, int> settings{{0, kBlue}, {15, 0}, {16, kBlack}, {17, kBrightWhite}};
  std::uint64_t desktopVersion = 0;  // counts the desktop's changes

  // The frame is kept from turn to turn. A turn surveys what each part would
  // draw (its place and detail::DrawnState: the forms and their controls, the
  // menu bars, the strips, the open list, the desktop and the colour
  // settings), draws again only the cells where something changed, and
  // presents only a frame that differs from the last one (or when asked).
  void render(bool present = false);
  // A resize: the terminal lost what it showed, or shows more or less of it.
  void presentAgain() { presentDue = true; }
  // A control or form being destroyed: its cells are drawn again.
  void forget(const Control* c) { pendingDamage = pendingDamage.unite(c->drawnRect_); }
  void forget(const Form* f);

 private:
  // Draws the cells of `area` afresh into `out`: the desktop, then the forms
  // front last, each with its menu bar, the strips, the open list.
  void drawFrame(CellBuffer& out, Rect area);
  void drawStrip(CellBuffer& out, const Form& f, Rect r, Rect clip) const;
  // The cells to draw again for the next frame.
  Rect surveyFrame();
  // A part drawn apart from the controls, whose drawn state is in
  // survey.state: its cells are drawn again when its place or state changed.
  void surveyPart(Rect place, Rect& drawnRect, std::uint64_t& drawnState);
#ifndef NDEBUG
  void checkFrame();
#endif
  CursorState cursor() const;
  // What a user needs to see, for a terminal smaller than the screen.
  ViewNeeds needs();

  // What the parts of the kept frame drew last, and what the backend was
  // last given.
  detail::Survey survey;
  Rect pendingDamage;  // where destroyed controls and forms stood
  bool firstFrame = true;
  std::uint64_t drawnGlobals = 0;
  std::vector<std::pair<const Form*, Rect>> drawnForms, shownForms;
  Rect drawnStripsRect, drawnPopupRect;
  std::uint64_t drawnStripsState = 0, drawnPopupState = 0;
  bool presentDue = true;
  CursorState shownCursor;
  ViewNeeds shownNeeds;
  int shownTermCols = -1, shownTermRows = -1;
};

}  // namespace quorvex::ui
