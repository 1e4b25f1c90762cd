// "tooltips_class32": tools of other windows, a tip shown after a pause over one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// Shows a short text in a popup after the mouse pauses over a registered tool. TipProc hands each
// message to a function working on the window's TipState. Mouse moves come in through
// TTM_RELAYEVENT, which finds the tool and starts the show timer; the timer calls Show, which
// fetches, measures and places the tip and starts the pop timer, and Pop hides it and stops both
// timers. The current tool is an index into the tools vector, so removing a tool has to correct
// it.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

struct Tool {
  TTTOOLINFOA info{};
  // The control's own copy. info.lpszText is then null, or LPSTR_TEXTCALLBACKA when the text is
  // asked for each time it is needed.
  std::string text;
};
struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;    // the tool under the mouse
  bool shown = false;
  // Milliseconds: the pause before a tip, how long it stays up, and the shorter pause when the
  // mouse comes from a tool whose tip was showing.
  int initial = 500, autopop = 5000, reshow = 100;
  // Zero or less means no limit, with the text on one line.
  int maxWidth = -1;
  // The text fetched for the tip on screen. Measuring and painting use this copy, so a repaint
  // does not ask the owner again.
  std::string showing;
  COLORREF bk = CLR_DEFAULT, fg = CLR_DEFAULT;
  // While set, relayed mouse messages are ignored.
  bool tracking = false;
  HFONT font = nullptr;
};

// A tool is known by its window and id together, so two windows may use the same id.
int FindTool(TipState* st, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < st->tools.size(); ++i)
    if (st->tools[i].info.hwnd == hwnd && st->tools[i].info.uId == id) return (int)i;
  return -1;
}

// The first match in the order of adding wins. With TTF_IDISHWND the id is itself a window handle
// and the whole window is the tool; otherwise the rectangle is in client coordinates of the tool's
// window.
int ToolAt(TipState* st, HWND hwnd, POINT client) {
  for (size_t i = 0; i < st->tools.size(); ++i) {
    const TTTOOLINFOA& t = st->tools[i].info;
    if (t.uFlags & TTF_IDISHWND) {
      if ((HWND)t.uId == hwnd) return (int)i;
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, client)) {
      return (int)i;
    }
  }
  return -1;
}

std::string TipText(HWND h, TipState* st, int i) {
  Tool& t = st->tools[(size_t)i];
  if (t.info.lpszText != LPSTR_TEXTCALLBACKA) return t.text;
  NMTTDISPINFOA di{};
  di.hdr.hwndFrom = h;
  di.hdr.idFrom = t.info.uId;
  di.hdr.code = TTN_GETDISPINFOA;
  // Starts at the built-in buffer, so the owner may fill that, point to a text of its own, or name
  // a string resource together with its module.
  di.lpszText = di.szText;
  di.uFlags = t.info.uFlags;
  di.lParam = t.info.lParam;
  HWND target = t.info.hwnd;
  if (target) SendMessageA(target, WM_NOTIFY, t.info.uId, (LPARAM)&di);
  if (!di.lpszText) return {};
  if (di.hinst && IS_INTRESOURCE(di.lpszText)) {
    char buf[512];
    return LoadStringA(di.hinst, (UINT)(UINT_PTR)di.lpszText, buf, sizeof buf) > 0 ? std::string(buf) : std::string();
  }
  // An owner may fill szText to the last byte without a terminator, so its length is bounded;
  // other pointers are read up to their zero.
  return di.lpszText == di.szText ? std::string(di.szText, strnlen(di.szText, sizeof di.szText)) : std::string(di.lpszText);
}

