/*
 * Fills the information bar with one split view and keeps that view fitted to the bar. Window
 * creation leads to OnInitBar, which makes the view, ties it to the active page's view and adds
 * the tabs. From then on m_pSplitInfo is the shared state: it is null before set-up, after a
 * failed creation and after DestroySplitInfo, so the methods using it test it first. Requests are
 * collected from the view through GetRequestData, and WindowProc hands the answers back to it.
 */
#include "pages/infobar/DialogBarBaseEx.h"

#include <SysbenchMessages.h>

#include <vector>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/infobar/InfoTabRecord.h"
#include "pages/infobar/ZetSplitViewInfo.h"
#include "pages/views/ViewInfo.h"

IMPLEMENT_DYNAMIC(CDialogBarBaseEx, CDlgToolBarBase)

namespace {
constexpr short kSettingsFont = 2022;
constexpr short kFrameColour = 47;
constexpr int kWebKind = 3;

// The keys of a profile section with their values, in file order.
std::vector<std::pair<CString, CString>> SectionEntries(const char* section) {
  std::vector<std::pair<CString, CString>> out;
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pszProfileName) return out;
  std::vector<char> keys(32768);
  // A null key name asks for the names of all keys in the section, each ended by a null character
  // and the list by one more. Names beyond the 32768-byte buffer are cut off.
  const DWORD n = ::GetPrivateProfileStringA(section, nullptr, "", keys.data(), (DWORD)keys.size(), app->m_pszProfileName);
  // The step is the name's length plus its terminator: after a key "A1" the next name starts 3
  // bytes on.
  for (const char* k = keys.data(); k < keys.data() + n && *k; k += std::strlen(k) + 1) {
    char value[1024] = {};
    ::GetPrivateProfileStringA(section, k, "", value, sizeof value, app->m_pszProfileName);
    out.emplace_back(CString(k), CString(value));
  }
  return out;
}

// The text after the last semicolon is added too, even when empty: "News;3;" gives "News", "3" and
// "", and an empty text gives one empty item. Callers can therefore rely on at least one item.
CStringArray* SplitItems(const CString& text, CStringArray& items) {
  for (int start = 0;;) {
    const int semi = text.Find(';', start);
    items.Add(semi < 0 ? text.Mid(start) : text.Mid(start, semi - start));
    if (semi < 0) break;
    start = semi + 1;
  }
  return &items;
}
}  // namespace

CDialogBarBaseEx::CDialogBarBaseEx() {
  m_sizeDefault = CSize(200, 200);
  m_sizeRestore = m_sizeDefault;
}

// Covers a bar deleted with its view still present; after DestroyContents the call finds null and
// does nothing.
CDialogBarBaseEx::~CDialogBarBaseEx() { DestroySplitInfo(); }

int CDialogBarBaseEx::OnCreate(LPCREATESTRUCT lpcs) {
  if (CDlgToolBarBase::OnCreate(lpcs) == -1) return -1;
  OnInitBar();
  return 0;
}

void CDialogBarBaseEx::OnInitBar() {
  // A second call must not build another view over the first, whose pointer would be lost.
  if (m_pSplitInfo) return;
  auto* view = new CZetSplitViewInfo;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
    // A view whose window failed is no child to free later.
    return;
  }
  m_pSplitInfo = view;
  view->SetMenuOwner(this);
  view->OnInitialUpdate();

  CKqChildFrame* frame = GetActiveChildFrame();
  auto* followed = frame ? dynamic_cast<CViewCutPage*>(frame->GetActivePageView()) : nullptr;
  view->SetFollowedView(followed);
  const StockUserInfo* stock = followed ? static_cast<CKqView*>(followed)->GetStock() : nullptr;
  // Every tab starts from the same page type and, when a page is followed, its instrument. The
  // copy writes sizeof(CodeInfo) bytes from m_nMarket on, so the fields from there must keep the
  // layout of CodeInfo.
  auto record = [&](const char* caption, int option, int id) {
    InfoTabRecord r;
    r.strCaption = caption;
    r.pageInfo.m_nPageType = kInfoPageType;
    r.pageInfo.m_nOptions = option;
    r.nID = id;
    r.pViewClass = RUNTIME_CLASS(CViewInfo);
    if (stock) std::memcpy(&r.pageInfo.m_nMarket, &stock->m_stockCode, sizeof(CodeInfo));
    return r;
  };
  // This tab is the one added as active and the one with a fixed id; the others pass 0 and -1.
  const InfoTabRecord mines = record("信息地雷", kMinesOption, kMinesTabId);
  view->AddInfoTab(&mines, 1);
  InfoTabRecord classes = record("分类资料", kClassOption, -1);
  // The class tab is not bound to an instrument, so the code that the helper filled in is taken
  // out again.
  classes.pageInfo.m_nMarket = 0;
  std::memset(classes.pageInfo.m_szCode, 0, sizeof classes.pageInfo.m_szCode);
  view->AddInfoTab(&classes, 0);
  for (const auto& [key, value] : SectionEntries(kProfileSection)) {
    CStringArray items;
    SplitItems(value, items);
    // An entry needs a caption and the kind 3: "News;3;address" makes a tab, while
    // "News;2;address" and a lone "News" are skipped. Text that is no number counts as 0 and is
    // skipped too.
    if (items.GetSize() < 2 || std::atoi(items[1]) != kWebKind) continue;
    InfoTabRecord web = record(items[0], kWebOption, -1);
    if (items.GetSize() > 2) web.strText = items[2];
    if (auto* page = dynamic_cast<CViewInfo*>(view->AddInfoTab(&web, 0))) {
      page->SetShowAddressBar(0);
      page->SetHomeUrl(web.strText);
    }
  }
  // Only the first tab asks for its data here.
  if (auto* first = dynamic_cast<CKqView*>(view->GetTabView(0))) first->RequestData();
  // The tabs made their views active: the keys stay the page's.
  if (frame && followed && ::IsWindow(followed->GetSafeHwnd())) frame->SetActiveView(followed, TRUE);
  ApplyDisplaySettings(0, 0);
}

