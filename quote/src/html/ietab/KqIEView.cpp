/*
 * Runs a browser view inside the client's pages and dialogs and connects web pages with client
 * functions. Before each navigation it fills placeholders in the address and catches addresses of
 * the client's own scheme, which are turned into actions instead of being loaded. Both steps
 * consult the list of information sites: identity values go only to addresses on it, and scheme
 * actions run only for pages on it or in the program folder. Browser events such as title, address
 * and new windows are passed on to the owning page or parent window. Keyboard and right-click
 * input is filtered before the control sees it.
 */
#include "html/ietab/KqIEView.h"

#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <KrAuthHelper.h>
#include <Log.h>
#include <StockManager.h>
#include <afxdisp.h>
#include <basekit/md5.h>
#include <evalcore/expression.h>
#include <exdisp.h>

#include <cstring>
#include <ctime>
#include <random>

#include "dui/base/BaseWindowImpl.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/MarketMenus.h"
#include "html/manview/KqHtmlManView.h"
#include "html/view/KqHtmlView.h"
#include "kr/html_view.h"
#include "kr/paths.h"
#include "standins/FrameStandIns.h"
#include "pages/cutpage/CutPageKeys.h"
#include "tables/quote/KqGridTable.h"
#include "ZetBaseDialog.h"

using kr::quote::html::SchemeAction;

namespace {
constexpr int kInfoPage = 28691;
}  // namespace

// Shared by all views and switched from the right-click menu. While TRUE, typed characters stay
// with the page; while FALSE, those typed outside an input field go to the active child frame.
BOOL g_bBlockPageKeyboardWizard = TRUE;

IMPLEMENT_DYNCREATE(CMoreHtmlView, CHtmlView)
IMPLEMENT_DYNCREATE(CKqIEView, CMoreHtmlView)

BOOL CMoreHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  kr::web::InstallHtmlView();
  return CHtmlView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CMoreHtmlView::OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) {
  // The download-control answer comes first; the base class is asked only for properties it leaves
  // unanswered.
  return kr::quote::html::AnswerDownloadControl(dispid, pvar) || CHtmlView::OnAmbientProperty(pSite, dispid, pvar);
}

namespace kr::quote::html {

namespace {
constexpr char kSiteSection[] = "资讯站点";
constexpr int kMaxSites = 8;

CString Digest(const CString& text) {
  MD5Sum md5;
  return CString(md5.Calculate((const char*)text, (size_t)text.GetLength()));
}

// An installed TrustedSites function replaces the configured list completely; the two are not
// merged.
int Sites(CString* out, int max) {
  if (CKqIEView::TrustedSites) return CKqIEView::TrustedSites(out, max);
  return TrustedInfoSites(out, max);
}
}  // namespace

// Fills out with at most max entries and returns their number, 0 when no server is configured.
// Host "h" with port 8080 gives "h" and "h:8080"; port 80, or an address that already contains a
// colon, gives one entry.
int TrustedInfoSites(CString* out, int max) {
  if (max < 1) return 0;
  CKqConfigBase config;
  CKqConfigBase::ServerInfo info;
  if (config.GetCurServerInfo(kSiteSection, &info, -1) < 0 || info.m_strAddress.IsEmpty()) return 0;
  int n = 0;
  out[n++] = info.m_strAddress;
  if (n < max && info.m_strAddress.Find(':') < 0 && info.m_nPort > 0 && info.m_nPort != 80)
    out[n++].Format("%s:%d", (LPCTSTR)info.m_strAddress, info.m_nPort);
  return n;
}

// Gathers the values for the placeholders from the current login and version. The first
// information site serves as the host; without a site httpHost is not assigned.
UrlIdentity CurrentIdentity() {
  UrlIdentity id;
  CString enterprise;
  if (CVersionHelper* version = CVersionHelper::GetSingleTon()) enterprise = version->getVersionStr();
  id.enterpriseDigest = Digest(enterprise);
  id.userDigest = g_authHelper.m_strLoginIdMd5;
  id.passwordDigest = g_authHelper.m_strPasswordMd5;
  id.user = g_authHelper.m_strLoginId;
  id.token = g_authHelper.m_strToken;
  CString sites[kMaxSites];
  if (Sites(sites, kMaxSites) > 0) id.httpHost = sites[0];
  return id;
}

CString ProgramFolderPath() {
  CString folder = kr::ProgramFolder().c_str();
  // Forward slashes, so the folder can be compared with addresses, which use them.
  folder.Replace('\\', '/');
  return folder;
}

unsigned NextRandom() {
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937 generator{(unsigned)std::random_device{}() ^ (unsigned)std::time(nullptr)};
  return (unsigned)generator();
}

}  // namespace kr::quote::html

