// The price figures of the intraday trend pages: CDrawTStockTrend (price line, average line
// or the ETF lines, the price axis on the left and the percent axis on the right) and
// CDrawTStockTrendAdd (an instrument overlaid on the main price figure in its own colour).
// A figure computes no series: the page hands them in a FenShiUpdateData; the figure fixes
// its range, invalidates what changed and draws.
//
// Bodies: figures/intraday/DrawTStockTrend.cpp (update, scale modes, mapping, interval
// statistics), DrawTStockTrend_draw.cpp (drawing), DrawTStockTrendAdd.cpp.
#pragma once

#include <functional>

#include "DrawTechKLine.h"
#include "FenShiUpdateData.h"
#include "MarketRecords.h"

class ETFDataGroup;
struct DrawFenShiData;

class CDrawTStockTrend : public CDrawTechKLine {
  DECLARE_SERIAL(CDrawTStockTrend)

 public:
  CDrawTStockTrend();
  // axisStyle: scale style bits of the page (margins, time axis); 0x4700 is added.
  CDrawTStockTrend(const CRect& rect, const CRect& margin, DWORD axisStyle);
  ~CDrawTStockTrend() override;

  void SetReference(int32_t reference) { m_lReference = reference; }
  int32_t GetReference() const { return m_lReference; }
  // SetStock (the element's): keeps a copy of the instrument, freed with the figure; null
  // is ignored.

  // Takes a FenShiUpdateData. shared is the page's shared scale value (may be null); the
  // instrument is not read.
  virtual void OnUpdate(void* data, double* shared, CKqView* view, StockUserInfo* stock);
  void RecalAxisScalePos() override;
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void DrawETF(double maximum, double minimum, int count);
  // set 0 exports unit, half range and reference; set 1 imports each given field and
  // redraws. 0 for a null record.
  int SameUpdate(ZetSameParam* param, int set) override;
  int GetInterzoneData(InterzoneData* data) override;
  CDoublePoint DocToValue(CPoint point, DrawLineParam* param) override;
  using CKqMinuteFigure::DocToValue;
  CPoint ValueToDoc(CDoublePoint point, DrawLineParam* param) override;
  using CKqMinuteFigure::ValueToDoc;
  int GetHoriPos(CPoint point, int exact) override;
  void SetSize(CRect rect) override;
  CString GetKqHelpID(CPoint point);
  void Serialize(CArchive& ar) override { (void)ar; }

  // Switches a page's scale mode: 0 own scale, 1 every instrument on one percent scale,
  // 2 a fixed plus or minus 10 percent. A second mode-2 request returns to mode 1 with the
  // shared value kept when mode 2 began (one saved value for the process).
  static void Empty(double* shared, char* mode, int newMode);
  // The parent trend page's shared scale value and scale mode; null without such a page.
  double* GetUnitValuePtr();
  char* GetUseSamePtr();

  // What the figure asks of the trend page it sits on. The page installs the answers;
  // without them the figure acts as one without a page.
  struct PageLink {
    std::function<double*(CKqBase* page)> unitValue;
    std::function<char*(CKqBase* page)> scaleMode;
    // The page draws the combined title of its price figure.
    std::function<void(CKqBase* page, CKqBaseDC* dc, CDrawTStockTrend* figure)> drawTitle;
    // The page fits its overlays to the price figure's chart rectangle.
    std::function<void(CKqBase* page, const CRect& chart)> resizeOverlays;
  };
  static PageLink& GetPageLink();
  // The parent when it is a trend page, else null.
  CKqBase* TrendPage() const;

  int GetHalfRange() const { return m_lHalfRange; }
  int GetPointCount() const { return m_nCount; }
  double GetUnitValue() const { return m_dUnitValue; }
  const DrawFenShiData* GetPrices() const { return m_pPrice; }
  const int32_t* GetAverages() const { return m_pAverage; }
  ETFDataGroup* GetETFGroup() const { return m_pETF; }
  // The unit the figure draws with in the scale mode of its page.
  double DrawUnit();
  // The axis range of a unit: reference -/+ half cells x unit, rounded when round is set.
  void AxisRange(double unit, bool round, long& minimum, long& maximum) const;

  // ---- fields, in their fixed order -----------------------------------------------------
  int m_bVisible = 1;
  int32_t m_lHalfRange = 0;
  int32_t m_lReference = 0;
  int32_t m_nCount = 0;
  DrawFenShiData* m_pPrice = nullptr;   // not owned
  int32_t* m_pAverage = nullptr;        // not owned
  ETFDataGroup* m_pETF = nullptr;       // not owned

 protected:
  // Invalidates from the point before start to the right edge, or the whole chart when
  // the scale changed.
  void InvalidateFrom(int start, bool scaleChanged, bool referenceChanged);
  // The lines of the price figure (average and price, or the ETF lines).
  void DrawSeries(CKqBaseDC* dc, long minimum, long maximum, int points);
  // Draws the figure's own title when no page draws it.
  void DrawOwnTitle(CKqBaseDC* dc);
  int HalfCells() const { return m_nVertCellNum / 2; }
  // Points to draw from the first visible one.
  int DrawnPoints() const;
};

class CDrawTStockTrendAdd : public CDrawTStockTrend {
 public:
  CDrawTStockTrendAdd();
  ~CDrawTStockTrendAdd() override;

  void SetSize(CRect rect) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  using CDrawTStockTrend::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

  // Unlocks and frees each buffer that is present.
  void FreeBuffers();
  int IsSelected() const { return m_nIndex == s_nSelected; }
  static void SetSelected(short index) { s_nSelected = index; }
  static short GetSelected() { return s_nSelected; }
  // item: x of the title item in the low 16 bits, its width in the high 16 bits. A hit
  // selects this overlay and redraws it; 1 on a hit.
  int TitleHitTest(DWORD item, CPoint point);

  // ---- fields, in their fixed order -----------------------------------------------------
  int32_t m_nAddCount = 0;
  // Moveable global blocks made by the page, locked; freed here.
  HGLOBAL m_hPrice = nullptr;
  HGLOBAL m_hVolume = nullptr;
  HGLOBAL m_hAverage = nullptr;
  DrawFenShiData* m_pAddPrice = nullptr;
  int32_t* m_pAddVolume = nullptr;
  int32_t* m_pAddAverage = nullptr;
  uint32_t m_lTotalVolume = 0;
  double m_dTotalAmount = 0;
  ColorProperty* m_pColor = nullptr;  // chosen by the page
  int32_t m_nIndex = 0;               // position among the page's overlays
  int32_t m_nReserved[2] = {};
  CString m_strName;

 private:
  static inline short s_nSelected = -1;
};
