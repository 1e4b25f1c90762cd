// The text fields under the flat look: edits (with an up-down beside them), the edit of a
// simple combo box, combo boxes, date-time pickers, up-downs and IP-address fields.
#include "coolctrl/cool_painters.h"

using namespace kr::widgetry::coolctrl;
using Manager = CCoolControlsManager;

namespace {
DWORD StyleOf(HWND h) { return (DWORD)::GetWindowLongA(h, GWL_STYLE); }

bool IsClass(HWND h, const char* name) {
  char cls[64] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  return lstrcmpiA(cls, name) == 0;
}

// The up-down right after the edit that is aligned on it, else NULL.
HWND AlignedUpDown(HWND edit) {
  // The next sibling in z-order is the one candidate looked at; it must have the class, an
  // alignment style and this edit as its buddy.
  HWND next = ::GetWindow(edit, GW_HWNDNEXT);
  if (!next || !IsClass(next, "msctls_updown32")) return nullptr;
  if (!(StyleOf(next) & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return nullptr;
  return (HWND)::SendMessageA(next, UDM_GETBUDDY, 0, 0) == edit ? next : nullptr;
}

int Width(HWND h) {
  RECT r;
  ::GetWindowRect(h, &r);
  return r.right - r.left;
}

// A combo box's drop button at the right end of its field.
void DropButton(HWND h, HDC dc, const RECT& rect, bool active) {
  // The two pixels taken off each side are the border DrawBorder has drawn. In a field 100 by 22
  // with a 17-pixel button, the button runs from 81,2 to 98,20.
  RECT b = rect;
  ::InflateRect(&b, -2, -2);
  b.left = b.right - ::GetSystemMetrics(SM_CXHSCROLL);
  const int F = COLOR_BTNFACE;
  if (!::IsWindowEnabled(h)) Frame(dc, b, {F, F}, {F, F});
  else if (active) Frame(dc, b, {F, COLOR_3DDKSHADOW}, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
  else Frame(dc, b, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}, {F, F});
}
}  // namespace

// ---- edits -------------------------------------------------------------------------------

LRESULT Manager::CCMEdit::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg != WM_ENABLE) return CCMControl::WindowProc(uMsg, wParam, lParam);
  PassOn(uMsg, wParam, lParam);
  Redraw();
  // The up-down carries the edit's frame on: it must follow the edit's state.
  HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT);
  // The up-down's painter answers WM_PAINT by drawing again, and reads the edit's enabled state
  // anew as it does so.
  if (next && IsClass(next, "msctls_updown32") && (HWND)::SendMessageA(next, UDM_GETBUDDY, 0, 0) == m_hWnd)
    ::SendMessageA(next, WM_PAINT, 0, 0);
  return 0;
}

void Manager::CCMEdit::DrawControl(HDC hDC, const RECT& rect) {
  RECT r = rect;
  // The edit and its up-down are to look like one field, so the frame is widened past the edit's
  // own side. What falls outside the edit is clipped by its window DC; the strips inside the
  // up-down therefore need the up-down's own DC.
  if (HWND ud = AlignedUpDown(m_hWnd)) {
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    const int w = Width(ud);
    const bool left = (StyleOf(ud) & UDS_ALIGNLEFT) != 0;
    if (left) r.left -= w - e;
    else r.right += w - e;
    const int colour = !::IsWindowEnabled(m_hWnd) ? COLOR_BTNFACE : IsActive() ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    HDC udc = ::GetWindowDC(ud);
    // Continues the frame's inner top line across the up-down. With a width of 18 and an edge of
    // 2, the frame grows by 16 and this strip runs from x 1 up to 16, one pixel below the top.
    FillSys(udc, RECT{1, 1, 1 + w - e - 1, 2}, colour);
    // On the left side the up-down also holds the field's outer end, so it needs the inner left
    // line as well.
    if (left) {
      RECT ur;
      ::GetWindowRect(ud, &ur);
      FillSys(udc, RECT{1, 1, 2, ur.bottom - ur.top - 1}, colour);
    }
    ::ReleaseDC(ud, udc);
  }
  // Must come before DrawBorder, which reads kReadOnly. The style is asked for each time because
  // EM_SETREADONLY can change it while the control lives.
  if (StyleOf(m_hWnd) & ES_READONLY) m_nState |= kReadOnly;
  else m_nState &= ~kReadOnly;
  DrawBorder(hDC, r);
}

// The frame lies outside the edit, on the combo box, so it is drawn on the parent's DC. It starts
// at the parent's corner and is 3 pixels larger on each side: a 94 by 14 edit gets a 100 by 20
// frame. This fits an edit sitting 3 pixels in from that corner.
void Manager::CCMEditCombo::PrepareDraw(HDC& hDC, RECT& rect) {
  hDC = ::GetWindowDC(::GetParent(m_hWnd));
  ::GetWindowRect(m_hWnd, &rect);
  ::InflateRect(&rect, 3, 3);
  ::OffsetRect(&rect, -rect.left, -rect.top);
}

// ---- combo boxes and date-time pickers ---------------------------------------------------

