// CHisFrameWnd: the history-replay page frame inside the history main window. Here it is the
// least of it: a workspace page frame, so the frames' kind tests and down-casts count it as
// one; its replay comes with the history pages.
#pragma once

#include "frame/KqChildFrame.h"

class CHisFrameWnd : public CKqChildFrame {
  DECLARE_DYNCREATE(CHisFrameWnd)

 public:
  CHisFrameWnd() = default;
};

// The history-replay main window, null while none exists.
extern CWnd* g_pHisMainWnd;
// Closes the history-replay main window (its placement stored, its page frame deleted, its
// object deleted by itself) and forgets it; nothing without one.
void DestroyHisMainWnd();
