// The right-hand view: its strip, its panels and the chart library's panel manager.
#include "pages/right/ViewRight.h"

#include <afxwin.h>

#include <cstring>

#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutTechAnalysis.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "StockManager.h"
#include "WidgetryMessages.h"
#include "app/QuoteboardApp.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/TabRight.h"
#include "pages/views/ViewQuote.h"

// Keeps three things in step: the tab selected on the strip, the small panel window some ids have,
// and the function the chart library's manager draws. A tab command, a click on a tab and a loaded
// archive lead to the same steps: an existing panel takes the page's stock, the manager changes
// its tab type and m_nRightTab remembers the id. SendMsg then takes the messages that place, fill,
// show or hide a panel. Up, Down and wheel turns are offered to the current panel before the
// manager. Panels stay in m_mapPanels until DestroyPanels, which runs before the view's window is
// gone.
IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewRight, CViewCutPage)
  KR_MSG_ENTRY(WM_MOUSEWHEEL, c.result = self->OnRightWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), KR_PT(c.lParam)))
END_MESSAGE_MAP()

namespace {
// Serves both as a right-tab id in SelectCostTab and as a message number in SendMsg.
constexpr UINT kCostTab = 40008;
constexpr UINT kStripStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

CString PanelKey(UINT nId) {
  CString key;
  key.Format("%i", (int)nId);
  return key;
}

// A registered panel may still lack a window, so a non-null pointer alone is not enough to show,
// move or message it.
bool IsPanelWindow(CWnd* panel) { return panel && ::IsWindow(panel->GetSafeHwnd()); }

// A stock market's own index (its market, an exchange, the index kinds 0 and 14): the
// panel beside a chart stays with the stock.
bool IsMarketIndex(const StockUserInfo* stock) {
  // By the masks, 0x1100 and 0x110E count as an index, 0x1101 does not because its low digit is
  // neither 0 nor 14, and 0x1000 does not because its exchange digit is 0.
  const int type = (unsigned short)stock->m_stockCode.m_marketType;
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14);
}

// The search kinds of a typed text: its pinyin initials first, then the name.
constexpr int kSearchByPinyin = 4;
constexpr int kSearchByName = 2;
// The linked windows' request for a new instrument.
constexpr int kLinkStock = 0x22;
// The keyboard finder's instrument, and the repeat count of the key it replays.
constexpr int kFinderStock = 0x1000;
constexpr UINT kFinderReplay = 0x1000;
}  // namespace

CViewRight::CViewRight() { SetType(PageSidePanel); }

// After OnDestroy the map is already empty and this does nothing; it matters for a view deleted
// without its window having been destroyed.
CViewRight::~CViewRight() { DestroyPanels(); }

// The base must succeed first, since the strip needs this window as its parent. A strip that could
// not be made does not fail the view, which is why the other methods test m_pTabRight.
int CViewRight::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  CreateDuiTab();
  CreateTab();
  return 0;
}

int CViewRight::CreateTab() {
  if (m_pTabRight) return 1;
  auto* strip = new CTabRight;
  if (!strip->Create(this, kStripStyle, (UINT)-1)) {
    delete strip;
    return 0;
  }
  // Stored only once the window exists, so a failed Create leaves the member null and a later call
  // can try again.
  m_pTabRight = strip;
  strip->SetOwnerView(this);
  return 1;
}

CWnd* CViewRight::GetTitleTabWnd() { return m_pTabRight; }

void CViewRight::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
  // With no instrument in the page description yet this makes nothing: the page's first
  // panel switch makes the panel for its instrument.
  AddAtTimeObj(nullptr, PageNone);
}

void CViewRight::OnDestroy() {
  DestroyPanels();
  if (m_pTabRight) {
    CTabRight* strip = m_pTabRight;
    // Cleared before the window goes, so a layout or tab call arriving during the destruction
    // finds no strip instead of a half-destroyed one.
    m_pTabRight = nullptr;
    if (::IsWindow(strip->GetSafeHwnd())) strip->DestroyWindow();
    delete strip;
  }
  CViewCutPage::OnDestroy();
}

// A missing or hidden strip counts as height 0, which gives the manager the whole client area.
int CViewRight::StripHeight() {
  if (!m_pTabRight || !::IsWindow(m_pTabRight->GetSafeHwnd()) || !m_pTabRight->IsWindowVisible()) return 0;
  CRect bar;
  m_pTabRight->GetStripRect(bar, nullptr);
  return bar.Height();
}

