// CKqBaseView painting: the page's layers straight into the window's DC (or into a bitmap the
// caller gives), the objects' repaint rectangles and the page picture written to a file.
#include <KqTools.h>

#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "pages/base/KqBaseView.h"

void CKqBaseView::OnDraw(CDC* pDC) {
  if (pDC->IsPrinting()) {
    DrawPrinted(pDC);
    return;
  }
  CRect clip;
  pDC->GetClipBox(&clip);
  PaintThrough(pDC, clip, nullptr);
}

void CKqBaseView::PaintThrough(CDC* pWindowDC, CRect clip, CBitmap* pBitmap) {
  CRect page;
  GetClientRect(&page);
  CRect meet;
  if (!meet.IntersectRect(&page, &clip)) return;

  // Grown so that trackers and lines at the clip's edge are drawn whole, not cut.
  CRect area = clip;
  area.InflateRect(KQ_PAINT_MARGIN, KQ_PAINT_MARGIN);
  DocToClient(area);
  m_rcLastPaint = area;

  if (pBitmap == nullptr) {
    // A window's DC already draws into the window's own back buffer, which reaches the
    // screen only after the paint: a bitmap of the view's own would only be copied into it.
    const int saved = pWindowDC->SaveDC();
    pWindowDC->IntersectClipRect(&clip);
    CRect whole = area;
    pWindowDC->DPtoLP(&whole);
    whole.NormalizeRect();
    CKqBaseDC dc(pWindowDC);
    DrawPageLayers(&dc, whole, page);
    pWindowDC->RestoreDC(saved);
    return;
  }

  // The caller's bitmap takes the area around the clip.
  CDC mem;
  mem.CreateCompatibleDC(pWindowDC);
  if (pBitmap->GetSafeHandle() == nullptr) pBitmap->CreateCompatibleBitmap(pWindowDC, area.Width(), area.Height());
  OnPrepareDC(&mem, nullptr);
  mem.OffsetViewportOrg(-area.left, -area.top);
  CBitmap* old = mem.SelectObject(pBitmap);
  // Patterned brushes line up with what is already on the screen.
  mem.SetBrushOrg(area.left % 8, area.top % 8);
  mem.IntersectClipRect(&clip);
  CRect whole(0, 0, area.Width(), area.Height());
  mem.DPtoLP(&whole);
  whole.NormalizeRect();
  {
    CKqBaseDC memDC(&mem);
    DrawPageLayers(&memDC, whole, page);
  }

  mem.SetViewportOrg(0, 0);
  mem.SetWindowOrg(0, 0);
  mem.SetMapMode(MM_TEXT);
  const int saved = pWindowDC->SaveDC();
  pWindowDC->SetMapMode(MM_TEXT);
  pWindowDC->SetViewportOrg(0, 0);
  pWindowDC->SetWindowOrg(0, 0);
  pWindowDC->SelectClipRgn(nullptr);
  pWindowDC->BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, 0, 0, SRCCOPY);
  pWindowDC->RestoreDC(saved);
  mem.SelectObject(old);
}

void CKqBaseView::DrawPageLayers(CKqBaseDC* dc, const CRect& whole, const CRect& page) {
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The background goes over the whole area painted, in the page's units: the view's client
  // rectangle is not where the page's units put that area, and texts drawn transparently
  // would land on their old values.
  DrawBack(dc, whole);
  DrawSelRect(dc);
  DrawPageBack(dc);
  DrawObjects(dc, page);
  DrawPageFore(dc, page);
  DrawPageOverlay(dc, page);
  dc->SetBkMode(oldMode);
}

void CKqBaseView::DrawObjects(CDC* pDC, const CRect& page) {
  auto* dc = static_cast<CKqBaseDC*>(pDC);
  const bool trackers = m_bActive && !pDC->IsPrinting();
  // The objects lie in the page's units; what they are handed to clip against must too, or
  // a table whose cells lie left of or above the client origin skips them.
  CRect visible = page;
  ClientToDoc(&visible);
  visible.NormalizeRect();
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    if (!obj->IsShow()) continue;
    CRect rc = visible;
    // A repaint of a damaged rectangle draws only the objects that reach into it.
    if (!pDC->IsPrinting() && obj->MissesClip(pDC, KQ_PAINT_MARGIN)) {
      if (trackers && IsSelected(obj)) obj->DrawTracker(pDC, CKqDrawObj::selected, rc);
      continue;
    }
    obj->Draw(dc, rc);
    if (trackers && IsSelected(obj)) obj->DrawTracker(pDC, CKqDrawObj::selected, rc);
  }
}

void CKqBaseView::RenderPage(CBitmap* pBitmap) {
  CClientDC dc(this);
  OnPrepareDC(&dc, nullptr);
  // The paint takes its clip in the page's units, as a paint's clip box comes.
  CRect page;
  GetClientRect(&page);
  ClientToDoc(&page);
  page.NormalizeRect();
  PaintThrough(&dc, page, pBitmap);
}

int CKqBaseView::SavePageBitmap(const char* path, int, int) {
  if (GetSafeHwnd() == nullptr) return 0;
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return 0;
  CClientDC dc(this);
  OnPrepareDC(&dc, nullptr);
  // The paint takes the page in its own units and lays out its bitmap as the area around
  // it in client pixels; the picture is the client rectangle cut out of that area.
  CRect page = client;
  ClientToDoc(&page);
  page.NormalizeRect();
  CRect area = page;
  area.InflateRect(KQ_PAINT_MARGIN, KQ_PAINT_MARGIN);
  DocToClient(area);
  CBitmap painted;
  if (!painted.CreateCompatibleBitmap(&dc, area.Width(), area.Height())) return 0;
  PaintThrough(&dc, page, &painted);

  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return 0;
  {
    CDC from, to;
    from.CreateCompatibleDC(&dc);
    to.CreateCompatibleDC(&dc);
    CBitmap* oldFrom = from.SelectObject(&painted);
    CBitmap* oldTo = to.SelectObject(&bitmap);
    to.BitBlt(0, 0, client.Width(), client.Height(), &from, client.left - area.left, client.top - area.top,
              SRCCOPY);
    to.SelectObject(oldTo);
    from.SelectObject(oldFrom);
  }

  // The screens here are true colour: the picture needs no palette.
  HANDLE dib = CKqTools::DDBToDIB(bitmap, BI_RGB, nullptr);
  if (dib == nullptr) return 0;
  const int written = CKqTools::WriteDIB(CString(path), dib);
  ::GlobalFree(dib);
  return written;
}

void CKqBaseView::InvalObject(CKqBase* obj) {
  if (GetSafeHwnd() == nullptr || !IsWindowVisible() || obj == nullptr || !obj->IsShow()) return;
  CRect pos = obj->GetPosition();
  pos.NormalizeRect();
  if (pos.IsRectEmpty()) return;
  if (pos != m_rcInvalAsked) {
    m_rcInvalAsked = pos;
    DocToClient(pos);
    // Room for the tracker's handles, then for the object's own outline.
    if (m_bActive && IsSelected(obj)) {
      pos.left -= 4;
      pos.bottom += 4;
      pos.top -= 5;
      pos.right += 5;
    }
    pos.InflateRect(4, 4);
    m_rcInvalDone = pos;
  } else {
    pos = m_rcInvalDone;
  }
  CRect page;
  GetPageClientRect(page);
  pos.IntersectRect(&pos, &page);
  InvalidateRect(&pos, FALSE);
}
