// A form's menus.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::ui {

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

}  // namespace quorvex::ui
