// CHotKeyCtrl: the MFC wrapper of the hot-key control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_hotkey.h"

// Creates a hot-key control and converts between separate key and modifier values and the single
// packed word its messages use.
class CHotKeyCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(HOTKEY_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) {
    // The key goes in the low byte and the modifiers in the high one: key 0x41 with modifiers 0x02
    // gives 0x0241.
    SendMessage(HKM_SETHOTKEY, MAKEWORD((BYTE)wVirtualKeyCode, (BYTE)wModifiers));
  }
  DWORD GetHotKey() const { return (DWORD)SendMessage(HKM_GETHOTKEY); }
  void GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const {
    const DWORD v = GetHotKey();
    wVirtualKeyCode = LOBYTE(LOWORD(v));
    wModifiers = HIBYTE(LOWORD(v));
  }
  void SetRules(WORD wInvalidComb, WORD wModifiers) { SendMessage(HKM_SETRULES, wInvalidComb, MAKELPARAM(wModifiers, 0)); }
};
