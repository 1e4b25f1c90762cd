// The two looks of the kit's bars and the process-wide holder of the one in use.
#include "controlbars/ExtPaintManager.h"

// Draws bar backgrounds, borders, grippers and captions in one of two looks, and holds the look in
// use. The classic manager takes its colours from the system; the derived one overrides the same
// painting methods with fixed blues. Bars call through g_PaintManager when they paint, so
// installing another manager takes effect at their next repaint, which InstallPaintManager
// requests for the calling thread's bars. The holder starts with the classic look and is never
// left without a manager.
IMPLEMENT_DYNCREATE(CExtPaintManager, CObject)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2003, CExtPaintManager)

CExtPaintManagerAutoPtr g_PaintManager;

namespace {

COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
  // The sum is done in int, so falling channels work too: 227 towards 158 at 1 of 3 gives 227 - 23
  // = 204. den must not be 0.
  auto ch = [&](int x, int y) { return x + (y - x) * num / den; };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Bands one pixel wide from the first colour to the second, across the bar's thickness.
void Gradient(CDC& dc, const CRect& rc, COLORREF from, COLORREF to, bool vertical) {
  const int n = vertical ? rc.Height() : rc.Width();
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last band exactly the second colour; a bar one pixel thick
    // divides by 1 instead of 0. With 25 bands from 227 to 158, band 12 gets 227 - 34 = 193.
    COLORREF c = Mix(from, to, i, n > 1 ? n - 1 : 1);
    CRect band = vertical ? CRect(rc.left, rc.top + i, rc.right, rc.top + i + 1)
                          : CRect(rc.left + i, rc.top, rc.left + i + 1, rc.bottom);
    dc.FillSolidRect(&band, c);
  }
}

// Window repaint of every bar of this thread after the look changed.
BOOL CALLBACK RepaintBar(HWND hwnd, LPARAM) {
  // FromHandlePermanent finds just the windows that have a lasting MFC object in this thread and
  // creates no temporary ones; for others the cast yields null.
  if (dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hwnd)))
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  ::EnumChildWindows(hwnd, RepaintBar, 0);
  // TRUE keeps the enumeration going; FALSE would stop at the first window.
  return TRUE;
}

// Floating bars are reached as well, since their frames are top-level windows of the thread.
void RepaintAllBars() { ::EnumThreadWindows(::GetCurrentThreadId(), RepaintBar, 0); }

}  // namespace

// ---- classic ------------------------------------------------------------------------------------

COLORREF CExtPaintManager::BarFaceColor() const { return ::GetSysColor(COLOR_3DFACE); }
COLORREF CExtPaintManager::BarBorderColor() const { return ::GetSysColor(COLOR_3DSHADOW); }

void CExtPaintManager::PaintBarBackground(CDC& dc, const CRect& rc, bool) { dc.FillSolidRect(&rc, BarFaceColor()); }

void CExtPaintManager::PaintBarBorders(CDC& dc, const CRect& rcWindow, DWORD barStyle) {
  // The whole rectangle is filled, so the caller must have clipped out the client area, as
  // PaintBarNc does.
  dc.FillSolidRect(&rcWindow, BarFaceColor());
  UINT sides = 0;
  if (barStyle & CBRS_BORDER_LEFT) sides |= BF_LEFT;
  if (barStyle & CBRS_BORDER_TOP) sides |= BF_TOP;
  if (barStyle & CBRS_BORDER_RIGHT) sides |= BF_RIGHT;
  if (barStyle & CBRS_BORDER_BOTTOM) sides |= BF_BOTTOM;
  CRect r = rcWindow;
  if (sides) ::DrawEdge(dc.m_hDC, &r, EDGE_ETCHED, sides);
}

void CExtPaintManager::PaintGripper(CDC& dc, const CRect& rc, bool horizontal) {
  // Two raised lines along the bar's thickness.
  for (int i = 0; i < 2; ++i) {
    // Each line is 3 pixels thick and they touch: for a rectangle 10 wide and 26 high at 0, 0 they
    // cover x 2 to 5 and 5 to 8, both from y 2 to 24.
    CRect line = horizontal ? CRect(rc.left + 2 + 3 * i, rc.top + 2, rc.left + 5 + 3 * i, rc.bottom - 2)
                            : CRect(rc.left + 2, rc.top + 2 + 3 * i, rc.right - 2, rc.top + 5 + 3 * i);
    ::DrawEdge(dc.m_hDC, &line, BDR_RAISEDINNER, BF_RECT);
  }
}

