#include "run_delivery.h"

#include <SysbenchMessages.h>

#include <map>
#include <mutex>

namespace kr::eval::runs {

namespace {

constexpr UINT kDeliver = WM_APP + 0x3A1;
constexpr char kCourierClass[] = "KrRunCourier";

struct Batch {
  HWND wnd;
  const RunMessage* records;
  size_t count;
  const std::function<bool()>* wanted;
  size_t wantedCount = 0;
};

// On the window's thread: a direct call into the window, message by message.
void SendEach(Batch& b) {
  for (size_t i = 0; i < b.count; ++i) {
    if (!(*b.wanted)()) return;
    ++b.wantedCount;
    const RunMessage& r = b.records[i];
    const HWND to = r.wnd ? r.wnd : b.wnd;
    if (::IsWindow(to)) ::SendMessage(to, JW_USER_COMPILEDATA, r.code, (LPARAM)r.record);
  }
}

LRESULT CALLBACK CourierProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kDeliver && l) {
    SendEach(*reinterpret_cast<Batch*>(l));
    return 1;
  }
  return ::DefWindowProc(h, m, w, l);
}

// The courier of the calling thread, made the first time; it lives as long as the thread's
// windows do.
HWND CourierOfThisThread() {
  static std::mutex lock;
  static std::map<DWORD, HWND> couriers;
  static bool registered = false;
  std::lock_guard hold(lock);
  const DWORD me = ::GetCurrentThreadId();
  HWND& courier = couriers[me];
  if (courier && ::IsWindow(courier) && ::GetWindowThreadProcessId(courier, nullptr) == me) return courier;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CourierProc;
    wc.lpszClassName = kCourierClass;
    registered = ::RegisterClassA(&wc) != 0;
  }
  courier = ::CreateWindowExA(0, kCourierClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return courier;
}

}  // namespace

RunDelivery::RunDelivery(HWND wnd) : wnd_(wnd) {
  if (wnd && ::IsWindow(wnd) && ::GetWindowThreadProcessId(wnd, nullptr) == ::GetCurrentThreadId())
    courier_ = CourierOfThisThread();
}

size_t RunDelivery::Send(const RunMessage* records, size_t count, const std::function<bool()>& wanted) const {
  Batch batch{wnd_, records, count, &wanted};
  if (!wnd_) {
    // Nobody to tell: the records count as sent while wanted, as a send to no window did.
    while (batch.wantedCount < count && wanted()) ++batch.wantedCount;
    return batch.wantedCount;
  }
  if (!courier_ || !::IsWindow(courier_) || !::SendMessage(courier_, kDeliver, 0, (LPARAM)&batch)) SendEach(batch);
  return batch.wantedCount;
}

}  // namespace kr::eval::runs
