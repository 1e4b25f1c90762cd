// The chart modules of the company-information window: the small intraday trends of the
// bottom left (深指, 沪指 and the stock's 走势), the quote page with its daily chart
// (行情分析) and the daily chart with the current finance formula (图形分析).
#pragma once

#include "info/f10/F10ModulePage.h"
#include "pages/views/ViewQuote.h"

namespace kr::quote::f10 {
// The page type and second word a quote or graph module opens with: 36 for an index, 105
// otherwise; the second word keeps its high bytes, its low word's low byte from the given
// description (6 without one, or always 6 when bFixedPeriod), its high word's low byte 1.
struct ChartPage {
  int nPageType;
  long nOptions;
};
ChartPage ChartPageFor(bool bIndex, long nOwnOptions, const PageViewInfo* pGiven, bool bFixedPeriod);
// The instrument a trend module shows: the index of 深指 and 沪指, else the description's.
StockUserInfo* TrendStockOf(int nModule, const PageViewInfo& info);
}  // namespace kr::quote::f10

class CViewLittleQuote : public CViewQuote, public CF10ModulePage {
  DECLARE_DYNCREATE(CViewLittleQuote)

 public:
  // The style the window's bottom-left view gives its modules.
  static constexpr DWORD kBottomLeftStyle = 0x10000;
  static constexpr int kTrendPage = 96, kTrendOptions = 48;

  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  int ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo* pInfo,
                  CArray<StockUserInfo*, StockUserInfo*>* pList) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CInfoQuote : public CViewQuote, public CF10ModulePage {
  DECLARE_DYNCREATE(CInfoQuote)

 public:
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  int ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo* pInfo,
                  CArray<StockUserInfo*, StockUserInfo*>* pList) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CViewGraphAnalyse : public CViewCutPage, public CF10ModulePage {
  DECLARE_DYNCREATE(CViewGraphAnalyse)

 public:
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  int ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo* pInfo,
                  CArray<StockUserInfo*, StockUserInfo*>* pList) override;
  // The finance formulas the chart computes: the shared one, read when empty.
  const CStringArray& GetFormulas() const { return m_ayFormulas; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CStringArray m_ayFormulas;
};
