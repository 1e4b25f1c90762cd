// "msctls_statusbar32": parts along the bottom of the parent, owner-drawn parts and a simple mode.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct StatusPart {
  int right = -1;
  std::string text;
  UINT type = 0;
  std::string tip;
};
struct StatusState {
  std::vector<StatusPart> parts{StatusPart{}};
  bool simple = false;
  StatusPart simplePart;
  HFONT font = nullptr;
  int minHeight = 0;
};

RECT PartRect(HWND h, StatusState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  if (st->simple) return RECT{0, 2, rc.right, rc.bottom};
  int left = i == 0 ? 0 : st->parts[(size_t)i - 1].right;
  int right = st->parts[(size_t)i].right < 0 ? rc.right : st->parts[(size_t)i].right;
  return RECT{left + (i ? 2 : 0), 2, right, rc.bottom};
}

void PlaceStatus(HWND h, StatusState* st) {
  HWND parent = GetParent(h);
  if (!parent || (Style(h) & CCS_NOPARENTALIGN)) return;
  RECT pc;
  GetClientRect(parent, &pc);
  int height = std::max(st->minHeight, FontHeight(st->font) + 8);
  bool top = (Style(h) & 3) == CCS_TOP;
  SetWindowPos(h, nullptr, 0, top ? 0 : pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = State<StatusState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->parts.size();
  switch (m) {
    case WM_CREATE: PlaceStatus(h, st); return 0;
    case WM_SIZE: PlaceStatus(h, st); return 0;
    case SB_SETPARTS: {
      if (!l || w == 0 || w > 256) return FALSE;
      std::vector<StatusPart> parts(w);
      for (size_t i = 0; i < w; ++i) {
        parts[i].right = ((const int*)l)[i];
        if (i < st->parts.size()) parts[i].text = st->parts[i].text, parts[i].type = st->parts[i].type;
      }
      st->parts = parts;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      int* out = (int*)l;
      for (int i = 0; out && i < std::min<int>((int)w, n); ++i) out[i] = st->parts[(size_t)i].right;
      return n;
    }
    case SB_SETTEXTA: {
      int part = (int)(w & 0xFF);
      StatusPart* p = part == SB_SIMPLEID ? &st->simplePart : part < n ? &st->parts[(size_t)part] : nullptr;
      if (!p) return FALSE;
      p->type = (UINT)(w & 0xFF00);
      p->text = (p->type & SBT_OWNERDRAW) ? std::string() : (l ? (const char*)l : "");
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      int part = (int)(w & 0xFF);
      const StatusPart* p = part == SB_SIMPLEID ? &st->simplePart : part < n ? &st->parts[(size_t)part] : nullptr;
      if (!p) return 0;
      if (m == SB_GETTEXTA && l) memcpy((void*)l, p->text.c_str(), p->text.size() + 1);
      return MAKELONG((WORD)p->text.size(), (WORD)p->type);
    }
    case SB_SETTIPTEXTA:
      if ((int)w < n) st->parts[(size_t)w].tip = l ? (const char*)l : "";
      return 0;
    case SB_GETTIPTEXTA:
      if (LOWORD(w) < n && l) CopyOut(st->parts[LOWORD(w)].tip, (LPSTR)l, HIWORD(w));
      return 0;
    case SB_GETRECT:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(RECT*)l = PartRect(h, st, (int)w);
      return TRUE;
    case SB_GETBORDERS:
      if (l) ((int*)l)[0] = 0, ((int*)l)[1] = 2, ((int*)l)[2] = 2;
      return TRUE;
    case SB_SETMINHEIGHT: st->minHeight = (int)w; return 0;
    case SB_SIMPLE: st->simple = w != 0; InvalidateRect(h, nullptr, TRUE); return 0;
    case SB_ISSIMPLE: return st->simple;
    case SB_SETICON: return TRUE;
    case SB_SETBKCOLOR: return (LRESULT)CLR_DEFAULT;
    case WM_SETTEXT:
      st->parts[0].text = l ? (const char*)l : "";
      InvalidateRect(h, nullptr, TRUE);
      return DefWindowProcA(h, m, w, l);
    case WM_SETFONT: st->font = (HFONT)w; return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_LBUTTONDOWN: NotifyParentCode(h, NM_CLICK); return 0;
    case WM_LBUTTONDBLCLK: NotifyParentCode(h, NM_DBLCLK); return 0;
    case WM_RBUTTONDOWN: NotifyParentCode(h, NM_RCLICK); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        FillSys(dc, rc, COLOR_BTNFACE);
        int count = st->simple ? 1 : n;
        for (int i = 0; i < count; ++i) {
          const StatusPart& p = st->simple ? st->simplePart : st->parts[(size_t)i];
          RECT r = PartRect(h, st, i);
          if (!(p.type & SBT_NOBORDERS)) DrawEdge(dc, &r, (p.type & SBT_POPOUT) ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
          if (p.type & SBT_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlID = (UINT)GetDlgCtrlID(h);
            dis.itemID = (UINT)i;
            dis.hwndItem = h;
            dis.hDC = dc;
            dis.rcItem = r;
            if (HWND par = GetParent(h)) SendMessageA(par, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            continue;
          }
          // Tabs split a pane's text into left, centred and right parts.
          std::string parts[3];
          size_t k = 0;
          for (char c : p.text) {
            if (c == '\t' && k < 2) ++k;
            else parts[k] += c;
          }
          RECT tr{r.left + 3, r.top, r.right - 3, r.bottom};
          const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
          for (int a = 0; a < 3; ++a)
            if (!parts[a].empty()) DrawLabel(dc, st->font, parts[a], tr, align[a] | DT_VCENTER, COLOR_BTNTEXT);
        }
      });
    default: return DefWindowProcA(h, m, w, l);
  }
}

const bool g_registered = [] {
  RegisterControlClass("msctls_statusbar32", StatusProc);
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
