// CViewInfo: the children, their layout, the modes, the keys and the category tabs.
#include "pages/views/ViewInfo.h"

#include <afxcmn.h>

#include <algorithm>
#include <cstring>

#include <WidgetryMessages.h>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "info/dialogs/KqDlgZiXunSetting.h"
#include "info/text/InfoTextCtrl.h"
#include "pages/views/InfoHtml.h"
#include "settings/IniReaders.h"
#include "pages/tabs/ZetCoolTab.h"

IMPLEMENT_DYNCREATE(CViewInfo, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewInfo, CViewCutPage)
  ON_WM_CHAR()
  ON_COMMAND_RANGE(28464, 28489, &CViewInfo::OnTextCommand)
  ON_MESSAGE(WM_USER + 10, &CViewInfo::OnListNotify)
END_MESSAGE_MAP()

namespace {

constexpr short kBackColour = 83, kForeColour = 84, kTextFont = 2009;
// The strip's standard items: the category list "^" and the server choice.
constexpr int kListItem = CZetCoolTab::kItemTabList;
constexpr int kServerItem = CZetCoolTab::kItemOperate;
// "设置..." of the server menu.
constexpr UINT kServerSettings = 1024;
// The item kind of a category tab.
constexpr int kCategoryTab = 9;
// The text window's owner message that clears its title.
constexpr UINT kOwnerTitle = 11027;

// The fallback is used both when there is no public data and when it lacks the entry, so callers
// get a usable colour before the settings are loaded.
COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

CFont* TextFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(kTextFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}

// Tests the window as well as the pointer, because an MFC object can outlast its window.
bool Live(CWnd* w) { return w && ::IsWindow(w->GetSafeHwnd()); }

}  // namespace

CViewInfo::CViewInfo() = default;

CViewInfo::~CViewInfo() {
  // Delete leaves empty arrays and null pointers behind, so after a normal window destruction
  // these steps find nothing to free a second time.
  FreeCategories();
  FreeListItems();
  delete m_pHtmlView;
  m_pHtmlView = nullptr;
  delete m_pTitleList;
  m_pTitleList = nullptr;
}

int CViewInfo::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  CreateChildren();
  return 0;
}

void CViewInfo::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  CViewCutPage::OnInitialUpdate();
  CreateChildren();
  UpdateMainTitle(0);
}

// Runs from both OnCreate and OnInitialUpdate. The pointer tests keep existing children, so the
// second call normally just repeats the layout.
void CViewInfo::CreateChildren() {
  if (!m_hWnd) return;
  CRect client;
  CWnd::GetClientRect(&client);
  if (!m_pTitleList) {
    auto* list = new CListCtrl;
    if (list->Create(WS_CHILD | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), this,
                     kTitleListId)) {
      const COLORREF back = Colour(kBackColour, RGB(0, 0, 0));
      list->SetBkColor(back);
      list->SetTextBkColor(back);
      list->SetTextColor(Colour(kForeColour, RGB(192, 192, 192)));
      if (CFont* font = TextFont()) list->SetFont(font);
      list->InsertColumn(0, "标题列表", LVCFMT_LEFT, std::max(20, client.Width() - 30));
      m_pTitleList = list;
    } else {
      // m_pTitleList is set only after a successful Create, so a failed list stays null and the
      // next call tries again.
      delete list;
    }
  }
  if (!m_pInfoTab && !m_pInfoText) {
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    m_pInfoTab = CZetCoolTab::CreateCoolTabWnd(this, kStripMode);
    if (m_pInfoTab) {
      m_pInfoTab->AddStandardItems(kListItem);
      // The server choice only where there is a choice.
      CStringArray servers;
      if (ReadIniSectionNames(CKqFilePath::GetPath(4) + "infopath.ini", servers) > 1) {
        m_pInfoTab->AddStandardItems(kServerItem);
        m_pInfoTab->SetItemText(kServerItem, "配置^");
      }
      m_pInfoTab->ModifyMode(0, CZetCoolTab::kModeMultiRow);
    }
    m_strPathKey = "%sF10资讯路径";
    m_pInfoText = new CInfoTextCtrl;
    if (!m_pInfoText->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE,
                             CRect(0, 0, client.Width(), client.Height()), this, kTextId, nullptr)) {
      // A view that failed its window is deleted by the framework's clean-up.
      m_pInfoText = nullptr;
    }
  }
  LayoutChildren();
}

