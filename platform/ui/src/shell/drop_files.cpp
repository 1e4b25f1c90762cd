// Files dropped on windows: the drop record a window reads with DragQueryFile, and the
// delivery to the window under the drop point (or its nearest ancestor) that takes files.
#include <cstring>
#include <string>
#include <vector>

#include "kr/ui_testinput.h"
#include "win/globalmem.h"
#include "win/shellapi_ui.h"
#include "windows.h"

namespace {

// The names of a drop record, each pointing into the locked record.
std::vector<const char*> Names(const char* base, SIZE_T size) {
  std::vector<const char*> names;
  if (size < sizeof(DROPFILES)) return names;
  const auto* head = reinterpret_cast<const DROPFILES*>(base);
  if (head->fWide || head->pFiles < sizeof(DROPFILES) || head->pFiles >= size) return names;
  const char* p = base + head->pFiles;
  const char* end = base + size;
  while (p < end && *p) {
    const void* nul = std::memchr(p, 0, (size_t)(end - p));
    if (!nul) break;  // a name without its end is no name
    names.push_back(p);
    p = static_cast<const char*>(nul) + 1;
  }
  return names;
}

}  // namespace

extern "C" {

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  if (!IsWindow(hWnd)) return;
  LONG_PTR ex = GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
  ex = fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~(LONG_PTR)WS_EX_ACCEPTFILES);
  SetWindowLongPtrA(hWnd, GWL_EXSTYLE, ex);
}

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  const auto* base = static_cast<const char*>(GlobalLock((HGLOBAL)hDrop));
  if (!base) return 0;
  std::vector<const char*> names = Names(base, GlobalSize((HGLOBAL)hDrop));
  UINT result = 0;
  if (iFile == 0xFFFFFFFFu) {
    result = (UINT)names.size();
  } else if (iFile < names.size()) {
    const size_t len = std::strlen(names[iFile]);
    if (!lpszFile) {
      result = (UINT)len;
    } else if (cch > 0) {
      const size_t n = len < cch - 1 ? len : cch - 1;
      std::memcpy(lpszFile, names[iFile], n);
      lpszFile[n] = '\0';
      result = (UINT)n;
    }
  }
  GlobalUnlock((HGLOBAL)hDrop);
  return result;
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
  const auto* head = static_cast<const DROPFILES*>(GlobalLock((HGLOBAL)hDrop));
  if (!head) return FALSE;
  BOOL client = !head->fNC;
  if (ppt) *ppt = head->pt;
  GlobalUnlock((HGLOBAL)hDrop);
  return client;
}

void DragFinish(HDROP hDrop) {
  if (hDrop) GlobalFree((HGLOBAL)hDrop);
}

}  // extern "C"

namespace kr::ui {

// What another program drops reaches the window this way (the display's OnDropFiles), and
// so does a test's drop.
bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& paths) {
  HWND target = WindowFromPoint(screen);
  while (target && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
    target = (GetWindowLongPtrA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
  if (!target || paths.empty()) return false;
  SIZE_T size = sizeof(DROPFILES) + 1;
  for (const std::string& p : paths) size += p.size() + 1;
  HGLOBAL mem = GlobalAlloc(GHND, size);
  auto* base = static_cast<char*>(GlobalLock(mem));
  if (!base) {
    if (mem) GlobalFree(mem);
    return false;
  }
  auto* head = reinterpret_cast<DROPFILES*>(base);
  head->pFiles = sizeof(DROPFILES);
  POINT pt = screen;
  ScreenToClient(target, &pt);
  RECT rc{};
  GetClientRect(target, &rc);
  head->pt = pt;
  head->fNC = !PtInRect(&rc, pt);
  char* out = base + sizeof(DROPFILES);
  for (const std::string& p : paths) {
    std::memcpy(out, p.c_str(), p.size() + 1);
    out += p.size() + 1;
  }
  GlobalUnlock(mem);
  if (!PostMessageA(target, WM_DROPFILES, (WPARAM)mem, 0)) {
    GlobalFree(mem);
    return false;
  }
  return true;
}

namespace testinput {
bool DropFiles(POINT screen, const std::vector<std::string>& paths) { return DeliverDroppedFiles(screen, paths); }
}  // namespace testinput

}  // namespace kr::ui
