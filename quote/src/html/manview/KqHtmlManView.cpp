/*
 * Runs a page of browser tabs under a tool bar. Tool bar buttons, the tab menu and the keyboard
 * end as calls on the active tab, which GetActiveBrowser finds and which can be null. Addresses
 * come in through Navigate, which drops a repeat of the current one, or OpenUrl, which does not;
 * both make a tab when there is none. SetSize is the single place where bar, address box and
 * active tab are positioned, so a change to what is visible has to be followed by it. The end of
 * the code wraps such a page in an adapter for the information view and publishes the factory that
 * makes it.
 */
#include "html/manview/KqHtmlManView.h"

#include "info/browser/KqDialogFavHis.h"
#include "info/browser/KqIERelationStrSetDlg.h"
#include "info/notice/DlgPrompt.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"

#include <Log.h>
#include <MenucaseManager.h>
#include <ZetMenu.h>
#include <afxext.h>
#include <afxdisp.h>
#include <exdisp.h>
#include <win/shellfolder.h>

#include <algorithm>
#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/MarketMenus.h"
#include "html/ietab/KqIEView.h"
#include "kr/paths.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewInfo.h"

IMPLEMENT_DYNCREATE(CKqHtmlManView, CKqTabManagerView)

BEGIN_MESSAGE_MAP(CKqHtmlManView, CKqTabManagerView)
  ON_COMMAND_RANGE(CKqIEView::kBack, CKqIEView::kRefresh, &CKqHtmlManView::OnBrowserCommand)
  ON_COMMAND_RANGE(CKqHtmlManView::kCmdFavorites, CKqHtmlManView::kCmdAddFavorite, &CKqHtmlManView::OnBrowserCommand)
  ON_COMMAND_RANGE(CKqHtmlManView::kCmdGo, CKqHtmlManView::kCmdMenu, &CKqHtmlManView::OnBrowserCommand)
  ON_UPDATE_COMMAND_UI_RANGE(CKqIEView::kBack, CKqIEView::kRefresh, &CKqHtmlManView::OnUpdateBrowserCommand)
  ON_COMMAND(CKqHtmlManView::kCmdFavoritesDialog, &CKqHtmlManView::OpenFavoritesDialog)
  ON_MESSAGE(CKqIEView::kNewWindow, &CKqHtmlManView::OnNewBrowserWindow)
  ON_MESSAGE(CKqIEView::kDocumentDone, &CKqHtmlManView::OnTabDocumentDone)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CZetComboBoxEx, CComboBoxEx)
  ON_CONTROL_REFLECT(CBN_EDITUPDATE, &CZetComboBoxEx::OnEditUpdate)
  ON_CONTROL_REFLECT(CBN_SELENDOK, &CZetComboBoxEx::OnSelEndOk)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CZetComboBoxEx::OnSelChange)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, &CZetComboBoxEx::OnDropDown)
END_MESSAGE_MAP()

namespace {

constexpr char kWaitCaption[] = "请稍候……";
// Bits of the view style. The strip takes height in SetSize only with both of the first two set;
// the first also decides whether the tab menu offers closing. The third makes ShowBlockMenu show
// the tab menu on workspace pages.
constexpr DWORD kStyleTabs = 16, kStyleTabsShown = 8, kStyleMenuAsTab = 0x20000;
// A frame with this page id does not count as workspace in ShowBlockMenu and gets the full menu.
constexpr int kSplitPage = 26043;
constexpr UINT kBackCommandId = 30002;

// Gives an empty string for a missing file, section or key. A value longer than the buffer comes
// back cut to 2047 characters.
CString ProfileText(const CString& file, const char* section, const char* key) {
  char buf[2048] = {0};
  ::GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  return buf;
}

struct Favourite {
  CString caption;
  CString url;
};

}  // namespace

CString ReadShortcutUrl(const CString& path) {
  CString url = ProfileText(path, "DEFAULT", "BASEURL");
  // An empty BASEURL counts as a missing one; with neither key filled the result is empty.
  if (url.IsEmpty()) url = ProfileText(path, "InternetShortcut", "URL");
  return url;
}

// Starts without the tab style, so until it is set SetSize leaves no room for a strip and the tab
// menu ends before its last two entries.
CKqHtmlManView::CKqHtmlManView() { RemoveViewStyle(kStyleTabs, 0); }
CKqHtmlManView::~CKqHtmlManView() = default;

