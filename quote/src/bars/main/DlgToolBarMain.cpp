/*
 * Fits a command tool bar into a docking bar: creation lists the commands and makes the control,
 * layout fits it to the client area, and teardown removes it.
 */
#include "bars/main/DlgToolBarMain.h"

IMPLEMENT_DYNAMIC(CDlgToolBarMain, CDlgToolBarBase)

const UINT CDlgToolBarMain::kCommands[11] = {29871, 30006, 29842, 29855, 29974, 29967,
                                             29857, 29867, 29862, 29863, 29999};

CDlgToolBarMain::CDlgToolBarMain() { m_sizeDefault = CSize(30, 30); }

CDlgToolBarMain::~CDlgToolBarMain() { DestroyContents(); }

int CDlgToolBarMain::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDlgToolBarBase::OnCreate(lpCreateStruct) == -1) return -1;
  for (UINT id : kCommands) m_wndToolBar.GetArray().Add(id);
  CRect rc;
  GetClientRect(&rc);
  // Child, visible, flat, wrapable, tips; no parent alignment, no resize, no vertical move.
  m_wndToolBar.Create(0x50000B0E, rc, this, kBitmapId, kBitmapId, CSize(24, 24), CSize(24, 24));
  return 0;
}

// Reports the background as erased without painting it.
BOOL CDlgToolBarMain::OnEraseBkgnd(CDC*) { return TRUE; }

void CDlgToolBarMain::DestroyContents() {
  // Makes a second call, such as the destructor's after an earlier teardown, do nothing.
  if (!::IsWindow(m_wndToolBar.GetSafeHwnd())) return;
  m_wndToolBar.Delete();
  m_wndToolBar.DestroyWindow();
}

void CDlgToolBarMain::RepositionContents() {
  if (!::IsWindow(m_wndToolBar.GetSafeHwnd())) return;
  CRect rc;
  GetClientRect(&rc);
  GetEdgeRect(rc, 0, 2);
  m_wndToolBar.MoveWindow(&rc);
  // Makes the control work out its own size again after the move.
  m_wndToolBar.SendMessage(TB_AUTOSIZE);
  Invalidate(TRUE);
}