void CViewInfo::OnDestroy() {
  // The clean-up comes before the base call, while this view's window still exists and the
  // children can be destroyed one by one.
  Delete();
  CViewCutPage::OnDestroy();
}

void CViewInfo::Delete() {
  // Comes first because it needs the live strip to remove the tabs that refer to the records.
  FreeCategories();
  if (m_pInfoTab) {
    if (Live(m_pInfoTab)) m_pInfoTab->DestroyWindow();
    delete m_pInfoTab;
    m_pInfoTab = nullptr;
  }
  if (m_pInfoText) {
    // The text window is a view: its window's end deletes it.
    CInfoTextCtrl* text = m_pInfoText;
    // The member is cleared before DestroyWindow, since the object deletes itself there and
    // messages handled meanwhile must not reach it through this view.
    m_pInfoText = nullptr;
    if (Live(text)) text->DestroyWindow();
  }
  if (m_pHtmlView) {
    // The window is fetched and destroyed through the browser object, so that object has to be
    // deleted afterwards.
    if (CWnd* w = m_pHtmlView->Window(); Live(w)) w->DestroyWindow();
    delete m_pHtmlView;
    m_pHtmlView = nullptr;
  }
  FreeListItems();
  if (m_pTitleList) {
    if (Live(m_pTitleList)) m_pTitleList->DestroyWindow();
    delete m_pTitleList;
    m_pTitleList = nullptr;
  }
  // This pointer is borrowed from one of the children just destroyed, so it is reset and not
  // deleted.
  m_pListShown = nullptr;
  CViewCutPage::Delete();
}

void CViewInfo::FreeCategories() {
  // The tabs go before the records, because each tab's data word is the address of its record.
  if (m_pInfoTab && Live(m_pInfoTab)) m_pInfoTab->DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayInfoIndex.GetSize(); ++i) delete m_ayInfoIndex[i];
  m_ayInfoIndex.RemoveAll();
}

void CViewInfo::FreeListItems() {
  // Lines are removed before the record copies behind them are freed, and the current item is
  // dropped along with both arrays.
  if (m_pTitleList && Live(m_pTitleList)) m_pTitleList->DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayListItem.GetSize(); ++i) delete[] m_ayListItem[i];
  m_ayListItem.RemoveAll();
  m_ayListSize.RemoveAll();
  m_pCurItem = nullptr;
}

void CViewInfo::OnDraw(CDC* pDC) {
  if (!pDC || pDC->IsPrinting() || !m_hWnd) return;
  // In pixels: the page's own units are a hundredth of an inch.
  const int saved = pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  CRect rc;
  CWnd::GetClientRect(&rc);
  // The shown children paint themselves; filling under them would flash.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Hidden children are not excluded, so the area they occupy still gets the background.
    if (!::IsWindowVisible(child)) continue;
    CRect r;
    ::GetWindowRect(child, &r);
    ScreenToClient(&r);
    pDC->ExcludeClipRect(&r);
  }
  pDC->FillSolidRect(&rc, Colour(kBackColour, RGB(0, 0, 0)));
  // Restoring the saved state undoes the clip exclusions along with the pixel mapping.
  pDC->RestoreDC(saved);
}

void CViewInfo::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  // Sizing can happen before the children exist; LayoutChildren copes because it tests each one
  // with Live.
  LayoutChildren();
}