void CExtPaintManager::PaintFloatingCaption(CDC& dc, const CRect& rc, LPCTSTR text, bool active) {
  dc.FillSolidRect(&rc, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (!text || !*text) return;
  // The DC belongs to the caller, so text mode and colour are put back below; the font is the one
  // the caller selected.
  int mode = dc.SetBkMode(TRANSPARENT);
  COLORREF old = dc.SetTextColor(::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  CRect t(rc.left + 3, rc.top, rc.right - 3, rc.bottom);
  dc.DrawText(text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SetTextColor(old);
  dc.SetBkMode(mode);
}

// ---- blue-grey --------------------------------------------------------------------------------

bool CExtPaintManagerOffice2003::IsHighQuality() const {
  HDC screen = ::GetDC(nullptr);
  int bits = screen ? ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  // Colour depth is bits per pixel times planes: 8 bits, or no screen DC at all, count as low
  // quality, 16 bits as high.
  return bits > 8;
}

COLORREF CExtPaintManagerOffice2003::BarFaceColor() const { return RGB(196, 218, 250); }
COLORREF CExtPaintManagerOffice2003::BarBorderColor() const { return RGB(59, 97, 156); }

// The flag picks the direction of the gradient: a horizontal bar shades from top to bottom, a
// vertical one from left to right.
void CExtPaintManagerOffice2003::PaintBarBackground(CDC& dc, const CRect& rc, bool horizontal) {
  // Light at the edge the bar is gripped by, darker towards the other.
  Gradient(dc, rc, RGB(227, 239, 255), RGB(158, 190, 245), horizontal);
}

void CExtPaintManagerOffice2003::PaintBarBorders(CDC& dc, const CRect& rcWindow, DWORD barStyle) {
  dc.FillSolidRect(&rcWindow, BarFaceColor());
  const COLORREF line = BarBorderColor();
  const CRect& r = rcWindow;
  if (barStyle & CBRS_BORDER_LEFT) dc.FillSolidRect(r.left, r.top, 1, r.Height(), line);
  if (barStyle & CBRS_BORDER_TOP) dc.FillSolidRect(r.left, r.top, r.Width(), 1, line);
  if (barStyle & CBRS_BORDER_RIGHT) dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), line);
  if (barStyle & CBRS_BORDER_BOTTOM) dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, line);
}

void CExtPaintManagerOffice2003::PaintGripper(CDC& dc, const CRect& rc, bool horizontal) {
  // A column (or row) of dots with a light pixel under each.
  const COLORREF dark = RGB(39, 65, 118), light = RGB(255, 255, 255);
  if (horizontal) {
    // Dot and highlight together are 3 pixels wide, hence the 3 in the centring.
    int x = rc.left + (rc.Width() - 3) / 2;
    // Dots come every 4 pixels and stay 3 clear of both ends: a gripper from 0 to 26 gets them at
    // 3, 7, 11, 15 and 19.
    for (int y = rc.top + 3; y + 2 <= rc.bottom - 3; y += 4) {
      // The light square goes first, one pixel right and down; the dark one then covers the shared
      // pixel and leaves the light as an edge at the lower right.
      dc.FillSolidRect(x + 1, y + 1, 2, 2, light);
      dc.FillSolidRect(x, y, 2, 2, dark);
    }
  } else {
    int y = rc.top + (rc.Height() - 3) / 2;
    for (int x = rc.left + 3; x + 2 <= rc.right - 3; x += 4) {
      dc.FillSolidRect(x + 1, y + 1, 2, 2, light);
      dc.FillSolidRect(x, y, 2, 2, dark);
    }
  }
}

void CExtPaintManagerOffice2003::PaintFloatingCaption(CDC& dc, const CRect& rc, LPCTSTR text, bool active) {
  dc.FillSolidRect(&rc, active ? RGB(0, 45, 150) : RGB(122, 150, 223));
  if (!text || !*text) return;
  int mode = dc.SetBkMode(TRANSPARENT);
  COLORREF old = dc.SetTextColor(RGB(255, 255, 255));
  CRect t(rc.left + 3, rc.top, rc.right - 3, rc.bottom);
  dc.DrawText(text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SetTextColor(old);
  dc.SetBkMode(mode);
}

// ---- the holder -------------------------------------------------------------------------------

CExtPaintManagerAutoPtr::CExtPaintManagerAutoPtr() : m_pm(new CExtPaintManager) {}
CExtPaintManagerAutoPtr::~CExtPaintManagerAutoPtr() = default;

bool CExtPaintManagerAutoPtr::InstallPaintManager(CExtPaintManager* pPaintManager) {
  // The holder takes ownership and deletes the manager before it, so pass a heap object that is
  // not already installed. Null brings back the classic look.
  m_pm.reset(pPaintManager ? pPaintManager : new CExtPaintManager);
  RepaintAllBars();
  return true;
}

bool CExtPaintManagerAutoPtr::InstallPaintManager(CRuntimeClass* pRuntimeClass) {
  // The class is checked before anything is created, so a refused one leaves the present look as
  // it is.
  if (!pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManager))) return false;
  CObject* made = pRuntimeClass->CreateObject();
  auto* pm = dynamic_cast<CExtPaintManager*>(made);
  // CreateObject gives null for a class without dynamic creation, and deleting null does nothing.
  if (!pm) {
    delete made;
    return false;
  }
  return InstallPaintManager(pm);
}
