// The notice window on a user-interface thread of its own, so that a server notice never
// blocks the main window: at most one thread; a second notice replaces the text of the
// window that is up and centres it again.
#pragma once

#include <afxwin.h>

class CNoticeWnd;

class COpenPromptThread : public CWinThread {
  DECLARE_DYNCREATE(COpenPromptThread)

 public:
  COpenPromptThread();
  ~COpenPromptThread() override;

  BOOL InitInstance() override;

  CString m_strText;
  int m_nFlag = 0;
  int m_cx = 0, m_cy = 0;
  CNoticeWnd* m_pNoticeWnd = nullptr;
};

// Shows text in the notice window; the content area is cx by cy pixels.
void ShowNoticeWindow(LPCSTR text, int flag, int cx, int cy);
// With a content area of 640 x 480.
void ShowNotice(LPCSTR text);

// For tests: the notice window while one is up (null otherwise), the text last given.
HWND CurrentNoticeWindow();
CString CurrentNoticeText();
