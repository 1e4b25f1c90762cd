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
