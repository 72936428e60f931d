// What list boxes and combo boxes share: their items, the moves of a list
// by key, and the rows of items drawn. Internal to forms/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace quorvex::ui::detail {

// Where a new item goes in a list: at `index` (RuntimeError(5) outside 0 to
// the count), else in sorted place when `sorted`, else at the end.
int InsertPlace(const std::vector<std::string>& items, const std::string& item, bool sorted,
                std::optional<int> index);
// RuntimeError(5) unless `index` is an item (or -1 with `allowNone`).
void CheckIndex(int index, int count, bool allowNone);
// Adds an item to a list's items, keeping the selection on its item.
void AddItemTo(std::vector<std::string>& items, int& selected, std::string item, bool sorted,
               std::optional<int> index);
// Removes an item; the selection stays on its item, or goes when it was this one.
void RemoveItemFrom(std::vector<std::string>& items, int& selected, int index);
// The next item after `from` (wrapping) that starts with `ch`, ignoring case; -1: none.
int FindByLetter(const std::vector<std::string>& items, int from, int ch);
// The moves of a list by key: the new index, or nullopt for a key lists do not use.
std::optional<int> ListMove(int keyCode, int current, int count, int page);
// Draws rows of items from `top`, the selected one in the highlight colours.
void DrawItems(Painter& p, Rect area, const std::vector<std::string>& items, int top, int selected,
               std::uint8_t fg, std::uint8_t bg, Toolkit& tk);
// Keeps `index` within the `rows` shown from `top`.
int TopFor(int index, int top, int rows, int count);

}  // namespace quorvex::ui::detail