void CViewRight::GetClientRect(RECT* rc) {
  CViewCutPage::GetClientRect(rc);
  // The top never passes the bottom: with a bottom of 20 and a strip of 26 the top becomes 20, an
  // empty rectangle rather than an inverted one.
  rc->top = std::min(rc->bottom, rc->top + (LONG)StripHeight());
}

void CViewRight::LayOutStrip() {
  CRect rc;
  // The full client area is needed here; this class's own GetClientRect already leaves out the
  // strip and would push it down by its own height.
  CWnd::GetClientRect(&rc);
  if (m_pTabRight && ::IsWindow(m_pTabRight->GetSafeHwnd())) {
    CRect strip(rc.left, rc.top, rc.right, rc.top + StripHeight());
    m_pTabRight->MoveWindow(&strip, TRUE);
  }
}

void CViewRight::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  RelayOut();
}

int CViewRight::CreatePage(PageViewInfo* info, int build, int activate, void* context, int trend) {
  const int made = CViewCutPage::CreatePage(info, build, activate, context, trend);
  if (!context) return made;
  RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
  if (m_pTabRight && ::IsWindow(m_pTabRight->GetSafeHwnd()) && !m_pTabRight->IsWindowVisible()) {
    m_pTabRight->ShowWindow(SW_SHOW);
    // The strip took no height while hidden, so both it and the manager's area have to be laid out
    // again once it shows.
    RelayOut();
  }
  if (CPzDuiTabCtrl* dui = GetDuiTab(); dui && ::IsWindow(dui->GetSafeHwnd())) dui->ShowSidePane(false);
  return made;
}

void CViewRight::SetSize(CRect rect, int nFlag) {
  CViewCutPage::SetSize(rect, nFlag);
  if (m_pTabRight && ::IsWindow(m_pTabRight->GetSafeHwnd())) m_pTabRight->Invalidate(FALSE);
  if (CPzDuiTabCtrl* dui = GetDuiTab(); dui && ::IsWindow(dui->GetSafeHwnd())) dui->RepaintSidePane();
}

void CViewRight::RelayOut() {
  LayOutStrip();
  SetSize(CRect(), -1);
}

// ---- panels ---------------------------------------------------------------------------------

void CViewRight::DestroyPanel(CObject* pPanel) {
  // An object that is no window is simply deleted. For a window the order is grid, window, object.
  auto* wnd = dynamic_cast<CWnd*>(pPanel);
  if (!wnd) {
    delete pPanel;
    return;
  }
  if (auto* panel = dynamic_cast<CDefRightBase*>(wnd)) panel->DestroyGrid();
  if (::IsWindow(wnd->GetSafeHwnd())) wnd->DestroyWindow();
  // The view deletes the object itself, so a panel class must not also delete itself when its
  // window is destroyed.
  delete wnd;
}

// Takes ownership of a non-null panel whatever the result: after FALSE for a taken id the caller's
// pointer is dead and must not be used.
BOOL CViewRight::AddPanel(UINT nId, CWnd* pPanel) {
  if (!pPanel) return FALSE;
  CObject* held = nullptr;
  if (m_mapPanels.Lookup(PanelKey(nId), held)) {
    DestroyPanel(pPanel);
    return FALSE;
  }
  m_mapPanels.SetAt(PanelKey(nId), pPanel);
  return TRUE;
}

// The result may be an object without a window; callers that need the window check it with
// IsPanelWindow.
CWnd* CViewRight::GetPanel(UINT nId) const {
  CObject* held = nullptr;
  return m_mapPanels.Lookup(PanelKey(nId), held) ? dynamic_cast<CWnd*>(held) : nullptr;
}

void CViewRight::DestroyPanels() {
  for (POSITION pos = m_mapPanels.GetStartPosition(); pos;) {
    CString key;
    CObject* panel = nullptr;
    m_mapPanels.GetNextAssoc(pos, key, panel);
    DestroyPanel(panel);
  }
  // Emptied only after the walk, so the position stays valid during it and a second call finds
  // nothing to delete twice.
  m_mapPanels.RemoveAll();
}

BOOL CViewRight::ShowPanel(UINT nId, void* pData) {
  CWnd* panel = GetPanel(nId);
  if (!IsPanelWindow(panel)) return FALSE;
  // pData serves only as a yes or no and is not read through. Enabling follows visibility, so a
  // hidden panel takes no input.
  panel->ShowWindow(pData ? SW_SHOW : SW_HIDE);
  panel->EnableWindow(pData != nullptr);
  return TRUE;
}

