/*
 * Keeps the menus as a list of item lists behind one lock, with a handle being an index into that
 * list. Popups are created on their own and then linked into a parent by handle. Items are changed
 * by position within a menu or by command id, searched from the bar. The changes counter goes up
 * with each edit, so a reader can tell that its snapshot is out of date.
 */
#include "platform/menu_model.h"

MenuModelState MenuModel;

namespace {
using Guard = std::lock_guard<std::mutex>;

// The helpers here expect the lock to be held already; it is not recursive, so they must not take
// it.
bool Valid(MenuHandle menu) { return menu >= 0 && static_cast<size_t>(menu) < MenuModel.menus.size(); }

// The pointer is good only under the lock and until items are added or cleared.
MenuItem* At(MenuHandle menu, int position) {
  if (!Valid(menu) || position < 0) return nullptr;
  auto& items = MenuModel.menus[static_cast<size_t>(menu)].items;
  return static_cast<size_t>(position) < items.size() ? &items[static_cast<size_t>(position)] : nullptr;
}

// Depth first from the bar, as a search by command does; a menu never contains itself.
MenuItem* Find(MenuHandle menu, uint32_t id) {
  if (!Valid(menu)) return nullptr;
  for (MenuItem& item : MenuModel.menus[static_cast<size_t>(menu)].items) {
    // An item that opens a submenu is searched through and not matched by its own id. The first
    // match in item order wins.
    if (item.submenu != kMenuNone && item.submenu != menu) {
      if (MenuItem* found = Find(item.submenu, id)) return found;
    } else if (!item.separator && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// Applies the edit and counts it, even when the new value equals the old. A null item, from a
// failed lookup, gives false and counts nothing.
template <typename F>
bool Change(MenuItem* item, F change) {
  if (!item) return false;
  change(*item);
  ++MenuModel.changes;
  return true;
}
}  // namespace

void MenuReset() {
  Guard g(MenuModel.lock);
  // Leaves one empty menu at handle 0; popup handles from before no longer refer to their menus.
  MenuModel.menus.assign(1, Menu{});
  MenuModel.barShown = true;
  ++MenuModel.changes;
}

MenuHandle MenuCreatePopup() {
  Guard g(MenuModel.lock);
  // Not counted as a change, since nothing links to the new menu yet.
  MenuModel.menus.emplace_back();
  return static_cast<MenuHandle>(MenuModel.menus.size() - 1);
}

void MenuAppendItem(MenuHandle menu, uint32_t id, const std::string& text) {
  Guard g(MenuModel.lock);
  if (!Valid(menu)) return;
  MenuItem item;
  item.id = id;
  item.text = text.substr(0, kMenuTextMax);
  MenuModel.menus[static_cast<size_t>(menu)].items.push_back(item);
  ++MenuModel.changes;
}

void MenuAppendSeparator(MenuHandle menu) {
  Guard g(MenuModel.lock);
  if (!Valid(menu)) return;
  MenuItem item;
  item.separator = true;
  MenuModel.menus[static_cast<size_t>(menu)].items.push_back(item);
  ++MenuModel.changes;
}

void MenuAppendPopup(MenuHandle menu, MenuHandle popup, const std::string& text) {
  Guard g(MenuModel.lock);
  if (!Valid(menu) || !Valid(popup) || popup == menu) return;
  MenuItem item;
  item.text = text.substr(0, kMenuTextMax);
  // Linked by handle and not copied, so items added to the popup later appear here too.
  item.submenu = popup;
  MenuModel.menus[static_cast<size_t>(menu)].items.push_back(item);
  ++MenuModel.changes;
}

void MenuDeleteAll(MenuHandle menu) {
  Guard g(MenuModel.lock);
  if (!Valid(menu)) return;
  // Empties this menu only; popups it linked to keep their items and handles.
  MenuModel.menus[static_cast<size_t>(menu)].items.clear();
  ++MenuModel.changes;
}

int MenuItemCount(MenuHandle menu) {
  Guard g(MenuModel.lock);
  return Valid(menu) ? static_cast<int>(MenuModel.menus[static_cast<size_t>(menu)].items.size()) : 0;
}

MenuHandle MenuSubMenu(MenuHandle menu, int position) {
  Guard g(MenuModel.lock);
  const MenuItem* item = At(menu, position);
  // A plain item and a position out of range both give kMenuNone.
  return item ? item->submenu : kMenuNone;
}

bool MenuEnableAt(MenuHandle menu, int position, bool enable) {
  Guard g(MenuModel.lock);
  return Change(At(menu, position), [&](MenuItem& i) { i.greyed = !enable; });
}

bool MenuCheckAt(MenuHandle menu, int position, bool check) {
  Guard g(MenuModel.lock);
  return Change(At(menu, position), [&](MenuItem& i) { i.checked = check; });
}

bool MenuEnableCommand(uint32_t id, bool enable) {
  Guard g(MenuModel.lock);
  // Found only if its menu is linked, directly or through other popups, to the bar.
  return Change(Find(kMenuBar, id), [&](MenuItem& i) { i.greyed = !enable; });
}

bool MenuCheckCommand(uint32_t id, bool check) {
  Guard g(MenuModel.lock);
  return Change(Find(kMenuBar, id), [&](MenuItem& i) { i.checked = check; });
}

bool MenuSetText(uint32_t id, const std::string& text) {
  Guard g(MenuModel.lock);
  return Change(Find(kMenuBar, id), [&](MenuItem& i) { i.text = text.substr(0, kMenuTextMax); });
}

std::string MenuText(uint32_t id) {
  Guard g(MenuModel.lock);
  const MenuItem* item = Find(kMenuBar, id);
  return item ? item->text : std::string();
}

MenuItem MenuItemAt(MenuHandle menu, int position) {
  Guard g(MenuModel.lock);
  const MenuItem* item = At(menu, position);
  // Returned as a copy, so the caller can use it after the lock is released.
  return item ? *item : MenuItem{};
}

void MenuShowBar(bool shown) {
  Guard g(MenuModel.lock);
  MenuModel.barShown = shown;
  ++MenuModel.changes;
}

bool MenuBarShown() {
  Guard g(MenuModel.lock);
  return MenuModel.barShown;
}

std::vector<Menu> MenuSnapshot() {
  Guard g(MenuModel.lock);
  // Copies the whole list under the lock, so the reader can walk it while edits go on.
  return MenuModel.menus;
}
