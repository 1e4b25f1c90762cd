// "ToolbarWindow32": a row of buttons from image strips, check groups, tool tips, and the
// drop-down, save/restore and customise calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "toolbar_internal.h"

namespace kr::ui::ctl {
HBITMAP StandardToolImages(UINT id, int* count, int* size);
}

namespace kr::ui::ctl::toolbar {

HWND ToolTarget(HWND h, ToolState* st) { return st->notify ? st->notify : GetParent(h); }

int IndexOf(ToolState* st, int id) {
  for (size_t i = 0; i < st->buttons.size(); ++i)
    if (st->buttons[i].idCommand == id && !(st->buttons[i].fsStyle & TBSTYLE_SEP)) return (int)i;
  return -1;
}

RECT ButtonRect(ToolState* st, int i) {
  int x = st->indent;
  for (int k = 0; k < i; ++k) {
    const TBBUTTON& b = st->buttons[(size_t)k];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    x += (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : 8) : st->bw;
  }
  const TBBUTTON& b = st->buttons[(size_t)i];
  int w = (b.fsState & TBSTATE_HIDDEN) ? 0 : (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : 8) : st->bw;
  return RECT{x, 2, x + w, 2 + st->bh};
}

int ToolHit(ToolState* st, POINT p) {
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    RECT r = ButtonRect(st, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void SetBit(HWND h, ToolState* st, int id, BYTE bit, bool on) {
  int i = IndexOf(st, id);
  if (i < 0) return;
  BYTE& s = st->buttons[(size_t)i].fsState;
  s = on ? (BYTE)(s | bit) : (BYTE)(s & ~bit);
  InvalidateRect(h, nullptr, TRUE);
}

void ToolClick(HWND h, ToolState* st, int i) {
  TBBUTTON& b = st->buttons[(size_t)i];
  if (b.fsStyle & TBSTYLE_CHECK) {
    if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
      // A check group: this one down, the rest of the run of group buttons up.
      int a = i, z = i;
      while (a > 0 && (st->buttons[(size_t)a - 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --a;
      while (z + 1 < (int)st->buttons.size() && (st->buttons[(size_t)z + 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++z;
      for (int k = a; k <= z; ++k) st->buttons[(size_t)k].fsState &= (BYTE)~TBSTATE_CHECKED;
      b.fsState |= TBSTATE_CHECKED;
    } else {
      b.fsState ^= TBSTATE_CHECKED;
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  if (HWND t = ToolTarget(h, st)) SendMessageA(t, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), (LPARAM)h);
}

void PaintToolbar(HWND h, HDC dc, ToolState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, COLOR_BTNFACE);
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[(size_t)i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    RECT r = ButtonRect(st, i);
    if (b.fsStyle & TBSTYLE_SEP) {
      RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
      parts::Edge(dc, line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || i == st->pressed;
    if (down || !(Style(h) & TBSTYLE_FLAT)) parts::Edge(dc, r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // The image from the bitmap strips added with TB_ADDBITMAP.
    int idx = b.iBitmap;
    for (auto& strip : st->bitmaps) {
      if (idx < strip.second) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, strip.first);
        int x = r.left + (st->bw - st->bmw) / 2 + (down ? 1 : 0), y = r.top + (st->bh - st->bmh) / 2 + (down ? 1 : 0);
        BitBlt(dc, x, y, st->bmw, st->bmh, mem, idx * st->bmw, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        break;
      }
      idx -= strip.second;
    }
  }
}

LRESULT CALLBACK ToolbarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ToolState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  int n = (int)st->buttons.size();
  switch (m) {
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      if (!l) return FALSE;
      const TBBUTTON* in = (const TBBUTTON*)l;
      if (m == TB_ADDBUTTONSA) st->buttons.insert(st->buttons.end(), in, in + w);
      else st->buttons.insert(st->buttons.begin() + std::clamp((int)w, 0, n), *in);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if ((int)w < 0 || (int)w >= n) return FALSE;
      st->buttons.erase(st->buttons.begin() + (int)w);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_BUTTONCOUNT: return n;
    case TB_GETBUTTON:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(TBBUTTON*)l = st->buttons[(size_t)w];
      return TRUE;
    case TB_COMMANDTOINDEX: return IndexOf(st, (int)w);
    case TB_ENABLEBUTTON: SetBit(h, st, (int)w, TBSTATE_ENABLED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_CHECKBUTTON: SetBit(h, st, (int)w, TBSTATE_CHECKED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_PRESSBUTTON: SetBit(h, st, (int)w, TBSTATE_PRESSED, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_HIDEBUTTON: SetBit(h, st, (int)w, TBSTATE_HIDDEN, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_INDETERMINATE: SetBit(h, st, (int)w, TBSTATE_INDETERMINATE, LOWORD(l) != 0); return IndexOf(st, (int)w) >= 0;
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      BYTE bit = m == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : m == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                 : m == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : TBSTATE_HIDDEN;
      return (st->buttons[(size_t)i].fsState & bit) != 0;
    }
    case TB_GETSTATE: {
      int i = IndexOf(st, (int)w);
      return i < 0 ? -1 : st->buttons[(size_t)i].fsState;
    }
    case TB_SETSTATE: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      st->buttons[(size_t)i].fsState = (BYTE)LOWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_ADDBITMAP: {
      auto* ab = (TBADDBITMAP*)l;
      if (!ab || w == 0) return -1;
      HBITMAP bmp = nullptr;
      if (ab->hInst == HINST_COMMCTRL) {
        if ((bmp = StandardToolImages((UINT)ab->nID, nullptr, nullptr))) st->owned.push_back(bmp);
      } else if (ab->hInst) {
        bmp = LoadBitmapA(ab->hInst, MAKEINTRESOURCEA(ab->nID));
      }
      else bmp = (HBITMAP)ab->nID;
      int first = st->imageCount;
      st->bitmaps.push_back({bmp, (int)w});
      st->imageCount += (int)w;
      return first;
    }
    case TB_ADDSTRINGA: {
      int first = (int)st->strings.size();
      if (!w && l) {
        // Double-NUL list of strings.
        for (const char* p = (const char*)l; *p; p += strlen(p) + 1) st->strings.push_back(p);
      } else if (w && !IS_INTRESOURCE((LPCSTR)l)) {
        return -1;
      } else if (w) {
        char buf[512];
        if (LoadStringA((HINSTANCE)w, (UINT)l, buf, sizeof buf) > 0) st->strings.push_back(buf);
      }
      return first;
    }
    case TB_GETBUTTONTEXTA: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return -1;
      INT_PTR s = st->buttons[(size_t)i].iString;
      std::string t = s >= 0 && s < (INT_PTR)st->strings.size() ? st->strings[(size_t)s]
                      : (s > 0xFFFF ? std::string((const char*)s) : std::string());
      if (l) memcpy((void*)l, t.c_str(), t.size() + 1);
      return (LRESULT)t.size();
    }
    case TB_SETBUTTONSIZE:
      st->bw = std::max(1, (int)LOWORD(l));
      st->bh = std::max(1, (int)HIWORD(l));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(st->bw, st->bh);
    case TB_SETBITMAPSIZE:
      st->bmw = LOWORD(l);
      st->bmh = HIWORD(l);
      if (st->bw < st->bmw + 7) st->bw = st->bmw + 7;
      if (st->bh < st->bmh + 7) st->bh = st->bmh + 7;
      return TRUE;
    case TB_GETITEMRECT:
      if (!l || (int)w < 0 || (int)w >= n) return FALSE;
      *(RECT*)l = ButtonRect(st, (int)w);
      return TRUE;
    case TB_GETRECT: {
      int i = IndexOf(st, (int)w);
      if (!l || i < 0) return FALSE;
      *(RECT*)l = ButtonRect(st, i);
      return TRUE;
    }
    case TB_HITTEST: {
      if (!l) return -1;
      int i = ToolHit(st, *(POINT*)l);
      return i < 0 ? -1 - n : i;
    }
    case TB_AUTOSIZE: {
      HWND parent = GetParent(h);
      if (!parent || (Style(h) & CCS_NORESIZE)) return 0;
      RECT pc;
      GetClientRect(parent, &pc);
      SetWindowPos(h, nullptr, 0, 0, pc.right, st->bh + 6, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
      return 0;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = st->images;
      st->images = (HIMAGELIST)l;
      return (LRESULT)old;
    }
    case TB_GETIMAGELIST: return (LRESULT)st->images;
    case TB_SETTOOLTIPS: st->tooltips = (HWND)w; return 0;
    case TB_GETTOOLTIPS: return (LRESULT)st->tooltips;
    case TB_SETPARENT: {
      HWND old = ToolTarget(h, st);
      st->notify = (HWND)w;
      return (LRESULT)old;
    }
    case TB_SETINDENT: st->indent = (int)w; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = st->exStyle;
      st->exStyle = (DWORD)l;
      return old;
    }
    case TB_GETEXTENDEDSTYLE: return st->exStyle;
    case TB_SETSTYLE: SetWindowLongA(h, GWL_STYLE, (LONG)l); return 0;
    case TB_GETSTYLE: return Style(h);
    case TB_GETROWS: return 1;
    case TB_SETROWS: return 0;
    case TB_SETCMDID:
      if ((int)w < 0 || (int)w >= n) return FALSE;
      st->buttons[(size_t)w].idCommand = (int)l;
      return TRUE;
    case TB_CHANGEBITMAP: {
      int i = IndexOf(st, (int)w);
      if (i < 0) return FALSE;
      st->buttons[(size_t)i].iBitmap = (int)l;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETBITMAP: {
      int i = IndexOf(st, (int)w);
      return i < 0 ? 0 : st->buttons[(size_t)i].iBitmap;
    }
    case TB_LOADIMAGES: {
      // The standard images go after those the bar has; the answer is how many it has now.
      if ((HINSTANCE)l != HINST_COMMCTRL) return st->imageCount;
      int count = 0, size = 0;
      HBITMAP bmp = StandardToolImages((UINT)w, &count, &size);
      if (!bmp) return st->imageCount;
      st->owned.push_back(bmp);
      if (st->bitmaps.empty()) {
        st->bmw = st->bmh = size;
        st->bw = std::max(st->bw, size + 7);
        st->bh = std::max(st->bh, size + 7);
      }
      st->bitmaps.push_back({bmp, count});
      st->imageCount += count;
      InvalidateRect(h, nullptr, TRUE);
      return st->imageCount;
    }
    case WM_NCDESTROY:
      for (HBITMAP b : st->owned) DeleteObject(b);
      st->owned.clear();
      st->bitmaps.clear();
      return DefWindowProcA(h, m, w, l);
    case TB_SAVERESTOREA:
      if (!l) return FALSE;
      return w ? SaveButtons(st, *(const TBSAVEPARAMSA*)l) : RestoreButtons(h, st, *(const TBSAVEPARAMSA*)l);
    case TB_CUSTOMIZE: Customize(h); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
      int i = ToolHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i < 0 || (st->buttons[(size_t)i].fsStyle & TBSTYLE_SEP) || !(st->buttons[(size_t)i].fsState & TBSTATE_ENABLED))
        return 0;
      if (st->buttons[(size_t)i].fsStyle & TBSTYLE_DROPDOWN) {
        NMTOOLBARA nm{};
        nm.iItem = st->buttons[(size_t)i].idCommand;
        nm.rcButton = ButtonRect(st, i);
        NotifyParent(h, &nm.hdr, TBN_DROPDOWN);
        return 0;
      }
      st->pressed = i;
      SetCapture(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONUP: {
      int was = st->pressed;
      st->pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      InvalidateRect(h, nullptr, TRUE);
      if (was >= 0 && ToolHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}) == was) ToolClick(h, st, was);
      return 0;
    }
    case WM_RBUTTONDOWN: NotifyParentCode(h, NM_RCLICK); return 0;
    case WM_MOUSEMOVE:
      if (st->tooltips) {
        MSG msg{h, m, w, l, 0, {0, 0}};
        SendMessageA(st->tooltips, TTM_RELAYEVENT, 0, (LPARAM)&msg);
      }
      return 0;
    case WM_SIZE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintToolbar(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl::toolbar
