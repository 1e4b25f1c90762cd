/*
 * Wraps CWnd as a dynamically creatable window that skips redundant show and hide calls.
 */
#include "ZetWnd.h"

IMPLEMENT_DYNCREATE(CZetWnd, CWnd)

BEGIN_MESSAGE_MAP(CZetWnd, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CZetWnd::CZetWnd() = default;
CZetWnd::~CZetWnd() = default;

// Only hiding a visible window or showing an invisible one reaches CWnd; other requests just
// return nCmdShow.
BOOL CZetWnd::ShowWindow(int nCmdShow) {
  BOOL visible = IsWindowVisible();
  if (nCmdShow == SW_HIDE && visible) return CWnd::ShowWindow(SW_HIDE);
  if (nCmdShow == SW_SHOW && !visible) return CWnd::ShowWindow(SW_SHOW);
  return nCmdShow;
}

BOOL CZetWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int CZetWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0; }
