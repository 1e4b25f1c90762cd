// CZetButton: the library's owner-drawn push button, an image (icon, bitmap or standard
// glyph) beside or instead of its text, one of four border styles, a hot look under the
// mouse, an optional tool tip and cursor.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ZetMenuImages.h"

class CZetButton : public CButton {
  DECLARE_DYNAMIC(CZetButton)

 public:
  // Border styles: 0 a 3-D double ring; 1 flat, a ring only under the mouse; 2 semi-flat,
  // the outer ring always and the inner under the mouse; 3 never a border.
  enum { BorderThreeD = 0, BorderFlat = 1, BorderSemiFlat = 2, BorderNone = 3 };

  CZetButton();
  ~CZetButton() override;

  int m_nFlatStyle = BorderThreeD;  // callers write it directly
  BOOL m_bRightImage = FALSE;       // the image right of the text instead of left

  // From the calling module's resources; a normal bitmap that does not load hides the
  // button. Either form with a NULL image only clears the image.
  void SetImage(UINT nBmpResId, UINT nBmpHotResId = 0);
  void SetImage(HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot = nullptr);
  void SetImage(HICON hIcon, BOOL bAutoDestroy, HICON hIconHot = nullptr);
  void SetStdImage(CZetMenuImages::IMAGES_IDS id);

  void SetMouseCursor(HCURSOR hcursor) { m_hCursor = hcursor; }
  // The library's hand, loaded once into globalData and shared by every button.
  void SetMouseCursorHand();

  // The button reads the colours through these addresses at every paint: the variable
  // must outlive the button.
  void SetBKColor(COLORREF* pColor) { m_pClrBk = pColor; }
  void SetTextColor(COLORREF* pColor) { m_pClrText = pColor; }
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

  // NULL deactivates the tip; the first text makes it.
  void SetTooltip(LPCTSTR lpszToolTip);
  CToolTipCtrl& GetToolTipCtrl() { return m_wndToolTip; }

  virtual void CleanUp();
  // Measured in globalData's normal font whatever the button's own.
  virtual CSize SizeToContent(BOOL bCalcOnly = FALSE);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 protected:
  virtual void OnDrawFocusRect(CDC* pDC, const CRect& rectClient);
  virtual void OnDraw(CDC* pDC, const CRect& rect, UINT uiState);

  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The framework's CButton does not pass WM_DRAWITEM on to DrawItem.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnCancelMode();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  void Repaint();
  void ReleaseImages();

  CFont* m_pFont;
  BOOL m_bPushed = FALSE;
  BOOL m_bHighlighted = FALSE;
  BOOL m_bCaptured = FALSE;
  CSize m_sizeImage{0, 0};
  HICON m_hIcon = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HICON m_hIconHot = nullptr;
  HBITMAP m_hBitmapHot = nullptr;
  BOOL m_bAutoDestroyImage = FALSE;
  int m_nStdImageId = -1;
  CToolTipCtrl m_wndToolTip;
  HCURSOR m_hCursor = nullptr;
  CSize m_sizePushOffset{2, 2};
  COLORREF* m_pClrBk;
  COLORREF* m_pClrText;
};
