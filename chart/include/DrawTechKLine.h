// CDrawTechKLine: the figure of one indicator over the bars of one data set (the price
// pane, the volume pane and every indicator pane of a K-line page). It lays the bars out at
// a cell width chosen from the zoom tables, or spreads a fixed number of points over the
// width in the intraday layout; it zooms (cell width), scrolls (first visible bar) and
// chooses the vertical range from its indicator.
//
// Bodies by concern: DrawTechKLine.cpp (construction, defaults, accessors, vertical
// range, mapping), DrawTechKLine_zoom.cpp (zoom and scroll), DrawTechKLine_layout.cpp
// (the layout rules as plain functions, below).
#pragma once

#include <functional>
#include <vector>

#include "FigureRecords.h"
#include "Graphics.h"
#include "KqMinuteFigure.h"

class CTechAnalysisObj;
class AnalisysObjData;
class CSaveChuQuan;
class CExpression;
class CKLineChartParam;
struct StockDay;
struct InterzoneData;
class CKLineChartParam;
class CCutTechAnalysis;
struct InfoIndex;
struct CDrawParam;

#pragma pack(push, 1)
// What a page hands OnUpdate: the bars, and which of them changed.
struct OnUpdateRecord {
  uint16_t m_nKind;     // kOnUpdateRealTime, or any other value for a data load
  int32_t m_nCount;     // bars
  int32_t m_nFirst;     // the first changed bar
  StockDay* m_pDay;     // not owned
};
#pragma pack(pop)
// The last bars changed in real time.
constexpr uint16_t kOnUpdateRealTime = 0x0A01;

// The interval statistics of a range of bars; dates yyyymmdd.
struct InterzoneData {
  int32_t m_lBeginDate = 0;  // -1 (with the end -1): the last box zoom
  int32_t m_lEndDate = 0;
  int32_t m_lReserved[2] = {};  // the statistics windows' own words
  // From here on cleared before a fill.
  uint32_t m_lCode = 0;      // the code value of the analysis data
  int32_t m_lWord = 0;       // its first word
  int32_t m_nCount = 0;
  int32_t m_lFirstOpen = 0;
  CTime m_tmFirst;
  int32_t m_lHigh = 0;
  CTime m_tmHigh;
  int32_t m_lLow = 0;
  CTime m_tmLow;
  int32_t m_lLastClose = 0;
  CTime m_tmLast;
  int32_t m_lPrevClose = 0;
  double m_dAmount = 0;
  double m_dVolume = 0;
  double m_dClose = 0;
  double m_dCapital = 0;
  // The drawing value the statistics windows may hang on the range; nothing in the client
  // hangs a record on it, so a copy owns nothing.
  ZetDrawData m_drawData{2147483647.0, nullptr};
};

// The layout rules, free of windows: widths, positions, grid rows and the first bar.
namespace klinelayout {

constexpr int kZoomLevels = 17;
// The cell width of the zoom level that fits every bar into the width.
constexpr float kFitAllWidth = 0.01f;

struct Horizontal {
  int cells = 0;
  float cell = 0;
  float body = 0;
  // cells + 1 entries when there are cells; the last one's index is the chart's right edge.
  std::vector<DrawPointInfo> points;
};

struct Vertical {
  int count = 0;
  int height = 0;
};

// Body of a cell width taken from a zoom table, given the body held so far.
float BodyForTableWidth(float cell, float heldBody, bool finance);
// Body of a cell width set by a zoom request.
float BodyForZoomWidth(float cell);
// A body wider than 1 with an even whole part loses a pixel so that the wick is centred.
float CentreBody(float body);
// Whole cells of a width in the usable width; 0 for a zero width.
int CellsFor(int usableWidth, float cell);
// Bars from the left at a fixed cell width; the fit-all body (kFitAllWidth) with data
// spreads dayCount bars (2-pixel cells without days) over the width.
Horizontal LayoutBars(int chartLeft, int chartRight, float cell, float body, int dayCount, bool haveDays);
// Bars at a fixed cell width with the last on the chart's right edge.
Horizontal LayoutBarsFromRight(int chartLeft, int chartRight, float cell, float body);
// A fixed number of points spread over the width; no cells without points.
Horizontal LayoutIntraday(int chartLeft, int chartRight, int points);
// Time marks of an intraday layout without a stock: about every 30th point.
std::vector<int> PlainTimeMarks(int points);
// Grid band count and height; evenCount lowers an odd count by one.
Vertical VerticalCells(int chartHeight, int fixedCount, int count, int cellHeight, bool evenCount,
                       bool zeroWhenNone);
// y of each horizontal grid line, bottom first; empty without bands.
std::vector<int> GridRows(int chartTop, int chartBottom, int count);
// The first visible bar that keeps the current bar in view and the window full.
int FirstPointFor(int first, int current, int cells, int bars);
// First bar limited to 0 .. bars - 1.
int ClampFirst(int first, int bars);

}  // namespace klinelayout

