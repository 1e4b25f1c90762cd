// Push buttons, check boxes and radio buttons under the flat look.
#include "coolctrl/cool_painters.h"

using namespace kr::widgetry::coolctrl;
using Manager = CCoolControlsManager;

namespace {
constexpr int kBox = 13;   // check box square
constexpr int kCell = 12;  // radio button cell

DWORD StyleOf(HWND h) { return (DWORD)::GetWindowLongA(h, GWL_STYLE); }

// The top of a check or radio mark: at the top or bottom only when asked alone.
int MarkTop(DWORD style, const RECT& r) {
  // BS_TOP and BS_BOTTOM together make up BS_VCENTER, so both bits set counts the same as neither
  // and the mark is centred: in a control 20 pixels high starting at 0 it begins at (20 - 13) / 2
  // = 3.
  const DWORD v = style & (BS_TOP | BS_BOTTOM);
  if (v == BS_TOP) return r.top + 1;
  if (v == BS_BOTTOM) return r.bottom - 15;
  return r.top + (r.bottom - r.top - kBox) / 2;
}

// Also serves check boxes and radio buttons that have BS_PUSHLIKE. Rings are given from the
// outside in. A default button keeps its dark outer ring whether active or not; a disabled one
// falls through to the latched or plain frame.
void PushFrame(HWND h, HDC dc, const RECT& r, bool active) {
  const DWORD style = StyleOf(h);
  const bool enabled = ::IsWindowEnabled(h) != FALSE;
  const bool def = (style & 0x0B) == BS_DEFPUSHBUTTON && enabled;
  // Non-zero covers BST_INDETERMINATE as well as BST_CHECKED, so a push-like button in either
  // state is drawn sunken.
  const bool latched = ::SendMessageA(h, BM_GETCHECK, 0, 0) != 0;
  const int D = COLOR_3DDKSHADOW, H = COLOR_BTNHIGHLIGHT, L = COLOR_3DLIGHT, S = COLOR_BTNSHADOW, F = COLOR_BTNFACE;
  if (active) {
    if (def) Frame(dc, r, {D, D}, {H, D}, {L, S});
    else if (latched) Frame(dc, r, {D, H}, {S, L});
    else Frame(dc, r, {H, D}, {L, S}, {F, F});
  } else {
    if (def) Frame(dc, r, {D, D}, {H, S}, {F, F});
    else if (latched) Frame(dc, r, {S, H}, {F, F});
    else Frame(dc, r, {H, S}, {F, F}, {F, F});
  }
}

// The radio mark's four arcs, as offsets from the cell's corner.
struct Pixel {
  signed char x, y;
};
// kArc1 is the outer upper-left arc, kArc2 the inner upper-left, kArc3 the inner lower-right and
// kArc4 the outer lower-right. The offsets run from 0 to 11, which has to agree with kCell.
const Pixel kArc1[] = {{1, 9}, {1, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {1, 3}, {1, 2},
                       {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 1}, {9, 1}};
const Pixel kArc2[] = {{2, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {2, 3}, {2, 2},
                       {3, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}};
const Pixel kArc3[] = {{2, 9}, {3, 9},  {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 9},
                       {9, 9}, {9, 8}, {10, 7}, {10, 6}, {10, 5}, {10, 4}, {9, 3}};
const Pixel kArc4[] = {{2, 10}, {3, 10}, {4, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 10}, {9, 10},
                       {10, 9}, {10, 8}, {11, 7}, {11, 6}, {11, 5}, {11, 4}, {10, 3}, {10, 2}};

// The array is taken by reference so that its length is deduced: the outer arcs have 16 points,
// the inner ones 14.
template <size_t N>
void Arc(HDC dc, int x, int y, const Pixel (&arc)[N], int colour) {
  const COLORREF c = ::GetSysColor(colour);
  for (const Pixel& p : arc) ::SetPixel(dc, x + p.x, y + p.y, c);
}
}  // namespace

LRESULT Manager::CCMPushButton::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SETTEXT || uMsg == BM_SETCHECK) {
    // Passed on first, because the control may draw itself while it handles these messages; the
    // flat frame has to go on after that.
    PassOn(uMsg, wParam, lParam);
    Redraw();
    return 0;
  }
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

void Manager::CCMPushButton::DrawControl(HDC hDC, const RECT& rect) { PushFrame(m_hWnd, hDC, rect, IsActive()); }

void Manager::CCMCheckBox::DrawControl(HDC hDC, const RECT& rect) {
  const DWORD style = StyleOf(m_hWnd);
  if (style & BS_PUSHLIKE) return PushFrame(m_hWnd, hDC, rect, IsActive());
  const int x = (style & BS_LEFTTEXT) ? rect.right - kBox : rect.left;
  const int y = MarkTop(style, rect);
  // The two rings take two pixels on each side of the 13-pixel square, so the inner 9 by 9 pixels
  // keep the tick the control drew.
  const RECT box{x, y, x + kBox, y + kBox};
  // The order decides: an active box gets the active look before its disabled or indeterminate
  // state is asked about.
  if (IsActive()) Frame(hDC, box, {COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_BTNSHADOW, COLOR_BTNFACE});
  else if (!::IsWindowEnabled(m_hWnd)) Frame(hDC, box, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_BTNFACE, COLOR_BTNFACE});
  else if (::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_INDETERMINATE)
    Frame(hDC, box, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT});
  else Frame(hDC, box, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_WINDOW, COLOR_WINDOW});
}

void Manager::CCMRadioButton::DrawControl(HDC hDC, const RECT& rect) {
  const DWORD style = StyleOf(m_hWnd);
  if (style & BS_PUSHLIKE) return PushFrame(m_hWnd, hDC, rect, IsActive());
  const int x = (style & BS_LEFTTEXT) ? rect.right - kCell : rect.left + 1;
  const int y = MarkTop(style, rect);
  int c2, c3, c4;
  if (IsActive()) c2 = COLOR_3DDKSHADOW, c3 = COLOR_BTNFACE, c4 = COLOR_WINDOW;
  else if (::IsWindowEnabled(m_hWnd)) c2 = COLOR_WINDOW, c3 = COLOR_BTNFACE, c4 = COLOR_WINDOW;
  else c2 = COLOR_BTNFACE, c3 = COLOR_BTNFACE, c4 = COLOR_BTNHIGHLIGHT;
  // The outer upper-left arc has the same colour in every state; the state shows in the other
  // three. The dot inside is left as the control drew it.
  Arc(hDC, x, y, kArc1, COLOR_BTNSHADOW);
  Arc(hDC, x, y, kArc2, c2);
  Arc(hDC, x, y, kArc3, c3);
  Arc(hDC, x, y, kArc4, c4);
}
