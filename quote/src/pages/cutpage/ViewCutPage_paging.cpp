// CViewCutPage: putting an instrument into the page, the page's instrument list, escape,
// the mouse wheel and F12.
#include <cstring>

#include "frame/KqChildFrame.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/databox/CutPageBox.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/grid/KqGridCtrl.h"

using kr::quote::cutpage::IsIndexPageType;
using kr::quote::cutpage::IsIndexStock;
using kr::quote::cutpage::PageTypeOf;
using kr::quote::cutpage::PutStock;

namespace {

constexpr int kDone = 0x400;
// The trading command ("交易").
constexpr UINT kTradeCommand = 28905;
// Key state bits that mark a wheel message the program forwarded itself.
constexpr UINT kForwardedWheel = 0xF000;

// Walks the runtime class chain up to the root, so a class derived from the named one matches too.
// The comparison is by name text, which spares this file the class's header. The object must not
// be null.
bool IsClassNamed(const CObject* obj, const char* name) {
  for (const CRuntimeClass* cls = obj->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

// Posted, not sent, so the caller returns before the target handles the wheel. All four forwarding
// bits are set in the key word; OnMouseWheel tests for exactly that pattern. A negative delta
// survives the cast: -120 travels as 0xFF88.
void PostWheel(CWnd* to, UINT keys, short delta, CPoint pt) {
  to->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(keys | kForwardedWheel, (WORD)delta), MAKELPARAM(pt.x, pt.y));
}

}  // namespace

// Edits the page's own description in place and then rebuilds the page from it. The high word of
// nFlags is a mode that can hold back a change of page type, and a nonzero low word asks for data
// at the end. With a valid table or no stock it returns 0 and changes nothing.
int CViewCutPage::ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) {
  if (IsTableValid() || !pStock) return 0;
  const int mode = HIWORD(nFlags);
  PageViewInfo* info = CKqView::GetPageInfo();
  const int32_t type = info->m_nPageType;
  const bool index = IsIndexStock(pStock);
  auto ownPage = [&] {
    info->m_nPageType = (int32_t)PageTypeOf(pStock);
    info->m_nOptions = 0x30;
    PutStock(*info, pStock);
  };
  auto trend = [&] {
    info->m_nPageType = 0x60;
    info->m_nOptions = 0x30;
    PutStock(*info, pStock);
  };
  // These three types keep their type and options whatever the stock is.
  if (type == 0x69 || type == 0x24 || type == 0x75) {
    PutStock(*info, pStock);
  } else if (type == 0x60) {
    // An index cannot stay on a 0x60 page: it moves to its own page type. In mode 1 nothing is
    // written, so the page is rebuilt with the stock it had.
    if (!index) PutStock(*info, pStock);
    else if (mode != 1) ownPage();
  } else if (IsIndexPageType(type)) {
    // The mirror case: an ordinary stock leaves an index page for the 0x60 page, except in mode 1.
    if (index) ownPage();
    else if (mode != 1) trend();
  } else if ((type >= 0xA0 && type <= 0xA3) || type < 0) {
    // Any mode other than 0 leaves the description, old stock included, as it was.
    if (mode == 0) PutStock(*info, pStock);
  } else if (type == 0) {
    ownPage();
  } else {
    trend();
  }
  CreatePage(info, 1, 1, nullptr, 0);
  SetSize(CRect(), -1);
  if (LOWORD(nFlags)) RequestData();
  if (pList) AddPageStock(info, pList, -1);
  return 1;
}

CKqView::StockArray* CViewCutPage::GetAyStock() {
  // The array belongs to the page and is refilled on each call, so a caller must not keep its
  // contents across calls.
  if (IsTableValid() && m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd())) {
    if (!m_pPageStock) m_pPageStock = new StockArray;
    m_pPageStock->RemoveAll();
    m_pTableWnd->GetTableStocks(m_pPageStock);
    return m_pPageStock;
  }
  return CKqView::GetAyStock();
}

