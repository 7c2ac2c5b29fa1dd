// The main window's menu: popups of items with command ids, '&' mnemonics, a tab before the key shown,
// greyed and checked marks, separators and submenus. Both threads may change it (the game thread checks
// the display-mode items), so every operation takes the model's lock; the menu bar draws from a snapshot.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using MenuHandle = int32_t;  // 0 is the menu bar; -1 none
inline constexpr MenuHandle kMenuBar = 0;
inline constexpr MenuHandle kMenuNone = -1;
inline constexpr size_t kMenuTextMax = 132;

struct MenuItem {
  uint32_t id = 0;
  std::string text;  // "&Label\tKey"
  bool separator = false;
  bool greyed = false;
  bool checked = false;
  MenuHandle submenu = kMenuNone;
};

struct Menu {
  std::vector<MenuItem> items;
};

struct MenuModelState {
  std::mutex lock;
  std::vector<Menu> menus{1};  // by handle; the bar first
  bool barShown = true;
  uint32_t changes = 0;  // counts changes, so a drawer knows when to take a new snapshot
};
extern MenuModelState MenuModel;

void MenuReset();  // an empty bar, shown
MenuHandle MenuCreatePopup();
void MenuAppendItem(MenuHandle menu, uint32_t id, const std::string& text);
void MenuAppendSeparator(MenuHandle menu);
void MenuAppendPopup(MenuHandle menu, MenuHandle popup, const std::string& text);
void MenuDeleteAll(MenuHandle menu);
int MenuItemCount(MenuHandle menu);
MenuHandle MenuSubMenu(MenuHandle menu, int position);  // kMenuNone when that item has none

// By position within one menu; false when there is no such item.
bool MenuEnableAt(MenuHandle menu, int position, bool enable);
bool MenuCheckAt(MenuHandle menu, int position, bool check);
// By command id, searching the whole bar with its submenus; false when no item has the id.
bool MenuEnableCommand(uint32_t id, bool enable);
bool MenuCheckCommand(uint32_t id, bool check);
bool MenuSetText(uint32_t id, const std::string& text);
std::string MenuText(uint32_t id);  // at most kMenuTextMax characters; empty when there is no such item
MenuItem MenuItemAt(MenuHandle menu, int position);

void MenuShowBar(bool shown);  // the bar removed and put back (the splash screens)
bool MenuBarShown();
std::vector<Menu> MenuSnapshot();
