// CViewQuote: the chart pages' view, its strips per chart kind, keys and double clicks.
#include "pages/views/ViewQuote.h"

#include <cstring>

#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "pages/infobar/DialogBarBaseEx.h"
#include "pages/tabs/ZetCoolTab.h"
#include "dui/tabbar/PzDuiTabCtrl.h"

IMPLEMENT_DYNCREATE(CViewQuote, CViewCutPage)

namespace {

// The keyboard finder's kinds: an instrument, and one a report page takes in any market.
constexpr int kFinderStock = 0x1000;
constexpr int kFinderAnyMarket = 0x1001;
constexpr UINT kFinderReplay = 0x1000;
// Object style of a page whose double click goes back.
constexpr DWORD kObjectBackOnDblClk = 0x8000;
// The tab layout flag: the strip shown.
constexpr long kStripShown = 0x10;

int PageTypeOf(CKqView* view) { return view->CKqView::GetPageInfo()->m_nPageType; }

// The page types that carry a strip; ResetTabItem hides the strips on others. Types 18 and 27 are
// absent although ResetDuiTabItem fills its bar for them, so the two lists differ.
bool HasMarketStrip(int type) { return type == 36 || type == 96 || type == 105 || (type >= 113 && type <= 116); }

// The market of the instrument shown, the strip's key for refilling.
int MarketOf(CKqView* view) {
  StockUserInfo* stock = view->GetCurStock(nullptr);
  return stock ? stock->m_stockCode.m_marketType : view->CKqView::GetPageInfo()->m_nMarket;
}

}  // namespace

// The market and code are copied into a zeroed CodeInfo that serves as the lookup key. The copy
// reads sizeof m_code bytes, so m_szCode must be at least that long.
StockUserInfo* FinderStock(const KqCurKeyInfo* pKey) {
  if (!pKey) return nullptr;
  CodeInfo code{};
  code.m_marketType = pKey->m_nMarket;
  std::memcpy(code.m_code, pKey->m_szCode, sizeof code.m_code);
  return const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 1));
}

// MFC allows the table size to be set only while the map is empty, hence here, before a strip is
// added.
CViewQuote::CViewQuote() { m_mapTabWnd.InitHashTable(10); }

CViewQuote::~CViewQuote() { DeleteStrips(); }

// Runs from OnDestroy and again from the destructor; RemoveAll leaves the second run nothing to
// delete. Clearing m_pTabFilled keeps ResetTabItem from comparing a new strip with a deleted one.
void CViewQuote::DeleteStrips() {
  for (POSITION pos = m_mapTabWnd.GetStartPosition(); pos;) {
    WORD type = 0;
    CZetCoolTab* strip = nullptr;
    m_mapTabWnd.GetNextAssoc(pos, type, strip);
    if (!strip) continue;
    if (::IsWindow(strip->GetSafeHwnd())) strip->DestroyWindow();
    delete strip;
  }
  m_mapTabWnd.RemoveAll();
  m_pTabFilled = nullptr;
}

// Child windows still exist while their parent handles WM_DESTROY, so the strips can be destroyed
// in order before the base class cleans up.
void CViewQuote::OnDestroy() {
  DeleteStrips();
  CViewCutPage::OnDestroy();
}

int CViewQuote::OnCreate(LPCREATESTRUCT lpcs) { return CViewCutPage::OnCreate(lpcs) == -1 ? -1 : 0; }

CZetCoolTab* CViewQuote::GetStripOf(int nPageType) {
  CZetCoolTab* strip = nullptr;
  return m_mapTabWnd.Lookup((WORD)nPageType, strip) ? strip : nullptr;
}

// With no strip for the current type it returns before hiding anything. ResetTabItem therefore
// calls it once more after adding a new strip, and that call hides the others.
CWnd* CViewQuote::GetTitleTabWnd() {
  const WORD type = (WORD)(PageTypeOf(this) & 0xFFFF);
  CZetCoolTab* found = nullptr;
  if (!m_mapTabWnd.Lookup(type, found)) return nullptr;
  for (POSITION pos = m_mapTabWnd.GetStartPosition(); pos;) {
    WORD key = 0;
    CZetCoolTab* strip = nullptr;
    m_mapTabWnd.GetNextAssoc(pos, key, strip);
    if (strip && strip != found && ::IsWindow(strip->GetSafeHwnd()) && strip->IsWindowVisible())
      strip->ShowWindow(SW_HIDE);
  }
  return found;
}

