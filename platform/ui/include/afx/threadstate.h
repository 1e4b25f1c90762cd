// The framework's state of the calling thread that outlives a single message: which
// window a popup menu is being tracked for, and which menu. Frames read it while the
// popup is open to bring its commands up to date and show their prompts.
#pragma once

#include "win/winuser.h"

struct _AFX_THREAD_STATE {
  HWND m_hTrackingWindow = nullptr;  // set by CMenu::TrackPopupMenu for its duration
  HMENU m_hTrackingMenu = nullptr;
  MSG m_msgCur{};  // the message the thread's pump took last (AfxPumpMessage, PumpMessage)
};

// The calling thread's state; every thread has its own, made on first use.
_AFX_THREAD_STATE* AfxGetThreadState();

class CFrameWnd;

// The frames of a thread, newest first, threaded through CFrameWnd::m_pNextFrameWnd: a frame
// joins its constructing thread's list and leaves it when it is destroyed, window or not.
class CFrameWndList {
 public:
  CFrameWnd* GetHead() const { return m_pHead; }
  CFrameWnd* GetNext(CFrameWnd* pFrame) const;
  BOOL IsEmpty() const { return m_pHead == nullptr; }
  void AddHead(CFrameWnd* pFrame);
  BOOL Remove(CFrameWnd* pFrame);

 private:
  CFrameWnd* m_pHead = nullptr;
};

// The framework's per-thread state of the program's module.
struct AFX_MODULE_THREAD_STATE {
  CFrameWndList m_frameList;
};

// The calling thread's; never null. It outlives the thread's frames, however late they go.
AFX_MODULE_THREAD_STATE* AfxGetModuleThreadState();
