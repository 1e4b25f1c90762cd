// CDrawSpread: the price-volume distribution of one instrument's trading day beside a
// chart. A price scale centred on the previous close and, for every price traded, two
// bars from a centre line: the volume that traded at the bid to the right in the falling
// colour, the volume that traded at the ask to the left in the rising colour. A cursor,
// moved by keys, the wheel or a click, picks one price, which the header then shows with
// its two volumes. The day's tick answer builds the bins; pushed ticks and pushed quotes
// keep them current.
//
// Bodies in panels/spread/: DrawSpread.cpp (bins, binding, requests, answers),
// DrawSpread_paint.cpp (scale and paint), DrawSpread_input.cpp (keys, wheel, click).
#pragma once

#include <cstdint>
#include <vector>

#include "KqDrawObj.h"
#include "QuoteRecords.h"

class CKqBaseDC;

class CDrawSpread : public CKqDrawObj {
 public:
  // Header forms the host chooses with SetObjectStyle.
  enum : unsigned short { kLongHeader = 0x1000, kShortHeader = 0x2000 };
  // Style bits the chart sets or reads.
  enum : DWORD { kNoBins = 0x100, kTotalsPush = 0x400, kHistory = 0x800000 };
  // Which side of a bin a point or a bar belongs to.
  enum Side : int { kBidSide = 1, kAskSide = 2 };

  // One price traded today: volumes in shares.
  struct Bin {
    int32_t price;
    int64_t bid;
    int64_t ask;
    bool operator==(const Bin&) const = default;
  };
  // What HandleData adds: ticks of an answer (full: the bins are rebuilt) or of a push,
  // as they lie in the answer (24 bytes each, not necessarily aligned).
  struct Ticks {
    int count = 0;
    bool full = false;
    const void* ticks = nullptr;
  };

  CDrawSpread(const CRect& rect, const CRect& margins);
  ~CDrawSpread() override;

  void Serialize(CArchive&) override {}
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  StockUserInfo* GetStock() override { return m_pOwnStock; }
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void OnOpen(int, CKqView*) override {}
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  // The 12 x 12 square about a handle, in document coordinates.
  virtual CRect GetHandleRect(int handle, CKqView* view);
  void OnUpdateData(void* data, CKqView* view) override;

  void SetObjectStyle(unsigned short bits) { m_dwStyle |= bits; }
  using CKqDrawObj::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stock, int count, CKqView* view);
  void ResetFenJiaTuData();
  void HandleData(const Ticks& data, CKqView* view, long reference);
  void SetVertCellHeight(int height);
  void SetHoriCellWidth(int width);
  void SetVertCellNum(int n, int fixed);
  void SetHoriCellNum(int n, int fixed);

  // ---- what the area and the tests read ------------------------------------------------
  const std::vector<Bin>& GetBins() const { return m_bins; }
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }
  const CRect& GetChartRect() const { return m_rcChart; }
  int32_t GetTopPrice() const { return m_lTopPrice; }
  int32_t GetBottomPrice() const { return m_lBottomPrice; }
  int32_t GetCentrePrice() const { return m_lCentre; }
  int32_t GetMaxDiffValue() const { return m_lMaxDiff; }
  int64_t GetMaxVolume() const { return m_lMaxVolume; }
  int GetBarWidth() const { return m_nBarWidth; }
  bool IsCursorMode() const { return m_bCursor; }
  int GetCursorIndex() const { return m_nCursor; }
  int GetLastIndex() const { return m_nLastIndex; }
  // The bar's y of bin i at the last paint, -1 when it was not drawn.
  int GetBarY(int i) const { return i >= 0 && i < (int)m_ayBinY.size() ? m_ayBinY[i] : -1; }
  // A price as the scale prints it, in the instrument's decimals.
  CString FormatPrice(int32_t price) const;
  // The bid and ask of a pushed quote record of the stock's market, none (false) when the
  // record is too short to hold them.
  static bool QuoteBidAsk(short marketType, const char* record, int size, int32_t& price, uint32_t& total,
                          int32_t& bid, int32_t& ask);

 protected:
  int64_t GetMaxValue() const;
  int64_t GetMinValue() const;
  int32_t GetMaxDiff() const;
  void SetCursorPos(int index, CKqView* view);
  void ResetMinRect();
  void RecalAxisScalePos();
  void DrawAxis(CKqBaseDC* dc, const CRect& clip);
  void DrawAxisFrame(CKqBaseDC* dc);
  void DrawVertScale(CKqBaseDC* dc, const CRect& clip);
  void DrawHoriScale(CKqBaseDC* dc);
  double DocToValue(int y) const;
  CPoint ValueToDoc(int32_t price, int64_t volume, int side) const;
  void DrawFenJiaVol(CKqBaseDC* dc);
  void SetVolLineWidth();
  bool FindPrice(int32_t price, int& position) const;
  void DrawCursorLine(CKqBaseDC* dc);
  void DrawBiaoZuText(CKqBaseDC* dc);
  void ChangeScale();
  void ChartFromRect(const CRect& rect);
  int CentreX() const;
  void Invalidate(CKqView* view);

  CRect m_rcChart;
  CRect m_rcMargin;
  int32_t m_lCentre = 0;
  int32_t m_lTopPrice = 0;
  int32_t m_lBottomPrice = 0;
  int64_t m_lMaxVolume = 0;
  int64_t m_lMinVolume = 0;
  int32_t m_lMaxDiff = 0;
  int m_nRowHeight = 18;
  int m_nRows = 0;
  int m_nColWidth = 36;
  int m_nCols = 0;
  bool m_bRowsFixed = false;
  bool m_bColsFixed = false;
  int m_nBarWidth = 1;
  int m_nLineWidth = 1;
  long m_lPriceUnit = 1000;
  short m_nDecimals = 2;
  long m_lHand = 100;
  uint32_t m_lLastTotal = 0;
  // A push adds only to the bins of a day answer of the same instrument.
  bool m_bHaveDay = false;
  double m_dPriceStep = 0;
  double m_dVolPerCol = 0;
  std::vector<int> m_ayColX;
  std::vector<int> m_ayRowY;
  std::vector<int32_t> m_ayRowPrice;
  std::vector<int> m_ayBinY;
  std::vector<int32_t> m_ayBinPrice;
  std::vector<int32_t> m_ayPrices;
  std::vector<int64_t> m_ayBid;
  std::vector<int64_t> m_ayAsk;
  std::vector<Bin> m_bins;
  bool m_bCursor = false;
  int m_nCursor = 0;
  int m_nLastIndex = 0;
  StockUserInfo* m_pOwnStock = nullptr;
};