class CDrawTechKLine : public CKqMinuteFigure {
  DECLARE_SERIAL(CDrawTechKLine)

 public:
  // Cell widths by zoom level; the first fits every bar into the width.
  static float g_fKLineWidth[klinelayout::kZoomLevels];
  // Cell widths by zoom level for finance figures.
  static float g_fMultiChartWidth[klinelayout::kZoomLevels];
  // Where the right button last went down on the vertical axis.
  static CPoint m_ptMouseRDown;

  // For the class factory.
  CDrawTechKLine();
  // An indicator pane: by name, or from the expression when one is given; other is a
  // K-line of the same page whose current and first points are taken.
  CDrawTechKLine(const CRect& rect, const CRect& margin, CString name, int zoomIndex, CDrawTechKLine* other,
                 CExpression* expression);
  // mode -1 makes the intraday layout.
  CDrawTechKLine(const CRect& rect, const CRect& margin, int mode, int zoomIndex);
  // The move-cost panel.
  explicit CDrawTechKLine(int);
  ~CDrawTechKLine() override;
  CDrawTechKLine(const CDrawTechKLine&) = delete;
  CDrawTechKLine& operator=(const CDrawTechKLine&) = delete;

  // ---- virtual operations added here, in their fixed order --------------------------------
  virtual void DrawRightTitle(CKqBaseDC* dc, CRect& rect);
  virtual void DrawRight(CKqBaseDC* dc, CRect& rect);
  virtual void MoveRight(const CRect& rect);
  virtual ZetDrawData GetVerBeginValue();
  virtual ZetDrawData GetVerEndValue();
  // With instruments overlaid on a percent axis: this price figure's range in its own
  // prices, the pane's shared percent range about its first visible open.
  bool PercentRange(ZetDrawData& minimum, ZetDrawData& maximum);
  virtual int GetVerBeginPos();
  virtual int GetVerEndPos();
  virtual void DrawVerAxes(CKqBaseDC* dc);
  virtual int Scroll(CKqView* view, int delta, jwRefMouseMsg* msg);
  virtual int CalculateValue(CArray<CWnd*, CWnd*>* windows, int n);
  virtual int CalculateValue(CArray<CWnd*, CWnd*>* windows, void* data);
  virtual int GetInterzoneData(InterzoneData* data);
  virtual int CaclUpDownPercent(double& up, double& down, double reference);

  // ---- overrides ------------------------------------------------------------------------
  BOOL IsKindOfThis() override;
  void SetHoriPoints(int points) override;
  float GetMinutePos(int index) override;
  CPoint ValueToDoc(CDoublePoint point, DrawLineParam* param) override;
  using CKqMinuteFigure::ValueToDoc;
  int GetHoriPos(CPoint point, int exact) override;
  void RecalAxisScalePos() override;
  void GetInvalidRect(int from, int to, CRect& rect) override;
  using CKqMinuteFigure::GetInvalidRect;
  int Zoom(CPoint start, CPoint end, jwRefMouseMsg* msg) override;
  int ZoomByPoint(ZoomInAndOutData* record) override;
  int CreateVerPos(ZetDrawData minimum, ZetDrawData maximum, jwRefMouseMsg* msg) override;
  int PlanMove(UINT button, CPoint start, CPoint end, jwRefMouseMsg* msg) override;
  CTechAnalysisObj* GetTechAnaObj() override { return m_pTechObj; }

