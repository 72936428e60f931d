// Control, what every control is, and Container, a control that holds
// others; the words every kind shares (alignment, borders, handlers).
//
// Conventions, the same for every control:
// - Geometry is in character cells: `top` and `left` are relative to the
//   inner area of the container (inside its border and, on a form, below its
//   menu bar); `height` and `width` are the outer size. Creating a control
//   takes them in the order row, column, height, width. A child is clipped to
//   its container's inner area; later children are drawn over earlier ones.
// - Plain data properties are public fields (geometry, colours, caption, tag,
//   tab index, visible, enabled ...). Assigning one has no side effect beyond
//   what the next drawing shows; the toolkit settles the consequences after
//   each event (a hidden or disabled control loses the focus, a form whose size
//   changed gets its Resize event, a scroll bar whose limits changed clamps its
//   value and fires Change).
// - Properties whose change is an event (a text box's text, an option
//   button's or scroll bar's value, a list's selection) are methods: setting
//   them from code fires the same Change or Click event as the user's action,
//   and only when the value really changes.
// - Events are std::function slots named on...; an empty slot is no handler.
//   Key handlers get the key code or character by reference: setting the key
//   code of KeyDown to 0 discards the whole key (no KeyPress, no editing),
//   setting the character of KeyPress to 0 discards the character, and
//   changing it makes the control take the new character instead.
// - Mouse handlers get the cell relative to the control (to the inner area of
//   a picture box or a form). A new control takes its container's colours. Click fires on a
//   left-button release over the control that got the press; two presses within 500 ms on the same
//   cell are a double click (MouseDown, MouseUp, Click, DblClick, MouseUp).
// - "&" in a caption marks the access key (the next character); "&&" is a
//   literal "&". Alt+letter reaches the access key: a button is focused and
//   clicked, an option button focused and selected, a check box focused and
//   toggled; on a label it moves the focus to the next control in tab order,
//   on a frame to its first tab stop (or the next control after it).
// - Texts are code page 437 bytes; every byte, control bytes included, is
//   drawn as its glyph.
// - Disabled controls draw their text in gray (8) and ignore keys and mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/cell_buffer.h"
#include "platform/screen/input_event.h"

namespace quorvex::ui {

class Toolkit;
class Container;
class Form;

enum class Alignment { kLeft, kRight, kCenter };
enum class Border { kNone, kSingle, kDouble, kSizable };
enum class ScrollBars { kNone, kHorizontal, kVertical, kBoth };

// Key handler signatures.
using KeyHandler = std::function<void(int& keyCode, int shift)>;
using KeyPressHandler = std::function<void(int& keyAscii)>;
using MouseHandler = std::function<void(int button, int shift, int col, int row)>;
// The wheel: `steps` is -1 for a notch up (away from the user), 1 for one down.
using WheelHandler = std::function<void(int& steps, int shift)>;

class Control;
class Timer;
class ScrollBar;
class ComboBox;
class OptionButton;

namespace detail {
// A form's controls as the toolkit walks them: every one in drawing order
// (a container before what it holds), and apart the kinds it looks after
// between events. Made afresh when controls come or go (Form::controls()).
struct ControlIndex {
  std::vector<Control*> all;
  std::vector<Timer*> timers;
  std::vector<ScrollBar*> scrollBars;
  std::vector<ComboBox*> comboBoxes;
  std::vector<OptionButton*> optionButtons;
};

class DrawnState;  // what a drawing depends on (drawn_state.h)
struct Survey;     // one survey of the kept frame (drawn_state.h)
class FocusMoves;  // the focus as access keys move it (focus_moves.h)
class Popup;       // a list open over the forms (popup.h)
}  // namespace detail

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  // Element number within a control array; -1 for a control of its own.
  int index() const { return index_; }