void CViewInfo::LayoutChildren() {
  if (!m_hWnd) return;
  CRect rc;
  CWnd::GetClientRect(&rc);
  CWnd* browser = m_pHtmlView ? m_pHtmlView->Window() : nullptr;
  // The separate null test matters: with no title list both pointers could be null and would
  // compare equal.
  const bool listFront = m_bListMode && m_pListShown && m_pListShown == m_pTitleList;
  // List mode always hides the strip. Outside it, a browser with tab mode 0 gets the whole client
  // area, while tab mode 1 keeps the strip above the browser.
  const bool stripShown = (!m_bBrowserMode || m_nTabMode) && !m_bListMode;
  const bool textShown = !m_bBrowserMode && !listFront;
  const bool browserShown = m_bBrowserMode && !listFront;
  auto show = [](CWnd* w, bool on) {
    if (Live(w) && (w->IsWindowVisible() != FALSE) != on) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  show(m_pTitleList, listFront);
  show(m_pInfoTab, stripShown);
  show(m_pInfoText, textShown);
  show(browser, browserShown);
  if (m_pHtmlView && browserShown) m_pHtmlView->ShowAddressBar(m_bShowAddressBar);

  CRect content = rc;
  if (stripShown && Live(m_pInfoTab)) {
    const int height = std::max(0, (int)m_pInfoTab->GetIdealSize().cy);
    // With a client 400 high and an ideal height of 24, the strip takes 0 to 24 and the content 24
    // to 400. With a client only 20 high the strip is cut to 20 and the content is left with no
    // height.
    CRect strip(rc.left, rc.top, rc.right, std::min(rc.bottom, rc.top + height));
    m_pInfoTab->MoveWindow(strip);
    content.top = strip.bottom;
  }
  if (m_bBrowserMode) {
    if (Live(browser)) browser->MoveWindow(content);
  } else if (Live(m_pInfoText)) {
    m_pInfoText->MoveWindow(content);
  }
  if (Live(m_pTitleList)) {
    // The list takes the full client area, not the content area, as the strip is hidden in list
    // mode. The column keeps at least 20 pixels even in a tiny window.
    m_pTitleList->MoveWindow(rc);
    m_pTitleList->SetColumnWidth(0, std::max(20, rc.Width() - 20));
  }
}

// Gives the space wholly to one side. Mode 0 stretches the strip over the client and leaves the
// content no height; other modes flatten the strip and give the content everything. Outside list
// mode only mode 2 acts, and FALSE means nothing was moved.
BOOL CViewInfo::RecalcLayout(int nMode) {
  if (!Live(m_pInfoTab)) return FALSE;
  if (nMode != 2 && !m_bListMode) return FALSE;
  CRect rc;
  CWnd::GetClientRect(&rc);
  CRect strip = rc;
  if (nMode != 0) strip.bottom = strip.top;
  m_pInfoTab->MoveWindow(strip);
  CRect below(rc.left, strip.bottom, rc.right, rc.bottom);
  if (Live(m_pInfoText)) m_pInfoText->MoveWindow(below);
  if (m_nTabMode && m_pHtmlView && Live(m_pHtmlView->Window())) m_pHtmlView->Window()->MoveWindow(below);
  return TRUE;
}

BOOL CViewInfo::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The page's own handlers have precedence; the browser is asked only about commands they leave,
  // and only while it is visible.
  if (CViewCutPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWnd* browser = m_pHtmlView ? m_pHtmlView->Window() : nullptr;
  return Live(browser) && browser->IsWindowVisible() && browser->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Makes the browser on first use and keeps it. Without a factory, or when the factory returns
// null, the result is null and the next call tries again, so callers must test it.
IInfoBrowser* CViewInfo::GetHtmlView() {
  if (m_pHtmlView) return m_pHtmlView;
  if (!MakeBrowser) return nullptr;
  m_pHtmlView = MakeBrowser(this);
  if (m_pHtmlView && Live(m_pHtmlView->Window())) {
    m_pHtmlView->Window()->SetWindowText("[个股资料]");
    // The new window stays hidden until LayoutChildren finds browser mode on and shows it.
    m_pHtmlView->Window()->ShowWindow(SW_HIDE);
  }
  return m_pHtmlView;
}

int CViewInfo::OpenInBrowser(const CString& address, int) {
  PageViewInfo* info = CKqView::GetPageInfo();
  // The quiet browser page (104, made without its address bar) keeps it hidden.
  m_bShowAddressBar = info->m_nOptions != kBrowserQuiet &&
                      ::GetPrivateProfileIntA("IE", "ShowAddressBar", 0, CKqFilePath::GetTestConfig()) != 0;
  info->m_nPageType = 80;
  // The quiet kind has to survive, because the next call tests it again to keep the address bar
  // hidden. Other kinds become kBrowser, which GetTitle and ShowBlockMenu look for.
  if (info->m_nOptions != kBrowserQuiet) info->m_nOptions = kBrowser;
  m_bBrowserMode = 1;
  IInfoBrowser* browser = GetHtmlView();
  if (!browser) {
    LayoutChildren();
    return 0;
  }
  browser->ShowAddressBar(m_bShowAddressBar);
  browser->Navigate(address);
  LayoutChildren();
  UpdateMainTitle(0);
  return 1;
}

void CViewInfo::SetShowAddressBar(int bShow) {
  m_bShowAddressBar = bShow;
  if (m_pHtmlView) m_pHtmlView->ShowAddressBar(bShow);
}

// Switching on clears the tab mode and brings the list to the front. Switching off leaves
// m_pListShown as it is, which does no harm because LayoutChildren considers it only in list mode.
void CViewInfo::SetListMode(uint8_t bOn) {
  m_bListMode = bOn;
  if (bOn) {
    m_nTabMode = 0;
    m_pListShown = m_pTitleList;
  }
  LayoutChildren();
}

// The text window's title is cleared either way; a zero argument also frees the category records,
// so InfoIndex pointers obtained earlier become invalid.
void CViewInfo::ClearInfo(int bKeepTabs) {
  if (!bKeepTabs) FreeCategories();
  if (Live(m_pInfoText)) m_pInfoText->SendMessage(kOwnerTitle, kOwnerTitle, 0);
}

InfoIndex* CViewInfo::GetCurTabItem() {
  if (m_ayInfoIndex.GetSize() == 0 || !Live(m_pInfoTab)) return nullptr;
  const int sel = m_pInfoTab->GetCurSel();
  ZetTCItem* item = sel >= 0 ? m_pInfoTab->GetItem(sel) : nullptr;
  if (!item) return nullptr;
  // Only a record the view owns counts: a tab's data word is never read blindly.
  for (INT_PTR i = 0; i < m_ayInfoIndex.GetSize(); ++i)
    if ((DWORD_PTR)m_ayInfoIndex[i] == item->param) return m_ayInfoIndex[i];
  return nullptr;
}

void CViewInfo::FillCategoryTabs() {
  if (!Live(m_pInfoTab)) return;
  m_pInfoTab->DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayInfoIndex.GetSize(); ++i) {
    InfoIndex* index = m_ayInfoIndex[i];
    // The title field may be filled to its last byte without a terminator, so its length is
    // bounded by the array size.
    const CString title(index->m_szTitle, (int)strnlen(index->m_szTitle, sizeof index->m_szTitle));
    m_pInfoTab->AddTab(0, m_pInfoTab->GetItemCount(), title, kCategoryTab, (DWORD_PTR)index, 0);
  }
  const int count = m_pInfoTab->GetItemCount();
  // The earlier tab is chosen again if it still exists. With three tabs, a remembered 1 is kept,
  // while 5 or -1 falls back to 0.
  if (count > 0) m_pInfoTab->SetCurSel(m_nTabSel >= 0 && m_nTabSel < count ? m_nTabSel : 0, TRUE);
  m_pInfoTab->Invalidate();
  if (!(m_pInfoTab->GetMode() & CZetCoolTab::kModeList)) ChooseCategory();
}

void CViewInfo::ChooseCategory() {
  if (!Live(m_pInfoTab) || m_pInfoTab->GetCurSel() < 0) return;
  // A category's text needs the text window, so browser mode ends before the request is made.
  if (m_bBrowserMode) {
    m_bBrowserMode = 0;
    LayoutChildren();
  }
  // Tab mode 2 is used up here: it becomes 1, the browser comes back with no tab selected, and no
  // text is requested. The next tab click then finds mode 1 and requests its category as usual.
  if (m_nTabMode == 2) {
    SetHtmlF10Info(1);
    m_bBrowserMode = 1;
    m_pInfoTab->SetCurSel(-1, TRUE);
    LayoutChildren();
    return;
  }
  if (!GetCurTabItem()) return;
  // The tabs must be kept, because clearing them would free the record of the category just
  // chosen.
  ClearInfo(1);
  short length = 0;
  if (char* request = BuildRequest(length)) SendRequest(request, length, 1);
}

// A nonzero tab mode ends list mode, just as SetListMode clears the tab mode, so the two are not
// on together. Nothing is laid out here; the change shows at the next LayoutChildren.
void CViewInfo::SetHtmlF10Info(int nFlag) {
  m_nTabMode = nFlag;
  if (nFlag) m_bListMode = 0;
}

int CViewInfo::ResetTabItem() {
  if (CViewCutPage::ResetTabItem() == 0) return 0;
  auto* strip = dynamic_cast<CZetCoolTab*>(GetTitleTabWnd());
  // A strip that already has items is only deselected; adding the menu's items again would
  // duplicate them.
  if (strip && strip->GetItemCount() > 0) {
    strip->SetCurSel(-1, TRUE);
    return 1;
  }
  // The page's own item strip (the one under a chart's title) comes with the chart pages;
  // without one the page's commands stay in its menus.
  if (!strip) return 1;
  AddTabItemsFromMenu(kTabMenu);
  CreateTab(strip->GetItemCount() > 0 ? 0x10 : 0, strip);
  return 1;
}

void CViewInfo::SetPageViewInfo(PageViewInfo* pInfo) {
  CKqView::SetPageViewInfo(pInfo);
  ResetTabItem();
  if (pInfo && pInfo->m_nOptions == kStockInfoList) SetListMode(1);
  // The old categories belong to the previous description, so they are freed along with their
  // tabs.
  ClearInfo(0);
}

int CViewInfo::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  const int result = CViewCutPage::CreatePage(info, build, activate, toolbar, trend);
  // Runs after the base has built the page. The empty text in mode 1 gives the quiet browser a
  // blank HTML page to start with, and the address bar is switched off before that.
  if (info && info->m_nPageType == 80 && info->m_nOptions == kBrowserQuiet) {
    AddViewStyle(0x20006, 0);
    m_bShowAddressBar = 0;
    if (m_pHtmlView) m_pHtmlView->ShowAddressBar(0);
    WriteInfoHtml(CString(), 1);
  }
  return result;
}

