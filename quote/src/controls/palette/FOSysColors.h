// The colour palette's messages to its target and the system colours all its drawing uses.
#pragma once

#include <afxwin.h>

// Posted by the palette to its host window and on to the target; wParam the colour.
#define WM_FO_COLOR_OK (WM_USER + 220)      // 0x4DC: a colour was chosen
#define WM_FO_COLOR_CANCEL (WM_USER + 221)  // 0x4DD: Esc in a drop-down
#define WM_FO_MORE_COLORS (WM_USER + 222)   // 0x4DE: "更多颜色..." (the target opens its dialog)
#define WM_FO_LINE_STYLE (WM_USER + 224)    // 0x4E0: "设置线条风格..."

// Button face and shadow, read once at start and again on WM_SYSCOLORCHANGE.
class CFOSysColors {
 public:
  CFOSysColors() { Refresh(); }
  void Refresh() {
    m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_crBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
  }
  COLORREF m_crBtnFace = 0;
  COLORREF m_crBtnShadow = 0;
};

extern CFOSysColors g_foSysColors;
