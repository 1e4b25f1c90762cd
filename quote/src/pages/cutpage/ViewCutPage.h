// CViewCutPage: the page view made of cuts (chart regions, a table window, split panes), the
// base of almost every page view. It never builds chart objects itself: the chart library
// builds them from the page description; the page lays them out, routes the mouse, keys,
// requests and answers to them and links itself with its partner view.
//
// By concern: ViewCutPage.cpp (structure, life cycle, links, titles, the message map),
// ViewCutPage_layout.cpp (building, splits, sizing, painting, printing), _mouse.cpp,
// _requests.cpp (requests, answers, page messages, paging), _keys.cpp (key dispatch).
// The order of the virtual operations is a contract with the page views deriving from it;
// keep new ones at the end.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pages/base/KqBaseView.h"

class CCutPageBox;
class CKqChildFrame;
class ST_SplitterWnd;
class CTableBaseWnd;
class CKqGridCtrl;
class CMainFrame;
class CMapVariabile;
class CPzDuiTabCtrl;
struct KqCurKeyInfo;
class StockUserInfo;
struct DataOfCurrentPoint;
struct OutMenuInfo;
class CZetMenu;
namespace kr::ui {
struct Window;
}
namespace kr::quote::dui {
class CPzDuiToolBar;
}

// Timer of the automatic paging and the setting that holds its period in seconds.
constexpr UINT_PTR KQ_CUT_CYCLE_TIMER = 29796;
constexpr int KQ_CUT_CYCLE_SETTING = 26165;
// The chart settings' help-pointer mode: the next click asks for help.
constexpr int64_t KQ_HELP_MODE_STYLE = 0x10000000;
// The second pane of a vertical split: the right-hand panel's width.
constexpr int KQ_CUT_RIGHT_PANEL_WIDTH = 180;
// Object style of a page that takes only Enter and the page and arrow keys.
constexpr DWORD KQ_OBJECT_KEYS_LIMITED = 0x800000;
// View style of a page whose mouse presses stay with the page (no chart routing).
constexpr DWORD KQ_VIEW_MOUSE_OWN = 0x10000;
// View style of a fundamental-analysis page.
constexpr DWORD KQ_VIEW_FUNDAMENTAL = 0x20000;

// The page messages other windows send to a cut page.
enum : UINT {
  KQ_PAGE_SWITCH_REPORT = WM_USER + 100,
  KQ_PAGE_KLINE_PAN = WM_USER + 101,
  KQ_PAGE_FORWARD_TO_CHART = WM_USER + 102,
  KQ_PAGE_CLEAR = WM_USER + 103,
  KQ_PAGE_REQUEST_DATA = WM_USER + 104,
  KQ_PAGE_IS_ACTIVE = WM_USER + 105,
};

// The process-wide flag of the chart keys: nonzero, a key a chart object took does not
// move the frame's active page.
extern int g_bNotOpenKeyboard;
// The client's activation flag: 0 while the framework makes a pressed page view the active
// view of its frame, 1 otherwise.
extern int g_bViewActivated;

class CViewCutPage : public CKqBaseView {
  DECLARE_DYNCREATE(CViewCutPage)

 public:
  CViewCutPage();
  ~CViewCutPage() override;

  // ---- the base view's slots the cut page takes over ------------------------------------
  // The page record of the page file, its split panes depth first (ViewCutPage_splitpage.cpp).
  void Serialize(CArchive& ar) override;
  // The mixin's extended record and the right-hand tab; read back, the tab is titled again.
  void SerializeEx(CArchive& ar) override;
  // The enclosing unit's tab of the value takes the text; 0 without one.
  int SetTabItemText(const char* text, long value) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void DrawPageBack(CDC*) override {}
  void DrawPageFore(CDC*, CRect) override {}
  // The objects' own key handling (CKqBaseView::ObjectsOnChar), then the chart object's.
  int ObjectsOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { return PassKeyToObject(nChar, nRepCnt, nFlags); }
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  void OnContextMenu(CWnd* pWnd, CPoint point) override;
  int PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  CWnd* GetTabWnd() override { return m_pSuperTitle; }
  // The chart library's messages to its view (ViewCutPage_info.cpp).
  long SendMsg(UINT msg, LPARAM lParam) override;
  // On a K-line page "数据维护" (30019) is the page's bar editor; elsewhere it goes on to
  // the frame's data management.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The history-replay window (ViewCutPage_history.cpp): a K-line page asks it for the day
  // under its cursor (1 when asked); 40003 with a replay request opens it (0).
  int LinkSmallTrend();
  static long SendToHistoryWindow(LPARAM lParam);

