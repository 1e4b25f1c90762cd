// Painting the status line: index items, group frames, breadth panel, icons, clock, logo.
#include <KqBaseDC.h>
#include <KqFilePath.h>
#include <PublicData.h>

#include "frame/status/KqStatusWnd.h"

namespace {
constexpr COLORREF kFrame = RGB(50, 50, 50);
constexpr UINT kArrowStrip = 10043;

struct IconBitmaps {
  CBitmap alarm, online, help, arrows;
  bool tried = false, ok = false;
};
// The bitmaps live in a function-local static, so they are made once and kept for every later
// paint.
IconBitmaps& Icons() {
  static IconBitmaps icons;
  return icons;
}

// False means the file could not be loaded; on success the CBitmap owns the handle and deletes it.
bool LoadFile(CBitmap& bm, const CString& name) {
  HBITMAP h = (HBITMAP)::LoadImageA(nullptr, CKqFilePath::GetPath(24) + name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  return h && bm.Attach(h);
}

void Frame(CDC* dc, const CRect& rc) {
  CBrush brush(kFrame);
  dc->FrameRect(&rc, &brush);
}

// A bitmap (part) drawn with black left out.
void DrawKeyed(CDC* dc, CBitmap& bm, int x, int y, int sx, int sy, int w, int h) {
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap* old = mem.SelectObject(&bm);
  dc->TransparentBlt(x, y, w, h, &mem, sx, sy, w, h, RGB(0, 0, 0));
  // The old bitmap goes back in because a bitmap can be selected into only one DC at a time, and
  // bm is drawn again later.
  mem.SelectObject(old);
}

COLORREF SignColour(char c) {
  // A flat value shows white: on the black line, black would hide it.
  return c == '+' ? RGB(255, 0, 0) : c == '-' ? RGB(0, 255, 0) : RGB(255, 255, 255);
}
}  // namespace

// Draws the texts left to right, each drawn width moving x on, and answers through rc.left. That
// is 0 when there is nothing to draw; with bKeepPositions 0 it is 1 if the line's end moved since
// the last call and 0 if not; otherwise it is the end x itself.
void CKqStatusWnd::DrawIndexItems(CDC* pDC, CRect& rc, int bKeepPositions) {
  CDrawIndexArray* items = GetIndexItems();
  if (!pDC || !items || items->GetSize() == 0) {
    rc.left = 0;
    return;
  }
  int n = (int)items->GetSize();
  // Without the three-index flag only two groups of five are drawn, but item 9 is still reached,
  // so the start of the third column is still set for OnPaint.
  if (UserIndexSet* set = GetUserIndexSet(); set && !set->m_bThree && n > 10) n = 10;
  const int origin = rc.left;
  rc.OffsetRect(3, 0);
  rc.top -= 2;
  int x = rc.left;
  CKqBaseDC dc(pDC);
  for (int i = 0; i < n; ++i) {
    DrawIndexInfo* item = items->GetAt(i);
    if (!item) continue;
    const CString& text = item->m_strText;
    const char first = text.IsEmpty() ? '\0' : text[0];
    COLORREF colour;
    CString trimmed = text;
    trimmed.Trim();
    // A name takes its colour from the change text two items further on. The name is trimmed first
    // because ResetIndexItems puts a space before it, and i + 2 < n keeps the look-ahead inside
    // the drawn items.
    if ((trimmed == "上证指数" || trimmed == "深证成指") && i + 2 < n && items->GetAt(i + 2)) {
      const CString& change = items->GetAt(i + 2)->m_strText;
      const char c = change.IsEmpty() ? '\0' : change[0];
      item->m_clrOverride = c == '+' ? RGB(255, 0, 0) : c == '-' ? RGB(0, 255, 0) : RGB(255, 255, 255);
    } else if (i % 5 == 0) {
      // Name slots are cleared on each paint, so a slot that now shows another instrument does not
      // keep the earlier index's colour.
      item->m_clrOverride = (COLORREF)-1;
    }
    // The first match wins: a leading '-', then the override, then the shared colour record, and
    // last the sign character.
    if (first == '-')
      colour = RGB(0, 128, 0);
    else if (item->m_clrOverride != (COLORREF)-1)
      colour = item->m_clrOverride;
    else if (item->m_pColor)
      colour = item->m_pColor->GetColor();
    else
      colour = SignColour(first);
    const short w = (short)CPublicData::DrawTextA(&dc, text, x, rc.top, colour, item->m_bAlign, 1, 0, 0, rc.right,
                                                  rc.bottom, DT_VCENTER | DT_SINGLELINE, (COLORREF)-1);
    x += i % 5 == 0 ? w + 2 : w + 9;
    if (!bKeepPositions && (i == 4 || i == 9)) {
      const int g = i == 4 ? 0 : 1;
      // Groups start at fixed columns however wide the texts were: from origin 0 the second begins
      // at 300 with its text at 305, the third at 600 with its text at 605.
      s_nGroupStart[g] = (short)(origin + 300 * (g + 1));
      x = s_nGroupStart[g] + 5;
    }
  }
  if (!bKeepPositions) {
    const bool moved = (short)x != s_nLineEnd;
    s_nLineEnd = (short)x;
    rc.left = moved ? 1 : 0;
  } else {
    rc.left = x;
  }
}

// Everything is drawn into a memory bitmap and copied in one step, so no half-drawn line shows.
// The index items come first because they set the group starts that the frames use.
void CKqStatusWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  // An empty client area still gets a bitmap of one pixel each way, since a zero size would not
  // give one in the screen's format.
  bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  mem.FillSolidRect(&client, RGB(10, 10, 10));
  mem.SetBkMode(TRANSPARENT);
  CFont* oldFont = mem.SelectObject(GetStatusFont());