// The manager's stock wins over the partner view's. The test against this keeps the view from
// asking itself, and the result is null when neither has a stock.
StockUserInfo* CViewRight::PageStock() {
  if (CKqDrawObj* manager = GetAtTimeObj())
    if (StockUserInfo* stock = manager->GetStock()) return stock;
  CViewCutPage* left = FromLiveView(m_pPartnerView);
  return left && left != this ? static_cast<CKqView*>(left)->GetCurStock(nullptr) : nullptr;
}

// Null also for a tab whose id has no panel, which lets key and wheel handling pass on to the
// manager.
CWnd* CViewRight::CurrentPanel() {
  if (!m_pTabRight) return nullptr;
  ZetTCItem* item = m_pTabRight->GetItem(m_pTabRight->GetCurSel());
  CWnd* panel = item ? GetPanel((UINT)item->param) : nullptr;
  return IsPanelWindow(panel) ? panel : nullptr;
}

// ---- tabs -----------------------------------------------------------------------------------

void CViewRight::OnRightTab(UINT nID) {
  // Remembered first, so the id is kept even when the strip has no such tab or there is no manager
  // yet.
  m_nRightTab = (int)nID;
  if (m_pTabRight && ::IsWindow(m_pTabRight->GetSafeHwnd()))
    if (const int at = m_pTabRight->FindTabById((int)nID); at != -1) m_pTabRight->SetCurSel(at);
  if (CPzDuiTabCtrl* dui = GetDuiTab(); dui && ::IsWindow(dui->GetSafeHwnd())) dui->SelectItemByTag(nID, false);
  if (nID >= 40030 && nID <= 40034) {
    CWnd* panel = GetPanel(nID);
    // Panels are made on first use; AddRightTab also registers the new one, so the next command
    // finds it through GetPanel.
    if (!panel && m_pTabRight) panel = m_pTabRight->AddRightTab(this, (int)nID);
    if (auto* own = dynamic_cast<CDefRightBase*>(panel); own && IsPanelWindow(own)) own->SetStock(nID, PageStock());
  }
  if (auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj())) manager->ChangeTabType((int)nID);
  Invalidate(FALSE);
}

// wParam is a tab index with lParam a notify record or null, except that wParam -1 marks lParam as
// the tab id itself.
LRESULT CViewRight::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  const int index = (int)wParam;
  auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
  if (index == -1) {
    // The DirectUI bar's item: lParam is the id itself.
    const int id = (int)lParam;
    if (id < 40000 || id > 40040) return 0;
    if (auto* own = dynamic_cast<CDefRightBase*>(GetPanel((UINT)id)); own && IsPanelWindow(own)) own->SetStock((UINT)id, PageStock());
    if (manager) manager->ChangeTabType(id);
    m_nRightTab = id;
    return 0;
  }
  // Hovering, the two fixed-item notices and a double click change nothing; any other code, or no
  // record at all, counts as choosing the tab.
  if (const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam)) {
    switch (note->nCode) {
      case CZetCoolTab::kNotifyHover: case CZetCoolTab::kNotifyFixedRight:
      case CZetCoolTab::kNotifyFixedItem: case CZetCoolTab::kNotifyDoubleClick:
        return 0;
      default: break;
    }
  }
  ZetTCItem* item = m_pTabRight ? m_pTabRight->GetItem(index) : nullptr;
  if (!item) return 0;
  const int id = (int)item->param;
  if (id >= 40030 && id <= 40034 && !GetPanel((UINT)id)) m_pTabRight->AddRightTab(this, id);
  if (auto* own = dynamic_cast<CDefRightBase*>(GetPanel((UINT)id)); own && IsPanelWindow(own)) own->SetStock((UINT)id, PageStock());
  if (manager) manager->ChangeTabType(id);
  m_nRightTab = id;
  Invalidate(FALSE);
  return 0;
}

LRESULT CViewRight::OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  // In this message nCode is compared with a tab index, not with a notify code: index 3 with nCode
  // 3 is ignored, index 3 with nCode 1 selects tab 3.
  if (!m_pTabRight || (note && note->nCode == (int)wParam) || (int)wParam < 0) return 0;
  // A fresh record is passed on because OnCoolTabClick would read the incoming index as a notify
  // code.
  CoolTabNotify click{CZetCoolTab::kNotifySelect, m_pTabRight};
  m_pTabRight->SetCurSel((int)wParam, TRUE);
  return OnCoolTabClick(wParam, (LPARAM)&click);
}

int CViewRight::ShowStockPage(StockUserInfo* pStock, int, StockArray*) {
  // The result is 0 whether or not the stock was taken, so a caller learns nothing from it.
  if (IsTableValid() || !pStock) return 0;
  if (!IsMarketIndex(pStock))
    if (CKqDrawObj* manager = GetAtTimeObj()) manager->SetStockInfo(pStock);
  return 0;
}

