// CViewCutPage: the inner tool bar of chart pages. The bar is made on the first chart page
// the view shows, follows every later page (its dock page picked for the page kind and the
// page's instrument) and hides on pages that are no charts; the page's area starts below it.
#include "dui/windows/PzDuiToolBar.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

// The page kinds that show the bar: the intraday chart and the K-line chart.
bool ShowsInnerToolBar(int nPageKind) { return nPageKind == 96 || nPageKind == 105; }

// The bar's height when its skin gives none.
constexpr int kDefaultBarHeight = 26;

int BarHeight(kr::quote::dui::CPzDuiToolBar* bar) {
  const int h = bar->GetManager().GetInitSize().cy;
  return h > 0 ? h : kDefaultBarHeight;
}

}  // namespace

int CViewCutPage::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  const int made = CKqBaseView::CreatePage(info, build, activate, toolbar, trend);
  UpdateInnerToolBar();
  FollowRightPanel();
  return made;
}

bool CViewCutPage::IsInnerToolBarShown() const {
  return m_pInnerToolBar && ::IsWindow(m_pInnerToolBar->GetHWND()) && ::IsWindowVisible(m_pInnerToolBar->GetHWND());
}

void CViewCutPage::GetClientRect(RECT* rc) {
  CKqBaseView::GetClientRect(rc);
  if (IsInnerToolBarShown()) rc->top = std::min(rc->bottom, rc->top + (LONG)BarHeight(m_pInnerToolBar));
}

void CViewCutPage::UpdateInnerToolBar() {
  if (!GetSafeHwnd()) return;
  const int kind = CKqView::GetPageInfo()->m_nPageType;
  const bool wasShown = IsInnerToolBarShown();
  // Only a page that holds its chart shows the bar: a split page's panes show their own.
  // The panes of a multi page show none: their small charts keep the room.
  if (!ShowsInnerToolBar(kind) || !Chart() || IsMultiType(0xE00)) {
    if (wasShown) {
      ::ShowWindow(m_pInnerToolBar->GetHWND(), SW_HIDE);
      SetSize(CRect(), -1);
    }
    return;
  }
  if (!m_pInnerToolBar || !::IsWindow(m_pInnerToolBar->GetHWND())) {
    DestroyInnerToolBar();
    auto* bar = new kr::quote::dui::CPzDuiToolBar;
    CRect client;
    CWnd::GetClientRect(&client);
    if (!bar->Create(m_hWnd, "DuiToolBar", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                     std::max(1, client.Width()), kDefaultBarHeight)) {
      delete bar;
      return;
    }
    // Without its skin the bar would be an empty strip over the page: no bar then.
    if (!bar->GetManager().GetRoot()) {
      ::DestroyWindow(bar->GetHWND());
      delete bar;
      return;
    }
    m_pInnerToolBar = bar;
  }
  m_pInnerToolBar->SetOwnerView(this);
  m_pInnerToolBar->SelectDockTab(kind);
  ::ShowWindow(m_pInnerToolBar->GetHWND(), SW_SHOWNOACTIVATE);
  LayoutInnerToolBar();
  if (!wasShown) SetSize(CRect(), -1);
}

void CViewCutPage::LayoutInnerToolBar() {
  if (!IsInnerToolBarShown()) return;
  // Above the page's area as the title and tab strip leave it.
  CRect area;
  CKqBaseView::GetClientRect(&area);
  ::MoveWindow(m_pInnerToolBar->GetHWND(), area.left, area.top, std::max(0, area.Width()), BarHeight(m_pInnerToolBar),
               TRUE);
}

void CViewCutPage::DestroyInnerToolBar() {
  if (!m_pInnerToolBar) return;
  if (::IsWindow(m_pInnerToolBar->GetHWND())) ::DestroyWindow(m_pInnerToolBar->GetHWND());
  delete m_pInnerToolBar;
  m_pInnerToolBar = nullptr;
}