  // A copy, because DrawIndexItems shifts the rectangle and returns its result in left, while
  // m_rcIndex is needed unchanged below.
  CRect line = m_rcIndex;
  DrawIndexItems(&mem, line, 0);
  if (line.left == 1) RecalcLayout(1);

  UserIndexSet* set = GetUserIndexSet();
  const bool three = set && set->m_bThree;
  const int bottom = m_rcIndex.bottom - 4;
  Frame(&mem, CRect(m_rcIndex.left, 3, s_nGroupStart[0] - 1, bottom));
  Frame(&mem, CRect(s_nGroupStart[0], 3, s_nGroupStart[1] - 1, bottom));
  // The last frame leaves room for the breadth panel: with the icons at 1000 it ends at 870, and
  // the panel runs from 871 to 999.
  Frame(&mem, CRect(s_nGroupStart[1], 3, m_rcIcons.left - 1 - (three ? 0 : 129), bottom));
  if (!three && m_rcBreadth.right > s_nGroupStart[1]) {
    m_rcBreadth.left = m_rcIcons.left - 129;
    m_rcBreadth.right = m_rcBreadth.left + m_nBreadthWidth + 1;
    DrawBreadth(&mem);
    Frame(&mem, CRect(m_rcBreadth.left, 3, m_rcBreadth.left + 128, bottom));
  }
  DrawStatusIcons(&mem);
  Frame(&mem, m_rcIcons);
  DrawClockCell(&mem);
  Frame(&mem, m_rcClock);
  DrawLogo(&mem);
  Frame(&mem, m_rcLogo);

  paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the DC, and GDI does not delete a bitmap that is still
  // selected, so the old objects go back first.
  mem.SelectObject(oldFont);
  mem.SelectObject(oldBitmap);
}

