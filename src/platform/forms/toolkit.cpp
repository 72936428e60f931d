// The toolkit: event loop, focus, key phases, menus, mouse, timers, screen.
//
// Everything screen-wide lives in Toolkit::Impl. Each turn of the loop
// settles the state the handlers left (focus, sizes, timers), draws every
// form into one cell buffer, presents it and waits for the next event or
// the next timer. Modal forms and the toolkit's boxes run the same turn in a
// nested loop.
#include "platform/forms/toolkit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <stdexcept>

#include "platform/errors/errors.h"
#include "platform/forms/draw_util.h"

namespace quorvex::ui {

using detail::Fire;

namespace {

constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr std::uint8_t kMenuFg = kBlack, kMenuBg = kWhite;

bool IsLetterOrDigit(int code) {
  return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

// Where a menu title stands in the bar.
struct TitleSlot {
  int title;  // index into MenuBar::titles
  int col, width;
};

}  // namespace

struct Toolkit::Impl {
  explicit Impl(Toolkit& t) : tk(t) {}

  Toolkit& tk;
  int rows = 25;
  CellBuffer screen{80, 25};
  CellBuffer desktop{80, 25};
  std::uint8_t deskFill = ' ', deskFg = kWhite, deskBg = kBlack;
  std::map<int, int> settings{{0, kBlue}, {15, 0}, {16, kBlack}, {17, kBrightWhite}};
  std::vector<Form*> allForms;  // every form made on this toolkit

  // Focus. While a LostFocus handler runs, a focus change it asks for only
  // replaces the move under way (`pending`).
  Control* focus = nullptr;
  bool inLostFocus = false;
  Control* pending = nullptr;
  std::vector<Control*> restoreFocus;  // the boxes' saved focus (cleared when destroyed)
  // Where a button that does not keep the focus gives it back after its Click.
  Control* beforeButton = nullptr;

  struct ModalFrame {
    Form* form;
  };
  std::vector<ModalFrame*> modal;
  bool closed = false;
  Form* lastActive = nullptr;

  // Menus.
  enum class MenuState { kClosed, kBar, kDropped };
  MenuState menu = MenuState::kClosed;
  Form* menuForm = nullptr;
  int menuTitle = 0, menuItem = -1;

  // Mouse.
  Control* capture = nullptr;
  bool captureDouble = false;
  enum class Drag { kNone, kMove, kSize };
  Drag drag = Drag::kNone;
  Form* dragForm = nullptr;
  int dragCol = 0, dragRow = 0;
  Rect dragStart;
  bool havePress = false, lastPressDouble = false;
  Clock::Monotonic pressTime{};
  int pressCol = 0, pressRow = 0, pressButton = 0;
  // A press restored a minimized form: the second press of a double click
  // belongs to that restore, not to whatever now lies under the pointer.
  bool restorePress = false;
  std::vector<Form*> minimized;  // the forms whose strips show, in that order

  // A key down that phases 1 to 3 took, or that KeyDown discarded: its
  // character (sent on its own by the headless backend) is dropped.
  bool swallowPress = false;

  // The kept frame (see render()): what its parts drew last, and what the
  // backend was last given.
  detail::Survey survey;
  Rect pendingDamage;            // where destroyed controls and forms stood
  std::uint64_t desktopVersion = 0;  // counts the desktop's changes
  bool firstFrame = true;
  std::uint64_t drawnGlobals = 0;
  std::vector<std::pair<const Form*, Rect>> drawnForms, shownForms;
  Rect drawnStripsRect, drawnPopupRect;
  std::uint64_t drawnStripsState = 0, drawnPopupState = 0;
  bool presentDue = true;  // a resize: the terminal shows the frame afresh
  CursorState shownCursor;
  ViewNeeds shownNeeds;
  int shownTermCols = -1, shownTermRows = -1;

  // ---- Forms ------------------------------------------------------------
  static bool formShown(const Form* f) {
    return f && f->loaded_ && f->visible && f->windowState != WindowState::kMinimized;
  }
  Form* topModal() const {
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
      if ((*it)->form && formShown((*it)->form)) return (*it)->form;
    return nullptr;
  }
  bool accepts(const Form* f) const {
    Form* m = topModal();
    return !m || m == f;
  }
  Form* activeForm() const {
    if (Form* m = topModal()) return m;
    for (auto it = tk.forms_.rbegin(); it != tk.forms_.rend(); ++it)
      if (formShown(*it)) return *it;
    return nullptr;
  }
  void bringToFront(Form* f) {
    auto& z = tk.forms_;
    auto it = std::find(z.begin(), z.end(), f);
    if (it == z.end()) return;
    z.erase(it);
    Form* m = topModal();
    if (m && m != f) {
      // Nothing rises above the modal form that runs.
      auto at = std::find(z.begin(), z.end(), m);
      z.insert(at, f);
    } else {
      z.push_back(f);
    }
  }

