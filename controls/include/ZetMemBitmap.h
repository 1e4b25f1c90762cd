// CZetMemBitmap: an off-screen bitmap the size of a window's client area, for hosts that
// compose a picture before they show it. Every call draws through a DC of the window.
#pragma once

#include <afxwin.h>

class CZetMemBitmap : public CBitmap {
 public:
  CZetMemBitmap() = default;

  // Owner and size; the bitmap is compatible with the owner's screen DC. Call it first.
  void init(CWnd* pWnd);
  // A rectangle of clr with the DC's default one-pixel black outline.
  void Clear(int left, int top, int right, int bottom, COLORREF clr);
  // Text at (x, y) in "宋体" of nPointSize tenths of a point, on a transparent ground.
  void TextOut(int x, int y, int nPointSize, LPCTSTR lpszText, COLORREF clr);
  // The rcDest-sized part of pBitmap from rcSrc's top-left corner, copied to rcDest.
  void DrawImage(CBitmap* pBitmap, const CRect& rcDest, const CRect& rcSrc);

 protected:
  CWnd* m_pWnd = nullptr;
};
