// The base of the floating panels: a resizable dialog that neither Enter nor Esc ends.
#pragma once

#include "toolkit/XTPResize.h"

class CBasePanel : public CXTPResizeDialog {
  DECLARE_DYNAMIC(CBasePanel)

 public:
  explicit CBasePanel(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CBasePanel() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
