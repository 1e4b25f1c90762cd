/*
 * Draws news entries as rows of a list box, opens an entry's full text in a modal window when its
 * row is clicked, and lets a user compose new entries. Each row's item data points to its entry,
 * so drawing and clicking both reach it through EntryAt. The content window needs its text set
 * before DoModal, because it fills the rich edit while it initialises. The editor works apart from
 * the list: it appends text sections to a field of its owner, and runs modeless or modal depending
 * on whether it got the address of a pointer.
 */
#include "info/news/ScrollNews.h"

#include <richedit.h>

#include "info/news/news_res.h"

// ---- the list ------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CVnScrollNewsListBox, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

ScrollNewsEntry* CVnScrollNewsListBox::EntryAt(int index) const {
  // The range check also covers the -1 that GetCurSel gives when nothing is selected, so
  // OnLButtonDown can pass it on unchecked.
  if (index < 0 || index >= GetCount()) return nullptr;
  void* p = GetItemDataPtr(index);
  // A list box reports a failed data request as -1, not null; both become null here, so callers
  // need one test only.
  return p == (void*)-1 ? nullptr : static_cast<ScrollNewsEntry*>(p);
}

// A row from x = 10 to 410 gives 10-60, 60-160, 160-260 and 260-410: the last column takes
// whatever width is left.
void CVnScrollNewsListBox::Columns(const CRect& line, CRect out[4]) {
  const int x[] = {0, 50, 150, 250};
  for (int i = 0; i < 4; ++i)
    out[i] = CRect(line.left + x[i], line.top, i < 3 ? line.left + x[i + 1] : line.right, line.bottom);
}

void CVnScrollNewsListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // For an empty list the control can ask for item (UINT)-1, which the cast makes negative.
  if (GetCount() == 0 || lpDIS == nullptr || (int)lpDIS->itemID < 0) return;
  const ScrollNewsEntry* entry = EntryAt((int)lpDIS->itemID);
  if (entry == nullptr) return;
  // Created at the first draw and kept for later ones; the negative height asks for a character
  // height of 15 rather than a cell height.
  if (!m_font.GetSafeHandle()) m_font.CreateFont(-15, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0x20, "宋体");
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CFont* old = dc->SelectObject(&m_font);
  dc->SetBkMode(TRANSPARENT);
  CRect col[4];
  Columns(lpDIS->rcItem, col);
  CString number;
  number.Format("%d", entry->m_nNumber);
  // Zeroed first, so the time column stays blank if localtime cannot convert the value.
  char time[16] = {};
  const time_t t = entry->m_tTime;
  if (const tm* local = localtime(&t)) strftime(time, sizeof time, "%H:%M", local);
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  dc->SetTextColor(kNumberColour);
  dc->DrawText(number, &col[0], format);
  dc->SetTextColor(kTextColour);
  dc->DrawText(entry->m_strTitle, &col[1], format);
  dc->DrawText(time, -1, &col[2], format);
  dc->DrawText(entry->m_strText, &col[3], format);
  // The DC is only lent for this call, so its former font goes back in.
  dc->SelectObject(old);
}

void CVnScrollNewsListBox::OnMouseMove(UINT nFlags, CPoint point) {
  static const HCURSOR hand = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kHandCursor));
  ::SetCursor(hand);
  CListBox::OnMouseMove(nFlags, point);
}

void CVnScrollNewsListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class must handle the press first: it moves the selection that GetCurSel reads next.
  CListBox::OnLButtonDown(nFlags, point);
  if (const ScrollNewsEntry* entry = EntryAt(GetCurSel())) OpenContent(entry->m_strContent);
}

void CVnScrollNewsListBox::OpenContent(const CString& content) {
  CDlgScrollNewsContent dlg(this);
  dlg.m_strContent = content;
  dlg.DoModal();
}

// ---- the content window --------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CScrollNewsRichEdit, CRichEditCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgScrollNewsContent, CZetBaseDialog)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CDlgScrollNewsContent::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_SCROLL_NEWS_RICHEDIT, m_wndText);
}

