#include "views/ListViewSupport.h"

#include "dealboard/wire/values.h"
#include "exchgproto.pb.h"
#include "views/BaseFormView.h"
#include "views/DealboardView.h"

namespace dealboard::views {

TemplateLayout::TemplateLayout(CXTPResizeFormView* view) : m_view(view) {
  m_view->GetWindowRect(&m_rect);
  if (CWnd* parent = m_view->GetParent()) parent->ScreenToClient(&m_rect);
  const CSize t = m_view->GetTotalSize();
  m_view->SetWindowPos(nullptr, 0, 0, t.cx, t.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TemplateLayout::~TemplateLayout() {
  m_view->SetWindowPos(nullptr, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetUpGrid(CXTPResizeFormView* view, CKrReportCtrl& grid, UINT nID, LPCSTR group) {
  if (!grid.CreateInPlace(nID, view)) return false;
  view->SetResize(nID, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
  grid.LoadColumns(group);
  grid.Populate();
  return true;
}

void SetUpRefreshButton(CXTPResizeFormView* view, CXTPButton& button) {
  if (!view->GetDlgItem(1058) || !button.SubclassDlgItem(1058, view)) return;
  button.EnableMarkup(TRUE);
  button.SetWindowText("<TextBlock><Run FontSize='12' FontWeight='Bold' Foreground='#FF0000'>刷新</Run></TextBlock>");
  view->SetResize(1058, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
}

COLORREF ProfitColour(double p) { return p > 0 ? kRed : (p < 0 ? kGreen : 0); }

int64_t Hands(int64_t units, const exchg::Contract& c) {
  return dealboard::wire::QuantityToHands(units, c.volume_multiple());
}

CKrReportRecord* NotifiedRecord(NMHDR* pNMHDR) {
  auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNMHDR);
  if (!nm || !nm->pRow) return nullptr;
  return dynamic_cast<CKrReportRecord*>(nm->pRow->GetRecord());
}

bool ActivatedFromTradeView(BOOL bActivate, CView* pDeactiveView) {
  return bActivate && pDeactiveView && !pDeactiveView->IsKindOf(RUNTIME_CLASS(CDealboardView));
}

}  // namespace dealboard::views
