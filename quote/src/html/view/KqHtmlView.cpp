/*
 * Shows a web page in a browser control held by a child window, in one of two roles. Without an
 * owner window it is the client's menu page: it loads the home page, turns arrow keys into tabbing
 * and opens client pages from links. With an owner it loads a given start address and reports link
 * clicks and finished documents to the owner through a registered message. Create has to succeed
 * first, because it fetches the browser interface that navigation uses. A link passes
 * OnBeforeNavigate2, then OpenMenuPageLink, and ends in OpenLinkedPage, which builds the page.
 */
#include "html/view/KqHtmlView.h"

#include <KqFilePath.h>
#include <Log.h>
#include <StockManager.h>
#include <afxdisp.h>
#include <exdisp.h>

#include "app/QuoteboardApp.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CKqHtmlView, CHtmlView)

CString CKqHtmlView::s_strHomeUrl;
// The host window made last by any of these views. A view's destructor clears it only when it is
// still that view's own.
CKqBrowseWnd* CKqHtmlView::s_pLastBrowseWnd = nullptr;

BEGIN_MESSAGE_MAP(CKqHtmlView, CHtmlView)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CONTEXTMENU()
  ON_WM_MOUSEACTIVATE()
  ON_WM_DESTROY()
  ON_COMMAND_RANGE(CKqHtmlView::kFirstForwarded, CKqHtmlView::kLastForwarded, &CKqHtmlView::ForwardCommand)
END_MESSAGE_MAP()

namespace {

constexpr char kHomeSection[] = "首页超文本";
constexpr int kQuotePage = -1;
constexpr int kReportPage = 26201;
constexpr int kMultiPage = 29849;
constexpr int kMenuPage = 30114;
constexpr short kClassMarket = 0x1101;

// The dialog works on the caller's page info through the pointer, and only an answer of IDOK lets
// OpenLinkedPage go on.
INT_PTR DefaultStockSelection(CWnd* parent, WORD mode, PageViewInfo* info) {
  CDlgSelStock dlg(parent);
  dlg.m_wSelectMode = mode;
  dlg.m_pPageInfo = info;
  return dlg.DoModal();
}

// Null when no child frame of the expected type was opened or it has no page view.
CViewCutPage* FramePageView(int pageId) {
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(pageId, 1, nullptr, nullptr, 0));
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

CViewCutPage* OutermostPageView(int pageId) {
  CViewCutPage* view = FramePageView(pageId);
  return view ? view->GetTopCutPage() : nullptr;
}

}  // namespace

namespace kr::quote::html {

// Reads "type" or "type;param": "272;74" gives 272 and 74, "36" gives 36 with no parameter. Empty
// fields are skipped and anything after the second is ignored. Text without a field gives false
// and leaves the outputs unset.
bool SplitLinkedPageText(const CString& text, int* pType, int* pParam, bool* pHasParam) {
  CString fields[2];
  int n = 0, pos = 0;
  CString token = text.Tokenize(";", pos);
  while (!token.IsEmpty() && n < 2) {
    fields[n++] = token;
    token = text.Tokenize(";", pos);
  }
  if (n == 0) return false;
  *pType = atoi(fields[0]);
  *pHasParam = n > 1;
  *pParam = n > 1 ? atoi(fields[1]) : 0;
  return true;
}

BOOL AnswerDownloadControl(DISPID dispid, VARIANT* pvar) {
  // FALSE leaves other properties to the base class.
  if (dispid != DISPID_AMBIENT_DLCONTROL || !pvar) return FALSE;
  pvar->vt = VT_I4;
  pvar->lVal = CKqHtmlView::kDownloadControl;
  return TRUE;
}

// Takes what follows the last '?': "menu.htm?36;48" passes on "36;48". The answer is 1 only when a
// page was opened; with 0 the browser follows the link as usual.
int OpenMenuPageLink(const CString& address) {
  if (address.Find('.') < 0) return 0;
  const int q = address.ReverseFind('?');
  if (q < 0) return 0;
  auto* frame = dynamic_cast<CFrameWnd*>(OpenPageFrame(kMenuPage, 0, nullptr, nullptr, 0));
  auto* view = frame ? dynamic_cast<CKqHtmlView*>(frame->GetActiveView()) : nullptr;
  return view ? view->OpenLinkedPage(address.Mid(q + 1)) : 0;
}

}  // namespace kr::quote::html

CKqHtmlView::CKqHtmlView() {
  // Keeps a function that was set before the first view was made.
  if (!RunStockSelection) RunStockSelection = &DefaultStockSelection;
}

CKqHtmlView::~CKqHtmlView() {
  if (s_pLastBrowseWnd == m_pBrowseWnd) s_pLastBrowseWnd = nullptr;
  // The host object lives until here, although OnDestroy has already destroyed its window.
  delete m_pBrowseWnd;
}

