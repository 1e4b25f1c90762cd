/*
 * Tracks one notice thread and its window under a lock. Exited marks the thread as finishing,
 * ReapEnded then waits for it and deletes it, and the thread's destructor empties the slot through
 * Forget. End asks the window to close and then takes the same path.
 */
#include "dialogs/notice/ThreadSlot.h"

namespace kr::quote::notice {

void ThreadSlot::Exited(CWinThread* t) {
  std::lock_guard<std::mutex> guard(lock);
  if (thread != t) return;
  window = nullptr;
  ended = true;
}

void ThreadSlot::Forget(CWinThread* t) {
  std::lock_guard<std::mutex> guard(lock);
  if (thread != t) return;
  thread = nullptr;
  window = nullptr;
}

HWND ThreadSlot::Window() {
  std::lock_guard<std::mutex> guard(lock);
  return window && ::IsWindow(window) ? window : nullptr;
}

void ThreadSlot::ReapEnded() {
  // The lock is let go before the wait and the delete, because Exited and Forget take it too.
  CWinThread* done = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (thread && ended) done = thread;
  }
  if (!done) return;
  ::WaitForSingleObject(done->m_hThread, INFINITE);
  delete done;  // its destructor forgets it
  std::lock_guard<std::mutex> guard(lock);
  ended = false;
}

void ThreadSlot::End() {
  CWinThread* running = nullptr;
  HWND shown = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    running = thread;
    shown = window;
  }
  if (!running) return;
  if (shown) ::PostMessageA(shown, WM_CLOSE, 0, 0);
  ::WaitForSingleObject(running->m_hThread, INFINITE);
  ReapEnded();
}

}  // namespace kr::quote::notice
