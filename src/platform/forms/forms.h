// The forms toolkit: forms, controls, control arrays and menus.
//
// A form is a set of controls with event handlers. A program module builds
// its form once (the design state), sets the handlers, and then works only
// through the properties and methods below; it never draws and never sees the
// backend. The Toolkit (toolkit.h) owns the event loop, the focus, the menus
// in use, timers and devices.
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

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/popup.h"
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
// The editing state of a one-line text: the text, the caret and the other end
// of the selection (the selection runs between anchor and caret).
struct EditState {
  std::string text;
  int anchor = 0, caret = 0;
  int selStart() const { return anchor < caret ? anchor : caret; }
  int selLength() const { return anchor < caret ? caret - anchor : anchor - caret; }
};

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

class DrawnState;   // what a drawing depends on (drawn_state.h)
struct Survey;      // one survey of the kept frame (drawn_state.h)
class FocusMoves;   // the focus as access keys move it (focus_moves.h)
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

// Text drawn where the program prints it: kept between redraws ("keeps its
// drawing"), cleared by cls(). Forms and picture boxes have one. Each printed
// cell keeps the colours its owner had when it was printed; cells never
// printed show the owner's current background.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // Prints `text` at the current position (currentX, currentY, inner cells),
  // then moves to the start of the next line when `newline`. A CR, LF or CR LF
  // inside the text also starts a new line; a tab advances to the next
  // multiple of 8. What falls outside the canvas (256 x 256 cells) is dropped.
  void print(std::string_view text, bool newline = true);
  // Prints every byte of `text` as its glyph, CR, LF and tab included, and
  // leaves the position right after it: text read from a file, shown as it stands.
  void printLiteral(std::string_view text);
  // Moves the print position to column `col` (1-based, as a print tab; 0 is
  // the first column too); when the position is already past it, to that
  // column of the next line.
  void tab(int col);
  // Clears the drawing and moves the print position to the top left.
  void cls();
  int currentX = 0, currentY = 0;

 protected:
  // The owner's colours for new prints and for cells never printed.
  virtual std::uint8_t canvasForeColor() const = 0;
  virtual std::uint8_t canvasBackColor() const = 0;
  // Draws the drawing; `p` has its origin at the canvas's top left.
  void drawCanvas(Painter& p) const;
  // Counts the changes of the drawing (its drawn state).
  std::uint64_t canvasVersion() const { return version_; }

 private:
  struct CanvasCell {
    std::uint8_t ch = ' ', fg = 0, bg = 0;
    bool printed = false;
  };
  void putCell(int col, int row, std::uint8_t ch);
  std::vector<std::vector<CanvasCell>> rows_;
  std::uint64_t version_ = 0;
};

class Label : public Control {
 public:
  Alignment alignment = Alignment::kLeft;
  // Wrapped to the width at blanks (the blank at a break is dropped; a word
  // wider than the label is cut at the width); a carriage return or line feed
  // in the caption always ends a line. Without wordWrap each line is clipped.
  bool wordWrap = true;
  Border border = Border::kNone;

 protected:
  using Control::Control;
  friend class Container;
  bool focusable() const override { return false; }
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

// A text box. One line: the text scrolls sideways to keep the caret in view.
// Multi-line: Enter (Ctrl+Enter when the form has a default button) breaks
// the line with CR LF; CR, LF and CR LF all end a line; the text wraps at the
// width unless a horizontal scroll bar is asked for, when it scrolls sideways.
// Keys: arrows, Home/End (Ctrl: start and end of the text), Page Up/Down,
// Shift with any of them selects; End, like a click beyond the text, stops
// after the last character that is not a blank (a stored text comes padded
// with blanks, which stay as they are); Backspace, Delete; Ctrl+A selects all;
// Ctrl+C or Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts, Ctrl+V or
// Shift+Insert pastes (the toolkit's clipboard). A key the box refuses (past
// maxLength, or any change to a locked box) beeps.
class TextBox : public Control {
 public:
  const std::string& text() const { return edit_.text; }
  // Replaces the text, puts the caret at the start with nothing selected and
  // fires Change when the text differs. maxLength does not apply.
  void setText(std::string text);
  int selStart() const { return edit_.selStart(); }
  int selLength() const { return edit_.selLength(); }
  std::string selText() const;
  void setSelStart(int start);    // clamps to the text; collapses the selection
  void setSelLength(int length);  // clamps; the caret goes to the selection's end
  // Replaces the selection (or inserts at the caret), puts the caret after the
  // new text and fires Change when the text differs.
  void setSelText(std::string_view text);