CString CViewInfo::GetTitle() {
  // The order decides: the fundamental style wins over everything, and a browser counts as a plain
  // browser only in tab mode 0. With tabs the stored title is used if there is one.
  if (IsViewStyle(KQ_VIEW_FUNDAMENTAL)) return "基本面分析";
  if (InfoKind() == kBrowser && !m_nTabMode) return "浏览器";
  if (!m_strTitle.IsEmpty()) return m_strTitle;
  return "信息浏览";
}

int CViewInfo::InfoKind() const { return const_cast<CViewInfo*>(this)->CKqView::GetPageInfo()->m_nOptions; }

void CViewInfo::SerializeEx(CArchive& ar) {
  CViewCutPage::SerializeEx(ar);
  if (ar.IsStoring()) {
    // Browser mode sits in the low byte and tab mode in the next. Tab mode 2 with browser mode 1
    // is stored as 0x0201, and loading splits it back into 2 and 1. Changing this layout would
    // make saved pages unreadable.
    const uint32_t word = ((uint32_t)(m_nTabMode & 0xFF) << 8) | (uint32_t)(m_bBrowserMode & 0xFF);
    ar << word;
    if (m_bBrowserMode && m_pHtmlView) m_pHtmlView->SerializeEx(ar);
  } else {
    uint32_t word = 0;
    ar >> word;
    m_nTabMode = (int32_t)((word >> 8) & 0xFF);
    m_bBrowserMode = (int32_t)(word & 0xFF);
    if (m_bBrowserMode)
      if (IInfoBrowser* browser = GetHtmlView()) browser->SerializeEx(ar);
  }
}

