// The print preview's own frame.
#include "ZetPrintWnd.h"

#include "SysbenchMessages.h"

#ifndef WM_ACTIVATETOPLEVEL
#define WM_ACTIVATETOPLEVEL 0x036E
#endif

IMPLEMENT_DYNCREATE(CZetPrintWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CZetPrintWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ACTIVATETOPLEVEL, &CZetPrintWnd::OnActivateTopLevel)
END_MESSAGE_MAP()

CZetPrintWnd::CZetPrintWnd(CWnd* pOwner, CZetPrintWnd** ppHolder, CWnd* pNotify)
    : m_pOwner(pOwner), m_ppHolder(ppHolder), m_pNotify(pNotify) {}

CZetPrintWnd::~CZetPrintWnd() {
  // The caller may have put a newer frame in its variable since; that one stays.
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
}

CWnd* CZetPrintWnd::GetParent() const { return m_pOwner ? m_pOwner : CFrameWnd::GetParent(); }

int CZetPrintWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CFrameWnd::OnCreate(lpCreateStruct); }

void CZetPrintWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    PostMessage(WM_CLOSE);
    return;
  }
  CFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZetPrintWnd::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (m_pNotify && ::IsWindow(m_pNotify->m_hWnd)) m_pNotify->SendMessage(g_zet_print_onprint, 0, 0);
  if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->SetFocus();
}

// The preview's frame keeps out of the activation the framework does for top-level frames.
LRESULT CZetPrintWnd::OnActivateTopLevel(WPARAM, LPARAM) { return 0; }
