// A window that takes the workers' "MSG_DOWNLOAD" posts in place of the update dialog and
// keeps them in order, log texts included.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kr/test/pump.h"
#include "update/notify.h"

namespace launcher::test {

struct Note {
  WPARAM code;
  LPARAM arg;
  std::string text;  // code 2 only
};

// Posts wait in the thread's message queue until Notes, Log, Args or Clear pumps them into Proc,
// so use a Sink on the thread that made it.
class Sink {
 public:
  Sink() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "LauncherTestSink";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA("LauncherTestSink", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Set once the window exists, so Proc finds null for messages sent during creation and has to
    // check for it.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~Sink() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  // Everything posted so far.
  const std::vector<Note>& Notes() {
    kr::test::PumpPending();
    return notes_;
  }
  std::string Log() {
    std::string all;
    for (const Note& n : Notes())
      if (n.code == kMsgLog) all += n.text;
    return all;
  }
  std::vector<LPARAM> Args(WPARAM code) {
    std::vector<LPARAM> out;
    for (const Note& n : Notes())
      if (n.code == code) out.push_back(n.arg);
    return out;
  }
  void Clear() {
    // Pumps first, so posts still waiting are dropped too and don't turn up after the clear.
    kr::test::PumpPending();
    notes_.clear();
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == MsgDownload()) {
      Sink* self = (Sink*)GetWindowLongPtrA(h, GWLP_USERDATA);
      Note n{w, l, ""};
      if (w == kMsgLog && l) {
        // The poster hands over a heap string; it is freed here once its text is copied.
        std::unique_ptr<std::string> text((std::string*)l);
        n.text = *text;
        // The pointer is about to dangle, so a plain 1 replaces it.
        n.arg = 1;
      }
      if (self) self->notes_.push_back(n);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd_ = nullptr;
  std::vector<Note> notes_;
};

}  // namespace launcher::test
