// CZetPrintWnd: the top-level frame a print preview runs in. When it goes it tells its
// notify window (the printed view) with "ZET PRINT ONPRINT", hands the focus back to its
// owner and clears the caller's variable that pointed at it.
#pragma once

#include <afxwin.h>

class CZetPrintWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CZetPrintWnd)

 public:
  // Neither window is owned. ppHolder is the caller's variable for this frame.
  explicit CZetPrintWnd(CWnd* pOwner = nullptr, CZetPrintWnd** ppHolder = nullptr, CWnd* pNotify = nullptr);
  ~CZetPrintWnd() override;

  // The owner given at construction, else the window's parent.
  CWnd* GetParent() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pOwner;
  CZetPrintWnd** m_ppHolder;
  CWnd* m_pNotify;
};
