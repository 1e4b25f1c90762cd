// The header the client's report lists put over their columns: it behaves as the platform
// header and carries the option its list was given. With option 1 a right click offers the
// linked shares' columns (commands 11223 ... 11271) to the list's owner.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CHeaderCtrlEx : public CHeaderCtrl {
 public:
  explicit CHeaderCtrlEx(int nOption) : m_nOption(nOption) {}

  int m_nOption;
  // The header item under a point of the header, the item count when none is.
  int ColumnAt(CPoint point) const;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
