// CCutMajorIndexADLBBI: the intraday page region of a market index with one breadth pane
// under its price and volume: the advance/decline line (page types 21 and 30), the
// long/short indicator (22 and 31) or the buy/sell power (23 and 32).
//
// Bodies: pages/index/CutMajorIndexADLBBI.cpp (creation, layout, titles, cursor and keys),
// pages/index/CutMajorIndexADLBBI_data.cpp (requests, answers, pushes).
#pragma once

#include <cstdint>

#include "CutBase.h"

// Forward declarations suffice because the class holds these types by pointer. A source file that
// calls into one of them or deletes one needs its full definition first, since deleting an
// incomplete type can skip its destructor.
class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawTBuySellPower;
class CDrawTMajorIndexADL;
class CDrawTBBI;
class CDrawTechKLine;
struct DrawFenShiData;
struct FenShiUpdateData;

// The breadth pane follows the page type: type 22, for example, calls for the long/short figure
// and its values. All figure pointers and arrays start null, so code that handles every page type
// must test a pointer before using it.
class CCutMajorIndexADLBBI : public CCutBase {
  DECLARE_SERIAL(CCutMajorIndexADLBBI)

 public:
  CCutMajorIndexADLBBI();
  // The page type comes in as an argument here; the default constructor has none to take, and the
  // field then starts at 0, which is none of the six page types.
  CCutMajorIndexADLBBI(const CRect& rect, CKqView* view, const StockUserInfo* stock, int pageType);
  ~CCutMajorIndexADLBBI() override;

  void Default();
  int Create(const StockUserInfo* stock, CKqView* view);

  int SetStockInfo(const StockUserInfo* stock) override;
  // The stock is a reference to a pointer, so the call can redirect the caller's pointer. The
  // length is a short, which limits one reported request to 32767 bytes.
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void RequestData() override;
  void OnUpdateData(void* data, CKqView* view) override;
  // The view paints its objects in order, the page after its figures: the page's own
  // ink goes over them.
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void Draw(CKqBaseDC* dc) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  using CCutBase::SetCursorPos;
  // The using declaration above keeps the base class's other overloads callable; without it this
  // override would hide them by name.
  void SetCursorPos(int pos, int n, CKqView* view) override;
  void DrawMultiTitle(void* dc, CArray<CToptextType<double>*, CToptextType<double>*>* titles) override;
  void ShowTitle(int show) override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  HCURSOR GetHandleCursor(int handle) override;
  void Serialize(CArchive& ar) override;
  // The selected child's help id when one is selected, else the page's own.
  CString GetKqHelpID(CPoint point) const;

  int GetPageType() const { return m_nPageType; }
  uint16_t GetRequestType() const { return m_nRequestType; }
  CDrawTMajorIndexTrend* GetMainFigure() const { return m_pMain; }
  CDrawTVolume* GetVolumeFigure() const { return m_pVolume; }
  CDrawTechKLine* GetBottom() const { return m_pBottom; }
  CDrawTBuySellPower* GetBuySellFigure() const { return m_pBuySell; }
  CDrawTMajorIndexADL* GetADLFigure() const { return m_pADL; }
  CDrawTBBI* GetBBIFigure() const { return m_pBBI; }
  int GetPointCount() const { return m_nPoints; }
  int GetValidCount() const { return m_nValid; }
  // This and the array getters below hand out the page's own buffers, not copies. Callers must not
  // free them, and must allow for null.
  const DrawFenShiData* GetPrices() const { return m_pPrice; }
  const int32_t* GetVolumes() const { return m_pVolumes; }
  const int32_t* GetADL() const { return m_pADLValues; }
  const int32_t* GetLongShort() const { return m_pBBIValues; }
  const int32_t* GetBuy() const { return m_pBuyValues; }
  const int32_t* GetSell() const { return m_pSellValues; }
  // Starts at -1, which is no valid array index, so check it before reading a minute with it.
  int GetCursor() const { return m_nCursor; }
  int GetZoom() const { return m_nZoom; }

 private:
  void SetPoints(int points);
  void FreeArrays();
  void UpdateFigures(int start, int32_t high, int32_t low, CKqView* view);
  void EmptyFigures(CKqView* view);
  // The breadth pane takes its series of the update.
  void UpdateBottom(FenShiUpdateData& update, CKqView* view);
  void MergeAnswer(const DataHead* head, int length, CKqView* view);
  void MergePush(const DataHead* head, CKqView* view);
  void DrawCursorLineAt(int point, CKqBaseDC* dc);
  void FillBox(int point);
  int ZoomBy(int step);

  CDrawTMajorIndexTrend* m_pMain = nullptr;
  CDrawTVolume* m_pVolume = nullptr;
  CDrawTBuySellPower* m_pBuySell = nullptr;
  CDrawTMajorIndexADL* m_pADL = nullptr;
  CDrawTBBI* m_pBBI = nullptr;
  CDrawTechKLine* m_pBottom = nullptr;
  int m_nPoints = 0;
  // Each array is a pair of global memory handle and typed pointer. Freeing takes the handle, and
  // the pointer must be reset with it or it would dangle.
  HGLOBAL m_hPrice = nullptr;
  DrawFenShiData* m_pPrice = nullptr;
  HGLOBAL m_hVolumes = nullptr;
  int32_t* m_pVolumes = nullptr;
  HGLOBAL m_hADL = nullptr;
  int32_t* m_pADLValues = nullptr;
  HGLOBAL m_hBBI = nullptr;
  int32_t* m_pBBIValues = nullptr;
  HGLOBAL m_hBuy = nullptr;
  int32_t* m_pBuyValues = nullptr;
  HGLOBAL m_hSell = nullptr;
  int32_t* m_pSellValues = nullptr;
  int m_nValid = 0;
  int32_t m_lReference = 0;
  // A double holds whole numbers exactly up to 2^53, well past the 2147483647 that an int32_t
  // volume entry can reach.
  double m_dLastVolume = 0;
  int m_nCursor = -1;
  int m_nZoom = -1;
  // Null while nothing is selected. Clear it before the object it points to is destroyed.
  CKqDrawObj* m_pSelected = nullptr;
  uint16_t m_nRequestType = 0;

 public:
  // Public, unlike the other fields. Assigning it runs no code, so figures and arrays already made
  // stay as they are.
  int m_nPageType = 0;

 private:
  // Four 64-bit words, 256 bits in all, cleared at construction.
  uint64_t m_issued[4] = {};
};
