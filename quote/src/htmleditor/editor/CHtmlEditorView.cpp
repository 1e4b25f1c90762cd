// The HTML editor as a view: made in a placeholder's place, its first page an
// empty one, the browser's editing window hooked, each load followed to its end
// by a timer, and the source view beside the HTML view.
#include <afxdisp.h>
#include <mshtmcid.h>

#include <atomic>

#include "htmleditor/CHtmlEditor.h"

// Runs the browser view and a rich edit window in one place and shows one of them at a time.
// Create makes both windows and navigates to a blank page; the completed navigation supplies the
// document, and its first arrival also sets the design mode, writes the empty page and hooks the
// browser's inner window. A timer then polls until the page is there, and Notify tells the owner
// window by number codes. SetViewMode carries the HTML from one window to the other. Until the
// timer has set m_bLoaded, MoveEditor does nothing.
IMPLEMENT_DYNCREATE(CHtmlEditor, CHtmlEditView)

BEGIN_MESSAGE_MAP(CHtmlEditor, CHtmlEditView)
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Editors are numbered in the order they are made, from 0, for the whole
// process (on the user-interface thread).
UINT g_nextInstance = 0;

// The instance number is added to these, which gives editors in one process different timer and
// window numbers.
constexpr UINT kSourceId = 55553, kViewId = 55554, kTimerId = 5006;
constexpr UINT kNotifyMessage = 0x0363;

// 2 is the platform number of the Windows NT line. If the version cannot be read the answer is
// false, and the hooked window is then called through the ANSI functions.
bool UnicodeSystem() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return ::GetVersionExA(&v) && v.dwPlatformId == 2;
}

}  // namespace

CHtmlEditor::CHtmlEditor() : m_bUnicodeWnd(UnicodeSystem()) {}

// A live browser window gets its former window procedure back, since its messages would otherwise
// reach a destroyed object. A handle whose window is gone is merely detached.
CHtmlEditor::~CHtmlEditor() {
  if (m_RichEdit.m_hWnd && ::IsWindow(m_RichEdit.m_hWnd)) m_RichEdit.DestroyWindow();
  if (m_MsieWnd.m_hWnd) {
    if (::IsWindow(m_MsieWnd.m_hWnd))
      m_MsieWnd.UnsubclassWindow();
    else
      m_MsieWnd.Detach();
  }
}

