// UDS_ARROWKEYS: an up-down steps when Up or Down is pressed in its buddy. The buddy's
// procedure is wrapped once; the wrapper asks the up-down named on the buddy whether it is
// still there, still has the style and still has this buddy, so an up-down that went or
// took another buddy leaves the keys to the buddy again.
#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

const char kUpDownProp[] = "kr.updown.arrowkeys.owner";
const char kBuddyProcProp[] = "kr.updown.arrowkeys.proc";

bool Steps(HWND buddy, HWND updown) {
  return updown && IsWindow(updown) && (Style(updown) & UDS_ARROWKEYS) &&
         (HWND)SendMessageA(updown, UDM_GETBUDDY, 0, 0) == buddy;
}

LRESULT CALLBACK BuddyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto before = (WNDPROC)GetPropA(h, kBuddyProcProp);
  if (m == WM_KEYDOWN && (w == VK_UP || w == VK_DOWN) && Steps(h, (HWND)GetPropA(h, kUpDownProp))) {
    SendMessageA((HWND)GetPropA(h, kUpDownProp), WM_KEYDOWN, w, l);
    return 0;
  }
  if (m == WM_NCDESTROY) {
    RemovePropA(h, kUpDownProp);
    RemovePropA(h, kBuddyProcProp);
  }
  return before ? CallWindowProcA(before, h, m, w, l) : DefWindowProcA(h, m, w, l);
}

}  // namespace

void WatchBuddyArrowKeys(HWND updown, HWND buddy) {
  if (!buddy || !IsWindow(buddy) || !(Style(updown) & UDS_ARROWKEYS)) return;
  if (!GetPropA(buddy, kBuddyProcProp)) {
    auto before = (WNDPROC)GetWindowLongPtrA(buddy, GWLP_WNDPROC);
    if (before == BuddyProc) return;
    SetPropA(buddy, kBuddyProcProp, (HANDLE)before);
    SetWindowLongPtrA(buddy, GWLP_WNDPROC, (LONG_PTR)BuddyProc);
  }
  SetPropA(buddy, kUpDownProp, (HANDLE)updown);
}

}  // namespace kr::ui::ctl
