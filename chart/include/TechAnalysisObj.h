// CTechAnalysisObj: the indicator object a K-line figure owns and deletes. It holds the
// output lines of one formula (or, in CTechAnalysisKLine, stands for the price bars, and in
// CTechAnalysisMIKE for the MIKE levels), the extremes of the last computed range, the
// parameter and curve tables and the flags word that the painters and the hit test read.
#pragma once

#include <afxtempl.h>
#include <evalcore/expression.h>

#include <cstdint>

#include "ChartTypes.h"
#include "KLineChartParam.h"

class CDrawTechKLine;
class CGraphics;
struct StockDay;

// Bits of the flags word. The low byte is the formula type; the high bits are selection
// marks that the scale's selection test ORs in and nothing in the chart library clears.
enum : DWORD {
  TECH_TYPE_MASK = 0xFF,
  TECH_NO_SIGNAL_COLOUR = 0x1,  // left out of the signal colouring of the bars
  TECH_CONDITION = 0x2,
  TECH_TRADING_SYSTEM = 0x4,
  TECH_COLOUR_BARS = 0x8,  // also: drawn over the price pane
  TECH_SELECTED_CONDITION = 0x20000000,
  TECH_SELECTED_COLOUR_BARS = 0x40000000,
  TECH_SELECTED_TRADING_SYSTEM = 0x80000000,
};

// The empty markers of the extremes: a maximum search starts below every value, a minimum
// search above.
inline constexpr double TECH_EMPTY_MAX = -2147483648.0;
inline constexpr double TECH_EMPTY_MIN = 2147483647.0;

// The kinds of indicator object.
inline constexpr int32_t TECH_KIND_FORMULA = 3;
inline constexpr int32_t TECH_KIND_MIKE = 5;

// Commands an indicator object answers itself.
inline constexpr UINT TECH_CMD_COPY_DATA = 28719;
inline constexpr UINT TECH_CMD_PARAMETERS = 28721;

// Comparisons of a value with a double, and division by an integer (the extra data of the
// result is never shared).
inline bool operator>(const ZetDrawData& a, double b) { return a.m_dData > b; }
inline bool operator<(const ZetDrawData& a, double b) { return a.m_dData < b; }
inline bool operator>=(const ZetDrawData& a, double b) { return a.m_dData >= b; }
inline bool operator<=(const ZetDrawData& a, double b) { return a.m_dData <= b; }
inline ZetDrawData operator/(const ZetDrawData& a, int divisor) {
  ZetDrawData r;
  r.m_dData = a.m_dData / divisor;
  return r;
}

#pragma pack(push, 1)
// What a finance formula's drawing keeps between the extreme search and the painters;
// it begins with the number of drawable lines the last search found.
struct TechDrawParam {
  int16_t m_nValidCount = 0;
};
#pragma pack(pop)

class CTechAnalysisObj : public CObject {
  DECLARE_SERIAL(CTechAnalysisObj)

 public:
  CTechAnalysisObj();
  ~CTechAnalysisObj() override;
  CTechAnalysisObj(const CTechAnalysisObj&) = delete;
  CTechAnalysisObj& operator=(const CTechAnalysisObj&) = delete;

  // A new object for the name (compared without case): the price-bar names make a
  // CTechAnalysisKLine of their chart kind; any other name a formula object, or null when
  // klineOnly is non-zero. A null name always makes a formula object. The caller owns it.
  static CTechAnalysisObj* GetTechAnalysisObj(const char* name, int klineOnly);

