/*
 * Shows commentary lines of differing heights and turns mouse input on them into actions. Each
 * line's item data points to its RealTimeInfoEntry. MeasureText and DrawItem use the same cached
 * font, the same wrap width (client width less 2) and the same DrawText flags, so a measured
 * height matches what is painted; change these in both places together. The cursor shape and the
 * click both depend on MoreLineAt, and a click that hits passes its entry to the parent
 * CKqFloatWnd.
 */
#include <PublicData.h>

#include <algorithm>

#include "info/commentary/KqFloatWnd.h"

BEGIN_MESSAGE_MAP(CRealTimeInfoListBox, CListBox)
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

HCURSOR CRealTimeInfoListBox::HandCursor() {
  static const HCURSOR hand = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kHandCursor));
  return hand;
}

RealTimeInfoEntry* CRealTimeInfoListBox::EntryAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  void* p = GetItemDataPtr(index);
  // The list box reports a failed lookup as LB_ERR, which arrives here as pointer value -1;
  // turning it into null lets callers test for null alone.
  return p == (void*)-1 ? nullptr : static_cast<RealTimeInfoEntry*>(p);
}

CFont* CRealTimeInfoListBox::InfoFont() {
  // The font is built on first use and kept, so the face is read from the font entry just once.
  if (!m_font.GetSafeHandle()) {
    LOGFONT lf{};
    CPublicData* data = GetZetPublicData();
    FontProperty* f = data ? data->GetFontEntry(2009) : nullptr;
    CFont* info = f ? f->GetFont() : nullptr;
    if (!info || !info->GetLogFont(&lf)) lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
    const CString face = lf.lfFaceName;
    // Clearing the structure keeps only the face name; the size, weight and character set of the
    // information font must not carry over.
    lf = LOGFONT{};
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    m_font.CreateFontIndirect(&lf);
  }
  return &m_font;
}

int CRealTimeInfoListBox::MeasureText(const CString& text) {
  CRect rc;
  GetClientRect(&rc);
  rc.right -= 2;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(InfoFont());
  // DT_CALCRECT keeps this width and grows the bottom, so the width is held at 1 or more even
  // while the list has no size.
  CRect calc(0, 0, std::max<int>(rc.Width(), 1), 0);
  dc.DrawText(text, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
  return std::max<int>(calc.Height(), 1);
}

void CRealTimeInfoListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // For an empty list Windows can ask for item -1, which is a huge unsigned itemID and turns
  // negative in the cast.
  if (lpDIS == nullptr || (int)lpDIS->itemID < 0) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CRect client;
  GetClientRect(&client);
  CRect line = lpDIS->rcItem;
  line.left = client.left;
  line.right = client.right;
  dc->FillSolidRect(&line, kBack);
  const RealTimeInfoEntry* entry = EntryAt((int)lpDIS->itemID);
  if (entry == nullptr || entry->m_strText.IsEmpty()) return;
  CFont* old = dc->SelectObject(InfoFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(255, 255, 255));
  CRect text = line;
  text.left += 2;
  CRect calc(text.left, text.top, text.right, text.top);
  dc->DrawText(entry->m_strText, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  dc->DrawText(entry->m_strText, &text, DT_WORDBREAK | DT_NOPREFIX);
  dc->SelectObject(old);
  // The width may have changed since the line was added.
  if (calc.Height() > 0 && calc.Height() != line.Height()) SetItemHeight((int)lpDIS->itemID, calc.Height());
}

BOOL CRealTimeInfoListBox::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, kBack);
  return TRUE;
}

void CRealTimeInfoListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
  // The base class has moved the lines by now; the whole client area is repainted rather than just
  // the strip that scrolled in.
  Invalidate();
}

void CRealTimeInfoListBox::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CListBox::OnHScroll(nSBCode, nPos, pScrollBar);
  Invalidate();
}

int CRealTimeInfoListBox::MoreLineAt(CPoint point) const {
  BOOL outside = TRUE;
  const int index = (int)ItemFromPoint(point, outside);
  // ItemFromPoint names the nearest line even for a point below the last one, so without this test
  // the empty area would act as that line.
  if (outside) return -1;
  const RealTimeInfoEntry* entry = EntryAt(index);
  return entry && entry->m_nMore ? index : -1;
}

BOOL CRealTimeInfoListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // WM_SETCURSOR carries no mouse position, so it is fetched and converted to client coordinates.
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  if (nHitTest == HTCLIENT) {
    const bool more = MoreLineAt(pt) >= 0;
    ::SetCursor(more ? HandCursor() : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

void CRealTimeInfoListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class runs first, so the selection is already updated when the entry opens.
  CListBox::OnLButtonDown(nFlags, point);
  const int index = MoreLineAt(point);
  if (index < 0) return;
  if (auto* owner = dynamic_cast<CKqFloatWnd*>(GetParent())) owner->OpenInfoItem(EntryAt(index));
}
