// CCutStockTrend: the intraday trend page region of one instrument. A price figure (price
// and average lines), a volume figure and one switchable indicator (buy/sell force, volume
// ratio, open interest or the ETF lines), up to three overlaid instruments on the price
// figure, information marks, an XOR cursor with the data box, copy-out and interval
// statistics; the same class shows several days side by side (multi-day), a tick chart, one
// past day (history day) and a small embedded chart.
//
// Bodies by concern in pages/trend/: CutStockTrend.cpp (structure, life cycle, the archive,
// the axis and the series), _layout.cpp (figures, layout, cursor, box, times, zoom, drawing),
// _input.cpp (keys, mouse, menus), _overlays.cpp (overlaid instruments and their buffer),
// _marks.cpp (information marks, copy-out, interval statistics), _requests.cpp, _answers.cpp,
// _pushes.cpp and _days.cpp (requests, answers, live pushes, multi-day and history day).
#pragma once

#include <cstdint>

#include "AnalisysObjData.h"
#include "CutBase.h"
#include "TrendRecords.h"

class CDrawTechKLine;
class CDrawTStockTrend;
class CDrawTStockTrendAdd;
class ETFDataGroup;
class InfoDataRet;
class CGraphics;
struct AnsHisTrend;
struct InterzoneData;
struct StockDay;

// Rules of the page free of windows: what the keys, the layout and the time axis decide.
namespace trendpage {

// Statuses of the page.
enum : int { kTrendOnly = 48, kBuySell = 49, kVolumeRatio = 50, kHolding = 51, kETF = 52 };
// Figure slots.
enum : int { kPrice = 0, kVolume = 1, kRatio = 2, kPower = 3, kHold = 4, kETFPrice = 5, kTop = 6, kBottom = 7 };

// The status a descriptor's status byte gives a page (forced to 48 by the small chart,
// futures and foreign markets).
int StatusAtCreation(int requested, uint16_t marketType, int smallChart);
// The status End / "*" / "." (forward) or Home / "/" (back) step to; the same status when the
// key does nothing for that market.
int NextStatus(int status, int forward, uint16_t marketType);
// The zoom unit of a market: positions hidden by one zoom step.
int ZoomUnit(uint16_t marketType, int hasStock);
// Heights of figures [0], [1] and the indicator in a page of height h; the previous heights
// (0: none) keep the user's split when keep is set. The indicator height is 0 in status 48.
struct FigureHeights {
  int price;
  int volume;
  int indicator;
};
FigureHeights SplitHeights(int status, int height, int keep, int prevPrice, int prevVolume);
// The cursor after Left/Right/Home/End; -2 when the key is left unhandled.
int CursorAfterKey(UINT key, int ctrl, int cursor, int active, int firstVisible, int lastDrawn, int visible,
                   int valid);

}  // namespace trendpage

class CCutStockTrend : public CCutBase {
  DECLARE_SERIAL(CCutStockTrend)

 public:
  // Style bits of the page.
  static constexpr DWORD kSmallChart = 0x4000;
  static constexpr DWORD kNameAndCode = 0x80000;
  static constexpr DWORD kMultiDay = 0x200000;
  static constexpr DWORD kTickChart = 0x400000;
  static constexpr DWORD kHistoryDay = 0x800000;
  // The most overlaid instruments of a page.
  static constexpr int kMaxOverlays = 3;

  CCutStockTrend();
  CCutStockTrend(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style);
  ~CCutStockTrend() override;
  CCutStockTrend(const CCutStockTrend&) = delete;
  CCutStockTrend& operator=(const CCutStockTrend&) = delete;

