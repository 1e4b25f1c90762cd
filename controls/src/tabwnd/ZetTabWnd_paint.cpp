// CZetTabWnd: the background, the tabs in either look, the splitter.
#include "GlobalData.h"
#include "ZetTabWnd.h"

namespace {

// A rectangle's frame: top and left in one colour, bottom and right in another.
void Frame(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left lines stop one pixel short, so the corners they share with the right and
  // bottom lines take the second colour.
  dc.FillSolidRect(r.left, r.top, r.Width() - 1, 1, topLeft);
  dc.FillSolidRect(r.left, r.top, 1, r.Height() - 1, topLeft);
  dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
  dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
}

}  // namespace

// Paints from back to front: the strip, the inactive tabs, the active flat tab over its
// neighbours, then the splitter. It relies on the rectangles left by the last layout and changes
// none of them.
void CZetTabWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush background(GetTabBKColor());
  CPen border(PS_SOLID, 1, GetTabBorderColor());
  CBrush* oldBrush = dc.SelectObject(&background);
  CPen* oldPen = dc.SelectObject(&border);

  // Only the strip is filled, from its inner edge to the client's edge; the rest is left to the
  // active window.
  CRect strip = client;
  if (m_location == LOCATION_BOTTOM) strip.top = m_rectTabsArea.top;
  else strip.bottom = m_rectTabsArea.bottom;
  dc.FillRect(&strip, &background);

  CFont* oldFont;
  if (m_bFlat) {
    dc.MoveTo(client.left, m_rectTabsArea.top);
    dc.LineTo(client.right, m_rectTabsArea.top);
    oldFont = dc.SelectObject(&m_fntTabs);
  } else {
    oldFont = dc.SelectObject(&globalData.m_fontNormal);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetTextColor());

  if (m_rectTabsArea.Width() > 1 && m_rectTabsArea.Height() > 1) {
    CRgn clip;
    if (m_bFlat) {
      // Scrolled tabs and their slanted edges can reach past the strip's ends; without the clip
      // they would run over the arrows and the shared bar.
      clip.CreateRectRgnIndirect(&m_rectTabsArea);
      dc.SelectClipRgn(&clip);
    }
    for (int i = 0; i < m_iTabsNum; ++i) {
      CBCGTabInfo* tab = Tab(i);
      if (m_bFlat) {
        // Scrolled tabs lie mostly outside the clip: their cost must not grow with them.
        if (i == m_iActiveTab || tab->m_rect.right < m_rectTabsArea.left || tab->m_rect.left > m_rectTabsArea.right)
          continue;
        dc.SelectObject(&border);
        DrawFlatTab(&dc, tab, FALSE);
        dc.MoveTo(tab->m_rect.left + 1, tab->m_rect.bottom);
        dc.LineTo(tab->m_rect.right, tab->m_rect.bottom);
      } else {
        Draw3DTab(&dc, tab, i == m_iActiveTab);
      }
    }
    if (m_bFlat && m_iActiveTab >= 0) {
      // Last and in the window's colour, open at the top: it hangs from the active window.
      CBCGTabInfo* tab = Tab(m_iActiveTab);
      CBrush face(GetActiveTabColor());
      dc.SelectObject(&face);
      dc.SelectObject(&m_fntTabsBold);
      dc.SetTextColor(GetActiveTabTextColor());
      DrawFlatTab(&dc, tab, TRUE);
      // DrawFlatTab outlines all four sides; this pen paints the top side over in the tab's own
      // colour, which leaves it open.
      CPen joint(PS_SOLID, 1, GetActiveTabColor());
      dc.SelectObject(&joint);
      dc.MoveTo(tab->m_rect.left + 1, tab->m_rect.top);
      dc.LineTo(tab->m_rect.right, tab->m_rect.top);
      // The face brush and the joint pen end with this block, and GDI does not delete an object
      // that is still selected, so the outer pair goes back in first.
      dc.SelectObject(&border);
      dc.SelectObject(&background);
    }
    if (m_bFlat) dc.SelectClipRgn(nullptr);
  }

  if (!m_rectTabSplitter.IsRectEmpty()) {
    dc.FillRect(&m_rectTabSplitter, &background);
    CRect r = m_rectTabSplitter;
    Frame(dc, r, globalData.m_clrBtnDkShadow, globalData.m_clrBtnShadow);
    // A splitter one pixel wide turns inside out here and counts as empty, so it gets no inner
    // frame.
    r.DeflateRect(1, 1);
    if (!r.IsRectEmpty()) Frame(dc, r, globalData.m_clrBtnHilite, globalData.m_clrBtnShadow);
  }

  // The pen and the brush are destroyed before the DC when the function ends, so they must be out
  // of it by then.
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// Draws the outline in three pens, then the image and the shortened text. An inactive tab is two
// pixels shorter on its outer side, so the active one stands out from the row.
void CZetTabWnd::Draw3DTab(CDC* pDC, CBCGTabInfo* pTab, BOOL bActive) {
  int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  const bool top = m_location == LOCATION_TOP;
  if (!bActive) {
    if (top) T += 2;
    else B -= 2;
  }
  const int open = bActive ? 0 : 1;
  CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  CPen* dark = CPen::FromHandle((HPEN)::GetStockObject(BLACK_PEN));
  CPen* old = pDC->SelectObject(dark);
  if (top) {
    // LineTo moves the current position, so each pen goes on where the one before stopped. The
    // pens must therefore change in this order; the two-pixel steps at the ends cut the corners.
    pDC->MoveTo(R, B - open);
    pDC->LineTo(R, T + 2);
    pDC->LineTo(R - 2, T);
    pDC->SelectObject(&light);
    pDC->LineTo(L + 2, T);
    pDC->LineTo(L, T + 2);
    pDC->LineTo(L, B);
    pDC->SelectObject(&shadow);
    pDC->MoveTo(R - 1, B - open);
    pDC->LineTo(R - 1, T + 1);
  } else {
    pDC->SelectObject(&light);
    pDC->MoveTo(L, T);
    pDC->LineTo(L, B - 2);
    pDC->SelectObject(dark);
    pDC->LineTo(L + 2, B);
    pDC->LineTo(R - 2, B);
    pDC->LineTo(R, B - 2);
    // LineTo leaves out its end point, so aiming at T - 1 is what paints the pixel at T.
    pDC->LineTo(R, T - 1);
    pDC->SelectObject(&shadow);
    pDC->MoveTo(L + 3, B - 1);
    pDC->LineTo(R - 2, B - 1);
    pDC->LineTo(R - 1, B - 2);
    pDC->LineTo(R - 1, T - 1);
  }
  pDC->SelectObject(old);
  // The active tab's open side covers the window area's edge, joining the two.
  if (bActive) pDC->FillSolidRect(L, top ? B : T - 3, R - 1 - L, 3, GetTabBKColor());

  // A tab too narrow for its image gets the outline only.
  if (R - L >= m_sizeImage.cx + 1) {
    if (m_Images.m_hImageList && pTab->m_uiIcon >= 0)
      m_Images.Draw(pDC, pTab->m_uiIcon, CPoint(L + 1, T + (B - T - m_sizeImage.cy) / 2), ILD_TRANSPARENT);
    CRect text(L + m_sizeImage.cx + 4, T, R, B);
    pDC->DrawText(pTab->m_strDisplayedText, &text, DT_SINGLELINE | DT_VCENTER);
  }
}