  // ---- Focus -------------------------------------------------------------
  bool canFocus(const Control* c) const {
    return c && c->focusable() && c->shownAndEnabled() && formShown(c->form());
  }
  bool isTabStop(const Control* c) const {
    return canFocus(c) && c->tabStop && c->tabStopInGroup();
  }
  static std::vector<Control*> tabOrder(const Form& f) {
    std::vector<Control*> all = f.controls().all;
    std::stable_sort(all.begin(), all.end(),
                     [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return all;
  }
  Control* nextTabStop(const Form& f, const Control* from, bool back) const {
    auto order = tabOrder(f);
    int n = static_cast<int>(order.size());
    if (n == 0) return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    int pos = it == order.end() ? (back ? n : -1) : static_cast<int>(it - order.begin());
    for (int k = 1; k <= n; ++k) {
      int i = ((back ? pos - k : pos + k) % n + n) % n;
      if (isTabStop(order[static_cast<std::size_t>(i)])) return order[static_cast<std::size_t>(i)];
    }
    return nullptr;
  }
  // The control a form gives the focus to when it becomes active.
  Control* entryControl(Form& f) const {
    if (canFocus(f.active_)) return f.active_;
    if (Control* c = nextTabStop(f, nullptr, false)) return c;
    for (Control* c : tabOrder(f))
      if (canFocus(c)) return c;
    return nullptr;
  }
  void moveFocus(Control* target) {
    if (!canFocus(target)) {
      // A form not shown yet (its Load, say) keeps the choice for its showing.
      if (target && target->focusable() && target->form()->loaded_ && !formShown(target->form())) {
        bool able = target->enabledInChain();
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
    if (!accepts(tf)) {
      tf->active_ = target;
      return;
    }
    if (target == focus) {
      tf->active_ = target;
      bringToFront(tf);
      return;
    }
    Control* old = focus;
    bool quiet = (old && old->form()->systemDialog_) || tf->systemDialog_;
    if (old && !quiet) {
      inLostFocus = true;
      pending = target;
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
      if (!target || target == focus || !canFocus(target)) return;
      tf = target->form();
      if (!accepts(tf)) {
        tf->active_ = target;
        return;
      }
    }
    if (target->givesFocusBack()) beforeButton = old;
    focus = target;
    tf->active_ = target;
    bringToFront(tf);
    if (!quiet) Fire(target->onGotFocus);
  }
  // The active form `gone` is minimized, hidden or closed: the next form down
  // that can take the focus comes to the front, so that keys reach a form
  // that uses them (one without focusable controls, such as a table of
  // printed text, is passed over while another has some). Nothing moves when
  // a form was brought forward since, or when a modal form ends: its opener,
  // beneath it, is where the user goes back to.
  void raiseSuccessor(const Form* gone) {
    if (gone->modal_ || gone->systemDialog_ || topModal()) return;
    auto& z = tk.forms_;
    auto at = std::find(z.begin(), z.end(), gone);
    if (at == z.end() || std::any_of(at + 1, z.end(), formShown)) return;
    for (auto it = z.rbegin(); it != z.rend(); ++it)
      if (formShown(*it) && entryControl(**it)) return bringToFront(*it);
  }
  // Drops the focus from a form that is no longer shown, without events.
  void leaveForm(Form* f) {
    if (lastActive == f) raiseSuccessor(f);
    if (focus && focus->form() == f) focus = nullptr;
    if (menuForm == f) closeMenu();
    if (capture && capture->form() == f) capture = nullptr;
    if (dragForm == f) drag = Drag::kNone, dragForm = nullptr;
  }

  // Forgets a control that is being destroyed.
  void forget(Control* c) {
    pendingDamage = pendingDamage.unite(c->drawnRect_);
    if (focus == c) focus = nullptr;
    if (pending == c) pending = nullptr;
    if (capture == c) capture = nullptr;
    if (beforeButton == c) beforeButton = nullptr;
    for (Control*& r : restoreFocus)
      if (r == c) r = nullptr;
    for (Form* f : allForms) {
      if (f->active_ == c) f->active_ = nullptr;
      if (f->defaultButton == c) f->defaultButton = nullptr;
      if (f->cancelButton == c) f->cancelButton = nullptr;
    }
  }
  void forgetForm(Form* f) {
    if (lastActive == f) lastActive = nullptr;  // a form being destroyed picks no successor
    leaveForm(f);
    std::erase_if(drawnForms, [this, f](const auto& drawn) {
      if (drawn.first != f) return false;
      pendingDamage = pendingDamage.unite(drawn.second);
      return true;
    });
    std::erase(minimized, f);
    auto& z = tk.forms_;
    z.erase(std::remove(z.begin(), z.end(), f), z.end());
    for (ModalFrame* m : modal)
      if (m->form == f) m->form = nullptr;
    allForms.erase(std::remove(allForms.begin(), allForms.end(), f), allForms.end());
  }

  // ---- Settling -----------------------------------------------------------
  static void applyWindowState(Form* f, int cols, int screenRows) {
    if (f->windowState == f->appliedState_) return;
    if (f->windowState == WindowState::kMaximized) {
      f->normalRect_ = {f->left, f->top, f->width, f->height};
      f->left = f->top = 0;
      f->width = cols;
      f->height = screenRows;
    } else if (f->appliedState_ == WindowState::kMaximized) {
      f->left = f->normalRect_.col;
      f->top = f->normalRect_.row;
      f->width = f->normalRect_.width;
      f->height = f->normalRect_.height;
    }
    f->appliedState_ = f->windowState;
  }

  void settle() {
    for (int round = 0; round < 8; ++round) {
      bool again = false;
      std::vector<Form*> loaded = tk.forms_;
      for (Form* f : loaded) {
        applyWindowState(f, tk.screenCols(), rows);
        if (f->controls().scrollBars.empty()) continue;
        // A Change handler may add or remove controls: the bars as they were.
        const std::vector<ScrollBar*> bars = f->controls().scrollBars;
        for (ScrollBar* s : bars) s->setValue(s->value_);
      }
      // Hidden and closed forms pick theirs as they go (leaveForm).
      if (lastActive && showsStrip(lastActive)) raiseSuccessor(lastActive);
      Form* af = activeForm();
      if (focus && (!canFocus(focus) || focus->form() != af)) {
        Control* old = focus;
        Control* next = nullptr;
        if (old->form() == af)
          next = nextTabStop(*af, old, false);
        else if (af)
          next = entryControl(*af);
        if (next && next != old) {
          moveFocus(next);
        } else {
          focus = nullptr;
        }
        again = true;
      } else if (!focus && af) {
        if (Control* c = entryControl(*af)) {
          moveFocus(c);
          again = true;
        }
      }
      for (Form* f : loaded) {
        if (!f->loaded_ || !f->visible) continue;
        if (f->width != f->lastWidth_ || f->height != f->lastHeight_) {
          f->lastWidth_ = f->width;
          f->lastHeight_ = f->height;
          Fire(f->onResize);
          again = true;
        }
      }
      af = activeForm();
      if (af != lastActive) {
        lastActive = af;
        if (af) Fire(af->onActivate);
        again = true;
      }
      for (Form* f : tk.forms_)
        for (ComboBox* cb : f->controls().comboBoxes)
          if (cb->dropped_ && cb != focus) cb->closePopup();
      if (menu != MenuState::kClosed && menuForm != activeForm()) closeMenu();
      if (!again) break;
    }
  }

  // ---- Timers --------------------------------------------------------------
  // The timers of the loaded forms, front form last.
  template <class F>
  void eachTimer(F&& f) const {
    for (Form* form : tk.forms_)
      for (Timer* t : form->controls().timers) f(t);
  }
  std::vector<Timer*> timers() const {
    std::vector<Timer*> out;
    eachTimer([&out](Timer* t) { out.push_back(t); });
    return out;
  }
  static void resetTimers(Form& f) {
    for (Timer* t : f.controls().timers) t->due_.reset();
  }
  void schedule() {
    auto now = tk.clock_.now();
    eachTimer([now](Timer* t) {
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
  void fireTimers() {
    schedule();
    auto now = tk.clock_.now();
    bool due = false;
    eachTimer([&](const Timer* t) { due = due || (t->due_ && *t->due_ <= now); });
    if (!due) return;  // as the loop below would find, without its lists
    for (Timer* t : timers()) {
      // A handler may have stopped or destroyed the others: look again.
      auto all = timers();
      if (std::find(all.begin(), all.end(), t) == all.end()) continue;
      if (!t->due_ || *t->due_ > now) continue;
      auto step = std::chrono::milliseconds(t->interval);
      t->due_ = *t->due_ + step;
      if (*t->due_ <= now) t->due_ = now + step;
      Fire(t->onTimer);
    }
    schedule();
  }
  std::optional<std::chrono::milliseconds> nextTimeout() {
    schedule();
    std::optional<Clock::Monotonic> next;
    eachTimer([&next](const Timer* t) {
      if (t->due_ && (!next || *t->due_ < *next)) next = t->due_;
    });
    if (!next) return std::nullopt;
    auto d = std::chrono::ceil<std::chrono::milliseconds>(*next - tk.clock_.now());
    return std::max(d, std::chrono::milliseconds(0));
  }

  // ---- Drawing ----------------------------------------------------------------
  int menuRow(const Form& f) const { return f.screenRect().row + f.innerRect().row - 1; }
  std::vector<TitleSlot> titleSlots(const Form& f) const {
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
  std::uint8_t hiBg() const { return detail::HighlightColors(tk).second; }
  std::uint8_t hiFg() const { return detail::HighlightColors(tk).first; }

  void drawMenuBar(CellBuffer& out, const Form& f, Rect clip) {
    Rect r = f.screenRect();
    Rect in = f.innerRect();
    int row = menuRow(f);
    Painter p(out, Rect{r.col + in.col, row, in.width, 1}.intersect(clip));
    p.fill({r.col + in.col, row, in.width, 1}, ' ', kMenuFg, kMenuBg);
    for (const TitleSlot& s : titleSlots(f)) {
      const MenuTitle& t = f.menu.titles[static_cast<std::size_t>(s.title)];
      bool hi = menu != MenuState::kClosed && menuForm == &f && menuTitle == s.title;
      std::uint8_t fg = !t.enabled ? std::uint8_t{kGray} : hi ? hiFg() : kMenuFg;
      std::uint8_t bg = hi ? hiBg() : kMenuBg;
      p.fill({s.col, row, s.width, 1}, ' ', fg, bg);
      detail::DrawCaption(p, s.col + 1, row, t.caption, fg, bg, !t.enabled);
    }
  }
  static bool selectable(const MenuItem& i) { return i.visible && i.enabled && !i.separator; }
  static std::string shortcutText(const MenuItem& i) {
    return i.shortcut ? std::string("Ctrl+") +
                            static_cast<char>(std::toupper(static_cast<unsigned char>(i.shortcut)))
                      : "";
  }
  // The open list's box and the screen row of each visible item (-1: hidden).
  Rect listRect(std::vector<int>* itemRows) const {
    const MenuTitle& t = menuForm->menu.titles[static_cast<std::size_t>(menuTitle)];
    int capW = 0, shortW = 0, n = 0;
    for (const MenuItem& i : t.items) {
      if (!i.visible) continue;
      ++n;
      capW = std::max(capW, static_cast<int>(StripAccessKey(i.caption).size()));
      shortW = std::max(shortW, static_cast<int>(shortcutText(i).size()));
    }
    int col = 0;
    for (const TitleSlot& s : titleSlots(*menuForm))
      if (s.title == menuTitle) col = s.col;
    // Frame, check mark column, caption, two blanks and the shortcut, a blank, frame.
    Rect box{col, menuRow(*menuForm) + 1, capW + (shortW ? shortW + 2 : 0) + 4, n + 2};
    box = detail::PlacePopup(box, screen, std::nullopt);
    if (itemRows) {
      itemRows->clear();
      int row = box.row + 1;
      for (const MenuItem& i : t.items) itemRows->push_back(i.visible ? row++ : -1);
    }
    return box;
  }
  void drawMenuList(CellBuffer& out, Rect clip) {
    const MenuTitle& t = menuForm->menu.titles[static_cast<std::size_t>(menuTitle)];
    std::vector<int> rowsOf;
    Rect box = listRect(&rowsOf);
    Painter p(out, box.intersect(clip));
    detail::DrawPopupFrame(p, box, kMenuFg, kMenuBg);
    for (std::size_t k = 0; k < t.items.size(); ++k) {
      const MenuItem& i = t.items[k];
      int row = rowsOf[k];
      if (row < 0) continue;
      if (i.separator) {
        p.put(box.col, row, 195, kMenuFg, kMenuBg);
        for (int c = box.col + 1; c < box.col + box.width - 1; ++c)
          p.put(c, row, glyph::kHLine, kMenuFg, kMenuBg);
        p.put(box.col + box.width - 1, row, 180, kMenuFg, kMenuBg);
        continue;
      }
      bool hi = static_cast<int>(k) == menuItem;
      std::uint8_t fg = !i.enabled ? std::uint8_t{kGray} : hi ? hiFg() : kMenuFg;
      std::uint8_t bg = hi ? hiBg() : kMenuBg;
      p.fill({box.col + 1, row, box.width - 2, 1}, ' ', fg, bg);
      if (i.checked) p.put(box.col + 1, row, 251, fg, bg);
      detail::DrawCaption(p, box.col + 2, row, i.caption, fg, bg, !i.enabled);
      std::string sc = shortcutText(i);
      p.text(box.col + box.width - 2 - static_cast<int>(sc.size()), row, sc, fg, bg);
    }
  }
  // The title bars of the minimized forms, drawn over every form, laid out
  // from the left of the bottom row in the order the forms were minimized (a
  // full row goes on in the row above).
  static bool showsStrip(const Form* f) {
    return f->loaded_ && f->visible && f->windowState == WindowState::kMinimized;
  }
  void trackMinimized() {
    std::erase_if(minimized, [](const Form* f) { return !showsStrip(f); });
    for (Form* f : tk.forms_)
      if (showsStrip(f) && std::find(minimized.begin(), minimized.end(), f) == minimized.end())
        minimized.push_back(f);
  }
  std::vector<std::pair<Form*, Rect>> strips() const {
    std::vector<std::pair<Form*, Rect>> out;
    int col = 0, row = screen.rows() - 1;
    for (Form* f : minimized) {
      if (!showsStrip(f)) continue;
      int w = std::min(std::max(static_cast<int>(f->caption.size()) + 6, 12), screen.cols());
      if (col > 0 && col + w > screen.cols()) col = 0, row = std::max(row - 1, 0);
      out.push_back({f, {col, row, w, 1}});
      col += w;
    }
    return out;
  }
  void drawStrip(CellBuffer& out, const Form& f, Rect r, Rect clip) {
    Painter p(out, r.intersect(clip));
    p.fill(r, ' ', f.foreColor, f.backColor);
    p.text(r.col, r.row, "[\x18] ", f.foreColor, f.backColor);
    p.text(r.col + 4, r.row, f.caption, f.foreColor, f.backColor);
  }
  CursorState cursor() const {
    CursorState cur;
    if (menu != MenuState::kClosed || !focus || focus->form() != activeForm()) return cur;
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
      auto at = std::find_if(kids.begin(), kids.end(), [c](const auto& k) { return k.get() == c; });
      for (++at; at < kids.end(); ++at)
        if ((*at)->visible && (*at)->drawn() && (*at)->placedIn(ks, kin).contains(col, row))
          return cur;
    }
    // Hidden under a form in front, or under a minimized form's strip.
    for (const auto& [f, r] : strips())
      if (r.contains(col, row)) return cur;
    auto& z = tk.forms_;
    auto it = std::find(z.begin(), z.end(), focus->form());
    for (++it; it < z.end(); ++it)
      if (formShown(*it) && (*it)->screenRect().contains(col, row)) return cur;
    cur.visible = true;
    cur.col = col;
    cur.row = row;
    return cur;
  }
  // The frame is kept from turn to turn. A turn surveys what each part would
  // draw (its place and detail::DrawnState: the forms and their controls, the
  // menu bars, the strips, the open lists, the desktop and the colour
  // settings), draws again only the cells where something changed, and
  // presents only a frame that differs from the last one (or when asked).
  void render(bool present = false) {
    trackMinimized();
    const Rect damage = surveyFrame();
    if (!damage.empty()) drawFrame(screen, damage);
#ifndef NDEBUG
    checkFrame();
#endif
    // Only a terminal smaller than the screen asks what must be seen.
    const int termCols = tk.backend_.terminalCols(), termRows = tk.backend_.terminalRows();
    const bool small = termCols < screen.cols() || termRows < screen.rows();
    const CursorState cur = cursor();
    const ViewNeeds n = small ? needs() : ViewNeeds{};
    const bool same = damage.empty() && cur.visible == shownCursor.visible &&
                      cur.col == shownCursor.col && cur.row == shownCursor.row &&
                      n == shownNeeds && termCols == shownTermCols && termRows == shownTermRows;
    if (same && !present && !presentDue) return;
    presentDue = false;
    shownCursor = cur;
    shownNeeds = n;
    shownTermCols = termCols;
    shownTermRows = termRows;
    tk.backend_.present(screen, cur, n);
  }
  // Draws the cells of `area` afresh into `out`: the desktop, then the forms
  // front last, each with its menu bar, the strips, the open lists.
  void drawFrame(CellBuffer& out, Rect area) {
    for (int r = area.row; r < area.row + area.height; ++r)
      std::copy_n(&desktop.at(area.col, r), area.width, &out.at(area.col, r));
    for (Form* f : tk.forms_) {
      if (!f->visible || f->windowState == WindowState::kMinimized) continue;
      Rect r = f->screenRect();
      Painter p(out, r.intersect(area), r.col, r.row);
      f->draw(p);
      if (f->hasMenuRow() && !menuBarRect(*f).intersect(area).empty()) drawMenuBar(out, *f, area);
    }
    for (const auto& [f, r] : strips())
      if (!r.intersect(area).empty()) drawStrip(out, *f, r, area);
    if (detail::Popup* p = popup()) p->drawPopup(out, area);
    if (!tk.colorSetting(15))
      for (int r = area.row; r < area.row + area.height; ++r)
        for (int c = area.col; c < area.col + area.width; ++c)
          if (out.at(c, r).bg >= 8) out.at(c, r).bg -= 8;
  }
  // A part drawn apart from the controls, whose drawn state is in
  // survey.state: its cells are drawn again when its place or state changed.
  void surveyPart(Rect place, Rect& drawnRect, std::uint64_t& drawnState) {
    if (place == drawnRect && survey.state.value() == drawnState) return;
    survey.damage = survey.damage.unite(drawnRect).unite(place);
    drawnRect = place;
    drawnState = survey.state.value();
  }
  // The cells to draw again for the next frame.
  Rect surveyFrame() {
    const Rect all = screen.bounds();
    survey.damage = pendingDamage;
    survey.focus = focus;
    survey.enabled = true;
    pendingDamage = {};
    survey.state.clear();
    survey.state.add(tk.colorSetting(15), tk.colorSetting(16), tk.colorSetting(17), desktopVersion);
    survey.state.add(all);
    if (survey.state.value() != drawnGlobals || firstFrame) {
      drawnGlobals = survey.state.value();
      firstFrame = false;
      survey.damage = all;
    }
    shownForms.clear();
    for (Form* f : tk.forms_)
      if (f->visible && f->windowState != WindowState::kMinimized)
        shownForms.push_back({f, f->screenRect()});
    if (shownForms != drawnForms) {
      // A form came, went, moved or changed places: all of them again.
      for (const auto& [f, r] : drawnForms) survey.damage = survey.damage.unite(r);
      for (const auto& [f, r] : shownForms) survey.damage = survey.damage.unite(r);
      drawnForms.swap(shownForms);
    }
    for (const auto& [f, r] : drawnForms) {
      Painter p(screen, r, r.col, r.row);
      f->survey(survey, &p);
      survey.state.clear();
      Rect bar;
      if (f->hasMenuRow()) {
        bar = menuBarRect(*f).intersect(all);
        survey.state.add(menu != MenuState::kClosed && menuForm == f ? menuTitle : -1);
        for (const MenuTitle& t : f->menu.titles) {
          survey.state.add(t.visible, t.enabled, t.caption);
        }
      }
      surveyPart(bar, f->drawnMenuRect_, f->drawnMenuState_);
    }
    survey.state.clear();
    Rect stripCells;
    for (const auto& [f, r] : strips()) {
      stripCells = stripCells.unite(r);
      survey.state.add(r);
      survey.state.add(f->foreColor, f->backColor, f->caption);
    }
    surveyPart(stripCells, drawnStripsRect, drawnStripsState);
    survey.state.clear();
    Rect list;
    if (detail::Popup* p = popup()) {
      list = p->popupRect(screen).intersect(all);
      p->popupState(survey.state);
    }
    surveyPart(list, drawnPopupRect, drawnPopupState);
    return survey.damage.intersect(all);
  }
#ifndef NDEBUG
  // The kept frame must be the one a fresh drawing gives: a drawing that
  // reads something its drawnState() leaves out would show stale cells.
  void checkFrame() {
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
  // Shown here and in every container up to the form.
  static bool shownInChain(const Control* c) {
    for (; c; c = c->parent())
      if (!c->visible) return false;
    return true;
  }
  Rect menuBarRect(const Form& f) const {
    const Rect r = f.screenRect(), in = f.innerRect();
    return {r.col + in.col, menuRow(f), in.width, 1};
  }
  // What a user needs to see, for a terminal smaller than the screen.
  ViewNeeds needs() {
    ViewNeeds n;
    for (Form* f : tk.forms_) {
      if (!formShown(f)) continue;
      if (f->hasMenuRow()) n.controls = n.controls.unite(menuBarRect(*f));
      for (const Control* c : f->controls().all)
        if (c->drawn() && shownInChain(c))
          n.controls = n.controls.unite(c->neededRect());
    }
    // The strips are wanted too, but only where they fit with the controls: on
    // a terminal one row short of a full-screen form, its buttons' faces
    // matter more than a strip, which its opener can also restore.
    Rect withStrips = n.controls;
    for (const auto& [f, r] : strips()) withStrips = withStrips.unite(r);
    if (withStrips.width <= tk.backend_.terminalCols() &&
        withStrips.height <= tk.backend_.terminalRows())
      n.controls = withStrips;
    if (Form* a = activeForm()) n.active = a->screenRect();  // never a minimized one
    if (detail::Popup* p = popup()) {
      n.focus = p->openerRect().unite(p->popupRect(screen));
    } else if (focus && focus->form() == activeForm() && shownInChain(focus)) {
      n.focus = focus->neededRect();
    }
    const Rect bounds = screen.bounds();
    n.controls = n.controls.intersect(bounds);
    n.active = n.active.intersect(bounds);
    n.focus = n.focus.intersect(bounds);
    return n;
  }

  // ---- Menus --------------------------------------------------------------------
  void closeMenu() {
    menu = MenuState::kClosed;
    menuForm = nullptr;
    menuItem = -1;
  }
  std::vector<int> openTitles(const Form& f) const {
    std::vector<int> out;
    for (std::size_t i = 0; i < f.menu.titles.size(); ++i)
      if (f.menu.titles[i].visible && f.menu.titles[i].enabled) out.push_back(static_cast<int>(i));
    return out;
  }
  void openBar(Form* f) {
    auto open = openTitles(*f);
    if (open.empty()) return;
    closeComboList();
    menu = MenuState::kBar;
    menuForm = f;
    menuTitle = open.front();
    menuItem = -1;
  }
  int firstItem(int from, int dir) const {
    const auto& items = menuForm->menu.titles[static_cast<std::size_t>(menuTitle)].items;
    int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k) {
      int i = ((from + dir * k) % n + n) % n;
      if (selectable(items[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
  }
  // An open combo list closes when the menu opens: the popup layer holds one
  // list, and the menu takes every key meanwhile.
  void closeComboList() {
    if (detail::Popup* p = focus ? focus->openPopup() : nullptr) p->closePopup();
  }
  void dropTitle(Form* f, int title) {
    closeComboList();
    menu = MenuState::kDropped;
    menuForm = f;
    menuTitle = title;
    Fire(f->menu.titles[static_cast<std::size_t>(title)].onClick);
    if (menu != MenuState::kDropped || menuForm != f) return;  // the handler closed it
    menuItem = firstItem(0, 1);
  }
  void stepTitle(int dir) {
    auto open = openTitles(*menuForm);
    if (open.empty()) return closeMenu();
    auto it = std::find(open.begin(), open.end(), menuTitle);
    int i = it == open.end() ? 0 : static_cast<int>(it - open.begin());
    int n = static_cast<int>(open.size());
    int next = open[static_cast<std::size_t>(((i + dir) % n + n) % n)];
    if (menu == MenuState::kDropped)
      dropTitle(menuForm, next);
    else
      menuTitle = next;
  }
  void pick(int item) {
    auto& items = menuForm->menu.titles[static_cast<std::size_t>(menuTitle)].items;
    if (item < 0 || item >= static_cast<int>(items.size()) ||
        !selectable(items[static_cast<std::size_t>(item)]))
      return;
    auto run = items[static_cast<std::size_t>(item)].onClick;
    closeMenu();
    if (run) run();
  }
  int titleWithKey(const Form& f, int code) const {
    for (int i : openTitles(f))
      if (AccessKeyOf(f.menu.titles[static_cast<std::size_t>(i)].caption) == code) return i;
    return -1;
  }
  // A key while a menu is open: the menu takes every key.
  void menuKey(int code, int shift, int ch) {
    bool alt = (shift & shift::kAlt) != 0, ctrl = (shift & shift::kCtrl) != 0;
    if (code == key::kEscape || code == key::kF10 || (code == key::kAlt && ch == 0))
      return closeMenu();
    if (ctrl && code >= 'A' && code <= 'Z') {
      Form* f = menuForm;
      closeMenu();
      runShortcut(f, code);
      return;
    }
    if (code == key::kLeft) return stepTitle(-1);
    if (code == key::kRight) return stepTitle(1);
    if (menu == MenuState::kBar) {
      if (code == key::kEnter || code == key::kDown) return dropTitle(menuForm, menuTitle);
      int t = IsLetterOrDigit(code) ? titleWithKey(*menuForm, code) : -1;
      if (t >= 0) return dropTitle(menuForm, t);
      return;
    }
    if (code == key::kUp) {
      menuItem = firstItem(menuItem - 1, -1);
      return;
    }
    if (code == key::kDown) {
      menuItem = firstItem(menuItem + 1, 1);
      return;
    }
    if (code == key::kHome) {
      menuItem = firstItem(0, 1);
      return;
    }
    if (code == key::kEnd) {
      menuItem = firstItem(-1, -1);
      return;
    }
    if (code == key::kEnter) return pick(menuItem);
    if (!IsLetterOrDigit(code)) return;
    if (alt) {
      int t = titleWithKey(*menuForm, code);
      if (t >= 0) dropTitle(menuForm, t);
      return;
    }
    const auto& items = menuForm->menu.titles[static_cast<std::size_t>(menuTitle)].items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (selectable(items[i]) && AccessKeyOf(items[i].caption) == code)
        return pick(static_cast<int>(i));
  }
  bool runShortcut(Form* f, int code) {
    for (MenuTitle& t : f->menu.titles) {
      if (!t.visible || !t.enabled) continue;
      for (MenuItem& i : t.items)
        if (selectable(i) && std::toupper(static_cast<unsigned char>(i.shortcut)) == code) {
          auto run = i.onClick;
          if (run) run();
          return true;
        }
    }
    return false;
  }
  // A mouse event while a menu is open; true when the menu took it.
  bool menuMouse(const InputEvent& ev) {
    Form* f = menuForm;
    if (ev.mouse == MouseAction::kPress && f->hasMenuRow() && ev.row == menuRow(*f)) {
      for (const TitleSlot& s : titleSlots(*f))
        if (ev.col >= s.col && ev.col < s.col + s.width) {
          if (!f->menu.titles[static_cast<std::size_t>(s.title)].enabled) return true;
          if (menu == MenuState::kDropped && menuTitle == s.title)
            closeMenu();
          else
            dropTitle(f, s.title);
          return true;
        }
    }
    if (menu == MenuState::kDropped) {
      std::vector<int> rowsOf;
      Rect box = listRect(&rowsOf);
      if (box.contains(ev.col, ev.row)) {
        for (std::size_t k = 0; k < rowsOf.size(); ++k) {
          if (rowsOf[k] != ev.row) continue;
          const auto& items = f->menu.titles[static_cast<std::size_t>(menuTitle)].items;
          if (!selectable(items[k])) return true;
          menuItem = static_cast<int>(k);
          if (ev.mouse == MouseAction::kRelease) pick(menuItem);
        }
        return true;
      }
    }
    if (ev.mouse == MouseAction::kPress) {
      closeMenu();
      return true;  // a press outside only closes the menu
    }
    return ev.mouse == MouseAction::kRelease || ev.mouse == MouseAction::kMove;
  }

  // The open menu in the popup layer: its drawn list is the dropped title's
  // (none while only the bar is open), and it takes every key.
  struct MenuLayer final : detail::Popup {
    explicit MenuLayer(Impl& i) : im(i) {}
    Impl& im;
    bool dropped() const { return im.menu == MenuState::kDropped; }
    Rect popupRect(const CellBuffer&) const override {
      return dropped() ? im.listRect(nullptr) : Rect{};
    }
    Rect openerRect() const override { return im.menuBarRect(*im.menuForm); }
    void drawPopup(CellBuffer& out, Rect clip) const override {
      if (dropped()) im.drawMenuList(out, clip);
    }
    void popupState(detail::DrawnState& s) const override {
      if (!dropped()) return;
      s.add(im.menuItem);
      for (const MenuItem& i : im.menuForm->menu.titles[static_cast<std::size_t>(im.menuTitle)].items)
        s.add(i.visible, i.separator, i.enabled, i.checked, i.shortcut, i.caption);
    }
    bool popupKey(int code, int shift, int ch) override {
      im.menuKey(code, shift, ch);
      return true;
    }
    bool popupMouse(const InputEvent& ev, const CellBuffer&) override { return im.menuMouse(ev); }
    void closePopup() override { im.closeMenu(); }
  } menuLayer{*this};
  // The list open over the forms, if any: the menu, else the focus's.
  detail::Popup* popup() {
    if (menu != MenuState::kClosed && menuForm) return &menuLayer;
    return focus ? focus->openPopup() : nullptr;
  }

  // ---- Keys -------------------------------------------------------------------
  bool accessKey(Form& f, int code) {
    for (Control* c : tabOrder(f)) {
      if (!c->shownAndEnabled() || AccessKeyOf(c->caption) != code) continue;
      if (c->accessKey(focusMoves)) return true;
    }
    return false;
  }
  // The access keys' way to the focus.
  struct AccessFocus final : detail::FocusMoves {
    explicit AccessFocus(Impl& i) : im(i) {}
    Impl& im;
    bool moveTo(Control* c) override {
      im.moveFocus(c);
      return im.focus == c;
    }
    bool canTake(const Control* c) const override { return im.canFocus(c); }
    Control* nextStop(const Control* c) override { return im.nextTabStop(*c->form(), c, false); }
    Control* firstStopIn(const Container* k) override {
      for (Control* c : tabOrder(*k->form())) {
        bool within = false;
        for (const Container* p = c->parent(); p; p = p->parent())
          if (p == k) within = true;
        if (within && im.isTabStop(c)) return c;
      }
      return nullptr;
    }
  } focusMoves{*this};
  // Phases 1 to 3; true when one of them took the key.
  bool formPhases(Form& f, int code, int shift, int ch) {
    bool alt = (shift & shift::kAlt) != 0, ctrl = (shift & shift::kCtrl) != 0;
    Control* here = focus && focus->form() == &f ? focus : nullptr;
    if (detail::Popup* p = popup(); p && p->popupKey(code, shift, ch)) return true;
    bool plain = !alt && !ctrl && (shift & shift::kShift) == 0;
    if ((code == key::kAlt && ch == 0 && !ctrl) || (code == key::kF10 && plain)) {
      if (f.hasMenuRow()) {
        openBar(&f);
        return true;
      }
      return code == key::kAlt;
    }
    if (alt && !ctrl && IsLetterOrDigit(code)) {
      if (f.hasMenuRow()) {
        int t = titleWithKey(f, code);
        if (t >= 0) {
          dropTitle(&f, t);
          return true;
        }
      }
      if (accessKey(f, code)) return true;
    }
    if (ctrl && !alt && code >= 'A' && code <= 'Z' && runShortcut(&f, code)) return true;
    if (code == key::kEnter && !alt && !ctrl) {
      const bool defaultWaits = f.defaultButton && f.defaultButton->enabledInChain();
      if (here && here->enterKey(defaultWaits)) return true;
      if (defaultWaits) {
        f.defaultButton->click();
        return true;
      }
    }
    if (code == key::kEscape && !alt && !ctrl && f.cancelButton &&
        f.cancelButton->enabledInChain()) {
      f.cancelButton->click();
      return true;
    }
    if (code == key::kTab && !alt && !ctrl) {
      if (Control* n = nextTabStop(f, here, (shift & shift::kShift) != 0)) moveFocus(n);
      return true;
    }
    return false;
  }
  void keyUp(int code, int shift) {
    Form* f = activeForm();
    Control* u = focus;
    if (!f || !u || u->form() != f) return;
    int k = code;
    Fire(u->onKeyUp, k, shift);
  }
  // A key stroke, whole or in parts.
  void key(int code, int shift, int ch, bool pasted, bool down, bool press, bool up) {
    Form* f = activeForm();
    if (!f) return;
    if (!down && press && swallowPress) {
      swallowPress = false;
      return;
    }
    if (down) {
      swallowPress = false;
      bool menuWasOpen = menu != MenuState::kClosed;
      if (!pasted && formPhases(*f, code, shift, press ? ch : 0)) {
        swallowPress = true;
        if (up && !menuWasOpen) keyUp(code, shift);
        return;
      }
    }
    Control* c = focus && focus->form() == f ? focus : nullptr;
    if (c) {
      int k = code;
      bool discarded = false;
      if (down) {
        Fire(c->onKeyDown, k, shift);
        if (code != 0 && k == 0) discarded = true;
      }
      int chr = press ? ch : 0;
      if (focus == c && !discarded && chr != 0) Fire(c->onKeyPress, chr);
      if (focus == c && !discarded && canFocus(c) && c->enabledInChain())
        c->editKey(down ? k : 0, down ? shift : 0, chr);
      if (discarded) swallowPress = true;
    }
    if (up) keyUp(code, shift);
  }

  // ---- Mouse ------------------------------------------------------------------
  Form* formAt(int col, int row) const {
    for (const auto& [f, r] : strips())
      if (r.contains(col, row)) return f;
    for (auto it = tk.forms_.rbegin(); it != tk.forms_.rend(); ++it)
      if (formShown(*it) && (*it)->screenRect().contains(col, row)) return *it;
    return nullptr;
  }
  // The handler's cell: relative to the inner area of a container.
  static std::pair<int, int> handlerCell(const Control* c, int col, int row) {
    const Rect r = c->screenRect();
    const auto [x0, y0] = c->mouseOrigin();
    return {col - r.col - x0, row - r.row - y0};
  }
  // Whether a press on `c` moves the focus to it. A press on a form's own
  // cells (between its controls) leaves the focus where it is, so that
  // typing goes on into the field the user was in.
  bool clickFocuses(Control* c) const {
    return c->focusable() && canFocus(c) && c->parent();  // a form has no container
  }
  // Whether a press is the second of a double click: the same button on the
  // same cell soon after a first press.
  bool secondPress(const InputEvent& ev, Clock::Monotonic now) const {
    return havePress && !lastPressDouble && ev.button == pressButton && ev.col == pressCol &&
           ev.row == pressRow && now - pressTime <= kDoubleClickTime;
  }
  void notePress(const InputEvent& ev, Clock::Monotonic now, bool dbl) {
    havePress = true;
    lastPressDouble = dbl;
    pressTime = now;
    pressCol = ev.col;
    pressRow = ev.row;
    pressButton = ev.button;
  }
  void startDrag(Drag kind, Form* f, const InputEvent& ev) {
    drag = kind;
    dragForm = f;
    dragCol = ev.col;
    dragRow = ev.row;
    dragStart = f->screenRect();
  }
  void mouseEvent(const InputEvent& ev) {
    MouseAction a = ev.mouse;
    if (detail::Popup* p = popup(); p && p->popupMouse(ev, screen)) return;
    if (a == MouseAction::kMove || a == MouseAction::kRelease) {
      if (drag != Drag::kNone && dragForm) {
        // A form stays whole on the screen: dragged past an edge it would be
        // out of reach of the mouse, and a modal one would hold the program
        // with nothing to see.
        const Rect all = screen.bounds();
        if (drag == Drag::kMove) {
          dragForm->left = std::clamp(dragStart.col + ev.col - dragCol, 0,
                                      std::max(all.width - dragStart.width, 0));
          dragForm->top = std::clamp(dragStart.row + ev.row - dragRow, 0,
                                     std::max(all.height - dragStart.height, 0));
        } else {
          dragForm->width = std::clamp(dragStart.width + ev.col - dragCol, 12,
                                       std::max(all.width - dragStart.col, 12));
          dragForm->height = std::clamp(dragStart.height + ev.row - dragRow, 3,
                                        std::max(all.height - dragStart.row, 3));
        }
        if (a == MouseAction::kRelease) drag = Drag::kNone, dragForm = nullptr;
        return;
      }
      if (!capture) return;
      Control* c = capture;
      if (a == MouseAction::kRelease) {
        Rect r = c->screenRect();
        auto [hx, hy] = handlerCell(c, ev.col, ev.row);
        bool dbl = captureDouble;
        capture = nullptr;
        captureDouble = false;
        Fire(c->onMouseUp, ev.button, ev.shift, hx, hy);
        // The release of a double click clicks nothing more.
        if (!dbl && c->enabledInChain())
          c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
        return;
      }
      Rect r = c->screenRect();
      c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
      return;
    }
    auto now = tk.clock_.now();
    if (a == MouseAction::kPress && restorePress) {
      restorePress = false;
      if (secondPress(ev, now)) return;
    }
    Form* f = formAt(ev.col, ev.row);
    if (!f) return;
    if (!accepts(f)) {
      tk.beep();
      return;
    }
    if (a == MouseAction::kWheelUp || a == MouseAction::kWheelDown) {
      if (f->windowState == WindowState::kMinimized) return;
      Control* c = f->controlAt(ev.col, ev.row, screen.bounds());
      if (c->enabledInChain()) {
        int steps = a == MouseAction::kWheelUp ? -1 : 1;
        Fire(c->onMouseWheel, steps, ev.shift);
        Rect r = c->screenRect();
        if (steps != 0) c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
      }
      return;
    }
    if (a != MouseAction::kPress) return;
    if (f->windowState == WindowState::kMinimized) {
      // A press on the strip restores the form in front, with the focus.
      f->windowState = WindowState::kNormal;
      bringToFront(f);
      if (Control* c = entryControl(*f)) moveFocus(c);
      notePress(ev, now, false);
      restorePress = true;
      return;
    }
    Control* hit = f->controlAt(ev.col, ev.row, screen.bounds());
    if (f != activeForm() && ev.button == 1) {
      // The form comes to the front; the focus goes to the control clicked, or
      // back to the one the form had.
      bringToFront(f);
      bool takes = clickFocuses(hit) && hit->enabledInChain();
      if (Control* c = takes ? hit : entryControl(*f)) moveFocus(c);
    }
    Rect fr = f->screenRect();
    int rc = ev.col - fr.col, rr = ev.row - fr.row;
    if (f->border != Border::kNone && rr == 0 && ev.button == 1) {
      int buttons = (f->minButton ? 1 : 0) + (f->maxButton ? 1 : 0);
      int first = fr.width - 1 - buttons;
      if (f->controlBox && fr.width >= 6 && rc >= 1 && rc <= 3) {
        f->unload();
      } else if (buttons && fr.width >= 6 + buttons && rc >= first && rc < fr.width - 1) {
        bool isMin = f->minButton && rc == first;
        if (isMin)
          f->windowState = WindowState::kMinimized;
        else
          f->windowState = f->windowState == WindowState::kMaximized ? WindowState::kNormal
                                                                     : WindowState::kMaximized;
      } else {
        startDrag(Drag::kMove, f, ev);
      }
      return;
    }
    if (f->border == Border::kSizable && ev.button == 1 && rr == fr.height - 1 &&
        rc == fr.width - 1) {
      startDrag(Drag::kSize, f, ev);
      return;
    }
    if (f->hasMenuRow() && ev.row == menuRow(*f) && ev.button == 1) {
      for (const TitleSlot& s : titleSlots(*f))
        if (ev.col >= s.col && ev.col < s.col + s.width &&
            f->menu.titles[static_cast<std::size_t>(s.title)].enabled)
          dropTitle(f, s.title);
      return;
    }
    // Looked up again: the focus handlers may have changed the form.
    Control* c = f->controlAt(ev.col, ev.row, screen.bounds());
    if (!c->enabledInChain()) return;
    bool dbl = secondPress(ev, now);
    notePress(ev, now, dbl);
    if (ev.button == 1 && clickFocuses(c)) {
      moveFocus(c);
      if (focus != c) return;  // a LostFocus handler kept the focus elsewhere
    }
    capture = c;
    Rect r = c->screenRect();
    if (dbl && c->takesDoubleClick()) {
      captureDouble = true;
      c->doubleClick(ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
      return;
    }
    captureDouble = false;
    c->mouse(a, ev.button, ev.shift, ev.col - r.col, ev.row - r.row);
    auto [hx, hy] = handlerCell(c, ev.col, ev.row);
    Fire(c->onMouseDown, ev.button, ev.shift, hx, hy);
  }
  // ---- The loop -------------------------------------------------------------------
  void dispatch(InputEvent& ev) {
    switch (ev.kind) {
      case InputEvent::Kind::kKey:
        key(ev.key, ev.shift, ev.ch, ev.pasted, true, true, true);
        break;
      case InputEvent::Kind::kKeyDown:
        key(ev.key, ev.shift, 0, ev.pasted, true, false, false);
        break;
      case InputEvent::Kind::kKeyPress:
        key(0, 0, ev.ch, ev.pasted, false, true, false);
        break;
      case InputEvent::Kind::kKeyUp:
        keyUp(ev.key, ev.shift);
        break;
      case InputEvent::Kind::kMouse:
        mouseEvent(ev);
        break;
      case InputEvent::Kind::kResize:
        presentDue = true;  // the terminal lost what it showed, or shows more or less of it
        break;
      case InputEvent::Kind::kCall:
        if (ev.call) ev.call();
        break;
    }
  }
  // One turn: settle, fire due timers, draw, wait (at most until the next
  // timer when `block`), dispatch.
  // Runs `step`; an error that no handler trapped is shown in the error box
  // and the loop goes on, so that one failing handler never ends the program.
  template <class F>
  void guarded(F&& step) {
    int code = 0;
    try {
      step();
      return;
    } catch (const RuntimeError& e) {
      code = e.code();
    } catch (const std::bad_alloc&) {
      code = kErrOutOfMemory;
    } catch (const std::exception&) {
      code = kErrUnprintable;
    }
    inLostFocus = false;
    pending = nullptr;
    capture = nullptr;
    closeMenu();
    MessageBox(tk, ErrorBoxMessage(code, "        "), kMbOk, std::string(kErrorBoxTitle));
  }
  void turn(bool block) {
    guarded([this] {
      settle();
      fireTimers();
      settle();
    });
    render();
    if (tk.quitting_ || closed) return;
    std::optional<std::chrono::milliseconds> timeout =
        block ? nextTimeout()
              : std::optional<std::chrono::milliseconds>(std::chrono::milliseconds(0));
    InputEvent ev;
    auto r = tk.backend_.wait(timeout, ev);
    if (r == Backend::WaitResult::kClosed) {
      closed = true;
      closeMenu();
      return;
    }
    if (r == Backend::WaitResult::kEvent) guarded([&] { dispatch(ev); });
  }
  bool ended() const { return tk.quitting_ || closed; }

  void runModal(Form& f) {
    ModalFrame frame{&f};
    modal.push_back(&frame);
    f.modal_ = true;
    bool savedIn = inLostFocus;
    Control* savedPending = pending;
    inLostFocus = false;
    pending = nullptr;
    struct Restore {
      Impl& im;
      ModalFrame& frame;
      bool in;
      Control* pend;
      ~Restore() {
        im.modal.erase(std::remove(im.modal.begin(), im.modal.end(), &frame), im.modal.end());
        if (frame.form) frame.form->modal_ = false;
        im.inLostFocus = in;
        im.pending = pend;
      }
    } restore{*this, frame, savedIn, savedPending};
    bringToFront(&f);
    if (Control* c = entryControl(f)) moveFocus(c);
    while (frame.form && frame.form->loaded_ && frame.form->visible && !ended()) turn(true);
  }
};

// ---- Toolkit -----------------------------------------------------------------------

Toolkit::Toolkit(Backend& backend, Clock& clock)
    : impl_(std::make_unique<Impl>(*this)), backend_(backend), clock_(clock) {}

Toolkit::~Toolkit() {
  for (Form* f : impl_->allForms) f->toolkit_ = nullptr;
}

int Toolkit::screenCols() const { return 80; }
int Toolkit::screenRows() const { return impl_->rows; }

void Toolkit::setScreenRows(int rows) {
  if (rows != 25 && rows != 43 && rows != 50)
    throw RuntimeError(kErrIllegalFunctionCall, "screen rows must be 25, 43 or 50");
  if (backend_.terminalRows() < rows)
    throw RuntimeError(kErrIllegalFunctionCall, "the terminal is too small");
  if (rows == impl_->rows) return;
  CellBuffer old = impl_->desktop;
  impl_->rows = rows;
  impl_->screen.resize(screenCols(), rows);
  impl_->desktop.resize(screenCols(), rows, Cell{impl_->deskFill, impl_->deskFg, impl_->deskBg});
  ++impl_->desktopVersion;
  for (int r = 0; r < std::min(rows, old.rows()); ++r)
    for (int c = 0; c < old.cols(); ++c) impl_->desktop.at(c, r) = old.at(c, r);
}

bool Toolkit::colorDisplay() const { return backend_.hasColor(); }

void Toolkit::clearScreen() {
  impl_->desktop.clear(Cell{impl_->deskFill, impl_->deskFg, impl_->deskBg});
  ++impl_->desktopVersion;
}

void Toolkit::printAt(int row, int col, std::string_view text) {
  Painter p(impl_->desktop, impl_->desktop.bounds());
  p.text(col - 1, row - 1, text, impl_->deskFg, impl_->deskBg);
  ++impl_->desktopVersion;
}

void Toolkit::setDesktop(std::uint8_t fillChar, std::uint8_t foreColor, std::uint8_t backColor) {
  impl_->deskFill = fillChar;
  impl_->deskFg = foreColor & 15;
  impl_->deskBg = backColor & 15;
  clearScreen();
}

void Toolkit::setColorSetting(int index, int value) { impl_->settings[index] = value; }

int Toolkit::colorSetting(int index) const {
  auto it = impl_->settings.find(index);
  return it == impl_->settings.end() ? 0 : it->second;
}

void Toolkit::run() {
  // Input that ended before says so again at the first wait; a headless test
  // may have queued more meanwhile.
  if (impl_->modal.empty()) impl_->closed = false;
  while (!impl_->ended()) {
    impl_->settle();
    if (forms_.empty()) break;
    impl_->turn(true);
  }
  impl_->render();
}

void Toolkit::doEvents() {
  // Bounded, so that a backend that never runs dry cannot keep the caller here.
  for (int i = 0; i < 10000 && !impl_->ended(); ++i) {
    impl_->guarded([this] {
      impl_->settle();
      impl_->fireTimers();
      impl_->settle();
    });
    impl_->render();
    InputEvent ev;
    auto r = backend_.wait(std::chrono::milliseconds(0), ev);
    if (r == Backend::WaitResult::kClosed) {
      impl_->closed = true;
      break;
    }
    if (r == Backend::WaitResult::kTimeout) break;
    impl_->guarded([&] { impl_->dispatch(ev); });
  }
}

void Toolkit::refresh() { impl_->render(true); }

void Toolkit::quit() {
  quitting_ = true;
  impl_->closeMenu();
}

Form* Toolkit::activeForm() const { return impl_->activeForm(); }
Control* Toolkit::activeControl() const { return impl_->focus; }

void Toolkit::setClipboardText(std::string text) {
  clipboard_ = std::move(text);
  backend_.setClipboard(clipboard_);
}

void Toolkit::tone(int hz, int ticks) {
  if (hz > 0 && ticks > 0) backend_.bell();
}

void Toolkit::beep() { backend_.bell(); }

void Toolkit::runBox(Form& box, Control* first) {
  Impl& im = *impl_;
  im.restoreFocus.push_back(im.focus);
  box.systemDialog_ = true;
  box.load();
  box.visible = true;
  box.active_ = first;
  if (!im.ended()) im.runModal(box);
  box.unload();
  // The focus goes back where it was, as if the box had never been there.
  Control* back = im.restoreFocus.back();
  im.restoreFocus.pop_back();
  if (back && im.canFocus(back) && im.accepts(back->form())) {
    im.focus = back;
    back->form()->active_ = back;
  }
}

// ---- Control and Form members that need the toolkit's state --------------------

void CommandButton::click() {
  Fire(onClick);
  if (!keepsFocus && hasFocus()) toolkit().giveBackFocus();
}

void Toolkit::giveBackFocus() {
  if (impl_->canFocus(impl_->beforeButton)) impl_->moveFocus(impl_->beforeButton);
}

Control::~Control() {
  if (!parent_) return;  // a form: ~Form did the work
  Form* f = form();
  if (f->toolkit_) f->toolkit_->impl_->forget(this);
}

void Control::setFocus() {
  Form* f = form();
  if (f->toolkit_) f->toolkit_->impl_->moveFocus(this);
}

bool Control::hasFocus() const {
  Form* f = form();
  return f->toolkit_ && f->toolkit_->impl_->focus == this;
}

Form::Form(Toolkit& toolkit, std::string name)
    : Container(nullptr, std::move(name)), toolkit_(&toolkit) {
  form_ = this;
  visible = false;  // shown by show()
  toolkit.impl_->allForms.push_back(this);
}

Form::~Form() {
  if (toolkit_) {
    toolkit_->impl_->forget(this);
    toolkit_->impl_->forgetForm(this);
  }
  children_.clear();  // while this form is whole, so its controls can find it
}

void Form::load() {
  if (loaded_ || !toolkit_) return;
  loaded_ = true;
  lastWidth_ = lastHeight_ = -1;
  toolkit_->forms_.push_back(this);
  toolkit_->impl_->bringToFront(this);
  Toolkit::Impl::resetTimers(*this);
  detail::Fire(onLoad);
}

void Form::show(ShowMode mode) {
  if (!toolkit_) return;
  Toolkit::Impl& im = *toolkit_->impl_;
  if (!loaded_) {
    load();
    if (!loaded_) return;  // Load unloaded it again
  }
  visible = true;
  im.bringToFront(this);
  if (im.accepts(this)) {
    if (Control* c = im.entryControl(*this)) im.moveFocus(c);
  }
  if (mode == ShowMode::kModal && !im.ended()) im.runModal(*this);
}

void Form::hide() {
  visible = false;
  if (toolkit_) toolkit_->impl_->leaveForm(this);
}

bool Form::unload() {
  if (!loaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  int cancel = 0;
  try {
    detail::Fire(onUnload, cancel);
  } catch (...) {
    unloading_ = false;
    throw;
  }
  unloading_ = false;
  if (cancel != 0) return false;
  visible = false;
  loaded_ = false;
  active_ = nullptr;
  if (toolkit_) {
    Toolkit::Impl& im = *toolkit_->impl_;
    im.leaveForm(this);
    auto& z = toolkit_->forms_;
    z.erase(std::remove(z.begin(), z.end(), this), z.end());
    Toolkit::Impl::resetTimers(*this);
  }
  return true;
}

}  // namespace quorvex::ui