  // ---- own operations, in slot order ---------------------------------------------------
  virtual int OnCreate(LPCREATESTRUCT lpcs);
  virtual void OnDestroy();
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  // The registered drag message: kind wParam, data lParam (ViewCutPage_switch.cpp).
  virtual LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  // F1 and F2 greyed on a page of type 144 (ViewCutPage_charts.cpp).
  virtual void OnUpdateChartCommand(CCmdUI* pCmdUI);
  virtual void OnUpdateRightTab(CCmdUI* pCmdUI);
  virtual void OnUpdatePageCommand(CCmdUI*) {}
  // A tab of the right-hand panel 40000-40040: handed to the partner view.
  virtual void OnRightTab(UINT nID);
  // The linked views of the page take the instrument (kinds 13, 34, 41); nSend nonzero
  // sends their requests as one composite request. 0 without an instrument or frame.
  virtual long SwitchLinkedViews(int nKind, StockUserInfo* pStock, int nSend);
  // (a, b) to the right-hand panel of each linked view; the number of view ids.
  virtual long ForwardToLinkedViews(UINT a, LPARAM b, int c);
  virtual int OnRightPanelCommand(UINT nCommand, LPARAM lParam);
  // The view id of the enclosing split view; none outside split views.
  virtual int IsViewId(short id);
  virtual short GetViewId();
  virtual void SetViewId(short id);
  virtual int CutHook1() { return 0; }
  // The partner's panel beside the chart for the kind and instrument (ViewCutPage_right.cpp);
  // 1 when the panel switched or took the instrument.
  virtual int ChangeRightPanel(int nKind, StockUserInfo* pStock, int bNoSetStock, CViewCutPage* pView);
  // Splits the page in two panes by the mixin's split type; 1 when it did.
  virtual int RecalcSplitLayout(CutPageType type);
  virtual void CreatePageContent();
  // The unit around the page split side by side (stacked), this page's content moved into
  // pane nTarget (0 the first); nTarget 29980 shows the unit alone in every splitter around it,
  // or all panes again. 1 when something changed (ViewCutPage_splitpage.cpp).
  virtual int SplitPaneVertically(int nTarget);
  virtual int SplitPaneHorizontally(int nTarget);
  // The unit around the page goes; its sibling takes the place of their split.
  virtual int CloseSplitPane();
  virtual void CutHook2() {}
  virtual CDocument* GetChildFrameDocument();
  virtual CKqChildFrame* GetChildFrame();
  virtual CKqChildFrame* GetChildFrame2() { return GetChildFrame(); }
  virtual LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam);
  virtual void CutHook3(long) {}
  virtual int IsChartPage();
  virtual int IsChartPage2() { return IsChartPage(); }
  virtual int IsPageReady() { return 1; }
  virtual int IsEmptyPage();
  // 0 while a live view of the frame's list is not ready.
  virtual int AreViewsReady();
  // 1 while the page's splitter lives; a splitter whose window went is forgotten here.
  virtual int HasSplitter();
  // The page's row or column of its splitter is down to nothing (or its outer chart's is).
  virtual int IsPaneCollapsed();
  // Puts an instrument into the page: the high 16 bits of nFlags are the mode, the low ones
  // ask for data; the list becomes the page's instruments. 0 on a table page or without one.
  virtual int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList);
  // The context menu of the page's quote table (nMenu 31906: the general page menu) and of
  // its chart (nFlags the chart object's menu flags, bTrade the trade items' flag), at the
  // point in client coordinates (ViewCutPage_menus.cpp).
  virtual void ShowBlockMenu(UINT nMenu, int x, int y);
  virtual void ShowStockMenu(UINT nFlags, int x, int y, int bTrade);
  virtual LRESULT RefreshPage(WPARAM wParam, LPARAM lParam);
  virtual void ChartCommand1(UINT) {}
  virtual void ChartCommand2(UINT) {}
  // The view of the list with the key, taken out of the list; null when none.
  virtual CViewCutPage* FindViewByKey(int32_t key, CPtrList* list);
  // A view saved on its own: its description, class name, extended record and view id.
  virtual void SerializePageViewInfo(CArchive& ar);
  // The view a stored class name stands for: a new tab of that class on a tab manager (its
  // page made unless noCreatePage); this page rebuilt when it is of that class (null); null
  // for an empty or unknown name.
  virtual CViewCutPage* ReadViewClass(CArchive& ar, int noCreatePage);
  virtual int CutHook4() { return 0; }
  virtual void CutHook5() {}
  virtual void UpdateMainTitle(int nFlag);
  // A multi page's grid filled with (page id, first option, page id, second option); the
  // multi page view's.
  virtual void FillMultiPage(int = 0, long = 0, int = 0, long = 0) {}
  virtual long CutHook6(long) { return -1; }
  virtual CKqGridCtrl* GetTableGrid();
  virtual long CutHook7(long, long, long) { return 0; }
  virtual void CutHook8(long, long) {}
  virtual long CutHook9(long, long, long) { return 0; }
  virtual long CutHook10(long) { return 0; }
  virtual long CutHook11(long, long, long) { return 0; }
  // A click on an item of the page's tab strip (wParam the item index, lParam the record).
  virtual LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCoolTabRButtonUp(WPARAM, LPARAM) { return 0; }
  // The page's DirectUI tab bar, made once (hidden) with view style 0x10 added; 1 when it exists.
  virtual int CreateDuiTab();
  // An item (text, value, kind, option) on the DirectUI tab bar; 0 without one.
  virtual int AddDuiTabItem(const char* text, long value, int kind, int option);
  virtual CString GetSplitTabText() { return CString(); }
  virtual long CutHook12() { return 0; }
  virtual long CutHook13() { return 0; }
  virtual void CutHook14() {}
  virtual void CutHook15() {}
  // With a chart object: the mouse point (client coordinates) goes to it as a right click
  // and its own menu is shown; null. Without: the chart context menu as a flat list, made
  // once and kept (nCount its records); null when there is no such menu.
  virtual OutMenuInfo* GetContextMenuItems(const POINT* pMouse, int& nCount);
  virtual void CutHook16() {}
  virtual int GetDataAtPoint(UINT nFlags, int x, int y, DataOfCurrentPoint* pData);
  virtual void CutHook17(long) {}
  virtual int GetPageToolBarId();
  virtual long CutHook18(long, long, long) { return 0; }
  virtual long CutHook19(long, long, long) { return 0; }
  // What the page views add (pages/views/): the keyboard finder's result offered by the page
  // frame (0: not taken; 0x1000: the frame handles it), a message for the page's content,
  // the focus given to the content, and a report table shown again for a description.
  virtual int OnKeyboardResult(int, KqCurKeyInfo*) { return 0; }
  virtual LRESULT SendToContent(UINT, WPARAM, LPARAM) { return 0; }
  virtual void FocusContent() {}
  virtual int ResetReportTable(PageViewInfo*, int, int) { return 0; }
  // The page frame's command states asked of the page first: non-zero when the page decided.
  virtual int OnUpdateFrameCommand(CCmdUI*) { return 0; }
  // The chart definitions of the page ("缺省" and the stored ones) appended to a menu; the
  // number of items appended.
  // The favourite sets, "缺省" written first when missing (ViewCutPage_charts.cpp); the
  // frame fills the item after "定义指标图..." with them each time the menu opens.
  virtual int AppendChartDefinitions(CMenu* pMenu);
  // The multi page view's: its cells take the multi type; its charts stop.
  virtual void SetMultiType(DWORD dwType) { m_dwMultiType = dwType; }
  virtual void StopMultiPage() {}

  // ---- the mixin's operations the cut page answers -------------------------------------
  // The key functions (ViewCutPage_keyfuncs.cpp), in the mixin's order; pPage is the page
  // the key is for, null for this one. 0 nothing changed, 1 the description changed (the
  // caller rebuilds), 0x400 done.
  int OnF1Down(CViewCutPage* pPage, PageViewInfo* pInfo = nullptr) override;
  int OnF2Down(CViewCutPage* pPage, PageViewInfo* pInfo = nullptr) override;
  int OnF3Down(CViewCutPage* pPage) override;
  int OnF4Down(CViewCutPage* pPage) override;
  int OnF5Down(CViewCutPage* pPage) override;
  int OnF6Down(CViewCutPage* pPage) override;
  int OnF7Down(CViewCutPage* pPage, UINT a, UINT b) override;
  int OnF8Down(CViewCutPage* pPage, UINT a, UINT b) override;
  int OnF10Down(CViewCutPage* pPage) override;
  // The keyboard entry (ViewCutPage_enter.cpp); its own answers tell the dispatch what next.
  int OnEnter(CViewCutPage* pPage) override;
  int OnEnd(CViewCutPage* pPage) override;
  int OnHome(CViewCutPage* pPage) override;
  int OnPageDown(CViewCutPage* pPage) override;
  int OnPageUp(CViewCutPage* pPage) override;
  int OnDivideDown(CViewCutPage* pPage) override;
  int OnDotDown(CViewCutPage* pPage) override;
  // Escape: the first of the page's own ways back that acts (ViewCutPage_paging.cpp).
  int OnBack(int n) override;
  // A table page's list is refilled from its table first.
  StockArray* GetAyStock() override;
  void Delete() override;
  void Default() override;
  PageViewInfo* GetPageInfo() override;
  // Kind 112 the Gann square's parameter dialog, 113 the hexagon's, modal over this view on
  // the caller's record (ViewCutPage_gann.cpp); 1 when it closed with OK, else 0.
  int SetGannParam(long kind, void* data) override;
  void RefreshWindow() override;
  void InvalObject(CKqBase* obj) override;
  void SetAtTimeStock(const StockUserInfo* pStock) override;
  void SetRequestIndex() override;
  int IsActive() override;
  void ShowBox(int show) override;
  void ShowToolBar(PageViewInfo*, int, int, void*) override {}
  // The page is built as the base builds it; a chart page then shows the inner tool bar
  // along its top (ViewCutPage_toolbar.cpp).
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  // The page's area less the inner tool bar while it shows.
  void GetClientRect(RECT* rc) override;
  int IsRightFloating() override { return 0; }
  void ShowMaiMai(int, CRect) override {}
  void ShowRightTab(int) override { SetSize(CRect(), -1); }
  CutAtTimePageType GetType(PageViewInfo* info) override;
  void DeleteTable(int) override { m_pTableWnd = nullptr; }
  void SetSize(CRect rect, int nFlag) override;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  int IsTableValid() override;
  // The box the page uses (its own on a multi view, made here on first use) takes the
  // texts; kind 8 only makes sure the box exists; no view only repaints a shown box.
  void SetBoxData(CStringArray& texts, StockUserInfo* pStock, int nKind, CKqView* pView, CPoint* pPoint) override;
  int IsSupport(PageViewInfo*) override { return 1; }
  CKqView* GetLeftView() override;
  CKqView* GetRightView() override;
  void ShowDrawObjTitle(int) override {}
  CWnd* GetDetail(int) override { return nullptr; }
  CString GetTitle() override;
  int ResetTabItem() override { return IsViewType(ViewSecond) > 0 ? 0 : 1; }
  int ResetDuiTabItem() override { return 1; }
  // An item on the page's tab strip (the title tab window): kind -3 an indicator (value its
  // expression), kind -2 a command id; flags are the item's.
  int AddTabItem(const char* text, long value, int kind, int reserved, int flags) override;
  // ---- the table builders the chart library calls (cutpage/ViewCutPage_tables.cpp)
  int AddMultiTable(const StockUserInfo* pStock) override;
  int AddMultiPaiMingTable(const StockUserInfo* pStock) override;
  int AddDetailTable(const StockUserInfo* pStock) override;
  int AddReportAnysisTable(const StockUserInfo* pStock) override;
  int AddCaiWuReport(const StockUserInfo* pStock) override;
  int AddJBZLReport(const StockUserInfo* pStock) override;
  int AddTable(PageViewInfo* pInfo, int nViewType, int bRequest) override;
  int AddMultiSptTable(PageViewInfo* pInfo) override;
  int AddMaiMaiTable() override { return 1; }
  INT_PTR AddNews(PageViewInfo* pInfo) override;
  // The tab strip is the caller's; the page's own strip comes with the button tab strip.
  int CreateTab(long nFlags, void* pStrip) override;
  void CreateSupperTitle() override {}
  StockUserInfo* GetTableStock() override;
  // A table page's instruments come from its table window; else the mixin's own.
  using CKqView::GetStock;
  int GetStock(StockArray* list, char flag) override;
  // The chart of a tab of the panel beside the chart (the partner's, or on a right-hand
  // view its own); tab 40003 on a right-hand view is the left view's display object while
  // it is one of that view's objects.
  CKqDrawObj* GetChart(int nTab) override;

  // ---- tables (cutpage/ViewCutPage_tables.cpp) ----------------------------------------------
  // Creates or reuses the table window of a slot for this page's description in the page
  // that hosts tables of that view type; 1 on success.
  int CreateTableWnd(CTableBaseWnd*& slot, CRuntimeClass* pClass, int nViewType);
  // Shows the description in a page of the view type (0: the detail page); 1 when one took it.
  int ShowInPageOfType(PageViewInfo* pInfo, int nViewType, int bRequest);
  // Every slot's window destroyed and its object deleted.
  void DestroyTableWnds();
  // The source's table page built in this view; 1 when this view now has a table.
  int TakeOverTablePage(CViewCutPage* pSource, PageViewInfo* pBuffer);
  CTableBaseWnd* GetDetailTableSlot() const { return m_pDetailTable; }
  CTableBaseWnd* GetMultiTableSlot() const { return m_pMultiTable; }
  CTableBaseWnd* GetAnalysisTableSlot() const { return m_pAnalysisTable; }
  CTableBaseWnd* GetFinanceTableSlot() const { return m_pFinanceTable; }

  // ---- tab items (cutpage/ViewCutPage_tabitems.cpp) ----------------------------------------
  // One command item per menu item with a text (kind -2); the number added.
  int AddTabItemsFromMenu(UINT nMenuId);
  // One indicator item per shown indicator (kind -3), then "其他指标..."; 0 for an empty list.
  int AddIndicatorTabItems(CMapVariabile* pList);
  // The same on the DirectUI tab bar (menu items kind 1, indicators kind 2); the number added.
  int AddDuiTabItemsFromMenu(UINT nMenuId);
  int AddDuiIndicatorTabItems(CMapVariabile* pList);
  CPzDuiTabCtrl* GetDuiTab() const { return m_pDuiTab; }

  // ---- export, information pages, title, trading window (cutpage/ViewCutPage_info.cpp) ----
  // The export dialog (path, output kind) of the export kind; IDOK when a file was chosen.
  // Null: the export file dialog (tests put their own).
  static inline int (*RunExportDialog)(CWnd* owner, int kind, CString& path, int& outKind) = nullptr;
  // Who takes the record of message 40003 instead of the history-replay window (tests).
  static inline void (*HistoryWindow)(CViewCutPage* page, LPARAM record) = nullptr;
  // Command 30033: the page's table, chart or picture written to a file the user names.
  virtual void ExportToFile();
  // The export dialog of the kinds (1 text, 2 spreadsheet, 4 picture), then the question
  // before writing: true with the path and the tab's kind when the user said yes.
  bool AskExportPath(int nKindMask, CString& path, int& kind);
  // The price adjustment of the charts, 29918 forward, 29919 backward, 29921 none, in the
  // chart settings and their data source: the mark the ex-rights records then take (1 for
  // an adjustment, 0 without; -1 for another command).
  static int SetPriceAdjust(UINT nID);
  // The mark into every ex-rights record of the stock, then the view drawn again.
  static void ApplyExRightMark(CViewCutPage* pView, const StockUserInfo* pStock, char mark);
  // The stock the keyboard finder chose, else the one its input names (by the code text, in
  // market 4, then 2); null when there is none.
  static StockUserInfo* FinderChosenStock();
  // F9: the web page of the setting (UIConfig.ini, Env, F9) for the instrument; 0x400.
  int OnF9Down();
  // " name-code kind " by the page's at-time kind; the base title without an instrument.
  CString GetPageTitle(CString strUnused = CString());
  // Command 30011: the trading window shown or hidden, made on first use.
  void OnTradeWindow();

  // ---- splits into analysis units (cutpage/ViewCutPage_splitpage.cpp) --------------------
  static constexpr int kZoomUnitCommand = 29980;
  // The panes of a split record being read: 0 when nothing was built.
  int SerializeSplitLayout(CArchive& ar, int splitType);
  // An empty page split into two units (1 stacked, 2 side by side), half each.
  void SplitPage(int splitType);
  // The split of this page goes, keep taking the page's place; this page is destroyed. 1.
  int RemoveSplit(CViewCutPage* keep);
  // The pane gets the whole page (maximise) or nothing; 29994 does it around this view.
  void ZoomSplitPane(CViewCutPage* pane, int maximise);
  void OnZoomPane();
  // The frame's list: an unsplit top page, else the units numbered 2, 3, 4 depth first.
  void AddToViewList(CPtrList* list);
  CViewCutPage* FindViewById(short id);
  // The ids that follow this view: the page's links, else every unlocked view's id.
  int GetPageViewIds(CStringArray& out);

  // ---- links ---------------------------------------------------------------------------
  // Links both ways: this page's partner is pView and pView's partner this page.
  void SetPartnerView(CViewCutPage* pView);
  // The partner; else this page when it is a right-hand view; else the frame's right view.
  CViewCutPage* GetPartnerView();
  // 1 when pOld was one of the two panes and is now pNew.
  int ReplacePane(CViewCutPage* pOld, CViewCutPage* pNew);
  // The outermost cut page of a split page: the window just below the page frame.
  CViewCutPage* GetTopCutPage();
  CMainFrame* GetMainFrame();
  CPtrList* GetFrameViewList();
  CTableBaseWnd* GetTable() { return IsTableValid() ? m_pTableWnd : nullptr; }
  // Shows (1) or hides (0) the box the page uses, when it has one.
  void ShowPageBox(int show);
  // The page's own box on a multi view, else its page frame's; null when there is none.
  CCutPageBox* GetUsedBox();
  // The same box when it has been made; never makes one.
  CCutPageBox* FindUsedBox();
  // A K-line page of the instrument in this view; nothing without an instrument.
  void ShowKLinePage(const StockUserInfo* pStock);
  // Page Down paging while on (1); off (0) stops it. Nothing without a chart object.
  void EnableCycleTimer(int bOn);
  // The chart object's own key handling after the objects' (nothing without one).
  int PassKeyToObject(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The key data of a key-down as it was sent (a zoom notice's is an address).
  static LPARAM KeyData(UINT nChar, UINT nRepCnt, UINT nFlags);
  // F12: the trading command to the frame; 0x400.
  int OnF12Down();
  // The wheel steps charts by pages and tables by rows, or goes to the page under the cursor.
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

  // ---- block lists and report commands (ViewCutPage_blocks.cpp, _report.cpp) -------------
  using MenuList = CArray<CMenu*, CMenu*>;
  // With a menu: builds the block items of the list that nFirstId starts (26252/26273 the
  // system lists, 26280/26581 the blocks of block.def; bAlternate numbers them from 27491
  // and 27512), the popups it makes going into pSubMenus for the caller to delete. Without
  // a menu: writes the block that nFirstId stands for into pInfo (nKind 0xF1 system lists,
  // 0xF2 blocks of block.def).
  static void CreateBlockMenu(PageViewInfo* pInfo, CMenu* pMenu, UINT nFirstId, MenuList* pSubMenus, int nKind,
                              const char* pszMark, int bAlternate, const char* pszCategory);
  // A report, market or block command shown in the report page (or this page's table).
  virtual void OnReportCommand(UINT nID);
  // A block class report (0x40..0x4A) of the page's block table; nothing without one.
  void ShowBlockReport(int* pClass);

  // The linked-window stock switch of the shell.
  long SwitchStock(int nReason, StockUserInfo* pStock, int bRequest) {
    return SwitchLinkedViews(nReason, pStock, bRequest);
  }

  // ---- chart switching and named pages (ViewCutPage_switch.cpp) -------------------------
  // The technical analysis page of the instrument (null: the current one).
  void OpenTechPage(StockUserInfo* pStock);
  // A trend-family page (30006, 30017, 30031, 30067-30073, 29851, 29930-29940) of the
  // instrument, on pFrame's active cut page when that is another frame, else on this page.
  void OpenTrendPage(StockUserInfo* pStock, UINT nCommand, CKqChildFrame* pFrame);
  void OnTrendCommand(UINT nCommand, CKqChildFrame* pFrame);
  // A grid of views of the class for a multi page (29849, 29850, 26227, 27346).
  void BuildMultiChartLayout(CRuntimeClass* pViewClass, int nPageId, long nFirst, long nSecond);
  int AddMultiChart(PageViewInfo* pInfo) override;
  // 30641: the finance graphic page of the current stock (pages/views/KqGraphicFinanceView.cpp).
  void ShowFinanceGraphic();
  DWORD GetMultiType() const { return m_dwMultiType; }

  // ---- chart and indicator commands (ViewCutPage_charts.cpp) ----------------------------
  // Adjusts a chart context menu: the chart's back caption, the three dynamic submenus.
  void PrepareChartMenu(CMenu* pMenu);
  // "常用指标": the default indicators from 28820; "均线组切换": the moving-average groups
  // (29226 + group, "无均线" 29237); "指标图选择": the favourite sets from 28851.
  void FillCommonIndicatorMenu(CMenu* pMenu);
  void FillMaGroupMenu(CMenu* pMenu);
  void FillFavoriteMenu(CMenu* pMenu);
  // The drawing mode of the page's K-line (28724-28728) radio-checked on the menu; nothing
  // without a K-line.
  void MarkKLineMode(CMenu* pMenu);

  // ---- context menus (ViewCutPage_menus.cpp) ---------------------------------------------
  // The chart context menu of the page's chart type loaded into menu (its block submenu
  // filled into pSubMenus); null when the type has none or it cannot be loaded.
  HMENU LoadChartContextMenu(CZetMenu& menu, MenuList* pSubMenus);
  // The menu ShowBlockMenu and ShowStockMenu show, made ready; null when none is shown.
  // nShownId is the resource chosen; the popups made go into pSubMenus.
  CMenu* BuildBlockMenu(UINT nMenu, CZetMenu& menu, MenuList& subMenus);
  CMenu* BuildStockMenu(UINT nFlags, CPoint point, int bTrade, CZetMenu& menu, MenuList& subMenus, UINT& nShownId);

  // ---- state ---------------------------------------------------------------------------
  int32_t GetViewKey() const { return m_nViewKey; }
  // The live cut page of a key, or null.
  static CViewCutPage* FromViewKey(int32_t nKey);
  // pView when it is a cut page that has not been destroyed; never reads through pView.
  static CViewCutPage* FromLiveView(const CView* pView);
  ST_SplitterWnd* GetSplitter() const { return m_pSplitter; }
  CViewCutPage* GetFirstPane() const { return m_pFirstPane; }
  CViewCutPage* GetSecondPane() const { return m_pSecondPane; }
  CTableBaseWnd* GetTableWnd() const { return m_pTableWnd; }
  // The table builders set the page's table window.
  void SetTableWnd(CTableBaseWnd* pWnd) { m_pTableWnd = pWnd; }
  // The page's own data box (multi views only); null until its first SetBoxData.
  CCutPageBox* GetBox() const { return m_pBox; }
  int IsCycleTimerOn() const { return m_bCycleTimer; }
  // The period the paging timer last started with (ms); 0 before.
  UINT GetCyclePeriod() const { return m_nCyclePeriod; }
  uint32_t GetRightTabId() const { return m_nRightTabId; }

  // The cut page last pressed with a mouse button; cleared when any cut page goes.
  static CViewCutPage* g_pCurCutPage;

  // The tool bar along the top of a chart page; null before the first chart page.
  kr::quote::dui::CPzDuiToolBar* GetInnerToolBar() const { return m_pInnerToolBar; }
  bool IsInnerToolBarShown() const;

 protected:
  // Page messages.
  LRESULT OnSwitchReportType(WPARAM wParam, LPARAM lParam);
  // WM_USER+101: bit 0x8000 toggles the chart's pan mode; else a record for the chart
  // under the cursor (ViewCutPage_switch.cpp).
  LRESULT OnKLinePanMode(WPARAM wParam, LPARAM lParam);
  LRESULT OnForwardToChart(WPARAM wParam, LPARAM lParam);
  // The page's split and units go; the frame's list is rebuilt. 0.
  LRESULT OnClearPage(WPARAM, LPARAM);
  LRESULT OnRequestDataMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnIsActivePage(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenDetailReport(WPARAM, LPARAM) { return 0; }
  // Document commands, for the outermost page's document.
  void OnDocClose();
  void OnDocSave();
  void OnDocSaveAs();

  // Command ranges of the chart and its indicators (ViewCutPage_charts.cpp).
  void OnChartCommand(UINT nID);
  void OnObjectCommand(UINT nID);
  void OnIndexChart(UINT nID);
  void OnObjectMenuCommand(UINT nID);
  void OnUpdateKLineCommand(CCmdUI* pCmdUI);
  void OnIndicatorCommand(UINT nID);
  void OnFavoriteSet(UINT nID);
  void OnMaGroup(UINT nID);
  // Chart switching (ViewCutPage_switch.cpp): 30005, 30006, the trend family, 30073.
  void OnTechCommand();
  void OnIntradayCommand();
  void OnTrendFamily(UINT nID);
  void OnGannSettings();

  DECLARE_MESSAGE_MAP()

 protected:
  // A built description applied to a page: rebuilt, laid out, its data asked, its list
  // restored and made the frame's current cut view.
  void ApplyDescription(CViewCutPage* pTarget, const PageViewInfo& info, CKqChildFrame* pFrame);
  // The popup shown at the point with the active child frame as owner; its command sent there.
  void TrackContextMenu(UINT nId, CPoint point, CMenu& popup);
  // The cached flat items of the chart context menu.
  std::unique_ptr<OutMenuInfo[]> m_pMenuItems;
  int32_t m_nMenuItems = 0;
  DWORD m_dwMultiType = 0;

  // The split's splitter and units, and their removal.
  int MakeUnitSplitter(int splitType);
  CViewCutPage* MakeUnit(int nIndex);
  void ApplySplitLayout();
  int SplitEnclosingUnit(int splitType, int nTarget);
  void ClearSplit();

  // Layout helpers.
  void StartCycleTimer();
  // The title bar of a table page (dialog template nTemplate) made once, laid out as the
  // page's tab strip rather than once more as a title along the bottom; deleted with it.
  void MakeTitleBar(UINT nTemplate);
  void LayoutTitleBar();
  void DeleteTitleBar();
  // The inner tool bar follows the page: shown with its dock page on chart pages, hidden on
  // others; laid out above the page's area; destroyed with the view.
  void UpdateInnerToolBar();
  void LayoutInnerToolBar();
  void DestroyInnerToolBar();
  // One view's handling of an answer inside the fan-out, protected on its own.
  static void OfferAnswer(CViewCutPage* pView, LPARAM lParam);
  // The same for the views that fan answers out over panes or tabs of their own.
  static void OfferAnswerTo(CViewCutPage* pView, LPARAM lParam);
  // The answer offered to each of the views in turn, as one fan-out; a view that went
  // meanwhile is skipped.
  static void OfferAnswerTo(CViewCutPage* const* pViews, size_t nCount, LPARAM lParam);
  // An information server's record: a finished transfer goes to the objects as an HTTP
  // answer, anything else is dropped. Answers 0.
  LRESULT OnInfoServerAnswer(LPARAM lParam);
  // The frame's view list the answers go through; the frame is remembered while the page's
  // window sits right in it.
  CPtrList* AnswerViewList();
  bool AnswerRouteHolds(CPtrList* list) const;
  void WorkOutAnswerRoute(CPtrList* list);
  // Counts every cut page made or destroyed: a route worked out under one count names only
  // live pages while the count stands.
  static uint64_t LivePagesStamp() { return s_livePagesStamp; }
  static inline uint64_t s_livePagesStamp = 1;  // 1: a route stamped 0 was never worked out
  // The key table without a user binding; kNotMapped for keys outside it.
  int MapKey(CViewCutPage* pActive, UINT nChar, UINT nRepCnt, UINT nFlags, bool& bSent);
  int EnterResult(int nAnswer, UINT nRepCnt, UINT nFlags, bool& bDone);
  int FollowUp(CViewCutPage* pActive, int nAnswer, UINT nChar, UINT nRepCnt, UINT nFlags);
  CKqDrawObj* Chart() { return GetDispObj(); }

 public:
  // The frame's right-hand pane hidden (0) or shown, when the settings ask for it; kind 0
  // is the page's own. The modal finance data window (1) or the "高级复权" one (0).
  void ShowFrameRightPane(int bShow, int nFlag, int nKind);
  void ShowFinanceData(char bModal, StockUserInfo* pStock);
  // The partner's panel set for this page once it is built.
  void FollowRightPanel();

 protected:
  bool HelpMode() const;

  int32_t m_splitLayout[4] = {};
  ST_SplitterWnd* m_pSplitter = nullptr;  // owned
  int32_t m_nViewKey = 0;
  CViewCutPage* m_pFirstPane = nullptr;
  CViewCutPage* m_pSecondPane = nullptr;
  CViewCutPage* m_pPartnerView = nullptr;
  CTableBaseWnd* m_pTableWnd = nullptr;  // not owned
  CCutPageBox* m_pBox = nullptr;  // owned
  CTableBaseWnd* m_pFinanceTable = nullptr;
  CTableBaseWnd* m_pMultiTable = nullptr;
  CTableBaseWnd* m_pBlockTable = nullptr;
  CTableBaseWnd* m_pDetailTable = nullptr;
  CTableBaseWnd* m_pAnalysisTable = nullptr;
  CPzDuiTabCtrl* m_pDuiTab = nullptr;  // owned
  kr::quote::dui::CPzDuiToolBar* m_pInnerToolBar = nullptr;  // owned
  uint8_t m_bCycleTimer = 0;
  uint32_t m_nRightTabId = (uint32_t)-1;
  // The title bar is the base view's m_pSuperTitle.

  UINT m_nCyclePeriod = 0;

  // Who this page's answers go to after itself: worked out once, kept while the frame's list,
  // the partner and the set of live pages stay as they were.
  struct AnswerRoute {
    uint64_t livePages = 0;  // 0: not worked out
    CPtrList* list = nullptr;
    CViewCutPage* partner = nullptr;
    std::vector<void*> entries;          // the frame's list as the route saw it
    std::vector<CViewCutPage*> targets;  // the pages served after this one, in order, each once
    size_t partnerAt = SIZE_MAX;         // the partner's place in targets: served without a window
  };
  AnswerRoute m_answerRoute;
  CKqChildFrame* m_pAnswerFrame = nullptr;
  HWND m_hAnswerFrame = nullptr;
  // The page window's record while m_pAnswerFrame is remembered.
  std::shared_ptr<const kr::ui::Window> m_pAnswerWindow;
};
