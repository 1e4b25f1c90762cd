// CMainToolBar: the buttons' commands to the active page frame.
#include "controls/MainToolBar.h"

#include "frame/KqChildFrame.h"

IMPLEMENT_DYNAMIC(CMainToolBar, CZetToolBarBase)

BEGIN_MESSAGE_MAP(CMainToolBar, CZetToolBarBase)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 29787, 30287, &CMainToolBar::OnNeedTextA)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 29787, 30287, &CMainToolBar::OnNeedTextW)
END_MESSAGE_MAP()

BOOL CMainToolBar::OnCommand(WPARAM wParam, LPARAM) {
  CWnd* parent = GetParent();
  // Both early exits and the normal path return TRUE, so the command is never passed on to the
  // base class.
  if (!parent || parent->IsKindOf(RUNTIME_CLASS(CControlBar))) return TRUE;
  // Without an active page frame the command is dropped, yet still counts as handled.
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->OnFunctionCommand((UINT)wParam);
  return TRUE;
}
