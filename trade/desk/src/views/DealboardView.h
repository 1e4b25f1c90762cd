// The main view: the host of the layout window, which holds every trading view.
#pragma once

#include "toolkit/XTPResize.h"

class CDuiLayoutWnd;

class CDealboardView : public CXTPResizeFormView {
  DECLARE_DYNCREATE(CDealboardView)

 public:
  CDealboardView();
  ~CDealboardView() override;

  void OnInitialUpdate() override;
  // The layout window; null before the first initial update.
  CDuiLayoutWnd* GetLayoutWnd() const { return m_pLayout; }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CDuiLayoutWnd* m_pLayout = nullptr;  // owned
};

// The layout window of the main view of the application's document; null when there is
// no such view or layout yet.
CDuiLayoutWnd* FindDealboardLayout();