// Fills with the brush and outlines with the pen that the caller has selected, which is how
// OnPaint gives the active tab its own colour.
void CZetTabWnd::DrawFlatTab(CDC* pDC, CBCGTabInfo* pTab, BOOL) {
  const int L = pTab->m_rect.left, T = pTab->m_rect.top, R = pTab->m_rect.right, B = pTab->m_rect.bottom;
  const int h = m_nTabsHeight;
  // The long side is at the top. With L 0, T 100, R 60, B 118 and a height of 18 the corners are
  // (0,100), (9,117), (51,117) and (60,100).
  const POINT shape[4] = {{L, T}, {L + h / 2, B - 1}, {R - h / 2, B - 1}, {R, T}};
  pDC->Polygon(shape, 4);
  CRect text(L, T, R, B - 1);
  const int w = m_sizeImage.cx;
  if (w > 0) {
    // The menu glyph: a small triangle in the text's colour.
    const int x = L + w, y = T + (B - 1 - T - 10) / 2;
    const POINT glyph[3] = {{x + 4, y + 10}, {x + 4, y + 6}, {x, y + 6}};
    CBrush fill(pDC->GetTextColor());
    CPen edge(PS_SOLID, 1, pDC->GetTextColor());
    CBrush* oldBrush = pDC->SelectObject(&fill);
    CPen* oldPen = pDC->SelectObject(&edge);
    pDC->Polygon(glyph, 3);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    // The text is centred, so widening its box by w moves it right by half of w, away from the
    // glyph.
    text.right += w;
  }
  pDC->DrawText(pTab->m_strDisplayedText, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