PageViewInfo* CViewRight::GetCurPageInfo() {
  auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
  CCutRBottom* right = manager ? manager->GetRightChart() : nullptr;
  if (StockUserInfo* stock = right ? right->GetStock() : nullptr) {
    PageViewInfo* info = CKqView::GetPageInfo();
    // Writes the stock's code into this view's own page description, so the call changes state.
    // The eight bytes from m_nMarket on must keep the same layout as the start of m_stockCode.
    std::memcpy(&info->m_nMarket, &stock->m_stockCode, 8);
    return info;
  }
  if (CViewCutPage* left = FromLiveView(m_pPartnerView); left && left != this)
    return static_cast<CKqView*>(left)->GetCurPageInfo();
  return CViewCutPage::GetCurPageInfo();
}

int CViewRight::SelectCostTab(int nId) {
  if (nId != (int)kCostTab) return -1;
  if (m_pTabRight)
    if (const int at = m_pTabRight->FindTabById(nId); at != -1) m_pTabRight->SetCurSel(at);
  // Returned even when the strip has no such tab; only the id decides the result.
  return nId;
}

// ---- keys and wheel ---------------------------------------------------------------------------

int CViewRight::PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Rebuilds the WM_KEYDOWN layout, count in the low word and flags in the high one: count 1 and
  // flags 0x50 give 0x00500001.
  const LPARAM keyData = MAKELPARAM(nRepCnt, nFlags);
  // The parent hears of plus and minus as well; the key then goes on to step the tabs below.
  if (nChar == VK_ADD || nChar == VK_SUBTRACT)
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, nChar, keyData);
  constexpr UINT kLastFunctionKey = 0x87;  // F24
  if (nChar >= VK_F1 && nChar <= kLastFunctionKey) return CViewCutPage::PassKeyToPage(nChar, nRepCnt, nFlags);
  auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
  if (m_pTabRight && ::IsWindow(m_pTabRight->GetSafeHwnd())) {
    const int count = m_pTabRight->GetItemCount();
    if ((nChar == VK_ADD || nChar == VK_SUBTRACT) && count > 0) {
      int at = m_pTabRight->GetCurSel();
      // Wraps at both ends: with five tabs, plus on index 4 goes to 0 and minus on index 0 goes to
      // 4.
      at = nChar == VK_ADD ? (at + 1 >= count ? 0 : at + 1) : (at - 1 < 0 ? count - 1 : at - 1);
      m_pTabRight->SetCurSel(at, TRUE);
      CoolTabNotify record{-1, m_pTabRight};
      SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)at, (LPARAM)&record);
      return 1;
    }
    if (nChar == VK_UP || nChar == VK_DOWN) {
      if (CWnd* panel = CurrentPanel()) {
        panel->SendMessage(WM_KEYDOWN, nChar, keyData);
        return 1;
      }
    }
    if (manager && manager->OnKey(nChar, nRepCnt, nFlags)) return 1;
  }
  if (!IsSplit(2) || !manager || !GetChildFrame()) return 0;
  // A pane of a split page: what the user types, and the paging keys, change the panel's
  // instrument in place.
  switch (nChar) {
    case VK_RETURN: {
      const int typed = CKqBaseMainFrame::GetInputLength();
      // One or two typed characters are left to the base; an empty or longer input is looked up by
      // TypedStock.
      if (typed == 1 || typed == 2) return CViewCutPage::PassKeyToPage(nChar, nRepCnt, nFlags);
      return ShowPanelStock(TypedStock());
    }
    case VK_ESCAPE:
      OnBack(1);
      return 1;
    case VK_PRIOR:
    case VK_NEXT:
      // Page Down passes 1 for the next stock, Page Up 0 for the previous one.
      return ShowPanelStock(GetPrevNextStock(manager->GetStock(), nChar == VK_NEXT ? 1 : 0));
    default:
      return 0;
  }
}

StockUserInfo* CViewRight::TypedStock() {
  const StockUserInfo* found = CKqBaseMainFrame::GetStockUserInfo(static_cast<const CodeInfo*>(nullptr), 0);
  // The text searches run only when the first lookup found nothing and the input counts as text;
  // otherwise the result is null.
  if (!found && CKqBaseMainFrame::GetInput()->IsText()) {
    const CString text = CKqBaseMainFrame::GetInputBuffer();
    found = CStockManager::GetStockUserInfo((const char*)text, 0, kSearchByPinyin, 0);
    if (!found) found = CStockManager::GetStockUserInfo((const char*)text, 0, kSearchByName, 0);
  }
  return const_cast<StockUserInfo*>(found);
}

