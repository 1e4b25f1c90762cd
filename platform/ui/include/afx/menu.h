// CMenu: a thin owner of an HMENU with the temporary/permanent handle map of CWnd.
#pragma once

#include "afx/msgmap.h"
#include "afx/threadstate.h"
#include "win/winuser_menu.h"

// Wraps one HMENU so that menu calls can be made as members. The wrapper either owns its handle
// or, with m_krTemporary set, only refers to one that belongs elsewhere.
class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;

  HMENU m_hMenu = nullptr;
  // Reads the member directly, so it needs a real object; through a pointer that may be null, use
  // GetSafeHmenu.
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const;  // NULL for a null object

  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  // MAKEINTRESOURCE keeps only the low 16 bits of the id: 0x10080 would ask for menu 0x0080.
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  // Takes the item out but leaves its popup alive for reuse, where DeleteMenu destroys the popup
  // too.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

  // Starts false, so a CMenu declared directly counts as the owner of its handle.
  bool m_krTemporary = false;  // a FromHandle wrapper: the handle is not ours
};
