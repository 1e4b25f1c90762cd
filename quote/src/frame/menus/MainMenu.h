// The global main-frame menu: the stock-market menu of the menu library with the markets of
// UIConfig.ini's [ReportMenu], the switches and the current styles and colour schemes, made
// anew whenever a page frame's menus are refreshed.
#pragma once

#include <afxwin.h>

namespace kr::quote {

// 1 when the global menu was rebuilt, 0 when the current market has no menu (the menu
// stays as it was). Until the caption window asks for it, it is the main window's menu bar.
int RebuildMainMenu();
// A page of this market type was made: the menu is made again when its market's variant is
// not the one shown (a futures page after a stock one). 1 when it was rebuilt.
int FollowPageMarket(int marketType);
// A page of this market type was made: the menu is made again when its market's variant is
// not the one shown (a futures page after a stock one). 1 when it was rebuilt.
int FollowPageMarket(int marketType);
// The global menu; no handle before the first rebuild.
CMenu& GlobalMainMenu();
// The main window's menu bar: a copy of the global menu made with each rebuild.
CMenu& MenuBarCopy();

// The section's lines in file order, each split at its first "=" (a line without one is a
// key with an empty value); both lists emptied first. Only the first 10240 bytes of the
// section count, and a line they cut is left out whole. The number of pairs; 0 without a path.
int ReadIniSectionPairs(CStringArray& keys, CStringArray& values, LPCSTR section, LPCSTR path);

// Deletes the first item of the pop-up at popupIndex whose trimmed text equals text (case
// ignored); null menu: the global menu. 1 when one was deleted.
int RemoveMenuItemByText(const CString& text, int popupIndex, CMenu* menu = nullptr);

}  // namespace kr::quote
