// CViewCutPage: the floating data box the chart objects fill through the page. A multi
// view keeps its own box; every other page shares its page frame's.
#include <KqView.h>

#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/databox/CutPageBox.h"

namespace {
// The kind that only asks for the box to exist.
constexpr int kBoxKindMakeOnly = 8;
}  // namespace

CCutPageBox* CViewCutPage::GetUsedBox() {
  if (IsMultiView()) {
    if (m_pBox && !::IsWindow(m_pBox->GetSafeHwnd())) {
      delete m_pBox;
      m_pBox = nullptr;
    }
    if (!m_pBox && ::IsWindow(GetSafeHwnd())) {
      auto* box = new CCutPageBox(this, 1);
      if (box->Create(this, GetParentFrame(), CCutPageBox::kClassName))
        m_pBox = box;
      else
        delete box;
    }
    return m_pBox;
  }
  CKqChildFrame* frame = GetChildFrame();
  return frame ? frame->GetPageBox() : nullptr;
}

void CViewCutPage::SetBoxData(CStringArray& texts, StockUserInfo* pStock, int nKind, CKqView* pView, CPoint* pPoint) {
  CCutPageBox* box = GetUsedBox();
  if (!box || nKind == kBoxKindMakeOnly) return;
  if (!pView) {
    if (box->IsWindowVisible()) box->Invalidate(FALSE);
    return;
  }
  box->SetData(texts, pStock, nKind, pView->GetSelfWnd(), pPoint);
}

CCutPageBox* CViewCutPage::FindUsedBox() {
  if (IsMultiView()) return m_pBox;
  CKqChildFrame* frame = GetChildFrame();
  return frame ? frame->FindPageBox() : nullptr;
}

void CViewCutPage::ShowPageBox(int show) {
  CCutPageBox* box = FindUsedBox();
  if (box && ::IsWindow(box->GetSafeHwnd())) box->ShowBox(show);
}
