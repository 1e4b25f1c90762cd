// Menu records shared by the menu files of the library.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/handle_table.h"
#include "win/winuser.h"

#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif

namespace kr::menu {

struct Item {
  UINT type = 0;   // MFT_*
  UINT state = 0;  // MFS_*
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;  // GBK, with '&' marks and a tab before the accelerator text
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr, checked = nullptr, unchecked = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

struct Found {
  std::shared_ptr<Menu> menu;
  HMENU handle = nullptr;
  int index = -1;
};

// Guards every menu's items.
std::recursive_mutex& Lock();
std::shared_ptr<Menu> Get(HMENU h);
// An item by command (searching submenus) or by position.
bool Locate(HMENU h, UINT item, UINT flags, Found* out, int depth = 0);
// The caption without '&' marks and without the text after a tab.
std::string Caption(const std::string& text);
void SetItemFromInfo(Item* it, const MENUITEMINFOA* mii);
void EnsureMenuBarHandler();

}  // namespace kr::menu