// Creation fails only when the base class fails. The tool bar and the address box are optional,
// which is why later code tests their windows before using them.
int CKqHtmlManView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CKqTabManagerView::OnCreate(lpcs) == -1) return -1;
  if (m_wndToolBar.Create("", this, kToolBarId, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CBRS_TOP) && m_wndToolBar.LoadToolBar(kToolBarId)) {
    m_wndToolBar.ShowButtonTexts(TRUE);
    // Its buttons are this page's commands, whatever view the frame has active.
    m_wndToolBar.SetOwner(this);
    // Placed on its slot at each layout; made wide enough for its edit from the start.
    const CRect rc(0, 0, 300, 120);
    if (m_wndAddress.Create(0x40000042 | WS_VSCROLL, rc, &m_wndToolBar, kAddressId)) {
      // Without the pictures the box still works, so a failure here skips just the image.
      if (m_imgAddress.Create(kAddressImages, 16, 0, RGB(0x80, 0x80, 0x00))) {
        m_wndAddress.SetImageList(&m_imgAddress);
        // The page picture stands beside whatever address the box shows.
        COMBOBOXEXITEM field{};
        // The mask names the two image fields alone. Both are zero from the initialiser, so the
        // first picture serves for the normal and the selected state and the text is left as it
        // is.
        field.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        // Index -1 means the item shown in the edit part, not one in the list.
        field.iItem = -1;
        m_wndAddress.SetItem(&field);
      }
      // Zero asks for the largest limit the control allows, not for an empty box; long addresses
      // would otherwise be cut while typing.
      m_wndAddress.LimitText(0);
      // Ties the box to the slot of its command id. SetSize looks up the same slot by the same id,
      // so the tool bar resource must contain it.
      m_wndToolBar.SetButtonCtrl(m_wndToolBar.CommandToIndex(kAddressId), &m_wndAddress);
    }
  }
  return 0;
}

// A scroll view needs its mapping mode and sizes set before it is drawn; zero sizes leave the page
// itself nothing to scroll.
void CKqHtmlManView::OnInitialUpdate() { SetScrollSizes(MM_TEXT, CSize(0, 0)); }

void CKqHtmlManView::OnDraw(CDC* pDC) {
  // An active browser covers the page, so the black ground is painted only while there is none.
  if (GetActiveBrowser() || !pDC) return;
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(rc, RGB(0, 0, 0));
  pDC->SetBkMode(TRANSPARENT);
}

void CKqHtmlManView::OnSize(UINT nType, int cx, int cy) {
  CKqTabManagerView::OnSize(nType, cx, cy);
  // SetSize takes no notice of its arguments and reads the page's present rectangle, so callers
  // pass an empty rectangle and -1.
  SetSize(CRect(), -1);
}

// Adds up in top the height that strip and bar take and gives the active tab the rest. With no
// strip, a bar 30 high and a page 400 high, the tab starts 30 below the page's top and is 370
// high. Other tabs are not touched; they get their size in the layout that finds them active.
void CKqHtmlManView::SetSize(CRect, int) {
  if (!m_hWnd) return;
  CRect rc;
  GetPageClientRect(rc);
  int top = 0;
  if (IsViewStyle(kStyleTabs) && GetTabStrip() && IsViewStyle(kStyleTabsShown)) {
    CRect strip;
    GetTabStrip()->GetWindowRect(&strip);
    top = strip.Height();
  }
  // IsWindowVisible is also false while a parent window is hidden, so a layout run at such a time
  // counts no height for the bar.
  if (::IsWindow(m_wndToolBar.m_hWnd) && m_wndToolBar.IsWindowVisible()) {
    m_wndToolBar.MoveWindow(0, rc.top, rc.right, kToolBarHeight);
    // The button rectangles read below depend on the bar's width, so the bar is laid out at its
    // new size first.
    m_wndToolBar.RecalcLayout();
    const int slot = m_wndToolBar.CommandToIndex(kAddressId);
    if (slot >= 0 && ::IsWindow(m_wndAddress.m_hWnd)) {
      // The box runs from its slot to the bar's end, short of the overflow button when the
      // bar has one.
      const CRect b = m_wndToolBar.ButtonRect(slot), overflow = m_wndToolBar.GetOverflowRect();
      int left = b.left, right = rc.right;
      // With the slot at 200, the page's right edge at 600 and an overflow button 12 wide, the box
      // runs from 203 to 568.
      if (!overflow.IsRectEmpty()) left = b.left + 3, right = rc.right - 20 - overflow.Width();
      CRect box;
      m_wndAddress.GetWindowRect(&box);
      // A box narrower than the smallest cell is hidden instead of squeezed; a later layout with
      // more room shows it again. When shown it keeps its own height and is centred on its button:
      // 22 high on a button of 26, it starts 2 below the button's top.
      if (right - left >= kr::controlbars::kMinWindowCell)
        ::SetWindowPos(m_wndAddress.m_hWnd, HWND_TOP, left, b.top + (b.Height() - box.Height()) / 2, right - left,
                       box.Height(), SWP_SHOWWINDOW);
      else
        m_wndAddress.ShowWindow(SW_HIDE);
      m_wndToolBar.RecalcLayout();
    }
    CRect bar;
    m_wndToolBar.GetWindowRect(&bar);
    top += bar.Height();
  }
  if (CView* view = GetActiveTabView(); view && ::IsWindow(view->m_hWnd)) {
    // The height stops at zero when strip and bar need more than the page has.
    view->MoveWindow(0, rc.top + top, rc.Width() + 2, std::max(0, (int)rc.Height() - top));
    view->ShowWindow(SW_SHOW);
    CRect w;
    view->GetWindowRect(&w);
    // MoveWindow brings no WM_SIZE when the size stays the same, as for a tab that was hidden and
    // comes back. Sending it here makes the tab lay out its contents at every pass.
    view->SendMessage(WM_SIZE, SIZE_MAXSHOW, MAKELPARAM(w.Width(), w.Height()));
  }
}