CWnd* CViewQuote::GetTabWnd() {
  if (CWnd* title = CViewCutPage::GetTabWnd()) return title;
  CZetCoolTab* strip = GetStripOf(PageTypeOf(this) & 0xFFFF);
  // The style bit is tested rather than IsWindowVisible, which would also fail while a parent
  // window is hidden.
  if (!strip || !::IsWindow(strip->GetSafeHwnd()) || !(strip->GetStyle() & WS_VISIBLE)) return nullptr;
  return strip;
}

void CViewQuote::SetTitleTabSize() {
  CViewCutPage::SetTitleTabSize();
  CWnd* tab = GetTabWnd();
  // Only this view's own strip is placed here. A tab supplied by the base class is left to the
  // base call above, and the cast below would not be justified for it.
  if (!tab || tab == CViewCutPage::GetTabWnd()) return;
  auto* strip = static_cast<CZetCoolTab*>(tab);
  CRect client;
  CWnd::GetClientRect(&client);
  CRect bar;
  // Without a bar rectangle the height is 0. With a bar 24 high in a client area 800 wide, the
  // strip is wanted at (0, 0, 800, 24).
  const int height = strip->GetBarRect(0, bar) ? bar.Height() : 0;
  CRect now;
  strip->GetWindowRect(&now);
  // GetWindowRect gives screen coordinates; they are converted so that the comparison with the
  // wanted client rectangle is meaningful.
  ScreenToClient(&now);
  const CRect want(client.left, client.top, client.right, client.top + height);
  if (now != want) strip->MoveWindow(&want);
}

int CViewQuote::ResetTabItem() {
  if (CViewCutPage::ResetTabItem() == 0) return 0;
  const int type = PageTypeOf(this);
  if (!HasMarketStrip(type)) {
    for (POSITION pos = m_mapTabWnd.GetStartPosition(); pos;) {
      WORD key = 0;
      CZetCoolTab* strip = nullptr;
      m_mapTabWnd.GetNextAssoc(pos, key, strip);
      if (strip && ::IsWindow(strip->GetSafeHwnd())) strip->ShowWindow(SW_HIDE);
    }
    return 0;
  }
  auto* strip = static_cast<CZetCoolTab*>(GetTitleTabWnd());
  const int market = MarketOf(this);
  // The items are kept only if this strip was the last one filled, and for the same market. Going
  // from type 36 to 96 and back in one market leaves m_pTabFilled on the strip of 96, so the strip
  // of 36 is emptied and refilled, though its window is reused.
  if (strip && strip->GetItemCount() > 0 && market == m_nTabMarket && strip == m_pTabFilled) {
    strip->SetCurSel(-1);
    CreateTab(kStripShown, strip);
    return 1;
  }
  if (strip) {
    strip->DeleteAllItems();
  } else {
    strip = CZetCoolTab::CreateCoolTabWnd(this, kStripMode);
    if (!strip) return 0;
    CZetCoolTab* known = nullptr;
    if (m_mapTabWnd.Lookup((WORD)type, known) && known)
      strip = known;  // an entry that stands stays
    else
      m_mapTabWnd.SetAt((WORD)type, strip);
    // The strips of the other kinds give way to the new one.
    GetTitleTabWnd();
  }
  // These two values are what the reuse test above compares on the next call.
  m_pTabFilled = strip;
  m_nTabMarket = market;
  CPublicData* settings = GetZetPublicData();
  switch (type) {
    case 36: case 105:
      if (settings) AddIndicatorTabItems(settings->GetDefTechAnalysis());
      break;
    case 96: case 113: case 115:
      AddTabItemsFromMenu(kTrendTabMenu);
      break;
    case 114:
      // Type 114 gets its fixed items ahead of the menu's; type 116 takes the same menu without
      // them.
      strip->AddStandardItems(kStarFieldItems);
      AddTabItemsFromMenu(kStarGannTabMenu);
      break;
    case 116:
      AddTabItemsFromMenu(kStarGannTabMenu);
      break;
    default:
      break;
  }
  // A strip left without items, as when the settings are missing on type 36, is laid out without
  // the shown flag.
  CreateTab(strip->GetItemCount() > 0 ? kStripShown : 0, strip);
  return 1;
}

