/*
 * Paints one palette cell and answers whether a point lies in it. Draw brackets its work with
 * PrepareDC and ClearDC, which save and restore the DC around a brush that is created on first
 * need and kept until the colour changes.
 */
#include "controls/palette/FOColorCellObj.h"

#include "controls/palette/FOSysColors.h"

IMPLEMENT_SERIAL(CFOColorCellObj, CObject, 0)


CFOColorCellObj::CFOColorCellObj() : m_rcPosition(0, 0, 0, 0) {}

CFOColorCellObj::~CFOColorCellObj() { delete m_pBrush; }

// A cell is made from the fixed table; nothing of it is worth keeping.
void CFOColorCellObj::Serialize(CArchive&) {}

BOOL CFOColorCellObj::HitTest(CPoint point) const { return m_rcPosition.PtInRect(point); }

void CFOColorCellObj::SetColor(COLORREF crColor) {
  if (crColor == m_crColor) return;
  m_crColor = crColor;
  // Only dropped here; the next PrepareDC builds a brush in the new colour.
  delete m_pBrush;
  m_pBrush = nullptr;
}

void CFOColorCellObj::PrepareDC(CDC* pDC) {
  m_nSavedDC = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  if (!m_pBrush) {
    m_pBrush = new CBrush;
    m_pBrush->CreateSolidBrush(m_crColor);
  }
  pDC->SelectObject(m_pBrush);
  // Without a pen Rectangle fills one pixel short at the right and bottom; the frame Draw adds
  // afterwards covers that edge.
  pDC->SelectStockObject(NULL_PEN);
}

void CFOColorCellObj::ClearDC(CDC* pDC) {
  // Restoring also deselects the brush, so SetColor or the destructor can delete it later.
  if (m_nSavedDC) pDC->RestoreDC(m_nSavedDC);
  m_nSavedDC = 0;
}

void CFOColorCellObj::Draw(CDC* pDC) {
  PrepareDC(pDC);
  pDC->FillSolidRect(&m_rcPosition, g_foSysColors.m_crBtnFace);
  CRect swatch = m_rcPosition;
  swatch.DeflateRect(m_nInset, m_nInset);
  pDC->Rectangle(&swatch);
  pDC->Draw3dRect(&swatch, g_foSysColors.m_crBtnShadow, g_foSysColors.m_crBtnShadow);
  ClearDC(pDC);
}

void CFOColorCellObj::DrawSelected(CDC* pDC) {
  CRect inner = m_rcPosition;
  inner.DeflateRect(1, 1);
  pDC->Draw3dRect(&inner, RGB(255, 255, 255), RGB(255, 255, 255));
  inner.DeflateRect(1, 1);
  pDC->Draw3dRect(&inner, RGB(255, 255, 255), RGB(255, 255, 255));
  CRect outer = m_rcPosition;
  outer.InflateRect(1, 1);
  pDC->Draw3dRect(&outer, RGB(0, 0, 0), RGB(0, 0, 0));
}