// Null when there is no tab or the active one is not a browser; callers have to test for it.
CKqIEView* CKqHtmlManView::GetActiveBrowser() const { return dynamic_cast<CKqIEView*>(GetActiveTabView()); }

// Makes a tab with a waiting caption. Null means the view could not be made, and then no tab item
// has been added either.
CKqIEView* CKqHtmlManView::NewTab(int bActivate) {
  auto* view = dynamic_cast<CKqIEView*>(CreateTabView(RUNTIME_CLASS(CKqIEView)));
  if (!view) return nullptr;
  // The view must be initialised before its item is added and it can become active.
  view->OnInitialUpdate();
  AddTabItem(kWaitCaption, (long)(INT_PTR)view, -1, bActivate, kTabFlags);
  // The first tab is activated even when the caller did not ask, since a page with tabs but no
  // active one would leave GetActiveBrowser null.
  if (bActivate || GetTabCount() == 1) ActivateTabWnd(view);
  return view;
}

// An empty or null address is replaced by the current one and then dropped as a repeat, so it
// loads nothing, though it can still create the first tab. The comparison ignores case. To load
// the same address again use OpenUrl or the refresh command.
void CKqHtmlManView::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszPostData,
                              LPCTSTR lpszHeaders, int) {
  CKqIEView* tab = GetActiveBrowser();
  if (!tab && !(tab = NewTab(1))) return;
  CString address = lpszURL ? lpszURL : "";
  const CString current = tab->GetLocationURL();
  if (address.IsEmpty()) address = current;
  if (address.IsEmpty() || address.CompareNoCase(current) == 0) return;
  // The post data is measured as text, so it ends at its first zero byte.
  const DWORD post = lpszPostData ? (DWORD)strlen(lpszPostData) : 0;
  tab->Navigate2(address, dwFlags, lpszTargetFrameName, lpszHeaders, (LPVOID)lpszPostData, post);
}

// Goes to the address even when the tab already shows it, so pressing Enter again in the address
// box navigates again.
void CKqHtmlManView::OpenUrl(LPCTSTR lpszURL) {
  CKqIEView* tab = GetActiveBrowser();
  if (!tab && !(tab = NewTab(1))) return;
  tab->Navigate2(lpszURL ? lpszURL : "");
}

void CKqHtmlManView::ShowToolBar(int bShow) {
  m_bShowToolBar = bShow;
  if (::IsWindow(m_wndToolBar.m_hWnd)) m_wndToolBar.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  // Showing or hiding the bar changes the room for the tab, so the layout has to run again.
  SetSize(CRect(), -1);
}

