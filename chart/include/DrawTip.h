// CDrawTip: the small label that shows the value or time under the cursor on an axis. A
// delayed tip (style 0x1000) appears only once the mouse has rested 400 ms and goes again
// 3000 ms later, on timers of the view's window that carry the tip as their id.
#pragma once

#include "KqDrawObj.h"

class CDrawTip : public CKqDrawObj {
 public:
  CDrawTip() = default;
  explicit CDrawTip(const CRect& rect) : CKqDrawObj(rect) {}
  // Stops its timers: a timer outliving the tip would reach freed memory.
  ~CDrawTip() override;
  CDrawTip(const CDrawTip&) = delete;
  CDrawTip& operator=(const CDrawTip&) = delete;

  int MoveTo(const CRect& rect, CKqView* view) override;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  using CKqDrawObj::Draw;

  void SetText(const char* text) { m_strText = text != nullptr ? text : ""; }
  const CString& GetText() const { return m_strText; }

  static constexpr UINT kShowDelayMs = 400;
  static constexpr UINT kHideDelayMs = 3000;

 protected:
  void KillTimers();
  void OnShowTimer(HWND hwnd);
  void OnHideTimer(HWND hwnd);
  static void CALLBACK ShowTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
  static void CALLBACK HideTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

  CString m_strText;
  int m_nCursorX = 0;
  int m_nCursorY = 0;
  // The window the timers run on, none while none runs.
  HWND m_hTimerWnd = nullptr;
};
