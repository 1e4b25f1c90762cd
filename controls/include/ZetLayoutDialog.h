// Windows laid out by the pane tree: a resizable dialog (with an optional size-grip status
// bar and its placement kept in the profile), a dockable dialog bar and a form view. Each
// forwards sizing, size limits and background erasing to the manager; a derived class
// builds the tree and overrides Layout to apply it.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include "ZetBaseDialog.h"
#include "ZetLayoutMgr.h"

class CZetLayoutDialog : public CZetBaseDialog, public CZetLayoutMgr {
  DECLARE_DYNAMIC(CZetLayoutDialog)

 public:
  CZetLayoutDialog();
  // lpszProfile NULL or empty: the placement is neither read nor written.
  CZetLayoutDialog(UINT nIDTemplate, CWnd* pParentWnd, LPCTSTR lpszProfile = nullptr, BOOL bGripper = TRUE);
  ~CZetLayoutDialog() override;

  BOOL OnInitDialog() override;
  // The client area; with the grip bar, reaching 5 pixels into the bar's top once the
  // margin is taken off.
  CRect GetRect() override;

  BOOL m_bGripper = FALSE;
  CStatusBar m_wndStatusBar;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class CZetLayoutDialogBar : public CDialogBar, public CZetLayoutMgr {
 public:
  CZetLayoutDialogBar();
  ~CZetLayoutDialogBar() override;

  // Inside a 4-pixel frame while the bar floats.
  CRect GetRect() override;
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  // Called once the template's controls exist; builds the tree in a derived bar.
  virtual BOOL Initialize() { return FALSE; }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CZetLayoutFormView : public CFormView, public CZetLayoutMgr {
  DECLARE_DYNAMIC(CZetLayoutFormView)

 public:
  // The profile section is kept; the view stores no placement.
  explicit CZetLayoutFormView(UINT nIDTemplate, LPCTSTR lpszProfile = nullptr);
  ~CZetLayoutFormView() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
