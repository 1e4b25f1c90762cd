// CPzDuiTabCtrl: the DirectUI tab bar of the chart pages and the table windows (skin
// "Child_DuiTabCtrl.xml"): a row of tab items the embedding code fills, a side row of items
// that open market or ranking menus, two scroll buttons for a row wider than the bar and an
// option pane. A selected tab acts by its kind: 0 tells the parent (BCGM_CHANGE_ACTIVE_TAB,
// wParam -1, lParam the tag), 1 posts the tag as a command to the active page frame and
// falls back to unselected, 2 hands the tag to the active page frame as a key record
// (JW_USER_DRAGDATA, wParam 4098). For the right-hand panel the bar fills itself by the page
// kind and the market (ShowPageTabs).
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <cstdint>
#include <functional>

#include "dui/base/BaseWindowImpl.h"

class TabItemData;

namespace kr::quote::dui {
class CDuiTabItemUI;
class CDynHorizontalLayoutUI;
}  // namespace kr::quote::dui

class CPzDuiTabCtrl : public kr::quote::dui::CBaseWindowImpl {
 public:
  // Kinds of tab items.
  enum ItemKind : int { KindNotify = 0, KindCommand = 1, KindKeyRecord = 2 };
  // The bar's height when it is laid out along a window's edge.
  static constexpr int kBarHeight = 22;

  CPzDuiTabCtrl();
  ~CPzDuiTabCtrl() override;

  LPCTSTR GetWindowClassName() const override { return "UITabbarWindow"; }
  kr::quote::dui::CDuiString GetSkinFile() override { return "Child_DuiTabCtrl.xml"; }
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI& msg) override;
  LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  // A child bar takes no caption drag.
  LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, bool& bHandled) override {
    bHandled = true;
    return HTCLIENT;
  }

  // A child window named "DuiTabCtrl" at (0, 0), 800 x 572, with the given style (the chart
  // page makes it hidden: 0x46000000). The embedding window places it afterwards.
  BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID = 0);
  HWND GetSafeHwnd() const { return m_hWnd; }
  using CBaseWindowImpl::MoveWindow;
  BOOL MoveWindow(LPCRECT rc, BOOL bRepaint = TRUE) { return rc ? CBaseWindowImpl::MoveWindow(*rc, bRepaint) : FALSE; }
  void Invalidate() { InvalidateClient(); }
  BOOL DestroyWindow();
  CWnd* GetParent() const;

  // ---- tab items (tag: a command id or the embedding code's record)
  bool AddItem(const char* text, uintptr_t tag, int kind, bool selected);
  // Selects the item at index (true also when none lies there); notify runs its kind's action.
  bool SelectItem(int index, bool notify);
  bool SelectItemByTag(uintptr_t tag, bool notify);
  // The first selected item; -1 when none.
  int GetCurSel() const;
  int GetItemCount() const;
  // Null when out of range.
  kr::quote::dui::CDuiTabItemUI* GetItemAt(int index) const;
  CString GetItemText(int index) const;
  uintptr_t GetItemTag(int index) const;
  int GetItemKind(int index) const;
  bool SetItemText(int index, const char* text);
  bool RemoveItemAt(int index);
  bool RemoveItem(int index) { return RemoveItemAt(index); }
  bool RemoveAllItems();

  // ---- side items (tag: the embedding code's record) and the option pane
  bool AddSideItem(const char* text, uintptr_t tag);
  int GetSideItemCount() const;
  CString GetSideItemText(int index) const;
  uintptr_t GetSideItemTag(int index) const;
  // Hides the side row.
  bool RemoveAllSideItems();
  bool IsSideRowShown() const;
  void ShowSidePane(bool show);
  bool IsSidePaneShown() const;
  void RepaintSidePane();

  // ---- the row's scrolling: tabs before the first visible one are hidden
  void ScrollLeft(int n);
  void ScrollRight(int n);
  int GetFirstVisible() const { return m_nFirstVisible; }

  // The right-hand panel's tabs for the page kind and the instrument's market type; 0 when
  // the kind and the market's class are the ones shown, 1 after a refill.
  int ShowPageTabs(int bCompact, int nPageKind, short nMarketType);

  // The height the bar's layout asks for.
  int GetLayoutHeight() const { return kBarHeight; }
  // The width of an item of that text: (bytes x 3 + 6) x 2 pixels.
  static int ItemWidth(const char* text);
  // Where an item lies in the client area (side: a side item); empty when nowhere.
  CRect GetItemRect(int index, bool side = false) const;

  // A side item's click shows the menu its record's kind names (markets of a class, system
  // blocks of a category, the own blocks, the rankings) for the active page frame, or a
  // grouped tab's own entries for the parent; an installed handler takes it instead.
  using SideItemHandler = std::function<void(CPzDuiTabCtrl* bar, int index, uintptr_t tag)>;
  static void SetSideItemHandler(SideItemHandler handler);
  // The menu of a side item whose record is of that kind (pszText the item's text): its
  // items, the popups it makes going into subMenus for the caller to delete. False for a
  // kind whose menu is not made here (-1, the own entries' 256, unknown kinds).
  static bool FillSideItemMenu(CMenu& menu, int nKind, short nMarket, LPCSTR pszText,
                               CArray<CMenu*, CMenu*>& subMenus);

 private:
  void LayoutTabs();
  void RunKind(kr::quote::dui::CDuiTabItemUI* item);
  DuiLib::CControlUI* SideItemAt(int index) const;
  void ShowSideItemMenu(DuiLib::CControlUI* pItem);
  void ShowEntryMenu(TabItemData* record, POINT at);

  DuiLib::CContainerUI* m_pTabLayout = nullptr;
  kr::quote::dui::CDynHorizontalLayoutUI* m_pSideLayout = nullptr;
  DuiLib::CControlUI* m_pOptionPane = nullptr;
  int m_nFirstVisible = 0;
  int m_nLastPageKind = -1;
  short m_nLastMarketType = 0;
};