  bool multiLine = false;
  ScrollBars scrollBars = ScrollBars::kNone;  // drawn only on a multi-line box
  // A bordered box draws its frame in its outer cells (on a box one row high,
  // brackets at both ends); its scroll bars stand on the frame.
  Border border = Border::kNone;
  Alignment alignment = Alignment::kLeft;  // one-line boxes
  int maxLength = 0;                       // 0: no limit
  bool locked = false;                     // read only

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  struct Line {
    int start, end;  // bytes of the text shown on the line (no line break)
    int next;        // where the following line starts
  };
  struct Layout;
  Layout layout() const;
  std::vector<Line> lines(int wrapWidth) const;
  void scrollToCaret();
  // The cell where a line's text starts; `from` gets its first byte shown.
  int shownFrom(const Layout& l, const Line& line, int* from) const;
  void changed(const std::string& before);
  bool moveVertically(int rows, bool extend);

  detail::EditState edit_;
  int scrollCol_ = 0, scrollRow_ = 0;
  int goalCol_ = -1;  // the column Up and Down keep to
};

class CommandButton : public Control {
 public:
  // Runs the Click handler as a mouse click or Space would.
  void click();
  // False: once its Click is done, a button that still has the focus gives
  // it back to the control that had it before the button took it (a click
  // or its access key), so that the caret stays in the field the user was
  // in. For a button bar that Tab never reaches.
  bool keepsFocus = true;

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  // One row: the caption on the face. Two rows: a face and its shadow.
  // Three rows or more: a box with the caption in its middle row. The focused
  // button shows its caption between the triangles 16 and 17.
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  Rect neededArea() const override { return {0, 0, width, height == 2 ? 1 : height}; }
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  bool accessKey(detail::FocusMoves& focus) override;
  bool enterKey(bool defaultWaits) override;
  bool givesFocusBack() const override { return !keepsFocus; }
  bool takesDoubleClick() const override { return false; }
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  bool pressed_ = false;
};

// A frame: a single-line box with its caption in the top line, holding controls.
class Frame : public Container {
 public:
  Rect innerRect() const override;

 protected:
  using Container::Container;
  friend class Container;
  bool focusable() const override { return false; }
  void draw(Painter& p) const override;
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

// One choice among the option buttons of the same container. Drawn as "(•)"
// or "( )" and the caption. The arrow keys move to the next or previous
// option of the group and select it; Space selects.
class OptionButton : public Control {
 public:
  bool value() const { return value_; }
  // Selecting one clears the others of its container and fires Click;
  // clearing one fires nothing.
  void setValue(bool value);

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override { return std::pair{1, 0}; }
  bool accessKey(detail::FocusMoves& focus) override;
  bool tabStopInGroup() const override;
  void enlist(detail::ControlIndex& index) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  // The option buttons of the same container, in the order they were made.
  std::vector<OptionButton*> group() const;
  bool value_ = false;
};

// A check box: "[X]" or "[ ]" and the caption; Space or a click toggles it.
class CheckBox : public Control {
 public:
  int value() const { return value_; }  // 0 unchecked, 1 checked
  void setValue(int value);             // non-zero checks; fires Click when it changes

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override { return std::pair{1, 0}; }
  bool accessKey(detail::FocusMoves& focus) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  int value_ = 0;
};

// A picture box: a container with a canvas to print into. It can take the
// focus and receive keys (tabStop decides whether Tab reaches it). Its inner
// area is inside the border, the whole box without one.
class PictureBox : public Container, public Canvas {
 public:
  Border border = Border::kNone;
  Rect innerRect() const override;

 protected:
  using Container::Container;
  friend class Container;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  std::uint8_t canvasForeColor() const override { return foreColor; }
  std::uint8_t canvasBackColor() const override { return backColor; }
};

// A list box. Keys: Up/Down, Page Up/Down, Home/End; a typed letter or digit
// selects the next item starting with it. A click selects, a double click
// also fires DblClick; the wheel scrolls. The selection is drawn in the
// colour settings 16 (background) and 17 (text); a vertical scroll bar stands
// on the right edge when the items do not fit.
class ListBox : public Control {
 public:
  bool sorted = false;
  Border border = Border::kSingle;
  // Adds an item (in sorted place when `sorted`, case-insensitive, after equal
  // items), or at `index` when given (0 to listCount(); RuntimeError(5) else).
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);  // RuntimeError(5) when out of range
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }  // -1: none
  // Fires Click when it changes; -1 clears; RuntimeError(5) outside -1 to listCount()-1.
  void setListIndex(int index);
  int topIndex() const { return topIndex_; }
  void setTopIndex(int index);  // clamps

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  Rect itemArea() const;
  void scrollToSelection();
  std::vector<std::string> items_;
  std::uint64_t itemsVersion_ = 0;  // counts changes of items_ (drawn state)
  int listIndex_ = -1, topIndex_ = 0;
};

