// CCutMulIndex: the multi-index page region (page types 24 and 33): six indices of one
// market as intraday lines in a grid of three columns and two rows, with a common cursor.
//
// Bodies: pages/index/CutMulIndex.cpp; what it shares with the Shanghai/Shenzhen page in
// pages/index/IndexGrid.h.
#pragma once

#include <cstdint>

#include "CutBase.h"

class CDrawTMajorIndexTrend;
namespace indexpage {
struct GridLines;
}
struct DrawFenShiData;

// The minute line of one index on a page of several.
struct IndexLine {
  int32_t m_nReserved = 0;
  int32_t m_lReference = 0;  // the index's previous close
  int32_t m_nCount = 0;
  HGLOBAL m_hPoints = nullptr;
  DrawFenShiData* m_pPoints = nullptr;
  int32_t m_nCapacity = 0;
  // The Shanghai/Shenzhen page's volumes.
  int32_t m_lLastVolume = 0;
  HGLOBAL m_hVolumes = nullptr;
  int32_t* m_pVolumes = nullptr;
};

class CCutMulIndex : public CCutBase {
  DECLARE_SERIAL(CCutMulIndex)

 public:
  static constexpr int kIndices = 6;

  CCutMulIndex();
  CCutMulIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutMulIndex() override;

  void Default();
  int Create(const StockUserInfo* stock, CKqView* view);
  // Copies the market's six indices after the page stock's kind begins.
  void ChooseStocks(const StockUserInfo* stock);
  void SetFigStockInfo();
  char* GetSingleReq(const StockUserInfo* stock, CDrawTMajorIndexTrend* figure, int index, short& length, int option);
  int GetIndexByCode(const CodeInfo* code);
  int GetIndexByHead(const DataHead* head);
  int ZoomInOut(int step, CKqView* view);

  int MoveTo(const CRect& rect, CKqView* view) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  // The view paints its objects in order, the page after its figures: the page's own
  // ink goes over them.
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void Draw(CKqBaseDC* dc) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  using CCutBase::SetCursorPos;
  void SetCursorPos(int pos, int n, CKqView* view) override;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void Serialize(CArchive& ar) override;
  void ShowTitle(int show) override;
  void OnUpdateData(void* data, CKqView* view) override;
  // Sets the figures again; 0.
  int SetStockInfo(const StockUserInfo* stock) override;

  int IsLoaded() const { return m_nLoaded; }
  const StockUserInfo& GetIndexStock(int i) const { return m_stocks[i]; }
  CDrawTMajorIndexTrend* GetIndexFigure(int i) const { return m_pFigures[i]; }
  const IndexLine& GetLine(int i) const { return m_lines[i]; }
  int GetCursor() const { return m_nCursor; }
  int GetZoom() const { return m_nZoom; }

 private:
  // What the shared grid code works on.
  indexpage::GridLines Grid();
  void FreeLines();

  CDrawTMajorIndexTrend* m_pFigures[kIndices] = {};
  IndexLine m_lines[kIndices];
  int m_nLoaded = 0;
  char m_cReserved[16] = {};
  CDrawTMajorIndexTrend* m_pCurrent = nullptr;
  int m_nZoom = -1;
  int m_nCursor = -1;
  StockUserInfo m_stocks[kIndices];
  uint64_t m_issued[4] = {};
};
