// The chart modules of the company-information window.
#include "info/f10/F10ChartViews.h"

#include <cstring>

#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "info/InfoModule.h"
#include "info/f10/F10Modules.h"
#include "info/finance/InfoModuleTables.h"
#include "pages/cutpage/CutPageStock.h"

IMPLEMENT_DYNCREATE(CViewLittleQuote, CViewQuote)
IMPLEMENT_DYNCREATE(CInfoQuote, CViewQuote)
IMPLEMENT_DYNCREATE(CViewGraphAnalyse, CViewCutPage)

namespace kr::quote::f10 {

// Example: own options 0x12345678 and a given low byte of 0x08 make low 0x5608 and high 0x1201, so
// the word is 0x12015608. With bFixedPeriod it would be 0x12015606.
ChartPage ChartPageFor(bool bIndex, long nOwnOptions, const PageViewInfo* pGiven, bool bFixedPeriod) {
  const unsigned own = (unsigned)nOwnOptions;
  const unsigned period = bFixedPeriod || !pGiven ? 6u : ((unsigned)pGiven->m_nOptions & 0xFFu);
  const unsigned low = (own & 0xFF00u) | period;
  const unsigned high = ((own >> 16) & 0xFF00u) | 1u;
  return {bIndex ? 36 : 105, (long)((high << 16) | low)};
}

// The two index modules ignore the description and take their stock from a page type. The others
// look the description's code up, and the result is null when neither lookup knows it.
StockUserInfo* TrendStockOf(int nModule, const PageViewInfo& info) {
  if (nModule == 30762) return const_cast<StockUserInfo*>(CStockManager::GetCodeFromPageType(26));
  if (nModule == 30761) return const_cast<StockUserInfo*>(CStockManager::GetCodeFromPageType(17));
  // Market and code together are tried first, as the same code can occur in more than one market;
  // the code alone is the fallback.
  CodeInfo code{};
  code.m_marketType = (short)info.m_nMarket;
  std::memcpy(code.m_code, info.m_szCode, sizeof code.m_code);
  if (const StockUserInfo* s = CKqBaseMainFrame::GetStockUserInfo(&code, 0)) return const_cast<StockUserInfo*>(s);
  // The code may fill its array without a terminating zero, so the length is bounded by the
  // array's size.
  const CString text(info.m_szCode, (int)strnlen(info.m_szCode, sizeof info.m_szCode));
  return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfoOnly(text));
}

}  // namespace kr::quote::f10

namespace {
using namespace kr::quote::f10;

// The quote and graph modules: the page takes the description's instrument and its page
// type and word by the instrument's kind, then opens with its stocks kept.
template <class Base>
int OpenChartPage(Base* page, PageViewInfo* given, bool bFixedPeriod) {
  PageViewInfo* own = page->CKqView::GetPageInfo();
  if (!own) return 0;
  // ChangeChartStock passes the page's own description back in. Nothing needs copying then, and
  // memcpy must not be given overlapping memory.
  if (given && given != own) {
    own->m_nMarket = given->m_nMarket;
    std::memcpy(own->m_szCode, given->m_szCode, sizeof own->m_szCode);
  }
  const CString code(own->m_szCode, (int)strnlen(own->m_szCode, sizeof own->m_szCode));
  const StockUserInfo* stock = CStockManager::GetStockUserInfoOnly(code);
  // The stock is looked up after the instrument was copied, so the page type fits the new
  // instrument. When the given description is the page's own, its period byte simply stays.
  const ChartPage chart = ChartPageFor(stock && IsIndexLike(stock), own->m_nOptions, given, bFixedPeriod);
  own->m_nPageType = chart.nPageType;
  own->m_nOptions = chart.nOptions;
  // The list is copied before the page opens, because it belongs to the page, and is put back
  // after the opening.
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  if (CKqView::StockArray* kept = page->GetAyStock()) stocks.Copy(*kept);
  PageViewInfo open = *own;
  // The call names Base on purpose: a plain CreatePage would reach the derived override, which
  // calls this function again without end.
  page->Base::CreatePage(&open, 1, 1, nullptr, 0);
  page->SetSize(CRect(), -1);
  if (!stocks.IsEmpty()) page->AddPageStock(own, &stocks, -1);
  if (CKqChildFrame* frame = page->GetChildFrame()) frame->SetActCutView(page, 1);
  return 0;
}

// The chart modules show the instrument they are given, whether a tab was chosen or the
// frame's instrument changed, and open their page on it again.
template <class Page>
int ChangeChartStock(Page* page, StockUserInfo* stock) {
  if (!stock) return 0;
  PageViewInfo* own = page->CKqView::GetPageInfo();
  // The stock goes into the page's description first, since CreatePage takes its instrument from
  // there.
  if (own) kr::quote::cutpage::PutStock(*own, stock);
  page->CreatePage(own, 1, 1, nullptr, 0);
  return 1;
}
}  // namespace