// TRUE means that the windows exist and the blank page was asked for, not that it is loaded. A
// null placeholder or parent fails before anything is made; a null notify window is allowed, as
// Notify tests for it. After a later failure the placeholder stays hidden and the instance number
// is used up.
BOOL CHtmlEditor::Create(CWnd *placeholder, CWnd *notify, CWnd *parent, BOOL bodyOnly, BOOL themeCompatible,
                         BOOL startInDesignMode) {
  m_pNotifyWnd = notify;
  m_pPlaceholder = placeholder;
  m_bBodyOnly = bodyOnly;
  m_bThemeCompatible = themeCompatible;
  m_pParent = parent;
  m_bStartInDesignMode = startInDesignMode;
  m_bLoaded = m_bCheckTags = m_bNavigated = FALSE;
  if (!placeholder || !parent) return FALSE;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  placeholder->ShowWindow(SW_HIDE);
  parent->ScreenToClient(&rect);
  m_nInstance = g_nextInstance++;
  m_RichEdit.m_pOwner = this;
  // Made without WS_VISIBLE: the source window stays hidden until ShowEditor shows it for the
  // source view.
  if (!m_RichEdit.Create(WS_EX_CLIENTEDGE,
                         WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_DISABLENOSCROLL | ES_WANTRETURN | ES_MULTILINE |
                             ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                         rect, parent, m_nInstance + kSourceId))
    return FALSE;
  if (!m_Font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体"))
    return FALSE;
  // The user's own browser settings are theirs: nothing of this editor reads
  // them, so none is written.
  if (!CHtmlEditView::Create(nullptr, "DHtmlEditor", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent,
                             m_nInstance + kViewId))
    return FALSE;
  // WM_SETFONT passes just a handle, so the font is kept in a member for as long as the two
  // windows draw with it.
  SendMessage(WM_SETFONT, (WPARAM)m_Font.GetSafeHandle(), TRUE);
  m_RichEdit.SendMessage(WM_SETFONT, (WPARAM)m_Font.GetSafeHandle(), TRUE);
  m_RichEdit.m_pOwner = this;
  Navigate2("about:blank");
  return TRUE;
}

void CHtmlEditor::OnNavigateComplete2(LPCTSTR) {
  // A navigation can bring a new document object, so the wrapper is pointed at the current one
  // each time, not just at the first.
  m_Document.Assign(GetHtmlDocument(), this);
  if (!m_bNavigated) {
    // Set before the work below, so that a completion arriving during it does not enter this
    // branch again.
    m_bNavigated = TRUE;
    m_Document.SetDesignMode(m_bStartInDesignMode != FALSE);
    NewDocument();
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    Exec(IDM_RESPECTVISIBILITY_INDESIGN, on, true);
    Exec(IDM_AUTOURLDETECT_MODE, on, true);
    // Goes down three levels of child windows to the one that takes the keyboard input. Each step
    // tests the one before, because FindWindowEx with a null parent would search the desktop's
    // windows.
    HWND embedding = ::FindWindowExA(m_hWnd, nullptr, "Shell Embedding", nullptr);
    HWND view = embedding ? ::FindWindowExA(embedding, nullptr, "Shell DocObject View", nullptr) : nullptr;
    HWND server = view ? ::FindWindowExA(view, nullptr, "Internet Explorer_Server", nullptr) : nullptr;
    // The owner is set first, since messages can reach CMsieWnd::WindowProc as soon as the window
    // is hooked.
    m_MsieWnd.m_pOwner = this;
    if (server) m_MsieWnd.SubclassWindow(server);
  }
  // A timer with the same number is replaced, so overlapping navigations still end in one polling
  // timer.
  SetTimer(m_nInstance + kTimerId, 100, nullptr);
}

void CHtmlEditor::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray &, LPCTSTR, BOOL *) {}

// The code is posted, not sent, so the owner reacts after the browser's callback has returned.
// CHyperToolBar::OnEditorNotify refreshes its states on 5001.
HRESULT CHtmlEditor::OnUpdateUI() {
  Notify(5001, true);
  return CHtmlEditView::OnUpdateUI();
}

// Takes this editor's own timer and passes on everything else. The first finished load sends 5000
// and 5003 and waits for their handlers, so those have run before the clean-up; 5004 is posted
// after every finished load.
LRESULT CHtmlEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER || wParam != m_nInstance + kTimerId)
    return CHtmlEditView::WindowProc(message, wParam, lParam);
  // The load is over once the browser is idle and the page has its body.
  if (GetBusy() || !m_Document.GetBodyElement(false).Valid()) return 0;
  // Stopped before the owner is told, so a timer that a handler starts anew is not killed by this
  // call.
  KillTimer(m_nInstance + kTimerId);
  if (!m_bLoaded) {
    m_bLoaded = TRUE;
    Notify(5000, false);
    Notify(5003, false);
  }
  // The clean-up tells the owner of the cleaned page itself.
  if (m_bCheckTags) {
    // Cleared before the check, so that a StartLoadTimer call during it is not lost.
    m_bCheckTags = FALSE;
    m_Document.CheckUnsupportedTags();
  }
  Notify(5004, true);
  return 0;
}

// Called after a paste. It uses the load timer, so the clean-up waits until the browser has
// settled on the pasted content.
void CHtmlEditor::StartLoadTimer() {
  m_bCheckTags = TRUE;
  if (m_hWnd) SetTimer(m_nInstance + kTimerId, 100, nullptr);
}