// Answers a tab's request for a new window with the new view, or 0 when none could be made. The
// tab comes to the front when wParam is not zero or the user's setting asks for it; otherwise the
// tab that was selected before is activated again.
LRESULT CKqHtmlManView::OnNewBrowserWindow(WPARAM wParam, LPARAM) {
  // Read before NewTab, because adding an item can move the selection.
  int selected = GetTabStrip() ? GetTabStrip()->GetCurSel() : -1;
  if (selected < 0 && GetTabCount() > 0) selected = 0;
  CKqIEView* view = NewTab(wParam != 0 || IsActiveNewWnd());
  if (!view) return 0;
  // On a page that had no tabs selected is still -1, and the new tab stays active.
  if (!(wParam != 0 || IsActiveNewWnd()) && selected >= 0) ActivateTab(selected);
  // The cast to CWnd* comes first so that the receiver can turn the number back into a CWnd*
  // without a wrong base offset.
  return (LRESULT)(CWnd*)view;
}

void CKqHtmlManView::OnUrlChanged(const CString& address) {
  // The tool bar stays as the page's owner asked (ShowToolBar): hidden after every completed
  // navigation, an information page lost its page menu and address box until its next
  // layout showed them again.
  if (!::IsWindow(m_wndAddress.m_hWnd)) return;
  CString shown = address;
  shown.MakeUpper();
  shown.Replace('/', '\\');
  shown.Replace("%20", " ");
  CString start = CKqIEView::DefaultPagePath();
  start.Replace('/', '\\');
  if (!start.IsEmpty() && shown.Find(start) >= 0) return;  // the local start page stays out of the box
  m_wndAddress.SetWindowText(address);
  // Gets the address as the browser gave it; the changed copy served the comparison alone.
  LearnRelationString(address);
}

// Puts "%s" in place of the first occurrence of the instrument's code: with code 600000,
// "page?c=600000&t=1" is kept as "page?c=%s&t=1". A page whose relation string is empty does not
// learn, so one must first come from the dialog or from a stored page. An address without the code
// leaves the old string as it is.
void CKqHtmlManView::LearnRelationString(const CString& address) {
  if (m_strRelationString.IsEmpty()) return;
  const CString code = GetPageInfo() ? GetPageInfo()->GetCode() : CString();
  if (code.IsEmpty()) return;
  const int at = address.Find(code);
  if (at < 0) return;
  m_strRelationString = address.Left(at) + "%s" + address.Mid(at + code.GetLength());
}

// A tab that the base class does not close is emptied instead, so the command has a visible effect
// either way.
void CKqHtmlManView::CloseOrBlank() {
  if (!CloseActiveTab())
    if (CKqIEView* tab = GetActiveBrowser()) tab->Navigate2("about:blank");
}

// The common end of tool bar commands and of Enter in the address box. Commands that need a tab do
// nothing without one, while going to an address makes the tab it needs.
void CKqHtmlManView::OnBrowserCommand(UINT nID) {
  CKqIEView* tab = GetActiveBrowser();
  switch (nID) {
    case CKqIEView::kBack: if (tab) tab->GoBack(); break;
    case CKqIEView::kForward: if (tab) tab->GoForward(); break;
    case CKqIEView::kStop: if (tab) tab->Stop(); break;
    case CKqIEView::kRefresh: if (tab) tab->Refresh(); break;
    case kCmdFavorites: ShowFavoritesMenu(); break;
    case kCmdAddFavorite:
      if (tab) AddFavorite(tab->GetLocationURL(), tab->GetTitleText());
      break;
    case kCmdGo: {
      CString text;
      if (::IsWindow(m_wndAddress.m_hWnd)) m_wndAddress.GetWindowText(text);
      if (!text.IsEmpty()) OpenUrl(text);
      break;
    }
    // The numbers are placeholders: ShowBlockMenu ignores its arguments and the menu opens at the
    // cursor.
    case kCmdMenu: ShowBlockMenu(0, -1, -1); break;
    default: break;
  }
}

void CKqHtmlManView::OnUpdateBrowserCommand(CCmdUI* pCmdUI) {
  // Back and forward follow the flags kept by the tab; stop and refresh just need a tab.
  CKqIEView* tab = GetActiveBrowser();
  if (pCmdUI->m_nID == CKqIEView::kBack) pCmdUI->Enable(tab && tab->m_bCanGoBack);
  else if (pCmdUI->m_nID == CKqIEView::kForward) pCmdUI->Enable(tab && tab->m_bCanGoForward);
  else pCmdUI->Enable(tab != nullptr);
}

// ---- favourites ----------------------------------------------------------------------------

CString CKqHtmlManView::FavoritesFolder() {
  char path[MAX_PATH] = {0};
  if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_FAVORITES, TRUE)) return CString();
  CString folder = path;
  // The result ends in a separator, so callers can append a file name directly.
  if (folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
  return folder;
}

