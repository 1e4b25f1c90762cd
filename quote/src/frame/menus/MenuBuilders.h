// The main frame's menu builders: placeholder items replaced, while their menu opens, by
// the entries of the settings folder's files (InfoTree.ini, ServiceTree.ini), the external
// programs and the scheme lists. Each edits the menu around its placeholder and keeps the
// update's index and limit in step, so that the menu's walk goes on after what it added.
#pragma once

#include <afxwin.h>

#include <functional>

namespace kr::quote::menus {

// Placeholder ids and the first id each builder gives.
constexpr UINT kMainMenuEntries = 28573;   // A: items from 28574
constexpr UINT kInfoEntries = 28513;       // B: items from 28514
constexpr UINT kServiceList = 41122;       // C: items from 41123
constexpr UINT kExternalPrograms = 28895;  // D: 28895..28904
constexpr UINT kWindowMenuTrim = 57649;    // E
constexpr UINT kFontList = 28871;
constexpr UINT kColourList = 28872;

void BuildMainMenuEntries(CCmdUI* pCmdUI);   // A
void BuildInfoEntries(CCmdUI* pCmdUI);       // B
void BuildServiceList(CCmdUI* pCmdUI);       // C
void BuildExternalPrograms(CCmdUI* pCmdUI);  // D
void TrimWindowMenu(CCmdUI* pCmdUI);         // E
// The font (28871) or colour (28872) scheme list from the update index on.
void FillStyleMenu(CCmdUI* pCmdUI, UINT nID);

// The chart library's answer whether the user logged in with a login type (7: the user
// functions of the service list); tests put their own in.
std::function<int(long)>& LoginTypeQuery();

// The first item of pMenu whose trimmed text equals text (case ignored) or holds it; with
// descend, sub-menus are searched too, each after its own item. The menu that holds the
// item (pMenu or one of its sub-menus) with *pPos its position; null when none.
CMenu* FindMenuItemByText(CMenu* pMenu, const CString& text, bool descend, int* pPos);

}  // namespace kr::quote::menus
