// The notice window's controls and its text.
#include "dialogs/notice/NoticeWnd.h"

BEGIN_MESSAGE_MAP(CNoticeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_BN_CLICKED(IDCANCEL, &CNoticeWnd::OnCloseButton)
ON_MESSAGE(CNoticeWnd::kMsgSetText, &CNoticeWnd::OnSetNoticeText)
END_MESSAGE_MAP()

namespace {
// The edit breaks lines only at "\r\n": lone line feeds of a server text are widened.
CString EditLines(const CString& text) {
  // Goes character by character: "a\nb\r\nc" becomes "a\r\nb\r\nc", and a pair already there is
  // not doubled. The test for i == 0 keeps the look back inside a text that begins with a line
  // feed.
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += c;
  }
  return out;
}
}  // namespace

BOOL CNoticeWnd::CreateNotice(const CString& text) {
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  if (!CreateEx(WS_EX_TOPMOST, cls, "公告", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, CRect(0, 0, 400, 300),
                nullptr, 0))
    return FALSE;
  // OnCreate has already run inside CreateEx, so the edit exists; before that SetNoticeText would
  // drop the text.
  SetNoticeText(text);
  return TRUE;
}

int CNoticeWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                CRect(0, 0, 10, 10), this, kTextId);
  m_close.Create("关闭", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(0, 0, 10, 10), this, kCloseId);
  m_edit.SetFont(&m_font);
  m_close.SetFont(&m_font);
  return 0;
}

void CNoticeWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (!m_edit.GetSafeHwnd()) return;
  // In a client area of 400 x 300 the edit is 384 x 250 at (8, 8) and the button stands at (312,
  // 266), 8 pixels from the right edge.
  m_edit.MoveWindow(8, 8, std::max(10, cx - 16), std::max(10, cy - 50));
  m_close.MoveWindow(cx - 88, cy - 34, 80, 24);
}

void CNoticeWnd::SetNoticeText(const CString& text) {
  if (m_edit.GetSafeHwnd()) m_edit.SetWindowText(EditLines(text));
}

CString CNoticeWnd::GetNoticeText() const {
  CString text;
  if (m_edit.GetSafeHwnd()) m_edit.GetWindowText(text);
  return text;
}

LRESULT CNoticeWnd::OnSetNoticeText(WPARAM wParam, LPARAM) {
  // The string stays the sender's: its text goes into the edit before the call returns, and a null
  // pointer changes nothing.
  if (auto* text = reinterpret_cast<const CString*>(wParam)) SetNoticeText(*text);
  return 1;
}

void CNoticeWnd::OnClose() { DestroyWindow(); }
void CNoticeWnd::OnCloseButton() { DestroyWindow(); }

// The thread ends with its window.
void CNoticeWnd::PostNcDestroy() {
  ::PostQuitMessage(0);
  // The object frees itself here, so it must come from new and may not be used once its window is
  // destroyed.
  delete this;
}
