// One cell of the colour palette: its rectangle in the host's client area, its colour, and
// how it draws and hit-tests itself.
#pragma once

#include <afxwin.h>

class CFOColorCellObj : public CObject {
  DECLARE_SERIAL(CFOColorCellObj)

 public:
  CFOColorCellObj();
  ~CFOColorCellObj() override;
  void Serialize(CArchive& ar) override;

  // Left and top edges count in, right and bottom out.
  virtual BOOL HitTest(CPoint point) const;
  virtual void PrepareDC(CDC* pDC);
  // Face colour over the cell, the swatch m_nInset inside it, framed in the shadow colour.
  virtual void Draw(CDC* pDC);
  // A 2-pixel white frame inside and a 1-pixel black one reaching into the neighbours.
  virtual void DrawSelected(CDC* pDC);
  virtual void ClearDC(CDC* pDC);

  void SetColor(COLORREF crColor);
  COLORREF GetColor() const { return m_crColor; }

  CRect m_rcPosition;
  COLORREF m_crColor = RGB(255, 255, 255);
  CBrush* m_pBrush = nullptr;
  int m_nInset = 1;

 private:
  int m_nSavedDC = 0;
};
