// CCutRBottom: the content of the panel beside a trend or K-line page. From top to bottom
// the stock title, the quote form that suits the instrument's market and, below it, the
// content of the selected tab: the tick list, a small trend chart of the instrument or of
// its market index, the cost distribution, or an area the host view draws itself. The tab
// strip is the host view's; the host names the selected tab with ChangeTabType and the
// area tells the host which tab content it lays out through CKqView::SendMsg.
//
// Tables are made on first need by one factory each and kept for the area's life. Bodies
// in panels/bottom/: CutRBottom.cpp (construction, factories, queries), _layout.cpp (tabs,
// the current form and tick list, layout, showing), _requests.cpp (the composite request),
// _input.cpp (mouse, keys, menus, stock changes, answers).
#pragma once

#include "CutBase.h"
#include "PanelChildren.h"

class CCutStockTrend;
class CCutRUserDefine;
class CDrawRStockTitle;
class CDrawRTable;
class CDrawRStockForm;
class CDrawRIndexForm;
class CDrawRStockTick;
class CDrawRFuturesForm;
class CDrawRFuturesForm2;
class CDrawRGoldForm;
class CDrawRForeignForm;
class CDrawRHKForm;
class CDrawRHKTableStatic;
class CDrawRHKTableLine;
class CDrawRHKTableBorker;
class CDrawRHKTableOrder;
class CDrawRHKTableQuote;
class CDrawRHKValue;
class CDrawRFuturesValue;
class CDrawRFuturesTotalTable;
class CDrawSpread;

// What the area hands the host view with a tab id as the message: the tab (requests
// only), the tab's rectangle or the packet index, the request length, the instrument and
// the arrays of the request being assembled. Eight words of pointer width.
struct RightTabMsgData {
  intptr_t m_nTab = 0;
  intptr_t m_nReserved = 0;
  void* m_pRectOrIndex = nullptr;
  short* m_pLength = nullptr;
  StockUserInfo* m_pStock = nullptr;
  CArray<char*, char*>* m_pBuffers = nullptr;
  CArray<short, short>* m_pLengths = nullptr;
  CArray<StockUserInfo*, StockUserInfo*>* m_pStocks = nullptr;
};
static_assert(sizeof(RightTabMsgData) == 8 * sizeof(void*));

class CCutRBottom : public CCutBase {
  DECLARE_SERIAL(CCutRBottom)

 public:
  // Tab ids of the host's tab strip.
  enum : int {
    TabQuote = 40000, TabTicks = 40001, TabSpread = 40002, TabTrend = 40003, TabIndex = 40004, TabMaiMai = 40005,
    TabCost = 40008, TabTicksOnly = 40010, TabHKQuote = 40012, TabFuturesTicks = 40025, TabTitle = 40040,
  };
  // The message that tells the host where the tick tab lies.
  static constexpr UINT kTickTabMessage = 30011;

  CCutRBottom();
  CCutRBottom(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutRBottom() override;

  void Serialize(CArchive& ar) override;
  // Deletes every table and chart once, each after it left the view.
  void Delete() override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  // The area's tables and charts go into the view, the area itself only when self is set.
  int AddObjToView(CKqView* view, int self) override;
  using CCutBase::AddObjToView;
  void RemoveObjFromView(CKqDrawObj* obj, int self) override;
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  StockUserInfo* GetStock() override;
  void RequestData() override {}
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void ShowTitle(int) override {}
  void ShowTitleEx(int) override {}
  long MenuMsg(UINT msg, LPARAM lParam) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  void* GetDynNewsData() override;
  using CCutBase::Draw;
  void Draw(CKqBaseDC*) override {}
  int SetStockInfo(const StockUserInfo* stock) override;
  int ReSize(const CRect& rect, CKqView* view, int n) override;
  void OnUpdateData(void* data, CKqView* view) override;
  CString GetKqHelpID(CPoint pt);

  // ---- tabs and queries --------------------------------------------------------------------
  int IsPage(int kind) const { return m_nPageType == kind; }
  int IsTab(int tab) const { return m_nTabType == tab; }
  int GetPageType() const { return m_nPageType; }
  int GetTabType() const { return m_nTabType; }
  CCutRUserDefine* GetRDefine() const { return m_pUserDefine; }
  // The chart of a tab: the index trend on 40004, the cost distribution's on 40008.
  CKqDrawObj* GetChart(int id);
  int ChangeTabType(int tab);
  void SetPageType(int kind);
  // The composite request of everything shown, sent through the host frame.
  void RequestDataCur();
  // Whether the tab's content lies over the place of the form.
  int IsExpanded(int tab);
  WORD GetExpandTabs() const { return m_wExpandTabs; }

  // ---- what the layout chose, for the host and the tests ------------------------------------
  CKqBase* GetCurForm() const { return m_pCurForm; }
  CDrawRStockTick* GetCurTrace() const { return m_pCurTrace; }
  CDrawRStockTitle* GetTitleObj() const { return m_pTitle; }
  CCutStockTrend* GetStockTrendObj() const { return m_pStockTrend; }
  CCutStockTrend* GetBigObjIfAny() const { return m_pBigObj; }
  const CArray<CKqDrawObj*, CKqDrawObj*>& GetTables() const { return m_ayTable; }
  // Every object the area owns, its charts' parts included: what a view must not free.
  void GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out);

  // ---- factories ---------------------------------------------------------------------------
  CDrawRStockTitle* GetTitle();
  CDrawRStockForm* GetStockFrome();
  CDrawRStockForm* GetNationalFrom();
  CDrawRStockForm* GetFundFrom();
  CDrawRStockForm* GetETFFrom();
  CDrawRIndexForm* GetIndexFrom();
  CDrawRGoldForm* GetGoldForm();
  CDrawRFuturesForm* GetFuturesFrom();
  CDrawRFuturesForm2* GetFuturesFrom2();
  CDrawRForeignForm* GetForeignForm();
  CDrawRFuturesTotalTable* GetFuturesTotal();
  CDrawRFuturesValue* GetFuturesValue();
  CDrawRHKForm* GetHKForm();
  CDrawRHKTableQuote* GetHKQuote();
  CDrawRHKTableQuote* GetHKWarrantsQuote();
  CDrawRHKTableStatic* GetHKStatic();
  CDrawRHKTableStatic* GetHKWarrantsStatic();
  CDrawRHKTableLine* GetHKLine();
  CDrawRHKTableBorker* GetHKBorkerBuyName();
  CDrawRHKTableBorker* GetHKBorkerSellName();
  CDrawRHKTableBorker* GetHKBorkerBuyCode();
  CDrawRHKTableBorker* GetHKBorkerSellCode();
  CDrawRHKTableOrder* GetHKOrker();
  CDrawRHKValue* GetHKValue();
  CDrawRHKValue* GetHKWarrantsValue();
  CDrawSpread* GetSpread();
  CDrawRStockTick* GetStockTrace();
  CDrawRStockTick* GetStockSZTrace();
  CDrawRStockTick* GetFuturesTrace();
  CDrawRStockTick* GetForeignTrace();
  CCutStockTrend* GetStockTrend();
  CCutStockTrend* GetBigObj();
  CCutRUserDefine* GetRUserDefine();

  // Shows the objects of a tab (form and table), hides the rest, and tells the host.
  void Show(CKqBase* form, CKqBase* table, CKqView* view, int tab, CRect rect);
  // Hides every quote form but the given one.
  void ShowFrom(CKqBase* form);
  void ShowTable(int tab, CKqBase* form, CKqDrawObj* table, CKqView* view, CRect rect, int fit);

  // The market index a page of this instrument's market shows (17: first exchange, 26:
  // second), or the instrument itself.
  static const StockUserInfo* MarketIndexOf(const StockUserInfo* stock);

