// CZetMemBitmap: each call takes the owner's DC, draws through a memory DC of its own and
// gives both back before it returns.
#include "ZetMemBitmap.h"

namespace {
// A memory DC compatible with the owner's DC, the bitmap selected into it.
class BitmapDC {
 public:
  // A bitmap can be selected into only one DC at a time, so a BitmapDC must end with the call that
  // made it, and two over the same bitmap must not overlap.
  BitmapDC(CWnd* owner, CBitmap* bitmap) : m_owner(owner), m_ownerDC(owner->GetDC()) {
    m_dc.CreateCompatibleDC(m_ownerDC);
    m_old = m_dc.SelectObject(bitmap->m_hObject);
  }
  ~BitmapDC() {
    // The old bitmap goes back first, which frees the caller's bitmap for the next BitmapDC.
    m_dc.SelectObject(m_old);
    m_dc.DeleteDC();
    m_owner->ReleaseDC(m_ownerDC);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  CDC* operator->() { return &m_dc; }
  CDC* OwnerDC() { return m_ownerDC; }

 private:
  CWnd* m_owner;
  CDC* m_ownerDC;
  CDC m_dc;
  HGDIOBJ m_old;
};
}  // namespace

void CZetMemBitmap::init(CWnd* pWnd) {
  m_pWnd = pWnd;
  CRect client;
  pWnd->GetClientRect(&client);
  CDC* dc = pWnd->GetDC();
  // A second init must drop the earlier bitmap here, because a CBitmap that still holds a handle
  // cannot take a new one.
  DeleteObject();
  CreateCompatibleBitmap(dc, client.right, client.bottom);
  pWnd->ReleaseDC(dc);
}

void CZetMemBitmap::Clear(int left, int top, int right, int bottom, COLORREF clr) {
  BitmapDC dc(m_pWnd, this);
  CBrush brush(clr);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->SetBkColor(clr);
  dc->SetBkMode(TRANSPARENT);
  dc->Rectangle(left, top, right, bottom);
  // The brush is destroyed before dc, so it has to leave the DC here.
  dc->SelectObject(oldBrush);
}

void CZetMemBitmap::TextOut(int x, int y, int nPointSize, LPCTSTR lpszText, COLORREF clr) {
  BitmapDC dc(m_pWnd, this);
  CFont font;
  // The size counts tenths of a point: 90 gives a 9 point font.
  font.CreatePointFont(nPointSize, "宋体", nullptr);
  CFont* oldFont = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(clr);
  dc->TextOut(x, y, CString(lpszText ? lpszText : ""));
  dc->SelectObject(oldFont);
}

void CZetMemBitmap::DrawImage(CBitmap* pBitmap, const CRect& rcDest, const CRect& rcSrc) {
  if (!pBitmap) return;
  BitmapDC dc(m_pWnd, this);
  CDC src;
  if (!src.CreateCompatibleDC(dc.OwnerDC())) return;
  HGDIOBJ old = src.SelectObject(pBitmap->m_hObject);
  // Nothing is scaled: rcDest gives the size and rcSrc only its left top corner.
  dc->BitBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), &src, rcSrc.left, rcSrc.top, SRCCOPY);
  src.SelectObject(old);
}
