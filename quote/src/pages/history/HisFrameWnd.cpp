#include "pages/history/HisFrameWnd.h"

IMPLEMENT_DYNCREATE(CHisFrameWnd, CKqChildFrame)

CWnd* g_pHisMainWnd = nullptr;

void DestroyHisMainWnd() {
  if (!g_pHisMainWnd) return;
  // The window's own clean-up deletes the object and clears the pointer through its owner
  // link; clearing it here as well covers a window that never had one.
  CWnd* window = g_pHisMainWnd;
  if (::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
  g_pHisMainWnd = nullptr;
}