// Returns an address without placeholders unchanged and leaves *pFlag alone. Otherwise *pFlag
// becomes -1, which tells OnBeforeNavigate2 to cancel and navigate to the returned address
// instead.
CString ExpandUrlPlaceholders(const CString& address, long* pFlag) {
  using namespace kr::quote::html;
  if (!HasPlaceholder(address)) return address;
  UrlIdentity id = CurrentIdentity();
  CString sites[8];
  const int count = CKqIEView::TrustedSites ? CKqIEView::TrustedSites(sites, 8) : TrustedInfoSites(sites, 8);
  // Where the address goes once its host is in decides whether it gets the identity.
  CString hostFilled = address;
  // Only the host is filled for the test, because an address such as "$HTTPHOST$/page" has no
  // readable host before that.
  hostFilled.Replace("$HTTPHOST$", id.httpHost);
  const CString authority = UrlAuthority(hostFilled);
  // The empty last argument leaves the program folder out of this test, unlike in HandleSchemeUrl:
  // here only the information sites count.
  if (authority.IsEmpty() || !IsTrustedPage(hostFilled, sites, count, CString())) {
    Log::warn("placeholders of %s emptied: not an information site", (LPCTSTR)address);
    const CString host = id.httpHost;
    // The user, token and digests are emptied but the host is kept, so the address still leads
    // where it was meant to, without the login in it.
    id = UrlIdentity();
    id.httpHost = host;
  }
  if (pFlag) *pFlag = -1;
  return FillPlaceholders(address, id);
}

namespace {
// Windows gives every caller that registers this name the same number, so sender and receiver need
// only share the text.
const UINT g_nTitleChangeMessage = ::RegisterWindowMessageA("OnTitleChange");
}  // namespace

// The view's own handlers come first. Of the commands left over, only the two named ones go on to
// the owning page; the rest are reported as unhandled.
BOOL CKqIEView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CMoreHtmlView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (nID != CKqHtmlManView::kCmdMenu && nID != CKqHtmlManView::kCmdFavoritesDialog) return FALSE;
  CKqHtmlManView* page = GetOwnerPage();
  return page && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BEGIN_MESSAGE_MAP(CKqIEView, CMoreHtmlView)
  ON_COMMAND_RANGE(CKqIEView::kBack, CKqIEView::kRefresh, &CKqIEView::OnBrowserCommand)
  ON_COMMAND_RANGE(33161, 33162, &CKqIEView::OnNoCommand)
  ON_COMMAND_RANGE(33165, 33165, &CKqIEView::OnNoCommand)
  ON_UPDATE_COMMAND_UI_RANGE(CKqIEView::kBack, CKqIEView::kForward, &CKqIEView::OnUpdateBackForward)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEACTIVATE()
  ON_REGISTERED_MESSAGE(g_nTitleChangeMessage, &CKqIEView::OnTitleChangeMessage)
END_MESSAGE_MAP()

UINT CKqIEView::TitleChangeMessage() { return g_nTitleChangeMessage; }

