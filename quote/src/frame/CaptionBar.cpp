// The caption strip stand-in: the frame's title on the bar face, no buttons.
#include "frame/CaptionBar.h"

IMPLEMENT_DYNAMIC(CPzDuiCaptionBar, CExtControlBar)

BEGIN_MESSAGE_MAP(CPzDuiCaptionBar, CExtControlBar)
  ON_WM_PAINT()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPzDuiCaptionBar::CPzDuiCaptionBar() { SetInitDesiredSizeHorizontal(CSize(0, kHeight)); }

void CPzDuiCaptionBar::OnPaint() {
  // CPaintDC also validates the painted area; without it Windows would go on sending WM_PAINT.
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  g_PaintManager->PaintBarBackground(dc, rc, true);
  CString title;
  if (CWnd* parent = GetParent()) parent->GetWindowText(title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect text = rc;
  text.left += 8;
  // DT_NOPREFIX draws an ampersand in the title as it is instead of underlining the next letter.
  dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

void CPzDuiCaptionBar::OnSysCommand(UINT nID, LPARAM lParam) {
  (void)lParam;
  // Windows uses the low four bits of a system command itself, so they are masked off: 0xF012
  // becomes 0xF010, SC_MOVE.
  m_nLastSysCommand = nID & 0xFFF0;
  Invalidate();
}

CPzDuiCaptionBar& kr::quote::FrameCaptionBar() {
  static CPzDuiCaptionBar* bar = new CPzDuiCaptionBar;  // lives as long as the process
  return *bar;
}

bool kr::quote::CreateCaptionBar(CFrameWnd* pFrame, UINT nID, DWORD dwStyle) {
  CPzDuiCaptionBar& bar = FrameCaptionBar();
  // The one bar object is reused, and it can hold only one window at a time, so the old one goes
  // first.
  if (::IsWindow(bar.GetSafeHwnd())) bar.DestroyWindow();
  if (!bar.Create(nullptr, pFrame, nID, dwStyle)) return false;
  bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  return true;
}