// One bar serves all page types here, unlike the strips, so it is emptied and refilled on each
// call that gets past the type check.
int CViewQuote::ResetDuiTabItem() {
  if (CViewCutPage::ResetDuiTabItem() == 0) return 0;
  const int type = PageTypeOf(this);
  switch (type) {
    case 18: case 27: case 36: case 96: case 105: case 113: case 114: case 115: case 116:
      break;
    default:
      return 0;
  }
  if (CPzDuiTabCtrl* bar = GetDuiTab())
    bar->RemoveAllItems();
  else if (!CreateDuiTab())
    return 1;
  CPublicData* settings = GetZetPublicData();
  switch (type) {
    case 36: case 105:
      if (settings) AddDuiIndicatorTabItems(settings->GetDefTechAnalysis());
      break;
    case 114: case 116:
      AddDuiTabItemsFromMenu(kStarGannTabMenu);
      break;
    default:
      // Types 18, 27, 96, 113 and 115 end up here.
      AddDuiTabItemsFromMenu(kTrendTabMenu);
      break;
  }
  return 1;
}

void CViewQuote::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (IsObjectStyle(kObjectBackOnDblClk)) {
    SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  // The chart is asked in document coordinates; a copy is converted because the base handler at
  // the end still needs the client point.
  CPoint doc = point;
  ClientToDoc(doc);
  if (CKqDrawObj* chart = GetDispObj())
    if (chart->MouseDBDown(nFlags, doc, nullptr)) return;
  const int type = PageTypeOf(this);
  // On these types a double click the chart did not take does nothing.
  if (type == 80 || (type >= 114 && type <= 116)) return;
  // No outside window is linked to the client yet, so a double click is F5 unless the view
  // is a right-hand view or a second view.
  if (!IsRightView() && !IsViewType(ViewSecond)) {
    SendMessage(WM_KEYDOWN, VK_F5, 0);
    return;
  }
  CViewCutPage::OnLButtonDblClk(nFlags, point);
}

// Returns 0 for another kind or no record, and kFinderStock when the market check refuses the
// instrument. Otherwise the choice is replayed to the page as Return, with 0x1000 in place of a
// repeat count to mark it.
int CViewQuote::OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) {
  if (nKind != kFinderStock || !pKey) return 0;
  if (!IsViewStockInMarket(this, kFinderStock, FinderStock(pKey))) return kFinderStock;
  return PassKeyToPage(VK_RETURN, kFinderReplay, 0);
}

// The view's own window is the content here, whereas CViewReport sends to its table's grid.
LRESULT CViewQuote::SendToContent(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(message, wParam, lParam);
}

void CViewQuote::AddRequestData(StockUserInfo*& stock, int n, short& length, int pageType,
                                CArray<char*, char*>& requests, CArray<short, short>& lengths) {
  // The qualified call goes straight to CKqView, past any override in CViewCutPage.
  CKqView::AddRequestData(stock, n, length, pageType, requests, lengths);
}

void CViewQuote::SynchronizationStock(StockUserInfo* pStock) {
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) return;
  auto* bar = dynamic_cast<CDialogBarBaseEx*>(MapWordLookup(&frame->GetBarMap(), CDialogBarBaseEx::kBarId));
  if (!bar || !::IsWindow(bar->GetSafeHwnd()) || !bar->IsBarShown()) return;
  // A null argument stands for the instrument the view itself holds.
  StockUserInfo* stock = pStock ? pStock : CKqView::GetStock();
  bar->SetInfoStock(stock, CKqView::GetPageInfo());
}