void Pop(HWND h, TipState* st) {
  // Both timers stop even when no tip is up, which also cancels one still waiting to appear.
  KillTimer(h, kShowTimer);
  KillTimer(h, kPopTimer);
  if (!st->shown) return;
  // Cleared before the notification, so a handler of TTN_POP that pops the tip again returns
  // early.
  st->shown = false;
  ShowWindow(h, SW_HIDE);
  if (st->current >= 0 && st->current < (int)st->tools.size()) {
    NMHDR hdr{h, st->tools[(size_t)st->current].info.uId, TTN_POP};
    if (HWND t = st->tools[(size_t)st->current].info.hwnd) SendMessageA(t, WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
  }
}

// Inside the 1-pixel frame the text keeps 3 pixels of air to the sides and 1 above and below.
constexpr int kPadX = 4, kPadY = 2;

// A tip with a maximum width breaks its text into lines; others keep it on one line.
UINT TextFormat(const TipState* st) { return DT_NOPREFIX | (st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE); }

// DT_CALCRECT shrinks the rectangle to the text, then the padding is added back: a maximum width
// of 200 leaves 192 for the text. The height is at least one line of the font.
SIZE TipSize(HWND h, const TipState* st) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  RECT r{0, 0, st->maxWidth > 0 ? std::max(1, st->maxWidth - 2 * kPadX) : 32767, 0};
  DrawTextA(dc, st->showing.c_str(), (int)st->showing.size(), &r, TextFormat(st) | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return SIZE{r.right + 2 * kPadX, std::max((int)r.bottom, FontHeight(st->font)) + 2 * kPadY};
}

// Below the pointer, clear of the cursor's picture; kept on the screen, going above the
// pointer when there is no room below.
POINT TipPlace(POINT pointer, SIZE size) {
  const int below = 20;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // On a 1024 x 768 screen, a 100 x 20 tip for a pointer at (1000, 760) would start at (1000,
  // 780); it is moved left to 924 and up to 740.
  POINT at{pointer.x, pointer.y + below};
  if (at.x + size.cx > sw) at.x = std::max(0, sw - (int)size.cx);
  if (at.y + size.cy > sh) at.y = std::max(0, (int)(pointer.y - size.cy));
  return at;
}

void Show(HWND h, TipState* st, POINT at) {
  if (st->current < 0 || !st->active) return;
  st->showing = TipText(h, st, st->current);
  // An empty text shows nothing and sends no TTN_SHOW.
  if (st->showing.empty()) return;
  SIZE size = TipSize(h, st);
  POINT place = TipPlace(at, size);
  SetWindowPos(h, HWND_TOPMOST, place.x, place.y, size.cx, size.cy, SWP_NOACTIVATE);
  // Sent once the tip has its place but before it is visible, so a handler can still move it
  // without a jump on the screen.
  NMHDR hdr{h, st->tools[(size_t)st->current].info.uId, TTN_SHOW};
  if (HWND t = st->tools[(size_t)st->current].info.hwnd) SendMessageA(t, WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
  ShowWindow(h, SW_SHOWNA);
  st->shown = true;
  InvalidateRect(h, nullptr, TRUE);
  SetTimer(h, kPopTimer, (UINT)st->autopop, nullptr);
}

// A null pointer gives -1 like an unknown tool, so callers that test the index need no test of
// their own.
int ToolOf(TipState* st, const TTTOOLINFOA* ti) { return ti ? FindTool(st, ti->hwnd, ti->uId) : -1; }

// The text is kept as given, loaded from a string resource, or asked for (LPSTR_TEXTCALLBACK).
LRESULT AddTool(TipState* st, const TTTOOLINFOA* ti) {
  if (!ti) return FALSE;
  Tool t;
  // A caller with a smaller structure gives a smaller cbSize; only that much is copied and the
  // remaining fields stay zero. A size of 0 is taken as the full structure.
  memcpy(&t.info, ti, std::min<size_t>(ti->cbSize ? ti->cbSize : sizeof(TTTOOLINFOA), sizeof(TTTOOLINFOA)));
  if (ti->lpszText != LPSTR_TEXTCALLBACKA) {
    if (ti->lpszText && IS_INTRESOURCE(ti->lpszText) && ti->hinst) {
      char buf[512];
      if (LoadStringA(ti->hinst, (UINT)(UINT_PTR)ti->lpszText, buf, sizeof buf) > 0) t.text = buf;
    } else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText)) {
      t.text = ti->lpszText;
    }
    // The text has been copied, so the caller's pointer is dropped and its buffer may go away.
    t.info.lpszText = nullptr;
  }
  // Adding a known tool replaces it in place, which keeps the indexes, and so the current one,
  // valid.
  int old = ToolOf(st, ti);
  if (old >= 0) st->tools[(size_t)old] = t;
  else st->tools.push_back(t);
  return TRUE;
}

LRESULT DelTool(HWND h, TipState* st, const TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i >= 0) {
    // Pop comes before the erase because it reads the current tool to send TTN_POP. Removing an
    // earlier tool shifts the rest: with 3 current, deleting 1 makes it 2.
    if (i == st->current) Pop(h, st), st->current = -1;
    else if (i < st->current) --st->current;
    st->tools.erase(st->tools.begin() + i);
  }
  return 0;
}

LRESULT UpdateTipText(HWND h, TipState* st, const TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i < 0) return 0;
  Tool& t = st->tools[(size_t)i];
  if (ti->lpszText == LPSTR_TEXTCALLBACKA) {
    t.info.lpszText = LPSTR_TEXTCALLBACKA;
  } else {
    t.info.lpszText = nullptr;
    t.text = ti->lpszText && !IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : "";
  }
  if (i == st->current && st->shown) {
    // The visible tip paints from its own copy, which has to be fetched again before the repaint.
    st->showing = TipText(h, st, i);
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

LRESULT NewToolRect(TipState* st, const TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i >= 0) st->tools[(size_t)i].info.rect = ti->rect;
  return 0;
}

