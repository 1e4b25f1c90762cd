// CColorStatic: a legend label, a square of a colour and a text on the dialog face.
#pragma once

#include <afxwin.h>

class CColorStatic : public CWnd {
  DECLARE_DYNAMIC(CColorStatic)

 public:
  CColorStatic() = default;

  void SetColorText(COLORREF crColor, const CString& strText);
  // FALSE leaves an empty face-coloured area.
  void EnableColor(BOOL bShow);

  BOOL m_bShowColor = TRUE;
  COLORREF m_crColor = RGB(0, 0, 0);
  CString m_strText;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
