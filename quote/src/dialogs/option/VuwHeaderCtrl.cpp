// The option report's header: its painting and the refused divider.
#include "dialogs/option/VuwHeaderCtrl.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CVuwHeaderCtrl, CHeaderCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_SYSCOLORCHANGE, &CVuwHeaderCtrl::OnSysColorChange)
  ON_WM_SETCURSOR()
  ON_NOTIFY_REFLECT_EX(HDN_BEGINTRACKA, &CVuwHeaderCtrl::OnBeginTrack)
END_MESSAGE_MAP()

CVuwHeaderCtrl::CVuwHeaderCtrl() { ReadColours(); }

void CVuwHeaderCtrl::ReadColours() {
  m_crFace = ::GetSysColor(COLOR_BTNFACE);
  m_crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crText = ::GetSysColor(COLOR_BTNTEXT);
}

LRESULT CVuwHeaderCtrl::OnSysColorChange(WPARAM, LPARAM) {
  // The control handles the change first; then the colours are read anew and the header is
  // repainted with them.
  const LRESULT result = Default();
  ReadColours();
  Invalidate();
  return result;
}

// Only the pointer is kept, so the list must outlive its use here. When no icon size can be had,
// m_sizeImage stays as it was.
CImageList* CVuwHeaderCtrl::SetImageList(CImageList* pImageList) {
  int cx = 0, cy = 0;
  if (pImageList && pImageList->GetSafeHandle() && ::ImageList_GetIconSize(pImageList->GetSafeHandle(), &cx, &cy))
    m_sizeImage = CSize(cx, cy);
  CImageList* before = m_pImages;
  m_pImages = pImageList;
  if (m_hWnd) Invalidate();
  return before;
}

// Nothing is erased, because OnPaint fills the whole client area itself; this avoids flicker.
BOOL CVuwHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CVuwHeaderCtrl::OnSetCursor(CWnd*, UINT, UINT) {
  // No divider cursor: the widths are the program's.
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CVuwHeaderCtrl::OnBeginTrack(NMHDR*, LRESULT* pResult) {
  *pResult = TRUE;
  // The result refuses the drag, while returning TRUE keeps the notification from going on to the
  // parent.
  return TRUE;
}

// Image, bitmap and title go from left to right, each picture moving inner.left past itself plus 2
// pixels. With an image 8 wide and no bitmap, the title's area begins 12 pixels from the item's
// left edge: 2 of inset, 8 of image and 2 of gap.
void CVuwHeaderCtrl::DrawItemAt(CDC* pDC, int nItem, const CRect& rc) {
  char text[256] = {};
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_IMAGE | HDI_BITMAP | HDI_FORMAT;
  item.pszText = text;
  // One less than the buffer, so the zero at its end stays.
  item.cchTextMax = sizeof text - 1;
  GetItem(nItem, &item);
  pDC->FillSolidRect(&rc, m_crFace);
  pDC->Draw3dRect(&rc, m_crHighlight, m_crShadow);
  CRect inner = rc;
  inner.DeflateRect(2, 1);
  CImageList* images = GetImageList();
  if ((item.fmt & HDF_IMAGE) && images && item.iImage >= 0 && m_sizeImage.cx > 0) {
    const CPoint at(inner.left, inner.top + (inner.Height() - m_sizeImage.cy) / 2);
    images->Draw(pDC, item.iImage, at, ILD_TRANSPARENT);
    inner.left += m_sizeImage.cx + 2;
  }
  if ((item.fmt & HDF_BITMAP) && item.hbm) {
    BITMAP bm{};
    if (::GetObject(item.hbm, sizeof bm, &bm)) {
      CDC mem;
      mem.CreateCompatibleDC(pDC);
      CBitmap* old = mem.SelectObject(CBitmap::FromHandle(item.hbm));
      // A bitmap taller than the item loses its lower rows instead of running over the edge.
      const int h = std::min<int>(bm.bmHeight, inner.Height());
      pDC->BitBlt(inner.left, inner.top + (inner.Height() - h) / 2, bm.bmWidth, h, &mem, 0, 0, SRCCOPY);
      // The item's bitmap must leave the memory DC before that DC is destroyed at the end of the
      // block.
      mem.SelectObject(old);
      inner.left += bm.bmWidth + 2;
    }
  }
  pDC->SetTextColor(kTitleColour);
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CVuwHeaderCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_crFace);
  // The header's parent is the list, so titles and cells share a font; without one the DC keeps
  // its default.
  CFont* font = GetParent() ? GetParent()->GetFont() : nullptr;
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect rc;
    if (GetItemRect(i, &rc)) DrawItemAt(&dc, i, rc);
  }
  if (old) dc.SelectObject(old);
}
