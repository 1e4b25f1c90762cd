// CVnDialogBar: the base of the shell's container bars: as wide as the main window's client
// area, its own height, and the bars' light blue look for its dialog, statics and lists.
#pragma once

#include <DialogBarBase.h>

class CVnDialogBar : public CDialogBarBase {
  DECLARE_DYNAMIC(CVnDialogBar)

 public:
  CVnDialogBar();
  ~CVnDialogBar() override;

  using CDialogBarBase::Create;
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

  int m_nBarWidth = 1024;
  int m_nBarHeight = 50;

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_dialogBrush, m_staticBrush, m_listBrush;
  CFont m_listFont;
};