  int top = 0, left = 0, height = 1, width = 1;
  bool visible = true;
  bool enabled = true;
  // Tab order: Tab and Shift+Tab visit the visible, enabled tab stops of a
  // form in rising tab index (ties in the order the controls were made),
  // across frames and picture boxes. The option buttons of one container are
  // one stop: Tab reaches the selected one, the arrow keys move in the group.
  int tabIndex = 0;
  bool tabStop = true;
  // Placed on the container's border instead of in its inner area: `top` and
  // `left` then count from the container's outer top left, and the control is
  // clipped to the whole container (a window's scroll bars stand there).
  bool onBorder = false;
  std::uint8_t foreColor = kBlack;
  std::uint8_t backColor = kWhite;
  std::string caption;
  std::string tag;

  std::function<void()> onClick, onDblClick, onGotFocus, onLostFocus, onChange;
  KeyHandler onKeyDown, onKeyUp;
  KeyPressHandler onKeyPress;
  MouseHandler onMouseDown, onMouseUp;
  // The wheel over the control, before its own scrolling (lists, text boxes
  // and scroll bars scroll by themselves); setting `steps` to 0 discards the
  // notch. A picture box that shows a long text scrolls it here.
  WheelHandler onMouseWheel;

  // Moves the focus here (LostFocus of the old control runs first, then
  // GotFocus here; a focus change made inside LostFocus replaces this one).
  // Brings the control's form to the front; while a modal form runs, a
  // control of a form below it is only remembered as that form's focus, and
  // so is a control of a loaded form not shown yet (it gets the focus when
  // the form is shown). Ignored for a control that cannot take the focus
  // (hidden, disabled, a label, a frame or a timer).
  void setFocus();
  bool hasFocus() const;
  // Visible and enabled here and in every container up to the form.
  bool shownAndEnabled() const;
  // Enabled here and in every container up to the form (visible or not).
  bool enabledInChain() const;

  Container* parent() const { return parent_; }
  Form* form() const { return form_; }
  Toolkit& toolkit() const;
  // The control's rectangle on the screen (absolute cells).
  Rect screenRect() const;

 protected:
  Control(Container* parent, std::string name);
  friend class Container;
  friend class Form;
  friend class Toolkit;
  template <class T>
  friend class ControlArray;

