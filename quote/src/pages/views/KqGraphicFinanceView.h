// CKqGraphicFinanceView: the finance graphic page of one stock. Nineteen items of its yearly
// reports as bar charts, three charts one above the other under a strip naming the stock,
// moved through by the view's own scroll bar. The view asks the quote server for the
// stock's report history itself (0x0802) and keeps one report a year.
#pragma once

#include <cstdint>

#include "ZetScrollBar.h"
#include "pages/cutpage/ViewCutPage.h"

class CKqGraphicFinanceFigure;
struct tagUnitItem;

namespace kr::quote::financegraphic {

constexpr uint16_t kRequestType = 0x0802;
constexpr int kRequestLength = 28;
constexpr int kRecordLength = 160;
// Where the answer's report count and its first report stand.
constexpr int kCountAt = 16;
constexpr int kRecordsAt = 20;
constexpr int kItemCount = 19;

// The item ids in the order the page shows them; a report's value of id k is at 4 × k.
extern const int kItems[kItemCount];
// The name and unit of an item id (1 to 39); null outside.
const char* ItemName(int id);
const tagUnitItem* ItemUnit(int id);
COLORREF BarColour(int position);

// The 28-byte request for the stock key at packet index; the requester key at 4.
void BuildRequest(uint8_t* out, const CodeInfo& code, uint8_t packetIndex, uint32_t requester);

// The reports of an answer of received bytes to keep, one a year: the last report of each
// year, in the answer's order, read only as far as whole reports lie in the bytes (whatever
// the count at 16 says). Their offsets go into out, at most kMaxReports; the number of them,
// 0 for an answer with no reports (or of another type: the caller checks the head).
constexpr int kMaxReports = 512;
int YearlyReports(const uint8_t* data, size_t received, int* out);

}  // namespace kr::quote::financegraphic

class CKqGraphicFinanceView : public CViewCutPage {
  DECLARE_DYNCREATE(CKqGraphicFinanceView)

 public:
  CKqGraphicFinanceView();
  ~CKqGraphicFinanceView() override;

  void OnDraw(CDC* pDC) override;
  void DrawPageBack(CDC* pDC) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnInitialUpdate() override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT, CPoint) override {}
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnContextMenu(CWnd*, CPoint) override {}
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  // The page's picture only, into a file the export dialog names.
  void ExportToFile() override;
  // The frame's refresh at the end of the start-up (28704) asks again: the frame's collection
  // of requests gets none from this page, and a page opened before the code tables came has
  // found no stock yet.
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;

  // The mixin's side: the view sends its request itself and asks none through the frame.
  void RequestData() override { RequestFinanceData(); }
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  CString GetTitle() override { return "财务图示"; }
  void GetClientRect(RECT* rc) override;
  void SetStock(StockUserInfo* stock) override { SetStock(stock, 1); }

  // ---- own operations -------------------------------------------------------------------
  virtual int GetTitleHeight();
  virtual int DeleteFigures();
  virtual CKqGraphicFinanceFigure* CreateFigure();
  // 1 when a request went out.
  virtual int RequestFinanceData();
  virtual void DrawPage(CDC* pDC);
  // Null: the client less the title strip. 0 after a full layout.
  virtual int LayoutFigures(const CRect* pArea);
  virtual void SetStock(StockUserInfo* pStock, int bRequest);

  // The scroll codes of a vertical scroll (SB_LINEUP … SB_BOTTOM).
  void ScrollItems(UINT nCode, UINT nPos);
  int GetTopItem() const { return m_nTopItem; }
  int GetFigureCount() const { return (int)m_ayFigures.GetSize(); }
  CKqGraphicFinanceFigure* GetFigure(int i) const { return m_ayFigures[i]; }
  // The yearly reports kept, oldest first.
  int GetReportCount() const { return (int)m_ayFinance.GetSize(); }
  const uint8_t* GetReport(int i) const { return static_cast<const uint8_t*>(m_ayFinance[i]); }
  StockUserInfo* GetOwnStock() const { return m_pOwnStock; }
  CZetScrollBar& GetScrollBar() { return m_wndScroll; }
  // Who shows the tip over a chart (tests put their own); null: the chart settings' tip.
  static inline void (*ShowTip)(CPoint point, const CString& title, const CString& text) = nullptr;

 protected:
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  void FreeReports();
  // The page description's stock in the code tables (by key, else by code alone), or null.
  StockUserInfo* FindPageStock();
  void UpdateScrollBar();
  void EmptyFigure(CKqGraphicFinanceFigure* figure, const CRect& cell);

  int m_nFigureRows = 3;
  int m_nFigureCols = 1;
  CFont m_fontName;
  CFont m_fontCode;
  COLORREF m_crCodeText = 0x00C0C0;
  COLORREF m_crNameText = 0xC0C000;
  COLORREF m_crTitleBack = 0xFF000000;
  int m_bMemDC = 1;
  int m_nTopItem = 0;
  int m_nPageStep = 3;
  int m_nFigureDrawMode = 3;
  CArray<CKqGraphicFinanceFigure*, CKqGraphicFinanceFigure*> m_ayFigures;
  int m_nItemCount = kr::quote::financegraphic::kItemCount;
  StockUserInfo* m_pOwnStock = nullptr;
  CPtrArray m_ayFinance;
  CRect m_rcTitle;
  CZetScrollBar m_wndScroll;
  // The packet index of this view's last request: its answer is known by it.
  int m_nAskIndex = -1;
  // Set by the first sizing: scrolling waits for it.
  bool m_bSized = false;
};
