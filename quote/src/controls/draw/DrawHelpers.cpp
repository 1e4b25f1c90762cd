/*
 * Supplies the drawing tools that controls use while painting, plus their hover state. The scoped
 * classes change a device context in the constructor and undo it in the destructor, so they must
 * end before that context does, and nested ones in reverse order. The colour functions go from RGB
 * to packed HLS, shift lightness and saturation there, and convert back. The hover tracker turns
 * raw mouse messages into one enter and one leave, and asks its owner to repaint at both.
 */
#include "controls/draw/DrawHelpers.h"

// ---- CBufferDC ------------------------------------------------------------------------------

CBufferDC::CBufferDC(HDC hDestDC, const CRect& rcPaint) : m_hTargetDC(hDestDC), m_rcPaint(rcPaint) {
  // This must come before the bitmap is made, since the rectangle's right and bottom give its
  // size.
  if (m_rcPaint.IsRectEmpty()) ::GetClipBox(hDestDC, &m_rcPaint);
  Attach(::CreateCompatibleDC(hDestDC));
  // The bitmap reaches from the origin, so the drawing code keeps the destination's
  // co-ordinates; the part above and left of the rectangle is clipped away instead.
  m_bmpMemory.Attach(::CreateCompatibleBitmap(hDestDC, m_rcPaint.right, m_rcPaint.bottom));
  if (m_hDC) m_hPrevBitmap = (HBITMAP)::SelectObject(m_hDC, m_bmpMemory.GetSafeHandle());
  // The two exclusions cut off the band above the rectangle and then the strip to its left. For
  // (20, 10)-(100, 50) these are (0, 0)-(100, 10) and (0, 10)-(20, 50).
  if (m_rcPaint.top > 0) ExcludeClipRect(0, 0, m_rcPaint.right, m_rcPaint.top);
  if (m_rcPaint.left > 0) ExcludeClipRect(0, m_rcPaint.top, m_rcPaint.left, m_rcPaint.bottom);
}

CBufferDC::~CBufferDC() {
  // The copy has to happen while the bitmap is still selected. Afterwards the earlier bitmap goes
  // back in, so that ours can be deleted.
  if (m_hDC) {
    ::BitBlt(m_hTargetDC, m_rcPaint.left, m_rcPaint.top, m_rcPaint.Width(), m_rcPaint.Height(), m_hDC,
             m_rcPaint.left, m_rcPaint.top, SRCCOPY);
    ::SelectObject(m_hDC, m_hPrevBitmap);
  }
  m_bmpMemory.DeleteObject();
  if (HDC dc = Detach()) ::DeleteDC(dc);
}

// ---- the selectors ---------------------------------------------------------------------------

CPenSelect::CPenSelect(HDC hDC, COLORREF crColor) : m_hTargetDC(hDC) {
  CreatePen(PS_SOLID, 1, crColor);
  m_hPrevPen = (HPEN)::SelectObject(hDC, GetSafeHandle());
}

CPenSelect::~CPenSelect() {
  ::SelectObject(m_hTargetDC, m_hPrevPen);
  // The pen is out of the DC by now; GDI would refuse to delete it while selected.
  DeleteObject();
}

void CPenSelect::SetColor(COLORREF crColor) {
  ::SelectObject(m_hTargetDC, m_hPrevPen);
  // The wrapper must be empty before CreatePen attaches a new handle. m_hPrevPen is not updated,
  // so it still names the pen that was there before the selector.
  DeleteObject();
  CreatePen(PS_SOLID, 1, crColor);
  ::SelectObject(m_hTargetDC, GetSafeHandle());
}

COLORREF CPenSelect::GetColor() const {
  LOGPEN lp{};
  // CLR_NONE reports that there is no pen to ask.
  if (!GetSafeHandle() || !::GetObject(GetSafeHandle(), sizeof lp, &lp)) return CLR_NONE;
  return lp.lopnColor;
}

CBrushSelect::CBrushSelect(HDC hDC, COLORREF crColor) : m_hTargetDC(hDC) {
  Make(crColor);
  m_hPrevBrush = (HBRUSH)::SelectObject(hDC, GetSafeHandle());
}

CBrushSelect::~CBrushSelect() {
  ::SelectObject(m_hTargetDC, m_hPrevBrush);
  DeleteObject();
}

