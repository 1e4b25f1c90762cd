// The chart test host's frame: packets from SendUnit go out on the communication
// manager's connection of their server; the manager's notifications come back through
// the frame's window to its views. The frame window answers "ZET_GET_ZETMAIN".
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include "CommDataManager.h"
#include "KqBaseMainFrame.h"

class CTestView;

class CTestFrame : public CKqBaseMainFrame, public CCommDataNotify {
 public:
  CTestFrame();
  ~CTestFrame() override;

  // The window the manager reports to.
  HWND GethWnd() override { return m_hWnd; }
  int SendUnit(void* packet, int length, int flags, long server) override;

  long OnHqsrvCommNotify(UINT wParam, LPARAM lParam) override { return Deliver(wParam, lParam); }
  long OnGGCommNotify(UINT wParam, LPARAM lParam) override { return Deliver(wParam, lParam); }
  long OnQHCommNotify(UINT wParam, LPARAM lParam) override { return Deliver(wParam, lParam); }
  long OnWHCommNotify(UINT wParam, LPARAM lParam) override { return Deliver(wParam, lParam); }

  void AddView(CTestView* view) { m_views.push_back(view); }

  // What SendUnit was given, in order.
  struct Sent {
    std::string packet;
    int flags;
    long server;
  };
  std::vector<Sent> m_sent;
  // What "ZET_GET_ZETMAIN" answers (this frame by default).
  CKqBaseMainFrame* m_pAnswer = this;

 private:
  long Deliver(UINT wParam, LPARAM lParam);
  static LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l);

  HWND m_hWnd = nullptr;
  std::vector<CTestView*> m_views;
};