// The code travels in wParam. A sent one has been handled when this returns; a posted one waits in
// the queue. Without a living notify window the code is dropped.
void CHtmlEditor::Notify(UINT code, bool post) {
  if (!m_pNotifyWnd || !m_pNotifyWnd->GetSafeHwnd()) return;
  if (post)
    ::PostMessageA(m_pNotifyWnd->GetSafeHwnd(), kNotifyMessage, code, 0);
  else
    ::SendMessageA(m_pNotifyWnd->GetSafeHwnd(), kNotifyMessage, code, 0);
}

// Replaces the whole page, so it serves both the first load and the bar's command 4109. The empty
// paragraph gives the cursor a paragraph to stand in.
void CHtmlEditor::NewDocument() {
  CString html;
  html.Format(
      "<HTML><HEAD><META http-equiv=MSThemeCompatible "
      "content=%s></HEAD><BODY><P></P></BODY></HTML>",
      m_bThemeCompatible ? "yes" : "no");
  m_Document.SetHtml(html);
}

void CHtmlEditor::Copy() { m_Document.CopySelection(); }

// One call changes either the view or the design mode: when sourceView differs from the current
// view, designMode is not looked at. In the source view with sourceView still set, the text stays
// as it is.
void CHtmlEditor::SetViewMode(BOOL sourceView, BOOL designMode) {
  MakeImageSourcesAbsolute();
  if (sourceView == m_bSourceView) {
    if (!m_bSourceView && (m_Document.IsDesignMode() != (designMode != FALSE))) {
      // The page is read before the switch and written back after it, because the browser reloads
      // a page whose design mode changes.
      CString html = m_Document.GetDocumentHtml();
      m_Document.SetDesignMode(designMode != FALSE);
      m_Document.SetHtml(html);
    }
  } else if (sourceView) {
    m_bSourceView = TRUE;
    m_Document.CheckUnsupportedTags();
    // With m_bBodyOnly the user sees and edits what is inside the body; the way back must make the
    // same choice or the text would land at the wrong level.
    CString text = m_bBodyOnly ? m_Document.GetBodyElement(true).GetInnerHtml() : m_Document.GetDocumentHtml();
    text.Replace("<BR>", "\r\n<BR>");
    m_RichEdit.SetText(text);
  } else {
    m_bSourceView = FALSE;
    CString text = m_RichEdit.GetText();
    // The line breaks put before each <BR> for reading are the view's own, not
    // the page's.
    text.Replace("\r\n<BR>", "<BR>");
    if (m_bBodyOnly) {
      m_Document.GetBodyElement(true).SetInnerHtml(text);
      m_Document.CheckUnsupportedTags();
    } else {
      m_Document.SetHtml(text);
    }
  }
  // Called with the unchanged flag, so the two windows swap and a hidden editor stays hidden.
  ShowEditor(m_bShowEditor);
  Notify(5001, true);
}

// Of the placeholder, the source window and the HTML view one is shown: the placeholder when show
// is false, otherwise the window that m_bSourceView picks.
void CHtmlEditor::ShowEditor(BOOL show) {
  m_bShowEditor = show;
  if (m_pPlaceholder && m_pPlaceholder->GetSafeHwnd()) m_pPlaceholder->ShowWindow(show ? SW_HIDE : SW_SHOW);
  if (m_RichEdit.m_hWnd) m_RichEdit.ShowWindow(show && m_bSourceView ? SW_SHOW : SW_HIDE);
  if (m_hWnd) ShowWindow(show && !m_bSourceView ? SW_SHOW : SW_HIDE);
}

void CHtmlEditor::MoveEditor(int x, int y, int cx, int cy, UINT flags) {
  if (!m_bLoaded) return;
  UINT f = flags | SWP_NOZORDER | SWP_NOACTIVATE;
  if (m_hWnd) SetWindowPos(nullptr, x, y, cx, cy, f);
  if (m_RichEdit.m_hWnd) m_RichEdit.SetWindowPos(nullptr, x, y, cx, cy, f);
  // The placeholder moves along, so it stands in the right place when ShowEditor brings it back.
  if (m_pPlaceholder && m_pPlaceholder->GetSafeHwnd()) m_pPlaceholder->SetWindowPos(nullptr, x, y, cx, cy, f);
  if (m_pBrowserApp) {
    m_pBrowserApp->put_Top(0);
    m_pBrowserApp->put_Left(0);
    m_pBrowserApp->put_Height(cy);
    m_pBrowserApp->put_Width(cx);
  }
}

