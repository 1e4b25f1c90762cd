// CMemDC: a memory DC over the target's clip box, copied back when it ends.
#include "MemDC.h"

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  if (m_bMemDC) {
    pDC->GetClipBox(&m_rect);
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
    // The caller draws in the target's coordinates: the bitmap's corner is the box's.
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
}

CMemDC::~CMemDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_oldBitmap);
  } else {
    // Borrowed from the target: not ours to delete.
    m_hDC = m_hAttribDC = nullptr;
  }
}
