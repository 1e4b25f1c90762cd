// CCutGannAnalysis: the Gann analysis page region. It shows one Gann diagram over the whole
// region, the square or the hexagon by the low byte of its descriptor's options (112 'p',
// 113 'q'), each made once and shown or hidden as the page switches, and forwards the
// mouse, the keys (Page Up/Down zoom, End the full zoom, Home and the arrows the pan), the
// tip, the menu and the parameters to it. It asks for no data of its own.
#pragma once

#include <evalcore/records.h>

#include "CutBase.h"
#include "MouseTipTextInfo.h"

class CDrawGannBase;

class CCutGannAnalysis : public CCutBase {
  DECLARE_SERIAL(CCutGannAnalysis)

 public:
  static constexpr int kPanStep = 2;

  CCutGannAnalysis();
  CCutGannAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock);
  ~CCutGannAnalysis() override;

  // Takes a copy of the page descriptor (none keeps the one it has).
  void SetPageInfo(const PageViewInfo* info);
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }
  // Shows the diagram of the descriptor for the stock; 1 with one in place.
  int Create(const StockUserInfo* stock, CKqView* view);
  CDrawGannBase* GetGann() const { return m_pGann; }

  void Delete() override;
  // The diagram takes the page's rectangle.
  int MoveTo(const CRect& rect, CKqView* view) override;
  // A new stock moves the diagram to its previous close.
  void SetStock(StockUserInfo* stock) override;
  int SetStockInfo(const StockUserInfo* stock) override;
  int HitTest(CPoint point, CKqView* view, int selected, UINT flags) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int OnKey(UINT key, UINT repeat, UINT flags) override;
  int UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) override;
  UINT GetMenuID(UINT msg, CPoint pt) override;
  int SetParame() override;
  // The page's own help key, else the diagram's.
  CString GetKqHelpID() const;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CCutBase::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

 private:
  // The start price and decimals of the stock's previous close.
  void TakeStockPrice(const StockUserInfo* stock);

  MouseTipTextInfo m_tip;
  PageViewInfo m_pageInfo;
  CDrawGannBase* m_pGann = nullptr;
};
