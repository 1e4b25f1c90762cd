// CZetWnd: a plain, dynamically creatable window whose ShowWindow acts only when the
// window's visibility really changes.
#pragma once

#include <afxwin.h>

class CZetWnd : public CWnd {
  DECLARE_DYNCREATE(CZetWnd)

 public:
  CZetWnd();
  ~CZetWnd() override;

  // SW_HIDE hides a visible window and SW_SHOW shows a hidden one, answering what the
  // system answers; anything else, and a window already as asked, returns nCmdShow.
  BOOL ShowWindow(int nCmdShow);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};
