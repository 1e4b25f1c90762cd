// CVuwHeaderCtrl: the flat header of the option report's list: system button colours, the
// list's font, blue centred titles after their images and bitmaps, and widths that only the
// program changes (a divider drag is refused and its cursor never shows).
#pragma once

#include <afxcmn.h>

class CVuwHeaderCtrl : public CHeaderCtrl {
 public:
  static constexpr COLORREF kTitleColour = RGB(0, 0, 255);

  CVuwHeaderCtrl();
  // The items' images; the image size is taken from the list given. The previous list.
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const { return m_pImages; }

  // The system colours, read again on WM_SYSCOLORCHANGE.
  COLORREF m_crFace = 0, m_crHighlight = 0, m_crShadow = 0, m_crText = 0;
  CSize m_sizeImage{0, 0};
  CImageList* m_pImages = nullptr;

 protected:
  void ReadColours();
  void DrawItemAt(CDC* pDC, int nItem, const CRect& rc);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg BOOL OnBeginTrack(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
