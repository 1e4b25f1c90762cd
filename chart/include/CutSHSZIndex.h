// CCutSHSZIndex: the Shanghai/Shenzhen page region (page type 34): the two exchange
// indices that page types 17 and 27 name, stacked, each over its volume bars.
//
// Bodies: pages/index/CutSHSZIndex.cpp; what it shares with the multi-index page in
// pages/index/IndexGrid.h.
#pragma once

#include <cstdint>

#include "CutBase.h"
#include "CutMulIndex.h"

class CDrawTMajorIndexTrend;
class CDrawTVolume;

class CCutSHSZIndex : public CCutBase {
  DECLARE_SERIAL(CCutSHSZIndex)

 public:
  static constexpr int kIndices = 2;

  CCutSHSZIndex();
  CCutSHSZIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutSHSZIndex() override;

  void Default();
  int Create(const StockUserInfo* stock, CKqView* view);
  // The indices of page types 17 and 27, when the stock tables have both.
  void ChooseStocks();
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

  int IsLoaded() const { return m_nLoaded; }
  const StockUserInfo& GetIndexStock(int i) const { return m_stocks[i]; }
  CDrawTMajorIndexTrend* GetIndexFigure(int i) const { return m_pFigures[i]; }
  CDrawTVolume* GetVolumeFigure(int i) const { return m_pVolumes[i]; }
  const IndexLine& GetLine(int i) const { return m_lines[i]; }
  int GetCursor() const { return m_nCursor; }
  int GetZoom() const { return m_nZoom; }

 private:
  // What the shared grid code works on.
  indexpage::GridLines Grid();
  void FreeLines();

  CDrawTMajorIndexTrend* m_pFigures[kIndices] = {};
  CDrawTVolume* m_pVolumes[kIndices] = {};
  IndexLine m_lines[kIndices];
  char m_cReserved[2][16] = {};
  int m_nLoaded = 0;
  CDrawTMajorIndexTrend* m_pCurrent = nullptr;
  int m_nZoom = -1;
  int m_nCursor = -1;
  StockUserInfo m_stocks[kIndices];
  uint64_t m_issued[4] = {};
};
