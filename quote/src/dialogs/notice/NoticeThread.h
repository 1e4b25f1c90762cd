// The notice window (a CDlgPrompt: text, a page or HTML) on a user-interface thread of its own, so that a server notice never
// blocks the main window: at most one thread; a second notice replaces the text of the
// window that is up and centres it again. A thread that ended (its window was closed) is
// waited for and deleted by the next notice, so none is left running half-way.
#pragma once

#include <afxwin.h>

class CDlgPrompt;

class COpenPromptThread : public CWinThread {
  DECLARE_DYNCREATE(COpenPromptThread)

 public:
  COpenPromptThread();
  ~COpenPromptThread() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  CString m_strText;
  int m_nFlag = 0;
  int m_cx = 0, m_cy = 0;
  CDlgPrompt* m_pNoticeWnd = nullptr;  // the window's end clears it
};

// Shows text in the notice window; the content area is cx by cy pixels.
void ShowNoticeWindow(LPCSTR text, int flag, int cx, int cy);
// With a content area of 640 x 480.
void ShowNotice(LPCSTR text);
// With the content area given (the main frame's addresses: 555 x 290).
void ShowNoticeSized(LPCSTR text, int cx, int cy);

// At (0, 0) in the outer size cx x cy, then centred on the screen.
void PlaceNoticeCentred(HWND hWnd, int cx, int cy);

// Closes the notice window when one is up and waits until its thread has ended.
void EndNoticeThread();

// For tests: the notice window while one is up (null otherwise), the text last given.
HWND CurrentNoticeWindow();
CString CurrentNoticeText();
