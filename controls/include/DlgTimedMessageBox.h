// CDlgTimedMessageBox: the system's message box, closed by itself once its time is over,
// with an optional countdown ("%u" of the seconds left) after the text.
#pragma once

#include <afxmt.h>
#include <afxwin.h>

class CDlgTimedMessageBox {
 public:
  // The answer of the box; *pbNotTimedOut (when given) 1 unless the time ended it. A
  // timeout of 0 is a plain box without countdown.
  static UINT TimedMessageBox(UINT nType, LPCSTR lpszText, LPCSTR lpszCaption, DWORD dwTimeout, UINT nCmdId,
                              LPCSTR lpszCountdown, HWND hOwner, BOOL* pbNotTimedOut);

  CDlgTimedMessageBox(UINT nType, LPCSTR lpszText, LPCSTR lpszCaption, DWORD dwTimeout, UINT nCmdId,
                      LPCSTR lpszCountdown, HWND hOwner);
  CDlgTimedMessageBox(const CDlgTimedMessageBox&) = default;
  CDlgTimedMessageBox& operator=(const CDlgTimedMessageBox&) = default;
  virtual ~CDlgTimedMessageBox() = default;

  UINT ShowMessageBox(BOOL* pbNotTimedOut);
  // Finds the box and its text control once it is up; handles already found stay.
  void GetWindowHandles();
  void LocalTimerProc();
  static void CALLBACK GlobalTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

  // Timer id to the box that owns the timer, guarded by m_sectMap.
  static CMapPtrToPtr m_mapTimerIdToClassMe;
  static CCriticalSection m_sectMap;

  HWND m_hParent;
  HWND m_hMsgBox = nullptr;
  HWND m_hStaticText = nullptr;
  CString m_strMessage;
  CString m_strCountdownFormat;
  CString m_strTitle;
  CString m_strShown;
  UINT m_nType;
  DWORD m_dwMax;  // the timeout less one
  DWORD m_dwStarted = 0;
  UINT_PTR m_idTimer = 0;
  BOOL m_bRunning = FALSE;
  BOOL m_bTimedOut = FALSE;
  UINT m_nCmdId;
  // The "#32770" window this call's MessageBoxA made on this thread: only it is taken for
  // the box, whatever other window carries the same caption.
  HWND m_hMade = nullptr;

 private:
  CString Countdown(DWORD seconds) const;
};