  // ---- structure and life cycle (CutStockTrend.cpp) ---------------------------------------
  void Default();
  void Create(const StockUserInfo* stock, CKqView* view);
  void SetStatus(int status, int request);
  int GetStatus() const { return m_nStatus; }
  void SetMultiFenShi(CArray<CCutStockTrend*, CCutStockTrend*>* pages) { m_pLinked = pages; }
  void UpdateMultiFenShi(CCutStockTrend* page);
  void SetHisTrend(StockHistoryTrendHead* head);
  void SwitchPage(const StockUserInfo* stock);
  void SetMax(int max) { m_nMax = max; }
  using CCutBase::SetMax;
  StockHistoryTendHeadEx* GetHisHead() { return &m_hisHead; }
  void ResetZiXunState(uint8_t state) { m_cZiXunState = state; }
  uint8_t GetZiXunState() const { return m_cZiXunState; }
  double* GetUnitValuePtr() { return &m_dSameUnit; }
  uint8_t* GetUseSamePtr() { return m_cScaleMode; }
  int IsPanhouTime();
  // Frees the seven series.
  void FreeSeries();

  // ---- axis and series (CutStockTrend.cpp) ------------------------------------------------
  void SetHoriPoints(int count);
  void SetHoriPoints(long beginTime, int unused, long endTime, int count);
  void AddHoriPoints(int add, int valid, int insertAt);
  int GetTime(int hhmm);
  int64_t GetTimeByPos(int pos);
  CString GetTimeByPos(int pos, CString& text, int kind) override;
  int GetPoints() const { return m_nPoints; }
  int GetValid() const { return m_nValid; }
  int GetCursor() const { return m_nCursor; }
  int GetDayPoints() const { return m_nDayPoints; }
  int GetExtraDays() const { return m_nExtraDays; }
  int GetZoomStep() const { return m_nZoom; }
  int32_t GetReference() const { return m_lReference; }
  DrawFenShiData* GetPricePoints() const { return m_pPrice; }
  int32_t* GetVolumes() const { return m_pVolume; }
  int32_t* GetAverages() const { return m_pAverage; }
  CDrawTechKLine* GetFigureAt(int slot) const { return slot >= 0 && slot < 8 ? m_pFigures[slot] : nullptr; }
  CMapStringToPtr* GetAddStockMap() { return &m_mapAddStock; }
  int GetAddStockCount() const { return (int)m_mapAddStock.GetCount(); }

  // ---- figures, layout, cursor, box, zoom, drawing (CutStockTrend_layout.cpp) -----------------
  int MoveTo(const CRect& rect, CKqView* view) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  void Draw(CKqBaseDC* dc) override;
  using CCutBase::Draw;
  void DrawMultiTitle(void* graphics, CArray<CToptextType<double>*, CToptextType<double>*>* titles) override;
  void ShowTitle(int show) override;
  void Active(int active) override;
  void SetCursorPos(int, int, CPoint&, CKqView*) override {}
  void SetCursorPos(int pos, int y, CKqView* view) override;
  void DrawCursorLine(CDC* dc);
  using CCutBase::DrawCursorLine;
  void UpdateStockBox();
  void GeneralBoxData(const StockDay& day);
  int ZoomInOut(int step, CKqView* view);
  int IsMax() override { return m_nMax; }
  int GetHorzCursorPos() override { return m_nCursor; }
  CDrawTechKLine* GetTopFigure() override { return m_pFigures[trendpage::kTop]; }
  CDrawTechKLine* GetBottomFigure() override { return m_pFigures[trendpage::kBottom]; }
  CDrawTechKLine* GetCurrentFigure() override { return m_pCurrent; }
  int PointFromCursor(int pos, CPoint& pt, CDrawTechKLine* figure) override;
  int GetDataByPoint(UINT flags, CPoint point, DataOfCurrentPoint* data) override;
  // The shown indicator of the status (slot), -1 in status 48.
  int IndicatorSlot() const;
  // The x where the data of position pos is drawn (figure [1]'s cell), -1 without one.
  int CursorX(int pos);

