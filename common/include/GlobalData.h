// The colours, brushes, fonts and text heights every window of the programs draws with.
// One instance, globalData, lives in this library; every module reaches that same object
// through the import, so a colour changed here shows in all of them at their next repaint.
#pragma once

#include <afxwin.h>

// Colours of one kind of control. The brush is always a solid brush of clrBk.
struct CtrlColor {
  COLORREF clrBk;
  COLORREF clrText;
  CBrush brBk;
};

class CGlobalData {
 public:
  CGlobalData();
  ~CGlobalData();
  CGlobalData(const CGlobalData&) = delete;
  CGlobalData& operator=(const CGlobalData&) = delete;

  // Re-reads the system colours: rebuilds the system brushes and puts the control
  // colour table back at its defaults (user colours set earlier are lost).
  void UpdateSysColors();
  // m_nTextHeight when bHorz is non-zero, else m_nVertTextHeight.
  int GetTextHeight(BOOL bHorz);
  // bHorz: the normal, underlined and bold fonts from pLogFont (the caller's LOGFONT is
  // left with lfUnderline 0); otherwise only the downward vertical font. FALSE when the
  // normal, bold or vertical font cannot be made.
  BOOL SetMenuFont(LOGFONT* pLogFont, BOOL bHorz);
  // Gives pBrush (when not NULL) a new solid brush of clr, releasing its old handle.
  void CreateBrush(CBrush* pBrush, COLORREF clr);
  // nType 1 keeps pSource in m_pColorSource (never dereferenced). Any other type copies
  // the dialog pair and the eight control colours from the CGlobalData at pSource and
  // rebuilds their brushes; NULL changes nothing.
  void SetControlColor(int nType, void* pSource);

  HBRUSH m_hbrBtnHilite;
  HBRUSH m_hbrBtnShadow;
  COLORREF m_clrBtnFace;
  COLORREF m_clrBtnShadow;
  COLORREF m_clrBtnHilite;
  COLORREF m_clrBtnText;
  COLORREF m_clrWindowFrame;
  COLORREF m_clrBtnDkShadow;
  COLORREF m_clrBtnLight;
  COLORREF m_clrGrayText;
  COLORREF m_clrHilite;
  COLORREF m_clrTextHilite;
  COLORREF m_clrDialogBk;
  COLORREF m_clrDialogText;
  CBrush m_brDialogBk;
  // 0 dialog static text, 1 edits, 2 list boxes, 3 scroll bars, 4 buttons, 5 trees,
  // 6 report lists, 7 tab menus.
  CtrlColor m_ctrlColors[8];
  CBrush m_brBtnFace;
  CBrush m_brHilite;
  // Between face and highlight: solid above 8 bits per pixel, a checkerboard of the two
  // at 8 bits or less.
  CBrush m_brHalftone;
  CBrush m_brBtnDkShadow;
  // Loaded by the controls library from its own cursor on first use.
  HCURSOR m_hcurHand;
  CFont m_fontNormal;
  CFont m_fontBold;
  CFont m_fontUnderline;
  CFont m_fontVertDown;  // escapement 2700
  CFont m_fontVertUp;    // escapement 900
  int m_nBitsPerPixel;
  void* m_pColorSource;
  int m_nTextHeight;      // tmHeight + 2 of m_fontNormal
  int m_nVertTextHeight;  // tmHeight + 2 of m_fontVertDown

 protected:
  void UpdateTextMetrics();
  // An 8 x 8 one-bit checkerboard of COLOR_BTNFACE (0) and COLOR_BTNHIGHLIGHT (1); the
  // caller owns it.
  HBITMAP CreateDitherBitmap(HDC hDC);
  // Each channel face + (hilite - face) / 2, truncated toward zero.
  static COLORREF HalftoneOf(COLORREF face, COLORREF hilite);
};

extern CGlobalData globalData;
