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
//   takes them in the order row, column, height, width.
// - Plain data properties are public fields (geometry, colours, caption, tag,
//   tab index, visible, enabled ...). Assigning one has no side effect beyond
//   what the next drawing shows; the toolkit settles the consequences after
//   each event (a hidden or disabled control loses the focus, a form whose size
//   changed gets its Resize event).
// - Properties whose change is an event (a text box's text, an option
//   button's or scroll bar's value, a list's selection) are methods: setting
//   them from code fires the same Change or Click event as the user's action,
//   and only when the value really changes.
// - Events are std::function slots named on...; an empty slot is no handler.
//   Key handlers get the key code or character by reference: setting the key
//   code of KeyDown, or the character of KeyPress, to 0 discards the key.
// - "&" in a caption marks the access key (the next character); "&&" is a
//   literal "&". Alt+letter reaches the access key; on a label or a frame it
//   moves the focus to the next control in tab order.
// - Texts are code page 437 bytes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // form in rising tab index, across frames and picture boxes.
  int tabIndex = 0;
  bool tabStop = true;
  std::uint8_t foreColor = kBlack;
  std::uint8_t backColor = kWhite;
  std::string caption;
  std::string tag;

  std::function<void()> onClick, onDblClick, onGotFocus, onLostFocus, onChange;
  KeyHandler onKeyDown, onKeyUp;
  KeyPressHandler onKeyPress;
  MouseHandler onMouseDown, onMouseUp;

  // Moves the focus here (LostFocus of the old control runs first, then
  // GotFocus here). Brings the control's form to the front. Ignored for a
  // control that cannot take the focus (hidden, disabled, on a hidden form).
  void setFocus();
  bool hasFocus() const;
  // Visible and enabled here and in every container up to the form.
  bool shownAndEnabled() const;

  Container* parent() const { return parent_; }
  Form* form() const;
  Toolkit& toolkit() const;
  // The control's rectangle on the screen (absolute cells).
  Rect screenRect() const;

 protected:
  Control(Container* parent, std::string name);
  friend class Container;
  friend class Toolkit;
  template <class T> friend class ControlArray;

  // Whether the control can hold the focus at all (labels and frames cannot).
  virtual bool focusable() const { return true; }
  // Draws the control; `p` has its origin at the control's top left and clips
  // to the control and its container.
  virtual void draw(Painter& p) const = 0;
  // The control's own handling of a key after KeyDown and KeyPress; true when
  // used. `ch` is 0 for a key without a character or a discarded one.
  virtual bool editKey(int keyCode, int shift, int ch);
  // The control's own handling of a mouse event at a cell relative to it.
  virtual void mouse(MouseAction action, int button, int shift, int col, int row);
  // The text caret when the control has the focus (relative cell), if any.
  virtual std::optional<std::pair<int, int>> caret() const { return std::nullopt; }
  // A fresh control with the same design properties (no handlers, no children),
  // for ControlArray::load.
  virtual std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const = 0;
  void copyDesign(const Control& from);

  std::string name_;
  int index_ = -1;
  Container* parent_ = nullptr;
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
  void drawChildren(Painter& p) const;  // p: origin at the container's top left
  std::vector<std::unique_ptr<Control>> children_;
  friend class Toolkit;
  template <class T> friend class ControlArray;
};

// Text drawn where the program prints it: kept between redraws ("keeps its
// drawing"), cleared by cls(). Forms and picture boxes have one.
class Canvas {
 public:
  // Prints `text` at the current position (currentX, currentY, inner cells),
  // then moves to the start of the next line when `newline`.
  void print(std::string_view text, bool newline = true);
  // Moves the print position to column `col` (1-based, as a print tab); when
  // the position is already past it, to that column of the next line.
  void tab(int col);
  void cls();
  int currentX = 0, currentY = 0;

 protected:
  void drawCanvas(Painter& p, std::uint8_t fg, std::uint8_t bg) const;
  void resizeCanvas(int width, int height);
  std::vector<std::string> lines_;
  int canvasWidth_ = 0, canvasHeight_ = 0;
};

class Label : public Control {
 public:
  Alignment alignment = Alignment::kLeft;
  // Wrapped to the width at blanks (the blank at a break is dropped); a
  // carriage return or line feed in the caption always ends a line.
  bool wordWrap = true;
  Border border = Border::kNone;