void CViewInfo::OnTextCommand(UINT nID) {
  if (Live(m_pInfoText)) m_pInfoText->SendMessage(WM_COMMAND, nID, 0);
}

void CViewInfo::ToggleListShown() {
  CWnd* content = m_bBrowserMode && m_pHtmlView ? m_pHtmlView->Window() : static_cast<CWnd*>(m_pInfoText);
  // If the list is not in front, it comes forward, also when nothing was recorded yet; otherwise
  // the browser or the text takes its place.
  m_pListShown = m_pListShown == m_pTitleList ? content : static_cast<CWnd*>(m_pTitleList);
  LayoutChildren();
  // Focus is set after the layout, when the chosen window has already been made visible.
  if (Live(m_pListShown)) m_pListShown->SetFocus();
}

void CViewInfo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool listFront = m_bListMode && m_pListShown == m_pTitleList && Live(m_pTitleList);
  switch (nChar) {
    case VK_RETURN:
      if (m_bListMode && Live(m_pTitleList)) {
        // Return acts in list mode even while the content covers the list. With no line selected
        // the argument is -1.
        OpenListItem(m_pTitleList->GetNextItem(-1, LVNI_SELECTED));
        return;
      }
      CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
      return;
    case VK_ESCAPE:
      if (!Live(m_pInfoText)) {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
      }
      // Escape leaves the page when the list is in front, returns to the list when an item's
      // content is, and goes one step back outside list mode.
      if (listFront) {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
      } else if (m_bListMode) {
        ToggleListShown();
      } else {
        OnBack(1);
      }
      return;
    default: break;
  }
  if (listFront) {
    // Repeat count and flags are packed back into the low and high words, so the list sees the key
    // as it first arrived.
    m_pTitleList->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    return;
  }
  // The page keys (the function keys, the finder's) stay with the page: the text window
  // hands them back to the current page view, which is this one.
  if ((nChar >= VK_F1 && nChar <= VK_F12) || !Live(m_pInfoText)) {
    // Only the replayed F10, with count 0x1000 and flags 0, switches to tab mode 1; an F10 typed
    // by the user goes to the base page.
    if (nChar == VK_F10 && nRepCnt == 0x1000 && nFlags == 0) {
      SetHtmlF10Info(1);
      return;
    }
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // Moving the focus first lets the following keystrokes reach the text window directly.
  m_pInfoText->SetFocus();
  m_pInfoText->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CViewInfo::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_TAB && nFlags == 0xFFFF && Live(m_pInfoTab) && m_pInfoTab->IsWindowVisible()) {
    // The high word 0xFFFF becomes the flags of the strip's WM_CHAR, so the marker that set this
    // Tab apart from a typed one is passed on.
    m_pInfoTab->SendMessage(WM_CHAR, 9, 0xFFFF0000);
    return;
  }
  CKqBaseView::OnChar(nChar, nRepCnt, nFlags);
}