// An editable combo box: a one-line text with a drop-down list (Alt+Down, F4
// or a click on the arrow opens it; Up/Down move in it, Enter or a click
// picks, Esc closes, and while it is open these keys never reach the form's
// default or cancel button). The open list highlights the item equal to the
// text, or while typing the first item that starts with it, else nothing:
// closing it then keeps the text as typed. With the list closed, Up and Down
// select the previous or next item. The text edits as a one-line text box does.
class ComboBox : public Control, private detail::Popup {
 public:
  bool sorted = false;
  const std::string& text() const { return edit_.text; }
  // Sets the text (the caret to the start) and fires Change when it differs;
  // listIndex becomes the item equal to it, or -1.
  void setText(std::string text);
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }
  // Selects an item, puts it in the text (Change) and fires Click; -1 only
  // clears the selection. RuntimeError(5) outside -1 to listCount()-1.
  void setListIndex(int index);
  int selStart() const { return edit_.selStart(); }
  int selLength() const { return edit_.selLength(); }
  void setSelStart(int start);
  void setSelLength(int length);
  bool droppedDown() const { return dropped_; }
  int dropRows = 8;  // rows of the open list

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  // The open list, over everything below the box (above it when there is no
  // room below): the toolkit's popup layer draws it and hands it keys (Up
  // and Down move, Enter picks, Esc closes) and the mouse (a press outside
  // closes it).
  detail::Popup* openPopup() override { return dropped_ ? this : nullptr; }
  Rect popupRect(const CellBuffer& screen) const override;
  Rect openerRect() const override { return neededRect(); }
  void drawPopup(CellBuffer& screen, Rect clip) const override;
  void popupState(detail::DrawnState& s) const override;
  bool popupKey(int code, int shift, int ch) override;
  bool popupMouse(const InputEvent& ev, const CellBuffer& screen) override;
  void closePopup() override { dropped_ = false; }
  void openDrop();
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  void textEdited(const std::string& before);
  void scrollToCaret();
  void enlist(detail::ControlIndex& index) override;
  detail::EditState edit_;
  std::vector<std::string> items_;
  std::uint64_t itemsVersion_ = 0;  // counts changes of items_ (drawn state)
  int listIndex_ = -1, scrollCol_ = 0, dropTop_ = 0, dropHighlight_ = -1;
  bool dropped_ = false;
};

// A scroll bar; horizontal when wider than high. Arrows move by smallChange,
// the track and Page Up/Down by largeChange; Home/End go to min/max; the
// thumb can be dragged. `min` may be above `max` (the bar then runs the other
// way).
class ScrollBar : public Control {
 public:
  int min = 0, max = 32767, smallChange = 1, largeChange = 1;
  int value() const { return value_; }
  void setValue(int value);  // clamps to [min, max]; fires Change when it differs
  bool horizontal() const { return width > height; }

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawnState(detail::DrawnState& s) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

 private:
  int trackLength() const;
  int thumbPos() const;  // 0-based within the track
  void step(int delta);  // moves by delta towards max (negative: towards min)
  void enlist(detail::ControlIndex& index) override;
  int value_ = 0;
  bool dragging_ = false;
};

// A timer: fires onTimer every `interval` milliseconds while enabled and its
// form is loaded. Never drawn, never focused. Changing the interval or
// enabling it again starts a new interval.
class Timer : public Control {
 public:
  int interval = 0;  // ms; 0 stops it
  std::function<void()> onTimer;

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  bool focusable() const override { return false; }
  bool drawn() const override { return false; }
  void draw(Painter&) const override {}
  void survey(detail::Survey&, const Painter*) const override {}
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  void enlist(detail::ControlIndex& index) override;
  // The toolkit's schedule: when it fires next (dropped whenever the toolkit
  // finds the timer stopped, set again when it runs).
  mutable std::optional<std::chrono::steady_clock::time_point> due_;
  mutable int scheduledInterval_ = 0;
};

// Menus: a bar of titles, each with a drop-down list of items. Alt or F10
// opens the bar, Alt+letter a title; Ctrl+letter shortcuts work whenever the
// form is active. In the bar Left/Right move, Enter or Down opens the list;
// in a list Up/Down move (skipping separators and disabled items), a letter
// picks the item with that access key, Enter picks, Esc closes. Items run
// their onClick after the menu has closed.
struct MenuItem {
  std::string name;
  std::string caption;  // empty with `separator`
  bool separator = false;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  char shortcut = 0;  // 'P' for Ctrl+P; 0 for none
  std::function<void()> onClick;
};

struct MenuTitle {
  std::string name;
  std::string caption;
  bool enabled = true;
  bool visible = true;
  std::vector<MenuItem> items;
  std::function<void()> onClick;  // when the title is opened
  // The item of that name; std::out_of_range when there is none.
  MenuItem& item(std::string_view name);
};

