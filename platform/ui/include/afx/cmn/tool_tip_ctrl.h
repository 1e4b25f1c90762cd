// CToolTipCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Shows tips for registered tools, where a tool is a whole window or a rectangle inside one.
// AddTool chooses between the two, and the other tool calls look an entry up by its pair of window
// handle and ID. AddTool does not set TTF_SUBCLASS, so the owner must pass mouse messages to
// RelayEvent for tips to appear.
class CToolTipCtrl : public CWnd {
 public:
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0) {
    return CWnd::CreateEx(WS_EX_TOPMOST, "tooltips_class32", nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                          pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
  }
  // The default text, LPSTR_TEXTCALLBACK, makes the control ask the window in ti.hwnd for the text
  // by notification.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.lpszText = (LPSTR)lpszText;
    if (lpRectTool) {
      ti.rect = *lpRectTool;
      ti.uId = nIDTool;
    } else {
      // For a whole window the ID is the window's own handle, and hwnd becomes its parent, which
      // receives the notifications.
      ti.uFlags = TTF_IDISHWND;
      ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
      ti.hwnd = ::GetParent(pWnd->GetSafeHwnd());
    }
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uId = nIDTool;
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
  }
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uId = nIDTool;
    ti.lpszText = (LPSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  }
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
  void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, (LPARAM)nDelay); }
  // dwDuration selects which delay to set and iTime is the milliseconds, so
  // SetDelayTime(TTDT_INITIAL, 500) changes just the initial delay; the one-argument form sets all
  // three in proportion.
  void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0)); }
  int GetDelayTime(DWORD dwDuration) const { return (int)SendMessage(TTM_GETDELAYTIME, dwDuration); }
  // Setting a width also lets long text wrap onto several lines; -1 removes the limit.
  int SetMaxTipWidth(int iWidth) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, (LPARAM)iWidth); }
  int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
  void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, (WPARAM)clr); }
  void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, (WPARAM)clr); }
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uId = nIDTool;
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
  }
};