char* CDialogBarBaseEx::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                       CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  if (!m_pSplitInfo) {
    length = 0;
    return nullptr;
  }
  return m_pSplitInfo->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

void CDialogBarBaseEx::SetInfoStock(StockUserInfo* pStock, PageViewInfo* pInfo) {
  (void)pInfo;
  if (m_pSplitInfo) m_pSplitInfo->ShowStockPage(pStock, 0, nullptr);
}

void CDialogBarBaseEx::DestroySplitInfo() {
  if (!m_pSplitInfo) return;
  CZetSplitViewInfo* view = m_pSplitInfo;
  // Clearing the member first makes a repeated call harmless and keeps messages that arrive during
  // the destruction from reaching the dying view.
  m_pSplitInfo = nullptr;
  view->Delete();
  // A view deletes itself when its window goes; without one the object is ours to free.
  if (::IsWindow(view->GetSafeHwnd()))
    view->DestroyWindow();
  else
    delete view;
}

HCURSOR CDialogBarBaseEx::GetEdgeRect(CRect& rc, int nWidth, int nMode) {
  if (nMode == 1) return CDlgToolBarBase::GetEdgeRect(rc, nWidth, nMode);
  GetClientRect(&rc);
  if (nMode == 0) {
    // Mode 0 yields a square in the top right corner: with a client area 200 wide and nWidth 12,
    // left becomes 188 and bottom 12.
    rc.left = rc.right - nWidth;
    rc.bottom = rc.top + nWidth;
    return nullptr;
  }
  if (nMode != 2) return nullptr;
  // The pixel is given up on the side facing away from the docked edge: a bar docked left and 200
  // wide leaves 199 for its contents, keeping its right column free.
  switch (GetSide()) {
    case CBRS_ALIGN_LEFT: rc.right -= 1; break;
    case CBRS_ALIGN_TOP: rc.bottom -= 1; break;
    case CBRS_ALIGN_RIGHT: rc.left += 1; break;
    case CBRS_ALIGN_BOTTOM: rc.top += 1; break;
    default: break;
  }
  return nullptr;
}

void CDialogBarBaseEx::RepositionContents() {
  if (!m_pSplitInfo || !::IsWindow(m_pSplitInfo->GetSafeHwnd())) return;
  CRect rc;
  GetEdgeRect(rc, 0, 2);
  m_pSplitInfo->MoveWindow(&rc, TRUE);
}

LRESULT CDialogBarBaseEx::ApplyDisplaySettings(WPARAM, LPARAM) {
  if (!m_hWnd) return 0;
  CPublicData* settings = GetZetPublicData();
  FontProperty* font = settings ? settings->GetFontEntry(kSettingsFont) : nullptr;
  if (font && font->GetFont()) SendMessage(WM_SETFONT, (WPARAM)font->GetFont()->GetSafeHandle(), TRUE);
  RepositionContents();
  return 0;
}

BOOL CDialogBarBaseEx::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(192, 192, 192));
  // A bar at most one pixel high has no room for a frame and gets the fill alone.
  if (rc.Height() > 1) {
    CPublicData* settings = GetZetPublicData();
    ColorProperty* c = settings ? settings->GetColorEntry(kFrameColour) : nullptr;
    const COLORREF frame = c ? c->m_lColor : RGB(128, 128, 128);
    pDC->Draw3dRect(&rc, frame, frame);
  }
  return TRUE;
}

LRESULT CDialogBarBaseEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 keeps WM_NULL from passing for an answer while the message number is unset.
  // An answer ends here with 0, whether or not a view was there to take it.
  if (message == g_nNotifyMessage && g_nNotifyMessage != 0) {
    if (m_pSplitInfo && ::IsWindow(m_pSplitInfo->GetSafeHwnd())) m_pSplitInfo->SendMessage(message, wParam, lParam);
    return 0;
  }
  return CDlgToolBarBase::WindowProc(message, wParam, lParam);
}
