// CKqBaseDC: the device context every chart element paints on. It either borrows the
// handles of another CDC for one paint (screen or printer) or owns its own, and while
// printing it swaps colours so that a chart made for a dark screen comes out as dark
// lines and text on white paper.
#pragma once

#include <afxwin.h>

class CKqBaseDC : public CDC {
 public:
  CKqBaseDC();
  // Borrows dc's output and attribute handles and its printing flag; dc stays usable
  // after this object is gone.
  explicit CKqBaseDC(CDC* dc);
  ~CKqBaseDC() override;
  CKqBaseDC(const CKqBaseDC&) = delete;
  CKqBaseDC& operator=(const CKqBaseDC&) = delete;

  CGdiObject* SelectStockObject(int nIndex) override;
  CFont* SelectObject(CFont* pFont) override;
  COLORREF SetBkColor(COLORREF color) override;
  COLORREF SetTextColor(COLORREF color) override;

  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CBitmap* SelectObject(CBitmap* pBitmap) { return CDC::SelectObject(pBitmap); }
  int SelectObject(CRgn* pRgn) { return CDC::SelectObject(pRgn); }
  CGdiObject* SelectObject(CGdiObject* pObject) { return CDC::SelectObject(pObject); }
  void* SelectObject(void*) { return nullptr; }

  void FillRect(LPCRECT rect, CBrush* pBrush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  BOOL FloodFill(int x, int y, COLORREF color);
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);

  // Monochrome printing: printing with colour printing switched off.
  BOOL IsMonochromePrint() const;

  // Text and visibility go to the output handle only.
  BOOL PtVisible(int x, int y) const override;
  BOOL RectVisible(LPCRECT rect) const override;
  BOOL TextOut(int x, int y, LPCSTR text, int count) override;
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) override;
  CSize TabbedTextOut(int x, int y, LPCSTR text, int count, int tabs, LPINT stops, int origin) override;
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) override;
  int DrawTextEx(LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) override;
  BOOL GrayString(CBrush* pBrush, BOOL(CALLBACK* output)(HDC, LPARAM, int), LPARAM data, int count, int x,
                  int y, int width, int height) override;
  int Escape(int escape, int count, LPCSTR input, LPVOID output) override;
  using CDC::DrawText;
  using CDC::ExtTextOut;
  using CDC::PtVisible;
  using CDC::TextOut;

  // Print colours, brush and pen, shared by every context of the process.
  static COLORREF m_clPrintBKColor;
  static COLORREF m_clPrintTextColor;
  static CBrush* m_pPrintBrush;
  static CPen* m_pPrintPen;
  // Makes the print brush and pen (again, after a colour change); 1.
  static int Init();

  bool m_bOwnsHandles = true;
  int m_nColorPrint = 1;  // 0: monochrome printing

 private:
  // Whether a brush or solid colour is replaced by the print brush: always in
  // monochrome printing, and for black while printing in colour.
  bool UsePrintBrush(COLORREF color) const;
};
