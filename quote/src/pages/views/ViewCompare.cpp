/*
 * Rebuilds a one-chart page without losing the instruments added for comparison. CreatePage
 * settles instrument and chart kind on the page's own description, sets the list aside, has the
 * base build from a copy, then puts the list back.
 */
#include "pages/views/ViewCompare.h"

#include <cstring>

#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "frame/KqChildFrame.h"

IMPLEMENT_DYNCREATE(CViewCompare, CViewQuote)

bool CViewCompare::IsIndexMarket(short nMarketType) {
  const int kind = nMarketType & 0xF;
  // 0x1100 passes: top nibble 1, exchange nibble 1, kind 0. 0x1106 fails on kind 6, and 0x1000
  // fails for want of an exchange.
  return ((nMarketType >> 12) & 0xF) == 1 && (nMarketType & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

void CViewCompare::OnInitialUpdate() { CViewCutPage::OnInitialUpdate(); }

int CViewCompare::CreatePage(PageViewInfo* info, int, int, void*, int) {
  PageViewInfo* own = CKqView::GetPageInfo();
  if (info && info != own) std::memcpy(&own->m_nMarket, &info->m_nMarket, sizeof(CodeInfo));
  own->m_nPageType = IsIndexMarket(own->m_nMarket) ? kIndexKLine : kKLine;
  // The compared instruments: the rebuild empties the page's list.
  StockArray kept;
  if (StockArray* list = CKqView::GetAyStock()) kept.Copy(*list);
  PageViewInfo copy = *own;
  CKqView::CreatePage(&copy, 1, 1, nullptr, 0);
  if (CKqDrawObj* chart = GetDispObj()) chart->SetKqHelpID("[图形分析]");
  SetSize(CRect(), -1);
  if (kept.GetSize() > 0) CKqView::AddPageStock(CKqView::GetPageInfo(), &kept, -1);
  if (CKqChildFrame* frame = GetChildFrame()) frame->SetActCutView(static_cast<CKqView*>(this), 1);
  return 0;
}
