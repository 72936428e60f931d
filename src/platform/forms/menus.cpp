
#include "platform/forms/menus.h"
#include <algorithm>
#include <cctype>
#include "platform/forms/draw_util.h"
#include "platform/forms/drawn_state.h"
#include "platform/forms/toolkit_impl.h"

namespace quorvex::ui {

using detail::Fire;

namespace {

constexpr std::uint8_t kMenuFg = kBlack, kMenuBg = kWhite;

bool Selectable(const MenuItem& i) { return i.visible && i.enabled && !i.separator; }

std::string ShortcutText(const MenuItem& i) {
  return i.shortcut ? std::string("Ctrl+") +
                          static_cast<char>(std::toupper(static_cast<unsigned char>(i.shortcut)))
                    : "";
}

}  // namespace

void Toolkit::Menus::close() {
  state = State::kClosed;
  form = nullptr;
  item = -1;
}

std::vector<int> Toolkit::Menus::openTitles(const Form& f) const {
  std::vector<int> out;
  for (std::size_t i = 0; i < f.menu.titles.size(); ++i)
    if (f.menu.titles[i].visible && f.menu.titles[i].enabled) out.push_back(static_cast<int>(i));
  return out;
}

void Toolkit::Menus::openBar(Form* f) {
  auto titles = openTitles(*f);
  if (titles.empty()) return;
  closeFocusList();
  state = State::kBar;
  form = f;
  title = titles.front();
  item = -1;
}

int Toolkit::Menus::firstItem(int from, int dir) const {
  const auto& items = form->menu.titles[static_cast<std::size_t>(title)].items;
  int n = static_cast<int>(items.size());
  for (int k = 0; k < n; ++k) {
    int i = ((from + dir * k) % n + n) % n;
    if (Selectable(items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

// The popup layer holds one list, and the menu takes every key meanwhile.
void Toolkit::Menus::closeFocusList() {
  Control* focus = im.focus.current;
  if (detail::Popup* p = focus ? focus->openPopup() : nullptr) p->closePopup();
}

void Toolkit::Menus::dropTitle(Form* f, int t) {
  closeFocusList();
  state = State::kDropped;
  form = f;
  title = t;
  Fire(f->menu.titles[static_cast<std::size_t>(t)].onClick);
  if (state != State::kDropped || form != f) return;  // the handler closed it
  item = firstItem(0, 1);
}

void Toolkit::Menus::stepTitle(int dir) {
  auto titles = openTitles(*form);
  if (titles.empty()) return close();
  auto it = std::find(titles.begin(), titles.end(), title);
  int i = it == titles.end() ? 0 : static_cast<int>(it - titles.begin());
  int n = static_cast<int>(titles.size());
  int next = titles[static_cast<std::size_t>(((i + dir) % n + n) % n)];
  if (state == State::kDropped)
    dropTitle(form, next);
  else
    title = next;
}

// Items run their onClick after the menu has closed.
void Toolkit::Menus::pick(int i) {
  auto& items = form->menu.titles[static_cast<std::size_t>(title)].items;
  if (i < 0 || i >= static_cast<int>(items.size()) ||
      !Selectable(items[static_cast<std::size_t>(i)]))
    return;
  auto run = items[static_cast<std::size_t>(i)].onClick;
  close();
  if (run) run();
}

int Toolkit::Menus::titleWithKey(const Form& f, int code) const {
  for (int i : openTitles(f))
    if (AccessKeyOf(f.menu.titles[static_cast<std::size_t>(i)].caption) == code) return i;
  return -1;
}

void Toolkit::Menus::key(int code, int shift, int ch) {
  bool alt = (shift & shift::kAlt) != 0, ctrl = (shift & shift::kCtrl) != 0;
  if (code == key::kEscape || code == key::kF10 || (code == key::kAlt && ch == 0)) return close();
  if (ctrl && code >= 'A' && code <= 'Z') {
    Form* f = form;
    close();
    runShortcut(f, code);
    return;
  }
  if (code == key::kLeft) return stepTitle(-1);
  if (code == key::kRight) return stepTitle(1);
  if (state == State::kBar) {
    if (code == key::kEnter || code == key::kDown) return dropTitle(form, title);
    int t = detail::IsAccessKeyCode(code) ? titleWithKey(*form, code) : -1;
    if (t >= 0) return dropTitle(form, t);
    return;
  }
  if (code == key::kUp) {
    item = firstItem(item - 1, -1);
    return;
  }
  if (code == key::kDown) {
    item = firstItem(item + 1, 1);
    return;
  }
  if (code == key::kHome) {
    item = firstItem(0, 1);
    return;
  }
  if (code == key::kEnd) {
    item = firstItem(-1, -1);
    return;
  }
  if (code == key::kEnter) return pick(item);
  if (!detail::IsAccessKeyCode(code)) return;
  if (alt) {
    int t = titleWithKey(*form, code);
    if (t >= 0) dropTitle(form, t);
    return;
  }
  const auto& items = form->menu.titles[static_cast<std::size_t>(title)].items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Selectable(items[i]) && AccessKeyOf(items[i].caption) == code)
      return pick(static_cast<int>(i));
}

bool Toolkit::Menus::runShortcut(Form* f, int code) {
  for (MenuTitle& t : f->menu.titles) {
    if (!t.visible || !t.enabled) continue;
    for (MenuItem& i : t.items)
      if (Selectable(i) && std::toupper(static_cast<unsigned char>(i.shortcut)) == code) {
        auto run = i.onClick;
        if (run) run();
        return true;
      }
  }
  return false;
}

bool Toolkit::Menus::mouse(const InputEvent& ev) {
  Form* f = form;
  if (ev.mouse == MouseAction::kPress && f->hasMenuRow() && ev.row == row(*f)) {
    for (const TitleSlot& s : titleSlots(*f))
      if (ev.col >= s.col && ev.col < s.col + s.width) {
        if (!f->menu.titles[static_cast<std::size_t>(s.title)].enabled) return true;
        if (state == State::kDropped && title == s.title)
          close();
        else
          dropTitle(f, s.title);
        return true;
      }
  }
  if (state == State::kDropped) {
    std::vector<int> rowsOf;
    Rect box = listRect(&rowsOf);
    if (box.contains(ev.col, ev.row)) {
      for (std::size_t k = 0; k < rowsOf.size(); ++k) {
        if (rowsOf[k] != ev.row) continue;
        const auto& items = f->menu.titles[static_cast<std::size_t>(title)].items;
        if (!Selectable(items[k])) return true;
        item = static_cast<int>(k);
        if (ev.mouse == MouseAction::kRelease) pick(item);
      }
      return true;
    }
  }
  if (ev.mouse == MouseAction::kPress) {
    close();
    return true;  // a press outside only closes the menu
  }
  return ev.mouse == MouseAction::kRelease || ev.mouse == MouseAction::kMove;
}

// ---- Drawing ------------------------------------------------------------------

int Toolkit::Menus::row(const Form& f) const { return f.screenRect().row + f.innerRect().row - 1; }

std::vector<Toolkit::Menus::TitleSlot> Toolkit::Menus::titleSlots(const Form& f) const {
  std::vector<TitleSlot> out;
  Rect r = f.screenRect();
  int col = r.col + f.innerRect().col;
  for (std::size_t i = 0; i < f.menu.titles.size(); ++i) {
    const MenuTitle& t = f.menu.titles[i];
    if (!t.visible) continue;
    int w = static_cast<int>(StripAccessKey(t.caption).size()) + 2;
    out.push_back({static_cast<int>(i), col, w});
    col += w;
  }
  return out;
}

Rect Toolkit::Menus::barRect(const Form& f) const {
  const Rect r = f.screenRect(), in = f.innerRect();
  return {r.col + in.col, row(f), in.width, 1};
}

void Toolkit::Menus::drawBar(CellBuffer& out, const Form& f, Rect clip) const {
  const auto [hiFg, hiBg] = detail::HighlightColors(im.tk);
  const Rect bar = barRect(f);
  Painter p(out, bar.intersect(clip));
  p.fill(bar, ' ', kMenuFg, kMenuBg);
  for (const TitleSlot& s : titleSlots(f)) {
    const MenuTitle& t = f.menu.titles[static_cast<std::size_t>(s.title)];
    bool hi = open() && form == &f && title == s.title;
    std::uint8_t fg = !t.enabled ? std::uint8_t{kGray} : hi ? hiFg : kMenuFg;
    std::uint8_t bg = hi ? hiBg : kMenuBg;
    p.fill({s.col, bar.row, s.width, 1}, ' ', fg, bg);
    detail::DrawCaption(p, s.col + 1, bar.row, t.caption, fg, bg, !t.enabled);
  }
}

void Toolkit::Menus::barState(const Form& f, detail::DrawnState& s) const {
  s.add(open() && form == &f ? title : -1);
  for (const MenuTitle& t : f.menu.titles) s.add(t.visible, t.enabled, t.caption);
}

Rect Toolkit::Menus::listRect(std::vector<int>* itemRows) const {
  const MenuTitle& t = form->menu.titles[static_cast<std::size_t>(title)];
  int capW = 0, shortW = 0, n = 0;
  for (const MenuItem& i : t.items) {
    if (!i.visible) continue;
    ++n;
    capW = std::max(capW, static_cast<int>(StripAccessKey(i.caption).size()));
    shortW = std::max(shortW, static_cast<int>(ShortcutText(i).size()));
  }
  int col = 0;
  for (const TitleSlot& s : titleSlots(*form))
    if (s.title == title) col = s.col;
  // Frame, check mark column, caption, two blanks and the shortcut, a blank, frame.
  Rect box{col, row(*form) + 1, capW + (shortW ? shortW + 2 : 0) + 4, n + 2};
  box = detail::PlacePopup(box, im.display.screen, std::nullopt);
  if (itemRows) {
    itemRows->clear();
    int r = box.row + 1;
    for (const MenuItem& i : t.items) itemRows->push_back(i.visible ? r++ : -1);
  }
  return box;
}

void Toolkit::Menus::drawList(CellBuffer& out, Rect clip) const {
  const auto [hiFg, hiBg] = detail::HighlightColors(im.tk);
  const MenuTitle& t = form->menu.titles[static_cast<std::size_t>(title)];
  std::vector<int> rowsOf;
  Rect box = listRect(&rowsOf);
  Painter p(out, box.intersect(clip));
  detail::DrawPopupFrame(p, box, kMenuFg, kMenuBg);
  for (std::size_t k = 0; k < t.items.size(); ++k) {
    const MenuItem& i = t.items[k];
    int r = rowsOf[k];
    if (r < 0) continue;
    if (i.separator) {
      p.put(box.col, r, 195, kMenuFg, kMenuBg);
      for (int c = box.col + 1; c < box.col + box.width - 1; ++c)
        p.put(c, r, glyph::kHLine, kMenuFg, kMenuBg);
      p.put(box.col + box.width - 1, r, 180, kMenuFg, kMenuBg);
      continue;
    }
    bool hi = static_cast<int>(k) == item;
    std::uint8_t fg = !i.enabled ? std::uint8_t{kGray} : hi ? hiFg : kMenuFg;
    std::uint8_t bg = hi ? hiBg : kMenuBg;
    p.fill({box.col + 1, r, box.width - 2, 1}, ' ', fg, bg);
    if (i.checked) p.put(box.col + 1, r, 251, fg, bg);
    detail::DrawCaption(p, box.col + 2, r, i.caption, fg, bg, !i.enabled);
    std::string sc = ShortcutText(i);
    p.text(box.col + box.width - 2 - static_cast<int>(sc.size()), r, sc, fg, bg);
  }
}

// ---- The popup layer ----------------------------------------------------------

Rect Toolkit::Menus::Layer::popupRect(const CellBuffer&) const {
  return menus.state == State::kDropped ? menus.listRect(nullptr) : Rect{};
}

Rect Toolkit::Menus::Layer::openerRect() const { return menus.barRect(*menus.form); }

void Toolkit::Menus::Layer::drawPopup(CellBuffer& screen, Rect clip) const {
  if (menus.state == State::kDropped) menus.drawList(screen, clip);
}

void Toolkit::Menus::Layer::popupState(detail::DrawnState& s) const {
  if (menus.state != State::kDropped) return;
  s.add(menus.item);
  for (const MenuItem& i : menus.form->menu.titles[static_cast<std::size_t>(menus.title)].items)
    s.add(i.visible, i.separator, i.enabled, i.checked, i.shortcut, i.caption);
}

bool Toolkit::Menus::Layer::popupKey(int code, int shift, int ch) {
  menus.key(code, shift, ch);
  return true;
}

bool Toolkit::Menus::Layer::popupMouse(const InputEvent& ev, const CellBuffer&) {
  return menus.mouse(ev);
}

void Toolkit::Menus::Layer::closePopup() { menus.close(); }

}  // namespace quorvex::ui
