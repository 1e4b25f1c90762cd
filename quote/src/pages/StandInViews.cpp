#include "pages/StandInViews.h"

#include "pages/document/KqDocManager.h"

IMPLEMENT_DYNAMIC(CQuoteStandInView, CKqBaseView)

CString CQuoteStandInView::Caption() {
  CDocument* doc = GetDocument();
  CString s;
  s.Format("%s %d", GetRuntimeClass()->m_lpszClassName,
           doc ? CKqDocManager::GetTypeOfTemplate(doc->GetDocTemplate()) : 0);
  return s;
}

void CQuoteStandInView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) main->MDINext();
    return;
  }
  CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQuoteStandInView::OnDraw(CDC* pDC) {
  CRect rc;
  CWnd::GetClientRect(&rc);
  // The base view draws in hundredths of an inch: the client in those units, or the fill
  // stops short of the right and bottom edges.
  pDC->DPtoLP(&rc);
  pDC->FillSolidRect(&rc, RGB(0, 0, 0));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 0));
  pDC->TextOut(12, 12, Caption());
}
