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
// Windows' own system menus (GetSystemMenu), by window.
std::map<HWND, HMENU>& SystemMenus();
bool IsSystemMenu(HMENU h);
// The items as they are now, copied out under the lock (drawing and tracking send
// messages, so they never hold it).
std::vector<Item> Snapshot(HMENU h);
// The lower-case mnemonic of a caption (the character after a single '&'), 0 for none.
unsigned Mnemonic(const std::string& text);

// ---- layout (menu_layout.cpp) ----------------------------------------------------------
// A popup's items in its window's client coordinates, inside the 3-D frame.
struct PopupLayout {
  std::vector<RECT> rects;
  int width = 0, height = 0;
  std::vector<int> accelLeft;  // per item: where accelerator texts start, from its left
};
// HBMMENU_* values, drawn by the menu code instead of blitted.
bool IsSystemBitmap(HBITMAP bm);
// An item's caption before its tab, and the accelerator text after it.
std::string Label(const std::string& text);
std::string Accelerator(const std::string& text);
// Owner-drawn items are measured by WM_MEASUREITEM to owner.
PopupLayout MeasurePopup(HMENU menu, HWND owner);
// A menu bar's items in window coordinates, wrapped into rows inside bar (whose top and
// left are kept; its bottom is ignored). rows is set to the number of rows used.
std::vector<RECT> LayoutBar(HMENU menu, HWND owner, const RECT& bar, int* rows);
int BarRowHeight();
// A DC for measuring text in the menu font, valid until the next call on this thread.
HDC MeasureDC();
HFONT MenuFont();
// The menu font in bold, for an item marked MFS_DEFAULT.
HFONT DefaultItemFont();

// ---- painting (menu_paint.cpp) ---------------------------------------------------------
// Draws a whole popup (frame, items; sel highlighted) at the DC's origin.
void PaintPopup(HDC dc, HMENU menu, HWND owner, const PopupLayout& layout, int sel);
// Draws the bar; hot is raised, open is pressed in (-1 for none).
void PaintBar(HWND hwnd, HDC dc, const RECT& bar, int hot, int open);

// ---- tracking (menu_loop.cpp) ----------------------------------------------------------
// Runs the menu loop of a popup from TrackPopupMenu on queued or real input; returns the
// chosen command (0 when dismissed).
UINT TrackPopupLoop(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude);
// The menu bar entered by a click on it (screen point) or by the keyboard (ch as
// SC_KEYMENU gives it).
void BarClick(HWND hwnd, POINT screen);
void BarKey(HWND hwnd, UINT ch);
// The bar's hot and open items while this window's bar is tracked (-1 otherwise).
void BarState(HWND hwnd, int* hot, int* open);
// The screen rectangle of an item of an open popup or of a window's bar.
bool OpenItemRect(HWND hwnd, HMENU menu, UINT item, RECT* out);
int OpenItemFromPoint(HWND hwnd, HMENU menu, POINT screen, bool* known);
bool EndTracking();
// Keeps img as LastPopup() and hands it to the shown hook.
void PublishPopup(const PopupImage& img);

// A menu from a template of known size (either layout): null, with nothing made, when the
// template is damaged or runs past its size. LoadMenuIndirect reads the same with no size.
HMENU MenuFromTemplate(const void* data, size_t size);

}  // namespace kr::menu
