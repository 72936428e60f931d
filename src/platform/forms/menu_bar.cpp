// The menus' lookups by name.
#include "platform/forms/menu_bar.h"

#include <algorithm>
#include <stdexcept>

namespace quorvex::ui {

MenuItem& MenuTitle::item(std::string_view n) {
  for (auto& i : items)
    if (i.name == n) return i;
  throw std::out_of_range("menu " + name + ": no item " + std::string(n));
}

bool MenuBar::empty() const {
  return std::none_of(titles.begin(), titles.end(), [](const MenuTitle& t) { return t.visible; });
}

MenuTitle& MenuBar::title(std::string_view n) {
  for (auto& t : titles)
    if (t.name == n) return t;
  throw std::out_of_range("no menu title " + std::string(n));
}

MenuItem& MenuBar::item(std::string_view n) {
  for (auto& t : titles)
    for (auto& i : t.items)
      if (i.name == n) return i;
  throw std::out_of_range("no menu item " + std::string(n));
}

}  // namespace quorvex::ui