  // Whether the control can hold the focus at all (labels and frames cannot).
  virtual bool focusable() const { return true; }
  // Whether it puts cells on the screen (a timer does not): the pointer and
  // the caret find what is drawn there.
  virtual bool drawn() const { return true; }
  // Draws the control; `p` has its origin at the control's top left and clips
  // to the control and its container.
  virtual void draw(Painter& p) const = 0;
  // The control's own handling of a key after KeyDown and KeyPress; true when
  // used. A whole key stroke comes as one call; a key down alone comes with
  // `ch` 0, a character alone with `keyCode` 0. `ch` is 0 for a key without a
  // character or a discarded one.
  virtual bool editKey(int keyCode, int shift, int ch);
  // The control's own handling of a mouse event at a cell relative to it
  // (press, move while pressed, release, wheel). The default fires Click on a
  // left release inside the control.
  virtual void mouse(MouseAction action, int button, int shift, int col, int row);
  // The second press of a double click; the default fires DblClick.
  virtual void doubleClick(int button, int shift, int col, int row);
  // The text caret when the control has the focus (relative cell), if any.
  virtual std::optional<std::pair<int, int>> caret() const { return std::nullopt; }
  // The cells a user must see to work the control, relative to it: all of
  // them, but for a shadow. A terminal too small for the screen shows these
  // first (see toolkit.h and platform/screen/viewport.h).
  virtual Rect neededArea() const { return {0, 0, width, height}; }
  // A fresh control with the same design properties (no handlers, no children),
  // for ControlArray::load.
  virtual std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const = 0;
  // Enters the control (and what it holds) in its form's index.
  virtual void enlist(detail::ControlIndex& index);
  // What draw() reads besides what every kind's drawing depends on (place,
  // size, colours, enabled in its chain, focus: survey() adds those). The
  // default adds the caption; a kind adds its own properties, and calls
  // this when it draws the caption.
  virtual void drawnState(detail::DrawnState& s) const;
  // Notes in `s` the cells to draw again since the last frame: those of the
  // control (and what it holds) when its place or drawn state changed. `p` is
  // the painter it would be drawn with; null when it is not drawn.
  virtual void survey(detail::Survey& s, const Painter* p) const;
  // What Alt and the access key of its caption do (see the conventions
  // above), with the focus moved through `focus`; false for a kind that has
  // none (text boxes, lists and pictures show no caption).
  virtual bool accessKey(detail::FocusMoves& focus);
  // Enter, before the form's default button (`defaultWaits`: the form has
  // an enabled one); true when the control took it (see toolkit.h).
  virtual bool enterKey(bool defaultWaits);
  // Whether Tab stops here among the controls of its container (an option
  // group is one stop: its selected button, when it has one).
  virtual bool tabStopInGroup() const { return true; }
  // A command button that gives the focus back after its Click.
  virtual bool givesFocusBack() const { return false; }
  // Text and combo boxes: how many times code has set the text or the
  // selection, and whether a press at a cell (relative to the control)
  // would move the caret. A click that gives the focus keeps what the focus
  // entry (GotFocus) set, as Tab does; the caret follows only a drag.
  virtual unsigned selectionsSetByCode() const { return 0; }
  virtual bool pressMovesCaret(int /*col*/, int /*row*/) const { return false; }
  // Whether a second quick press is a double click (a button takes it as
  // one more press).
  virtual bool takesDoubleClick() const { return true; }
  // The control under a screen cell, within `clip` (what its containers
  // show): this one, or one it holds.
  virtual Control* controlAt(int col, int row, Rect clip);
  // Where the cells handed to its mouse handlers count from, relative to it.
  virtual std::pair<int, int> mouseOrigin() const { return {0, 0}; }
  // The list it has open over the forms (a combo box's), if any.
  virtual detail::Popup* openPopup() { return nullptr; }
  // What the last survey found: the cells it drew into and its drawn state.
  mutable Rect drawnRect_;
  mutable std::uint64_t drawnState_ = 0;
  void copyDesign(const Control& from);
  // Text colour for the control's state: gray when not enabled in its chain.
  std::uint8_t textColor() const;
  // The screen rectangle, given its container's (screenRect) and the
  // container's inner area (innerRect).
  Rect placedIn(Rect parentScreen, Rect parentInner) const;
  // The part of screenRect() that its containers show, and of that the
  // cells of neededArea().
  Rect visibleRect() const;
  Rect neededRect() const;

  std::string name_;
  int index_ = -1;
  Container* parent_ = nullptr;
  Form* form_ = nullptr;  // the form at the top of the parents, known when made
};

// A control that holds other controls: forms, frames and picture boxes.
class Container : public Control {
 public:
  // Creates a control of kind T in this container (row, column, height,
  // width). The container owns it; the reference stays valid as long as the
  // container lives.
  template <class T>
  T& add(std::string name, int top, int left, int height, int width) {
    auto owned = std::unique_ptr<T>(new T(this, std::move(name)));
    T& ref = *owned;
    ref.top = top;
    ref.left = left;
    ref.height = height;
    ref.width = width;
    adopt(std::move(owned));
    return ref;
  }
  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
  // The inner area (inside the border, and on a form below the menu bar).
  virtual Rect innerRect() const;  // relative to the container's own top left
  int innerWidth() const { return innerRect().width; }
  int innerHeight() const { return innerRect().height; }

 protected:
  using Control::Control;
  void adopt(std::unique_ptr<Control> child);
  // Destroys a child (a control array element unloaded at run time).
  void removeChild(const Control* child);
  void drawChildren(Painter& p) const;  // p: origin at the container's top left
  void enlist(detail::ControlIndex& index) override;
  void survey(detail::Survey& s, const Painter* p) const override;
  Control* controlAt(int col, int row, Rect clip) override;
  std::pair<int, int> mouseOrigin() const override;
  std::vector<std::unique_ptr<Control>> children_;
  friend class Toolkit;
  template <class T>
  friend class ControlArray;
};

}  // namespace quorvex::ui
