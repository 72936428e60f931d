// The form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/canvas.h"
#include "platform/forms/control.h"
#include "platform/forms/menu_bar.h"

namespace quorvex::ui {

class CommandButton;

enum class ShowMode { kModeless, kModal };
enum class WindowState { kNormal, kMinimized, kMaximized };

// A form: a top-level window. Its top and left are screen cells.
// With a border, the top line holds the caption (centred), the close box
// "[■]" at the left when controlBox, and the minimize (↓) and maximize (↑)
// buttons at the right when asked for; dragging the top line moves the form,
// dragging the bottom right corner of a sizable form resizes it. A minimized
// form shows only a short title bar, "[↑]" and its caption: the bars stand
// over every form, side by side from the left of the bottom row of the
// screen in the order the forms were minimized (a full row goes on in the
// row above). A press on one restores its form to its place, in front and
// with the focus; the second press of a double click there does nothing
// more. Minimizing keeps the form's place, focus and drawing. Showing a
// minimized form does not restore it; setting windowState does. With a
// menu, the menu bar is the first inner row.
class Form : public Container, public Canvas {
 public:
  // A form belongs to one toolkit; it is not loaded until shown or load()ed.
  Form(Toolkit& toolkit, std::string name);
  ~Form() override;

  Border border = Border::kSingle;
  bool controlBox = true;  // the close box at the top left
  bool minButton = false, maxButton = false;
  WindowState windowState = WindowState::kNormal;
  // Enter clicks the default button and Esc the cancel button, before the
  // focused control sees the key, when they are enabled (visible or not: a
  // hidden default button is how a form takes Enter without showing one).
  // Enter on a focused command button clicks that button instead.
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  MenuBar menu;

  // Load runs when the form is first loaded (by show() or load()); Resize
  // when it is first shown and whenever its size changed; Activate when it
  // becomes the active form.
  std::function<void()> onLoad, onResize, onActivate;
  // Unload may be cancelled by setting `cancel` to non-zero.
  std::function<void(int& cancel)> onUnload;

  void load();
  bool loaded() const { return loaded_; }
  // Shows the form (loading it first). Modal: runs a nested event loop that
  // returns when this form is hidden or unloaded (or input ends); other forms
  // get no input meanwhile. Showing a form already open brings it to the front.
  void show(ShowMode mode = ShowMode::kModeless);
  void hide();
  // Fires Unload; unless cancelled, hides the form and forgets its focus and
  // z-order place. The controls stay in memory (a module may rebuild or reuse
  // them); returns false when cancelled. The close box unloads the form too.
  bool unload();
  // Centres the form on the screen (remainders dropped).
  void centre();
  Rect innerRect() const override;
  Control* activeControl() const { return active_; }

 protected:
  friend class Toolkit;
  friend class Control;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  std::unique_ptr<Control> cloneDesign(Container*, std::string) const override { return nullptr; }
  std::uint8_t canvasForeColor() const override { return foreColor; }
  std::uint8_t canvasBackColor() const override { return backColor; }
  bool hasMenuRow() const { return !menu.empty(); }
  // The index of the form's controls, made again after a control came or went.
  const detail::ControlIndex& controls() const;
  friend class Container;     // tells the form when its controls change
  friend class OptionButton;  // finds its group in the index
  mutable detail::ControlIndex index_;
  mutable bool indexStale_ = true;
  // The menu bar's last drawing (the toolkit draws it; see Control::survey).
  mutable Rect drawnMenuRect_;
  mutable std::uint64_t drawnMenuState_ = 0;
  Toolkit* toolkit_;
  bool loaded_ = false;
  bool modal_ = false;
  bool unloading_ = false;
  bool systemDialog_ = false;  // the toolkit's own boxes: they move no program focus
  Control* active_ = nullptr;  // the control with the focus while the form is active
  int lastWidth_ = -1, lastHeight_ = -1;
  WindowState appliedState_ = WindowState::kNormal;
  Rect normalRect_;  // the place to restore a maximized form to
};

}  // namespace quorvex::ui
