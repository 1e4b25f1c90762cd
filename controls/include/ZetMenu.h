// CZetMenu: the menu class of the programs' context and popup menus. It keeps the calls of
// an owner-drawn menu so callers can go on passing icons and images, but every item is a
// plain system item and the images passed are ignored; a tool bar's images go onto the items
// of their commands (LoadToolbar). What it adds to CMenu: lookup along the resource chain,
// and -1 as a command id standing for none (0).
#pragma once

#include <afxwin.h>

class CImageList;

// A record callers attach to a menu command: the profile section, key and value the
// command stands for. The menu keeps nothing of it.
class CKqMenuDataEx {
 public:
  CString m_strSection;
  CString m_strKey;
  CString m_strValue;
};

class CZetMenu : public CMenu {
  DECLARE_DYNCREATE(CZetMenu)

 public:
  CZetMenu() = default;
  ~CZetMenu() override = default;

  // From the first module of the resource chain that holds the menu; nothing is attached
  // when none does.
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

  // A temporary object of the framework's handle map, valid until the next idle time.
  CMenu* GetSubMenu(int nPos) const { return CMenu::GetSubMenu(nPos); }

  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr,
                  int nIconNormal = -1);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CImageList* il,
                  int xoffset);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CBitmap* bmp);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr, int nIconNormal = -1);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CImageList* il, int xoffset);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CBitmap* bmp);

  // The item with command id nID gets the text and keeps its id.
  BOOL ModifyODMenu(LPCTSTR lpstrText, UINT nID, int nIconNormal = -1);
  BOOL ModifyODMenu(LPCTSTR lpstrText, UINT nID, CImageList* il, int xoffset);
  BOOL ModifyODMenu(LPCTSTR lpstrText, UINT nID, CBitmap* bmp);
  // Options by text are an owner-drawn feature: nothing changes.
  BOOL ModifyODMenu(LPCTSTR lpstrText, LPCTSTR OptionText, int nIconNormal);

  // The text of an item by position (MF_BYPOSITION) or command (MF_BYCOMMAND); its length.
  int GetMenuText(UINT id, CString& string, UINT nFlags = MF_BYPOSITION) const;

  BOOL SetMenuData(UINT nID, CKqMenuDataEx data);
  CKqMenuDataEx* FindMenuListEx(UINT nID);
  // The images of the tool bar resource (its TOOLBAR and BITMAP of that id) on the items
  // of the menu, its submenus too, whose commands have one; items added later get none.
  // FALSE when no module of the chain holds the tool bar.
  BOOL LoadToolbar(UINT nToolBar);

  // Callers ask before they use a menu they were given; every menu passes.
  static BOOL IsMenu(CMenu* submenu);
  static BOOL IsMenu(HMENU submenu);
};