// An empty result means that there is no folder, no address, or that the file could not be
// written.
CString CKqHtmlManView::AddFavorite(const CString& address, const CString& title) {
  const CString folder = FavoritesFolder();
  if (folder.IsEmpty() || address.IsEmpty()) return CString();
  CString name = title.IsEmpty() ? address : title;
  // Characters a file name cannot hold become underscores, one for one: the title "A/B: C?" gives
  // "A_B_ C_".
  for (int i = 0; i < name.GetLength(); ++i)
    if (strchr("\\/:*?\"<>|\r\n\t", name[i])) name.SetAt(i, '_');
  name.Trim();
  // A title of blanks alone ends as "_", and ".net" as "_.net".
  if (name.IsEmpty() || name[0] == '.') name = "_" + name;
  CString path = folder + name + ".url";
  // Looks for a free name, counting from 2: when "News.url" is there the next try is
  // "News(2).url".
  for (int n = 2; ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; ++n) path.Format("%s%s(%d).url", (LPCTSTR)folder, (LPCTSTR)name, n);
  CString url = address;
  // A line break inside the address would end the URL line early and start another entry in the
  // file.
  url.Remove('\r');
  url.Remove('\n');
  const std::string text = std::string("[InternetShortcut]\r\nURL=") + (LPCTSTR)url + "\r\n";
  if (!kr::WriteFileAtomically((LPCTSTR)path, text)) return CString();
  return path;
}

// Menu ids and pUrls grow together: an entry's address is at its id minus one, so nFirst must
// equal the number of addresses already in pUrls. With one subfolder of two shortcuts and three
// beside it, the subfolder takes ids 1 and 2, the others 3 to 5, and the result is 5.
int CKqHtmlManView::BuildFavoritesMenu(CString folder, int nFirst, CMenu* pMenu, CStringArray* pUrls) {
  if (folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
  std::vector<Favourite> files;
  std::vector<CString> folders;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(folder + "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      CString name = fd.cFileName;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (name != "." && name != "..") folders.push_back(name);
        continue;
      }
      if (fd.dwFileAttributes & 0x16) continue;
      if (name.GetLength() < 4 || name.Right(4) != ".url") continue;  // the extension as written
      files.push_back({name.Left(name.GetLength() - 4), ProfileText(folder + name, "InternetShortcut", "URL")});
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  // Everything is gathered before anything is added, since FindNextFile promises no order and
  // subfolders have to come before the shortcuts.
  std::sort(files.begin(), files.end(), [](const Favourite& a, const Favourite& b) { return a.caption.CompareNoCase(b.caption) < 0; });
  std::sort(folders.begin(), folders.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  int index = nFirst;
  for (const CString& sub : folders) {
    CMenu popup;
    if (!popup.CreatePopupMenu()) continue;
    const int next = BuildFavoritesMenu(folder + sub, index, &popup, pUrls);
    // An unchanged index means no shortcut at any depth below; the popup is then destroyed with
    // its local object and no empty submenu appears.
    if (next == index) continue;
    index = next;
    // Detach hands the popup to the menu it is added to. Kept in the local object, it would be
    // destroyed at the end of this round while still in use.
    pMenu->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)popup.Detach(), sub);
  }
  for (const Favourite& f : files) {
    pMenu->AppendMenu(MF_STRING, (UINT_PTR)(++index), f.caption);
    pUrls->Add(f.url);
  }
  return index;
}

// Gives the chosen command id, with 0 for a menu closed without a choice. A function set in
// TrackMenu replaces the display altogether.
UINT CKqHtmlManView::Track(CMenu* pMenu) {
  if (TrackMenu) return TrackMenu(this, pMenu);
  CPoint pt;
  ::GetCursorPos(&pt);
  return TrackExtPopupMenu(this, pMenu, pt.x, pt.y, 0xE81, 1);
}

void CKqHtmlManView::ShowFavoritesMenu() {
  const CString folder = FavoritesFolder();
  if (folder.IsEmpty()) return;
  CMenu items, outer;
  CStringArray urls;
  if (!items.CreatePopupMenu() || !outer.CreatePopupMenu()) return;
  BuildFavoritesMenu(folder, 0, &items, &urls);
  // The outer menu has a single entry, and the favourites open as its popup.
  outer.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)items.Detach(), "新建");
  const UINT chosen = Track(&outer);
  // Ids start at 1, so 0 opens nothing and id 3 opens the address at index 2.
  if (chosen >= 1 && (INT_PTR)chosen <= urls.GetSize()) OpenUrl(urls[(INT_PTR)chosen - 1]);
}