// Null when the parent is some other window, as when the view sits directly in a dialog; callers
// have to check.
CKqHtmlManView* CKqIEView::GetOwnerPage() const { return dynamic_cast<CKqHtmlManView*>(GetParent()); }

CWnd* CKqIEView::GetOwnerPageParent() const {
  CKqHtmlManView* page = GetOwnerPage();
  CWnd* parent = page ? page->GetParent() : nullptr;
  return dynamic_cast<CKqBaseView*>(parent);
}

// The search starts above the owning page, so a view without such a page gives null even if its
// parent is a dialog.
CWnd* CKqIEView::OwnerDialog() const {
  CKqHtmlManView* page = GetOwnerPage();
  for (CWnd* w = page ? page->GetParent() : nullptr; w; w = w->GetParent())
    if (dynamic_cast<CZetBaseDialog*>(w)) return w;
  return nullptr;
}

// Built on the first call and kept in upper case, so it suits comparison rather than opening the
// file.
const CString& CKqIEView::DefaultPagePath() {
  static const CString path = [] {
    CString p = CKqFilePath::GetPath(4) + "default.htm";
    p.MakeUpper();
    return p;
  }();
  return path;
}

int CKqIEView::ShowDefaultPage() {
  // The path is kept upper case for the address box's test; the file is found by its name.
  const CString file = CKqFilePath::GetPath(4) + "default.htm";
  // A missing file returns 0 and leaves the current page in place.
  if (::GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) return 0;
  Navigate2(file);
  return 1;
}

// The parameters are ignored: receiving the message is the whole request. OnNavigateError posts it
// to this view after a failed load.
LRESULT CKqIEView::OnTitleChangeMessage(WPARAM, LPARAM) { return ShowDefaultPage(); }

// Every path returns an empty string, so the caller has nothing to load instead. What matters is
// *pFlag: it stays as it was for ordinary addresses and becomes -1 for the client's scheme, even
// when the request is refused or unknown.
CString CKqIEView::HandleSchemeUrl(const CString& address, long* pFlag) {
  using namespace kr::quote::html;
  CString lower = address;
  lower.MakeLower();
  // Done on the lower-case copy, which is also the one parsed later, so names and parameters reach
  // the action in lower case.
  if (lower.Find("$random$") >= 0) lower = ReplaceRandom(lower, NextRandom());
  if (lower.Find("pelion://") < 0) return CString();
  if (pFlag) *pFlag = -1;  // never loaded, whatever it asks
  CString sites[8];
  const int count = TrustedSites ? TrustedSites(sites, 8) : TrustedInfoSites(sites, 8);
  const CString page = GetLocationURL();
  // The page now showing is tested, not the address: what counts is who asks. Here pages from the
  // program folder are accepted as well.
  if (!IsTrustedPage(page, sites, count, ProgramFolderPath())) {
    Log::warn("scheme address %s of page %s swallowed: not a page of the client or its information site",
              (LPCTSTR)address, (LPCTSTR)page);
    return CString();
  }
  const SchemeAction action = ParseSchemeUrl(lower, ProgramFolderPath());
  if (action.kind == SchemeAction::kNone) {
    Log::info("scheme address %s asks for nothing the client does", (LPCTSTR)address);
    return CString();
  }
  // With a hook installed the action goes to it alone and the client's own handling does not run.
  if (SchemeActionHook) SchemeActionHook(action);
  else RunSchemeAction(action);
  return CString();
}