  // ---- data updates, indicators, interval statistics ------------------------------------
  // Takes new or changed bars (an OnUpdateRecord); visibleOnly limits a real-time
  // recalculation to the visible bars.
  void OnUpdate(void* update, CKqView* view, int visibleOnly);
  // Replaces the indicator (the old one is deleted) and takes its range; 0 for null.
  int SetTechAnaObj(CTechAnalysisObj* obj, CKqView* view, long, short);
  void SetPeriod(const char* period, CKqView* view);
  void SetAnaPeriod(const char* period);
  void OnOpen(int handle, CKqView* view) override;
  // Calculates the indicator over every bar, takes its range from the first point (from 0
  // while the view drags) and repaints; what a new indicator, period or parameter needs.
  void RecalcIndicator(CKqView* view);
  // Bars still missing for the cells and the longest indicator parameter of the chart.
  int GetNeedDataNumber();
  // Highest high and lowest low of bars from..to-1; the maximum, 0 when nothing was found
  // (the minimum then 0 too).
  long GetMaxMinPrice(int from, int to, long max, ZetDrawData& min);
  // The highest high and lowest low with their bars; the parameter record (when given)
  // takes the volume total and starts a new paint of the range.
  void GetMaxMinPrice(int from, int to, CDispMaxMinValue& min, CDispMaxMinValue& max, CKLineChartParam* param);
  long GetMaxMinVolume(int from, int to, long max, ZetDrawData& min);
  // The open of the first valid visible bar; 2147483647 when there is none.
  long GetFirstOpenPrice();
  // The bar of a date, or -1 with nearest the last bar before it (-1 when none); -2 without
  // data.
  int FindDate(long date, long& nearest);
  int GetCycNum(long from, long to) override;

  // ---- set-up ---------------------------------------------------------------------------
  void Default(CString name, int zoomIndex, CDrawTechKLine* other, CExpression* expression);

  int GetFirstPoint() const { return m_nFirstPoint; }
  // The point after the last visible bar.
  int GetLastPoint() const;
  int GetHoriCellNum() const { return m_nHoriCellNum; }
  StockDay* GetPKLineData() const { return m_pDay; }
  int GetDayCount() const;
  float GetCellWidth() const { return m_fCellWidth; }
  float GetBodyWidth() const { return m_fBodyWidth; }
  int GetPendingFirstPoint() const { return m_nPendingFirst; }
  void SetPendingFirstPoint(int first) { m_nPendingFirst = first; }
  void SetTianQuanData(CSaveChuQuan* data) { m_pChuQuan = data; }
  void SetAnalisysData(AnalisysObjData* data) { m_pAnalysis = data; }
  AnalisysObjData* GetAnalisysData() const { return m_pAnalysis; }
  // x of a bar when it is visible, else -1.
  float GetDataPos(int index);
  // The finance figures take the wider width table.
  int IsFinance() const;
  // The current point as the zoom requests read it.
  int GetCurrentPoint() const { return m_nCurrentPoint; }

  // ---- zoom -----------------------------------------------------------------------------
  int IsZoom(int index);
  // How many more bars the view needs for the new width.
  int SetHoriCellWidth(int index, CKqView* view, CDrawTechKLine* other, int cells);
  int RightHoriMove(ZoomInAndOutData* record);

  // ---- scroll ---------------------------------------------------------------------------
  void ScrollTo(CKqView* view, int first);
  void ScrollBy(CKqView* view, int delta);
  void ScrollBy(CKqView* view, UINT step);
  void SetCurrentPoint(int index, CKqView* view, CKqBaseDC* dc);

  // ---- vertical range -------------------------------------------------------------------
  int LongToVertPos(double value);
  // Each truncated towards zero; the indicator is not asked.
  void GetVertValueRange(long& minimum, long& maximum);

