// The main view: the host of the layout with every trading view. The layout window is not
// built yet: until it is, the view is an empty form.
#pragma once

#include "toolkit/XTPResize.h"

class CDealboardView : public CXTPResizeFormView {
  DECLARE_DYNCREATE(CDealboardView)

 public:
  CDealboardView();
  ~CDealboardView() override;

  void OnInitialUpdate() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CWnd* m_pLayout = nullptr;  // the layout window, owned
};
