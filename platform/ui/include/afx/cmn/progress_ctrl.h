// CProgressCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Creates a progress bar and forwards range, position and colour calls to it as PBM_ messages. The
// control holds the range and position, and its setters hand back an earlier value.
class CProgressCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // Both limits are packed into 16-bit halves; use SetRange32 for larger values.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
  void GetRange(int& nLower, int& nUpper) const {
    PBRANGE r{0, 0};
    // The control fills the structure with both limits; TRUE merely chooses which limit the
    // message returns, and that is ignored.
    SendMessage(PBM_GETRANGE, TRUE, (LPARAM)&r);
    nLower = r.iLow;
    nUpper = r.iHigh;
  }
  int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
  int SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)nPos); }
  int OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)nPos); }
  int SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)nStep); }
  // Advances by the SetStep amount and, by default, starts over once it passes the upper limit.
  int StepIt() { return (int)SendMessage(PBM_STEPIT); }
  COLORREF SetBarColor(COLORREF clr) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)clr); }
  COLORREF SetBkColor(COLORREF clr) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)clr); }
};