LRESULT Manager::CCMComboBox::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // When EN_SETFOCUS arrives the inner edit already holds the focus, so the IsFocused override
  // finds it during this redraw.
  if ((uMsg == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) || (uMsg == WM_LBUTTONUP && lParam == -1)) {
    Redraw();
    return PassOn(uMsg, wParam, lParam);
  }
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

void Manager::CCMComboBox::DrawControl(HDC hDC, const RECT& rect) {
  DrawBorder(hDC, rect);
  DropButton(m_hWnd, hDC, rect, IsActive());
}

BOOL Manager::CCMComboBox::IsFocused() {
  // In a CBS_DROPDOWN box the focus goes to the child edit, not to the combo box. The two low bits
  // hold the type, so they are compared as a whole.
  if ((StyleOf(m_hWnd) & 3) == CBS_DROPDOWN) {
    HWND edit = ::GetWindow(m_hWnd, GW_CHILD);
    if (edit && ::GetFocus() == edit) return TRUE;
  }
  return CCMControl::IsFocused();
}

void Manager::CCMDateTime::DrawControl(HDC hDC, const RECT& rect) {
  DrawBorder(hDC, rect);
  // With DTS_UPDOWN the picker has an up-down in place of the drop button; AddControl gives that
  // child its own painter.
  if (!(StyleOf(m_hWnd) & DTS_UPDOWN)) DropButton(m_hWnd, hDC, rect, IsActive());
}

// ---- up-downs ----------------------------------------------------------------------------

void Manager::CCMUpDown::DrawControl(HDC hDC, const RECT& rect) {
  const DWORD style = StyleOf(m_hWnd);
  HWND buddy = (HWND)::SendMessageA(m_hWnd, UDM_GETBUDDY, 0, 0);
  const bool aligned = buddy && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT));
  const bool alignLeft = (style & UDS_ALIGNLEFT) != 0;
  RECT r = rect;
  // Inside a buddy's field the up-down gives up two pixels at top, bottom and its outer side for
  // the field's frame. The side facing the buddy keeps its full extent.
  if (aligned) {
    r.top += 2;
    r.bottom -= 2;
    if (alignLeft) r.left += 2;
    else r.right -= 2;
    CCMControl* b = Painter(buddy);
    // A buddy without a painter has no flat ring to carry on. For an up-down 20 pixels high the
    // lines fall at y 1 and y 18, the second pixel from either end.
    if (b && !b->IsActive()) {
      // The buddy's inner ring, carried round the up-down.
      const bool off = !::IsWindowEnabled(buddy);
      const int lit = off ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT, dim = off ? COLOR_BTNFACE : COLOR_3DLIGHT;
      FillSys(hDC, RECT{rect.left, r.top - 1, rect.right, r.top}, lit);
      FillSys(hDC, RECT{rect.left, r.bottom, rect.right, r.bottom + 1}, dim);
      if (alignLeft) FillSys(hDC, RECT{r.left - 1, r.top - 1, r.left, r.bottom + 1}, lit);
      else FillSys(hDC, RECT{r.right, r.top - 1, r.right + 1, r.bottom + 1}, dim);
    }
  }
  // With a buddy, its enabled state decides for the up-down as well.
  const bool enabled = ::IsWindowEnabled(buddy ? buddy : m_hWnd) != FALSE;
  const bool active = IsActive() && enabled;
  RECT first = r, second = r;
  if (style & UDS_HORZ) {
    const int half = (r.right - r.left) / 2;
    first.right = r.left + half;
    second.left = r.right - half;
  } else {
    // Both halves are measured from their own ends, so an odd size leaves a one-pixel gap: a
    // height of 17 gives 0 to 8 and 9 to 17.
    const int half = (r.bottom - r.top) / 2;
    first.bottom = r.top + half;
    second.top = r.bottom - half;
  }
  auto frame = [&](const RECT& part) {
    if (active) Frame(hDC, part, {COLOR_BTNFACE, COLOR_3DDKSHADOW}, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
    else Frame(hDC, part, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}, {COLOR_BTNFACE, COLOR_BTNFACE});
  };
  frame(first);
  frame(second);

  // The field the up-down belongs to looks active while the up-down does.
  HWND mirror = aligned && Painter(buddy) ? buddy : ::GetParent(m_hWnd);
  // Without an aligned, painted buddy the parent is tried, which is how a date-time picker follows
  // its up-down. SetState redraws the field at once; an edit then paints onto the up-down without
  // asking it to repaint, so the two do not chase each other.
  if (CCMControl* m = Painter(mirror); m && ::IsWindowEnabled(mirror)) {
    if (IsActive()) m->SetState(0, kHot, TRUE);
    else m->SetState(kHot, 0, TRUE);
  }
}

// ---- IP-address fields -------------------------------------------------------------------

LRESULT Manager::CCMIPAddress::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The focus moves among the child fields, which report it to this window by WM_COMMAND, so these
  // notices stand in for focus messages of its own.
  if (uMsg == WM_COMMAND && (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS)) {
    Redraw();
    return PassOn(uMsg, wParam, lParam);
  }
  return CCMControl::WindowProc(uMsg, wParam, lParam);
}

// The address counts as focused while one of its direct children has the focus; the window itself
// is not compared.
BOOL Manager::CCMIPAddress::IsFocused() {
  HWND focus = ::GetFocus();
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (c == focus) return TRUE;
  return FALSE;
}
