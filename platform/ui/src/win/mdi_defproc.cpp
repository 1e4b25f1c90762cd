// The default procedures of an MDI frame and of its children, the MDI keys, and
// CreateMDIWindow.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mdi_internal.h"

using namespace kr::ui;
using namespace kr::ui::mdi;

namespace {

// ---- "More Windows...": a list of every child to pick the one to activate --------------------

struct PickState {
  // Row i of the list box stands for children[i]. PickProc answers with a row number and
  // PickWindow looks it up here, so the two orders must stay the same.
  std::vector<HWND> children;
  HWND active = nullptr;
};

// lParam is the PickState on PickWindow's stack, which outlives the modal dialog. The dialog's
// result is the chosen row plus one, which leaves 0 for "nothing chosen".
INT_PTR CALLBACK PickProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, GWLP_USERDATA, lParam);
      auto* st = (PickState*)lParam;
      HWND list = GetDlgItem(dlg, 100);
      for (size_t i = 0; i < st->children.size(); ++i) {
        // A title over 511 bytes is cut. A child without a title still gets an empty row, since
        // skipping it would shift the rows after it against st->children.
        char title[512] = {};
        GetWindowTextA(st->children[i], title, sizeof title);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)title);
        if (st->children[i] == st->active) SendMessageA(list, LB_SETCURSEL, i, 0);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      if (id == IDOK || (id == 100 && HIWORD(wParam) == LBN_DBLCLK)) {
        LRESULT sel = SendDlgItemMessageA(dlg, 100, LB_GETCURSEL, 0, 0);
        // Row 0 ends the dialog with 1 and row 4 with 5. With no row selected LB_GETCURSEL gives a
        // negative value, which becomes 0 like Cancel.
        EndDialog(dlg, sel < 0 ? 0 : sel + 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

// The dialog's template, laid out in memory as a resource would hold it.
std::vector<WORD> PickTemplate() {
  std::vector<WORD> t;
  // Low word first, as a DWORD lies in little-endian memory: 0x00010002 is stored as 0x0002,
  // 0x0001.
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  auto text = [&](const char16_t* s) {
    for (; *s; ++s) t.push_back((WORD)*s);
    t.push_back(0);
  };
  auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const char16_t* title) {
    // Titles vary in length, so the offset has to be checked for each item. The header below takes
    // 20 words, so the list box needs no padding; it takes 13 words itself and ends at 33, so the
    // OK button is moved to 34.
    if (t.size() % 2) t.push_back(0);  // items start on a DWORD boundary
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {x, y, cx, cy}) t.push_back((WORD)v);
    t.push_back(id);
    // 0xFFFF says that the next word is the number of a predefined window class and not the start
    // of a class name.
    t.push_back(0xFFFF);
    t.push_back(cls);
    text(title);
    t.push_back(0);  // no creation data
  };
  dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  dword(0);
  // The number of item() calls below; the two must change together.
  t.push_back(3);
  for (short v : {0, 0, 200, 130}) t.push_back((WORD)v);
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text(u"选择窗口");
  // Point size and face name are read only because DS_SETFONT is set above. Without that style
  // these words would be taken for the first item.
  t.push_back(9);
  text(u"宋体");
  item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 186, 96, 100, 0x0083, u"");
  item(BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 109, 50, 14, IDOK, 0x0080, u"确定");
  item(BS_PUSHBUTTON | WS_TABSTOP, 143, 109, 50, 14, IDCANCEL, 0x0080, u"取消");
  return t;
}

