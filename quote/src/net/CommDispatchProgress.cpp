// The progress dialog stand-in: the texts it was given and the bar's fraction, painted.
#include "net/CommDispatchProgress.h"

namespace {
// At most one progress object is current, and this pointer names it: creation publishes it, while
// closing or destruction withdraws it. The setters store their value and invalidate a window that
// exists, and the paint handler draws the whole picture from that stored state. An object without
// a window still collects text and position. Objects live on the heap and delete themselves, so a
// pointer held across Close is stale.
CProgressDlg* g_progress = nullptr;
}

BEGIN_MESSAGE_MAP(CProgressDlg, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CProgressDlg* CProgressDlg::Current() { return g_progress; }

CProgressDlg* CProgressDlg::Open(CWnd* parent, int kind) {
  if (g_progress) return g_progress;
  auto* dlg = new CProgressDlg;
  dlg->m_nKind = kind;
  g_progress = dlg;
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // The user closes it when it stays up to say why a login failed.
  if (dlg->CreateEx(0, cls, "连接", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, CRect(0, 0, 360, 120),
                    parent, 0))
    dlg->m_bWindow = true;
  return dlg;
}

CProgressDlg::~CProgressDlg() {
  if (g_progress == this) g_progress = nullptr;
}

void CProgressDlg::AppendText(LPCSTR text) {
  if (!m_strText.IsEmpty()) m_strText += "\r\n";
  m_strText += text;
  if (m_hWnd) Invalidate(FALSE);
}

void CProgressDlg::SetStatusText(LPCSTR text) {
  m_strStatus = text;
  if (m_hWnd) Invalidate(FALSE);
}

void CProgressDlg::SetPos(float pos) {
  m_fPos = pos;
  if (m_hWnd) Invalidate(FALSE);
}

void CProgressDlg::Close() {
  if (g_progress == this) g_progress = nullptr;
  // DestroyWindow leads to PostNcDestroy, which deletes the object, so no member may be touched
  // afterwards. Without a window that message does not come, hence the direct delete.
  if (m_bWindow && m_hWnd)
    DestroyWindow();  // PostNcDestroy deletes
  else
    delete this;
}

void CProgressDlg::PostNcDestroy() { delete this; }

void CProgressDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CRect text(rc.left + 8, rc.top + 8, rc.right - 8, rc.bottom - 40);
  dc.SetBkMode(TRANSPARENT);
  // With no status text, the last appended line is shown. For a single line ReverseFind gives -1,
  // and Mid(0) takes all of it.
  const int line = m_strText.ReverseFind('\n');
  dc.DrawText(m_strStatus.IsEmpty() ? m_strText.Mid(line + 1) : m_strStatus, &text, DT_LEFT | DT_WORDBREAK);
  CRect bar(rc.left + 8, rc.bottom - 28, rc.right - 8, rc.bottom - 12);
  dc.Draw3dRect(&bar, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  bar.DeflateRect(1, 1);
  // Clamped here and not in SetPos, so GetPos returns the raw value. An inner width of 300 at 0.5
  // fills 150 pixels.
  const float f = m_fPos < 0 ? 0.0f : (m_fPos > 1 ? 1.0f : m_fPos);
  bar.right = bar.left + (int)(bar.Width() * f);
  dc.FillSolidRect(&bar, ::GetSysColor(COLOR_HIGHLIGHT));
}
