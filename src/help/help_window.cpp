// frmHelpMain: registration, showing and drawing a topic, scrolling, links,
// the button bar, the options and closing.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "help/help_utils.h"
#include "help/help_viewer.h"
#include "platform/screen/contrast.h"
#include "platform/screen/input_event.h"

namespace quorvex {

namespace fs = std::filesystem;

namespace {

// The ampersand marks each caption's access key: C, S, B, T and P, the same letters in the same
// order as kButtonLetters. Change both tables together, and keep them in HelpButton order, since
// both are indexed by it.
constexpr const char* kButtonCaptions[kHelpButtons] = {"&Contents", "&Search...", "&Back",
                                                       "His&tory...", "Co&py..."};
// The letters that press the buttons in the text area, in button order.
constexpr char kButtonLetters[kHelpButtons] = {'C', 'S', 'B', 'T', 'P'};
// One column more than the buttons' width of 12, so a blank column separates them. Five buttons
// take 4 * 13 + 12 = 64 columns, the design width of the text area.
constexpr int kButtonPitch = 13;  // columns from one button to the next
constexpr int kButtonBarRows = 3;
constexpr int kDesignLines = 50;  // empty lines the window starts with
constexpr int kWheelLines = 3;    // lines a notch of the wheel scrolls

constexpr const char* kNotRegisteredForShow =
    "You must call the HelpRegister procedure before calling HelpShowTopic.";
constexpr const char* kNotRegisteredForOptions =
    "You must call the HelpRegister procedure before calling HelpSetOptions.  Proposed settings "
    "ignored.";
constexpr const char* kNoMemory = "Insufficient memory to display Help.";

void Say(HelpViewer& h, const std::string& text) {
  ui::MessageBox(h.toolkit, text, ui::kMbOk, std::string(kHelpTitle));
}

// Signed on purpose: the scroll arithmetic subtracts the window's rows from it, which in an
// unsigned type would wrap round for a topic shorter than the window.
int LineCount(const HelpViewer& h) { return static_cast<int>(h.engine.TopicLines.size()); }

// Tells a colour to set from a value meaning "leave as it is": HelpSetOptions ignores anything
// outside 0 to 15, so a caller can pass -1 to keep a colour.
bool IsColour(int c) { return c >= 0 && c <= 15; }

// The selected link: in the highlight colour where that can be read on the
// text's background; else (the start-up's bright cyan on cyan) in the text's
// own colours the other way round, which stand apart from the text in every
// colour set and on every terminal.
std::pair<std::uint8_t, std::uint8_t> SelectedLinkColours(int highlight, std::uint8_t text,
                                                          std::uint8_t back) {
  const auto colour = static_cast<std::uint8_t>(highlight & 15);
  if (Readable(colour, back)) return {colour, back};
  return {back, text};
}

// The scroll limits for the loaded topic in the text area as it is now.
void SetScrollLimits(HelpViewer& h) {
  HelpMain& m = h.main;
  m.hscHelp->max = std::max(h.engine.LongestLine - m.pctBackground->innerWidth() + 1, 1);
  m.vscHelp->max = std::max(LineCount(h) - m.pctBackground->innerHeight() + 1, 1);
}

// The scroll bars stand on the border: the horizontal one along the bottom,
// the vertical one beside the text area, both clear of the sizing corner.
void PlaceScrollBars(HelpMain& m) {
  ui::Form& f = m.form;
  m.hscHelp->top = f.height - 1;
  m.hscHelp->left = 1;
  m.hscHelp->height = 1;
  m.hscHelp->width = std::max(f.width - 2, 1);
  // The bars are placed in the window's own coordinates, border included, while the text area's
  // top counts from inside the border, hence the added 1. In the design layout (height 19, text
  // area top 3) the vertical bar starts at 4 and is 19 - 1 - 4 = 14 rows high, ending just above
  // the horizontal bar in row 18.
  const int top = 1 + std::max(m.pctBackground->top, 0);
  m.vscHelp->top = top;
  m.vscHelp->left = f.width - 1;
  m.vscHelp->width = 1;
  m.vscHelp->height = std::max(f.height - 1 - top, 1);
}

// The window's design state, applied at every load: unloading forgets colours
// and the button layout.
void ApplyDesign(HelpViewer& h) {
  HelpMain& m = h.main;
  ui::Form& f = m.form;
  f.caption = "Help";
  f.border = ui::Border::kSizable;
  f.controlBox = true;
  f.minButton = true;
  f.maxButton = true;
  f.windowState = ui::WindowState::kNormal;
  f.top = 2;
  f.left = 7;
  f.height = 19;
  f.width = 66;
  f.backColor = kWhite;
  f.foreColor = kBlack;
  for (int i = 0; i < kHelpButtons; ++i) {
    ui::CommandButton& b = m.cmdButtonBar[i];
    b.top = 0;
    b.left = i * kButtonPitch;
    b.height = kButtonBarRows;
    b.width = 12;
    b.caption = kButtonCaptions[i];
    // Only Copy starts enabled. HelpRegister enables Contents and Search once the window is
    // loaded, and HelpShowTopic sets Back and History from the length of the history.
    b.enabled = i == kCopyButton;
    b.visible = true;
    b.backColor = kWhite;
    b.foreColor = kBlack;
  }
  ui::PictureBox& pct = *m.pctBackground;
  pct.top = 3;
  pct.left = 0;
  pct.height = 14;
  pct.width = 64;
  pct.backColor = kWhite;
  pct.foreColor = kBlack;
  pct.cls();
  for (ui::ScrollBar* s : {m.hscHelp, m.vscHelp}) {
    s->min = 1;
    // A wide provisional limit; SetScrollLimits replaces it with the real one when the window is
    // resized or a topic is shown.
    s->max = 32767;
    s->smallChange = 1;
    s->setValue(1);
  }
  m.hscHelp->largeChange = 20;
  m.vscHelp->largeChange = 1;
  PlaceScrollBars(m);
  m.TopLine = m.LeftColumn = 1;
  m.LinkLine = m.LinkColumn = 0;
  m.LinkText.clear();
  // Gives the window something to draw before a topic is loaded: with no lines at all
  // HelpDrawTopic returns before it draws or shows anything. It also replaces whatever topic was
  // loaded, so the window must be loaded before LoadTopic runs, as HelpShowTopic does.
  h.engine.TopicLines.assign(kDesignLines, std::string());
  h.engine.LongestLine = 0;
  f.centre();
}

// ---- Event handlers -------------------------------------------------------------

void HelpMain_Resize(HelpViewer& h) {
  HelpMain& m = h.main;
  ui::Form& f = m.form;
  // A window no taller than the button bar leaves the text area at its previous size, since the
  // subtraction below could otherwise give a height of zero or less. An interior of 17 rows with a
  // bar of 3 gives 14 rows of text.
  if (f.innerHeight() > kButtonBarRows) {
    ui::PictureBox& pct = *m.pctBackground;
    pct.top = h.engine.ButtonBarHeight;
    pct.left = 0;
    pct.width = f.innerWidth();
    pct.height = f.innerHeight() - h.engine.ButtonBarHeight;
    // Page Up and Page Down move by largeChange, so a page follows the height of the text area.
    m.vscHelp->largeChange = pct.height;
    // Needs the new size of the text area, so it comes after the lines that set it.
    SetScrollLimits(h);
  }
  PlaceScrollBars(m);
  HelpDrawTopic(h, m.TopLine, m.LeftColumn);
  m.pctBackground->setFocus();
}

// Decides between unloading and hiding. When unloading is wanted the file is closed and the unload
// goes ahead; otherwise setting cancel keeps the window loaded and it is only hidden, so file,
// topic and history are there for the next call.
void HelpMain_Unload(HelpViewer& h, int& cancel) {
  if (h.engine.HelpClosing || h.engine.CloseUnloadsHelp) {
    CloseHelpFile(h.engine);
    return;
  }
  cancel = 1;
  h.main.form.hide();
}

// Esc when closing does not unload: hides the window, or once HelpClose ran,
// closes the file and leaves the window shown.
void CloseWithoutUnloading(HelpViewer& h) {
  if (h.engine.HelpClosing)
    CloseHelpFile(h.engine);
  else
    h.main.form.hide();
}

// Draws from the moved bar's value and the stored position of the other direction. HelpDrawTopic
// ends by showing the window, so without the visibility test a bar set while the window is hidden
// would bring it up.
void ScrollBar_Change(HelpViewer& h, bool vertical) {
  HelpMain& m = h.main;
  // A hidden window's bars only move when a new topic is set up.
  if (!m.form.visible) return;
  if (vertical)
    HelpDrawTopic(h, m.vscHelp->value(), m.LeftColumn);
  else
    HelpDrawTopic(h, m.TopLine, m.hscHelp->value());
  m.pctBackground->setFocus();
}

void ButtonBar_Click(HelpViewer& h, int index) {
  HelpMain& m = h.main;
  switch (index) {
    case kContentsButton:
      m.pctBackground->setFocus();
      HelpShowTopic(h, "Contents");
      break;
    case kSearchButton:
      HelpSearch(h);
      break;
    case kBackButton: {
      std::vector<std::string>& history = h.engine.TopicHistory;
      // The last entry is the topic on show, so going back needs at least two.
      if (history.size() < 2) break;
      // Copied before the resize destroys the entry. Both the current topic and the previous one
      // are dropped because HelpShowTopic adds the previous one again: A, B, C is cut to A and
      // becomes A, B.
      std::string previous = history[history.size() - 2];
      history.resize(history.size() - 2);
      m.pctBackground->setFocus();
      HelpShowTopic(h, previous);
      break;
    }
    case kHistoryButton:
      ShowHelpHistory(h);
      break;
    case kCopyButton:
      ShowHelpCopy(h);
      break;
    default:
      break;
  }
}

// Selects the next or previous link and brings it into view.
void SelectLink(HelpViewer& h, bool backwards) {
  HelpMain& m = h.main;
  const std::vector<std::string>& lines = h.engine.TopicLines;
  const LinkStart s = backwards ? PreviousLinkStart(lines, m.LinkLine, m.LinkColumn)
                                : NextLinkStart(lines, m.LinkLine, m.LinkColumn);
  // The topic holds no link start; selection and view stay as they are.
  if (s.pos == 0) return;
  const std::string& line = lines[static_cast<std::size_t>(s.line - 1)];
  // s.pos counts from 1, so as an index it is already the first character of the link's name. The
  // search for the end character begins one further on, at the name's second character.
  const std::size_t end = line.find(kLinkEnd, static_cast<std::size_t>(s.pos) + 1);
  if (end == std::string::npos) {
    Say(h, "No topic end marker found.");
    return;
  }
  const std::size_t from = static_cast<std::size_t>(s.pos);
  m.LinkText = line.substr(from, end - from);
  const int rows = m.pctBackground->innerHeight();
  const int cols = m.pctBackground->innerWidth();
  int top = m.TopLine, left = m.LeftColumn;
  if (s.line < top) top = s.line;
  if (s.line > top + rows - 1) top = s.line - rows + 1;
  const int length = static_cast<int>(m.LinkText.size());
  // Tests whether the name's first character, in column s.pos + 1, is in view. If not, column 1 is
  // preferred when the whole link fits from there. Otherwise, with 64 columns, s.pos 70 and a name
  // of 10 characters, left = 71 - 64 + 10 + 1 = 18, and the last column shown is 81, where the end
  // character stands.
  if (s.pos + 1 < left || s.pos + 1 >= left + cols) {
    if (cols > length + s.pos + 2)
      left = 1;
    else
      left = s.pos + 1 - cols + length + 1;  // the end character in the rightmost column
  }
  // The selection must be stored before the draw, which reads it to highlight the link.
  m.LinkLine = s.line;
  m.LinkColumn = s.pos + 1;
  HelpDrawTopic(h, std::max(top, 1), std::max(left, 1));
}

// The scrolling keys only move the bars; the bars' onChange handler, ScrollBar_Change, redraws the
// text. Each new value is kept between 1 and the bar's limit here, before it is set.
void Background_KeyUp(HelpViewer& h, int keyCode, int shift) {
  HelpMain& m = h.main;
  ui::ScrollBar& hs = *m.hscHelp;
  ui::ScrollBar& vs = *m.vscHelp;
  const bool ctrl = (shift & shift::kCtrl) != 0;
  switch (keyCode) {
    case key::kTab:
      SelectLink(h, (shift & shift::kShift) != 0);
      break;
    case key::kRight:
      if (hs.value() < hs.max) hs.setValue(hs.value() + 1);
      break;
    case key::kLeft:
      if (hs.value() > 1) hs.setValue(hs.value() - 1);
      break;
    case key::kDown:
      if (vs.value() < vs.max) vs.setValue(vs.value() + 1);
      break;
    case key::kUp:
      if (vs.value() > 1) vs.setValue(vs.value() - 1);
      break;
    case key::kHome:
      // With Ctrl, Home and End go to the first and last position of the topic; without it, to the
      // left and right ends of the horizontal scroll.
      if (ctrl)
        vs.setValue(1);
      else
        hs.setValue(1);
      break;
    case key::kEnd:
      if (ctrl)
        vs.setValue(vs.max);
      else
        hs.setValue(hs.max);
      break;
    case key::kPageUp:
      vs.setValue(std::max(vs.value() - vs.largeChange, 1));
      break;
    case key::kPageDown:
      vs.setValue(std::min(vs.value() + vs.largeChange, vs.max));
      break;
    default:
      break;
  }
}

void Background_KeyPress(HelpViewer& h, int keyAscii) {
  HelpMain& m = h.main;
  if (keyAscii == key::kEnter) {
    // Passes a copy, because HelpShowTopic takes a view and may have to load the window again,
    // which clears LinkText while the name is still needed.
    if (!m.LinkText.empty()) HelpShowTopic(h, std::string(m.LinkText));
    return;
  }
  if (keyAscii == key::kEscape) {
    if (!h.engine.EscClosesHelp) return;
    if (h.engine.CloseUnloadsHelp)
      HelpClose(h);
    else
      CloseWithoutUnloading(h);
    return;
  }
  // Folds only a to z to capitals, so either case of a button's letter works and other characters
  // compare as they are.
  const int letter = keyAscii >= 'a' && keyAscii <= 'z' ? keyAscii - 'a' + 'A' : keyAscii;
  for (int i = 0; i < kHelpButtons; ++i) {
    if (kButtonLetters[i] != letter) continue;
    ui::CommandButton& b = m.cmdButtonBar[i];
    // A letter whose button is hidden or disabled does nothing, just as the button itself could
    // not be clicked.
    if (b.visible && b.enabled) ButtonBar_Click(h, i);
    return;
  }
}

// The wheel over the text scrolls it three lines a notch, as lists do.
void Background_MouseWheel(HelpViewer& h, int steps) {
  ui::ScrollBar& vs = *h.main.vscHelp;
  vs.setValue(std::clamp(vs.value() + kWheelLines * steps, 1, std::max(vs.max, 1)));
}

void Background_MouseUp(HelpViewer& h, int col, int row) {
  HelpMain& m = h.main;
  ui::PictureBox& pct = *m.pctBackground;
  // Ignores a button released outside the text area, whose position would not match a line or
  // column on show.
  if (col < 0 || row < 0 || col >= pct.innerWidth() || row >= pct.innerHeight()) return;
  const int line = m.TopLine + row;
  if (line > LineCount(h)) return;
  std::optional<std::string> link =
      LinkAt(h.engine.TopicLines[static_cast<std::size_t>(line - 1)], m.LeftColumn + col);
  if (link)
    HelpShowTopic(h, *link);
  else
    m.LinkText.clear();
}

// The handlers of the window. Every help call reports its own failures; an
// error that still escapes is one of the toolkit's and goes to its error box.
void WireHelpMain(HelpViewer& h) {
  HelpMain& m = h.main;
  ui::Form& f = m.form;
  // The handlers hold a reference to the viewer, so it must stay at one address as long as the
  // window lives; HelpViewer cannot be copied for this reason too.
  f.onLoad = [&h] { ApplyDesign(h); };
  f.onResize = [&h] { HelpMain_Resize(h); };
  f.onUnload = [&h](int& cancel) { HelpMain_Unload(h, cancel); };
  ui::PictureBox& pct = *m.pctBackground;
  pct.onKeyUp = [&h](int& keyCode, int shift) { Background_KeyUp(h, keyCode, shift); };
  pct.onKeyPress = [&h](int& keyAscii) { Background_KeyPress(h, keyAscii); };
  pct.onMouseUp = [&h](int, int, int col, int row) { Background_MouseUp(h, col, row); };
  pct.onMouseWheel = [&h](int& steps, int) { Background_MouseWheel(h, steps); };
  m.hscHelp->onChange = [&h] { ScrollBar_Change(h, false); };
  m.vscHelp->onChange = [&h] { ScrollBar_Change(h, true); };
  // The buttons and bars never keep the focus: typing goes on in the text area.
  auto backToText = [&m](int, int, int, int) { m.pctBackground->setFocus(); };
  m.hscHelp->onMouseUp = backToText;
  m.vscHelp->onMouseUp = backToText;
  m.cmdButtonBar.onClick = [&h](int i) { ButtonBar_Click(h, i); };
  m.cmdButtonBar.onMouseUp = [&m](int, int, int, int, int) { m.pctBackground->setFocus(); };
}

void BuildHelpMain(HelpViewer& h) {
  HelpMain& m = h.main;
  ui::Form& f = m.form;
  for (int i = 0; i < kHelpButtons; ++i) {
    ui::CommandButton& b = m.cmdButtonBar.add(i, f, 0, i * kButtonPitch, kButtonBarRows, 12);
    // Leaves the buttons out of the Tab order, as the bars are below, so that Tab reaches the text
    // area and can select links there.
    b.tabStop = false;
  }
  m.pctBackground = &f.add<ui::PictureBox>("pctBackground", 3, 0, 14, 64);
  m.hscHelp = &f.add<ui::ScrollBar>("hscHelp", 18, 1, 1, 64);
  m.vscHelp = &f.add<ui::ScrollBar>("vscHelp", 4, 65, 14, 1);
  for (ui::ScrollBar* s : {m.hscHelp, m.vscHelp}) {
    s->onBorder = true;
    s->tabStop = false;
  }
  // Must follow the creation of the controls, since the wiring goes through their pointers.
  WireHelpMain(h);
  f.visible = false;
}

// The window loaded (hidden when it was not loaded), for registration.
void LoadHelpMain(HelpViewer& h) {
  // Loading runs ApplyDesign through onLoad, so a window that is already loaded keeps its colours,
  // layout and lines.
  if (!h.main.form.loaded()) h.main.form.load();
}

}  // namespace

HelpViewer::HelpViewer(ui::Toolkit& tk) : toolkit(tk), main(tk) { BuildHelpMain(*this); }

// Defined here, where help_utils.h is included, because destroying the unique_ptr needs the
// complete HelpUtils type and the header only declares it.
HelpViewer::~HelpViewer() = default;

// ---- Registration -------------------------------------------------------------------

void HelpRegister(HelpViewer& h, const std::string& name, bool& ok) {
  HelpEngine& e = h.engine;
  ok = false;
  e.ButtonBarHeight = kButtonBarRows;
  e.HighlightColor = h.toolkit.colorSetting(0);
  e.DialogBackColor = kWhite;
  e.DialogForeColor = kBlack;
  // The old file goes before the new one is looked for, so a registration that fails leaves none
  // registered. HelpFilePath, however, changes only on success.
  CloseHelpFile(e);
  const std::string fullPath = HelpFileFullPath(name, e.locations);
  // Reports a failure and ends without an open file. With close set the window is unloaded as
  // well; an invalid file leaves the window as it was.
  auto fail = [&h, &e](const std::string& text, bool close) {
    Say(h, text);
    if (close) HelpClose(h);
    CloseHelpFile(e);
  };
  try {
    e.TopicIndex.clear();
    std::unique_ptr<std::ifstream> file;
    std::string foundAt;
    for (const fs::path& candidate : HelpFileCandidates(name, e.locations)) {
      std::error_code ec;
      // Only a plain file: a folder or a pipe under that name is no help file.
      if (!fs::is_regular_file(candidate, ec)) continue;
      file = std::make_unique<std::ifstream>(candidate, std::ios::binary);
      if (file->is_open()) {
        foundAt = candidate.string();
        break;
      }
      file.reset();
    }
    // The message names the path in the current folder, although the other places were searched
    // too.
    if (!file) return fail("Help file " + fullPath + " not found.", true);
    // The file stays in a local pointer until its index has been read, so registered() does not
    // become true for a file without a usable index.
    if (ReadTopicIndex(*file, e.TopicIndex) != IndexResult::kOk)
      return fail(name + " is not a valid Help file.", false);
    e.HelpFileNumber = std::move(file);
    e.TopicHistory.clear();
    LoadHelpMain(h);
    // After the load, because ApplyDesign disables both buttons.
    h.main.cmdButtonBar[kContentsButton].enabled = true;
    h.main.cmdButtonBar[kSearchButton].enabled = true;
    ok = true;
    e.HelpFilePath = name.find('/') != std::string::npos ? name : foundAt;
  } catch (const std::exception&) {
    // bad_alloc, length_error: the memory ran out on the index or the window.
    e.TopicIndex.clear();
    // The assignment of HelpFilePath can itself run out of memory after ok was set, so ok is taken
    // back here.
    ok = false;
    fail(kNoMemory, true);
  }
}

// ---- Showing a topic --------------------------------------------------------------

void HelpShowTopic(HelpViewer& h, std::string_view topic) {
  HelpEngine& e = h.engine;
  HelpMain& m = h.main;
  if (topic.empty()) {
    Say(h, "A Help topic must be supplied");
    return;
  }
  if (!e.registered()) {
    bool ok = false;
    // After HelpClose or an unload the file is closed but its path is remembered, so it is
    // registered again without the caller noticing. The argument is a copy because HelpRegister
    // assigns HelpFilePath itself.
    if (!e.HelpFilePath.empty()) HelpRegister(h, std::string(e.HelpFilePath), ok);
    if (!ok) {
      Say(h, kNotRegisteredForShow);
      return;
    }
  }
  const int entry = FindTopic(e, topic);
  // Entry 0 of the index is the preamble, not a topic, which leaves 0 free to mean "not found".
  if (entry == 0) {
    Say(h, "Help topic '" + std::string(topic) + "' not found.");
    return;
  }
  if (!LoadTopic(e, entry)) {
    Say(h, kNoMemory);
    HelpClose(h);
    return;
  }
  try {
    m.hscHelp->min = 1;
    // Uses the line count and longest line LoadTopic has just stored, so it cannot move above that
    // call.
    SetScrollLimits(h);
    m.vscHelp->min = 1;
    m.hscHelp->setValue(1);
    m.vscHelp->setValue(1);
    m.form.caption = "Help: " + std::string(topic);
    if (m.form.innerHeight() > kButtonBarRows) m.vscHelp->largeChange = m.pctBackground->height;
    // Stores the name as the help file spells it, not as the caller typed it.
    AddToHistory(e, e.TopicIndex[static_cast<std::size_t>(entry)].name);
    const int count = static_cast<int>(e.TopicHistory.size());
    // Counted after the new topic was added: Back needs one topic before the current one, History
    // at least two.
    m.cmdButtonBar[kBackButton].enabled = count >= 2;
    m.cmdButtonBar[kHistoryButton].enabled = count >= 3;
    if (m.form.windowState == ui::WindowState::kMinimized)
      m.form.windowState = ui::WindowState::kNormal;
    // The old selection refers to lines of the previous topic and must be gone before the final
    // draw, which would highlight the same place in the new one.
    m.LinkLine = m.LinkColumn = 0;
    m.LinkText.clear();
    HelpDrawTopic(h, 1, 1);
  } catch (const std::bad_alloc&) {
    Say(h, kNoMemory);
    HelpClose(h);
  }
}

void HelpDrawTopic(HelpViewer& h, int top, int left) {
  HelpMain& m = h.main;
  const std::vector<std::string>& lines = h.engine.TopicLines;
  const int n = static_cast<int>(lines.size());
  // A top line past the end draws nothing and leaves the window's visibility as it is.
  if (n < top) return;
  top = std::max(top, 1);
  left = std::max(left, 1);
  ui::PictureBox& pct = *m.pctBackground;
  const int rows = pct.innerHeight(), cols = pct.innerWidth();
  pct.cls();
  const std::string blank(static_cast<std::size_t>(std::max(cols, 0)), ' ');
  for (int r = 0; r < rows; ++r) {
    // Each row starts as blanks over the full width and the visible part of the line replaces as
    // many of them, so its length stays the same. "Hello world" from column 7 puts "world" over
    // the first five blanks.
    std::string row = blank;
    if (top + r <= n) {
      const std::string& line = lines[static_cast<std::size_t>(top + r - 1)];
      if (static_cast<std::size_t>(left - 1) < line.size())
        row.replace(0, std::min(line.size() - static_cast<std::size_t>(left - 1), row.size()), line,
                    static_cast<std::size_t>(left - 1), row.size());
    }
    pct.currentX = 0;
    pct.currentY = r;
    pct.printLiteral(row);
  }
  // Stored before the bars are set below, because ScrollBar_Change draws from these two values and
  // so finds the new position in both.
  m.TopLine = top;
  m.LeftColumn = left;
  if (m.LinkLine >= top && m.LinkLine < top + rows) {
    const int length = static_cast<int>(m.LinkText.size());
    std::string shown;
    int at = 0;
    // A link that starts in view is printed from its own column. One that starts left of the view
    // but reaches into it loses the hidden part: with left 10, LinkColumn 6 and 8 characters, the
    // first 4 are cut and the rest is printed at column 0.
    if (m.LinkColumn >= left && m.LinkColumn <= left + cols) {
      shown = m.LinkText;
      at = m.LinkColumn - left;
    } else if (m.LinkColumn < left && m.LinkColumn + length > left) {
      shown = m.LinkText.substr(static_cast<std::size_t>(left - m.LinkColumn));
    }
    if (!shown.empty()) {
      const std::uint8_t text = pct.foreColor, back = pct.backColor;
      const auto [fg, bg] = SelectedLinkColours(h.engine.HighlightColor, text, back);
      pct.foreColor = fg;
      pct.backColor = bg;
      pct.currentX = at;
      pct.currentY = m.LinkLine - top;
      pct.printLiteral(shown);
      // The text area's colours are also where the chosen text colours are kept, so they must be
      // put back or the next draw would use the link's.
      pct.foreColor = text;
      pct.backColor = back;
    }
  }
  m.vscHelp->setValue(m.TopLine);
  m.hscHelp->setValue(m.LeftColumn);
  m.form.show();
}

// ---- Options and closing ------------------------------------------------------------

void HelpSetOptions(HelpViewer& h, int textBack, int textFore, int dialogBack, int dialogFore,
                    int windowBack, int highlight, int flags) {
  HelpEngine& e = h.engine;
  HelpMain& m = h.main;
  // Loading the window sets the design colours and layout, so options are taken only once a file
  // is registered.
  if (!e.registered()) {
    Say(h, kNotRegisteredForOptions);
    return;
  }
  if (IsColour(textBack)) m.pctBackground->backColor = static_cast<std::uint8_t>(textBack);
  if (IsColour(textFore)) m.pctBackground->foreColor = static_cast<std::uint8_t>(textFore);
  if (IsColour(highlight)) e.HighlightColor = highlight;
  if (IsColour(dialogBack)) e.DialogBackColor = dialogBack;
  if (IsColour(dialogFore)) e.DialogForeColor = dialogFore;
  if (IsColour(windowBack)) {
    m.form.backColor = static_cast<std::uint8_t>(windowBack);
    for (int i = 0; i < kHelpButtons; ++i)
      m.cmdButtonBar[i].backColor = static_cast<std::uint8_t>(windowBack);
  }
  int shown = 0;
  for (int i = 0; i < kHelpButtons; ++i) {
    ui::CommandButton& b = m.cmdButtonBar[i];
    // Bits 8 to 128 belong to buttons 0 to 4. The buttons left visible close up: flags 18 (2 + 16)
    // hides Search, puts Contents, Back, History and Copy at columns 0, 13, 26 and 39, and makes
    // closing unload the window.
    if (flags & (8 << i)) {
      b.visible = false;
    } else {
      b.left = kButtonPitch * shown++;
      b.visible = true;
    }
  }
  // HelpMain_Resize reads this height to place the text area; without buttons the text may start
  // at the top.
  e.ButtonBarHeight = shown == 0 ? 0 : kButtonBarRows;
  e.EscClosesHelp = (flags & 1) != 0;
  e.CloseUnloadsHelp = (flags & 2) != 0;
}

void HelpClose(HelpViewer& h) {
  // Must be set before the unload, or HelpMain_Unload could cancel it and only hide the window.
  h.engine.HelpClosing = true;
  if (h.main.form.loaded()) h.main.form.unload();
  // Needed when the window was not loaded and no unload handler ran; after one that closed the
  // file it does nothing.
  CloseHelpFile(h.engine);
}

// ---- Links --------------------------------------------------------------------------

LinkStart NextLinkStart(const std::vector<std::string>& lines, int linkLine, int linkColumn) {
  const int n = static_cast<int>(lines.size());
  if (n == 0) return {};
  auto line = [&lines](int l) -> const std::string& {
    return lines[static_cast<std::size_t>(l - 1)];
  };
  if (linkLine < 1 || linkLine > n) {
    for (int l = 1; l <= n; ++l)
      if (std::size_t p = line(l).find(kLinkStart); p != std::string::npos)
        return {l, static_cast<int>(p) + 1};
    return {};
  }
  // From the character after the selected link's first one, then round the
  // topic back to the selected line's start, so a lone link finds itself.
  if (std::size_t p =
          line(linkLine).find(kLinkStart, static_cast<std::size_t>(std::max(linkColumn, 0)));
      p != std::string::npos)
    return {linkLine, static_cast<int>(p) + 1};
  for (int k = 1; k <= n; ++k) {
    const int l = (linkLine - 1 + k) % n + 1;
    if (std::size_t p = line(l).find(kLinkStart); p != std::string::npos)
      return {l, static_cast<int>(p) + 1};
  }
  return {};
}

LinkStart PreviousLinkStart(const std::vector<std::string>& lines, int linkLine, int linkColumn) {
  const int n = static_cast<int>(lines.size());
  if (n == 0) return {};
  auto line = [&lines](int l) -> const std::string& {
    return lines[static_cast<std::size_t>(l - 1)];
  };
  if (linkLine < 1 || linkLine > n) {
    for (int l = n; l >= 1; --l)
      if (std::size_t p = line(l).rfind(kLinkStart); p != std::string::npos)
        return {l, static_cast<int>(p) + 1};
    return {};
  }
  // The character before the selected link's start is at index linkColumn - 3.
  if (linkColumn - 3 >= 0) {
    if (std::size_t p = line(linkLine).rfind(kLinkStart, static_cast<std::size_t>(linkColumn - 3));
        p != std::string::npos)
      return {linkLine, static_cast<int>(p) + 1};
  }
  for (int k = 1; k <= n; ++k) {
    const int l = ((linkLine - 1 - k) % n + n) % n + 1;
    if (std::size_t p = line(l).rfind(kLinkStart); p != std::string::npos)
      return {l, static_cast<int>(p) + 1};
  }
  return {};
}

std::optional<std::string> LinkAt(std::string_view line, int col) {
  if (col < 1 || static_cast<std::size_t>(col) > line.size()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(col - 1);
  const std::size_t end = line.find(kLinkEnd, at);
  if (end == std::string_view::npos) return std::nullopt;
  // Walks back from the clicked character to the link's start. An end character met on the way
  // means the column lies between two links, except at the clicked column itself, which may be the
  // link's own end. The text returned leaves out both markers.
  for (std::size_t q = at + 1; q-- > 0;) {
    if (line[q] == kLinkStart) return std::string(line.substr(q + 1, end - q - 1));
    if (line[q] == kLinkEnd && q != at) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvex
