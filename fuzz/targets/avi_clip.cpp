// A clip opened by the animation control from a file: any bytes as the clip, every frame
// sought and drawn into a memory DC.
#include <windows.h>

#include "fuzz_support.h"
#include "win/commctrl_animate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND anim = CreateWindowA(ANIMATE_CLASSA, nullptr, WS_POPUP | ACS_CENTER, 0, 0, 40, 30, nullptr, nullptr,
                                   nullptr, nullptr);
  const std::string path = kr::fuzz::Put("clip.avi", data, size);
  if (Animate_Open(anim, path.c_str())) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 30);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int f = 0; f < 64 && Animate_Seek(anim, f); ++f) SendMessageA(anim, WM_PRINTCLIENT, (WPARAM)dc, 0);
    Animate_Play(anim, 0, -1, -1);
    Animate_Stop(anim);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    Animate_Close(anim);
  }
  kr::fuzz::Remove("clip.avi");
  return 0;
}