void CViewInfo::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bListMode) {
    ToggleListShown();
    return;
  }
  CViewCutPage::OnLButtonDblClk(nFlags, point);
}

LRESULT CViewInfo::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  // Notifications from other strips, such as the page's title tabs, belong to the base.
  if (!note || note->pTab != m_pInfoTab || !m_pInfoTab) return CViewCutPage::OnCoolTabClick(wParam, lParam);
  switch (note->nCode) {
    case CZetCoolTab::kNotifyHover: return 0;
    case CZetCoolTab::kNotifyFixedItem:
    case CZetCoolTab::kNotifyFixedRight: {
      auto* item = reinterpret_cast<ZetTCItem*>(wParam);
      if (!item) return 0;
      // Only an item of the strip's own rows is read.
      bool own = false;
      for (const auto* row : {&m_pInfoTab->LeftItems(), &m_pInfoTab->RightItems()})
        for (INT_PTR i = 0; i < row->GetSize(); ++i) own = own || row->GetAt(i) == item;
      if (!own) return 0;
      if (item->id == kListItem) {
        if (m_pInfoTab->TrackTabListMenu(0) > 0) {
          // The menu may have changed the strip's selection, so it is read back before the
          // category is requested.
          m_nTabSel = m_pInfoTab->GetCurSel();
          ChooseCategory();
        }
      } else if (item->id == kServerItem) {
        ShowServerMenu();
      }
      return 0;
    }
    // Answered without another request for the same category.
    case CZetCoolTab::kNotifyDoubleClick: return 1;
    default: break;
  }
  if ((int)wParam == -1) return 0;
  // The selection is remembered so that FillCategoryTabs can restore it when the tabs are rebuilt.
  m_nTabSel = m_pInfoTab->GetCurSel();
  ChooseCategory();
  return 1;
}