// The window and id are the key and stay as they are; the text is not changed here, only through
// UpdateTipText or by adding the tool again.
LRESULT SetToolInfo(TipState* st, const TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i < 0) return FALSE;
  st->tools[(size_t)i].info.uFlags = ti->uFlags;
  st->tools[(size_t)i].info.rect = ti->rect;
  st->tools[(size_t)i].info.lParam = ti->lParam;
  return TRUE;
}

// The caller's text buffer stays its own; it gets up to 79 bytes of the kept text.
LRESULT GetToolInfo(TipState* st, TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i < 0) return FALSE;
  // Saved first, because copying the structure overwrites the caller's pointer.
  LPSTR buf = ti->lpszText;
  *ti = st->tools[(size_t)i].info;
  ti->lpszText = buf;
  if (buf && !IS_INTRESOURCE(buf) && st->tools[(size_t)i].info.lpszText != LPSTR_TEXTCALLBACKA)
    strcpy(buf, st->tools[(size_t)i].text.substr(0, 79).c_str());
  return TRUE;
}

LRESULT GetText(HWND h, TipState* st, WPARAM cap, TTTOOLINFOA* ti) {
  int i = ToolOf(st, ti);
  if (i < 0 || !ti->lpszText) return 0;
  // A capacity of 0 is taken as 80 bytes.
  CopyOut(TipText(h, st, i), ti->lpszText, cap ? (int)cap : 80);
  return 0;
}

LRESULT Activate(HWND h, TipState* st, bool on) {
  st->active = on;
  if (!st->active) Pop(h, st);
  return 0;
}

// A negative time restores the default.
LRESULT SetDelayTime(TipState* st, WPARAM which, int v) {
  switch (which) {
    case TTDT_INITIAL: st->initial = v < 0 ? 500 : v; break;
    case TTDT_AUTOPOP: st->autopop = v < 0 ? 5000 : v; break;
    case TTDT_RESHOW: st->reshow = v < 0 ? 100 : v; break;
    case TTDT_AUTOMATIC:
      st->initial = v < 0 ? 500 : v;
      // Both other times follow from the first: 400 gives 4000 and 80, and a negative value gives
      // the defaults 500, 5000 and 100.
      st->autopop = st->initial * 10;
      st->reshow = st->initial / 5;
      break;
    default: break;
  }
  return 0;
}

LRESULT GetDelayTime(const TipState* st, WPARAM which) {
  return which == TTDT_INITIAL ? st->initial : which == TTDT_AUTOPOP ? st->autopop : which == TTDT_RESHOW ? st->reshow : 0;
}

LRESULT SetMaxTipWidth(TipState* st, int width) {
  int old = st->maxWidth;
  st->maxWidth = width;
  return old;
}

LRESULT GetCurrentTool(TipState* st, TTTOOLINFOA* ti) {
  // The current tool remains set after its tip has timed out, so having one is not enough: the tip
  // must also be up.
  if (st->current < 0 || !st->shown) return FALSE;
  if (ti) {
    LPSTR buf = ti->lpszText;
    *ti = st->tools[(size_t)st->current].info;
    ti->lpszText = buf;
  }
  return TRUE;
}

// A tracking tip shows at once, where the program puts it, and stays until deactivated.
LRESULT TrackActivate(HWND h, TipState* st, bool on, const TTTOOLINFOA* ti) {
  if (!on) {
    st->tracking = false;
    Pop(h, st);
    return 0;
  }
  int i = ToolOf(st, ti);
  if (i < 0) return 0;
  st->current = i;
  st->tracking = true;
  POINT p;
  GetCursorPos(&p);
  Show(h, st, p);
  // Show has just started the pop timer, which would hide a tracking tip after the autopop time.
  KillTimer(h, kPopTimer);
  return 0;
}

LRESULT TrackPosition(HWND h, TipState* st, LPARAM at) {
  // The words are widened as signed, so positions left of or above the primary screen work: 0xFFF6
  // is -10.
  if (st->shown) SetWindowPos(h, HWND_TOPMOST, (short)LOWORD(at), (short)HIWORD(at), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  return 0;
}

// The mouse moving onto another tool starts the pause before its tip (shorter when a tip was
// already up); a button press hides the tip.
LRESULT RelayEvent(HWND h, TipState* st, const MSG* msg) {
  if (!msg || st->tracking) return 0;
  if (msg->message == WM_MOUSEMOVE) {
    POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    int i = ToolAt(st, msg->hwnd, p);
    // Moves within one tool do nothing. Since the index survives a timeout or a click, the tip
    // returns only after the mouse has left the tool and come back.
    if (i != st->current) {
      // Read before Pop, which clears it; it decides which of the two pauses applies.
      bool wasShown = st->shown;
      Pop(h, st);
      st->current = i;
      if (i >= 0 && st->active) SetTimer(h, kShowTimer, (UINT)(wasShown ? st->reshow : st->initial), nullptr);
    }
  } else if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN) {
    Pop(h, st);
  }
  return 0;
}

