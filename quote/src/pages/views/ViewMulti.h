// CViewMulti: the page view of the multi pages, a grid of panes in the cut page's splitter:
// the multi-stock page (successive stocks of a list, paged by Page Up/Down, Home and End),
// the multi-period page (the trend, then K-lines of seven periods of one stock), the
// multi-day page (the trend of one stock on successive days) and the basic-data grid (a
// basic-data table in every pane). Each pane is a CViewMulti itself; the container keeps its own panes, sends one request for all of them and hands
// every answer to each. The composite ranking page is a 3 × 3 grid of ranking tables
// instead, asked in one request and refreshed every 5 s while its answers say so.
#pragma once

#include <cstdint>
#include <vector>

#include "MarketRecords.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/ranking/ZetGridTableSpe.h"

class CCutStockTrend;

class CViewMulti : public CViewCutPage {
  DECLARE_DYNCREATE(CViewMulti)

 public:
  CViewMulti();
  ~CViewMulti() override;

  // ---- the cut page's operations --------------------------------------------------------
  void Serialize(CArchive& ar) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawPageOverlay(CDC* pDC, CRect rect) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  int ChangeRightPanel(int nKind, StockUserInfo* pStock, int bNoSetStock, CViewCutPage* pView) override;
  CViewCutPage* ReadViewClass(CArchive& ar, int) override;
  void StopMultiPage() override;
  // (page id, the page description, page id, the stock list or 0), as the grid builder
  // hands them.
  void FillMultiPage(int nLayout = 0, long nPage = 0, int nLayout2 = 0, long nStocks = 0) override;

  // ---- the chart interface --------------------------------------------------------------
  int IsMultiView() override { return 1; }
  int IsMultiType(int mask) override { return (int)(m_dwMultiType & (DWORD)mask); }
  void SetSize(CRect rect, int nFlag) override;
  void RequestData() override;
  // The frame's collection of its pages' requests (a refresh, a reconnection): every pane's
  // request and stock go in, then the cut page's own.
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  CString GetTitle() override;
  StockUserInfo* GetCurStock(PageViewInfo* info) override;
  void FocusContent() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnTimer(UINT_PTR nIDEvent) override;

  // ---- the composite ranking page -------------------------------------------------------
  static constexpr UINT_PTR kRankTimer = 0x5205;
  static constexpr UINT kRankRefreshMs = 5000;
  RankSlot& GetRankSlot(int i) { return m_rankSlots[i]; }
  int GetRankState() const { return m_byRankState; }
  bool IsRankTimerRunning() const { return m_nRankTimer != 0; }
  // The ranking answers this page took.
  int GetRankAnswers() const { return m_nRankAnswers; }
  CZetGridTableSpe* GetCurrentGrid() const { return m_pCurGrid; }
  void SetCurrentGrid(CZetGridTableSpe* grid) { m_pCurGrid = grid; }
  // Whether the stock market is still open (the refresh goes on after a first answer only
  // then); a test may set its own answer.
  static bool (*s_isBeforeMarketClose)();

  // The container of a pane (its grandparent multi view), or this view when it has the grid.
  CViewMulti* GetContainer();
  // The panes of this container in row-major order (those filled last).
  const std::vector<CViewCutPage*>& GetPanes() const { return m_ayMultiCell; }
  const StockArray& GetPageStocks() const { return m_ayPageStock; }
  int GetPageStart() const { return m_nPageStart; }
  // The stock of a list position (wrapping), null for an empty list.
  StockUserInfo* GetListStock(int i);
  // -1 when the list holds no more stocks than step; else the new start.
  int MovePageStart(int step, bool forward);
  // A pane's key passed up (the registered parent message): 1 when the page took it.
  LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);
  // 29918 forward, 29919 backward, 29921 none: the chart settings' adjustment, then every
  // pane's stock marked and drawn again. 29918 while forward is on turns it off.
  void ApplyPriceAdjust(UINT nID);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  // The panes of the grid in row-major order, as the splitter holds them.
  std::vector<CViewCutPage*> GridPanes();
  void LayOutGrid();
  bool IsDayOrPeriodPage() { return IsMultiType(0xC00) != 0; }
  void FillRankingPage();
  void RequestRanking();
  // 1 when the event was this page's ranking answer (taken or not).
  void TakeRankingAnswer(LPARAM lParam);
  LRESULT OnRankingKey(WPARAM sender, UINT key);
  // The key the program sends after the keyboard finder was used, on a multi-day or
  // multi-period page: every pane takes the stock the finder chose.
  void TakeFinderStock(UINT nChar, UINT nRepCnt, UINT nFlags);
  // F3, F4 or F5 on a multi-day or multi-period page: the quote page shows this pane's stock
  // and takes the key.
  void OpenQuotePageWithKey(UINT nChar);

  uint8_t m_byRankState = 1;
  int16_t m_nRankMarket = 0;
  StockArray m_ayPageStock;
  int m_nPageStart = 0;
  int m_nTitleWidth = 0;
  int m_nTitleHeight = 20;
  int m_bSizeRequest = 1;
  StockUserInfo m_stkSaved;
  // This page's own panes and multi-day trends: a second multi page keeps its own.
  std::vector<CViewCutPage*> m_ayMultiCell;
  CArray<CCutStockTrend*, CCutStockTrend*> m_ayMultiTrend;
  // Above 0 while the panes change together: the container's request waits.
  int m_nHeldRequests = 0;
  // The ranking page's panes, in pane order; the fast rankings' titles.
  RankSlot m_rankSlots[kr::quote::ranking::kSlots];
  char m_szFastRise[32] = {};
  char m_szFastFall[32] = {};
  UINT_PTR m_nRankTimer = 0;
  int m_nRankIndex = -1;
  int m_nRankAnswers = 0;
  CZetGridTableSpe* m_pCurGrid = nullptr;
};