LRESULT CViewInfo::OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  if (!note || note->pTab != m_pInfoTab) return CViewCutPage::OnCoolTabRButtonUp(wParam, lParam);
  // A right click on a tab selects it like a left click. When wParam merely repeats the
  // notification code there is nothing to select.
  if ((WPARAM)(INT_PTR)note->nCode != wParam) OnCoolTabClick(wParam, lParam);
  return 0;
}

void CViewInfo::ShowServerMenu() {
  const CString file = CKqFilePath::GetPath(4) + "infopath.ini";
  CStringArray sections;
  ReadIniSectionNames(file, sections);
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  const CString current = ZetGetCurrentZiXunSrv();
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    CString line;
    line.Format("%i、%s", (int)i + 1, (LPCSTR)sections[i]);
    // Command ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. Choosing
    // the second server returns 2 and reads sections[1].
    menu.AppendMenu(MF_STRING | (sections[i] == current ? MF_CHECKED : 0), (UINT)i + 1, line);
  }
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kServerSettings, "设置...");
  CPoint at;
  ::GetCursorPos(&at);
  const UINT chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this);
  bool again = false;
  if (chosen >= 1 && chosen <= (UINT)sections.GetSize()) {
    ZetSetCurrentZiXunSrv(sections[chosen - 1], 1);
    again = true;
  } else if (chosen == kServerSettings) {
    again = ShowZiXunSettingDialog(this) != FALSE;
  }
  if (again) {
    // Categories from the former server are dropped before the new request, so its answer starts
    // from an empty strip.
    ClearInfo(0);
    RequestData();
  }
}

void CViewInfo::ShowBlockMenu(UINT, int x, int y) {
  const int kind = InfoKind();
  if (kind == kBrowser || kind == kBrowserQuiet) return;
  if (m_bListMode && m_pListShown == m_pTitleList) {
    CMenu menu;
    // The resource manager is asked first; the standard menu load is only the fallback.
    if (!g_ResManager.LoadMenuFromRes(&menu, 7003) && !menu.LoadMenu(7003)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CPoint at(x, y);
    ClientToScreen(&at);
    TrackContextMenu(7003, at, *popup);
    return;
  }
  if (Live(m_pInfoText)) {
    m_pInfoText->SetFocus();
    CPoint at(x, y);
    ClientToScreen(&at);
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion from this view's client
    // coordinates.
    m_pInfoText->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pInfoText->m_hWnd, MAKELPARAM(at.x, at.y));
  }
}

LRESULT CViewInfo::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CViewCutPage::RefreshPage(wParam, lParam);
  if (Live(m_pInfoTab)) m_pInfoTab->Invalidate();
  if (Live(m_pInfoText)) m_pInfoText->RefreshColors();
  if (Live(m_pTitleList)) {
    // The list control holds the colours and font it was given at creation, so they have to be set
    // again after a change of scheme.
    const COLORREF back = Colour(kBackColour, RGB(0, 0, 0));
    m_pTitleList->SetBkColor(back);
    m_pTitleList->SetTextBkColor(back);
    m_pTitleList->SetTextColor(Colour(kForeColour, RGB(192, 192, 192)));
    if (CFont* font = TextFont()) m_pTitleList->SetFont(font);
    m_pTitleList->Invalidate();
  }
  return result;
}

LRESULT CViewInfo::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam == 4105) {
    if (!lParam) return 1;
    // The dropped record: a 4-byte head, then the address.
    const char* text = reinterpret_cast<const char*>(lParam) + 4;
    const CString address = kr::quote::infopage::WebAddressOf(CString(text, (int)strnlen(text, 1024)));
    // A drop that yields no web address opens nothing, yet it still counts as handled and clears
    // the tab selection below.
    if (!address.IsEmpty()) OpenInBrowser(address, 1);
    if (Live(m_pInfoTab)) m_pInfoTab->SetCurSel(-1, TRUE);
    return 1;
  }
  if (!IsActive()) return 0;
  return CViewCutPage::OnDragData(wParam, lParam);
}