BOOL CDlgScrollNewsContent::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The hidden edit holds the focus, so that no caret shows in the text.
  if (CEdit* focus = static_cast<CEdit*>(GetDlgItem(IDC_SCROLL_NEWS_FOCUS))) {
    focus->SetWindowText("1233435454");
    focus->SetFocus();
    focus->SetSel(0, -1);
  }
  m_wndText.SetWindowText(m_strContent);
  m_wndText.SetBackgroundColor(FALSE, RGB(0, 0, 0));
  m_wndText.HideSelection(TRUE, FALSE);
  // The format below applies to the selection, so all the text is selected first; HideSelection
  // keeps that from showing.
  m_wndText.SetSel(0, -1);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_SIZE | CFM_COLOR;
  cf.dwEffects = CFE_BOLD;
  // In twips, a twentieth of a point: 280 is 14 points.
  cf.yHeight = 280;
  cf.crTextColor = kTextColour;
  m_wndText.SetSelectionCharFormat(cf);
  m_wndText.SetSel(0, 1);
  // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first tab
  // stop.
  return FALSE;
}

// ---- the editor ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgSendNewsEditer, CZetBaseDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgSendNewsEditer::CDlgSendNewsEditer(CDialog* pOwner, CDlgSendNewsEditer** ppThis)
    : CZetBaseDialog(IDD, pOwner), m_pOwner(pOwner), m_ppThis(ppThis) {
  if (m_ppThis && Create(IDD, pOwner)) CWnd::ShowWindow(SW_SHOW);
}

BOOL CDlgSendNewsEditer::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetStatus("滚动新闻序号从1开始, 目前序号1");
  return TRUE;
}

void CDlgSendNewsEditer::SetStatus(const CString& text) { SetDlgItemText(IDC_SEND_NEWS_STATUS, text); }

CString CDlgSendNewsEditer::Status() const {
  CString s;
  GetDlgItemText(IDC_SEND_NEWS_STATUS, s);
  return s;
}

void CDlgSendNewsEditer::OnAdd() {
  CString title, content, url;
  GetDlgItemText(IDC_SEND_NEWS_TITLE, title);
  GetDlgItemText(IDC_SEND_NEWS_CONTENT, content);
  GetDlgItemText(IDC_SEND_NEWS_URL, url);
  if (title.IsEmpty() || content.IsEmpty()) {
    SetStatus("标题和内容不能为空!");
    return;
  }
  CString status;
  // The status names the number after the one being added: with m_nNumber at 1 it shows 2, the
  // section is headed [1], and the counter ends at 2.
  status.Format("滚动新闻序号从1开始, 目前序号%d", m_nNumber + 1);
  SetStatus(status);
  CString entry;
  entry.Format("[%d]", m_nNumber++);
  entry += "\r\ntitle=" + title + "\r\ncontent=" + content + "\r\nurl=" + url + "\r\n";
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd())) {
    CString text;
    m_pOwner->GetDlgItemText(kOwnerText, text);
    m_pOwner->SetDlgItemText(kOwnerText, text + entry);
    if (CWnd* field = m_pOwner->GetDlgItem(kOwnerText)) field->SendMessage(WM_VSCROLL, SB_BOTTOM);
  }
  for (int id : {IDC_SEND_NEWS_TITLE, IDC_SEND_NEWS_CONTENT, IDC_SEND_NEWS_URL}) SetDlgItemText(id, "");
}

void CDlgSendNewsEditer::OnOK() {
  // Enter: the add button adds; every control then passes the focus on.
  CWnd* focus = GetFocus();
  if (focus && focus->GetDlgCtrlID() == IDOK) OnAdd();
  NextDlgCtrl();
}

void CDlgSendNewsEditer::OnCancel() {
  // A modeless dialog has to be destroyed, as EndDialog would merely hide it; a modal one needs
  // EndDialog to leave DoModal.
  if (m_ppThis)
    DestroyWindow();
  else
    EndDialog(IDCANCEL);
}

void CDlgSendNewsEditer::PostNcDestroy() {
  if (m_ppThis) {
    *m_ppThis = nullptr;
    // Only the modeless editor deletes itself; a modal one belongs to its caller. No member may be
    // touched after this.
    delete this;
  }
}

BOOL CDlgSendNewsEditer::PreTranslateMessage(MSG* pMsg) {
  // Escape is swallowed unless the cancel button has the focus, so a stray key press does not
  // discard a half-written entry.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    CWnd* focus = GetFocus();
    if (focus && focus->GetDlgCtrlID() == IDCANCEL) OnCancel();
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    OnOK();
    return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}
