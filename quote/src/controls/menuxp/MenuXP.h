// Flat popup menus: a pale icon band, a lighter text area, a tinted selection, framed check
// marks, thin separators and right-aligned shortcuts. Just before a popup opens, every item
// becomes owner-drawn with its measurements packed into its data word; the window that owns
// the popup answers the measure and draw requests through these functions, and matches the
// mnemonics the owner-drawn items have lost.
//
// A window takes part by carrying the property "XPWndProp_MenuXP" and forwarding four
// messages:
//   creation          MenuXP_SetSubclassed(this, TRUE)
//   WM_INITMENUPOPUP  default first, then MenuXP_OnInitMenuPopup(this, popup, MenuXP_IsSubclassed(this))
//   WM_MEASUREITEM    MenuXP_OnMeasureItem(record)
//   WM_DRAWITEM       MenuXP_OnDrawItem(record), the default when it answers FALSE
//   WM_MENUCHAR       MenuXP_OnMenuChar when IsMenuItemOwnerDraw(menu), else the default
// Code that tracks a popup of its own calls MenuXP_OnInitMenuPopup with TRUE first.
// User-interface thread only.
#pragma once

#include <afxwin.h>

#define MENUXP_PROPERTY "XPWndProp_MenuXP"

void MenuXP_SetSubclassed(CWnd* pWnd, BOOL bSubclassed);
BOOL MenuXP_IsSubclassed(CWnd* pWnd);
void MenuXP_OnInitMenuPopup(CWnd* pWnd, CMenu* pPopupMenu, BOOL bEnable);
void MenuXP_OnMeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct);
BOOL MenuXP_OnDrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
LRESULT MenuXP_OnMenuChar(HMENU hMenu, UINT nChar, UINT nFlags);
BOOL IsMenuItemOwnerDraw(HMENU hMenu);

// The item texts the owner-drawn items no longer carry (caption, "&" mnemonic, tab and
// shortcut): by command id for plain items, by submenu handle for items that open one. They
// live for the whole run; submenus that died are dropped at each preparation.
CMap<UINT, UINT, CString, LPCTSTR>& MenuXP_TextById();
CMap<HMENU, HMENU, CString, LPCTSTR>& MenuXP_TextByMenu();

// The packed item data word.
namespace kr::menuxp {
inline int PackedHeight(DWORD data) { return (int)(data & 0xFF); }
inline int PackedShortcut(DWORD data) { return (int)(data >> 8 & 0xFF); }
inline int PackedCaption(DWORD data) { return (int)(data >> 16 & 0xFFFF); }
// The look's fixed places, relative to the item rectangle.
constexpr int kIconBand = 22;        // absolute x; popup items start at 0
constexpr int kCaptionLeft = 30;
constexpr int kShortcutRight = 12;
// Heights from the GUI font's text height: an item max(16, h + 2) + 4, a separator h / 2 + 2.
inline int ItemHeight(int textHeight) { return (textHeight + 2 > 16 ? textHeight + 2 : 16) + 4; }
inline int SeparatorHeight(int textHeight) { return textHeight / 2 + 2; }
}  // namespace kr::menuxp

// WM_MENUCHAR of a host window: TRUE with the answer when the menu is one of ours, FALSE to
// leave the message to the default processing.
namespace kr::menuxp {
BOOL HostMenuChar(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
}  // namespace kr::menuxp
