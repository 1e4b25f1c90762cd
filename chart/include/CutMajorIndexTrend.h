// CCutMajorIndexTrend: the intraday page region of a market index: its price line over the
// volume bars and, on the two lead pages (types 18 and 27), the lead line and the force
// bars; information marks on the minutes that have news.
//
// Bodies: pages/index/CutMajorIndexTrend.cpp (creation, layout, titles, cursor and keys),
// pages/index/CutMajorIndexTrend_data.cpp (requests, answers, pushes, information marks).
#pragma once

#include <cstdint>

#include "CutBase.h"

class CDrawTMajorIndexTrend;
class CDrawTVolume;
struct DrawFenShiData;
class InfoDataRet;

// Copies the code; a stock-market index's "1A0001" becomes "000001" and "2A01" "399001",
// the codes the information service files them under. 1 for a stock-market index, else 0
// (also for a null argument).
int SetCodeToCode(const CodeInfo* source, CodeInfo* destination);

class CCutMajorIndexTrend : public CCutBase {
  DECLARE_SERIAL(CCutMajorIndexTrend)

 public:
  CCutMajorIndexTrend();
  CCutMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutMajorIndexTrend() override;

  void Default();
  int Create(const StockUserInfo* stock, CKqView* view);

  int SetStockInfo(const StockUserInfo* stock) override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void RequestData() override;
  void OnUpdateData(void* data, CKqView* view) override;
  void OnHttpUpdateData(void* data, CKqView* view) override;
  // The view paints its objects in order, the page after its figures: the page's own
  // ink goes over them.
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void Draw(CKqBaseDC* dc) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  using CCutBase::SetCursorPos;
  void SetCursorPos(int pos, int n, CKqView* view) override;
  void DrawMultiTitle(void* dc, CArray<CToptextType<double>*, CToptextType<double>*>* titles) override;
  int IsShowTitle() override;
  void ShowTitle(int show) override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  HCURSOR GetHandleCursor(int handle) override;
  void Serialize(CArchive& ar) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  void Active(int active) override;
  void* GetDynNewsData() override;

  // Lead pages: 18 (Shanghai) and 27 (Shenzhen), told by the view's page type.
  int IsLeadPage() const { return m_nPageType == 18 || m_nPageType == 27; }
  int GetPageType() const { return m_nPageType; }
  CDrawTMajorIndexTrend* GetMainFigure() const { return m_pMain; }
  CDrawTVolume* GetVolumeFigure() const { return m_pVolume; }
  int GetPointCount() const { return m_nPoints; }
  int GetValidCount() const { return m_nValid; }
  const DrawFenShiData* GetPrices() const { return m_pPrice; }
  const int32_t* GetVolumes() const { return m_pVolumes; }
  const int32_t* GetForces() const { return m_pForce; }
  const int32_t* GetLeads() const { return m_pLead; }
  int32_t GetReference() const { return m_lReference; }
  int GetCursor() const { return m_nCursor; }
  int GetZoom() const { return m_nZoom; }
  const StockUserInfo& GetInfoStock() const { return m_infoStock; }
  // The information marks of the page: groups of items by minute.
  InfoDataRet* GetInfoItems() const { return m_pInfoItems; }
  // Takes over the items and marks their minutes.
  void SetInfoItems(InfoDataRet* items, CKqView* view);

 private:
  void SetPoints(int points);
  void FreeArrays();
  void UpdateFigures(int start, int32_t high, int32_t low, CKqView* view);
  void EmptyFigures(CKqView* view);
  void MergeAnswer(const DataHead* head, int length, CKqView* view);
  void MergePush(const DataHead* head, CKqView* view);
  void MarkInfoMinutes();
  void DrawCursorLineAt(int point, CKqBaseDC* dc);
  void FillBox(int point);
  int ZoomBy(int step);
  // The minute with marks nearest to a point: itself or the first of point-3 .. point+2.
  int MarkedNear(int point, int search) const;
  void OpenInfo(int point, int search);

  CDrawTMajorIndexTrend* m_pMain = nullptr;
  CDrawTVolume* m_pVolume = nullptr;
  int m_nPoints = 0;
  HGLOBAL m_hPrice = nullptr;
  DrawFenShiData* m_pPrice = nullptr;
  HGLOBAL m_hVolumes = nullptr;
  int32_t* m_pVolumes = nullptr;
  HGLOBAL m_hForce = nullptr;
  int32_t* m_pForce = nullptr;  // lead pages only
  HGLOBAL m_hLead = nullptr;
  int32_t* m_pLead = nullptr;  // lead pages only
  int m_nValid = 0;
  int32_t m_lReference = 0;
  double m_dLastVolume = 0;
  double m_dAmount = 0;
  int m_nCursor = -1;
  char m_cReserved[16] = {};
  CKqDrawObj* m_pSelected = nullptr;
  int m_nZoom = -1;
  char m_cInfoRequested = 0;
  char m_cInfoReceived = 0;
  InfoDataRet* m_pInfoItems = nullptr;  // owned
  StockUserInfo m_infoStock;
  int m_nPageType = 0;
  // The packet indexes this page issued since its last fresh request: an answer carrying
  // one is the page's even after another window took a newer index.
  uint64_t m_issued[4] = {};
};