UINT CKqHtmlView::ClickUrlMessage() {
  // Registering the same text gives the same number everywhere in the session, so an owner can
  // register it too and compare.
  static const UINT message = ::RegisterWindowMessageA("HTML_MSG_CLICKURL");
  return message;
}

BOOL CKqHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  // Refuses a second creation, which would replace the host already held.
  if (m_hWnd || !pParentWnd) return FALSE;
  // Calls CView and not CHtmlView, whose Create would put its own browser control into the view.
  if (!CView::Create(lpszClassName, lpszWindowName, (dwStyle & ~WS_BORDER) | WS_CHILD | WS_CLIPCHILDREN, rect,
                     pParentWnd, nID, pContext))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  auto* host = new CKqBrowseWnd;
  m_pBrowseWnd = host;
  s_pLastBrowseWnd = host;
  if (!host->CreateBrowser(this, client)) {
    // Destroying the window lets a view delete itself, so nothing of it may be touched between
    // this call and the return.
    DestroyWindow();
    return FALSE;
  }
  IUnknown* control = host->m_wndBrowser.GetControlUnknown();
  // CHtmlView's navigation works through this interface. Without it the view is of no use, so the
  // host and then the view are taken down again.
  if (!control || control->QueryInterface(IID_IWebBrowser2, (void**)&m_pBrowserApp) != S_OK) {
    m_pBrowserApp = nullptr;
    host->DestroyWindow();
    DestroyWindow();
    return FALSE;
  }
  VARIANT v;
  ::VariantInit(&v);
  // Asks this view's own override and remembers the answer; the site is null because the question
  // does not come from a control.
  if (OnAmbientProperty(nullptr, DISPID_AMBIENT_DLCONTROL, &v) && v.vt == VT_I4) m_lDownloadControl = v.lVal;
  return TRUE;
}

void CKqHtmlView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // The first size message arrives while the view is being created, before there is a host.
  if (!m_pBrowseWnd || !::IsWindow(m_pBrowseWnd->m_hWnd)) return;
  // The host is made larger than the view by its own border, so that the border falls outside the
  // visible area. With a border of 2 on each side, a client of 400 by 300 puts the host at -2, -2
  // with 404 by 304.
  CRect rc;
  GetClientRect(&rc);
  ::AdjustWindowRectEx(&rc, (DWORD)m_pBrowseWnd->GetStyle(), FALSE, WS_EX_CLIENTEDGE);
  m_pBrowseWnd->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  CRect inner;
  m_pBrowseWnd->GetClientRect(&inner);
  if (::IsWindow(m_pBrowseWnd->m_wndBrowser.m_hWnd)) m_pBrowseWnd->m_wndBrowser.MoveWindow(inner);
}

// The child window does the drawing. Validating is still needed, or Windows would keep sending
// paint messages.
void CKqHtmlView::OnPaint() { ValidateRect(nullptr); }

int CKqHtmlView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // The base class's handling, which makes this the frame's active view, runs only when the window
  // passed in is itself a view.
  if (dynamic_cast<CView*>(pDesktopWnd)) return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  return 0;
}

void CKqHtmlView::OnDestroy() {
  // Taken down first, while this view's window still exists.
  if (m_pBrowseWnd && ::IsWindow(m_pBrowseWnd->m_hWnd)) m_pBrowseWnd->DestroyWindow();
  CHtmlView::OnDestroy();
}

void CKqHtmlView::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  if (m_pOwnerWnd) {
    // A view with an owner never falls back to the home page; without a start address it stays
    // empty.
    if (!m_strStartUrl.IsEmpty()) Navigate2(m_strStartUrl);
    return;
  }
  CString home = AfxGetApp() ? AfxGetApp()->GetProfileString(kHomeSection, kHomeSection, "") : CString();
  // A bare file name (the login answer names one) is a file the server sends into the
  // settings folder; until it is there the menu page shows its own.
  if (!home.IsEmpty() && home.Find(':') < 0 && home[0] != '/' && home[0] != '\\') {
    const CString local = CKqFilePath::GetPath(4) + home;
    // A file that is not there empties the value, which leads to the built-in menu page below.
    home = ::GetFileAttributesA(local) != INVALID_FILE_ATTRIBUTES ? local : CString();
  }
  if (home.IsEmpty()) home.Format("%swebmenu.htm", (LPCTSTR)CKqFilePath::GetPath(6));
  s_strHomeUrl = home;
  Navigate2(home);
  m_bHomeShown = 1;
}

BOOL CKqHtmlView::OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) {
  return kr::quote::html::AnswerDownloadControl(dispid, pvar) || CHtmlView::OnAmbientProperty(pSite, dispid, pvar);
}