// The steps are tried in order and the first that applies ends the call with a nonzero answer, so
// one escape closes one thing.
int CViewCutPage::OnBack(int n) {
  if (int back = CKqView::OnBack(n)) return back;
  if (CCutPageBox* box = FindUsedBox(); box && ::IsWindow(box->GetSafeHwnd()) && box->IsWindowVisible()) {
    box->ShowBox(0);
    return 1;
  }
  if (CWnd* root = GetActiveRootWindow(); root && ::IsWindow(root->GetSafeHwnd())) {
    root->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    return 1;
  }
  // The split views' pane toggle and the grids' own escape come with those windows.
  CKqChildFrame* active = GetActiveChildFrame();
  if (!active || !::IsWindow(active->GetSafeHwnd())) return 0;
  const PageViewInfo* own = CKqView::GetPageInfo();
  // No next sibling means no other child frame lies below the active one. The report is then
  // opened from a copy, which leaves this page's own description unchanged.
  if (!active->GetWindow(GW_HWNDNEXT) && own->m_nPageType == 0x50 && own->m_nOptions == 0x60) {
    PageViewInfo report = *own;
    report.m_nPageType = 0x82;
    report.m_nOptions = 0x8100;
    if (StockUserInfo* stock = GetCurStock(nullptr)) report.m_nMarket = stock->m_stockCode.m_marketType;
    AddTable(&report, 0, 1);
    return 1;
  }
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main) return 0;
  main->MDINext();
  // The active frame is asked for again because MDINext has just changed it.
  if (CKqChildFrame* next = GetActiveChildFrame()) {
    if (CViewCutPage* page = next->GetActiveCutPageView()) page->SetSize(CRect(), -1);
    next->RequestData();
  }
  return 1;
}

BOOL CViewCutPage::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // A forwarded message is not redirected by pointer position again, otherwise two pages could
  // post it back and forth. The mark is stripped before the keys are used: 0xF008 becomes 0x008.
  if ((nFlags & kForwardedWheel) == kForwardedWheel) {
    nFlags &= 0xFFF;
  } else if (CWnd* under = CWnd::WindowFromPoint(pt)) {
    CView* view = dynamic_cast<CView*>(under);
    if (CViewCutPage* other = FromLiveView(view); other && other != this) {
      PostWheel(other, nFlags, zDelta, pt);
      return TRUE;
    }
    if (dynamic_cast<CKqGridCtrl*>(under))
      if (CWnd* parent = under->GetParent())
        if (CWnd* host = parent->GetParent(); host && IsClassNamed(host, "CViewRight")) {
          PostWheel(host, nFlags, zDelta, pt);
          return TRUE;
        }
  }
  // Integer division drops partial notches: 360 gives 3 steps, -120 gives -1 and -60 gives 0,
  // which posts no key.
  const int steps = zDelta / WHEEL_DELTA;
  const CutAtTimePageType kind = CKqView::GetType(nullptr);
  const bool chart = kind == PageTrend || kind == PageKLine || kind == PageIndexKLine || kind == PageIndexTrend ||
                     kind == PageIndexBreadth || kind == PageMultiIndex || kind == PageIndexTrendEx || kind == PageGann;
  if (IsRightView()) {
    // The right view turns no pages itself; its partner gets the marked message and acts on it.
    if (CViewCutPage* partner = FromLiveView(m_pPartnerView)) PostWheel(partner, nFlags, zDelta, pt);
  } else if (!IsViewType(ViewSecond) && chart) {
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) PostMessage(WM_KEYDOWN, steps > 0 ? VK_PRIOR : VK_NEXT, 0);
  } else if (IsTableValid()) {
    if (CKqGridCtrl* grid = GetTableGrid()) grid->SetFocus();
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) PostMessage(WM_KEYDOWN, steps > 0 ? VK_UP : VK_DOWN, 0);
  }
  return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
}

int CViewCutPage::OnF12Down() {
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
  return kDone;
}
