/*
 * Keeps a list's items and its selected index in step, works out moves by key or letter, and draws
 * the rows. The caller owns the items, the selection and the top row, and passes them in.
 * AddItemTo and RemoveItemFrom change items and selection together but know nothing of the top
 * row, so the caller brings that back into range with TopFor.
 */
#include "platform/forms/list_items.h"

#include <algorithm>
#include <cctype>

#include "errors/errors.h"
#include "platform/forms/draw_util.h"
#include "platform/forms/toolkit.h"

namespace quorvex::ui::detail {

int InsertPlace(const std::vector<std::string>& items, const std::string& item, bool sorted,
                std::optional<int> index) {
  int n = static_cast<int>(items.size());
  if (index) {
    if (*index < 0 || *index > n)
      throw RuntimeError(kErrIllegalFunctionCall, "list index out of range");
    return *index;
  }
  if (!sorted) return n;
  // The search counts on the items being in LessNoCase order already.
  auto it =
      std::upper_bound(items.begin(), items.end(), item,
                       [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
  return static_cast<int>(it - items.begin());
}

void CheckIndex(int index, int count, bool allowNone) {
  if ((allowNone && index == -1) || (index >= 0 && index < count)) return;
  throw RuntimeError(kErrIllegalFunctionCall, "list index out of range");
}

void AddItemTo(std::vector<std::string>& items, int& selected, std::string item, bool sorted,
               std::optional<int> index) {
  int at = InsertPlace(items, item, sorted, index);
  items.insert(items.begin() + at, std::move(item));
  // An item inserted at or before the selected one pushes it down: selected 2 becomes 3 for an
  // insert at 2. No selection (-1) is below any place and stays.
  if (selected >= at) ++selected;
}

void RemoveItemFrom(std::vector<std::string>& items, int& selected, int index) {
  CheckIndex(index, static_cast<int>(items.size()), false);
  items.erase(items.begin() + index);
  if (selected == index)
    selected = -1;
  else if (selected > index)
    --selected;
}

int FindByLetter(const std::vector<std::string>& items, int from, int ch) {
  int n = static_cast<int>(items.size());
  int want = std::tolower(ch);
  // Starts after `from` and tries `from` itself last, so typing the same letter again walks
  // through its items and comes back round.
  for (int k = 1; k <= n; ++k) {
    int i = ((from + k) % n + n) % n;
    const std::string& s = items[static_cast<std::size_t>(i)];
    if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == want) return i;
  }
  return -1;
}

std::optional<int> ListMove(int keyCode, int current, int count, int page) {
  if (count == 0) return std::nullopt;
  // With nothing selected, paging counts from the first item, while Up and Down both select it.
  int base = current < 0 ? 0 : current;
  switch (keyCode) {
    case key::kUp:
      return current < 0 ? 0 : std::max(current - 1, 0);
    case key::kDown:
      return current < 0 ? 0 : std::min(current + 1, count - 1);
    case key::kPageUp:
      return std::max(base - page, 0);
    case key::kPageDown:
      return std::min(base + page, count - 1);
    case key::kHome:
      return 0;
    case key::kEnd:
      return count - 1;
    default:
      return std::nullopt;
  }
}

void DrawItems(Painter& p, Rect area, const std::vector<std::string>& items, int top, int selected,
               std::uint8_t fg, std::uint8_t bg, Toolkit& tk) {
  const auto [hiFg, hiBg] = HighlightColors(tk);
  for (int r = 0; r < area.height; ++r) {
    int i = top + r;
    // Rows past the last item are not touched; the caller has filled them.
    if (i < 0 || i >= static_cast<int>(items.size())) break;
    bool sel = i == selected;
    Painter row = p.clipped({area.col, area.row + r, area.width, 1});
    row.fill({area.col, area.row + r, area.width, 1}, ' ', sel ? hiFg : fg, sel ? hiBg : bg);
    row.text(area.col, area.row + r, items[static_cast<std::size_t>(i)], sel ? hiFg : fg,
             sel ? hiBg : bg);
  }
}

// Scrolls no further than needed: with 5 rows from top 0, index 7 gives top 3. A negative index
// skips this and leaves only the clamp, which for 10 items allows tops 0 to 5.
int TopFor(int index, int top, int rows, int count) {
  if (index >= 0) {
    if (index < top) top = index;
    if (rows > 0 && index >= top + rows) top = index - rows + 1;
  }
  return std::clamp(top, 0, std::max(count - std::max(rows, 1), 0));
}

}  // namespace quorvex::ui::detail