 protected:
  // Chooses the current quote form and tick list for the instrument's market.
  void ResetCurObj();
  // A table made by a factory: owned, parented, created and bound by the caller, then
  // registered here and added to the view.
  void Adopt(CKqDrawObj* table);
  // A small trend chart: owned, registered, its parts given to the view.
  void AdoptChart(CCutBase* chart);
  CDrawRStockTick* MakeTrace(CDrawRStockTick*& slot, long kind);
  CDrawRStockForm* MakeForm(CDrawRStockForm*& slot, int mode);
  // Constructs, owns and parents a table; the caller creates, binds and adopts it.
  template <class Table>
  Table* MakeTable(Table*& slot);
  CDrawRFuturesForm* MakeFuturesForm(CDrawRFuturesForm*& slot);
  // ---- Hong Kong (CutRBottom_hk.cpp) ----
  CDrawRHKTableBorker* MakeBroker(CDrawRHKTableBorker*& slot, int buySell, short mode);
  // The Hong Kong table of a tab 40012-40023; null for another tab.
  CDrawRTable* HKTableOfTab(int tab, bool make);
  // The table a tab shows under the form (Hong Kong, futures value and totals), if made.
  CDrawRTable* TableOfTab(int tab);
  // A new Hong Kong instrument for every Hong Kong table made.
  void SetHKStockInfo(CKqView* view);
  long HKMenuMsg(UINT msg);
  bool IsSplitterView();
  bool IsSplit2();
  void SendTabMessage(int tab, RightTabMsgData* record);
  // The tick request of a tick tab (36-byte 0x0603, or 44-byte 0x0604 in a history view).
  char* GetTickRequest(StockUserInfo*& stock, int index, short& length, CArray<StockUserInfo*, StockUserInfo*>* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths);
  int ExpandBit(int tab) const;
  void ToggleExpand(int tab);
  CRect GetPos(CKqBase* obj) { return obj != nullptr ? obj->GetRect() : CRect(); }

  CDrawRStockTitle* m_pTitle = nullptr;
  CDrawRStockForm* m_pStockForm = nullptr;
  CDrawRStockForm* m_pNationalForm = nullptr;
  CDrawRStockForm* m_pFundForm = nullptr;
  CDrawRFuturesForm* m_pFuturesSP = nullptr;
  CDrawRFuturesForm* m_pFuturesGZ = nullptr;
  CDrawRFuturesForm2* m_pFuturesStock = nullptr;
  CDrawRFuturesForm* m_pFuturesGOD = nullptr;
  CDrawRFuturesForm* m_pFuturesExtForm = nullptr;
  CDrawRStockForm* m_pETFForm = nullptr;
  CDrawRGoldForm* m_pGoldForm = nullptr;
  CKqBase* m_pCurForm = nullptr;
  CDrawRIndexForm* m_pIndexForm = nullptr;
  CDrawRStockTick* m_pStockTrace = nullptr;
  CDrawRStockTick* m_pStockSZTrace = nullptr;
  CDrawRStockTick* m_pFuturesTrace = nullptr;
  CDrawRStockTick* m_pForeignTrace = nullptr;
  CDrawRStockTick* m_pCurTrace = nullptr;
  CDrawSpread* m_pSpread = nullptr;
  CCutStockTrend* m_pStockTrend = nullptr;
  CCutStockTrend* m_pBigObj = nullptr;
  CCutRUserDefine* m_pUserDefine = nullptr;
  CDrawRHKTableStatic* m_pHKStatic = nullptr;
  CDrawRHKTableLine* m_pHKLine = nullptr;
  CDrawRHKTableBorker* m_pHKBuyName = nullptr;
  CDrawRHKTableBorker* m_pHKSellName = nullptr;
  CDrawRHKTableBorker* m_pHKBuyCode = nullptr;
  CDrawRHKTableBorker* m_pHKSellCode = nullptr;
  CDrawRHKTableOrder* m_pHKOrder = nullptr;
  CDrawRHKTableQuote* m_pHKQuote = nullptr;
  CDrawRHKTableQuote* m_pHKWarrantsQuote = nullptr;
  CDrawRHKTableStatic* m_pHKWarrantsStatic = nullptr;
  CDrawRHKValue* m_pHKWarrantsValue = nullptr;
  CDrawRHKValue* m_pHKValue = nullptr;
  CDrawRHKForm* m_pHKForm = nullptr;
  CDrawRFuturesValue* m_pFuturesValue = nullptr;
  CDrawRForeignForm* m_pForeignForm = nullptr;
  CDrawRFuturesTotalTable* m_pFuturesTotal = nullptr;
  WORD m_wExpandTabs = 0;
  int m_nPageType = -1;
  int m_nTabType = -1;
  CArray<CKqDrawObj*, CKqDrawObj*> m_ayTable;
  CCutBase* m_pActiveChart = nullptr;
  // Everything the area made; the area's own instrument is the element's stock copy.
  kr::chart::PanelChildren m_children;
};
