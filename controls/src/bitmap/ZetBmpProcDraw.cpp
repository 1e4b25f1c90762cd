// CZetBmpProc: drawing, editing, comparing and the region of a colour.
#include <cstring>
#include <string>
#include <vector>

#include "ZetBmpProc.h"
#include "bmp_layout.h"

using namespace kr::widgetry;

namespace {

// Swaps reversed edges so that visibility tests, clipping and emptiness checks work on ordered
// rectangles.
CRect Normal(const CRect& r) {
  CRect n = r;
  n.NormalizeRect();
  return n;
}

// A stretched copy (COLORONCOLOR) of src from image onto dest, the DC's mode restored.
BOOL StretchOnto(HDC dc, const CRect& dest, HDC image, const CRect& src, DWORD rop) {
  // COLORONCOLOR drops surplus rows and columns instead of combining them, so shrinking adds no
  // new colours and the raster operations in DrawTransparentInRect stay exact.
  int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
  BOOL ok = ::StretchBlt(dc, dest.left, dest.top, dest.Width(), dest.Height(), image, src.left, src.top, src.Width(),
                         src.Height(), rop);
  ::SetStretchBltMode(dc, mode);
  return ok;
}

// A memory DC over this object's bitmap, seen as a CDC for the drawing operations.
class TargetDC {
 public:
  explicit TargetDC(HBITMAP hBitmap) : m_dc(hBitmap) { m_cdc.Attach(m_dc); }
  // Detaching keeps the CDC destructor from deleting a DC that m_dc owns and still has to restore
  // and delete.
  ~TargetDC() { m_cdc.Detach(); }
  CDC& dc() { return m_cdc; }
  bool Ready() const { return m_dc.Ready(); }

 private:
  BitmapDC m_dc;
  CDC m_cdc;
};

}  // namespace

// An empty object or an invisible target counts as success with nothing drawn. dest and src go to
// StretchBlt unnormalized, so reversed edges in one of them mirror the image.
BOOL CZetBmpProc::Draw(CDC& dc, const CRect* pDest, const CRect* pSrc) {
  if (!m_bValid) return TRUE;
  CRect dest = pDest ? *pDest : Rect(), src = pSrc ? *pSrc : Rect();
  if (!dc.RectVisible(Normal(dest))) return TRUE;
  // A bitmap can be selected into only one DC at a time. If this one is already selected
  // elsewhere, Ready() is false and the draw fails.
  BitmapDC image((HBITMAP)m_hObject);
  if (!image.Ready()) return FALSE;
  return StretchOnto(dc, dest, image, src, SRCCOPY);
}

BOOL CZetBmpProc::DrawTile(CDC& dc, CRect* pRect) {
  if (!pRect) return FALSE;
  CRect area = Normal(*pRect);
  if (area.IsRectEmpty()) return FALSE;
  if (!m_bValid || !dc.RectVisible(area)) return TRUE;
  BitmapDC image((HBITMAP)m_hObject);
  if (!image.Ready()) return FALSE;
  int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  BOOL ok = TRUE;
  int w = Width(), h = Height();
  // Tiles start at the area's top left corner and the clip trims the last ones. An area 250 wide
  // with a 100-wide image gets columns at 0, 100 and 200, the last showing 50 pixels.
  for (int y = area.top; y < area.bottom; y += h)
    for (int x = area.left; x < area.right; x += w) ok &= ::BitBlt(dc, x, y, w, h, image, 0, 0, SRCCOPY);
  // Brings back the caller's clip region, which IntersectClipRect had narrowed.
  dc.RestoreDC(saved);
  return ok;
}