void CKqIEView::RunSchemeAction(const SchemeAction& a) {
  CWnd* main = AfxGetMainWnd();
  switch (a.kind) {
    case SchemeAction::kCommand: {
      const UINT id = kr::quote::dui::LookupCommandName(a.text);
      // The lookup gives -1 for an unknown name, and the request is then dropped. Posting lets the
      // navigation event return before the command runs.
      if (id != (UINT)-1 && main) main->PostMessage(WM_COMMAND, id, 0);
      break;
    }
    case SchemeAction::kPage:
      if (GetActiveChildFrame()) CKqChildFrame::OpenPageByName(a.text, 1);
      break;
    case SchemeAction::kReport: {
      const UINT id = FindMarketIndex((unsigned short)a.market);
      if (main) main->PostMessage(WM_COMMAND, id, 0);
      break;
    }
    case SchemeAction::kPopup: OpenNoticeAsync(a.text, 0); break;
    case SchemeAction::kInnerBrowser: {
      // The information page shows it in its browser page.
      auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(kInfoPage));
      CView* info = frame ? frame->GetActivePageView() : nullptr;
      // The address opens in the information page's browser when both that page and the hook are
      // there; otherwise ShowInInfoPage takes it.
      if (auto open = kr::quote::GetShellViewHooks().openInBrowser; info && open) open(info, a.text, 1);
      else ShowInInfoPage(a.text);
      break;
    }
    case SchemeAction::kOuterBrowser: ::ShellExecuteA(nullptr, "open", a.text, nullptr, nullptr, SW_SHOWNORMAL); break;
    case SchemeAction::kInstrument: {
      const StockUserInfo* stock = CStockManager::GetStockUserInfo((const char*)a.text, 0, 1, 1);
      // An unknown code finds no instrument and opens nothing.
      if (stock) OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0);
      break;
    }
    case SchemeAction::kNone: break;
  }
}

// Placeholders are handled before the scheme. A navigation with placeholders is cancelled and
// started again with the filled address, which comes through this event once more and then reaches
// the scheme test.
void CKqIEView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                  CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel) {
  const CString url = lpszURL ? lpszURL : "";
  long flag = 0;
  const CString expanded = ExpandUrlPlaceholders(url, &flag);
  if (flag == -1) {
    if (pbCancel) *pbCancel = TRUE;
    // Target frame, headers and posted data are handed on, so a submitted form still arrives after
    // the address was changed. Null stands for no data.
    Navigate2(expanded, nFlags, lpszTargetFrameName, lpszHeaders,
              baPostedData.GetSize() ? baPostedData.GetData() : nullptr, (DWORD)baPostedData.GetSize());
    return;
  }
  const CString instead = HandleSchemeUrl(url, &flag);
  if (flag == -1) {
    if (pbCancel) *pbCancel = TRUE;
    if (!instead.IsEmpty()) Navigate2(instead, nFlags, lpszTargetFrameName, lpszHeaders);
  }
}

void CKqIEView::OnNavigateComplete2(LPCTSTR strURL) {
  // The control's own location is reported rather than strURL, because this event also comes for
  // frames inside the page.
  if (CKqHtmlManView* page = GetOwnerPage()) page->OnUrlChanged(GetLocationURL());
  CHtmlView::OnNavigateComplete2(strURL);
}

void CKqIEView::OnDocumentComplete(LPCTSTR lpszURL) {
  if (CWnd* parent = GetParent()) parent->SendMessage(kDocumentDone, 0, 0);
  CMoreHtmlView::OnDocumentComplete(lpszURL);
}

void CKqIEView::OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) {
  // Only this range of browser error codes leads to the default page; an HTTP status such as 404
  // lies outside it and goes to the base class.
  if (dwError >= 0x800C0002 && dwError <= 0x800C0501) {
    if (pbCancel) *pbCancel = TRUE;
    // Posted, not called, so the default page is loaded after the control has finished with this
    // event.
    PostMessage(TitleChangeMessage(), 0, 0);
    return;
  }
  CHtmlView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

void CKqIEView::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) {
  // Inside a dialog there are no tabs to open, so the base class decides.
  if (OwnerDialog()) {
    CHtmlView::OnNewWindow2(ppDisp, Cancel);
    return;
  }
  CWnd* parent = GetParent();
  if (!parent) return;
  auto* view = reinterpret_cast<CWnd*>(parent->SendMessage(kNewWindow, 0, 0));
  // The parent answers with a window pointer in the message result. Unless it is a live view of
  // this class, *ppDisp is left alone.
  auto* tab = view && ::IsWindow(view->GetSafeHwnd()) ? dynamic_cast<CKqIEView*>(view) : nullptr;
  // Handing over the new tab's automation object makes the control load the page there instead of
  // in a window of its own.
  if (tab && ppDisp) *ppDisp = tab->GetApplication();
}