  // ---- virtual operations, in their fixed order ------------------------------------------
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext& dc) const override { (void)dc; }
  virtual BOOL IsKindOfThis();
  virtual void SetPeriod(const char* period);
  // Opens the parameter window; non-zero when the user accepted it.
  virtual int OnOpen();
  // The title row at a bar; returns the pixel x where it ends (0 without a figure).
  virtual int DrawExplainText(CKqBaseDC* dc, CDrawTechKLine* figure, int bar, int x, int y, int unused, int selected);
  virtual void CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset);
  virtual void CalcCurMaxMinValue(CDrawTechKLine* figure, int begin, int end);
  // The largest parameter: the bars the formula needs before its first value.
  virtual int GetMaxParam();
  virtual void CalculateValue(StockDay* bars, int begin, int end);
  virtual void Draw(CKqBaseDC* dc, const CRect& rect, CDrawTechKLine* figure, int begin, int count);
  virtual int SaveToClipboard();
  // Forwards to the axis object when there is one.
  virtual void SetYRefParam(CGraphics* axis, double yMin, double yMax, double third, double reference, int unit,
                            int decimals, int seventh, CKqBaseDC* dc);
  virtual CDispMaxMinValue* GetCurMinValue();
  virtual CDispMaxMinValue* GetCurMaxValue();
  virtual void SetDefColor(ColorProperty* colour);
  virtual ColorProperty* GetDefColor();
  virtual int GetType();
  virtual void SetType(int type);
  virtual BOOL IsType(int type);
  // The line under the point, or -1; with flag 0x4000 the address of a new record
  // (result, line) that the caller frees.
  virtual long GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags, int extra);
  virtual long MenuMsg(UINT command, LPARAM param);
  virtual int AeraCopyData(CDrawTechKLine* figure);
  virtual BOOL IsJadewingMike();
  // Non-zero for the price-bar object, which the signal colouring skips.
  virtual BOOL IsPKLine();

  // ---- formula binding and sizing --------------------------------------------------------
  // 1 when bound to the formula of that name and type (1, 2, 4 or 8), else 0.
  int UpDate(const char* name, int type);
  int UpDate(CExpression* expression);
  void Create(const char* name, int, int, int);
  // Sizes the lines (the MIKE object: its seven curves) for count bars.
  void SetValueNumber(int count);
  void SetDataSize(int count);
  void DeleteData();
  // Frees every line, table, buffer and curve and empties the extremes.
  void DestroyObj();

  // ---- accessors -------------------------------------------------------------------------
  CString GetPeriod() const;
  CString GetName() const { return m_nameProperty.m_strName; }
  CNameProperty* GetNameProperty() { return &m_nameProperty; }
  int GetDataCount() const { return m_nDataSize; }
  int GetCurves() const { return m_nCurveCount; }
  int32_t* GetCurveData(int index) const;
  int GetSize() const { return static_cast<int>(m_ayLine.GetSize()); }
  short GetValidCount() const { return m_drawParam.m_nValidCount; }
  TechDrawParam* GetDrawParam() { return &m_drawParam; }
  void SetActive(int active) { m_dwActive = static_cast<DWORD>(active); }
  int GetActive() const { return m_dwActive != 0 ? 2048 : 0; }
  void SetPKLine(CDrawTechKLine* figure) { m_pPKLine = figure; }
  CDrawTechKLine* GetPKLine() const { return m_pPKLine; }
  BYTE IsFinanceType(DWORD) const { return m_bFinance; }
  void* GetDataBuffer(int which) const;

  void AddStyle(DWORD bits) { m_dwStyle |= bits; }
  void RemoveStyle(DWORD bits) { m_dwStyle &= ~bits; }
  void SetStyle(DWORD style) { m_dwStyle = style; }
  DWORD IsStyle(DWORD bits) const { return m_dwStyle & bits; }
  DWORD GetStyle() const { return m_dwStyle; }

  // The formula of the name and the type of the name property, null when none.
  CExpression* GetExpress();
  // The output line at the index, null unless 0 <= index < the line count.
  CLineProperty* GetDataAt(int index) const;
  CArray<CLineProperty*, CLineProperty*>* GetLines() { return &m_ayLine; }

  // ---- extremes --------------------------------------------------------------------------
  // Minimum first.
  void GetMaxMinValue(ZetDrawData& min, ZetDrawData& max) const;
  ZetDrawData GetSelfMinValue() const { return m_dMin; }
  ZetDrawData GetSelfMaxValue() const { return m_dMax; }
  // The own extreme, or, in a pane whose objects share one scale, the least (greatest) of
  // the price bars and the overlays, in the asking object's units; 0 while nothing is known.
  double GetMinValue() const;
  double GetMaxValue() const;
  // On a percentage axis the value of the percentage over the first visible open; else as
  // above.
  double GetMinValue(CDrawTechKLine* figure, double percent);
  double GetMaxValue(CDrawTechKLine* figure, double percent);

  // ---- texts and export ------------------------------------------------------------------
  // The parameters' current values, "5,10,20"; empty without an expression.
  static CString GetParamString(CExpression* expression);
  CString GetOutToFileTitle(const char* separator);
  CString GetOutToFileData(int bar, const char* separator);

  // The nearest int32, halves away from zero.
  static int trimdouble(double x);

 protected:
  // The settings section of the per-period parameters: the formula name, at most 15
  // characters.
  void SetParamKey(const char* name);
  // Deletes the lines from position first to the end.
  void RemoveLinesFrom(int first);
  // count curves of size entries each, zeroed, in their own global blocks (the old ones freed).
  void AllocCurves(int count, int size);
  void FreeCurves();
  // The own extreme, or the one shared across a price pane (max selects which).
  double CombinedExtreme(bool max);
  // The text of the copied rows; empty when the figure has no bars.
  CString ClipboardText(CDrawTechKLine* figure);
  // The text of the visible bars, and the first and last dates copied.
  CString AreaText(CDrawTechKLine* figure, long& firstDate, long& lastDate);

  DWORD m_dwStyle = 0;
  int32_t m_nKind = 3;
  char m_szParamKey[16] = {};
  char m_szPeriod[16] = {};
  CString m_strShortName;
  CNameProperty m_nameProperty;
  ColorProperty m_defColor;
  COLORREF m_lInvertColor = 0;
  CArray<CLineProperty*, CLineProperty*> m_ayLine;  // owned
  int32_t m_nDataSize = 0;
  ZetDrawData m_dMax;
  ZetDrawData m_dMin;
  int32_t m_nParamCount = 0;
  int32_t* m_pParam = nullptr;      // owned, new[]
  int32_t m_nCurveCount = 0;
  int32_t** m_ppCurve = nullptr;    // owned table, new[]; each curve a locked global block
  void* m_pBuffer[2] = {};          // owned, new char[]
  DWORD m_dwActive = 0;
  BYTE m_bFinance = 0;
  CDrawTechKLine* m_pPKLine = nullptr;
  TechDrawParam m_drawParam;
};

