// The toolkit's own boxes: the message box and the input box. Each is a
// form built for the call, run modally and thrown away.
#include <algorithm>

#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui {

namespace {

constexpr std::uint8_t kBoxFg = kBlack, kBoxBg = kWhite;
constexpr std::uint8_t kButtonFg = kBlack, kButtonBg = kCyan;

struct ButtonSpec {
  const char* caption;
  int result;
};

std::vector<ButtonSpec> ButtonsOf(int style) {
  switch (style & 7) {
    case 1:
      return {{"OK", kIdOk}, {"Cancel", kIdCancel}};
    case 2:
      return {{"&Abort", 3}, {"&Retry", 4}, {"&Ignore", 5}};
    case 3:
      return {{"&Yes", kIdYes}, {"&No", kIdNo}, {"Cancel", kIdCancel}};
    case 4:
      return {{"&Yes", kIdYes}, {"&No", kIdNo}};
    case 5:
      return {{"&Retry", 4}, {"Cancel", kIdCancel}};
    default:
      return {{"OK", kIdOk}};
  }
}

// The answer of input that ends: Cancel, No or OK, in that order.
int CancelResult(const std::vector<ButtonSpec>& buttons) {
  for (int want : {kIdCancel, kIdNo, kIdOk})
    for (const ButtonSpec& b : buttons)
      if (b.result == want) return want;
  return 0;
}

int ButtonWidth(const char* caption) {
  return std::max(static_cast<int>(StripAccessKey(caption).size()) + 4, 10);
}

// A row of one-line buttons centred in `innerWidth`; Left and Right move
// between them as Tab does, and a button's access key picks it with or
// without Alt (the focus is always on a button, which takes no letters).
std::vector<CommandButton*> AddButtons(Form& box, const std::vector<ButtonSpec>& specs, int row,
                                       int innerWidth, int* result) {
  int total = -2;
  for (const ButtonSpec& b : specs) total += ButtonWidth(b.caption) + 2;
  int col = std::max((innerWidth - total) / 2, 0);
  std::vector<CommandButton*> out;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    int w = ButtonWidth(specs[i].caption);
    auto& b = box.add<CommandButton>(specs[i].caption, row, col, 1, w);
    b.caption = specs[i].caption;
    b.tabIndex = static_cast<int>(i);
    b.foreColor = kButtonFg;
    b.backColor = kButtonBg;
    int id = specs[i].result;
    b.onClick = [&box, result, id] {
      *result = id;
      box.hide();
    };
    out.push_back(&b);
    col += w + 2;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    CommandButton* prev = out[(i + out.size() - 1) % out.size()];
    CommandButton* next = out[(i + 1) % out.size()];
    out[i]->onKeyDown = [prev, next, out](int& k, int shift) {
      if ((shift & (shift::kAlt | shift::kCtrl)) == 0 && k >= 'A' && k <= 'Z') {
        for (CommandButton* b : out)
          if (AccessKeyOf(b->caption) == k) {
            k = 0;
            b->click();
            return;
          }
      }
      if (shift != 0) return;
      if (k == key::kLeft || k == key::kUp) prev->setFocus();
      if (k == key::kRight || k == key::kDown) next->setFocus();
    };
  }
  return out;
}

void PlaceBox(Form& box, Toolkit& tk, int innerWidth, int innerHeight) {
  box.width = std::min(innerWidth + 2, tk.screenCols());
  box.height = std::min(innerHeight + 2, tk.screenRows());
  box.centre();
}

void PrintLines(Form& box, const std::vector<std::string>& lines, int row, int col) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    box.currentY = row + static_cast<int>(i);
    box.currentX = col;
    box.print(lines[i], false);
  }
}

// The lines of a text wrapped to `width`.
std::vector<std::string> Wrapped(std::string_view text, int width, bool lfcr) {
  std::vector<std::string> out;
  for (const std::string& line : detail::SplitLines(text, lfcr))
    for (std::string& piece : detail::WrapLine(line, width)) out.push_back(std::move(piece));
  if (out.empty()) out.emplace_back();
  return out;
}

