// The page frame's lines that the pages call: definition, views, kind and state, the
// placement record, and the frame created last.
#include "frame/KqChildFrame.h"

#include <algorithm>

#include "KqTools.h"
#include "KqView.h"
#include "pages/ViewCutPage.h"
#include "pages/table/PageDefine.h"

namespace {
CKqChildFrame* g_lastCreated = nullptr;

// Each u32 of the placement in the order of the record.
constexpr int kPlacementWords = 11;
}  // namespace

IMPLEMENT_DYNCREATE(CKqChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CChildFrame, CKqChildFrame)

BEGIN_MESSAGE_MAP(CKqChildFrame, CMDIChildWnd)
END_MESSAGE_MAP()

CKqChildFrame::CKqChildFrame() : m_pPageDefine(new PageDefine) { g_lastCreated = this; }

CKqChildFrame::~CKqChildFrame() {
  ForgetLastCreated();
  delete m_pPageDefine;
}

CKqChildFrame* CKqChildFrame::GetLastCreated() { return g_lastCreated; }

void CKqChildFrame::ForgetLastCreated() {
  if (g_lastCreated == this) g_lastCreated = nullptr;
}

PageDefine* CKqChildFrame::GetPageDefine() { return m_pPageDefine; }

void CKqChildFrame::UpdatePageInfo(const PageDefine* pDefine, int) {
  if (pDefine && pDefine != m_pPageDefine) *m_pPageDefine = *pDefine;
}

void CKqChildFrame::SetFrameKind(DWORD dwKind) {
  m_dwFrameKind = dwKind;
  m_pCurrentView = nullptr;
}

CViewCutPage* CKqChildFrame::GetActiveCutPageView() { return dynamic_cast<CViewCutPage*>(GetActiveView()); }

CView* CKqChildFrame::GetActivePageView() {
  if (CView* v = GetActiveView()) return v;
  return m_pPageView;
}

CView* CKqChildFrame::GetCurrentView() {
  return m_pCurrentView && ::IsWindow(m_pCurrentView->GetSafeHwnd()) ? m_pCurrentView : nullptr;
}

void CKqChildFrame::SetCurrentView(CView* pView) {
  m_pCurrentView = pView;
  if (!pView) return;
  SetActiveView(pView, TRUE);
  if (::IsWindow(pView->GetSafeHwnd())) pView->SetFocus();
}

void CKqChildFrame::SetActiveView(CView* pView, BOOL bNotify) {
  if (pView && !(m_hWnd && ::IsChild(m_hWnd, pView->GetSafeHwnd()))) return;
  if (pView) m_pPageView = pView;
  CFrameWnd::SetActiveView(pView, bNotify);
}

void CKqChildFrame::AttachPageView(CView* pView, int bAddToDocument) {
  if (!pView) return;
  if (!m_viewList.Find(pView)) m_viewList.AddTail(pView);
  CDocument* doc = m_pPageView ? m_pPageView->GetDocument() : GetActiveDocument();
  if (bAddToDocument && doc && pView->GetDocument() != doc) doc->AddView(pView);
}

PageViewInfo* CKqChildFrame::GetPageViewInfo() {
  auto* chart = dynamic_cast<CKqView*>(GetActivePageView());
  return chart ? chart->GetPageInfo() : nullptr;
}

int CKqChildFrame::OpenDefaultStock(int* pCommand, long, long, KqCurKeyInfo*) {
  if (pCommand && *pCommand >= kFirstPageCommand && *pCommand <= kLastPageCommand) {
    if (m_hWnd) PostMessage(WM_COMMAND, (WPARAM)*pCommand, 0);
    return 1;
  }
  // Opening an instrument's page comes with the frames' keyboard handling.
  return 0;
}

void CKqChildFrame::Serialize(CArchive& ar) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (ar.IsStoring()) {
    if (m_hWnd) ::GetWindowPlacement(m_hWnd, &wp);
    const DWORD words[kPlacementWords] = {
        (DWORD)sizeof(DWORD) * kPlacementWords, wp.flags, wp.showCmd,
        (DWORD)wp.ptMinPosition.x, (DWORD)wp.ptMinPosition.y, (DWORD)wp.ptMaxPosition.x, (DWORD)wp.ptMaxPosition.y,
        (DWORD)wp.rcNormalPosition.left, (DWORD)wp.rcNormalPosition.top, (DWORD)wp.rcNormalPosition.right,
        (DWORD)wp.rcNormalPosition.bottom};
    for (DWORD w : words) ar << w;
    return;
  }
  DWORD w[kPlacementWords];
  for (DWORD& v : w) ar >> v;
  wp.flags = w[1];
  wp.showCmd = w[2];
  wp.ptMinPosition = {(LONG)w[3], (LONG)w[4]};
  wp.ptMaxPosition = {(LONG)w[5], (LONG)w[6]};
  wp.rcNormalPosition = {(LONG)w[7], (LONG)w[8], (LONG)w[9], (LONG)w[10]};
  kr::quote::ClampPlacementRect(wp.rcNormalPosition, CKqTools::IsScreenLess800() != 0);
  if (m_hWnd) ::SetWindowPlacement(m_hWnd, &wp);
}

namespace kr::quote {
void ClampPlacementRect(RECT& rc, bool screenLess800) {
  const LONG limitX = screenLess800 ? 800 : 1024;
  const LONG limitY = screenLess800 ? 600 : 768;
  if (rc.left < 0 || rc.left > limitX) {
    rc.left = 0;
    rc.right = limitX - 40;
  }
  if (rc.top < 0 || rc.top > limitY) {
    rc.top = 0;
    rc.bottom = limitY - 130;
  }
}
}  // namespace kr::quote