// ---- menus -----------------------------------------------------------------------------------

const CKqHtmlManView::MenuEntry* CKqHtmlManView::TabMenuEntries(int* count) {
  // The ids are what RunTabMenuCommand switches on. The closing entry and the separator before it
  // must stay last, because BuildTabMenu drops them by count.
  static const MenuEntry entries[] = {
      {"后退(&B)", 1},  {"前进(&F)", 2}, {nullptr, -1},         {"停止(&P)", 3},    {"刷新(&R)", 4},
      {nullptr, -1},    {"复制(&C)", 17}, {"打印", 6},           {"另存为(&A)...", 7}, {nullptr, -1},
      {"字体大小(&X)", -2}, {nullptr, -1}, {"总是激活最后一个窗口(&W)", 16}, {nullptr, -1}, {"关闭(&C)", 10},
  };
  *count = (int)(sizeof entries / sizeof entries[0]);
  return entries;
}

const CKqHtmlManView::MenuEntry* CKqHtmlManView::ZoomMenuEntries(int* count) {
  // The id carries the zoom level as 15 minus id: 15 is level 0, the smallest, and 11 is level 4,
  // the largest.
  static const MenuEntry entries[] = {{"最小(&A)", 15}, {"较小(&S)", 14}, {"中(&M)", 13}, {"较大(&L)", 12}, {"最大(&G)", 11}};
  *count = 5;
  return entries;
}

// Fills two menus that the caller passes empty. FALSE means that there is no browser or a menu
// could not be made.
BOOL CKqHtmlManView::BuildTabMenu(CMenu& menu, CMenu& zoom) {
  CKqIEView* tab = GetActiveBrowser();
  if (!tab || !menu.CreatePopupMenu() || !zoom.CreatePopupMenu()) return FALSE;
  VARIANT level;
  ::VariantInit(&level);
  // Asks the browser for its present zoom without setting it. If no integer comes back, no size
  // gets a check mark.
  tab->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &level);
  int n = 0;
  const MenuEntry* z = ZoomMenuEntries(&n);
  for (int i = 0; i < n; ++i)
    zoom.AppendMenu(MF_STRING | (level.vt == VT_I4 && level.lVal == 15 - z[i].id ? MF_CHECKED : 0), z[i].id, z[i].caption);
  const MenuEntry* e = TabMenuEntries(&n);
  const int shown = IsViewStyle(kStyleTabs) ? n : n - 2;
  for (int i = 0; i < shown; ++i) {
    // The submenu entry detaches zoom, so from then on the font sizes belong to menu and the
    // caller's zoom object is empty.
    if (e[i].id == -1) menu.AppendMenu(MF_SEPARATOR);
    else if (e[i].id == -2) menu.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)zoom.Detach(), e[i].caption);
    else {
      UINT flags = MF_STRING;
      if ((e[i].id == 1 && !tab->m_bCanGoBack) || (e[i].id == 2 && !tab->m_bCanGoForward)) flags |= MF_GRAYED;
      if (e[i].id == 16 && IsActiveNewWnd()) flags |= MF_CHECKED;
      menu.AppendMenu(flags, e[i].id, e[i].caption);
    }
  }
  return TRUE;
}

// Ids outside the table, among them the 0 of a menu closed without a choice, do nothing.
void CKqHtmlManView::RunTabMenuCommand(UINT id) {
  CKqIEView* tab = GetActiveBrowser();
  if (!tab) return;
  switch (id) {
    case 1: tab->GoBack(); break;
    case 2: tab->GoForward(); break;
    case 3: tab->Stop(); break;
    case 4: tab->Refresh(); break;
    case 6: tab->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT); break;
    case 7: tab->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT); break;
    case 10: CloseOrBlank(); break;
    case 16:
      // Flips the setting and stores it in the profile at once; OnNewBrowserWindow asks for it at
      // the next new window.
      m_bActiveNewWnd = !m_bActiveNewWnd;
      if (AfxGetApp()) AfxGetApp()->WriteProfileInt("ZetViewTab", "ActiveNewWnd", m_bActiveNewWnd);
      break;
    case 17: tab->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0); break;
    default:
      // The inverse of the menu's numbering: id 13 sets level 2.
      if (id >= 11 && id <= 15) {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = 15 - (long)id;
        tab->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &v, nullptr);
      }
      break;
  }
}

