// CKqTabManagerView: a page that holds several page views as tabs: one shown, the others
// hidden children of the manager, switched by the button tab strip (a click, keypad plus
// and minus), closed by its "关" item or the tab menu (10114). The split views and the
// browser page build on it.
#pragma once

#include <afxwin.h>

#include <cstdint>

#include "pages/cutpage/ViewCutPage.h"

class CZetCoolTab;
struct ZetTCItem;

class CKqTabManagerView : public CViewCutPage {
  DECLARE_DYNCREATE(CKqTabManagerView)

 public:
  // The strip's mode word, the tab menu and the page message that closes the page.
  static constexpr DWORD kStripMode = 0x80000;
  static constexpr UINT kTabMenu = 10114;
  static constexpr UINT kClosePage = 1044;
  // Item flags of a tab.
  static constexpr int kTabFlags = 11;
  // Commands of the tab menu.
  static constexpr UINT kCmdTabsOnTop = 40520;

  CKqTabManagerView();
  ~CKqTabManagerView() override;

  void OnDraw(CDC*) override {}
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) override;
  // The finder's choice: the shown tab's; split, the left pane's first, then the right's.
  int OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) override;
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) override;
  CWnd* GetTitleTabWnd() override;
  int AddTabItem(const char* text, long value, int kind, int activate, int flags) override;
  int SetTabItemText(const char* text, long value) override;
  int CreateTab(long nFlags, void* pStrip) override;
  void SerializeEx(CArchive& ar) override;

  CViewCutPage* GetActiveTabPage();
  CView* CreateTabView(CRuntimeClass* pClass);
  CView* AddTabView(CRuntimeClass* pClass, const char* caption, int bActivate, int nId);
  int SetDuiTabItemText(const char* text, long value);
  int CloseActiveTab();
  void UpdateTabStrips(int nFlags);
  int OnTabCommand(ZetTCItem* pItem, int nIndex, int nCode);
  CView* GetActiveTabView() const { return m_pActiveTabView; }
  int IndexOfTabView(CView* pView) const;
  int ActivateTabWnd(CView* pView);
  int ActivateTab(int nIndex);
  int ActivateTabByData(long data);
  int RemoveTab(int nIndex);
  int AttachTabView(CView* pView, const char* caption);
  int MoveTabsTo(CKqTabManagerView* pOther);
  void KeepStockCode(const StockUserInfo* pStock);
  static bool IsExchangeIndex(int nMarketType);

  int GetTabCount() const { return (int)m_TabViews.GetCount(); }
  CView* GetTabView(int nIndex) const;
  CZetCoolTab* GetTabStrip() const { return m_pTabStrip; }
  int GetActiveTab() const { return m_nActiveTab; }
  CView* GetNewTabView() const { return m_pNewTabView; }
  int IsActiveNewWnd() const { return m_bActiveNewWnd; }

 protected:
  // The title tool bar and the stock of the tab now shown.
  void RefreshShownTab();
  // The strip at the top or bottom, the shown tab over the rest.
  virtual void LayoutTabs();
  // The tab menu at the cursor; the command chosen (0: none).
  virtual UINT TrackTabMenu(CMenu& popup);

  CView* m_pNewTabView = nullptr;
  CView* m_pActiveTabView = nullptr;
  CPtrList m_TabViews{10};
  int32_t m_nActiveTab = -1;
  int32_t m_bActiveNewWnd = 1;
  CZetCoolTab* m_pTabStrip = nullptr;  // owned
  uint32_t m_nSerialWord = 0;
};