// Cuts the command name out of a link: "page.htm?ZetHttpConnectCommand1&x" gives
// "ZetHttpConnectCommand". Something must stand before the '?' and after the '&', otherwise the
// result is empty. Leading '&' signs are skipped.
CString CKqHtmlView::GetCommandKey(const CString& address) {
  int start = 0;
  while (start < address.GetLength() && address[start] == '&') ++start;
  const int amp = address.Find('&', start);
  if (amp < 0) return CString();
  int after = amp;
  while (after < address.GetLength() && address[after] == '&') ++after;
  if (after >= address.GetLength()) return CString();
  const CString head = address.Mid(start, amp - start);
  const int q = head.Find('?');
  if (q <= 0 || q + 1 >= head.GetLength()) return CString();
  CString key = head.Mid(q + 1);
  const int q2 = key.Find('?');
  // A second '?' ends the name.
  if (q2 >= 0) key = key.Left(q2);
  if (key.IsEmpty()) return CString();
  return key.Left(key.GetLength() - 1);  // the one-character index after the name
}

void CKqHtmlView::OnBrowseBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                          const std::vector<BYTE>& baPostedData, LPCTSTR lpszHeaders,
                                          BOOL* pbCancel) {
  CByteArray post;
  post.SetSize((INT_PTR)baPostedData.size());
  // An empty vector may have a null data pointer, so the copy is skipped.
  if (!baPostedData.empty()) memcpy(post.GetData(), baPostedData.data(), baPostedData.size());
  // This handler decides first; a navigation it cancels is not tried as a menu link.
  OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, post, lpszHeaders, pbCancel);
  // The menu page's links name client pages; the shell's hook opens them.
  if (!m_pOwnerWnd && lpszURL && !(pbCancel && *pbCancel) && kr::quote::html::OpenMenuPageLink(lpszURL) && pbCancel)
    *pbCancel = TRUE;
}

void CKqHtmlView::OnBrowseDocumentComplete(LPCTSTR lpszURL) { OnDocumentComplete(lpszURL); }

void CKqHtmlView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel) {
  // The start address is let through without asking, so the owner hears only of navigation away
  // from it.
  if (m_pOwnerWnd && lpszURL && m_strStartUrl.CompareNoCase(lpszURL) != 0 &&
      ::IsWindow(m_pOwnerWnd->GetSafeHwnd())) {
    // SendMessage waits for the owner, whose answer other than zero cancels the navigation and
    // ends the handling here.
    if (m_pOwnerWnd->SendMessage(ClickUrlMessage(), 0, (LPARAM)lpszURL) != 0) {
      if (pbCancel) *pbCancel = TRUE;
      return;
    }
  }
  const CString key = GetCommandKey(lpszURL ? lpszURL : "");
  if (key.CompareNoCase("ZetHttpConnectCommand") == 0) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kConnectInfoCommand, 0);
    if (pbCancel) *pbCancel = TRUE;
  } else if (key.CompareNoCase("ZetDownIndexCommand") == 0) {
    if (pbCancel) *pbCancel = TRUE;
  }
}

void CKqHtmlView::OnDocumentComplete(LPCTSTR lpszURL) {
  CHtmlView::OnDocumentComplete(lpszURL);
  // Uses the same message as a click. The owner tells them apart by wParam, which is 0 for a click
  // and the message number here.
  if (m_pOwnerWnd && ::IsWindow(m_pOwnerWnd->GetSafeHwnd()))
    m_pOwnerWnd->SendMessage(ClickUrlMessage(), ClickUrlMessage(), ClickUrlMessage());
}

void CKqHtmlView::ForwardCommand(UINT nID) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  if (nID == kBackCommand) {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (main && main->m_hWndMDIClient) ::SendMessageA(main->m_hWndMDIClient, WM_MDINEXT, 0, 0);
    // The active frame is fetched again, because the message before it has moved on to another
    // child window.
    if (CKqChildFrame* next = GetActiveChildFrame()) next->RequestData();
    return;
  }
  frame->OnFunctionCommand(nID);
}

void CKqHtmlView::SetMainMenuTitle() {
  if (CDocument* doc = GetDocument()) doc->SetTitle("主菜单");
}

void CKqHtmlView::FocusBrowser() {
  if (m_pBrowseWnd && ::IsWindow(m_pBrowseWnd->m_hWnd)) m_pBrowseWnd->SetFocus();
}