LRESULT CKqHtmlManView::OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) {
  // The base class goes first, and the tab menu is built only if it did not take the click.
  if (CKqTabManagerView::OnCoolTabRButtonUp(wParam, lParam) || !GetActiveBrowser()) return 0;
  CMenu menu, zoom;
  if (!BuildTabMenu(menu, zoom)) return 0;
  RunTabMenuCommand(Track(&menu));
  return 1;
}

void CKqHtmlManView::EditRelationString() {
  // The dialog edits this copy, so leaving it other than by OK changes nothing on the page.
  IERelationString pair{m_strRelationName, m_strRelationString};
  CKqIERelationStrSetDlg dialog(this);
  dialog.m_pRelation = &pair;
  if (dialog.DoModal() != IDOK) return;
  m_strRelationName = pair.name;
  m_strRelationString = pair.text;
}

void CKqHtmlManView::ShowBlockMenu(UINT, int, int) {
  // Inside a notice window the page has no menu.
  for (CWnd* up = GetParent(); up; up = up->GetParent())
    if (dynamic_cast<CDlgPrompt*>(up)) return;
  CKqChildFrame* frame = GetActiveChildFrame();
  // Without an active frame the page counts as outside the workspace.
  const bool workspace = frame && frame->GetPageId() != kSplitPage;
  if (workspace && IsViewStyle(kStyleMenuAsTab)) {
    CMenu menu, zoom;
    if (BuildTabMenu(menu, zoom)) RunTabMenuCommand(Track(&menu));
    return;
  }
  // The tab menu's first popup: all of it on a split page or outside the workspace, only
  // its first entry ("返回") on a workspace page. "收藏与历史..." is the way to the
  // favourites and history panel in both.
  CMenu loaded, own;
  CMenu* popup = nullptr;
  // The popup belongs to loaded, which therefore has to live until the menu has been tracked. The
  // resource manager is tried first, then the ordinary resources.
  if ((g_ResManager.LoadMenuFromRes(&loaded, kTabMenu) || loaded.LoadMenu(kTabMenu)) && loaded.GetSubMenu(0))
    popup = loaded.GetSubMenu(0);
  // Without the resource a menu with just the back entry takes its place, and the steps below work
  // on it in the same way.
  if (!popup) {
    if (!own.CreatePopupMenu()) return;
    own.AppendMenu(MF_STRING, kBackCommandId, "返回\tEsc");
    popup = &own;
  }
  if (workspace) {
    while (popup->GetMenuItemCount() > 1) popup->DeleteMenu(1, MF_BYPOSITION);
  } else {
    if (CZetMenu* modules = BuildSplitUnitPopupMenu())
      popup->InsertMenu(2, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)modules->GetSafeHmenu(), "插入内容");
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING, kRelationCommandId, "设置关联字串...");
  }
  popup->AppendMenu(MF_SEPARATOR);
  popup->AppendMenu(MF_STRING, kCmdFavoritesDialog, "收藏与历史...");
  // The page handles its own commands here. On a workspace page only back remains besides them;
  // elsewhere any other choice goes to the frame.
  const UINT chosen = Track(popup);
  if (chosen == kCmdFavoritesDialog) {
    OpenFavoritesDialog();
  } else if (workspace) {
    if (chosen == kBackCommandId) OnBack(1);
  } else if (chosen == kRelationCommandId) {
    EditRelationString();
  } else if (chosen && frame) {
    // The split view the page sits in becomes the frame's active view first.
    for (CWnd* up = GetParent(); up && !dynamic_cast<CSplitterWnd*>(up); up = up->GetParent())
      if (auto* split = dynamic_cast<CKqSplitViewBase*>(up)) {
        // A frame offers commands to its active view first, so the split view must be active
        // before the command is sent. The search ends at the nearest splitter window.
        frame->SetActiveView(split, TRUE);
        break;
      }
    frame->SendMessage(WM_COMMAND, chosen, 0);
  }
}

// When the panel object exists but its window is gone, the same object is given a new window.
void CKqHtmlManView::OpenFavoritesDialog() {
  if (g_pDialogFavHis && ::IsWindow(g_pDialogFavHis->m_hWnd)) {
    g_pDialogFavHis->ShowWindow(SW_SHOW);
    return;
  }
  if (!g_pDialogFavHis) g_pDialogFavHis = new CKqDialogFavHis(this, nullptr);
  const CString folder = FavoritesFolder();
  if (folder.IsEmpty()) return;
  g_pDialogFavHis->m_strFavPath = folder;
  if (g_pDialogFavHis->Create(CKqDialogFavHis::IDD, nullptr)) g_pDialogFavHis->ShowWindow(SW_SHOW);
}

