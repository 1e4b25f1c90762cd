// Stands for the trading client in the link tests: a top-level window that greets the
// quote window named by its first argument, takes its records, sends a symbol link or a
// show value when the test asks, and ends on a quit record (or after a minute, so a
// test that stopped early leaves nothing running).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/winbase.h"
#include "win/winuser.h"

namespace {

constexpr size_t kRecordSize = 286;
HWND g_quote = nullptr;
HWND g_self = nullptr;
long g_lastLinked = -1;

UINT AskMessage() {
  static UINT m = RegisterWindowMessage("KR Dealboard Peer Ask");
  return m;
}

// The record as the trading client writes it: both windows, then what the code wants.
LRESULT Send(DWORD code, const char* symbol, int value, const char* text) {
  if (!g_quote || !IsWindow(g_quote)) return 1;
  unsigned char rec[kRecordSize] = {};
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) rec[at + i] = (unsigned char)(v >> (8 * i));
  };
  put32(0, (uint32_t)(uintptr_t)g_self);
  put32(4, (uint32_t)(uintptr_t)g_quote);
  if (symbol) strncpy((char*)rec + 8, symbol, kRecordSize - 8 - 1);
  put32(27, (uint32_t)value);
  if (text) strncpy((char*)rec + 31, text, 254);
  COPYDATASTRUCT cds{code, (DWORD)kRecordSize, rec};
  return SendMessage(g_quote, WM_COPYDATA, 0, (LPARAM)&cds);
}

LRESULT CALLBACK Frame(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COPYDATA) {
    auto* cds = (const COPYDATASTRUCT*)l;
    if (cds->dwData < 256 || cds->dwData > 259) return DefWindowProc(h, m, w, l);
    if (cds->cbData != kRecordSize) return FALSE;
    const char* rec = (const char*)cds->lpData;
    if (cds->dwData == 257) {
      char code[7] = {};
      memcpy(code, rec + 8, 6);
      g_lastLinked = atol(code);
    }
    if (cds->dwData == 258) PostQuitMessage(0);
    return TRUE;
  }
  if (m == AskMessage()) {
    char code[16];
    switch (w) {
      case 1:  // a contract picked here: its code to the quote client
        snprintf(code, sizeof code, "%06ld", (long)l);
        return Send(257, code, 0, nullptr);
      case 2: return g_lastLinked;
      case 3: return Send(260, nullptr, (int)l, nullptr);
      case 4: return (LRESULT)(uintptr_t)GetParent(h);
      case 5: return IsChild(GetParent(h), h);
      case 6: return (LRESULT)(uintptr_t)g_quote;
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_quote = (HWND)(uintptr_t)strtoul(argv[1], nullptr, 10);
  WNDCLASS wc{};
  wc.lpfnWndProc = Frame;
  wc.lpszClassName = "KrDealboardPeer";
  RegisterClass(&wc);
  g_self = CreateWindowEx(WS_EX_APPWINDOW, "KrDealboardPeer", "Dealboard", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                          640, 300, nullptr, nullptr, nullptr, nullptr);
  if (!g_self) return 2;
  if (g_quote) Send(256, nullptr, 0, "OK");
  SetTimer(g_self, 1, 60000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == g_self) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DestroyWindow(g_self);
  return 0;
}
