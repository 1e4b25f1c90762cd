// CViewCutPage: the chart library's key functions as a cut page answers them, in the
// mixin's order. Most rewrite this page's description and answer 1, so that the key
// dispatch rebuilds the page from it.
#include <SysbenchMessages.h>

#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/cutpage/DetailPageType.h"
#include "pages/cutpage/ViewCutPage.h"

using kr::quote::cutpage::IsIndexStock;
using kr::quote::cutpage::PageTypeOf;
using kr::quote::cutpage::PutStock;

namespace {

constexpr int kDone = 0x400;
constexpr long kHostPage = 0x110;
// The detail page's view type.
constexpr int kDetailPage = 26023;
// The intraday trend command of a host page.
constexpr UINT kTrendCommand = 30006;
// View style of a page that '.' leaves alone.
constexpr DWORD kNoIndexCycle = 0x10000;

// Options with the low byte of the low word (the sub-kind) replaced.
int32_t WithSubKind(int32_t options, int subKind) { return (int32_t)((options & 0xFFFFFF00) | (subKind & 0xFF)); }

// The index page cycles of '/' and '.' by market.
constexpr long kShanghaiKinds[] = {0x11, 0x12, 0x15, 0x16, 0x17};
constexpr long kShenzhenKinds[] = {0x1A, 0x1B, 0x1E, 0x1F, 0x20};

}  // namespace

int CViewCutPage::OnF1Down(CViewCutPage* pPage, PageViewInfo* pInfo) {
  PageViewInfo info;
  if (pInfo) {
    info = *pInfo;
  } else {
    CViewCutPage* target = pPage;
    if (!target)
      if (CKqChildFrame* frame = GetChildFrame()) target = frame->GetActiveCutPageView();
    if (!target) return kDone;
    info = *target->CKqView::GetPageInfo();
    PutStock(info, target->GetCurStock(nullptr));
  }
  if (kr::quote::MapDetailPageType(&info, kr::quote::kDetailKeyF1)) AddTable(&info, kDetailPage, 1);
  return kDone;
}

int CViewCutPage::OnF2Down(CViewCutPage* pPage, PageViewInfo* pInfo) {
  PageViewInfo info;
  if (pInfo) {
    info = *pInfo;
  } else {
    CViewCutPage* target = pPage;
    if (!target)
      if (CKqChildFrame* frame = GetChildFrame()) target = frame->GetActiveCutPageView();
    if (!target) return kDone;
    info = *target->CKqView::GetPageInfo();
    PutStock(info, target->GetCurStock(nullptr));
  }
  if (kr::quote::MapDetailPageType(&info, kr::quote::kDetailKeyF2)) ShowInPageOfType(&info, 0, 1);
  return kDone;
}

namespace {

// F3 and F4: the leading index page of the exchange.
int LeadIndexPage(CViewCutPage* self, UINT key, long pageType) {
  if (self->IsMultiView()) {
    auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(-1));
    if (!frame) return 0;
    CViewCutPage* active = frame->GetActiveCutPageView();
    if (active && active != self) {
      active->SendMessage(WM_KEYDOWN, key, 0);
      return kDone;
    }
  }
  PageViewInfo* info = self->CKqView::GetPageInfo();
  if (info->m_nPageType == 1) return 0;
  const StockUserInfo* lead = CStockManager::GetCodeFromPageType(pageType);
  if (!lead) return 0;
  info->m_nPageType = (int32_t)pageType;
  PutStock(*info, lead);
  return 1;
}

}  // namespace

int CViewCutPage::OnF3Down(CViewCutPage*) { return LeadIndexPage(this, VK_F3, 0x12); }
int CViewCutPage::OnF4Down(CViewCutPage*) { return LeadIndexPage(this, VK_F4, 0x1B); }

int CViewCutPage::OnF5Down(CViewCutPage*) {
  // A page group's named trend and K-line pages come first; no page names them yet, so the
  // built-in switch below decides.
  PageViewInfo* info = CKqView::GetPageInfo();
  StockUserInfo* stock = GetCurStock(nullptr);
  const int32_t type = info->m_nPageType;
  if ((type >= 0x10 && type <= 0x17) || (type >= 0x19 && type <= 0x20) || type == 0x28) {
    info->m_nPageType = 0x24;
    info->m_nOptions = WithSubKind(info->m_nOptions, 6);
  } else if (type == 0x24) {
    info->m_nPageType = (int32_t)PageTypeOf(stock);
    info->m_nOptions &= (int32_t)0xFF00FF00;
  } else if (type == 0x50 || type == 0x69 || type == 0x72 || type == 0x74) {
    info->m_nPageType = 0x60;
    info->m_nOptions = WithSubKind(info->m_nOptions, 0x30);
  } else if (type == 0x60) {
    info->m_nPageType = 0x69;
    info->m_nOptions = (int32_t)((info->m_nOptions & 0xFF00FF00) | 6 | (IsMultiView() ? 0x20000 : 0));
  } else if (type == kHostPage) {
    SendMessage(WM_COMMAND, kTrendCommand, 0);
    return IsMultiType(0x100) ? -1 : 1;
  } else {
    return 0;
  }
  PutStock(*info, stock);
  return 1;
}