void CBrushSelect::Make(COLORREF crColor) {
  // The hollow brush lets shapes be outlined without touching their interior.
  if (crColor == CLR_NONE)
    CreateStockObject(NULL_BRUSH);
  else
    CreateSolidBrush(crColor);
}

void CBrushSelect::SetColor(COLORREF crColor) {
  ::SelectObject(m_hTargetDC, m_hPrevBrush);
  DeleteObject();
  Make(crColor);
  ::SelectObject(m_hTargetDC, GetSafeHandle());
}

CBoldFontSelect::CBoldFontSelect(HDC hDC, BOOL bBold) : m_hTargetDC(hDC) {
  LOGFONT lf{};
  HGDIOBJ current = ::GetCurrentObject(hDC, OBJ_FONT);
  if (!current || !::GetObject(current, sizeof lf, &lf)) return;
  const bool isBold = lf.lfWeight == FW_BOLD;
  // Only a weight of exactly 700 counts as bold, so a font of 600 asked to be normal stays at 600.
  // On this path m_hPrevFont stays null and the destructor leaves the DC's font alone.
  if ((bBold != FALSE) == isBold) return;
  lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
  if (!CreateFontIndirect(&lf)) return;
  m_hPrevFont = (HFONT)::SelectObject(hDC, GetSafeHandle());
}

CBoldFontSelect::~CBoldFontSelect() {
  if (m_hPrevFont) ::SelectObject(m_hTargetDC, m_hPrevFont);
  DeleteObject();
}

CStockFontSelect::CStockFontSelect(HDC hDC, int nStockFont, COLORREF crText) : m_hTargetDC(hDC) {
  SelectStockFont(nStockFont);
  if (crText != kKeepText) SetTextColor(crText);
}

CStockFontSelect::~CStockFontSelect() {
  if (m_hPrevFont) {
    ::SelectObject(m_hTargetDC, m_hPrevFont);
    ::DeleteObject(m_hStockFont);
  }
  if (m_crPrevText != CLR_NONE) ::SetTextColor(m_hTargetDC, m_crPrevText);
}

void CStockFontSelect::SelectStockFont(int nStockFont) {
  // A repeated call first goes back to the original font, so m_hPrevFont never ends up holding a
  // stock font chosen by an earlier call.
  if (m_hPrevFont) {
    ::SelectObject(m_hTargetDC, m_hPrevFont);
    ::DeleteObject(m_hStockFont);
    m_hPrevFont = nullptr;
  }
  m_hStockFont = (HFONT)::GetStockObject(nStockFont);
  if (m_hStockFont) m_hPrevFont = (HFONT)::SelectObject(m_hTargetDC, m_hStockFont);
}

void CStockFontSelect::SetTextColor(COLORREF crText) {
  COLORREF prev = ::SetTextColor(m_hTargetDC, crText);
  // Only the first replaced colour is kept, so several changes still end with the colour from
  // before the selector.
  if (m_crPrevText == CLR_NONE) m_crPrevText = prev;
}

// ---- HLS -------------------------------------------------------------------------------------

DWORD HlsFromColor(COLORREF crColor) {
  const double r = GetRValue(crColor), g = GetGValue(crColor), b = GetBValue(crColor);
  const double mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const double mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  // Channels run to 255, so the sum of the largest and smallest reaches 510 and l lies between 0
  // and 1.
  const double l = (mx + mn) / 510.0;
  double h = 0, s = 0;
  // Greys have no hue, and skipping them also avoids dividing by zero; hue and saturation stay 0.
  if (mx != mn) {
    const double d = mx - mn;
    s = l <= 0.5 ? d / (mx + mn) : d / (510.0 - (mx + mn));
    // Later matches win, so a grey-free tie between channels takes the last test's hue.
    if (r == mx) h = 60.0 * (6.0 + (g - b) / d);
    if (g == mx) h = 60.0 * (2.0 + (b - r) / d);
    if (b == mx) h = 60.0 * (4.0 + (r - g) / d);
    if (h > 360.0) h -= 360.0;
  }
  // Fractions are cut off. Pure blue has h 240, l 0.5 and s 1, which pack as 170, 127 and 255, so
  // a round trip need not return the exact colour.
  const DWORD hue = (DWORD)(BYTE)(int)(255.0 * h / 360.0);
  const DWORD light = (DWORD)(BYTE)(int)(255.0 * l);
  const DWORD sat = (DWORD)(BYTE)(int)(255.0 * s);
  return hue | light << 8 | sat << 16;
}

