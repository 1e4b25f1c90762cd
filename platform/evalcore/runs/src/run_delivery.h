// A reporter's records reach the window on the window's own thread in batches: one
// cross-thread send carries every record that is ready, and there each goes to the window in
// turn, as the reporter would have sent it, while the run still wants it sent. A record costs
// the reporter a thread switch only when the window's thread did not start the run.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <functional>

namespace kr::eval::runs {

// One JW_USER_COMPILEDATA message: its code and record, and the window it goes to when that
// is not the delivery's own (a run telling two windows keeps one order across both).
struct RunMessage {
  WPARAM code = 0;
  const void* record = nullptr;
  HWND wnd = nullptr;
};

class RunDelivery {
 public:
  // Made on the thread that starts the run: the records batch when it owns the window.
  explicit RunDelivery(HWND wnd);

  HWND Window() const { return wnd_; }
  // Sends the records in order, each while wanted() holds (and the window lives), once the
  // window has had them: how many were wanted.
  size_t Send(const RunMessage* records, size_t count, const std::function<bool()>& wanted) const;
  size_t Send(WPARAM code, const void* record, const std::function<bool()>& wanted) const {
    const RunMessage one{code, record};
    return Send(&one, 1, wanted);
  }

 private:
  HWND wnd_ = nullptr;
  HWND courier_ = nullptr;  // a window of wnd's thread; null: each record goes on its own
};

}  // namespace kr::eval::runs
