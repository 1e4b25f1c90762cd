// The bar along the main frame's bottom (4099) that holds the status window: a least dialog
// bar whose height the status window sets from its font.
#pragma once

#include <DialogBarBase.h>

class CStatusHostBar : public CDialogBarBase {
  DECLARE_DYNAMIC(CStatusHostBar)

 public:
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  int m_nHeight = 22;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
