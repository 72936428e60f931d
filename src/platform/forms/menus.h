// The menus in use: the bar and the dropped title of the active form, their
// keys, mouse and drawing, and the Ctrl shortcuts. An open menu is the popup
// layer's list (detail::Popup). Internal to forms/.
#pragma once

#include <vector>

#include "platform/forms/drawn_state.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

struct Toolkit::Menus {
  explicit Menus(Impl& impl) : im(impl), layer(*this) {}
  Impl& im;

  enum class State { kClosed, kBar, kDropped };
  State state = State::kClosed;
  Form* form = nullptr;  // the form whose menu is open
  int title = 0, item = -1;

  bool open() const { return state != State::kClosed; }
  void close();
  // Alt or F10: the bar opens on the first title that can open.
  void openBar(Form* f);
  // A title opens its list (after its own Click).
  void dropTitle(Form* f, int t);
  // A key while the menu is open: it takes every key.
  void key(int code, int shift, int ch);
  // A mouse event while the menu is open; true when it took it.
  bool mouse(const InputEvent& ev);
  // Ctrl+letter: the enabled item with that shortcut; true when there was one.
  bool runShortcut(Form* f, int code);
  // The title of an open title with access key `code`, or -1.
  int titleWithKey(const Form& f, int code) const;

  // Where a title stands in the bar.
  struct TitleSlot {
    int title;  // index into MenuBar::titles
    int col, width;
  };
  int row(const Form& f) const;
  std::vector<TitleSlot> titleSlots(const Form& f) const;
  Rect barRect(const Form& f) const;
  void drawBar(CellBuffer& out, const Form& f, Rect clip) const;
  // What the bar's drawing reads besides its place.
  void barState(const Form& f, detail::DrawnState& s) const;
  // The open list's box and the screen row of each visible item (-1: hidden).
  Rect listRect(std::vector<int>* itemRows) const;
  void drawList(CellBuffer& out, Rect clip) const;

  // The open menu in the popup layer: its drawn list is the dropped title's
  // (none while only the bar is open), and it takes every key.
  struct Layer final : detail::Popup {
    explicit Layer(Menus& m) : menus(m) {}
    Menus& menus;
    Rect popupRect(const CellBuffer& screen) const override;
    Rect openerRect() const override;
    void drawPopup(CellBuffer& screen, Rect clip) const override;
    void popupState(detail::DrawnState& s) const override;
    bool popupKey(int code, int shift, int ch) override;
    bool popupMouse(const InputEvent& ev, const CellBuffer& screen) override;
    void closePopup() override;
  } layer;

 private:
  std::vector<int> openTitles(const Form& f) const;
  int firstItem(int from, int dir) const;
  void stepTitle(int dir);
  void pick(int i);
  // The focus's open list (a combo box's) closes when the menu opens.
  void closeFocusList();
};

}  // namespace quorvex::ui
