// CCutRMainManager: the panel beside a chart page. It owns up to four panels (the bottom
// tab area and the three small index panels), keeps one of them current for the page
// kind, and passes layout, input, requests and stock changes on to it; it draws nothing.
#pragma once

#include "CutBase.h"
#include "KqView.h"

class CCutRBottom;
class CCutRMajorIndexTech;
class CCutRMajorIndexTrend;
class CCutRMajorIndexADLBBI;

class CCutRMainManager : public CCutBase {
  DECLARE_SERIAL(CCutRMainManager)

 public:
  CCutRMainManager();
  CCutRMainManager(CKqView::CutAtTimePageType kind, const StockUserInfo* stock, CKqView* view);
  ~CCutRMainManager() override;

  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  void Delete() override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int OnCursor(UINT flags, CPoint pt) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  StockUserInfo* GetStock() override;
  // The current panel's parts go into the view; the panel itself does not. 1.
  int AddObjToView(CKqView* view, int self) override;
  using CCutBase::AddObjToView;
  void RequestData() override {}
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void ShowTitleEx(int show) override;
  long MenuMsg(UINT msg, LPARAM lParam) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  void* GetDynNewsData() override;
  using CCutBase::Draw;
  void Draw(CKqBaseDC*) override {}
  int SetStockInfo(const StockUserInfo* stock) override;
  int ReSize(const CRect& rect, CKqView* view, int n) override;
  void OnUpdateData(void* data, CKqView* view) override;
  CString GetKqHelpID(CPoint pt);

  // Switches to the panel of a page kind; 0.
  int SetType(int kind);
  // The page kind it shows.
  int GetType() const { return m_nPageType; }
  // 0 when the market group moved since the last call (the host rebuilds the panel), else
  // whether the kind is the stored one.
  int IsWhatType(int kind, short marketType);
  int IsShowRightTab() const;
  CCutRBottom* GetRightChart() const { return m_pRightBottom; }
  CKqDrawObj* GetRightChart(int tab);
  int ChangeTabType(int tab);
  // 0 for the same instrument (or a missing one), else -1 or 1 by the first differing byte.
  int IsInStock(const StockUserInfo* stock);

  CCutBase* GetCurChart() const { return m_pCurChart; }
  CCutRMajorIndexTech* GetIndexTech() const { return m_pIndexTech; }
  CCutRMajorIndexTrend* GetIndexTrend() const { return m_pIndexTrend; }
  CCutRMajorIndexADLBBI* GetIndexADLBBI() const { return m_pIndexADLBBI; }
  // Every object the manager's panels own: what a view must not free itself.
  void GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out);

 protected:
  void Create(const StockUserInfo* stock);
  CCutBase* ChoosePanel(int kind, bool splitTest);
  template <class T>
  T* Make(T*& slot);
  void Leave();
  void Enter();

  int m_nPageType = CKqView::PageNone;
  CCutRBottom* m_pRightBottom = nullptr;
  CCutRMajorIndexTech* m_pIndexTech = nullptr;
  CCutRMajorIndexTrend* m_pIndexTrend = nullptr;
  CCutRMajorIndexADLBBI* m_pIndexADLBBI = nullptr;
  CCutBase* m_pCurChart = nullptr;
  short m_nLastMarketType = 0;
};
