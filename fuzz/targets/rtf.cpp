// RTF streamed into a rich edit control, in reads of a size the input picks (so control
// words and \'hh escapes split between reads), into the whole text or the selection;
// then the control's text, formats and its own RTF are read back and drawn.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t size, pos, step;
};

DWORD CALLBACK In(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  auto* s = reinterpret_cast<Source*>(cookie);
  size_t n = std::min({(size_t)cb, s->size - s->pos, s->step});
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  *done = (LONG)n;
  return 0;
}

DWORD CALLBACK Out(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  reinterpret_cast<std::string*>(cookie)->append((const char*)buf, (size_t)cb);
  *done = cb;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND r = CreateWindowExA(0, "RichEdit20A", "kept text", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 300, 200,
                           parent, (HMENU)1, nullptr, nullptr);
  if (!r) return 0;
  const BYTE mode = data[0];
  Source src{data + 1, size - 1, 0, (size_t)1 + (mode & 0x3F) * 37};
  WPARAM flags = SF_RTF | ((mode & 0x40) ? SFF_SELECTION : 0);
  if (mode & 0x40) {
    CHARRANGE cr{2, 5};
    SendMessageA(r, EM_EXSETSEL, 0, (LPARAM)&cr);
  }
  EDITSTREAM in{(DWORD_PTR)&src, 0, In};
  SendMessageA(r, EM_STREAMIN, flags, (LPARAM)&in);

  int len = GetWindowTextLengthA(r);
  std::string text((size_t)len + 1, '\0');
  GetWindowTextA(r, text.data(), len + 1);
  for (LONG i = 0; i < len && i < 64; i += 7) {
    CHARRANGE cr{i, i + 3};
    SendMessageA(r, EM_EXSETSEL, 0, (LPARAM)&cr);
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(r, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  std::string back;
  EDITSTREAM out{(DWORD_PTR)&back, 0, Out};
  SendMessageA(r, EM_STREAMOUT, SF_RTF, (LPARAM)&out);
  if (mode & 0x80) {
    InvalidateRect(r, nullptr, TRUE);
    UpdateWindow(r);
  }
  DestroyWindow(r);
  return 0;
}