void PickWindow(Client& c) {
  PickState st;
  for (HWND h : c.children)
    if (IsLiveWindow(h)) st.children.push_back(h);
  st.active = c.active;
  std::vector<WORD> tmpl = PickTemplate();
  INT_PTR r = DialogBoxIndirectParamA(nullptr, (LPCDLGTEMPLATEA)tmpl.data(), c.frame, PickProc, (LPARAM)&st);
  // The dialog ran a message loop, so a child may have been destroyed since st was filled. A
  // failed dialog (-1) and a cancelled one (0) both stop at r > 0.
  if (r > 0 && (size_t)r <= st.children.size() && IsLiveWindow(st.children[(size_t)r - 1])) {
    HWND h = st.children[(size_t)r - 1];
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    SendMessageA(c.hwnd, WM_MDIACTIVATE, (WPARAM)h, 0);
  }
}

}  // namespace

extern "C" {

// A message that breaks out of the switch still gets the system's default handling; one that
// returns does not. Without a client record the whole call is plain DefWindowProcA.
LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto cp = ClientOf(hWndMDIClient);
  if (cp) {
    Client& c = *cp;
    switch (uMsg) {
      case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // The window list's own ids are tried first, then its last command, and only then the
        // system command range, so a listed child wins if the ranges should meet.
        if (HWND child = ListedChild(c, id)) {
          if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
          SendMessageA(c.hwnd, WM_MDIACTIVATE, (WPARAM)child, 0);
          return 0;
        }
        if (IsMoreWindowsCommand(c, id)) {
          PickWindow(c);
          return 0;
        }
        // The maximised child's buttons in the menu bar and its system menu there.
        if (id >= 0xF000 && c.active) {
          // The menu command id is itself the SC_ value, for example SC_CLOSE (0xF060), so it can
          // go on unchanged as the child's WM_SYSCOMMAND.
          SendMessageA(c.active, WM_SYSCOMMAND, id, lParam);
          return 0;
        }
        break;
      }
      case WM_NCACTIVATE:
        // The active child's caption follows its frame's.
        if (c.active && IsLiveWindow(c.active)) SendMessageA(c.active, WM_NCACTIVATE, wParam, 0);
        // On to DefWindowProcA, which still has to handle the frame's own caption.
        break;
      case WM_SETFOCUS:
        if (IsWindowVisible(c.hwnd)) SetFocus(c.hwnd);
        return 0;
      case WM_SIZE:
        // The client fills the frame's client area. It keeps its size while the frame is
        // minimised, so the children are not laid out for an empty area.
        if (wParam != SIZE_MINIMIZED) MoveWindow(c.hwnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      case WM_SETTEXT: SetFrameText(c, (const char*)lParam); return TRUE;
      case WM_NEXTMENU: {
        // From the frame's menus the keyboard walks on into the active child's system menu.
        auto* next = (MDINEXTMENU*)lParam;
        HWND child = c.active;
        if (next && child && IsLiveWindow(child) && !IsZoomed(child) &&
            ((wParam == VK_LEFT && next->hmenuIn == GetMenu(hWnd)) ||
             (wParam == VK_RIGHT && next->hmenuIn == GetSystemMenu(hWnd, FALSE)))) {
          next->hmenuNext = GetSystemMenu(child, FALSE);
          next->hwndNext = child;
        }
        return 0;
      }
      default: break;
    }
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Handlers that react to a finished change (title, size, mouse activation) call DefWindowProcA
// first and tell the client afterwards. A window without an MDI client is treated as an ordinary
// one.
LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto cp = ClientOfChild(hWnd);
  if (!cp) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  Client& c = *cp;
  switch (uMsg) {
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      ChildRetitled(c, hWnd);
      return r;
    }
    // The client does the destroying, so that its record of the children can follow.
    case WM_CLOSE: SendMessageA(c.hwnd, WM_MDIDESTROY, (WPARAM)hWnd, 0); return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
      // The check keeps a child that is active already from going through the activation messages
      // again.
      if (c.active != hWnd) Activate(c, hWnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      if (c.active != hWnd && IsLiveWindow(hWnd)) Activate(c, hWnd);
      return r;
    }
    case WM_GETMINMAXINFO: {
      DefWindowProcA(hWnd, uMsg, wParam, lParam);
      auto* mm = (MINMAXINFO*)lParam;
      if (!mm) return 0;
      // With a client area of 800x600 and a child frame 4 wide on each side, the rectangle runs
      // from (-4,-4) to (804,604): position (-4,-4), size 808x608.
      RECT r = MaximizedRect(c, hWnd);
      mm->ptMaxPosition = POINT{r.left, r.top};
      mm->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
      // The tracking limit is raised where needed, as a smaller one would cut the maximised size
      // down again.
      mm->ptMaxTrackSize.x = std::max(mm->ptMaxTrackSize.x, mm->ptMaxSize.x);
      mm->ptMaxTrackSize.y = std::max(mm->ptMaxTrackSize.y, mm->ptMaxSize.y);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      // A maximised child keeps its client area over the whole MDI client, its frame outside.
      auto* pos = (WINDOWPOS*)lParam;
      if (pos && IsZoomed(hWnd) && !(pos->flags & SWP_NOSIZE)) {
        // Asked by message and not taken from MaximizedRect directly, so that a child's own window
        // procedure can still adjust the values.
        MINMAXINFO mm{};
        SendMessageA(hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
        pos->x = mm.ptMaxPosition.x;
        pos->y = mm.ptMaxPosition.y;
        pos->cx = mm.ptMaxSize.x;
        pos->cy = mm.ptMaxSize.y;
        // With SWP_NOMOVE left set, the new x and y would be ignored and the child would get the
        // maximised size at its old position.
        pos->flags &= ~(UINT)SWP_NOMOVE;
      }
      return 0;
    }
    case WM_SIZE: {
      LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      ChildSized(c, hWnd, wParam);
      return r;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
          if (GetWindowLongA(hWnd, GWL_STYLE) & WS_MAXIMIZEBOX) ShowWindow(hWnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); return 0;
        case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); return 0;
        // In WM_MDINEXT an lParam of 0 means the next child and a nonzero one the previous.
        case SC_NEXTWINDOW: SendMessageA(c.hwnd, WM_MDINEXT, 0, 0); return 0;
        case SC_PREVWINDOW: SendMessageA(c.hwnd, WM_MDINEXT, 0, 1); return 0;
        case SC_KEYMENU:
          // Alt+'-' opens the child's own system menu; every other menu key is the frame's.
          if (lParam != '-') {
            SendMessageA(c.frame, WM_SYSCOMMAND, wParam, lParam);
            return 0;
          }
          break;
        default: break;
      }
      break;
    case WM_NEXTMENU: {
      // Out of the child's system menu the keyboard goes on into the frame's menus.
      auto* next = (MDINEXTMENU*)lParam;
      if (next && IsLiveWindow(c.frame)) {
        next->hmenuNext = wParam == VK_LEFT ? GetSystemMenu(c.frame, FALSE) : GetMenu(c.frame);
        next->hwndNext = c.frame;
      }
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  auto cp = ClientOf(hWndClient);
  if (!cp || !cp->active || !IsWindowEnabled(cp->active)) return FALSE;
  // GetKeyState is negative while a key is down: Ctrl must be down and Alt up, so Ctrl+Alt+F4 is
  // not taken.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM cmd;
  switch (lpMsg->wParam) {
    case VK_F4: cmd = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  // Sent to the active child and not to the client, so the child's own procedure sees the command
  // before DefMDIChildProcA carries it out.
  SendMessageA(cp->active, WM_SYSCOMMAND, cmd, (LPARAM)lpMsg->wParam);
  return TRUE;
}

HWND CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                      HWND hWndParent, HINSTANCE hInstance, LPARAM lParam) {
  // The members are filled by position. The structure may live on the stack because the send
  // returns only after the client has handled it.
  MDICREATESTRUCTA mcs{lpClassName, lpWindowName, hInstance, X, Y, nWidth, nHeight, dwStyle, lParam};
  return (HWND)SendMessageA(hWndParent, WM_MDICREATE, 0, (LPARAM)&mcs);
}

}  // extern "C"
