// CTableBaseWnd: the child window in which a page view shows one quote table (a grid), with
// a bar of report tabs along its bottom edge and its own scroll bars, which the grid
// scrolls with instead of its own. Each report tab names a table (a market's list, a
// category, a block); choosing one rebuilds the grid for the tab's page description. The
// tabs come from "ReportTab.ini" and the user's "ReportTabUsr.ini" (ReportTabs.h).
//
// Grids are made by the name of their run-time class, so a page type whose grid class is
// not in the program gets no grid, and every forwarded operation then answers 0.
//
// By concern: TableBaseWnd.cpp (creation, messages, forwarded operations, layout and the
// handle), TableBaseWnd_tabs.cpp (report tabs, binding to a page, choosing a tab, the grid).
// The order of the virtual operations is a contract with the derived windows.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

#include "ZetScrollBar.h"
#include "pages/tables/TabItemData.h"

class CKqGridCtrl;
class CKqGridTable;
class CPzDuiTabCtrl;
class CViewCutPage;
class StockUserInfo;

class CTableBaseWnd : public CWnd {
  DECLARE_DYNCREATE(CTableBaseWnd)

 public:
  using StockArray = CArray<StockUserInfo*, StockUserInfo*>;

  // Control ids of the window's scroll bars.
  static constexpr UINT kHScrollId = 257;
  static constexpr UINT kVScrollId = 258;
  // Width of the vertical scroll bar and of the handle beside the horizontal one.
  static constexpr int kVScrollWidth = 16;
  static constexpr int kHandleWidth = 5;

  CTableBaseWnd();
  ~CTableBaseWnd() override;

  // The window (child, visible) with its tab bar, whose tabs are read for the page.
  // 0 when the window could not be made.
  virtual BOOL Create(PageViewInfo* pPage, const RECT& rect, CWnd* pParent, UINT nID);
  using CWnd::Create;

  // ==== virtual operations, in slot order ===================================================
  afx_msg virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg virtual void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg virtual void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg virtual void OnRButtonDown(UINT nFlags, CPoint point);
  // The tab bar chose a tab: item -1 and the tab's TabItemData.
  virtual LRESULT OnChangeActiveTab(WPARAM wItem, LPARAM lTab);
  virtual LRESULT OnTabRButtonUp(WPARAM wParam, LPARAM lParam);
  // The grid reports to the view when it is a cut page; the window moves into the view
  // when its parent is another window.
  virtual void SetOwnerView(CWnd* pView);
  // The tab bar, the size layout and then the grid's own layout with the two arguments.
  virtual void Relayout(int nValue1 = 0, int nValue2 = 0);
  // ---- forwarded to a valid grid; 0 or nothing without one
  // An answer from the page's frame.
  virtual LRESULT OnTableAnswer(WPARAM wParam, LPARAM lParam);
  // Rows nFirst..nLast (-1, -1: all) asked for again, then the page title refreshed.
  virtual void RequestTableData(int nFirst, int nLast, int bNew, int nReserved);
  virtual int SaveAsText(LPCTSTR lpszPath, int nMode);
  virtual void ExportText();
  virtual void RedrawTable(int bAll, int nReserved);
  // The instrument and price at a point of this window's client area into the caller's
  // 56-byte record; 1 when the record was filled (only a quote table fills it).
  virtual int GetDataAtPoint(UINT nFlags, CPoint point, void* pRecord);
  virtual StockUserInfo* GetSelectedStock();
  // The table's instruments appended to the list; their number.
  virtual int GetTableStocks(StockArray* list);
  // The grid's page change with three values (the detail window's reload).
  virtual int ChangeTablePage(int nValue1, int nValue2, int nValue3);
  // ---- the grid and the tabs
  // 1 when bOther is 0 and the grid exists and is a window.
  virtual int IsTableValid(int bOther = 0);
  // The grid for a tab: made or reused for the page; null for a page type without one.
  virtual CKqGridTable* CreateTable(const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab, UINT nID);
  // The tab name for a page description; strText the window text that goes with it.
  virtual CString GetTabCaption(PageViewInfo* pPage, CString& strText);
  // Binds the window to a page description (the by-reference entry leads here); 1 when the
  // window has a grid.
  virtual int SetPageInfo(PageViewInfo* pPage, int bRequest);
  virtual int SetPageInfo(PageViewInfo& page, int bRequest) { return SetPageInfo(&page, bRequest); }
  // The tab for a page by its name, selected on the bar; the extra tab when none has it.
  virtual TabItemData* SelectTabByName(CString& strName, PageViewInfo* pPage, int* pIndex);
  // The tab whose description matches the page, selected on the bar.
  virtual TabItemData* SelectTabForPage(PageViewInfo* pPage, int* pIndex, CString& strName);
  // The same with the name by value (a derived window may first clear its tabs).
  virtual TabItemData* SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex);
  virtual TabItemData* SelectTabForPageCopy(PageViewInfo* pPage, int* pIndex, CString strName);
  // Rebuilds the tab bar from the report-tab files for the page (quote-list pages only);
  // an empty section means the page's own. 1 when it ran.
  virtual int LoadReportTabs(PageViewInfo* pPage, int bFirst, CString strSection);
  // The grid's name, else the window text, else a single blank.
  virtual CString GetTitle();
  // With index -1 or -2 the current tab: its bar text becomes the page's tab name.
  virtual void SetTabText(PageViewInfo* pPage, int nIndex);
  // A table command (rankings, the page's table commands) for the grid; 0 without one.
  virtual int OnTableCommand(UINT nCommand);
  // The table's request in the form of the chart objects' request builder; without a valid
  // grid the length is 0 and the answer null.
  virtual char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                               CArray<char*, char*>* requests, CArray<short, short>* lengths);
  // Lends the horizontal (0) or vertical (1) scroll bar to the grid; null for another value.
  virtual CZetScrollBar* AttachScrollBar(int nBar, CWnd* pGrid);
  // 0 here; the detail window binds and changes its grid's page.
  virtual int ReloadPage(PageViewInfo* pPage, int nValue1, int nValue2, int nValue3, int bReload);

  // ==== other operations ====================================================================
  CKqGridTable* GetTable() const { return m_pTable; }
  // The grid the page's keys and mouse reach.
  virtual CKqGridCtrl* GetGrid();
  // The grid's page description; null without a grid.
  virtual PageViewInfo* GetPageInfo();
  // Nonzero when a table is shown.
  virtual int HasTable() { return IsTableValid(0); }
  virtual CString GetTableTitle() { return GetTitle(); }
  // Lays the grid out again after the window moved.
  virtual void RecalcTableLayout() { Relayout(0, 0); }
  void SetOwnerPage(CViewCutPage* pPage);
  CViewCutPage* GetOwnerPage() const { return m_pOwnerPage; }
  // Frees every tab and empties the bar; with bDeleteTable the grid goes too.
  void RemoveAllTabs(BOOL bDeleteTable);
  CString GetCurrentTabCaption();
  // One tab from its caption and definition; with a parent tab it becomes one of its
  // children. Null when the definition is refused or the caption is taken.
  TabItemData* AddReportTab(const CString& strCaption, const CString& strDefinition, TabItemData* pParent);
  CPzDuiTabCtrl* GetTabBar() const { return m_pTabBar; }
  const CArray<TabItemData*, TabItemData*>& GetTabItems() const { return m_TabItems; }
  TabItemData* GetExtraTab() { return &m_ExtraTab; }
  CZetScrollBar* GetHScroll() { return &m_HScroll; }
  CZetScrollBar* GetVScroll() { return &m_VScroll; }
  const CRect& GetHandleRect() const { return m_rcSplitter; }
  int GetHScrollWidth() const { return m_nHScrollWidth; }
  // Stores the bar's texts with their tabs' descriptions; loading reads them past.
  void Serialize(CArchive& ar) override;

  // The report-tab files' folder; empty: the settings folder of the program (tests set it).
  static void SetReportTabFolder(const CString& strFolder);
  static CString GetReportTabFolder();

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 protected:
  // The size layout; bDragging the handle's variant (the bar counts only with more than one
  // item, the handle 2 pixels above the bottom row).
  void LayoutChildren(int cx, int cy, bool bDragging);
  // A grid of the named run-time class made as a child window; null when the class is not
  // in the program or the window could not be made.
  CKqGridTable* MakeGrid(const char* pszClass, UINT nID);
  // The page description, name and column group given to the grid, the tab bound to it and
  // the grid's data job started.
  void SetUpGrid(CKqGridTable* pGrid, const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab);
  // The grid's page load after a binding or a tab choice (bSort: the all-instruments sort).
  void LoadGridPage(PageViewInfo* pPage, int bRequest, bool bSort);
  // Closes and deletes the grid; the error report names the source file when a
  // report-analysis grid refuses to close.
  void DeleteGrid(const char* pszFile, int nLine, const char* pszText);

 public:
  // ==== members, in declaration order =======================================================
  CKqGridTable* m_pTable = nullptr;  // owned
  CWnd* m_pParentWnd = nullptr;
  CPzDuiTabCtrl* m_pTabBar = nullptr;  // owned
  BYTE m_bShowTabBar = 1;
  CArray<TabItemData*, TabItemData*> m_TabItems;  // owned
  CZetScrollBar m_HScroll;
  CZetScrollBar m_VScroll;
  TabItemData m_ExtraTab;
  CRect m_rcSplitter;
  CPoint m_ptLast;
  BOOL m_bDragging = FALSE;
  int m_nHScrollWidth = 240;

 protected:
  CViewCutPage* m_pOwnerPage = nullptr;
};