 protected:
  using Control::Control;
  friend class Container;
  bool focusable() const override { return false; }
  void draw(Painter& p) const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

class TextBox : public Control {
 public:
  const std::string& text() const { return text_; }
  // Replaces the text (selection collapses to the end... see implementation)
  // and fires Change when it differs.
  void setText(std::string text);
  int selStart() const;
  int selLength() const;
  std::string selText() const;
  void setSelStart(int start);    // clamps; collapses the selection
  void setSelLength(int length);  // clamps
  void setSelText(std::string_view text);  // replaces the selection, fires Change

  bool multiLine = false;
  ScrollBars scrollBars = ScrollBars::kNone;
  Border border = Border::kNone;  // a bordered box draws its frame in its outer cells
  Alignment alignment = Alignment::kLeft;
  int maxLength = 0;  // 0: no limit
  bool locked = false;  // read only

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;

  std::string text_;
  int selStart_ = 0, selLength_ = 0, caretAtStart_ = 0;
  int scrollCol_ = 0, scrollRow_ = 0;
};

class CommandButton : public Control {
 public:
  // Runs the Click handler as a mouse click or Space would.
  void click();

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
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
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

// One choice among the option buttons of the same container.
class OptionButton : public Control {
 public:
  bool value() const { return value_; }
  // Selecting one clears the others of its container and fires Click.
  void setValue(bool value);

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  bool value_ = false;
};

class CheckBox : public Control {
 public:
  int value() const { return value_; }  // 0 unchecked, 1 checked
  void setValue(int value);              // fires Click when it changes

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  int value_ = 0;
};

// A picture box: a container with a canvas to print into. It can take the
// focus and receive keys (tabStop decides whether Tab reaches it).
class PictureBox : public Container, public Canvas {
 public:
  Border border = Border::kNone;
  Rect innerRect() const override;

 protected:
  using Container::Container;
  friend class Container;
  void draw(Painter& p) const override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
};

class ListBox : public Control {
 public:
  bool sorted = false;
  Border border = Border::kSingle;
  // Adds an item (in sorted place when `sorted`, case-insensitive), or at
  // `index` when given.
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }  // -1: none
  void setListIndex(int index);  // fires Click when it changes
  int topIndex() const { return topIndex_; }
  void setTopIndex(int index);

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  std::vector<std::string> items_;
  int listIndex_ = -1, topIndex_ = 0;
};

// An editable combo box: a one-line text with a drop-down list (Alt+Down or
// a click on the arrow opens it; Enter or a click picks; Esc closes).
class ComboBox : public Control {
 public:
  bool sorted = false;
  const std::string& text() const { return text_; }
  void setText(std::string text);  // fires Change when it differs
  void addItem(std::string item, std::optional<int> index = std::nullopt);
  void removeItem(int index);
  void clear();
  int listCount() const { return static_cast<int>(items_.size()); }
  const std::string& list(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int listIndex() const { return listIndex_; }
  // Selects an item, puts it in the text (Change) and fires Click.
  void setListIndex(int index);
  int selStart() const { return selStart_; }
  int selLength() const { return selLength_; }
  void setSelStart(int start);
  void setSelLength(int length);
  bool droppedDown() const { return dropped_; }
  int dropRows = 8;  // rows of the open list

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  void draw(Painter& p) const override;
  void drawDropDown(CellBuffer& screen) const;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::optional<std::pair<int, int>> caret() const override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  std::string text_;
  std::vector<std::string> items_;
  int listIndex_ = -1, selStart_ = 0, selLength_ = 0, dropTop_ = 0, dropHighlight_ = -1;
  bool dropped_ = false;
};

// A scroll bar; horizontal when wider than high. Arrows move by smallChange,
// the track and Page Up/Down by largeChange; Home/End go to min/max.
class ScrollBar : public Control {
 public:
  int min = 0, max = 32767, smallChange = 1, largeChange = 1;
  int value() const { return value_; }
  void setValue(int value);  // clamps to [min, max]; fires Change when it differs
  bool horizontal() const { return width > height; }

