// CStatusBarCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Divides a status bar into panes and reads or writes their text by zero-based index, or switches
// the bar to its single-text simple mode.
class CStatusBarCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_statusbar32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // The array holds right edges in client coordinates, not widths; -1 runs to the bar's end. {100,
  // 250, -1} makes the second pane 150 wide.
  BOOL SetParts(int nParts, int* pWidths) { return (BOOL)SendMessage(SB_SETPARTS, (WPARAM)nParts, (LPARAM)pWidths); }
  int GetParts(int nParts, int* pParts) const { return (int)SendMessage(SB_GETPARTS, (WPARAM)nParts, (LPARAM)pParts); }
  // The pane index fills the low byte and the drawing type the bits above it, so the two can be
  // ORed.
  BOOL SetText(LPCTSTR lpszText, int nPane, int nType) { return (BOOL)SendMessage(SB_SETTEXTA, (WPARAM)(nPane | nType), (LPARAM)lpszText); }
  CString GetText(int nPane, int* pType = nullptr) const {
    char buf[1024] = {0};
    LRESULT r = SendMessage(SB_GETTEXTLENGTHA, (WPARAM)nPane);
    // The get message takes no buffer size, so the length is checked first: 1023 characters and
    // the NUL fit, longer text comes back empty.
    if (LOWORD(r) < sizeof buf) SendMessage(SB_GETTEXTA, (WPARAM)nPane, (LPARAM)buf);
    if (pType) *pType = HIWORD(r);
    return CString(buf);
  }
  int GetTextLength(int nPane, int* pType = nullptr) const {
    LRESULT r = SendMessage(SB_GETTEXTLENGTHA, (WPARAM)nPane);
    if (pType) *pType = HIWORD(r);
    return LOWORD(r);
  }
  BOOL GetRect(int nPane, LPRECT lpRect) const { return (BOOL)SendMessage(SB_GETRECT, (WPARAM)nPane, (LPARAM)lpRect); }
  void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, (WPARAM)nMin); }
  BOOL SetSimple(BOOL bSimple = TRUE) { return (BOOL)SendMessage(SB_SIMPLE, bSimple); }
  BOOL IsSimple() const { return (BOOL)SendMessage(SB_ISSIMPLE); }
  void SetTipText(int nPane, LPCTSTR pszTipText) { SendMessage(SB_SETTIPTEXTA, (WPARAM)nPane, (LPARAM)pszTipText); }
};