// Keeps at most `maxLines` lines (one at least); returns how many are left.
int KeepLines(std::vector<std::string>& lines, int maxLines) {
  if (static_cast<int>(lines.size()) > maxLines)
    lines.resize(static_cast<std::size_t>(std::max(maxLines, 1)));
  return static_cast<int>(lines.size());
}

// The look every box of the toolkit shares.
void StyleBox(Form& box, const std::string& caption) {
  box.border = Border::kDouble;
  box.controlBox = false;
  box.caption = caption;
  box.foreColor = kBoxFg;
  box.backColor = kBoxBg;
}

int Widest(const std::vector<std::string>& lines) {
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, static_cast<int>(l.size()));
  return w;
}

}  // namespace

int MessageBox(Toolkit& toolkit, std::string_view text, int style,
               std::optional<std::string> title) {
  std::vector<ButtonSpec> specs = ButtonsOf(style);
  int cancel = CancelResult(specs);
  if (toolkit.quitting()) return cancel;

  int icon = style & 0x70;
  int iconWidth = icon ? 4 : 0;
  int maxText = toolkit.screenCols() - 6 - iconWidth;
  std::vector<std::string> lines = Wrapped(text, maxText, true);
  int buttonsWidth = -2;
  for (const ButtonSpec& b : specs) buttonsWidth += ButtonWidth(b.caption) + 2;
  std::string caption = title ? *title : toolkit.defaultTitle;
  int innerWidth = std::max(
      {Widest(lines) + 4 + iconWidth, buttonsWidth + 4, static_cast<int>(caption.size()) + 4, 20});
  innerWidth = std::min(innerWidth, toolkit.screenCols() - 2);
  int n = KeepLines(lines, toolkit.screenRows() - 5);

  Form box(toolkit, "MsgBox");
  StyleBox(box, caption);
  PlaceBox(box, toolkit, innerWidth, n + 3);
  if (icon) {
    const char* mark = icon == 16 ? " X " : icon == 32 ? " ? " : icon == 64 ? " i " : " ! ";
    auto& l = box.add<Label>("Icon", 1, 1, 1, 3);
    l.caption = mark;
    l.foreColor = kBrightWhite;
    l.backColor = icon == 64 ? kBlue : kRed;
  }
  PrintLines(box, lines, 1, 2 + iconWidth);
  int result = 0;
  auto buttons = AddButtons(box, specs, n + 2, innerWidth, &result);
  box.defaultButton = buttons.front();
  // Esc means "back out": it answers Cancel, or OK when that is the only
  // button. A question without Cancel (Yes or No) must be answered, so
  // that Esc never passes for a No that throws the user's work away.
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (specs[i].result == kIdCancel || (specs.size() == 1 && specs[i].result == kIdOk))
      box.cancelButton = buttons[i];
  toolkit.runBox(box, buttons.front());
  return result != 0 ? result : cancel;
}

std::string InputBox(Toolkit& toolkit, std::string_view prompt, std::optional<std::string> title,
                     std::string_view initial) {
  if (toolkit.quitting()) return {};
  int innerWidth = std::min(60, toolkit.screenCols() - 2);
  std::vector<std::string> lines = Wrapped(prompt, innerWidth - 4, false);
  innerWidth = std::max(innerWidth, std::min(Widest(lines) + 4, toolkit.screenCols() - 2));
  int n = KeepLines(lines, toolkit.screenRows() - 8);

  Form box(toolkit, "InputBox");
  StyleBox(box, title ? *title : toolkit.defaultTitle);
  PlaceBox(box, toolkit, innerWidth, n + 6);
  PrintLines(box, lines, 1, 2);
  auto& field = box.add<TextBox>("Text", n + 2, 2, 1, innerWidth - 4);
  field.foreColor = kBrightWhite;
  field.backColor = kBlue;
  field.tabIndex = 0;
  field.setText(std::string(initial));
  field.setSelLength(static_cast<int>(initial.size()));
  int result = 0;
  auto buttons =
      AddButtons(box, {{"OK", kIdOk}, {"Cancel", kIdCancel}}, n + 4, innerWidth, &result);
  for (CommandButton* b : buttons) ++b->tabIndex;
  box.defaultButton = buttons[0];
  box.cancelButton = buttons[1];
  toolkit.runBox(box, &field);
  return result == kIdOk ? field.text() : std::string();
}

}  // namespace quorvex::ui