 protected:
  using Control::Control;
  friend class Container;
  void draw(Painter& p) const override;
  bool editKey(int keyCode, int shift, int ch) override;
  void mouse(MouseAction action, int button, int shift, int col, int row) override;
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  int value_ = 0;
};

// A timer: fires onTimer every `interval` milliseconds while enabled and its
// form is loaded. Never drawn, never focused.
class Timer : public Control {
 public:
  int interval = 0;  // ms; 0 stops it
  std::function<void()> onTimer;

 protected:
  using Control::Control;
  friend class Container;
  friend class Toolkit;
  bool focusable() const override { return false; }
  void draw(Painter&) const override {}
  std::unique_ptr<Control> cloneDesign(Container* parent, std::string name) const override;
  // The toolkit's schedule: when it fires next (set when enabled changes).
  mutable std::optional<std::chrono::steady_clock::time_point> due_;
  mutable int scheduledInterval_ = 0;
  mutable bool scheduledEnabled_ = false;
};

// Menus: a bar of titles, each with a drop-down list of items. Alt or F10
// opens the bar, Alt+letter a title; Ctrl+letter shortcuts work whenever the
// form is active. Items run their onClick.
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
  MenuItem& item(std::string_view name);
};

struct MenuBar {
  std::vector<MenuTitle> titles;
  bool empty() const { return titles.empty(); }
  MenuTitle& title(std::string_view name);
  MenuItem& item(std::string_view name);  // an item of any title
};

enum class ShowMode { kModeless, kModal };
enum class WindowState { kNormal, kMinimized, kMaximized };

// A form: a top-level window. Its top and left are screen cells.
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
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  MenuBar menu;

  // Load runs when the form is first loaded (by show() or load()).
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
  // them); returns false when cancelled.
  bool unload();
  // Centres the form on the screen (remainders dropped).
  void centre();
  Rect innerRect() const override;
  Control* activeControl() const { return active_; }

 protected:
  friend class Toolkit;
  friend class Control;
  void draw(Painter& p) const override;
  std::unique_ptr<Control> cloneDesign(Container*, std::string) const override { return nullptr; }
  Toolkit* toolkit_;
  bool loaded_ = false;
  bool modal_ = false;
  Control* active_ = nullptr;  // the control with the focus while the form is active
  int lastWidth_ = -1, lastHeight_ = -1;
};

// A control array: numbered elements sharing one name and one set of
// handlers, which receive the element number first. Elements may be added at
// design time (add) or at run time as copies of element 0's design (load).
template <class T>
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  std::function<void(int)> onClick, onDblClick, onGotFocus, onLostFocus, onChange;
  std::function<void(int, int& keyCode, int shift)> onKeyDown, onKeyUp;
  std::function<void(int, int& keyAscii)> onKeyPress;
  std::function<void(int, int button, int shift, int col, int row)> onMouseDown, onMouseUp;

  T& add(int index, Container& parent, int top, int left, int height, int width) {
    T& e = parent.add<T>(name_, top, left, height, width);
    wire(index, e);
    return e;
  }
  // A new element `index`, a copy of element 0's design, hidden, in the same
  // container at the same place.
  T& load(int index) {
    T& first = (*this)[0];
    auto owned = static_cast<Control&>(first).cloneDesign(first.parent_, name_);
    T& e = static_cast<T&>(*owned);
    e.visible = false;
    first.parent_->adopt(std::move(owned));
    wire(index, e);
    return e;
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
    e.onClick = [this, index] { if (onClick) onClick(index); };
    e.onDblClick = [this, index] { if (onDblClick) onDblClick(index); };
    e.onGotFocus = [this, index] { if (onGotFocus) onGotFocus(index); };
    e.onLostFocus = [this, index] { if (onLostFocus) onLostFocus(index); };
    e.onChange = [this, index] { if (onChange) onChange(index); };
    e.onKeyDown = [this, index](int& k, int s) { if (onKeyDown) onKeyDown(index, k, s); };
    e.onKeyUp = [this, index](int& k, int s) { if (onKeyUp) onKeyUp(index, k, s); };
    e.onKeyPress = [this, index](int& k) { if (onKeyPress) onKeyPress(index, k); };
    e.onMouseDown = [this, index](int b, int s, int c, int r) { if (onMouseDown) onMouseDown(index, b, s, c, r); };
    e.onMouseUp = [this, index](int b, int s, int c, int r) { if (onMouseUp) onMouseUp(index, b, s, c, r); };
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
