// The right information bar's page view: its panels by page id and its tab strip.
#include "pages/right/ViewRight.h"

#include "dui/tabbar/PzDuiTabCtrl.h"

IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

CViewRight::CViewRight() = default;

CViewRight::~CViewRight() {
  for (POSITION pos = m_mapPanels.GetStartPosition(); pos;) {
    UINT id;
    CWnd* panel;
    m_mapPanels.GetNextAssoc(pos, id, panel);
    delete panel;
  }
}

int CViewRight::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  CreateDuiTab();
  return 0;
}

void CViewRight::OnInitialUpdate() { SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0)); }

void CViewRight::OnDestroy() {
  for (POSITION pos = m_mapPanels.GetStartPosition(); pos;) {
    UINT id;
    CWnd* panel;
    m_mapPanels.GetNextAssoc(pos, id, panel);
    if (panel && ::IsWindow(panel->GetSafeHwnd())) panel->DestroyWindow();
  }
  CViewCutPage::OnDestroy();
}

void CViewRight::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  LayOutTabStrip();
}

// The strip, once shown, lies along the view's top.
void CViewRight::LayOutTabStrip() {
  CPzDuiTabCtrl* strip = GetDuiTab();
  if (!strip || !::IsWindow(strip->GetSafeHwnd()) || !::IsWindowVisible(strip->GetSafeHwnd())) return;
  CRect rc;
  GetClientRect(&rc);
  rc.bottom = rc.top + strip->GetLayoutHeight();
  strip->MoveWindow(&rc, TRUE);
}

BOOL CViewRight::AddPanel(UINT nPageId, CWnd* pPanel) {
  if (!pPanel) return FALSE;
  CWnd* held = nullptr;
  if (m_mapPanels.Lookup(nPageId, held)) {
    if (::IsWindow(pPanel->GetSafeHwnd())) pPanel->DestroyWindow();
    delete pPanel;
    return FALSE;
  }
  m_mapPanels.SetAt(nPageId, pPanel);
  return TRUE;
}

CWnd* CViewRight::GetPanel(UINT nPageId) const {
  CWnd* panel = nullptr;
  return m_mapPanels.Lookup(nPageId, panel) ? panel : nullptr;
}

BOOL CViewRight::ShowPanel(UINT nPageId, void* pData) {
  CWnd* panel = GetPanel(nPageId);
  if (!panel || !::IsWindow(panel->GetSafeHwnd())) return FALSE;
  panel->ShowWindow(pData ? SW_SHOW : SW_HIDE);
  panel->EnableWindow(pData != nullptr);
  return TRUE;
}
