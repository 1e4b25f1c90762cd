// The distribution's cursor: keys, the wheel and a click pick a traded price.
#include <algorithm>

#include "DrawSpread.h"
#include "KqView.h"

namespace {

constexpr UINT kEscape = 27, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;

// The bin whose price is nearest (bins run highest first); -1 for none.
int NearestBin(const std::vector<CDrawSpread::Bin>& bins, double price) {
  if (bins.empty()) return -1;
  if (bins.size() == 1) return 0;
  for (size_t i = 0; i + 1 < bins.size(); ++i) {
    const double a = bins[i].price, b = bins[i + 1].price;
    // With bins at 1020 and 1000, a price of 1008 takes 1000; at 1010, equally near, the higher
    // price wins.
    if (price <= a && price >= b) return price - b < a - price ? (int)i + 1 : (int)i;
  }
  // A price above the highest bin or below the lowest picks nothing, though a lone bin is taken at
  // any price.
  return -1;
}

}  // namespace

// The index is not checked here: callers keep it within the bins.
void CDrawSpread::SetCursorPos(int index, CKqView* view) {
  m_nCursor = index;
  Invalidate(view);
}

int CDrawSpread::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  switch (key) {
    case kEscape:
      // Without a cursor the key goes on to the base class.
      if (!m_bCursor) break;
      m_bCursor = false;
      SetCursorPos(m_nCursor, view);
      return 1;
    case kEnd:
    case kHome:
      if (!m_bCursor) break;
      SetCursorPos(key == kEnd ? m_nLastIndex : 0, view);
      return 1;
    case kUp:
      if (m_bCursor) {
        // Bins run highest first, so up means a smaller index, wrapping from the top to the lowest
        // price.
        SetCursorPos(m_nCursor <= 0 ? m_nLastIndex : m_nCursor - 1, view);
        return 1;
      }
      // A last index of 0 means one bin or none, and the keys start no cursor then.
      if (m_nLastIndex == 0) break;
      m_bCursor = true;
      SetCursorPos(m_nLastIndex, view);
      return 1;
    case kDown:
      if (m_bCursor) {
        SetCursorPos(m_nCursor >= m_nLastIndex ? 0 : m_nCursor + 1, view);
        return 1;
      }
      if (m_nLastIndex == 0) break;
      m_bCursor = true;
      SetCursorPos(0, view);
      return 1;
    default: break;
  }
  return CKqDrawObj::OnChar(key, repeat, flags, view);
}

int CDrawSpread::MouseWheel(UINT flags, short delta, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  // One key press per full 120: a delta of 300 moves twice and the remaining 60 is dropped.
  for (int d = delta; d >= 120; d -= 120) OnChar(kUp, 1, flags, m_pParentView);
  for (int d = delta; d <= -120; d += 120) OnChar(kDown, 1, flags, m_pParentView);
  return 1;
}

CRect CDrawSpread::GetHandleRect(int handle, CKqView* view) {
  CPoint p = GetHandle(handle);
  if (view != nullptr) view->DocToClient(p);
  // The box is sized in client units and converted back, so it stays 12 across on screen at any
  // scale.
  CRect r(p.x - 6, p.y - 6, p.x + 6, p.y + 6);
  if (view != nullptr) view->ClientToDoc(r);
  return r;
}

int CDrawSpread::HitTest(CPoint point, CKqView* view, int select, UINT) {
  for (int h = 1; h <= GetHandleCount(); ++h)
    if (GetHandleRect(h, view).PtInRect(point)) return h;
  if (select == 0 || !m_rect.PtInRect(point)) return 0;
  const int bin = NearestBin(m_bins, DocToValue(point.y));
  if (bin < 0) return 0;
  m_bCursor = true;
  SetCursorPos(bin, view);
  // Picking a price still returns 0, since a positive result names a handle.
  return 0;
}