int CViewRight::ShowPanelStock(StockUserInfo* pStock) {
  if (pStock && !IsMarketIndex(pStock)) {
    if (CKqDrawObj* manager = GetAtTimeObj()) manager->SetStockInfo(pStock);
    NotifyLinkedWindowOfStock(this, kLinkStock, pStock, 0, 0, nullptr);
  }
  // The key counts as handled even when the stock was null or an index and nothing changed.
  return 1;
}

int CViewRight::OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) {
  if (nKind != kFinderStock || !pKey) return 0;
  // A stock that fails the market check is answered with the kind itself, without replaying Enter.
  if (!IsViewStockInMarket(this, kFinderStock, FinderStock(pKey))) return kFinderStock;
  return PassKeyToPage(VK_RETURN, kFinderReplay, 0);
}

BOOL CViewRight::OnRightWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (CWnd* panel = CurrentPanel()) {
    CRect place;
    panel->GetWindowRect(&place);
    // Both the point and the window rectangle are in screen coordinates, so they compare directly;
    // the manager below needs a converted copy, while the base still gets the original point.
    if (place.PtInRect(pt)) {
      const UINT key = zDelta > 0 ? VK_UP : VK_DOWN;
      // One key per full 120 units: 240 sends two Ups, -360 three Downs. A smaller turn such as 60
      // sends none but is still consumed, and the remainder is not carried over.
      for (int n = std::abs(zDelta) / 120; n > 0; --n) panel->SendMessage(WM_KEYDOWN, key, 0);
      return TRUE;
    }
  }
  if (CKqDrawObj* manager = GetAtTimeObj()) {
    CPoint at = pt;
    ScreenToClient(&at);
    if (manager->MouseWheel(nFlags, zDelta, at)) return TRUE;
  }
  return CViewCutPage::OnMouseWheel(nFlags | 0xF000, zDelta, pt);
}

// ---- chart library messages -----------------------------------------------------------------

long CViewRight::SendMsg(UINT msg, LPARAM lParam) {
  // This message concerns the active frame's K-line page, not a panel here; without such a page
  // nothing happens.
  if (msg == kCostTab) {
    CKqChildFrame* frame = GetActiveChildFrame();
    CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
    if (auto* kline = page ? dynamic_cast<CCutTechAnalysis*>(page->GetPageObj(ObjKLine)) : nullptr)
      kline->UpdateCostData(nullptr, -1);
    return 0;
  }
  if (msg >= 40030 && msg <= 40035) {
    CWnd* panel = GetPanel(msg);
    if (!IsPanelWindow(panel)) return 0;
    // No record means hide; with a record the panel is first made visible, then the record decides
    // what it gets.
    if (!lParam) {
      panel->ShowWindow(SW_HIDE);
      panel->EnableWindow(FALSE);
      return 1;
    }
    if (!panel->IsWindowVisible()) {
      panel->ShowWindow(SW_SHOW);
      panel->EnableWindow(TRUE);
    }
    const auto* record = reinterpret_cast<const RightTabMsgData*>(lParam);
    // A record naming this very id goes to the panel as a message. Otherwise a null m_pRectOrIndex
    // means new stock data, and a set one is read as the panel's rectangle.
    if ((UINT)record->m_nTab == msg) return (long)panel->SendMessage(g_zet_parent_msg, 0, lParam);
    if (!record->m_pRectOrIndex) {
      if (auto* own = dynamic_cast<CDefRightBase*>(panel)) own->SetData(record->m_pStock);
      return 1;
    }
    // Copied before the conversion to client coordinates, so the sender's rectangle stays
    // unchanged.
    CRect place = *static_cast<const CRect*>(record->m_pRectOrIndex);
    DocToClient(place);
    panel->MoveWindow(&place, TRUE);
    panel->Invalidate();
    return 1;
  }
  return CViewCutPage::SendMsg(msg, lParam);
}

void CViewRight::SerializeEx(CArchive& ar) {
  // The base's data comes first in both directions; the tab id must be read at the place and in
  // the 32-bit width it was written.
  CViewCutPage::SerializeEx(ar);
  if (ar.IsStoring()) {
    ar << (int32_t)m_nRightTab;
    return;
  }
  int32_t tab = 40000;
  ar >> tab;
  // Loading goes through the command, so the strip, the panel and the manager follow the stored
  // id, not just the member.
  OnRightTab((UINT)tab);
}