  // ---- drawing, cursor, tips, mouse, menus (DrawTechKLine_draw.cpp, _mouse.cpp, _menus.cpp)
  using CKqMinuteFigure::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  // The price bars from..to-1 through the scale's candle routine in the four K-line colours.
  void DrawKLine(CKqBaseDC* dc, CRect& rect, int from, int to, CKLineChartParam* param);
  // One output line of the indicator: value i in screen cell i, coloured by bar first + i.
  void DrawGraphic(DWORD kind, CKqBaseDC* dc, ColorProperty* colour, const ZetDrawData* values, double maximum,
                   double minimum, int first, int count, int part, CDrawParam* param, short lineId = -1);
  // The cell of the output line under the point, or -1.
  int SelDrawGraphic(CPoint point, DWORD kind, const ZetDrawData* values, int first, int count, int part,
                     CDrawParam* param, DWORD flags);
  // The cell of the price bar under the point, or -1.
  int GetSelKLine(CPoint point, int from, DWORD flags);
  void DrawTianQuanMark(CKqBaseDC*) {}
  void DrawCurExplainText(CKqBaseDC* dc);
  CRect GetExplaintRect();
  int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) override;
  int GetDataTipByPoint(MouseTipTextInfo* info, int n, CPoint& pt);
  // The data index of the bar under the point, -1 for none.
  int PointInDrawKLine(CPoint point, int wholeHeight);
  int IsUp(int index);
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  // 0 outside the areas the figure answers for; 1 when it took the click.
  int IsInExplainRect(UINT flags, CPoint point, jwRefMouseMsg* msg);
  // Holds the hand cursor until a button is released; 1 when one was pressed meanwhile.
  int InExplainRect(CKqView* view, CPoint point);
  long MenuMsg(UINT id, LPARAM lParam) override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  void SetActive(int active);
  int GetActive();
  void SetMainTitle(CString name) override;
  void SetType(int type);
  BOOL IsType(int type);
  DWORD IsViewStyle(DWORD bits);

  // What the figure asks of the page its data set belongs to. The K-line page installs the
  // answers; without them the figure acts as on a page that shows no cost data, marks no
  // periods and keeps no memos.
  struct PageQuery {
    std::function<int(CCutTechAnalysis*)> showsMoveCost;
    // The first bar after `bar` that starts a new period, -1 for none.
    std::function<int(CCutTechAnalysis*, int bar)> nextPeriodBar;
    std::function<CRect(CCutTechAnalysis*)> periodRect;
    std::function<int(CCutTechAnalysis*)> inverseRate;
    // The page's current bar, -1 for none.
    std::function<int(CCutTechAnalysis*)> currentBar;
    std::function<std::vector<CString>(CCutTechAnalysis*, long date)> memos;
    std::function<CGraphics::MoveCostConfig*(CCutTechAnalysis*)> moveCost;
    // Operator button 64.
    std::function<int(CCutTechAnalysis*, int button)> operatorButton;
    // Share capital for the turnover line, 0 when unknown.
    std::function<double(CCutTechAnalysis*)> capital;
    // The information titles of a bar with an information mark, and its first index.
    std::function<std::vector<CString>(CCutTechAnalysis*, int bar)> infoTitles;
    std::function<InfoIndex*(CCutTechAnalysis*, int bar)> infoIndex;
    // The instruments overlaid on the main one.
    std::function<int(CCutTechAnalysis*)> overlayCount;
  };
  static PageQuery& GetPageQuery();

  // What command 28713 posts to the main window (message 1124): the formula window opens on
  // the zoomed range of the stock. The receiver deletes it.
  struct FormulaWindowRequest {
    int32_t m_nCode = 2384;
    int32_t m_lFirstDate = 0;
    int32_t m_lLastDate = 0;
    StockUserInfo* m_pStock = nullptr;
  };

 protected:
  // The tip of the indicator at a bar, hit on the line given (null for the price bars).
  void FillTip(MouseTipTextInfo& info, int bar, CLineProperty* hit);
  // The indicator tries to take hold of a line at the point; 1 when it did.
  int GrabLine(CPoint point);

 public:

 protected:
  // Builds the indicator (by expression or name), binds it and takes its range.
  void MakeIndicator(CString name, CExpression* expression);
  // The chart rectangle inside the scale's margins. A figure without the price-bar
  // indicator takes the reported height times heightFactor as its vertical cell height.
  CRect ChartArea(int heightFactor = 2);
  // Has the scale take its margins, measured on the view's prepared context while the view
  // has a window; the reported height comes back in the top of the result.
  CRect MeasureMargins();
  void StoreHorizontal(const klinelayout::Horizontal& h);
  void StoreVertical(int chartTop, int chartBottom, bool zeroWhenNone);
  void FeedScale(const CRect& chart);
  // Re-ranges the indicator over the visible bars (all bars when whole is set) and
  // answers its extremes.
  void RangeIndicator(int whole, ZetDrawData* minimum, ZetDrawData* maximum);
  void TakeIndicatorRange();
  int IsRightZoom() const;
  int IsFromBottom() const;
  // The K-line figures of the chart this figure is drawn on (itself when alone).
  void ChartFigures(CArray<CDrawTechKLine*, CDrawTechKLine*>& out);
  void SendKeyDown(WPARAM code, ZoomInAndOutData* record);
  // The restoring record of the figure's zoom record, made once and overwritten after.
  void KeepRestore(uint8_t code, int point);
  // Every figure of the drag-object groups that hold this figure's id scrolls.
  void ScrollGroups(CKqView* view, int delta, uint8_t code, bool firstOnly);

  // ---- fields, in their fixed order -----------------------------------------------------
  StockDay* m_pDay = nullptr;                // not owned
  CTechAnalysisObj* m_pTechObj = nullptr;    // owned
  int m_nFirstPoint = 0;
  float m_fCellWidth = 0;
  float m_fBodyWidth = 0;
  int m_nPendingFirst = -1;
  CSaveChuQuan* m_pChuQuan = nullptr;        // not owned
  AnalisysObjData* m_pAnalysis = nullptr;    // not owned
};

// Teaches the scale to find a K-line figure, its indicator and the indicator's extremes.
void InstallKLineAccess();