void CKqStatusWnd::DrawBreadth(CDC* pDC) {
  IconBitmaps& icons = Icons();
  // While the strip has no handle, each paint tries again; the bars are drawn without it and only
  // the arrows are left out.
  if (!icons.arrows.GetSafeHandle()) icons.arrows.Attach(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(kArrowStrip)));
  const int half = (kBreadthWidth - 12) / 2;
  const CRect bars[2] = {CRect(m_rcBreadth.left + 4, m_rcBreadth.top, m_rcBreadth.left + 4 + half - 2, m_rcBreadth.top + 5),
                         CRect(m_rcBreadth.left + 4 + half - 2 + 6, m_rcBreadth.top,
                               m_rcBreadth.left + 4 + half - 2 + 6 + half, m_rcBreadth.top + 5)};
  for (int e = 0; e < 2; ++e) {
    const CRect& bar = bars[e];
    const BreadthState& s = m_breadth[e];
    CRect back = bar;
    back.InflateRect(2, 1);
    pDC->FillSolidRect(&back, RGB(0, 0, 0));
    const int width = bar.Width();
    // Red is the rising share and white the unchanged one, which is total less falling and rising.
    // With total 2000, rising 1000, falling 600 and a 50 pixel bar, red is 25, white 10 and green
    // the remaining 15. A negative share counts as 0.
    const int red = std::max(0, ScaleToWidth(s.total, s.rising, width));
    const int white = std::max(0, ScaleToWidth(s.total, (int)s.total - s.falling - s.rising, width));
    int x = bar.left;
    pDC->FillSolidRect(x, bar.top, std::min(red, bar.right - x), bar.Height(), RGB(255, 0, 0));
    x += red;
    if (x < bar.right) pDC->FillSolidRect(x, bar.top, std::min(white, bar.right - x), bar.Height(), RGB(255, 255, 255));
    x += white;
    // Green fills whatever is left, so pixels lost to rounding down land here and the bar has no
    // gap.
    if (x < bar.right) pDC->FillSolidRect(x, bar.top, bar.right - x, bar.Height(), RGB(0, 255, 0));
    if (!icons.arrows.GetSafeHandle()) continue;
    // The oldest arrow is at the left, the newest at the right; each is 6 pixels wide with a 1
    // pixel gap.
    for (int k = 0; k < 8; ++k)
      DrawKeyed(pDC, icons.arrows, bar.left + 7 * k, bar.bottom + 2, TrendArrowOffset(s.trend[k]), 0, 6, 6);
  }
}

void CKqStatusWnd::DrawClockCell(CDC* pDC) {
  CRect cell = m_rcClock;
  cell.top = 0;
  CBrush* oldBrush = (CBrush*)pDC->SelectStockObject(BLACK_BRUSH);
  pDC->Rectangle(&cell);
  pDC->SelectObject(oldBrush);
  CRect part = cell;
  if (m_fProgress >= 0) part.right = part.left + (int)(cell.Width() * std::min(m_fProgress, 1.0f));
  pDC->FillSolidRect(&part, RGB(0, 0, 0));
  // Stripes are 3 pixels wide, one every 6, the last cut at the edge: in a part 50 pixels wide it
  // starts at 48 and is 2 wide.
  for (int x = part.left; x < part.right; x += 6)
    pDC->FillSolidRect(x, part.top, std::min(3, (int)part.right - x), part.Height(), RGB(252, 82, 83));
  CFont* old = pDC->SelectObject(GetClockFont());
  pDC->SetTextColor(RGB(250, 250, 250));
  pDC->DrawText(m_strTime, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
}

void CKqStatusWnd::DrawStatusIcons(CDC* pDC) {
  IconBitmaps& icons = Icons();
  if (!icons.tried) {
    // Set before loading, so missing files are looked for once and not on every paint. A single
    // failure leaves out the icon altogether.
    icons.tried = true;
    icons.ok = LoadFile(icons.alarm, "icon_alarm.bmp") && LoadFile(icons.online, "icon_onlineflag.bmp") &&
               LoadFile(icons.help, "icon_help.bmp");
  }
  if (!icons.ok) return;
  // While an alarm blinks, its on phase shows the alarm in the connection icon's place.
  CBitmap& shown = m_bBlink && m_bBlinkPhase ? icons.alarm : icons.online;
  BITMAP bm{};
  shown.GetBitmap(&bm);
  DrawKeyed(pDC, shown, m_rcIcons.left + 2, 5, 0, 0, bm.bmWidth, bm.bmHeight);
}

void CKqStatusWnd::DrawLogo(CDC* pDC) {
  pDC->FillSolidRect(&m_rcLogo, RGB(0, 0, 0));
  BITMAP bm{};
  if (m_bmpLogo.GetSafeHandle() && m_bmpLogo.GetBitmap(&bm)) {
    DrawKeyed(pDC, m_bmpLogo, m_rcLogo.left + 4, m_rcLogo.top + 2, 0, 0, bm.bmWidth, bm.bmHeight);
    return;
  }
  // Without a usable logo bitmap the status text takes its place.
  pDC->SetTextColor(RGB(255, 255, 0));
  CRect rc = m_rcLogo;
  pDC->DrawText(m_strStatus, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