UINT CHtmlEditor::GetMode() const {
  // Tested first, because the document keeps its design mode while the source view covers it.
  if (m_bSourceView) return IDM_VIEWSOURCE;
  return m_Document.IsDesignMode() ? IDM_EDITMODE : IDM_BROWSEMODE;
}

// The three mode commands are answered from the editor's own state. Other commands are put to the
// document in design mode alone and give 0 outside it.
DWORD CHtmlEditor::GetCommandState(UINT command) {
  bool design = m_Document.IsDesignMode();
  if (command == IDM_BROWSEMODE) return design ? 0 : OLECMDF_LATCHED;
  if (command == IDM_EDITMODE) return design ? OLECMDF_LATCHED : 0;
  if (command == IDM_VIEWSOURCE) return m_bSourceView ? OLECMDF_LATCHED : 0;
  return design ? m_Document.QueryStatus(command) : 0;
}

BOOL CHtmlEditor::IsReady() { return m_MsieWnd.m_hWnd && m_Document.Valid() && m_RichEdit.m_hWnd; }

// Goes to the default window procedure, so the view activation in MFC's own handler does not run.
int CHtmlEditor::OnMouseActivate(CWnd *, UINT, UINT) { return (int)Default(); }

// Calls CHtmlView directly and so passes over CHtmlEditView.
void CHtmlEditor::OnDestroy() { CHtmlView::OnDestroy(); }

// ---- the browser's editing window ----
CHtmlEditor::CMsieWnd::~CMsieWnd() {
  // CWnd's destructor would try to destroy a window still attached, so a dead handle is dropped
  // first.
  if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
}

LRESULT CHtmlEditor::CMsieWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // No context menu while editing.
  if (message == WM_CONTEXTMENU && m_pOwner && m_pOwner->GetMode() == IDM_EDITMODE) return 0;
  // Calls the hooked window's own procedure in the character set the system uses, since the other
  // one would garble typed characters. The owner is told after this, when a paste has already been
  // carried out.
  LRESULT result = m_pOwner && m_pOwner->m_bUnicodeWnd ? ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam)
                                                       : ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  if (m_pOwner) {
    if (message == WM_KILLFOCUS) m_pOwner->Notify(5002, false);
    if (message == WM_COMMAND && LOWORD(wParam) == IDM_PASTE) m_pOwner->StartLoadTimer();
  }
  return result;
}

// ---- the source window ----
CHtmlEditor::CUniRichEdit::~CUniRichEdit() {
  // The window goes before the libraries, because its window procedure lives in one of them.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_hRichEd20) ::FreeLibrary(m_hRichEd20);
  if (m_hRichEd32) ::FreeLibrary(m_hRichEd32);
}

BOOL CHtmlEditor::CUniRichEdit::PreTranslateMessage(MSG *pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Prefers the newer rich edit class and takes the older one if its library cannot be loaded. The
// library handles are kept for the destructor, so a second call does not load again.
BOOL CHtmlEditor::CUniRichEdit::Create(DWORD exStyle, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  const char *cls = nullptr;
  if (!m_hRichEd20) m_hRichEd20 = ::LoadLibraryA("RICHED20.DLL");
  if (m_hRichEd20) {
    cls = "RichEdit20A";
  } else {
    if (!m_hRichEd32) m_hRichEd32 = ::LoadLibraryA("RICHED32.DLL");
    if (m_hRichEd32) cls = "RICHEDIT";
  }
  if (!cls) return FALSE;
  return CreateEx(exStyle, cls, "", style, rect, parent, id);
}

void CHtmlEditor::CUniRichEdit::SetText(const CString &text) { SetWindowText(text); }

CString CHtmlEditor::CUniRichEdit::GetText() const {
  CString text;
  GetWindowText(text);
  return text;
}
