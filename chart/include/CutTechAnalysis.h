// CCutTechAnalysis: the K-line page region of one stock and period. A stack of panes (the
// price pane on top, indicator panes below), each a group of CDrawTechKLine figures over
// the page's data sets: element 0 the main stock, further elements overlaid stocks.
//
// Bodies by concern in pages/kline/: CutTechAnalysis.cpp (structure, life cycle, the
// archive), _layout.cpp (figures, panes and their rectangles), _overlays.cpp (overlaid
// stocks, axis modes, the inverse rate), _input.cpp (keys, mouse, menus, cursor, zoom,
// export), _box.cpp (the data box), _drops.cpp (what is dropped on the page), _data*.cpp
// and _ticks.cpp (requests, answers, bar files, live ticks), _info.cpp (information marks).
#pragma once

#include <vector>

#include "AnalisysObjData.h"
#include "CutBase.h"
#include "FigureRecords.h"
#include "MouseTipTextInfo.h"

class CDragObjManager;
namespace kqmovecost {
struct MoveCostConfig;
}
class CDrawTechKLine;
class CTechAnalysisObj;
class CExpression;
class CommRealTimeData;
class StockDayMarkPtrManager;
class InfoDataRet;
struct ChuQuanData;
struct ZetInfoIndex;
struct KqStockRealTime;
struct StockOtherData;

// Rules of the page free of windows: what the layout, the keys and the data box decide.
namespace klinepage {

// Heights of n panes sharing a height (the last pane takes what the others leave).
std::vector<int> PaneHeights(int panes, int height);
// The period F8 steps to: day, week, month, n days, then the minutes upwards; 180 minutes
// and every code it does not know go back to day.
int NextPeriod(int period);
// The period's own name, "日线" for codes it does not know.
const char* PeriodName(int period);
// The title of the period's bar report.
const char* PeriodReportTitle(int period);
// A price under the inverse rate (unit² / price); 0 and the hole marker stay as they are.
int32_t InversePrice(int32_t price, int32_t unit);
// The zoom level a step leads to, or -2 when the level stays (-1: not set yet).
int ZoomStep(int level, int step, int finance);
// Default panes of a market: the figure names, top to bottom (the hidden net value and the
// price pane's MA are not panes).
std::vector<CString> DefaultPanes(uint16_t marketType, int paneCount, int finance);

}  // namespace klinepage

class CCutTechAnalysis : public CCutBase {
  DECLARE_SERIAL(CCutTechAnalysis)

 public:
  // Figure ids of the default layout.
  static constexpr DWORD kKLineId = 0x20000;
  static constexpr DWORD kVolumeId = 0x20001;
  static constexpr DWORD kMacdId = 0x20002;
  static constexpr DWORD kNetValueId = 0x20003;
  static constexpr DWORD kIndexId = 0x20004;
  // The most data sets a page keeps: the main stock and three overlays.
  static constexpr int kMaxDataSets = 4;