LRESULT Timer(HWND h, TipState* st, WPARAM id) {
  if (id == kShowTimer) {
    // Window timers repeat until killed, and this one is to fire once.
    KillTimer(h, kShowTimer);
    POINT p;
    GetCursorPos(&p);
    Show(h, st, p);
  } else if (id == kPopTimer) {
    Pop(h, st);
  }
  return 0;
}

void PaintTip(HWND h, HDC dc, const TipState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH b = st->bk == CLR_DEFAULT ? GetSysColorBrush(COLOR_INFOBK) : CreateSolidBrush(st->bk);
  FillRect(dc, &rc, b);
  // System brushes are shared and not ours to delete; only the one made for a custom colour is.
  if (st->bk != CLR_DEFAULT) DeleteObject(b);
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, st->fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : st->fg);
  RECT tr{rc.left + kPadX, rc.top + kPadY, rc.right - kPadX, rc.bottom - kPadY};
  DrawTextA(dc, st->showing.c_str(), (int)st->showing.size(), &tr, TextFormat(st));
  SelectObject(dc, old);
}

// Whatever style it is made with, a tip is a frameless popup above every other window, left
// out of task lists: the frame is its own 1-pixel line.
LRESULT NcCreate(HWND h, WPARAM w, LPARAM l) {
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  // A child window keeps the style it was given.
  if (!(style & WS_CHILD)) {
    style = (style & ~(DWORD)(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME | WS_SYSMENU)) | WS_POPUP;
    SetWindowLongA(h, GWL_STYLE, (LONG)style);
  }
  SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  return DefWindowProcA(h, WM_NCCREATE, w, l);
}

}  // namespace

// The pointer view of l is prepared for all messages but used only by those that carry a tool.
LRESULT CALLBACK TipProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<TipState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  auto* ti = (TTTOOLINFOA*)l;
  switch (m) {
    case WM_NCCREATE: return NcCreate(h, w, l);
    case TTM_ADDTOOLA: return AddTool(st, ti);
    case TTM_DELTOOLA: return DelTool(h, st, ti);
    case TTM_UPDATETIPTEXTA: return UpdateTipText(h, st, ti);
    case TTM_NEWTOOLRECTA: return NewToolRect(st, ti);
    case TTM_GETTOOLINFOA: return GetToolInfo(st, ti);
    case TTM_SETTOOLINFOA: return SetToolInfo(st, ti);
    case TTM_GETTEXTA: return GetText(h, st, w, ti);
    case TTM_GETTOOLCOUNT: return (LRESULT)st->tools.size();
    case TTM_ACTIVATE: return Activate(h, st, w != 0);
    // The low word is read as signed so that -1 arrives as negative and restores a default; the
    // longest time is therefore 32767.
    case TTM_SETDELAYTIME: return SetDelayTime(st, w, (int)(short)LOWORD(l));
    case TTM_GETDELAYTIME: return GetDelayTime(st, w);
    case TTM_SETMAXTIPWIDTH: return SetMaxTipWidth(st, (int)l);
    case TTM_GETMAXTIPWIDTH: return st->maxWidth;
    case TTM_SETTIPBKCOLOR: st->bk = (COLORREF)w; return 0;
    case TTM_SETTIPTEXTCOLOR: st->fg = (COLORREF)w; return 0;
    case TTM_POP: Pop(h, st); return 0;
    case TTM_UPDATE: InvalidateRect(h, nullptr, TRUE); return 0;
    case TTM_GETCURRENTTOOLA: return GetCurrentTool(st, ti);
    case TTM_HITTESTA: return FALSE;
    case TTM_TRACKACTIVATE: return TrackActivate(h, st, w != 0, ti);
    case TTM_TRACKPOSITION: return TrackPosition(h, st, l);
    case TTM_RELAYEVENT: return RelayEvent(h, st, (const MSG*)l);
    case WM_TIMER: return Timer(h, st, w);
    // Lets the mouse reach the window underneath, so a tip over its own tool does not steal the
    // moves that keep it there.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // PaintTip fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintTip(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl
