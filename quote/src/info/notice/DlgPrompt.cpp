/*
 * Shows a notice in a modeless window, either as read-only text sized to fit or as a page in a
 * browser that covers the client area. Construction creates the window, and OnInitDialog then
 * passes the stored text to ShowText, which picks one of the two forms. Later texts reach ShowText
 * directly or through a posted message that hands over a heap string. Once m_pBrowser is set,
 * layout and background erasing follow the browser instead of the text controls.
 */
#include "info/notice/DlgPrompt.h"

#include <PublicData.h>

#include "ZetFileDialogBase.h"
#include "dialogs/notice/NoticeThread.h"
#include "html/manview/KqHtmlManView.h"
#include "info/notice/NoticeParts.h"
#include "info/notice/NoticeText.h"

using namespace kr::quote::notice;

namespace {
// Registering the same string yields the same message number everywhere in the session, so sender
// and window agree without a shared constant.
const UINT g_nTitleChange = ::RegisterWindowMessageA("OnTitleChange");
constexpr int kTextFont = 2009;

// Tries the configured font first, then the window's own; the result can still be null, which
// callers check.
CFont* TextFont(CWnd* fallback) {
  if (CPublicData* s = GetZetPublicData())
    if (FontProperty* font = s->GetFontEntry(kTextFont))
      if (CFont* f = font->GetFont()) return f;
  return fallback ? fallback->GetFont() : nullptr;
}
}  // namespace

IMPLEMENT_DYNAMIC(CDlgPrompt, CZetBaseDialog)
IMPLEMENT_DYNAMIC(CDlgPromptEx, CDlgPrompt)

BEGIN_MESSAGE_MAP(CDlgPrompt, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(CDlgPrompt::kSaveId, &CDlgPrompt::OnSave)
  ON_REGISTERED_MESSAGE(g_nTitleChange, &CDlgPrompt::OnTitleChange)
  ON_MESSAGE(CDlgPrompt::kMsgShowText, &CDlgPrompt::OnShowTextMessage)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPrompt::CDlgPrompt(UINT, CWnd*, LPCSTR pszText, CDlgPrompt** pSlot) : m_strText(pszText), m_pSlot(pSlot) {}

// The protected constructor it delegates to only stores its arguments, so a derived class can make
// the window from its own template.
CDlgPrompt::CDlgPrompt(CWnd* pParent, LPCSTR pszText, CDlgPrompt** pSlot) : CDlgPrompt(IDD, pParent, pszText, pSlot) {
  Make(IDD, pParent);
}

// Make runs in this body, not in the base class, because Create leads to OnInitDialog and
// ShowText, which calls the virtual TextCaption. By now m_strCaption is set and the override is in
// force.
CDlgPromptEx::CDlgPromptEx(CWnd* pParent, LPCSTR pszCaption, LPCSTR pszText, CDlgPromptEx** pSlot)
    : CDlgPrompt(IDD, pParent, pszText, reinterpret_cast<CDlgPrompt**>(pSlot)), m_strCaption(pszCaption) {
  Make(IDD, pParent);
}

CDlgPrompt::~CDlgPrompt() = default;

void CDlgPrompt::Make(UINT nTemplate, CWnd* pParent) {
  // Filled before Create, since OnInitDialog already runs inside it and code called from there may
  // look for the window in the slot; a failed Create empties it again.
  if (m_pSlot) {
    *m_pSlot = this;
    SetThisParam(m_pSlot);
  }
  if (!Create(nTemplate, pParent) && m_pSlot) *m_pSlot = nullptr;
}

void CDlgPrompt::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kSaveId, m_btnSave);
  DDX_Control(pDX, kTextId, m_edit);
  // Needed only when the controls are being loaded, not when data is read back. The link flag is
  // added to the present event mask so that other notifications stay on.
  if (!pDX->m_bSaveAndValidate) {
    m_edit.SetEventMask(m_edit.GetEventMask() | ENM_LINK);
    m_edit.SendMessage(EM_AUTOURLDETECT, TRUE, 0);
    m_edit.SetWordWrapMode(WBF_WORDBREAK);
  }
}

BOOL CDlgPrompt::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  ShowText(m_strText);
  return TRUE;
}

void CDlgPrompt::ShowText(const CString& text) {
  m_strText = text;
  CWnd* close = GetDlgItem(IDOK);
  const int kind = ClassifyNoticeText(text, false);
  if (kind != kPlainText) {
    NoticeFields fields;
    // The code below uses m_pBrowser unchecked, so a true result has to mean that the browser
    // exists. Fields are split at ';' here, while CNoticeDlg uses '|'.
    if (!NavigateNoticePage(this, kBrowserId, text, kind, ';', &m_pBrowser, &m_strAddress, &fields)) return;
    CString caption = fields.caption;
    if (caption.IsEmpty()) caption = m_pBrowser->GetTitle();
    if (caption.IsEmpty()) caption = "提示";
    SetWindowText(caption);
    // Disabled as well as hidden, because a hidden button that is still enabled can go on
    // answering Enter.
    for (CWnd* w : {(CWnd*)&m_edit, close, (CWnd*)&m_btnSave})
      if (w && ::IsWindow(w->GetSafeHwnd())) {
        w->EnableWindow(FALSE);
        w->CWnd::ShowWindow(SW_HIDE);
      }
    CRect client;
    GetClientRect(&client);
    m_pBrowser->MoveWindow(client);
    // -1 marks a size that was not given; the window is resized only when both are there.
    if (fields.width != -1 && fields.height != -1) MoveWindow(0, 0, fields.width, fields.height);
    return;
  }
  CStringArray lines;
  CString rest = text;
  // The pairs go first, otherwise each "\r\n" would turn into two breaks. "a\r\n\r\nb\rc" gives
  // the lines a, b and c: empty lines are left out of the measuring, though the text shown keeps
  // them.
  rest.Replace("\r\n", "\n");
  rest.Replace('\r', '\n');
  for (int from = 0; from <= rest.GetLength();) {
    int at = rest.Find('\n', from);
    if (at < 0) at = rest.GetLength();
    if (at > from) lines.Add(rest.Mid(from, at - from));
    from = at + 1;
  }
  CFont* font = TextFont(this);
  if (lines.GetSize() > 0 && ::IsWindow(m_edit.GetSafeHwnd())) {
    CClientDC dc(&m_edit);
    // Widths are measured in the font the edit gets below; with another one the computed size
    // would not fit the text.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    int widest = 0;
    for (int i = 0; i < lines.GetSize(); ++i) widest = std::max(widest, (int)dc.GetTextExtent(lines[i]).cx);
    const int lineHeight = dc.GetTextExtent("国").cy;
    if (old) dc.SelectObject(old);
    CRect main;
    if (CWnd* w = AfxGetMainWnd()) w->GetWindowRect(&main);
    const CSize size = PlainNoticeSize((int)lines.GetSize(), lineHeight, widest, main.Width(), main.Height());
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(nullptr, rc.left, rc.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring depends on the size, so it comes after the resize.
    CenterWindow();
  }
  SetWindowText(TextCaption());
  if (!::IsWindow(m_edit.GetSafeHwnd())) return;
  m_edit.SetWindowText("");
  m_edit.SetAddTime(0);
  m_edit.SetReadOnly(TRUE);
  if (font) m_edit.SetFont(font);
  m_edit.SetBackgroundColor(FALSE, RGB(255, 255, 255));
  m_edit.AppendText(text, RGB(0, 0, 0));
  // Puts the caret at the start, so that a long text is read from its top and not from where
  // appending ended.
  m_edit.SetSel(0, 0);
  if (close) close->SetFocus();
  // Called explicitly because SetWindowPos causes no OnSize when the size stays the same.
  LayoutText();
}

BOOL CDlgPrompt::ShowWindow(int nCmdShow) {
  // Only SW_SHOW is refused, and only while both the stored text and the edit are empty; other
  // commands pass through.
  if (nCmdShow == SW_SHOW && m_strText.IsEmpty() && ::IsWindow(m_edit.GetSafeHwnd()) &&
      m_edit.GetWindowTextLength() == 0)
    return FALSE;
  return CZetBaseDialog::ShowWindow(nCmdShow);
}

void CDlgPrompt::LayoutText() {
  if (m_pBrowser && ::IsWindow(m_pBrowser->GetSafeHwnd())) {
    CRect client;
    GetClientRect(&client);
    m_pBrowser->MoveWindow(client);
    return;
  }
  // WM_SIZE can arrive during creation, before DoDataExchange has attached the controls.
  if (!::IsWindow(m_btnSave.GetSafeHwnd()) || !::IsWindow(m_edit.GetSafeHwnd())) return;
  CRect client, button;
  GetClientRect(&client);
  m_btnSave.GetWindowRect(&button);
  // With a client area of 400 x 300 and buttons of 80 x 24, the text gets 400 x 266, the close
  // button starts at (315, 271) and the save button at (230, 271).
  const CRect text(0, 0, client.Width(), client.Height() - button.Height() - 10);
  m_edit.MoveWindow(text);
  if (CWnd* close = GetDlgItem(IDOK)) {
    const CRect rc(text.right - 5 - button.Width(), text.bottom + 5, text.right - 5, text.bottom + 5 + button.Height());
    close->MoveWindow(rc);
    m_btnSave.MoveWindow(rc.left - 5 - button.Width(), rc.top, button.Width(), button.Height());
  }
}

void CDlgPrompt::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  LayoutText();
}

