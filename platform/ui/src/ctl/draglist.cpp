// Drag lists over any list box: the list's procedure is wrapped so that a press starts a
// drag when the parent agrees, moves report it, the release drops and Escape or a lost
// capture cancels it.
#include <map>
#include <mutex>

#include "ctl_internal.h"
#include "win/commctrl_draglist.h"

namespace kr::ui::ctl {
namespace {

// What the wrapper keeps for each list box from MakeDragList until WM_NCDESTROY. DragListProc
// looks it up on every message, asks the parent through Tell and hands the rest to the previous
// procedure; a parent can feed the reported points to LBItemFromPt and show the result with
// DrawInsert.
struct DragList {
  WNDPROC previous = nullptr;
  bool dragging = false;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<HWND, DragList>& Lists() {
  static auto* lists = new std::map<HWND, DragList>;
  return *lists;
}

UINT DragMessage() {
  static const UINT m = RegisterWindowMessageA(DRAGLISTMSGSTRING);
  return m;
}

// The point goes out in screen coordinates, as LBItemFromPt takes it. SendMessageA waits for the
// parent's answer, so info can live on the stack; with no parent the answer is 0, which starts no
// drag.
LRESULT Tell(HWND lb, UINT code) {
  DRAGLISTINFO info{};
  info.uNotification = code;
  info.hWnd = lb;
  GetCursorPos(&info.ptCursor);
  HWND parent = GetParent(lb);
  return parent ? SendMessageA(parent, DragMessage(), (WPARAM)GetDlgCtrlID(lb), (LPARAM)&info) : 0;
}

LRESULT CALLBACK DragListProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  WNDPROC previous = nullptr;
  bool dragging = false;
  {
    // The lock covers only this copying: the calls below can re-enter this procedure, with
    // WM_CAPTURECHANGED for one, and a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(Lock());
    auto it = Lists().find(h);
    if (it == Lists().end()) return DefWindowProcA(h, m, w, l);
    previous = it->second.previous;
    dragging = it->second.dragging;
  }
  auto setDragging = [&](bool on) {
    std::lock_guard<std::mutex> lock(Lock());
    auto it = Lists().find(h);
    if (it != Lists().end()) it->second.dragging = on;
  };
  switch (m) {
    case WM_LBUTTONDOWN: {
      const LRESULT r = CallWindowProcA(previous, h, m, w, l);
      if (Tell(h, DL_BEGINDRAG)) {
        setDragging(true);
        SetCapture(h);
      }
      return r;
    }
    case WM_MOUSEMOVE:
      if (dragging) {
        const LRESULT cursor = Tell(h, DL_DRAGGING);
        SetCursor(StandardCursor(cursor == DL_STOPCURSOR ? IDC_NO : IDC_ARROW));
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with dragging
        // still set, that would report a cancel ahead of the drop.
        setDragging(false);
        ReleaseCapture();
        Tell(h, DL_DROPPED);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (dragging && w == VK_ESCAPE) {
        setDragging(false);
        ReleaseCapture();
        Tell(h, DL_CANCELDRAG);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (dragging && (HWND)l != h) {
        setDragging(false);
        Tell(h, DL_CANCELDRAG);
      }
      break;
    case WM_NCDESTROY: {
      {
        std::lock_guard<std::mutex> lock(Lock());
        // Window handles are reused: an entry left here would make MakeDragList return TRUE for a
        // later window without wrapping it.
        Lists().erase(h);
      }
      SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)previous);
      return CallWindowProcA(previous, h, m, w, l);
    }
    default: break;
  }
  return CallWindowProcA(previous, h, m, w, l);
}

// The last arrow drawn, per parent, so the next one clears it first.
std::map<HWND, RECT>& Arrows() {
  static auto* arrows = new std::map<HWND, RECT>;
  return *arrows;
}

}  // namespace
}  // namespace kr::ui::ctl

using namespace kr::ui::ctl;

extern "C" BOOL MakeDragList(HWND hLB) {
  if (!IsWindow(hLB)) return FALSE;
  std::lock_guard<std::mutex> lock(Lock());
  // Wrapping twice would store DragListProc as its own previous procedure, and it would call
  // itself without end.
  if (Lists().count(hLB)) return TRUE;
  DragList d;
  d.previous = (WNDPROC)GetWindowLongPtrA(hLB, GWLP_WNDPROC);
  Lists()[hLB] = d;
  SetWindowLongPtrA(hLB, GWLP_WNDPROC, (LONG_PTR)DragListProc);
  DragMessage();
  return TRUE;
}

extern "C" int LBItemFromPt(HWND hLB, POINT pt, BOOL bAutoScroll) {
  POINT p = pt;
  ScreenToClient(hLB, &p);
  RECT rc;
  GetClientRect(hLB, &rc);
  if (p.x < rc.left || p.x >= rc.right) return -1;
  if (p.y < rc.top || p.y >= rc.bottom) {
    // One item per call, and the answer is still -1: with item 4 at the top, a point above the
    // list brings item 3 to the top.
    if (bAutoScroll) {
      const int top = (int)SendMessageA(hLB, LB_GETTOPINDEX, 0, 0);
      SendMessageA(hLB, LB_SETTOPINDEX, (WPARAM)(p.y < rc.top ? (top > 0 ? top - 1 : 0) : top + 1), 0);
    }
    return -1;
  }
  const LRESULT r = SendMessageA(hLB, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
  if (HIWORD(r)) return -1;
  const int count = (int)SendMessageA(hLB, LB_GETCOUNT, 0, 0);
  const int item = (int)LOWORD(r);
  return item < count ? item : -1;
}

extern "C" void DrawInsert(HWND handParent, HWND hLB, int nItem) {
  auto& arrows = Arrows();
  if (auto it = arrows.find(handParent); it != arrows.end()) {
    InvalidateRect(handParent, &it->second, TRUE);
    // Repainted at once, since a WM_PAINT arriving later could wipe the new arrow where the two
    // overlap.
    UpdateWindow(handParent);
    arrows.erase(it);
  }
  if (nItem < 0 || !IsWindow(hLB)) return;
  RECT item;
  if (SendMessageA(hLB, LB_GETITEMRECT, (WPARAM)nItem, (LPARAM)&item) == LB_ERR) return;
  POINT at{item.left, item.top};
  ClientToScreen(hLB, &at);
  ScreenToClient(handParent, &at);
  // A small arrow pointing right at the gap above the item.
  const int size = 6;
  RECT box{at.x - 2 * size - 1, at.y - size, at.x - 1, at.y + size + 1};
  HDC dc = GetDC(handParent);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  // For at = (100, 50) the columns run from x 87, 13 pixels high, to x 93, one pixel high; the
  // shaft covers x 81 to 86.
  for (int i = 0; i <= size; ++i) {
    RECT line{box.left + i, at.y - (size - i), box.left + i + 1, at.y + (size - i) + 1};
    FillRect(dc, &line, brush);
  }
  RECT shaft{box.left - size, at.y - 1, box.left, at.y + 2};
  FillRect(dc, &shaft, brush);
  DeleteObject(brush);
  ReleaseDC(handParent, dc);
  // The kept rectangle takes in the shaft, or its pixels would stay behind at the next clearing.
  box.left -= size;
  arrows[handParent] = box;
}
