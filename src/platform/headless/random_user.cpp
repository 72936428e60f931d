#include "platform/headless/random_user.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "platform/screen/input_event.h"

namespace quorvex {

namespace {

constexpr int kSpecialKeys[] = {
    key::kEnter,  key::kTab,      key::kEscape, key::kBackspace, key::kDelete, key::kInsert,
    key::kUp,     key::kDown,     key::kLeft,   key::kRight,     key::kHome,   key::kEnd,
    key::kPageUp, key::kPageDown, key::kSpace,  key::kF1,        key::kF2,     key::kF3,
    key::kF4,     key::kF5,       key::kF6,     key::kF7,        key::kF8,     key::kF9,
    key::kF10,    key::kF11,      key::kF12};

// Terminal sizes worth trying: the usual ones, one row short, the larger
// modes, and sizes far too small for anything.
constexpr int kSizes[][2] = {{80, 25},  {80, 24}, {80, 43}, {80, 50}, {132, 60},
                             {100, 30}, {79, 25}, {40, 12}, {20, 5},  {1, 1}};

// The character a key sends, so that Enter, Tab, Esc and Backspace strokes
// look as a terminal delivers them.
int CharOfKey(int code) {
  switch (code) {
    case key::kEnter:
      return '\r';
    case key::kTab:
      return '\t';
    case key::kEscape:
      return 27;
    case key::kBackspace:
      return 8;
    case key::kSpace:
      return ' ';
    default:
      return 0;
  }
}

// The letter after the "&" of a caption, as a key code ('A'..'Z', '0'..'9'),
// or 0 when the caption has no access key.
int AccessKeyOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(caption[i + 1]);
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  return 0;
}

void CollectShown(const ui::Container& c, std::vector<const ui::Control*>& out) {
  for (const auto& child : c.children()) {
    if (!child->visible || !child->enabled) continue;
    out.push_back(child.get());
    if (const auto* inner = dynamic_cast<const ui::Container*>(child.get()))
      CollectShown(*inner, out);
  }
}

// The shown, enabled controls of the form in front, or of none.
std::vector<const ui::Control*> FrontControls(const ui::Toolkit& tk) {
  std::vector<const ui::Control*> out;
  for (auto it = tk.forms().rbegin(); it != tk.forms().rend(); ++it) {
    if (!(*it)->visible) continue;
    CollectShown(**it, out);
    break;
  }
  return out;
}

const ui::Form* FrontForm(const ui::Toolkit& tk) {
  for (auto it = tk.forms().rbegin(); it != tk.forms().rend(); ++it)
    if ((*it)->visible) return *it;
  return nullptr;
}

}  // namespace

RandomUser::RandomUser(std::uint32_t seed, ui::Toolkit& toolkit, HeadlessBackend& script,
                       ManualClock& clock, Options options)
    : rng_(seed), tk_(toolkit), script_(script), clock_(clock), options_(std::move(options)) {}

int RandomUser::pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

bool RandomUser::chance(int perMille) { return pick(1000) < perMille; }

std::uint8_t RandomUser::randomChar() {
  for (;;) {
    const int k = pick(100);
    std::uint8_t c;
    if (k < 45)
      c = static_cast<std::uint8_t>("0123456789.-"[pick(12)]);  // what most fields take
    else if (k < 88)
      c = static_cast<std::uint8_t>(' ' + pick(95));  // printable ASCII
    else if (k < 97)
      c = static_cast<std::uint8_t>(128 + pick(128));  // code page 437 symbols
    else
      c = static_cast<std::uint8_t>(1 + pick(31));  // control bytes
    if (options_.neverType.find(static_cast<char>(c)) == std::string::npos) return c;
  }
}

std::string RandomUser::randomText(int maxLength) {
  std::string text;
  const int n = pick(maxLength + 1);
  for (int i = 0; i < n; ++i) {
    if (pick(20) == 0)
      text += pick(2) ? "\r\n" : "\n";
    else
      text += static_cast<char>(randomChar());
  }
  return text;
}

int RandomUser::randomShift() {
  static constexpr int kShifts[] = {
      0, 0, 0, 0, 0, shift::kShift, shift::kCtrl, shift::kAlt, shift::kShift | shift::kCtrl};
  return kShifts[pick(static_cast<int>(std::size(kShifts)))];
}

void RandomUser::typeChar() {
  const std::uint8_t c = randomChar();
  if (pick(10) == 0) {
    script_.keyPress(c);  // a character alone, as some terminals send it
  } else {
    script_.key(KeyForChar(c).key, KeyForChar(c).shift, c);
  }
}

void RandomUser::pressKey() {
  const int code = kSpecialKeys[pick(static_cast<int>(std::size(kSpecialKeys)))];
  const int sh = randomShift();
  // Alt and Ctrl strokes carry no character, as the terminal decoder gives them.
  script_.key(code, sh, (sh & (shift::kAlt | shift::kCtrl)) ? 0 : CharOfKey(code));
}

void RandomUser::accessKey() {
  // Half the time an access key or menu title of the front form, else any letter.
  std::vector<int> keys;
  if (pick(2) == 0) {
    for (const ui::Control* c : FrontControls(tk_))
      if (int k = AccessKeyOf(c->caption)) keys.push_back(k);
    if (const ui::Form* f = FrontForm(tk_))
      for (const ui::MenuTitle& t : f->menu.titles)
        if (int k = AccessKeyOf(t.caption)) keys.push_back(k);
  }
  const int k = keys.empty() ? (pick(4) == 0 ? '0' + pick(10) : 'A' + pick(26))
                             : keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
  if (pick(8) == 0)
    script_.key(k, shift::kCtrl);
  else
    script_.key(k, shift::kAlt);
}

void RandomUser::keyDownAndUpApart() {
  // F1 most of all: its help is shown on the key's release.
  const int code =
      pick(2) ? key::kF1 : kSpecialKeys[pick(static_cast<int>(std::size(kSpecialKeys)))];
  const int sh = pick(4) == 0 ? randomShift() : 0;
  script_.keyDown(code, sh);
  for (int n = pick(3); n > 0; --n) {
    switch (pick(4)) {
      case 0:
        typeChar();
        break;
      case 1:
        pressKey();
        break;
      case 2:
        clickControl();
        break;
      default:
        script_.advance(std::chrono::milliseconds(pick(2000)));
        break;
    }
  }
  if (pick(10) != 0) script_.keyUp(code, sh);  // now and then a key up is never seen
}

void RandomUser::clickSomewhere() {
  const int col = pick(tk_.screenCols() + 2) - 1;  // one cell beyond each edge too
  const int row = pick(tk_.screenRows() + 2) - 1;
  const int button = pick(10) == 0 ? 2 : 1;
  if (pick(6) == 0)
    script_.doubleClick(col, row, button);
  else
    script_.click(col, row, button);
}

void RandomUser::clickControl() {
  const std::vector<const ui::Control*> shown = FrontControls(tk_);
  if (shown.empty()) return clickSomewhere();
  const ui::Control* c = shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))];
  const Rect r = c->screenRect();
  const int col = r.col + pick(std::max(1, r.width));
  const int row = r.row + pick(std::max(1, r.height));
  if (pick(6) == 0)
    script_.doubleClick(col, row);
  else
    script_.click(col, row);
}

void RandomUser::dragOrWheel() {
  const int cols = tk_.screenCols(), rows = tk_.screenRows();
  const int col = pick(cols), row = pick(rows);
  switch (pick(3)) {
    case 0:
      script_.mouse(pick(2) ? MouseAction::kWheelUp : MouseAction::kWheelDown, col, row);
      break;
    case 1: {  // a drag: press, a few moves, a release somewhere else
      script_.mouse(MouseAction::kPress, col, row);
      for (int n = pick(4); n > 0; --n) script_.mouse(MouseAction::kMove, pick(cols), pick(rows));
      script_.mouse(MouseAction::kRelease, pick(cols), pick(rows));
      break;
    }
    default:  // a press or a release on its own
      script_.mouse(pick(2) ? MouseAction::kPress : MouseAction::kRelease, col, row,
                    pick(4) == 0 ? 4 : 1);
      break;
  }
}

void RandomUser::pasteText() { script_.paste(randomText(pick(8) == 0 ? 300 : 40)); }

void RandomUser::resizeTerminal() {
  const auto& size = kSizes[pick(static_cast<int>(std::size(kSizes)))];
  script_.resize(size[0], size[1]);
}

void RandomUser::moveClock() {
  if (chance(options_.midnightsPerMille * 30)) {
    // To a few seconds before midnight of the day shown, then past it.
    ManualClock& clock = clock_;
    const int before = 1 + pick(90);
    script_.call([&clock, before] {
      const auto day = std::chrono::floor<std::chrono::days>(clock.local());
      clock.setLocal(day + std::chrono::hours(24) - std::chrono::seconds(before));
    });
    script_.advance(std::chrono::seconds(before + pick(120)));
    return;
  }
  script_.advance(std::chrono::milliseconds(pick(8) == 0 ? pick(180000) : pick(3000)));
}

void RandomUser::step() {
  const int k = pick(1000);
  if (k < options_.resizesPerMille) return resizeTerminal();
  if (k < 260) return typeChar();
  if (k < 500) return pressKey();
  if (k < 640) return accessKey();
  if (k < 670) return keyDownAndUpApart();
  if (k < 720) return clickSomewhere();
  if (k < 870) return clickControl();
  if (k < 920) return dragOrWheel();
  if (k < 945) return pasteText();
  return moveClock();
}

}  // namespace quorvex