// ---- 深指, 沪指, 走势 ------------------------------------------------------------------------

int CViewLittleQuote::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  // Without the bottom-left style the page opens as an ordinary quote page, with the caller's page
  // type and options.
  if (!IsViewStyle(kBottomLeftStyle)) return CViewQuote::CreatePage(info, build, activate, toolbar, trend);
  CKqChildFrame* frame = GetChildFrame();
  if (!info || !frame) return 0;
  // Worked on as a copy: the caller's description stays as it was, and info may be the page's own,
  // which is overwritten below.
  PageViewInfo page = *info;
  page.m_nPageType = kTrendPage;
  page.m_nOptions = kTrendOptions;
  StockUserInfo* stock = TrendStockOf(GetModuleId(), page);
  if (stock) kr::quote::cutpage::PutStock(page, stock);
  *CKqView::GetPageInfo() = page;
  // The base class is told not to activate the page; that is done below, once the stock is set.
  const int result = CViewQuote::CreatePage(&page, build, 0, toolbar, trend);
  if (stock && build) SetStock(stock);
  if (activate) frame->SetActCutView(this, 0);
  return result;
}

int CViewLittleQuote::ChangeStock(StockUserInfo* pStock, int, PageViewInfo*,
                                  CArray<StockUserInfo*, StockUserInfo*>*) {
  // The index trends keep their index.
  if (GetModuleId() == 30761 || GetModuleId() == 30762) pStock = TrendStockOf(GetModuleId(), *CKqView::GetPageInfo());
  return ChangeChartStock(this, pStock);
}

LRESULT CViewLittleQuote::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Module operations are answered with -1 here and do not reach the quote page.
  if (message == g_InfoModuleOperateMessage && message != 0) return -1;
  return CViewQuote::WindowProc(message, wParam, lParam);
}

// ---- 行情分析 ------------------------------------------------------------------------------

int CInfoQuote::CreatePage(PageViewInfo* info, int, int, void*, int) { return OpenChartPage<CViewQuote>(this, info, false); }

int CInfoQuote::ChangeStock(StockUserInfo* pStock, int, PageViewInfo*, CArray<StockUserInfo*, StockUserInfo*>*) {
  // The flags and the list are ignored: a tab choice and a change of the frame's instrument both
  // reopen the page.
  return ChangeChartStock(this, pStock);
}

LRESULT CInfoQuote::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_InfoModuleOperateMessage && message != 0) return -1;
  return CViewQuote::WindowProc(message, wParam, lParam);
}

// ---- 图形分析 ------------------------------------------------------------------------------

int CViewGraphAnalyse::CreatePage(PageViewInfo* info, int, int, void*, int) {
  // CreatePage runs again at every change of stock, so the list is emptied first or it would grow
  // by one formula each time. It is filled before the page opens, so the opening page already
  // finds its formula.
  m_ayFormulas.RemoveAll();
  m_ayFormulas.Add(ReadLastFinFormula());
  // With true the period byte is 6 whatever the caller's description says.
  return OpenChartPage<CViewCutPage>(this, info, true);
}

int CViewGraphAnalyse::ChangeStock(StockUserInfo* pStock, int, PageViewInfo*,
                                   CArray<StockUserInfo*, StockUserInfo*>*) {
  return ChangeChartStock(this, pStock);
}

LRESULT CViewGraphAnalyse::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_InfoModuleOperateMessage && message != 0) return -1;
  return CViewCutPage::WindowProc(message, wParam, lParam);
}
