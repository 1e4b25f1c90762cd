// Stand-in of the DirectUI caption bar: a plain strip along the top of the main frame
// that shows the window's title and takes the system commands the frame passes on.
#pragma once

#include <afxwin.h>

#include <controlbars/ControlBars.h>

class CPzDuiCaptionBar : public CExtControlBar {
  DECLARE_DYNAMIC(CPzDuiCaptionBar)

 public:
  static constexpr int kHeight = 26;
  CPzDuiCaptionBar();

  // The last system command the frame passed on (the strip would switch its buttons).
  UINT LastSysCommand() const { return m_nLastSysCommand; }
  // Whether the strip paints the frame's non-client area (edges, menu bar) itself; the
  // plain strip does not.
  bool DrawsWindowFrame() const { return false; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_nLastSysCommand = 0;
};

namespace kr::quote {
// The frame's one caption bar (made once per process, as a child of pFrame).
CPzDuiCaptionBar& FrameCaptionBar();
bool CreateCaptionBar(CFrameWnd* pFrame, UINT nID, DWORD dwStyle);
}  // namespace kr::quote