BOOL CZetBmpProc::DrawCenter(CDC& dc, CRect* pRect) {
  if (!pRect) return FALSE;
  CRect area = Normal(*pRect);
  if (area.IsRectEmpty()) return FALSE;
  if (!m_bValid || !dc.RectVisible(area)) return TRUE;
  BitmapDC image((HBITMAP)m_hObject);
  if (!image.Ready()) return FALSE;
  int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  CPoint c = area.CenterPoint();
  // Drawn at its own size. In an area from 0 to 100, a 40-wide image starts at 50 - 20 = 30; a
  // larger image starts outside the area and is clipped.
  BOOL ok = ::BitBlt(dc, c.x - Width() / 2, c.y - Height() / 2, Width(), Height(), image, 0, 0, SRCCOPY);
  dc.RestoreDC(saved);
  return ok;
}

// Draws through a one-bit mask with three raster steps: XOR the image, AND the mask, XOR the image
// again. With bInvert the roles swap, and only pixels of the transparent colour are drawn.
BOOL CZetBmpProc::DrawTransparentInRect(CDC& dc, COLORREF clrTransparent, CRect* pDest, CRect* pSrc, BOOL bInvert) {
  if (!m_bValid) return TRUE;
  CRect dest = pDest ? *pDest : Rect(), src = pSrc ? *pSrc : Rect();
  if (!dc.RectVisible(Normal(dest))) return TRUE;
  // The mask is created from the width and height of src, so both must be positive.
  src.NormalizeRect();
  if (src.IsRectEmpty()) return FALSE;
  BitmapDC image((HBITMAP)m_hObject);
  HBITMAP hMask = ::CreateBitmap(src.Width(), src.Height(), 1, 1, NULL);
  if (!image.Ready() || !hMask) {
    if (hMask) ::DeleteObject(hMask);
    return FALSE;
  }
  BOOL ok;
  {
    // The inner block ends the mask's DC before the mask is deleted, since a bitmap still selected
    // into a DC cannot be deleted.
    BitmapDC mask(hMask);
    // Mask bits are 1 where the image has the transparent colour.
    COLORREF oldImageBk = ::SetBkColor(image, clrTransparent);
    // Copying colour to monochrome turns pixels equal to the source DC's background colour into 1
    // and the rest into 0, which is why that colour was set just before.
    ok = mask.Ready() && ::BitBlt(mask, 0, 0, src.Width(), src.Height(), image, src.left, src.top, SRCCOPY);
    ::SetBkColor(image, oldImageBk);
    // Going from monochrome to colour, 1 bits take the target's background colour and 0 bits its
    // text colour. Normally transparent pixels are therefore ANDed with white and the others with
    // black.
    COLORREF oldBk = ::SetBkColor(dc, bInvert ? RGB(0, 0, 0) : RGB(255, 255, 255));
    COLORREF oldText = ::SetTextColor(dc, bInvert ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CRect whole(0, 0, src.Width(), src.Height());
    // Take a target byte 0x0F and an image byte 0x33. The first XOR gives 0x3C. ANDed with 0xFF it
    // stays 0x3C, and the second XOR restores 0x0F; ANDed with 0 it becomes 0, and the second XOR
    // leaves the image's 0x33.
    ok = ok && StretchOnto(dc, dest, image, src, SRCINVERT) && StretchOnto(dc, dest, mask, whole, SRCAND) &&
         StretchOnto(dc, dest, image, src, SRCINVERT);
    ::SetBkColor(dc, oldBk);
    ::SetTextColor(dc, oldText);
  }
  ::DeleteObject(hMask);
  return ok;
}

// The target is the object's full size placed at (x, y), so a smaller pSrc is stretched to fill
// it.
BOOL CZetBmpProc::DrawTransparentInPoint(CDC& dc, COLORREF clrTransparent, int x, int y, CRect* pSrc, BOOL bInvert) {
  CRect dest = Rect();
  dest.OffsetRect(x, y);
  return DrawTransparentInRect(dc, clrTransparent, &dest, pSrc, bInvert);
}

BOOL CZetBmpProc::DrawTranCenter(CDC& dc, CRect* pRect, COLORREF clrTransparent, BOOL bInvert) {
  if (!pRect) return FALSE;
  CRect area = Normal(*pRect);
  if (area.IsRectEmpty()) return FALSE;
  if (!m_bValid || !dc.RectVisible(area)) return TRUE;
  int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  CPoint c = area.CenterPoint();
  // The offsets can be negative for an image larger than the area; the clip set above cuts the
  // overhang.
  BOOL ok = DrawTransparentInPoint(dc, clrTransparent, c.x - Width() / 2, c.y - Height() / 2, NULL, bInvert);
  dc.RestoreDC(saved);
  return ok;
}

BOOL CZetBmpProc::DrawTranTile(CDC& dc, CRect* pRect, COLORREF clrTransparent, BOOL bInvert) {
  if (!pRect) return FALSE;
  CRect area = Normal(*pRect);
  if (area.IsRectEmpty()) return FALSE;
  if (!m_bValid || !dc.RectVisible(area)) return TRUE;
  int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  BOOL ok = TRUE;
  // Each tile goes through DrawTransparentInRect and builds its own mask, so a small image over a
  // large area costs many GDI calls.
  for (int y = area.top; y < area.bottom; y += Height())
    for (int x = area.left; x < area.right; x += Width())
      ok &= DrawTransparentInPoint(dc, clrTransparent, x, y, NULL, bInvert);
  dc.RestoreDC(saved);
  return ok;
}

// ---- editing ---------------------------------------------------------------------------

BOOL CZetBmpProc::Fill(COLORREF clr, CRect* prc) {
  // Unlike the drawing methods, the editing methods report FALSE on an empty object.
  if (!m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  CRect area = prc ? Normal(*prc) : Rect();
  HBRUSH brush = ::CreateSolidBrush(clr);
  if (!brush) return FALSE;
  // FillRect leaves out the right and bottom edges, so Rect() covers exactly the whole bitmap.
  BOOL ok = ::FillRect(target.dc(), &area, brush);
  ::DeleteObject(brush);
  return ok;
}

// Stretches src into this bitmap; NULL rectangles mean the whole of each. src must be another
// object: the target DC already holds this bitmap, so Draw could not select it again.
BOOL CZetBmpProc::CopyFromObject(CZetBmpProc& src, CRect* pDest, CRect* pSrc) {
  if (!m_bValid || !src.m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  CRect dest = pDest ? *pDest : Rect();
  return src.Draw(target.dc(), &dest, pSrc);
}

BOOL CZetBmpProc::CopyFromHbmp(HBITMAP hBitmap, CRect* pDest, CRect* pSrc) {
  CZetBmpProc source;
  if (!m_bValid || !source.Attach(hBitmap)) return FALSE;
  BOOL ok = CopyFromObject(source, pDest, pSrc);
  // Gives the borrowed handle back so that the temporary does not delete it.
  source.Detach();
  return ok;
}

// NULL pDest stretches the source over the whole of this bitmap. As in CopyFromObject, src must
// hold a different bitmap.
BOOL CZetBmpProc::CopyTran(CZetBmpProc& src, COLORREF clrTransparent, CRect* pDest, CRect* pSrc, BOOL bInvert) {
  if (!m_bValid || !src.m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  CRect dest = pDest ? *pDest : Rect();
  return src.DrawTransparentInRect(target.dc(), clrTransparent, &dest, pSrc, bInvert);
}

BOOL CZetBmpProc::CopyTran(CZetBmpProc& src, COLORREF clrTransparent, int x, int y, CRect* pSrc, BOOL bInvert) {
  if (!m_bValid || !src.m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  return src.DrawTransparentInPoint(target.dc(), clrTransparent, x, y, pSrc, bInvert);
}

BOOL CZetBmpProc::CopyTranCenter(CZetBmpProc& src, CRect* pRect, COLORREF clrTransparent, BOOL bInvert) {
  if (!m_bValid || !src.m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  // DrawTranCenter refuses a NULL rectangle, so the default of the whole bitmap is supplied here.
  CRect area = pRect ? *pRect : Rect();
  return src.DrawTranCenter(target.dc(), &area, clrTransparent, bInvert);
}

BOOL CZetBmpProc::CopyTranTile(CZetBmpProc& src, CRect* pRect, COLORREF clrTransparent, BOOL bInvert) {
  if (!m_bValid || !src.m_bValid) return FALSE;
  TargetDC target((HBITMAP)m_hObject);
  if (!target.Ready()) return FALSE;
  CRect area = pRect ? *pRect : Rect();
  return src.DrawTranTile(target.dc(), &area, clrTransparent, bInvert);
}

// Replaces a colour by filling the area with clrNew and drawing the old image back with clrOld
// transparent, so the new colour shows through exactly where the old one was.
BOOL CZetBmpProc::ReSetColor(COLORREF clrOld, COLORREF clrNew, CRect* prc) {
  if (!m_bValid) return FALSE;
  CZetBmpProc copy;
  // The copy is needed because the bitmap cannot be source and target at once, and Fill destroys
  // the original pixels. A failed copy leaves it invalid, and nothing has been changed yet.
  copy = *this;
  if (!copy.IsValid()) return FALSE;
  CRect area = prc ? Normal(*prc) : Rect();
  return Fill(clrNew, &area) && CopyTran(copy, clrOld, &area, &area, FALSE);
}

// Compares descriptions first, then pixels. The description includes the resolution and the colour
// table, so equal pixels with different resolutions are unequal; file name and image type are
// ignored.
BOOL CZetBmpProc::operator==(CZetBmpProc& other) {
  if (!m_bValid || !other.m_bValid) return FALSE;
  if (&other == this) return TRUE;
  uint64_t size = DescriptionBytes(m_pInfo->bmiHeader);
  if (size != DescriptionBytes(other.m_pInfo->bmiHeader) || std::memcmp(m_pInfo, other.m_pInfo, (size_t)size) != 0)
    return FALSE;
  BITMAPINFO* mine = CopyDescription(m_pInfo);
  // The descriptions are identical at this point, so either one serves. Each fetch gets its own
  // copy because GetDIBits writes to the description.
  BITMAPINFO* theirs = CopyDescription(m_pInfo);
  std::string a, b;
  ScreenDC screen;
  int lines = Height();
  a.assign((size_t)BitsBytes(mine->bmiHeader), '\0');
  b.assign(a.size(), '\0');
  bool ok = ::GetDIBits(screen, (HBITMAP)m_hObject, 0, (UINT)lines, a.data(), mine, DIB_RGB_COLORS) == lines &&
            ::GetDIBits(screen, (HBITMAP)other.m_hObject, 0, (UINT)lines, b.data(), theirs, DIB_RGB_COLORS) == lines &&
            a == b;
  FreeDescription(mine);
  FreeDescription(theirs);
  return ok;
}

// ---- region ----------------------------------------------------------------------------

namespace {

// Rectangles collected for one ExtCreateRegion call, with their bounding box.
class RegionBatch {
 public:
  // Rectangles added to the capacity at each growth. The first block takes 32 + 200 * 16 = 3232
  // bytes and grows on the 201st rectangle.
  static constexpr DWORD kStep = 200;

  RegionBatch() { Reset(); }
  DWORD count() const { return Header()->nCount; }
  void Add(LONG left, LONG top, LONG right, LONG bottom) {
    RGNDATAHEADER* h = Header();
    if (h->nCount == m_capacity) {
      m_capacity += kStep;
      m_block.resize(sizeof(RGNDATAHEADER) + m_capacity * sizeof(RECT));
      // resize may move the block, so the header pointer must be taken again.
      h = Header();
    }
    RECT* r = reinterpret_cast<RECT*>(m_block.data() + sizeof(RGNDATAHEADER)) + h->nCount++;
    *r = RECT{left, top, right, bottom};
    // The bounding box grows with each rectangle. Its right and bottom start at 0, which relies on
    // coordinates that are not negative.
    if (left < h->rcBound.left) h->rcBound.left = left;
    if (top < h->rcBound.top) h->rcBound.top = top;
    if (right > h->rcBound.right) h->rcBound.right = right;
    if (bottom > h->rcBound.bottom) h->rcBound.bottom = bottom;
  }
  // ORs the batch into *result (made on first use) and starts again; false on failure.
  bool MergeInto(HRGN* result) {
    RGNDATAHEADER* h = Header();
    h->nRgnSize = h->nCount * sizeof(RECT);
    HRGN part = ::ExtCreateRegion(NULL, (DWORD)(sizeof(RGNDATAHEADER) + h->nRgnSize),
                                  reinterpret_cast<const RGNDATA*>(m_block.data()));
    // ExtCreateRegion has already copied the data, so the batch can be emptied even when the call
    // failed.
    Reset();
    if (!part) return false;
    if (!*result) {
      *result = part;
      return true;
    }
    // The first part became *result and belongs to the caller; later parts are merged into it and
    // then deleted.
    bool ok = ::CombineRgn(*result, *result, part, RGN_OR) != ERROR;
    ::DeleteObject(part);
    return ok;
  }

 private:
  RGNDATAHEADER* Header() { return reinterpret_cast<RGNDATAHEADER*>(m_block.data()); }
  const RGNDATAHEADER* Header() const { return reinterpret_cast<const RGNDATAHEADER*>(m_block.data()); }
  void Reset() {
    // The block is allotted only once; later resets keep its size and start the count again.
    if (m_block.empty()) {
      m_capacity = kStep;
      m_block.resize(sizeof(RGNDATAHEADER) + m_capacity * sizeof(RECT));
    }
    RGNDATAHEADER* h = Header();
    h->dwSize = sizeof(RGNDATAHEADER);
    h->iType = RDH_RECTANGLES;
    h->nCount = 0;
    h->nRgnSize = 0;
    // Starting from the largest left and top, the first rectangle added sets both.
    h->rcBound = RECT{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
  }

  std::vector<BYTE> m_block;
  DWORD m_capacity = 0;
};

}  // namespace

// Builds a region from the horizontal runs of pixels that differ from key. The caller owns the
// region; NULL means an empty object or a failure.
HRGN CZetBmpProc::ExportRegion(COLORREF clr) {
  if (!m_bValid) return NULL;
  int w = Width(), h = Height();
  // The pixels as 32-bit words, top row first: a colour bitmap gives them as it stores
  // them; a monochrome one is converted.
  std::vector<DWORD> pixels((size_t)w * h);
  BITMAP bm{};
  bool copied = false;
  if (::GetObjectA(m_hObject, sizeof bm, &bm) && bm.bmBitsPixel == 32 && bm.bmWidth == w && bm.bmHeight == h) {
    LONG bytes = (LONG)(pixels.size() * 4);
    copied = ::GetBitmapBits((HBITMAP)m_hObject, bytes, pixels.data()) == bytes;
  } else {
    BITMAPINFO info{};
    // The negative height asks for the top row first, the order in which the row pointer below
    // walks the pixels.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    ScreenDC screen;
    copied = ::GetDIBits(screen, (HBITMAP)m_hObject, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS) == h;
  }
  HRGN result = NULL;
  bool ok = copied;
  // The high byte of a pixel word holds no colour, so only the low 24 bits are compared.
  const DWORD key = clr & 0xFFFFFF;
  RegionBatch batch;
  for (int y = 0; ok && y < h; ++y) {
    const DWORD* row = pixels.data() + (size_t)y * w;
    int x = 0;
    while (x < w) {
      while (x < w && (row[x] & 0xFFFFFF) == key) ++x;
      if (x == w) break;
      int start = x;
      while (x < w && (row[x] & 0xFFFFFF) != key) ++x;
      // Each run becomes a rectangle one pixel high with exclusive right and bottom edges. If
      // columns 0 to 2 and 7 to 9 of a 10-wide row match key, the row adds (3, y, 7, y + 1).
      batch.Add(start, y, x, y + 1);
    }
  }
  if (ok && (batch.count() || !result)) ok = batch.MergeInto(&result);
  // A region left from a failed merge is deleted so that the caller never receives a partial one.
  if (!ok && result) {
    ::DeleteObject(result);
    result = NULL;
  }
  return result;
}
