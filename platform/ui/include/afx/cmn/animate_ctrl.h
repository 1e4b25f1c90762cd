// CAnimateCtrl: the MFC wrapper of the animation control, whose members send its messages.
#pragma once

#include "afx/app.h"
#include "afx/wnd.h"
#include "win/commctrl_animate.h"

class CAnimateCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(ANIMATE_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // A resource of type "AVI" of the module the resources come from, by number or name.
  BOOL Open(UINT nID) { return Open(MAKEINTRESOURCEA(nID)); }
  BOOL Open(LPCSTR lpszFileName) {
    return (BOOL)SendMessage(ACM_OPENA, (WPARAM)AfxGetResourceHandle(), (LPARAM)lpszFileName);
  }
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep) {
    return (BOOL)SendMessage(ACM_PLAY, (WPARAM)nRep, MAKELPARAM((WORD)nFrom, (WORD)nTo));
  }
  BOOL Stop() { return (BOOL)SendMessage(ACM_STOP); }
  BOOL Close() { return (BOOL)SendMessage(ACM_OPENA, 0, 0); }
  BOOL Seek(UINT nTo) { return Play(nTo, nTo, 1); }
  BOOL IsPlaying() const { return (BOOL)SendMessage(ACM_ISPLAYING); }
};