// The price-bar indicator: candles, OHLC bars, the close line and the other chart kinds.
class CTechAnalysisKLine : public CTechAnalysisObj {
  DECLARE_SERIAL(CTechAnalysisKLine)

 public:
  CTechAnalysisKLine();
  ~CTechAnalysisKLine() override;

  void SetPeriod(const char* period) override;
  int OnOpen() override;
  void CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset) override;
  void CalcCurMaxMinValue(CDrawTechKLine* figure, int begin, int end) override;
  void CalculateValue(StockDay* bars, int begin, int end) override;
  void Draw(CKqBaseDC* dc, const CRect& rect, CDrawTechKLine* figure, int begin, int count) override;
  CDispMaxMinValue* GetCurMinValue() override { return m_pMinValue; }
  CDispMaxMinValue* GetCurMaxValue() override { return m_pMaxValue; }
  void SetDefColor(ColorProperty* colour) override { m_pDefColor = colour; }
  ColorProperty* GetDefColor() override { return m_pDefColor; }
  int GetType() override;
  void SetType(int type) override;
  // True for -1 (any kind) and for its own kind.
  BOOL IsType(int type) override;
  long GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags, int extra) override;
  BOOL IsPKLine() override { return 1; }

  CKLineChartParam* GetChartParam() { return &m_chartParam; }

 protected:
  CDispMaxMinValue* m_pMinValue = nullptr;  // owned: the lowest bar of the visible range
  CDispMaxMinValue* m_pMaxValue = nullptr;  // owned: the highest
  ColorProperty* m_pDefColor = nullptr;     // borrowed
  CKLineChartParam m_chartParam;
};

// The MIKE support and resistance levels, computed from the bars without the formula engine:
// seven curves (resistance 1-3, support 1-3, the close) over the parameter N.
class CTechAnalysisMIKE : public CTechAnalysisObj {
  DECLARE_SERIAL(CTechAnalysisMIKE)

 public:
  enum { kCurves = 7, kDefaultN = 25 };
  CTechAnalysisMIKE();
  ~CTechAnalysisMIKE() override;

  int OnOpen() override;
  void CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset) override;
  void CalculateValue(StockDay* bars, int begin, int end) override;
  void Draw(CKqBaseDC* dc, const CRect& rect, CDrawTechKLine* figure, int begin, int count) override;
  using CTechAnalysisObj::DrawExplainText;
  // ---- virtual operations appended here ------------------------------------------------
  // Draws nothing.
  virtual int DrawExplainText(CKqBaseDC* dc, const CRect& rect, int a, int b, int c, int d, int e);
};
