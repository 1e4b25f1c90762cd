// The small panels beside an index page. CCutRMajorIndexTech (index K-line page): the
// index title, its quote form and a small intraday chart of the index; a double click on
// the chart lets it fill the space below the title and back. CCutRMajorIndexTrend (index
// trend pages) and CCutRMajorIndexADLBBI (the breadth pages): the index name, its quote
// form and the list of its member stocks; a double click on a row opens that stock.
//
// Bodies in panels/index/CutRMajorIndex.cpp.
#pragma once

#include "CutBase.h"
#include "PanelChildren.h"

class CCutStockTrend;
class CDrawRIndexForm;
class CDrawRStockTick;
class CDrawRStockTitle;
class CDrawTitle;

class CCutRMajorIndexTech : public CCutBase {
 public:
  CCutRMajorIndexTech(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutRMajorIndexTech() override;

  void Serialize(CArchive&) override {}
  // Deletes the title, the chart and the form, each once.
  void Delete() override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  // Toggles the chart over the whole space below the title; always 0.
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  int OnKey(UINT, UINT, UINT) override { return 0; }
  void RequestData() override {}
  // Appends the form's and the chart's requests; none of its own.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  int SetStockInfo(const StockUserInfo* stock) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int AddObjToView(CKqView* view, int self) override;
  using CCutBase::AddObjToView;
  void RemoveObjFromView(CKqDrawObj* obj, int self) override;
  CString GetKqHelpID(CPoint pt);
  void GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out) { m_children.Collect(out); }

  CDrawRStockTitle* GetTitle() const { return m_pTitle; }
  CDrawRIndexForm* GetIndexForm() const { return m_pIndexForm; }
  CCutStockTrend* GetTrend() const { return m_pTrend; }
  // The small chart's maximised state is the trend page's own.
  int IsTrendMax() const;

 private:
  CDrawRStockTitle* m_pTitle = nullptr;
  CDrawRIndexForm* m_pIndexForm = nullptr;
  CCutStockTrend* m_pTrend = nullptr;
  // The chart's own maximised state comes with the trend pages; the panel keeps its own.
  kr::chart::PanelChildren m_children;
};

class CCutRMajorIndexTrend : public CCutBase {
 public:
  CCutRMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutRMajorIndexTrend() override;

  void Serialize(CArchive&) override {}
  void Delete() override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  // Opens the stock of the member row under the point.
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  void RequestData() override {}
  // The member list's request as the result.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  int SetStockInfo(const StockUserInfo* stock) override;
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int AddObjToView(CKqView* view, int self) override;
  using CCutBase::AddObjToView;
  void RemoveObjFromView(CKqDrawObj* obj, int self) override;
  CString GetKqHelpID(CPoint pt);
  void GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out) { m_children.Collect(out); }

  CDrawRIndexForm* GetIndexForm() const { return m_pIndexForm; }
  CDrawTitle* GetNameTitle() const { return m_pNameTitle; }
  CDrawRStockTick* GetTick() const { return m_pTick; }
  int GetTitleHeight() const { return m_nTitleHeight; }

 protected:
  CRect TitleHitRect() const;

  CDrawRIndexForm* m_pIndexForm = nullptr;
  CDrawTitle* m_pNameTitle = nullptr;
  int m_nTitleHeight = 0;
  CDrawRStockTick* m_pTick = nullptr;
  kr::chart::PanelChildren m_children;
};

// The same panel on the breadth pages: the member request goes into the arrays, and a
// click on the name asks the host for the index page.
class CCutRMajorIndexADLBBI : public CCutRMajorIndexTrend {
 public:
  CCutRMajorIndexADLBBI(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutRMajorIndexADLBBI() override;

  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
};