namespace {
// Gives one channel's level at hue angle x, between the lowest level m1 and the highest m2. It
// rises over 0-60, holds m2 to 180, falls until 240 and then stays at m1; x = 30 gives the
// midpoint. One wrap is enough, as callers offset the hue by at most 120 degrees.
double Channel(double m1, double m2, double x) {
  if (x > 360.0) x -= 360.0;
  if (x < 0.0) x += 360.0;
  if (x < 60.0) return m1 + (m2 - m1) * x / 60.0;
  if (x < 180.0) return m2;
  if (x < 240.0) return m1 + (m2 - m1) * (240.0 - x) / 60.0;
  return m1;
}
}  // namespace

COLORREF ColorFromHls(DWORD dwHls) {
  const BYTE hueByte = (BYTE)(dwHls & 0xFF), lightByte = (BYTE)(dwHls >> 8 & 0xFF), satByte = (BYTE)(dwHls >> 16 & 0xFF);
  if (satByte == 0) return RGB(lightByte, lightByte, lightByte);
  const double h = hueByte * 360.0 / 255.0, l = lightByte / 255.0, s = satByte / 255.0;
  // m2 is the strongest channel and m1 the weakest; their mean is the lightness.
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  auto byte = [](double v) { return (BYTE)(int)(255.0 * v); };
  // Red, green and blue read the same curve 120 degrees apart.
  return RGB(byte(Channel(m1, m2, h + 120.0)), byte(Channel(m1, m2, h)), byte(Channel(m1, m2, h - 120.0)));
}

namespace {
int ShiftByte(int v, int percent) {
  // A value of 100 becomes 177 at +50 and 50 at -50. Percentages from -100 to 100 keep the result
  // within a byte.
  if (percent > 0) v = v + (255 - v) * percent / 100;
  else if (percent < 0) v = v * (percent + 100) / 100;
  return v & 0xFF;
}
}  // namespace

COLORREF HlsShift(COLORREF crColor, int nLightPercent, int nSatPercent) {
  DWORD hls = HlsFromColor(crColor);
  const int l = ShiftByte((int)(hls >> 8 & 0xFF), nLightPercent);
  const int s = ShiftByte((int)(hls >> 16 & 0xFF), nSatPercent);
  // The hue byte passes through unchanged. A grey has hue 0, which is red, so raising its
  // saturation tints it red.
  return ColorFromHls((hls & 0xFF) | (DWORD)l << 8 | (DWORD)s << 16);
}

// ---- CHoverTracker ---------------------------------------------------------------------------

void CHoverTracker::Init(HWND hOwner, WORD wOptions) {
  m_hOwner = hOwner;
  m_wOptions = wOptions;
}

void CHoverTracker::Track(HWND hWnd, DWORD dwFlags) {
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = dwFlags;
  tme.hwndTrack = hWnd;
  tme.dwHoverTime = 0;
  ::TrackMouseEvent(&tme);
}

void CHoverTracker::ApplyOptions() {
  if (!m_hOwner) return;
  if (m_wOptions & kRepaint) ::InvalidateRect(m_hOwner, nullptr, FALSE);
  if (m_wOptions & kRedrawFrame)
    ::SetWindowPos(m_hOwner, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

BOOL CHoverTracker::OnMouseMove(HWND hWnd) {
  if (!hWnd) hWnd = m_hOwner;
  if (m_bHover) {
    // Moves inside the window already tracked need no new request.
    if (hWnd == m_hTracked) return FALSE;
    if (m_hTracked) Track(m_hTracked, TME_CANCEL);
    Track(hWnd, TME_LEAVE);
    m_hTracked = hWnd;
    return FALSE;
  }
  // The flag is set before the owner is refreshed, since a frame redraw can paint at once and must
  // see the new state.
  m_bHover = 1;
  ApplyOptions();
  // The system's leave request is used up by one notification, so each new entry asks again.
  Track(hWnd, TME_LEAVE);
  m_hTracked = hWnd;
  return TRUE;
}

BOOL CHoverTracker::OnMouseLeave(HWND hWnd) {
  if (!hWnd) hWnd = m_hOwner;
  // A leave from a window no longer tracked is ignored. If the mouse has moved on to a child that
  // reported its move, the owner's late leave does not end the hover.
  if (hWnd != m_hTracked) return FALSE;
  m_bHover = 0;
  ApplyOptions();
  return TRUE;
}
