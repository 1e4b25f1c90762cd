/*
 * Leaves resizing to the toolkit's dialog but takes key handling from CDialog, whose Enter and Esc
 * end in the empty OnOK and OnCancel.
 */
#include "views/BasePanel.h"

IMPLEMENT_DYNAMIC(CBasePanel, CXTPResizeDialog)

BEGIN_MESSAGE_MAP(CBasePanel, CXTPResizeDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CBasePanel::CBasePanel(UINT nIDTemplate, CWnd* pParent) : CXTPResizeDialog(nIDTemplate, pParent) {}
CBasePanel::~CBasePanel() = default;

BOOL CBasePanel::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  // TRUE lets Windows set the focus to the first control.
  return TRUE;
}

// The plain dialog's translation: the resizing dialog adds nothing a panel wants.
BOOL CBasePanel::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }

void CBasePanel::OnSize(UINT nType, int cx, int cy) {
  CXTPResizeDialog::OnSize(nType, cx, cy);
  // Repaints the whole client area with its background, after the base class has handled the new
  // size.
  Invalidate(TRUE);
}
