// A DirectUI skin file built through the client's control callback into a paint manager,
// laid out at two sizes and painted into a memory bitmap.
#include <windows.h>

#include <directui/UIlib.h>

#include "dui/base/BaseWindowImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DuiLib::CPaintManagerUI manager;
  kr::quote::dui::CDialogBuilderCallbackEx callback;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.CreateFromData(data, size, &callback, &manager);
  if (!root) return 0;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 320, 200);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  for (RECT rc : {RECT{0, 0, 320, 200}, RECT{0, 0, 17, 9}}) {
    root->SetPos(rc);
    root->DoPaint(dc, rc);
  }
  manager.FindControl("btn_close");
  manager.FindControl(POINT{10, 10});
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  delete root;
  return 0;
}