  // ---- keys, mouse, menus (CutStockTrend_input.cpp) -----------------------------------------
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  int RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int DrawObjOperate(CKqView* view, DrawOperate op, int n) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  using CCutBase::OnOpen;
  HCURSOR GetHandleCursor(int handle) override;
  long MenuMsg(UINT msg, LPARAM lParam) override;
  int OnMenu(CMenu* menu) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  CString GetKqHelpID(CPoint pt);
  // Page Up/Down's new instrument: set, moved, and asked for after the refresh timer.
  int TakeSteppedStock(const StockUserInfo* stock);
  // The refresh timer: (re)started on every step, RequestData when it fires.
  void RestartRefreshTimer();
  static void CALLBACK RefreshTimerProc(HWND wnd, UINT msg, UINT_PTR id, DWORD time);
  uint32_t GetRefreshTimer() const { return m_nRefreshTimer; }
  // The ETF line menu of status 52; the chosen command, 0 for none.
  UINT TrackETFMenu(CPoint pt);
  // The overlay caption under a point of the top 20 pixels (its slot's x and width), -1 for
  // none.
  int CaptionAt(CPoint pt, int* slotX = nullptr, int* slotWidth = nullptr);

  // ---- overlays (CutStockTrend_overlays.cpp) ------------------------------------------------
  CDrawTStockTrendAdd* AddStockTu(const StockUserInfo* stock, CKqView* view);
  void AddPrice2Tu(const StockUserInfo* stock, CDrawTStockTrendAdd* figure);
  void DelPrice2Tu(const StockUserInfo* stock);
  CDrawTStockTrendAdd* GetPrice2Tu(const StockUserInfo* stock);
  void RemoveStockTu(const StockUserInfo* stock);
  void DelAllPrice2Tu(intptr_t selector, int request);
  void AddStockBufToWnd() override;
  void AddStockWndToBuf(const StockUserInfo* stock) override;
  int IsHaveAddStock() override { return m_mapAddStock.GetCount() > 0 ? 1 : 0; }
  void AddStockSetCursorPos(int pos, CKqView* view, CDC* dc);
  void AddStockZoomInOut(int start, CKqView* view, int width);
  void UpAddStockPrice();
  void SizeAddStockTu(const CRect& rect);
  long OnDragData(UINT kind, LPARAM record) override;
  // The overlays in their index order.
  void GetOverlays(CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*>& out);

  // ---- information marks, copy-out, interval statistics (CutStockTrend_marks.cpp) ----------
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  int OutPutToFile(CString path, int mode, CWnd* wnd) override;
  int GetInterzoneData(InterzoneData* data) override;
  void* GetDynNewsData() override { return m_pInfoData; }
  InfoDataRet* GetInfoData() const { return m_pInfoData; }
  // The first marked minute from pos - 3 to pos + 2, -1 for none.
  int FindMarkedMinute(int pos);
  // The minute of the day of a position (in multi-day the minute within its block).
  int MinuteOfDay(int pos);
  // The copy-out text of the page.
  CString MakeCopyText(int kind);
  void AddAllInfoMark(DrawFenShiData* points, int count);
  // Opens the information viewer on the marked minute at (or, for a double click, near)
  // the cursor; Ctrl+Enter passes 1 and always returns 2.
  int OpenInfoAtCursor(CKqView* view, int ctrlEnter);

