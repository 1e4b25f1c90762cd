// The notice window on a user-interface thread of its own, so that a server notice never
// blocks the main window: at most one thread; a second notice replaces the text of the
// window that is up and centres it again. A thread that ended (its window was closed) is
// waited for and deleted by the next notice, so none is left running half-way.
#pragma once

#include <afxwin.h>

class CNoticeWnd;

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
  CNoticeWnd* m_pNoticeWnd = nullptr;
};

// Shows text in the notice window; the content area is cx by cy pixels.
void ShowNoticeWindow(LPCSTR text, int flag, int cx, int cy);
// With a content area of 640 x 480.
void ShowNotice(LPCSTR text);

// Closes the notice window when one is up and waits until its thread has ended.
void EndNoticeThread();

// For tests: the notice window while one is up (null otherwise), the text last given.
HWND CurrentNoticeWindow();
CString CurrentNoticeText();
