// The views that host the order book and the fund figures: each fills itself with its
// DirectUI window.
#pragma once

#include "views/BaseFormView.h"

// Declares a base view that owns one DirectUI window and two views that each supply their own
// kind. The base calls MakeWindow during its first initial update, and the typed getters return
// null before that and again after the view's WM_DESTROY.
class CDuiQueueWnd;
class CDuiVFundWnd;
class CDuiBaseWindow;

class CFormViewDuiHost : public CBaseFormView {
  DECLARE_DYNAMIC(CFormViewDuiHost)

 public:
  explicit CFormViewDuiHost(UINT nTemplate);
  ~CFormViewDuiHost() override;
  void OnInitialUpdate() override;

 protected:
  // Must return a new, not yet created window; the base creates it as a child and later deletes
  // it.
  virtual CDuiBaseWindow* MakeWindow() = 0;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 protected:
  // Derived classes may read it but must not delete it.
  CDuiBaseWindow* m_pWnd = nullptr;  // owned
};

class CFormViewQueue : public CFormViewDuiHost {
  DECLARE_DYNCREATE(CFormViewQueue)

 public:
  CFormViewQueue();
  CDuiQueueWnd* QueueWnd() const;

 protected:
  CDuiBaseWindow* MakeWindow() override;
};

class CFormViewVFund : public CFormViewDuiHost {
  DECLARE_DYNCREATE(CFormViewVFund)

 public:
  CFormViewVFund();
  CDuiVFundWnd* FundWnd() const;
  void ResetView() override;

 protected:
  CDuiBaseWindow* MakeWindow() override;
};