// The browser covers the whole client area, so erasing beneath it would only flicker.
BOOL CDlgPrompt::OnEraseBkgnd(CDC* pDC) { return m_pBrowser ? TRUE : CZetBaseDialog::OnEraseBkgnd(pDC); }

void CDlgPrompt::SaveTextAs() {
  CZetFileDialogBase dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "保存数据";
  if (dialog.DoModal() != IDOK) return;
  CString text;
  m_edit.GetWindowText(text);
  CStdioFile file;
  if (file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) file.WriteString(text);
}

LRESULT CDlgPrompt::OnTitleChange(WPARAM, LPARAM lParam) {
  // This string stays the sender's: it is read and not deleted, unlike the one that comes with
  // kMsgShowText.
  const auto* title = reinterpret_cast<const CString*>(lParam);
  if (!title) return 0;
  CString program = AfxGetApp() ? CString(AfxGetApp()->m_pszExeName) : CString();
  CString resource;
  resource.Format("res://%s.exe/%d", (LPCSTR)program, 131);
  if (title->CompareNoCase(NoticeCfgPath()) == 0 || title->CompareNoCase("Notice.cfg") == 0 ||
      title->CompareNoCase(resource) == 0)
    return 0;
  // A page without a title of its own is reported by its address: the caption stays.
  if (!m_strAddress.IsEmpty() && (title->CompareNoCase(m_strAddress) == 0 ||
                                  (title->GetLength() > 0 && m_strAddress.Right(title->GetLength()) == *title)))
    return 0;
  SetWindowText(*title);
  return 0;
}

LRESULT CDlgPrompt::OnShowTextMessage(WPARAM wParam, LPARAM lParam) {
  auto* text = reinterpret_cast<CString*>(lParam);
  if (text) ShowText(*text);
  delete text;
  // Comes after ShowText so that the sender's size wins over the one computed there;
  // MAKEWPARAM(640, 480) asks for 640 wide and 480 high.
  if (wParam) PlaceNoticeCentred(m_hWnd, LOWORD(wParam), HIWORD(wParam));
  return 0;
}

void CDlgPrompt::OnDestroy() {
  // Texts posted while the window went: their copies are freed here.
  FreePostedTexts(m_hWnd, kMsgShowText);
  CZetBaseDialog::OnDestroy();
}

void CDlgPrompt::OnCancel() { CloseNoticeWindow(this, m_pSlot != nullptr); }

void CDlgPrompt::PostNcDestroy() {
  // Child windows are gone by now and the view was deleted with its own, so the pointer is stale.
  m_pBrowser = nullptr;
  CZetBaseDialog::PostNcDestroy();
}