  // ---- requests and answers (CutStockTrend_requests.cpp, _answers.cpp, _pushes.cpp, _days.cpp)
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  char* GetETFRequestData(StockUserInfo* stock, int packetIndex, short& length, int mode, ETFDataGroup* group);
  int SetIndexTrend(const CodeInfo* code);
  void HandleHisTrendData(AnsHisTrend* answer);
  int SetStockInfo(const StockUserInfo* stock) override;
  void OnUpdateData(void* data, CKqView* view) override;
  void OnHttpUpdateData(void* data, CKqView* view) override;
  virtual int OnUpdateAddStockTu(void* data, CKqView* view);
  void ETF_RealTimeData() {}
  void ETF_Data() {}
  void ETF_Data_Tech() {}
  void RequestZiIndexData() {}
  // Commands 29851 (today only) and 29930-29940 (2 to 10 days); 1 when handled.
  long MultiDayMenu(UINT command);
  // requests and answers
  // Packet indexes issued since the last fresh request: an answer under one of them is the
  // page's even when another window has since taken a newer index from the shared counter.
  void IssueIndex(uint8_t index) { m_issued[index >> 5] |= 1u << (index & 31); }
  int WasIssued(uint8_t index) const { return (m_issued[index >> 5] >> (index & 31)) & 1u; }
  uint32_t m_issued[8] = {};
  // The running mean as the last full answer decided it (AvgAlg is read per answer, not
  // per push).
  uint8_t m_cSimpleMean = 0;
  // Positions of one day on the multi-day axis: the merge, the removal of days and the
  // matching of tips all use it.
  int DayWidth() const;
  // Hands the figures the series from position start (the previous last position after a
  // push); what: bits of kFigurePrice ... kFigureHolding. high and low of the day's quote.
  enum : int { kFigurePrice = 1, kFigureVolume = 2, kFigureRatio = 4, kFigurePower = 8, kFigureHolding = 16 };
  void UpdateTrendFigures(int what, int start, int32_t high, int32_t low, int dayTrend = 0);
  // The figures' axis follows the page's point count.
  void AxisToFigures();
  // The day trend answer's head is taken; multi-day merges it, the small chart and the
  // history day replace their day with it.
  void TakeDayTrend(const char* answer, int length, CKqView* view);
  // The live extension by a real-time push (2561) and a tick push (2566).
  void TakeRealTimePush(const DataHead* head, int length, CKqView* view);
  void TakeTickPush(const DataHead* head, int length, CKqView* view);

  // ---- archive and identity (CutStockTrend.cpp) ---------------------------------------------
  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;

  // ---- fields, in their fixed order ---------------------------------------------------------
  CDrawTechKLine* m_pFigures[8] = {};
  CMapStringToPtr m_mapAddStock{10};
  int32_t m_nPoints = 0;
  DrawFenShiData* m_pPrice = nullptr;
  int32_t* m_pVolume = nullptr;
  int32_t* m_pAverage = nullptr;
  int32_t* m_pVolumeRatio = nullptr;
  int32_t* m_pBuyForce = nullptr;
  int32_t* m_pSellForce = nullptr;
  int32_t* m_pHolding = nullptr;
  int32_t m_nValid = 0;
  int32_t m_lReference = 0;
  double m_dTotalVolume = 0;
  double m_dTotalAmount = 0;
  int32_t m_nCursor = -1;
  int32_t m_nZoom = -1;
  ETFDataGroup* m_pETFGroup = nullptr;       // owned
  ETFDataGroup* m_pETFComponents = nullptr;  // owned
  int32_t m_nDayPoints = 240;
  int32_t m_nHand = 100;
  float m_fPriceUnit = 1000.0f;
  int32_t m_nDecimal = 2;
  int32_t m_nStatus = trendpage::kTrendOnly;
  int32_t m_nRightInset = 0;
  CDrawTechKLine* m_pCurrent = nullptr;
  CString m_strTitle;
  int32_t m_nMax = 0;
  int32_t m_nExtraDays = 2;
  uint8_t m_cWithToday = 0;
  StockHistoryTendHeadEx m_hisHead;
  CArray<StockHistoryTendHeadEx*, StockHistoryTendHeadEx*> m_ayDays;  // oldest first, owned
  uint8_t m_cZiXunState = 0;
  InfoDataRet* m_pInfoData = nullptr;  // owned
  CArray<CCutStockTrend*, CCutStockTrend*>* m_pLinked = nullptr;  // not owned
  double m_dSameUnit = 0;
  // [0] scale mode (0 own, 1 overlays on one percent scale, 2 fixed 10 percent); [1..2] int16
  // x where the overlay captions end; [3] 1 when the day trend is the index kind
  uint8_t m_cScaleMode[4] = {};
  uint32_t m_nRefreshTimer = 0;

  // Cleared when the view reuses the page for another stock.
  int m_bRedraw = 1;
};