BOOL CKqHtmlManView::PreTranslateMessage(MSG* pMsg) {
  // The range takes in key-down, key-up and character messages.
  if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x109) {
    HWND focus = ::GetFocus();
    // While the user types, the focus is normally in the edit window inside the combo, so children
    // count as well.
    const bool inBox = ::IsWindow(m_wndAddress.m_hWnd) && (focus == m_wndAddress.m_hWnd || ::IsChild(m_wndAddress.m_hWnd, focus));
    if (pMsg->wParam == VK_RETURN && inBox) {
      // The address is opened on key-down alone, so one press navigates once; the character and
      // key-up messages of Enter are swallowed too.
      if (pMsg->message == WM_KEYDOWN) OnBrowserCommand(kCmdGo);
      return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE && pMsg->message == WM_KEYDOWN) {
      OnBack(1);
      return TRUE;
    }
  }
  return CKqTabManagerView::PreTranslateMessage(pMsg);
}

CString CKqHtmlManView::GetTitle() {
  CKqIEView* tab = GetActiveBrowser();
  return tab ? tab->GetTitleText() : CString();
}

// Reading must follow the order of writing: base class data, address, relation name, relation
// string.
void CKqHtmlManView::SerializeEx(CArchive& ar) {
  CKqTabManagerView::SerializeEx(ar);
  if (ar.IsStoring()) {
    CKqIEView* tab = GetActiveBrowser();
    ar << (tab ? tab->GetLocationURL() : CString()) << m_strRelationName << m_strRelationString;
  } else {
    CString address;
    ar >> address;
    // An empty stored address loads nothing. The strings are read afterwards and replace those the
    // page held.
    Navigate(address);
    ar >> m_strRelationName >> m_strRelationString;
  }
}

// ---- the information page's browser ---------------------------------------------------------

namespace {

// Passes the information view's calls on to the page. It borrows the page, so it must not be used
// after the page's window has gone.
class InfoPageBrowser : public IInfoBrowser {
 public:
  explicit InfoPageBrowser(CKqHtmlManView* page) : m_page(page) {}
  ~InfoPageBrowser() override = default;  // the window's end deletes the view
  CWnd* Window() override { return m_page; }
  void Navigate(const CString& address) override { m_page->Navigate(address); }
  void ShowAddressBar(int bShow) override { m_page->ShowToolBar(bShow); }
  // This is the relation string, with "%s" where the code goes.
  CString AddressTemplate() override { return m_page->GetRelationString(); }
  // Copied into the page's own info, where LearnRelationString looks for the code. The page must
  // have such an object.
  void SetPageInfo(const PageViewInfo& info) override { *m_page->GetPageInfo() = info; }
  void SerializeEx(CArchive& ar) override { m_page->SerializeEx(ar); }

 private:
  CKqHtmlManView* m_page;
};

// Gives null when the view has no window yet or the page cannot be created. The page starts with
// an empty rectangle and has no size until it is laid out.
IInfoBrowser* MakeInfoPageBrowser(CViewInfo* pView) {
  if (!pView || !::IsWindow(pView->GetSafeHwnd())) return nullptr;
  auto* page = new CKqHtmlManView;
  if (!page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pView, CViewInfo::kBrowserId, nullptr)) {
    Log::warn("the information page's browser page could not be made");
    return nullptr;
  }
  // The page is created directly and not by a document template's frame, so its initial update is
  // called by hand.
  page->OnInitialUpdate();
  return new InfoPageBrowser(page);
}

}  // namespace

namespace kr::quote::html {
// Sets the factory at each call, but the frame's hook only when it is still empty, so one
// installed earlier stays.
void InstallInfoPageBrowser() {
  CViewInfo::MakeBrowser = &MakeInfoPageBrowser;
  // The frame's addresses for the information page (a chosen favourite or history entry,
  // a finder's web address) go to this browser.
  ShellViewHooks& hooks = GetShellViewHooks();
  if (!hooks.openInBrowser)
    hooks.openInBrowser = [](CView* view, const CString& address, int flag) {
      // A view of another type is ignored.
      if (auto* info = dynamic_cast<CViewInfo*>(view)) info->OpenInBrowser(address, flag);
    };
}
}  // namespace kr::quote::html