struct MenuBar {
  std::vector<MenuTitle> titles;
  // True when no title is visible (the form then has no menu row).
  bool empty() const;
  // Lookups by name; std::out_of_range when there is none.
  MenuTitle& title(std::string_view name);
  MenuItem& item(std::string_view name);  // an item of any title
};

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

// A control array: numbered elements sharing one name and one set of
// handlers, which receive the element number first. Elements may be added at
// design time (add) or at run time as copies of the lowest element's design
// (load), and removed again (unload).
template <class T>
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  std::function<void(int)> onClick, onDblClick, onGotFocus, onLostFocus, onChange;
  std::function<void(int, int&keyCode, int shift)> onKeyDown, onKeyUp;
  std::function<void(int, int& keyAscii)> onKeyPress;
  std::function<void(int, int button, int shift, int col, int row)> onMouseDown, onMouseUp;
  std::function<void(int, int& steps, int shift)> onMouseWheel;

  T& add(int index, Container& parent, int top, int left, int height, int width) {
    T& e = parent.add<T>(name_, top, left, height, width);
    wire(index, e);
    return e;
  }
  // A new element `index`, a copy of the design of the lowest-numbered
  // element, hidden, in the same container at the same place. An element
  // already there is returned as it is, so a form that loads its elements at
  // every Load can be loaded again. std::out_of_range when the array is empty.
  T& load(int index) {
    for (auto& [i, e] : elements_)
      if (i == index) return *e;
    if (elements_.empty()) throw std::out_of_range(name_ + ": no element to copy");
    T* first = elements_.front().second;
    for (auto& [i, e] : elements_)
      if (static_cast<Control*>(e)->index_ < static_cast<Control*>(first)->index_) first = e;
    auto owned = static_cast<Control&>(*first).cloneDesign(first->parent_, name_);
    T& e = static_cast<T&>(*owned);
    e.visible = false;
    first->parent_->adopt(std::move(owned));
    wire(index, e);
    return e;
  }
  // Removes and destroys element `index` (nothing when there is none).
  void unload(int index) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
      if (it->first != index) continue;
      T* e = it->second;
      elements_.erase(it);
      static_cast<Control*>(e)->parent_->removeChild(e);
      return;
    }
  }
  T& operator[](int index) const {
    for (auto& [i, e] : elements_)
      if (i == index) return *e;
    throw std::out_of_range(name_ + ": no element " + std::to_string(index));
  }
  bool has(int index) const {
    for (auto& [i, e] : elements_)
      if (i == index) return true;
    return false;
  }
  int count() const { return static_cast<int>(elements_.size()); }
  const std::string& name() const { return name_; }

 private:
  void wire(int index, T& e) {
    static_cast<Control&>(e).index_ = index;
    elements_.emplace_back(index, &e);
    e.onClick = [this, index] {
      if (onClick) onClick(index);
    };
    e.onDblClick = [this, index] {
      if (onDblClick) onDblClick(index);
    };
    e.onGotFocus = [this, index] {
      if (onGotFocus) onGotFocus(index);
    };
    e.onLostFocus = [this, index] {
      if (onLostFocus) onLostFocus(index);
    };
    e.onChange = [this, index] {
      if (onChange) onChange(index);
    };
    e.onKeyDown = [this, index](int& k, int s) {
      if (onKeyDown) onKeyDown(index, k, s);
    };
    e.onKeyUp = [this, index](int& k, int s) {
      if (onKeyUp) onKeyUp(index, k, s);
    };
    e.onKeyPress = [this, index](int& k) {
      if (onKeyPress) onKeyPress(index, k);
    };
    e.onMouseDown = [this, index](int b, int s, int c, int r) {
      if (onMouseDown) onMouseDown(index, b, s, c, r);
    };
    e.onMouseUp = [this, index](int b, int s, int c, int r) {
      if (onMouseUp) onMouseUp(index, b, s, c, r);
    };
    e.onMouseWheel = [this, index](int& steps, int s) {
      if (onMouseWheel) onMouseWheel(index, steps, s);
    };
  }
  std::string name_;
  std::vector<std::pair<int, T*>> elements_;
};

// The size of a text as a form measures it: the longest line (a tab advances
// to the next multiple of 8) and the number of lines (CR, LF or CR LF end a line).
struct TextSize {
  int width = 0, height = 0;
};
TextSize MeasureText(std::string_view text);

// The caption without its "&" markers, and its access key (upper-cased), if any.
std::string StripAccessKey(std::string_view caption);
char AccessKeyOf(std::string_view caption);

}  // namespace quorvex::ui
