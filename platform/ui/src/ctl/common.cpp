// Helpers every control uses, and InitCommonControls.
#include <algorithm>

#include "ctl_internal.h"

namespace kr::ui::ctl {

void NotifyCommand(HWND ctl, UINT code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), code), (LPARAM)ctl);
}

LRESULT NotifyParent(HWND ctl, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = ctl;
  hdr->idFrom = (UINT_PTR)GetDlgCtrlID(ctl);
  hdr->code = code;
  HWND parent = GetParent(ctl);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr);
}

LRESULT NotifyParentCode(HWND ctl, UINT code) {
  NMHDR hdr{};
  return NotifyParent(ctl, &hdr, code);
}

size_t SnapDown(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  // A byte that cannot lead always ends its character, so the nearest one before pos is
  // a boundary; every byte after it up to pos leads, and they pair off from there. This
  // keeps the cost to the run of lead bytes instead of the whole text, which long logs
  // and editors ask for on every change.
  size_t b = pos;
  while (b > 0 && kr::IsGbkLead((unsigned char)s[b - 1])) --b;
  return b + (pos - b) / 2 * 2;
}

size_t PrevChar(const std::string& s, size_t pos) {
  pos = SnapDown(s, pos);
  if (pos == 0) return 0;
  return SnapDown(s, pos - 1);
}

size_t NextChar(const std::string& s, size_t pos) {
  pos = SnapDown(s, pos);
  if (pos >= s.size()) return s.size();
  if (s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') return pos + 2;
  return std::min(s.size(), pos + ((kr::IsGbkLead((unsigned char)s[pos]) && pos + 1 < s.size()) ? 2 : 1));
}

int CopyOut(const std::string& s, LPSTR buf, int cap) {
  if (!buf || cap <= 0) return 0;
  int n = (int)std::min<size_t>(s.size(), (size_t)cap - 1);
  // Never hand out the first half of a double-byte character.
  n = (int)SnapDown(s, (size_t)n);
  memcpy(buf, s.data(), (size_t)n);
  buf[n] = 0;
  return n;
}

HFONT ControlFont(HFONT chosen) { return chosen ? chosen : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

HBRUSH ParentBrush(HWND ctl, HDC dc, UINT msg, int sysColor) {
  HWND parent = GetParent(ctl);
  HBRUSH b = parent ? (HBRUSH)SendMessageA(parent, msg, (WPARAM)dc, (LPARAM)ctl) : nullptr;
  return b ? b : GetSysColorBrush(sysColor);
}

void FillSys(HDC dc, const RECT& rc, int sysColor) { FillRect(dc, &rc, GetSysColorBrush(sysColor)); }


int FontHeight(HFONT f) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  int h = LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return h;
}

int FontWidth(HFONT f, const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  int w = TextWidth(dc, s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return w;
}

void DrawLabel(HDC dc, HFONT f, const std::string& s, RECT r, UINT fmt, int color) {
  HGDIOBJ old = SelectObject(dc, ControlFont(f));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(color));
  DrawTextA(dc, s.c_str(), (int)s.size(), &r, fmt | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

LRESULT SharedMessage(HWND h, UINT m, WPARAM w, LPARAM l, const Shared& shared) {
  switch (m) {
    case WM_SETFONT:
      if (!shared.font) break;
      *shared.font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      if (!shared.font) break;
      return (LRESULT)*shared.font;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      if (!shared.focus) break;
      bool gained = m == WM_SETFOCUS;
      *shared.focus = gained;
      InvalidateRect(h, nullptr, TRUE);
      if (shared.tell == Shared::Tell::Notify) NotifyParentCode(h, gained ? NM_SETFOCUS : NM_KILLFOCUS);
      if (shared.tell == Shared::Tell::Command) NotifyCommand(h, gained ? shared.setFocusCode : shared.killFocusCode);
      return 0;
    }
    case WM_GETDLGCODE:
      if (shared.dlgCode < 0) break;
      return shared.dlgCode;
  }
  return DefWindowProcA(h, m, w, l);
}

int TextWidth(HDC dc, const std::string& s) {
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &sz);
  return sz.cx;
}

int LineHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 12;
}


}  // namespace kr::ui::ctl

extern "C" {

void InitCommonControls(void) {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // Every class is registered when the library loads.
  return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
}