int CViewCutPage::OnF6Down(CViewCutPage*) {
  const PageViewInfo* own = CKqView::GetPageInfo();
  if (own->m_nPageType == 1) return kDone;
  PageViewInfo info = *own;
  CString block;
  if (CPublicData* settings = GetZetPublicData()) block = settings->GetDefSelfBlock();
  if (block.IsEmpty()) block = "自选板块";
  info.SetBlockName(block);
  info.m_nMarket = (int16_t)(info.m_nMarket + 1);
  info.m_nPageType = 0x82;
  info.m_nOptions = 0x8300;
  AddTable(&info, 0, 1);
  return kDone;
}

namespace {

// F7 and F8 on the page's description: a K-line of the period.
void ToKLine(CViewCutPage* self, PageViewInfo* info, int period, bool trendF7) {
  const int32_t old = info->m_nOptions;
  const int32_t low = trendF7 ? ((old & 0xFF00) | 1) : (period & 0xFFFF);
  const int32_t high = self->IsMultiView() ? 1 : (((old >> 16) & 0xFF00) | 3);
  info->m_nPageType = 0x69;
  info->m_nOptions = (int32_t)(((uint32_t)high << 16) | (uint32_t)low);
}

}  // namespace

int CViewCutPage::OnF7Down(CViewCutPage*, UINT a, UINT b) {
  PageViewInfo* info = CKqView::GetPageInfo();
  const bool trend = info->m_nPageType == 0x60;
  int period;
  if (b != 0 && b == a) period = (int)LOWORD(b);
  else if (trend) period = 1;
  else period = GetPreviousPeriod(-1);
  ToKLine(this, info, period, trend);
  PutStock(*info, GetCurStock(nullptr));
  return 1;
}

int CViewCutPage::OnF8Down(CViewCutPage* pPage, UINT a, UINT b) {
  PageViewInfo* info = CKqView::GetPageInfo();
  if (info->m_nPageType == 0x60) return OnF5Down(pPage);
  const int period = (b != 0 && a == g_zet_parent_msg) ? (int)LOWORD(b) : GetNextPeriod(-1);
  ToKLine(this, info, period, false);
  StockUserInfo* stock = GetCurStock(nullptr);
  PutStock(*info, stock);
  return stock ? 1 : 0;
}

namespace {
long PageTypeFor(CViewCutPage* self, CViewCutPage* page) {
  return (page ? page : self)->CKqView::GetPageInfo()->m_nPageType;
}
}  // namespace

int CViewCutPage::OnEnd(CViewCutPage* pPage) { return PageTypeFor(this, pPage) == kHostPage ? 1 : 0; }
int CViewCutPage::OnHome(CViewCutPage* pPage) { return PageTypeFor(this, pPage) == kHostPage ? 1 : 0; }

namespace {

// Index paging: the next or previous index page of the cycle; the two leading pages (0x12,
// 0x1B) and the pages between 0x15 and 0x17, 0x1E and 0x20 are stepped over.
long StepIndexPage(long type, bool down) {
  if (down) {
    ++type;
    if (type == 0x12) type = 0x13;
    else if (type == 0x1B) type = 0x1C;
    else if (type >= 0x15 && type <= 0x17) type = 0x18;
    else if (type >= 0x1E && type <= 0x20) type = 0x21;
    else if (type > 0x22) type = 0x10;
  } else {
    --type;
    if (type == 0x12) type = 0x11;
    else if (type == 0x1B) type = 0x1A;
    else if (type >= 0x15 && type <= 0x17) type = 0x14;
    else if (type >= 0x1E && type <= 0x20) type = 0x1D;
    else if (type < 0x10) type = 0x22;
  }
  return type;
}

int PageIndex(CViewCutPage* self, CViewCutPage* page, bool down) {
  const long type = PageTypeFor(self, page);
  if (type == kHostPage) return 1;
  if (type < 0x10 || type > 0x22) return 0;
  const long next = StepIndexPage(type, down);
  const StockUserInfo* stock = CStockManager::GetCodeFromPageType(next);
  if (!stock) return 0;
  PageViewInfo* info = self->CKqView::GetPageInfo();
  info->m_nPageType = (int32_t)next;
  PutStock(*info, stock);
  return 1;
}

// '/' (forward) and '.' (back) through the index chart kinds of the market of page's
// instrument; this page's own type must be one of them.
int CycleIndexKind(CViewCutPage* self, CViewCutPage* page, bool forward) {
  const PageViewInfo* given = page->CKqView::GetPageInfo();
  if (given->m_nPageType < 0x10 || given->m_nPageType > 0x22) return 0;
  const long* kinds;
  switch (given->m_nMarket & 0xFFF0) {
    case 0x1100: kinds = kShanghaiKinds; break;
    case 0x1200: kinds = kShenzhenKinds; break;
    default: return 0;
  }
  constexpr int n = 5;
  PageViewInfo* own = self->CKqView::GetPageInfo();
  for (int i = 0; i < n; ++i) {
    if (kinds[i] != own->m_nPageType) continue;
    own->m_nPageType = (int32_t)kinds[(i + (forward ? 1 : n - 1)) % n];
    return 1;
  }
  return 0;
}

}  // namespace

int CViewCutPage::OnPageDown(CViewCutPage* pPage) { return PageIndex(this, pPage, true); }
int CViewCutPage::OnPageUp(CViewCutPage* pPage) { return PageIndex(this, pPage, false); }

int CViewCutPage::OnDivideDown(CViewCutPage* pPage) { return CycleIndexKind(this, pPage ? pPage : this, true); }

int CViewCutPage::OnDotDown(CViewCutPage* pPage) {
  if (!pPage || pPage->IsViewStyle(kNoIndexCycle)) return 0;
  return CycleIndexKind(this, pPage, false);
}
