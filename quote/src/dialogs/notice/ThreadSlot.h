// The one user-interface thread of a notice window: started and given texts on the UI
// thread, let go on the notice thread when its window goes. A thread whose window went is
// waited for and deleted by the next notice, so none is left running half-way.
#pragma once

#include <afxwin.h>

#include <mutex>

namespace kr::quote::notice {

struct ThreadSlot {
  // Guards the three fields; never destroyed (the slots are process-wide), so a thread still
  // ending while the process goes finds it.
  std::mutex lock;
  CWinThread* thread = nullptr;  // not auto-deleted: whoever waits for its end deletes it
  HWND window = nullptr;
  bool ended = false;  // the thread's window is gone: it only has to be waited for

  // The thread's ExitInstance: its window is gone.
  void Exited(CWinThread* t);
  // The thread's destructor.
  void Forget(CWinThread* t);
  // The window while it is up, else null.
  HWND Window();
  // Waits for and deletes a thread whose window went.
  void ReapEnded();
  // Closes the window when one is up, waits until the thread has ended and deletes it.
  void End();
};

}  // namespace kr::quote::notice