  CCutTechAnalysis();
  // The standard page: pane count 1-3 (else 3), period 1-9 (else day), the host's style
  // byte, the finance kind (0 quotes, 1 finance indicators, 2 no box or horizontal line).
  CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int panes, int period,
                   char styleByte, char finance);
  // The index-overlay page: the price pane and a second pane of the second stock, or of
  // the stock's market index when it is null. The plain ints are not used.
  CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int unused1, int period,
                   const StockUserInfo* second, int unused2);
  ~CCutTechAnalysis() override;

  // ---- structure and life cycle (CutTechAnalysis.cpp) ------------------------------------
  void Default();
  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  void Delete() override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  int SetStockInfo(const StockUserInfo* stock) override;
  int SetAnaPeriod(int period, StockUserInfo* stock, CKqView* view, int reload);
  void Active(int active) override;
  void ShowTitle(int show) override;
  int IsSelfData(DataHead* head, StockUserInfo* stock) override;
  int GetDataByPoint(UINT flags, CPoint point, DataOfCurrentPoint* data) override;
  int GetInterzoneData(InterzoneData* data) override;
  int DrawObjOperate(CKqView* view, DrawOperate op, int n) override;
  void* GetDynNewsData() override { return m_pInfoData; }

  int GetPeriod() const { return m_nPeriod; }
  CString GetPeriodName() const { return m_strPeriodName; }
  int GetCursorPos() const { return m_nCursor; }
  int GetHorzCursorPos() override { return m_nCursor; }
  int* GetCurPos() { return &m_nCursor; }
  ReqDayData* GetReqDayData() { return &m_reqDay; }
  CArray<AnalisysObjData*, AnalisysObjData*>* GetAnalisysDataList() { return &m_ayData; }
  AnalisysObjData* GetMainData() const { return m_pMainData; }
  CArray<ZetInfoIndex*, ZetInfoIndex*>* GetMemoInfoData() { return &m_ayMemo; }
  int IsFinance(int kind) const { return m_cFinance == kind; }
  int IsFanHuiLv() const { return m_cInverseRate; }
  int IsDrawCostData() const { return m_nPeriod == 6; }
  CDrawTechKLine* GetTopFigure() override { return m_pKLine; }
  CDrawTechKLine* GetBottomFigure() override { return m_pBottom; }
  CDrawTechKLine* GetCurrentFigure() override { return m_pCurrent; }
  CDrawTechKLine* GetPKObj(DWORD id);
  CDrawTechKLine* GetActivePKline(DWORD id);
  CDrawTechKLine* GetActivePKline(UINT flags, CPoint point);
  CDrawTechKLine* GetPKTechObj();
  // The current figure of the indicator panes (the price pane's lines are not among them).
  CDrawTechKLine* GetIndicatorFigure();
  // The indicator figure shows the next (forward) or previous default indicator.
  int StepIndicator(int forward, CKqView* view);
  void SetActive(CDrawTechKLine* figure);
  void ChangePKLine(int type);
  void SetCfg(const CString& name, const char* period);
  int IsHaveExpression(const CString& name);
  int IsKLineAxesStyle(DWORD style);
  int GetMaxDataNumber();
  int IsNetValue();
  int IsPlace();
  int GetSmallFenshiDate();
  CDragObjManager* GetDragObjManager(CKqBase* obj);
  CDragObjManager* GetFristDragObjManager(int index);
  CDragObjManager* GetLastDragObjManager(int index);
  void OnMoveMsg(int) {}
  int GetPaneCount() const { return (int)m_ayPane.GetSize(); }
  CDragObjManager* GetPane(int i) const { return m_ayPane[i]; }
  int GetZoomLevel() const { return m_nZoom; }
  INT_PTR GetZoomHistorySize() const { return m_ayZoom.GetSize(); }
  const CStringArray& GetSavedPanes() const { return m_aySavedPanes; }
  void SetStyleByte(uint8_t b) { m_cStyleByte = b; }
  uint8_t GetStyleByte() const { return m_cStyleByte; }

  // ---- figures and panes (CutTechAnalysis_layout.cpp) -------------------------------------
  CDrawTechKLine* AddKLine(const CString& name, AnalisysObjData* data, DWORD id, int splitter, int newPane,
                           int addToView, CExpression* expression);
  int ResetArrange(long a, long b, int swap);
  int DeleteDrag(long id, int flags);
  void DeleteAllAddPKLine();
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  CRect GetPeriodRect();
  // Marks the first figure of every pane first, the others not.
  void ResetFirstMarks();
  // The figure count and the bottom figure after a change of the figure array.
  void RefreshFigureCount();

  // ---- overlays and axis modes (CutTechAnalysis_overlays.cpp) -----------------------------
  int AddObjByCode(const StockUserInfo* stock, DWORD target, const CString& name, int mode, CDrawTechKLine** out);
  AnalisysObjData* FindAddStock(const CodeInfo& code);
  int FindAddStock(const StockUserInfo* stock);
  int ObjtatusIn(int status);
  int IsHaveAddStock() override;
  int IsHaveAddStockInBuf() override;
  void AddStockBufToWnd() override;
  void AddStockWndToBuf(const StockUserInfo* stock) override;
  void GetMaxMinPercent(int from, int to);
  int CalcMaxDownUpPercent() override;
  double GetMaxPercent() override { return m_dMaxPercent; }
  double GetMinPercent() override { return m_dMinPercent; }
  // An overlay's bars from the bar file, in the page's period with its ex-rights mode; 1
  // when bars were read.
  int ReadOverlay(AnalisysObjData* data);
  // The overlay's current bars on the main set's dates, holes (date 0x7FFFFFFF) where it
  // did not trade.
  void AlignOverlay(AnalisysObjData* data);
  // Axis modes 28732, 28733, 28734, 28736, 28744; 1 when the command was one of them.
  int AxisCommand(UINT command);
  // The inverse rate over every data set; the switch toggles.
  void ToggleInverseRate();
  // One data set's current bars converted at the inverse rate, in place.
  void InverseBars(AnalisysObjData* data);
  // The main set's current bars handed to the formula engine, so that the indicators read
  // the prices the figures show.
  void MainBarsToSource();

  // ---- keys, mouse, menus, cursor, box, zoom, export (CutTechAnalysis_input.cpp) ----------
  int OnKey(UINT key, UINT a, UINT b) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  // A double click on a bar of the price pane while the bar editor is shown: the bar
  // becomes the cursor's and the editor is handed this chart; 0 when it was no such click.
  int ShowsBarInEditor(CPoint pt);
  int RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  long OnSetHotDivider(UINT flags, LPARAM current) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  using CCutBase::OnOpen;
  HCURSOR GetHandleCursor(int handle) override;
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  int OnMenu(CMenu* menu) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  long MenuMsg(UINT msg, LPARAM lParam) override;
  long OnDragData(UINT kind, LPARAM record) override;
  int OnBack() override;
  void SetCursorPos(int bar, int y, CKqView* view) override;
  using CCutBase::SetCursorPos;
  void Draw(CKqBaseDC* dc) override;
  using CCutBase::Draw;
  int OutPutToFile(CString path, int mode, CWnd* wnd) override;

  int DragObj(DWORD id, UINT flags, CPoint point);
  // The drop position at a point of the view: -100 the top edge, -200 the bottom edge, a
  // splitter's or a figure's id, -1 none.
  long HotDividerAt(CPoint point);
  // What a formula drop carries (record kind 14); the expression sits at offset 8.
  struct FormulaDrop {
    int32_t m_nKind;
    int32_t m_nReserved;
    CExpression* m_pExpression;
  };
  long DropFormula(UINT kind, CExpression* expression);
  long GetIDByPoint(CPoint point, DWORD id, int& insert);
  int PointInObj(CPoint point, long* date, int wantDate);
  int ZoomInOut(int step, CKqView* view, int forced);
  void DeleteZoomList();
  // Pane descriptions: a name per pane and the further names of the same pane.
  struct PaneDescription {
    CString name;
    CStringArray more;
  };
  int UnionChart(CArray<PaneDescription*, PaneDescription*>* panes, int mode);
  int UnionChart(int paneCount);
  int SetAnaTechObj(CTechAnalysisObj* obj, CKqView* view, CDrawTechKLine* figure);
  int SetAnaTechObjEx(const CString& name, CKqView* view);
  void DrawCursorLine(CDC* dc);
  void UpdateStockBox();
  // The data box rows of a bar against a reference (0: the bar's own open).
  void GeneralBoxData(const StockDay& bar, long reference);
  // The rows without the box: what GeneralBoxData hands SetBoxData, and its layout code.
  CStringArray* MakeBoxTexts(const StockDay& bar, long reference, int& layout);
  void DrawBottom(CKqBaseDC* dc);
  void DrawMarginText(CKqBaseDC* dc);
  void InvalMargin();
  // Every redraw after a data change first lets the title rows follow the newest bar.
  void InvalObject(CKqView* view = nullptr) override;
  using CCutBase::InvalObject;
  // Without a cursor every figure's current point becomes its newest visible bar.
  void FollowNewestBar();
  // What the figures ask of the page they draw for (CDrawTechKLine::GetPageQuery); made
  // once, by the first page.
  static void InstallPageAnswers();
  void FormatTip(CString& text);
  void SetTitleText(CWnd* wnd);
  MouseTipTextInfo& GetTipInfo() { return m_tip; }

  // ---- data, requests, answers, ticks (CutTechAnalysis_data*.cpp, _ticks.cpp) -------------
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void RequestDayLineData(StockUserInfo* stock, int period, int a, int b, int sendNow, int packetIndex);
  char* GetRequest(short& length, StockUserInfo* stock, int packetIndex, int first);
  int GetLastTransDay();
  void OnUpdateData(void* data, CKqView* view) override;
  void OnHttpUpdateData(void* data, CKqView* view) override;
  void HandleDayData(AnalisysObjData* data, StockDay* bars, int count, CKqView* view, int fromDisk, int complete);
  int ReadLocalData(StockUserInfo* stock);
  void UpdateKLine(AnalisysObjData* data, CKqView* view, int recompute, int fromDisk, StockDay* tick);
  void UpExpressData(AnalisysObjData* data, CKqView* view, int recompute, int fromDisk, StockDay* tick);
  void ExRightAndMakePeriodData(AnalisysObjData* data, CKqView* view, int fromDisk);
  // The current bars afresh from the base bars: loaded, marked (items: the information
  // items to mark with, nullptr for the page's own), grouped into the page's period.
  void RemakeCurrentBars(AnalisysObjData* data, InfoDataRet* items, CKqView* view);
  void HandleNowData(CommRealTimeData* record, int minutes, CKqView* view, StockOtherData* other);
  int MakeDayData(StockDay* bar, KqStockRealTime* record, int minutes, StockOtherData* other);
  void AddAllMark(InfoDataRet* items, StockDay* bars, int count);
  void AddInfoMark(StockDay& bar);
  void AddChuQuanMark(StockDay& bar);
  void AddMemoInfoMark(StockDay& bar);
  void AddSelectMark(StockDay& bar);
  void RequestZiIndexData();
  // Information items of the instrument (the page owns them from here): the bars are
  // marked afresh, the figures updated.
  void ApplyInfoItems(InfoDataRet* items, CKqView* view);
  // An information index answer of the packet path about the page's instrument; 1 when
  // it was one.
  int TakeInfoAnswer(void* record, const DataHead* head, CKqView* view);
  void CalcFinance();
  void CalcInitFinance(CStringArray& names);
  void UpdateCostData(AnalisysObjData* data, int bar);
  // The moving-cost settings every K-line page shares (its figures draw the distribution).
  static kqmovecost::MoveCostConfig& GetMoveCostConfig();
  int IsLeftExrightDay();
  int IsRightExrightDay();
  long TimeToLong(const CTime& time);
  long TimeToLongEx(const CTime& time);
  int GetNextFirstTime(int bar, CString& text);

  // ---- fields, in their fixed order -------------------------------------------------------
  int32_t m_nPeriod = 6;
  int32_t m_nVolumeDivisor = 1;
  int32_t m_nPriceUnit = 1000;
  int16_t m_nPriceDecimal = 2;
  int32_t m_nCursor = -1;
  int32_t m_nZoom = -1;
  CArray<ZoomInAndOutData*, ZoomInAndOutData*> m_ayZoom;
  CString m_strPeriodName;
  CDrawTechKLine* m_pCurrent = nullptr;
  CDrawTechKLine* m_pRTarget = nullptr;
  CDrawTechKLine* m_pDefTarget = nullptr;
  int32_t m_nRequested = 0;
  int32_t m_nReload = 0;
  int32_t m_nBarsComplete = 0;
  ReqDayData m_reqDay = {};
  uint8_t m_cStyleByte = 0;
  int32_t m_nHistoryGate = 0;
  int16_t m_nFigureCount = 0;
  CArray<CDragObjManager*, CDragObjManager*> m_ayPane;
  int32_t m_nKeptMinus1 = -1;
  int32_t m_nHorzLine = -1;
  RECT m_rcTips = {0, 0, 0, 0};
  int32_t m_nCleared = 0;
  MouseTipTextInfo m_tip;
  CArray<AnalisysObjData*, AnalisysObjData*> m_ayData;
  AnalisysObjData* m_pMainData = nullptr;
  int32_t m_nChangeMark = -1;
  CDrawTechKLine* m_pKLine = nullptr;
  CDrawTechKLine* m_pBottom = nullptr;
  int16_t m_nInfoState = 0;
  StockDayMarkPtrManager* m_pMarkPool = nullptr;
  InfoDataRet* m_pInfoData = nullptr;
  CArray<ChuQuanData*, ChuQuanData*> m_ayChuQuan;
  CArray<ZetInfoIndex*, ZetInfoIndex*> m_ayMemo;
  void* m_pSelectList = nullptr;
  double m_dMaxPercent = 50.0;
  double m_dMinPercent = -50.0;
  int8_t m_cFinance = 0;
  int8_t m_cInverseRate = 0;
  char m_cStepChar = 0;  // the character a handled indicator-stepping key still sends
  int8_t m_cIndexOverlay = 0;
  float m_fScale[2] = {1.0f, 1.0f};
  CStringArray m_aySavedPanes;

  // The one bar editor of every K-line page (command 28729, made by the host view), null
  // while none is open; the editor clears it when its window goes.
  static CWnd* s_pDataEditor;
  // The main bar count the overlays were last aligned to.
  int32_t m_nAlignedCount = 0;
};