void CKqIEView::OnTitleChange(LPCTSTR lpszText) {
  const CString title = lpszText ? lpszText : "";
  if (CKqHtmlManView* page = GetOwnerPage()) {
    CString caption = title;
    // A title of exactly 20 stays whole; a longer one is shortened and gets "...". Only the tab
    // caption is cut, and m_strTitle keeps the full text.
    if (caption.GetLength() > 20) {
      int length = 20;
      caption = AdjustStr(title, length) + "...";
    }
    page->SetTabItemText(caption, (long)(LONG_PTR)this);
  }
  // Stored before the message below, which passes the member's address; the receiver can read it
  // while the send lasts. OnStatusTextChange also compares against it.
  m_strTitle = title;
  if (CWnd* parent = GetParent())
    if (CWnd* grand = parent->GetParent()) grand->SendMessage(TitleChangeMessage(), 0, (LPARAM)&m_strTitle);
  CHtmlView::OnTitleChange(lpszText);
}

void CKqIEView::OnStatusTextChange(LPCTSTR lpszText) {
  // Texts that only say the page is loading or done, or that repeat the title, are emptied, so
  // m_strStatus keeps just the others.
  m_strStatus = lpszText ? lpszText : "";
  if (m_strStatus.Find("完毕") >= 0 || m_strStatus.Find("正在打开网页") >= 0 || m_strStatus.CompareNoCase(m_strTitle) == 0)
    m_strStatus.Empty();
}

// The control reports here whether back and forward are possible; the flags are kept for
// OnUpdateBackForward. Other command numbers change neither flag.
void CKqIEView::OnCommandStateChange(long nCommand, BOOL bEnable) {
  if (nCommand == CSC_NAVIGATEFORWARD) m_bCanGoForward = bEnable ? 1 : 0;
  else if (nCommand == CSC_NAVIGATEBACK) m_bCanGoBack = bEnable ? 1 : 0;
  CHtmlView::OnCommandStateChange(nCommand, bEnable);
}

// S_OK tells the control the menu has been dealt with, so none appears in a dialog; S_FALSE lets
// it show its own.
HRESULT CKqIEView::OnShowContextMenu(DWORD, LPPOINT, IUnknown*, LPDISPATCH) { return OwnerDialog() ? S_OK : S_FALSE; }

void CKqIEView::OnInitialUpdate() {
  if (!GetOffline()) SetOffline(TRUE);
}

int CKqIEView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // Normal view activation runs only when the window passed in is itself a view; otherwise 0 is
  // returned and this view is not made active.
  if (dynamic_cast<CView*>(pDesktopWnd)) return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  return 0;
}

void CKqIEView::OnBrowserCommand(UINT nID) {
  switch (nID) {
    case kBack: GoBack(); break;
    case kForward: GoForward(); break;
    case kStop: Stop(); break;
    case kRefresh: Refresh(); break;
    default: break;
  }
}

void CKqIEView::OnUpdateBackForward(CCmdUI* pCmdUI) {
  pCmdUI->Enable(pCmdUI->m_nID == kBack ? m_bCanGoBack : m_bCanGoForward);
}

