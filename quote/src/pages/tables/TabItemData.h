// TabItemData: one report tab of a table window: its caption, the page description the tab
// shows, the definition's column-group text and kind, and the child tabs of a grouped tab.
// Made by the window; owned by the window's tab list or by its parent tab.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

class CKqGridTable;
class CTableBaseWnd;

class TabItemData {
 public:
  // The tab was defined with five or more fields: it is a side item of the tab bar.
  static constexpr DWORD kGrouped = 0x10000000;
  // A kind whose tab has child tabs.
  static constexpr int kKindChildren = 0x100;

  TabItemData() = default;
  ~TabItemData();
  TabItemData(const TabItemData&) = delete;
  TabItemData& operator=(const TabItemData&) = delete;

  // The page category (bits 0x0F00 of the page options).
  int GetCategory() const { return m_Page.m_nOptions & 0x0F00; }
  bool IsGrouped() const { return (m_dwFlags & kGrouped) != 0; }
  // Frees the children.
  void RemoveChildren();
  // The children's captions as a menu at the point; a chosen one binds the owner window to
  // its page: the owner's answer, 0 when nothing was chosen or there is nothing to show.
  int ShowChildMenu(CPoint point);

  DWORD m_dwFlags = 0;
  CString m_strCaption;
  CKqGridTable* m_pTable = nullptr;  // not owned
  PageViewInfo m_Page;
  CString m_strText;
  int m_nKind = -1;
  CArray<TabItemData*, TabItemData*> m_Children;  // owned
  CTableBaseWnd* m_pOwner = nullptr;
};
