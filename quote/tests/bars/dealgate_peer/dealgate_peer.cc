// A trading container in the place of a broker's: its window inside the order-entry bar
// records every "QORRVAN" record it is sent and the Enter keys it gets, and sends the bar
// the records a test hands it. Its logins succeed; LoginEx names a server.
#include "win/winbase.h"
#include "win/winuser.h"

#include <algorithm>

#include <cstring>
#include <vector>

#define PEER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
HWND g_window = nullptr;
HWND g_parent = nullptr;
std::vector<std::vector<char>> g_records;
int g_enters = 0;

UINT Qorrvan() {
  static const UINT m = RegisterWindowMessageA("QORRVAN");
  return m;
}

LRESULT CALLBACK PeerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == Qorrvan() && l && w > 0) {
    const char* p = reinterpret_cast<const char*>(l);
    g_records.emplace_back(p, p + w);
    return 1;
  }
  if (m == WM_CHAR && w == VK_RETURN) {
    ++g_enters;
    return 0;
  }
  if (m == WM_DESTROY && h == g_window) g_window = nullptr;
  return DefWindowProcA(h, m, w, l);
}
}  // namespace

PEER_EXPORT HWND DLLDealgate(HWND parent) {
  if (!parent) return g_window;
  // One container per process: a later bar takes the window over.
  if (g_window && IsWindow(g_window)) {
    SetParent(g_window, parent);
    g_parent = parent;
    return g_window;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = "DealgatePeer";
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  RegisterClassA(&wc);
  g_parent = parent;
  g_window = CreateWindowExA(0, "DealgatePeer", "下单", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                             nullptr, nullptr);
  return g_window;
}

PEER_EXPORT BYTE Login(int) { return 1; }

PEER_EXPORT BYTE LoginEx(int, void* record) {
  if (record) std::strcpy(static_cast<char*>(record) + 14, "模拟券商");
  return 1;
}

PEER_EXPORT int KillDealgate(int) { return 1; }

// ---- the test's side

PEER_EXPORT int PeerRecordCount() { return (int)g_records.size(); }

// The record's length; up to max bytes copied.
PEER_EXPORT int PeerRecord(int i, void* out, int max) {
  if (i < 0 || i >= (int)g_records.size()) return -1;
  const auto& r = g_records[(size_t)i];
  if (out && max > 0) std::memcpy(out, r.data(), std::min<size_t>(r.size(), (size_t)max));
  return (int)r.size();
}

PEER_EXPORT void PeerClear() {
  g_records.clear();
  g_enters = 0;
}

PEER_EXPORT int PeerEnterCount() { return g_enters; }

PEER_EXPORT HWND PeerWindow() { return g_window; }

// A record to the bar, as the container sends it.
PEER_EXPORT LRESULT PeerSend(const void* record, int length) {
  return g_parent ? SendMessageA(g_parent, Qorrvan(), (WPARAM)length, (LPARAM)record) : 0;
}
