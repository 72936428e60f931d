/*
 * Takes a key stroke of the active form through a fixed order of takers: the form's phases in
 * formPhases first, then the focused control's KeyDown, KeyPress and editKey, then KeyUp. A stroke
 * may come whole or as separate down, press and up calls, and swallowPress carries the outcome of
 * a down over to the press that follows. Handlers may move the focus, so it is read again between
 * the steps.
 */
#include "platform/forms/keys.h"

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

// The first match in tab order that accepts the key wins; a control that returns false leaves it
// to later ones with the same letter.
bool Toolkit::Keys::accessKey(Form& f, int code) {
  for (Control* c : Focus::tabOrder(f)) {
    if (!c->shownAndEnabled() || AccessKeyOf(c->caption) != code) continue;
    if (c->accessKey(im.focus.moves)) return true;
  }
  return false;
}

bool Toolkit::Keys::formPhases(Form& f, int code, int shift, int ch) {
  Focus& focus = im.focus;
  Menus& menus = im.menus;
  bool alt = (shift & shift::kAlt) != 0, ctrl = (shift & shift::kCtrl) != 0;
  Control* here = focus.current && focus.current->form() == &f ? focus.current : nullptr;
  if (detail::Popup* p = im.popup(); p && p->popupKey(code, shift, ch)) return true;
  bool plain = !alt && !ctrl && (shift & shift::kShift) == 0;
  if ((code == key::kAlt && ch == 0 && !ctrl) || (code == key::kF10 && plain)) {
    if (f.hasMenuRow()) {
      menus.openBar(&f);
      return true;
    }
    // Without a menu row Alt is still used up, while F10 goes on to the focused control.
    return code == key::kAlt;
  }
  if (alt && !ctrl && detail::IsAccessKeyCode(code)) {
    if (f.hasMenuRow()) {
      int t = menus.titleWithKey(f, code);
      // A menu title wins over a control with the same access key.
      if (t >= 0) {
        menus.dropTitle(&f, t);
        return true;
      }
    }
    if (accessKey(f, code)) return true;
  }
  if (ctrl && !alt && code >= 'A' && code <= 'Z' && menus.runShortcut(&f, code)) return true;
  if (code == key::kEnter && !alt && !ctrl) {
    // The focused control sees Enter before the default button, and is told whether that button
    // could take it.
    const bool defaultWaits = f.defaultButton && f.defaultButton->enabledInChain();
    if (here && here->enterKey(defaultWaits)) return true;
    if (defaultWaits) {
      f.defaultButton->click();
      return true;
    }
  }
  if (code == key::kEscape && !alt && !ctrl && f.cancelButton && f.cancelButton->enabledInChain()) {
    f.cancelButton->click();
    return true;
  }
  if (code == key::kTab && !alt && !ctrl) {
    // Tab is used up even when there is no stop to move to.
    if (Control* n = focus.nextTabStop(f, here, (shift & shift::kShift) != 0)) focus.move(n);
    return true;
  }
  return false;
}

void Toolkit::Keys::keyUp(int code, int shift) {
  Form* f = im.order.activeForm();
  Control* u = im.focus.current;
  if (!f || !u || u->form() != f) return;
  int k = code;
  Fire(u->onKeyUp, k, shift);
}

void Toolkit::Keys::key(int code, int shift, int ch, bool pasted, bool down, bool press, bool up) {
  Focus& focus = im.focus;
  Form* f = im.order.activeForm();
  if (!f) return;
  if (!down && press && swallowPress) {
    swallowPress = false;
    return;
  }
  if (down) {
    // A new key down ends the wait for a press that never came.
    swallowPress = false;
    // Read before the phases run, as they may open or close a menu.
    bool menuWasOpen = im.menus.open();
    // Pasted keys skip the phases, so a pasted Enter does not click the default button.
    if (!pasted && formPhases(*f, code, shift, press ? ch : 0)) {
      swallowPress = true;
      if (up && !menuWasOpen) keyUp(code, shift);
      return;
    }
  }
  Control* c = focus.current && focus.current->form() == f ? focus.current : nullptr;
  if (c) {
    int k = code;
    bool discarded = false;
    if (down) {
      Fire(c->onKeyDown, k, shift);
      // KeyDown can set the code to 0 to discard the key. A stroke that had code 0 from the start
      // is not discarded.
      if (code != 0 && k == 0) discarded = true;
    }
    int chr = press ? ch : 0;
    // The handler before may have moved the focus; the rest of the stroke must not reach a control
    // that lost it.
    if (focus.current == c && !discarded && chr != 0) Fire(c->onKeyPress, chr);
    if (focus.current == c && !discarded && focus.canFocus(c) && c->enabledInChain())
      c->editKey(down ? k : 0, down ? shift : 0, chr);
    if (discarded) swallowPress = true;
  }
  if (up) keyUp(code, shift);
}

}  // namespace quorvex::ui
