// CZetProgressCtrl: the gradient painted in whole bands through a memory DC.
#include "ZetProgressCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "MemDC.h"

IMPLEMENT_DYNAMIC(CZetProgressCtrl, CWnd)

BEGIN_MESSAGE_MAP(CZetProgressCtrl, CProgressCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CZetProgressCtrl::CZetProgressCtrl() : m_clrBkGround(::GetSysColor(COLOR_BTNFACE)) {}

CZetProgressCtrl::~CZetProgressCtrl() = default;

int CZetProgressCtrl::SetPos(float fPos) {
  m_fPos = fPos;
  Invalidate(TRUE);
  return (int)SendMessage(PBM_SETPOS, (WPARAM)(int)fPos);
}

BOOL CZetProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CZetProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(rc);
  if (m_fPos <= 0) {
    dc.FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
    return;
  }
  DrawGradient(&dc, rc, (int)(rc.right * m_fPos));
}

void CZetProgressCtrl::DrawGradient(CPaintDC* pDC, const RECT& rect, const int& nMaxWidth) {
  CMemDC mem(pDC);
  const int r1 = GetRValue(m_clrStart), g1 = GetGValue(m_clrStart), b1 = GetBValue(m_clrStart);
  const int r2 = GetRValue(m_clrEnd), g2 = GetGValue(m_clrEnd), b2 = GetBValue(m_clrEnd);
  const int steps = std::max({std::abs(r2 - r1), std::abs(g2 - g1), std::abs(b2 - b1)});
  // Whatever the bands leave (a width that does not divide evenly) shows the background,
  // never the memory bitmap's first contents.
  mem.FillSolidRect(&rect, m_clrBkGround);
  if (steps == 0) {
    // One colour: no bands to count, so the filled part is the start colour itself.
    CRect filled(rect.left, rect.top, std::min<LONG>(rect.right, nMaxWidth), rect.bottom);
    if (filled.right > filled.left) mem.FillSolidRect(filled, m_clrStart);
    return;
  }
  const float rs = (float)(r2 - r1) / steps, gs = (float)(g2 - g1) / steps, bs = (float)(b2 - b1) / steps;
  for (int i = 0; i < steps; ++i) {
    // Band edges in exact integers: a float step width can fall a pixel short at the right.
    const int left = (int)((long long)i * rect.right / steps);
    const int right = (int)((long long)(i + 1) * rect.right / steps);
    const COLORREF colour = RGB((BYTE)(int)(r1 + i * rs), (BYTE)(int)(g1 + i * gs), (BYTE)(int)(b1 + i * bs));
    CRect band(left, 0, right, rect.bottom + 1);
    mem.FillSolidRect(band, colour);
    if (right > nMaxWidth) {
      CRect rest(right, 0, rect.right, rect.bottom);
      mem.FillSolidRect(rest, m_clrBkGround);
      break;
    }
  }
}