BOOL CKqHtmlView::PreTranslateMessage(MSG* pMsg) {
  const bool keys = pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSKEYUP + 4;  // 0x100 .. 0x109
  if (!m_pOwnerWnd && keys) {
    if (pMsg->message == WM_KEYDOWN) {
      switch (pMsg->wParam) {
        case VK_ESCAPE:
          // Escape goes back in the history and is still passed to the base class afterwards.
          GoBack();
          break;
        case VK_LEFT:
        case VK_UP: {
          BYTE state[256];
          ::GetKeyboardState(state);
          // Left and up become Shift+Tab, the previous link. The browser reads Shift from the
          // thread's key state, so it is set for the time of the translation and cleared
          // afterwards, or later keys would count as shifted.
          state[VK_SHIFT] = 0x80;
          ::SetKeyboardState(state);
          pMsg->wParam = VK_TAB;
          const BOOL r = CHtmlView::PreTranslateMessage(pMsg);
          ::GetKeyboardState(state);
          state[VK_SHIFT] = 0;
          ::SetKeyboardState(state);
          return r;
        }
        case VK_RIGHT:
        case VK_DOWN:
          // Right and down become a plain Tab, the next link, translated by the call at the end.
          pMsg->wParam = VK_TAB;
          break;
        default:
          break;
      }
    } else if (pMsg->message == WM_CHAR) {
      const WPARAM c = pMsg->wParam;
      // Other characters go to the frame and are kept from the browser even when there is no
      // frame. A typed "6" has code 54 and so goes there.
      if (c != 13 && c != 27 && !(c >= 37 && c <= 40)) {
        if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
        return TRUE;
      }
    }
    return CHtmlView::PreTranslateMessage(pMsg);
  }
  // Reached only by a view with an owner, since the menu page has dealt with its keys above.
  if (pMsg->message == WM_CHAR) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  // Swallowed in both roles, so the browser's own context menu does not open.
  if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP) return TRUE;
  return CHtmlView::PreTranslateMessage(pMsg);
}

// Opens the client page a link names and answers 1, or 0 when the type is unknown, the user
// cancels or no frame can be had. The choices are gathered in a local info first, so a failure
// before that is copied leaves m_pageInfo as it was.
int CKqHtmlView::OpenLinkedPage(CString text) {
  if (text.IsEmpty() || !GetActiveChildFrame()) return 0;
  int type = 0, param = 0;
  bool hasParam = false;
  if (!kr::quote::html::SplitLinkedPageText(text, &type, &param, &hasParam)) return 0;
  PageViewInfo info;
  info.m_nPageType = type;
  CViewCutPage* target = nullptr;
  bool chosen = false;  // a target frame was asked for
  auto select = [&](WORD mode) { return RunStockSelection && RunStockSelection(this, mode, &info) == IDOK; };
  if (type == 36 || type == 96 || type == 105) {
    // The parameter is cut to 16 bits, so 65537 counts as 1; without one the value is 48.
    info.m_nOptions = hasParam ? (int32_t)(uint16_t)param : 48;
    if (!select(kSelectOne)) return 0;
  } else if (type == 80) {
    // This type has no default and needs its parameter.
    if (!hasParam) return 0;
    info.m_nOptions = param;
  } else if (type == 130 || type == 256 || type == 272) {
    // The added bit is set whatever the link says: "272;74" gives 74 | 0x100, which is 330.
    if (type == 272) info.m_nOptions = hasParam ? (param | 0x100) : 0x140;
    else info.m_nOptions = hasParam ? (param | 0x8000) : 0x8100;
    // Set before the dialog runs, since the dialog is given this info.
    info.m_nMarket = kClassMarket;
    if (!select(kSelectClass)) return 0;
    // The low byte leaves out the added bit, so "272;74" opens the multi page, while 272 alone has
    // 0x140, low byte 64, and takes the report page.
    const bool multi = type == 256 || (type == 272 && (info.m_nOptions & 0xFF) == 74);
    if (multi) {
      if (type == 256) memset(info.m_szCode, 0, sizeof info.m_szCode);
      target = OutermostPageView(kMultiPage);
      if (!target) return 0;
    } else {
      // If this gives no view, the quote page is tried further down; the multi page above has no
      // such second try.
      target = FramePageView(kReportPage);
    }
    chosen = true;
  } else if (type >= 16 && type <= 34) {
    // These types stand for fixed instruments, so the code is looked up and the user is not asked.
    const StockUserInfo* stock = CStockManager::GetCodeFromPageType(type);
    if (!stock) return 0;
    info.m_nMarket = stock->m_stockCode.m_marketType;
    memcpy(info.m_szCode, stock->m_stockCode.m_code, sizeof info.m_szCode);
  } else {
    return 0;
  }
  // The member and not the local is passed to CreatePage, so the pointer stays valid after this
  // method returns.
  m_pageInfo = info;
  (void)chosen;
  if (!target) target = FramePageView(kQuotePage);
  if (!target) return 0;
  auto* page = static_cast<CKqView*>(target);
  // The page has to exist and have its size before its data is requested.
  page->CreatePage(&m_pageInfo, 1, 1, nullptr, 0);
  page->SetSize(CRect(), -1);
  page->RequestData();
  Log::info("menu page link %s opened page type %d", (LPCTSTR)text, type);
  return 1;
}