// Gives "password", "text", or an empty string when the focus is outside the control or not in an
// edit window. PreTranslateMessage uses the empty result to tell that no field is being typed
// into.
CString CKqIEView::InputTypeAtCaret() const {
  // The page's form fields are child windows of the control: the one with the focus is
  // the field the caret is in.
  HWND focus = ::GetFocus();
  if (!focus || !::IsWindow(m_wndBrowser.m_hWnd) || !::IsChild(m_wndBrowser.m_hWnd, focus)) return CString();
  char cls[64] = {0};
  ::GetClassNameA(focus, cls, sizeof cls);
  if (::lstrcmpiA(cls, "Edit") != 0) return CString();
  return (::GetWindowLongA(focus, GWL_STYLE) & ES_PASSWORD) ? "password" : "text";
}

BOOL CKqIEView::PreTranslateMessage(MSG* pMsg) {
  const UINT m = pMsg->message;
  // The range covers the keyboard messages from key down up to 0x109; input outside it skips the
  // shortcuts.
  if (m >= WM_KEYDOWN && m <= 0x109) {
    const WPARAM key = pMsg->wParam;
    // In a dialog Escape cancels it. Elsewhere only the key press goes back a page; the release is
    // swallowed too, so it does not count as a second step.
    if (key == VK_ESCAPE && m != WM_CHAR) {
      if (CWnd* dialog = OwnerDialog()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
      else if (m == WM_KEYDOWN)
        if (CKqHtmlManView* page = GetOwnerPage()) page->OnBack(1);
      return TRUE;
    }
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    // Ctrl+N opens the current address in a new tab supplied by the parent; wParam 1 sets this
    // request apart from the 0 sent by OnNewWindow2.
    if (m == WM_KEYDOWN && key == 'N' && ctrl) {
      BYTE state[256];
      ::GetKeyboardState(state);
      CWnd* parent = GetParent();
      auto* view = parent ? reinterpret_cast<CWnd*>(parent->SendMessage(kNewWindow, 1, 0)) : nullptr;
      if (auto* tab = view ? dynamic_cast<CKqIEView*>(view) : nullptr) tab->Navigate2(GetLocationURL());
      // Control is marked as released in the thread's key state, so the next key is not read as
      // another Ctrl shortcut.
      state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
      ::SetKeyboardState(state);
      return TRUE;
    }
    if (m == WM_KEYDOWN && key == 'X' && ctrl && shift) {
      BYTE state[256];
      ::GetKeyboardState(state);
      // The lines after this call use only local data, so they do not depend on what closing does
      // to the view.
      if (CKqHtmlManView* page = GetOwnerPage()) page->CloseOrBlank();
      state[VK_SHIFT] = state[VK_LSHIFT] = state[VK_RSHIFT] = 0;
      ::SetKeyboardState(state);
      return TRUE;
    }
    // With the block off, a character typed outside a field goes to the active child frame and is
    // kept from the page. Inside a field, or with the block on, it goes the normal way.
    if (m == WM_CHAR && InputTypeAtCaret().IsEmpty() && !g_bBlockPageKeyboardWizard) {
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
      return TRUE;
    }
    return CHtmlView::PreTranslateMessage(pMsg);
  }
  if (m == WM_RBUTTONUP) {
    CMenu menu;
    if (menu.CreatePopupMenu()) {
      menu.AppendMenu(MF_STRING | (g_bBlockPageKeyboardWizard ? MF_CHECKED : 0), kBlockMenuItem, "屏蔽页面键盘精灵");
      CPoint pt;
      ::GetCursorPos(&pt);
      // The menu returns the chosen item, and choosing it flips the shared flag, so the change
      // applies to every open view. Closing the menu without a choice changes nothing.
      if (TrackExtPopupMenu(this, &menu, pt.x, pt.y, 0xE81, 1) == kBlockMenuItem)
        g_bBlockPageKeyboardWizard = !g_bBlockPageKeyboardWizard;
    }
    // The button release is consumed even if no menu could be created, so the control does not
    // receive it.
    return TRUE;
  }
  return CHtmlView::PreTranslateMessage(pMsg);
}
