// The analysis unit: its prompt and title band, the module choices and unit commands, the
// locks of its pane and the layout of its tab strip.
#include "info/split/KqSplitViewBase.h"

#include <ChartHooks.h>
#include <SysbenchMessages.h>
#include <WidgetryMessages.h>
#include <ZetMenu.h>

#include <algorithm>
#include <cstring>

#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "frame/KqChildFrame.h"
#include "info/split/SplitModules.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/right/RightTabTitle.h"
#include "pages/right/ViewRight.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tabs/ZetCoolTab.h"

// Turns a tab manager into one pane of a split page whose tabs are module views. A command reaches
// OnPageCommand, which changes locks or links, or makes a module's view, gives it an instrument,
// creates its page and asks the frame for data. View-style bits carry state between the methods:
// commands set them, while layout, drawing and GetTitle read them, so a bit must change before the
// layout or repaint that shows it. Data requests, answers and split calls go to the shown tab when
// there is one. Units find each other through their frame's view list.
short g_unitCounter = 1;

IMPLEMENT_DYNCREATE(CKqSplitViewBase, CKqTabManagerView)

BEGIN_MESSAGE_MAP(CKqSplitViewBase, CKqTabManagerView)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// The chart settings' entries the band and the prompt are drawn with.
constexpr short kPageBack = 4;
constexpr short kCaptionBack = 50;
constexpr short kCaptionText = 51;
constexpr short kCaptionFont = 2008;
// The public option that leaves the tab strip's placement to the strip itself.
constexpr int64_t kStripPlacesItself = 0x40000000;
// Page types whose instrument a module keeps: a market report and the fixed index analysis.
constexpr long kMarketReport = 130, kFixedIndexAnalysis = 17;
// The drag code handed on to the shown tab.
constexpr WPARAM kTabDragCode = 4111;

// The fallback stands in both when there are no settings and when they hold no entry for the id.
COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* c = settings ? settings->GetColorEntry(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

// Null leaves the caller on the font already in the device context. The font belongs to the
// settings entry, so callers select it and put the old one back but do not delete it.
CFont* CaptionFont() {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings ? settings->GetFontEntry(kCaptionFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}

bool ControlHeld() {
  if (CKqSplitViewBase::IsControlHeld) return CKqSplitViewBase::IsControlHeld();
  return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// An empty code counts as no instrument. The pointer returned is the stock manager's answer, not
// the argument, so a caller may pass a temporary record.
const StockUserInfo* Known(const StockUserInfo* stock) {
  if (!stock || stock->m_stockCode.m_code[0] == 0) return nullptr;
  return CStockManager::GetStockUserInfo(&stock->m_stockCode, 0);
}

// The client's current instrument when the stock manager knows it: the one the nearest page
// frame shows (a unit's its shown tab's; a unit without content shows none), else the current
// view's.
const StockUserInfo* CurrentInstrument() {
  // GW_CHILD gives the topmost page window and GW_HWNDNEXT the ones below it, so the search runs
  // from front to back.
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main && main->m_hWndMDIClient)
    for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
      // The permanent map yields only windows that already have a C++ object; other children give
      // null and are passed over.
      auto* frame = dynamic_cast<CKqChildFrame*>(CWnd::FromHandlePermanent(h));
      CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
      // Climbs from the active page towards the frame. The first unit met replaces the page with
      // its own shown tab, which is null for an empty unit, and the search then goes on to the
      // next frame.
      for (CWnd* w = page; w && w != frame; w = w->GetParent())
        if (auto* unit = dynamic_cast<CKqSplitViewBase*>(w)) {
          page = unit->GetActiveTabPage();
          break;
        }
      if (const StockUserInfo* known = page ? Known(page->GetStock()) : nullptr) return known;
    }
  if (!g_g_ZetSetCurrentCode) return nullptr;
  // Zeroed first, so if the call fills nothing in, the code stays empty and Known answers null.
  StockUserInfo current{};
  g_g_ZetSetCurrentCode(&current, 0);
  return Known(&current);
}

// Calls f for each view of self's frame that is still alive and has a window, self included if it
// is listed, so callers that want only the others must test for it. The list position has already
// moved on when f runs, so f must not remove the following entry.
template <class F>
void ForEachFrameView(CViewCutPage* self, F f) {
  CPtrList* list = self->GetFrameViewList();
  if (!list) return;
  for (POSITION pos = list->GetHeadPosition(); pos;)
    if (CViewCutPage* v = CViewCutPage::FromLiveView(static_cast<CView*>(list->GetNext(pos))))
      if (::IsWindow(v->GetSafeHwnd())) f(v);
}

}  // namespace

// The counter's number is provisional; OnCreate replaces it once the frame's other units can be
// asked.
CKqSplitViewBase::CKqSplitViewBase() {
  AddViewStyle(kStripOnTop, 0);
  m_nUnitNo = g_unitCounter++;
}

int CKqSplitViewBase::OnCreate(LPCREATESTRUCT lpcs) {
  if (CKqTabManagerView::OnCreate(lpcs) == -1) return -1;
  // The first unit takes 1 from the counter and gets 1 + 1 = 2 here. A second in the same frame
  // starts with 2, finds the other's 2, and becomes 3.
  m_nUnitNo = NextUnitNo();
  return 0;
}

// The class name in the Delete call matters: the unit's own override is empty, so a plain virtual
// call would release nothing. It has to come before the base handler ends the window.
void CKqSplitViewBase::OnDestroy() {
  // A unit keeps its page objects through Delete (the page file's reload calls it); its
  // windows and splitter still go with it.
  CViewCutPage::Delete();
  CKqTabManagerView::OnDestroy();
}

CViewCutPage* CKqSplitViewBase::GetFollowedView() const { return CViewCutPage::FromLiveView(m_pFollowed); }

// Starts from this unit's own number and raises it to the highest found. With 3 here and 5 and 4
// elsewhere in the frame, the answer is 6. It only computes; the caller stores the number.
short CKqSplitViewBase::NextUnitNo() {
  short n = m_nUnitNo;
  ForEachFrameView(this, [&](CViewCutPage* v) {
    auto* unit = dynamic_cast<CKqSplitViewBase*>(v);
    if (unit && unit != this && unit->GetUnitNo() >= n) n = unit->GetUnitNo();
  });
  return (short)(n + 1);
}

BOOL CKqSplitViewBase::IsFixedWidth() { return !HasSplitter() && IsViewStyle(kLockedWidth); }
BOOL CKqSplitViewBase::IsFixedHeight() { return !HasSplitter() && IsViewStyle(kLockedHeight); }
// Unlike the two tests above, this one does not ask about a splitter, so a split unit still
// answers by its own lock bits.
BOOL CKqSplitViewBase::IsFixedSize() { return IsViewStyle(kLockedWidth | kLockedHeight) ? TRUE : FALSE; }

// ---- drawing ------------------------------------------------------------------------------

void CKqSplitViewBase::OnDraw(CDC* pDC) {
  // Without a shown tab the base draws the page. With one, the unit paints nothing but the band,
  // since the content view covers the rest.
  if (!GetActiveTabPage()) {
    CViewCutPage::OnDraw(pDC);
    return;
  }
  if (!IsViewStyle(kTitleBand)) return;
  pDC->SetBkMode(TRANSPARENT);
  CRect band;
  CWnd::GetClientRect(&band);
  band.bottom = kTitleBandHeight;
  const bool editing = IsViewStyle(kLinkEditing) != 0;
  // While links are edited every unit shows a band, and the system's tooltip colours pick out the
  // one being edited.
  pDC->FillSolidRect(&band, editing ? ::GetSysColor(COLOR_INFOBK) : Colour(kCaptionBack, RGB(0, 0, 128)));
  pDC->SetTextColor(editing ? ::GetSysColor(COLOR_INFOTEXT) : Colour(kCaptionText, RGB(255, 255, 255)));
  CFont* font = CaptionFont();
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  pDC->DrawText(GetTitle(), &band, DT_VCENTER | DT_SINGLELINE);
  if (font) pDC->SelectObject(old);
}

void CKqSplitViewBase::DrawPageFore(CDC* pDC, CRect) {
  // A unit without content, and not split, shows how to fill it.
  if (GetActiveTabPage() || !IsEmptyPage() || HasSplitter()) return;
  CRect rect;
  GetClientRect(&rect);
  // Inverting the 24 colour bits sets the prompt off from the page: a background of 0x000000 gives
  // 0xFFFFFF, and 0xFFFFFF gives 0x000000.
  pDC->SetTextColor(Colour(kPageBack, RGB(0, 0, 0)) ^ 0xFFFFFF);
  CFont* font = CaptionFont();
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  pDC->DrawText(kPrompt, (int)std::strlen(kPrompt), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (font) pDC->SelectObject(old);
}

// Null means the unit itself rather than one of its objects. Before the window exists, the call
// does nothing.
void CKqSplitViewBase::InvalObject(CKqBase* obj) {
  if (!::IsWindow(GetSafeHwnd())) return;
  if (obj) {
    CKqTabManagerView::InvalObject(obj);
    return;
  }
  // The band is the unit's own; a page without one repaints its prompt.
  if (IsViewStyle(kTitleBand) || !GetActiveTabPage()) Invalidate(FALSE);
}

// The band changes the answer: unit 3 is then called "分析单元：3" instead of by its content's title,
// and OnDraw prints this text. An empty unit has an empty title even with the band on.
CString CKqSplitViewBase::GetTitle() {
  CViewCutPage* page = GetActiveTabPage();
  if (!page) return CString();
  if (IsViewStyle(kTitleBand)) {
    CString label;
    label.Format("分析单元：%i", (int)m_nUnitNo);
    return label;
  }
  return page->GetTitle();
}

// ---- tab strip -------------------------------------------------------------------------------

void CKqSplitViewBase::AdjustForTabWnd(CRect& rect) {
  // Takes the strip's present height off the content area. For a strip 24 high and a rectangle
  // from 0 to 400, the content runs from 24 to 400 with the strip on top, or from 0 to 376 with it
  // below.
  CZetCoolTab* strip = GetTabStrip();
  if (!strip || !strip->GetSafeHwnd()) return;
  CPublicData* settings = GetZetPublicData();
  if (settings && settings->IsStyle(kStripPlacesItself)) return;
  if (!IsViewStyle(kStripShown)) return;
  CRect rc;
  strip->GetWindowRect(&rc);
  if (IsViewStyle(kStripOnTop))
    rect.top += rc.Height();
  else
    rect.bottom -= rc.Height();
}

// The height is written only when the unit itself puts the strip on top; on the other paths the
// caller's value stays. For a strip below, the rectangle must already be shortened, because the
// strip is placed at its bottom edge.
void CKqSplitViewBase::LayoutTabWnd(int& height, CRect& rect) {
  CZetCoolTab* strip = GetTabStrip();
  if (!strip || !::IsWindow(strip->GetSafeHwnd())) return;
  if (!IsViewStyle(kStripShown)) {
    if (strip->IsWindowVisible()) strip->ShowWindow(SW_HIDE);
    return;
  }
  const int h = std::max(0, (int)strip->GetIdealSize().cy);
  CPublicData* settings = GetZetPublicData();
  if (settings && settings->IsStyle(kStripPlacesItself)) {
    CRect window;
    GetWindowRect(&window);
    strip->MoveWindow(0, 0, window.Width(), h);
  } else if (IsViewStyle(kStripOnTop)) {
    strip->MoveWindow(0, 0, rect.Width(), h);
    height = h;
    strip->Invalidate();
  } else {
    strip->MoveWindow(0, rect.bottom, rect.Width(), h, TRUE);
  }
  if (!strip->IsWindowVisible()) strip->ShowWindow(SW_SHOW);
}

// The shown bit is settled first because the rest of the layout reads it. In a client area 200
// high with the band and a strip of 24, content runs from 21 + 24 = 45 to 200 with the strip on
// top. With the strip below, content runs from 21 to 176 and the strip starts at 176.
void CKqSplitViewBase::LayoutTabs() {
  // The base shows the strip from two tabs on; the unit's bit follows it.
  if (GetTabCount() >= 2)
    AddViewStyle(kStripShown, 0);
  else
    RemoveViewStyle(kStripShown, 0);
  CRect area;
  // The qualified call measures the window's whole client area, from which the band and strip are
  // then taken off here.
  CWnd::GetClientRect(&area);
  if (IsViewStyle(kTitleBand)) area.top += kTitleBandHeight;
  CRect content = area;
  if (IsViewStyle(kStripShown)) {
    CZetCoolTab* strip = GetTabStrip();
    const int h = strip ? std::max(0, (int)strip->GetIdealSize().cy) : 0;
    if (IsViewStyle(kStripOnTop))
      content.top += h;
    else
      content.bottom -= h;
    if (strip && ::IsWindow(strip->GetSafeHwnd())) {
      strip->MoveWindow(area.left, IsViewStyle(kStripOnTop) ? area.top : content.bottom, area.Width(), h);
      strip->EnableWindow(TRUE);
      if (!strip->IsWindowVisible()) strip->ShowWindow(SW_SHOW);
    }
  } else if (CZetCoolTab* strip = GetTabStrip(); strip && ::IsWindow(strip->GetSafeHwnd()) && strip->IsWindowVisible()) {
    strip->ShowWindow(SW_HIDE);
  }
  if (CView* shown = GetActiveTabView(); shown && ::IsWindow(shown->GetSafeHwnd())) {
    CRect now;
    // The window rectangle is in screen coordinates and must be converted before it can be
    // compared with the content area.
    shown->GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != content) shown->MoveWindow(&content, FALSE);
    // Called even when the view did not move, so that the page lays out its own inside again. A
    // nested unit reaches its own LayoutTabs this way.
    if (auto* page = dynamic_cast<CViewCutPage*>(shown)) page->SetSize(CRect(), -1);
  }
}

// The layout measures the window itself, so the window must already have its new size when this is
// called.
void CKqSplitViewBase::SetSize(CRect rect, int) {
  if (rect.IsRectEmpty()) GetPageClientRect(rect);
  LayoutTabs();
}

// ---- forwarding ----------------------------------------------------------------------------------

LRESULT CKqSplitViewBase::OnCommNotify(WPARAM, LPARAM lParam) { return CViewCutPage::OnCommNotify(0, lParam); }

// Only the tab drag code goes to the shown tab, as a message; other codes stay with the page's own
// handling. With no tab, the drag code is answered with 0.
LRESULT CKqSplitViewBase::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam != kTabDragCode) return CViewCutPage::OnDragData(wParam, lParam);
  CViewCutPage* page = GetActiveTabPage();
  return page ? page->SendMessage(JW_USER_DRAGDATA, kTabDragCode, lParam) : 0;
}

// An empty unit answers -1, so 0 remains free as an answer from a page.
LRESULT CKqSplitViewBase::OnPageAnswer(WPARAM wParam, LPARAM lParam) {
  CViewCutPage* page = GetActiveTabPage();
  return page ? page->OnPageAnswer(wParam, lParam) : (LRESULT)-1;
}

char* CKqSplitViewBase::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                                       CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  CViewCutPage* page = GetActiveTabPage();
  if (!page) {
    // Cleared along with the null answer so that the caller does not pair an old length with no
    // data.
    length = 0;
    return nullptr;
  }
  return page->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

// The shown page goes first and the tab manager's part second. An archive is read back in the
// order it was written, so this order is part of the page file's format.
void CKqSplitViewBase::SerializeEx(CArchive& ar) {
  if (CViewCutPage* page = GetActiveTabPage()) page->SerializeEx(ar);
  CKqTabManagerView::SerializeEx(ar);
}

// The shown tab is split when there is one; only an empty unit splits itself. The horizontal split
// and the closing of a split choose the same way.
int CKqSplitViewBase::SplitPaneVertically(int nTarget) {
  CViewCutPage* page = GetActiveTabPage();
  return page ? page->SplitPaneVertically(nTarget) : CViewCutPage::SplitPaneVertically(nTarget);
}

int CKqSplitViewBase::SplitPaneHorizontally(int nTarget) {
  CViewCutPage* page = GetActiveTabPage();
  return page ? page->SplitPaneHorizontally(nTarget) : CViewCutPage::SplitPaneHorizontally(nTarget);
}

int CKqSplitViewBase::CloseSplitPane() {
  CViewCutPage* page = GetActiveTabPage();
  return page ? page->CloseSplitPane() : CViewCutPage::CloseSplitPane();
}

BOOL CKqSplitViewBase::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  CViewCutPage* page = GetActiveTabPage();
  if (!page) return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
  if (auto* right = dynamic_cast<CViewRight*>(page)) return right->OnMouseWheel(nFlags, zDelta, pt);
  return CViewCutPage::OnMouseWheel(nFlags, zDelta, pt);
}

void CKqSplitViewBase::OnFocusChange(BOOL) {
  if (IsViewStyle(kTitleBand)) {
    Invalidate(FALSE);
    return;
  }
  if (GetActiveChildFrame()) RemoveViewStyle(kStripOnTop | kStripShown, 0);
}

// Resets this splitter, then goes down into both panes, ending at units that are not split. Panes
// pass through FromLiveView, so one already gone is skipped.
void CKqSplitViewBase::ResetFixedSizes() {
  if (!HasSplitter()) return;
  m_pSplitter->ResetFixedSizes();
  for (CViewCutPage* pane : {m_pFirstPane, m_pSecondPane})
    if (auto* unit = dynamic_cast<CKqSplitViewBase*>(FromLiveView(pane))) unit->ResetFixedSizes();
}

// ---- the unit menu and the page file ----------------------------------------------------------------

void CKqSplitViewBase::ShowBlockMenu(UINT nMenu, int x, int y) {
  if (!g_unitMenu || !g_unitMenu->GetSafeHmenu()) return;
  CMenu* popup = g_unitMenu->GetSubMenu(0);
  if (!popup) return;
  // The unit's own frame takes the choice (the one a click on the unit brings forward) and
  // hands it to its active view: this unit.
  CKqChildFrame* owner = GetChildFrame();
  // FALSE makes the unit the frame's active view without sending it an activation notice.
  if (owner)
    owner->SetActiveView(this, FALSE);
  else
    owner = GetActiveChildFrame();
  CWnd* target = owner ? static_cast<CWnd*>(owner) : this;
  const int chosen = CreatePopupMenu(nMenu, CPoint(x, y), *popup, target, 0, 0);
  // The target is tested again because messages ran while the menu was open and the window may
  // have gone. A result of 0 means nothing was chosen.
  if (chosen > 0 && ::IsWindow(target->GetSafeHwnd())) target->SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

LRESULT CKqSplitViewBase::OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) {
  // A 0 from the base means the click was not taken, and it is tried once more as a click beside
  // the tabs. A click that already came with that code is not repeated.
  if (CKqTabManagerView::OnCoolTabRButtonUp(wParam, lParam) == 0 && (int)wParam != CZetCoolTab::kNotifyOutside) {
    CoolTabNotify outside{CZetCoolTab::kNotifyOutside, GetTabStrip()};
    CKqTabManagerView::OnCoolTabRButtonUp((WPARAM)(INT_PTR)CZetCoolTab::kNotifyOutside, (LPARAM)&outside);
  }
  return 0;
}

CView* CKqSplitViewBase::LoadTabView(CArchive& ar, BOOL bReturnView) {
  CViewCutPage* restored = ReadViewClass(ar, 0);
  if (restored) {
    restored->SetShowTitle(0);
    // The record holds no caption of the shown tab: it is its content's, as when chosen.
    if (ZetSplitModule* module = FindSplitModuleForPage(restored->GetRuntimeClass(), *restored->GetPageInfo())) {
      // The title table is asked first, and the module's own title serves only when that gives
      // nothing. OnPageCommand names new tabs by the same rule.
      CString title = GetRightTabTitle((UINT)module->m_pageInfo.m_nOptions, 0);
      if (title.IsEmpty()) title = module->m_strTitle;
      SetTabItemText(title, (long)(INT_PTR)restored);
    }
  }
  // On this path the strips are not updated, which is left to the caller. The view may be null if
  // none could be restored.
  if (bReturnView) return restored;
  UpdateTabStrips(16);
  return GetActiveTabPage();
}

// ---- commands ---------------------------------------------------------------------------------

void CKqSplitViewBase::ClearUnit() {
  // Closing comes first: without a band, InvalObject(nullptr) repaints only once no tab is shown.
  // Only the active tab is closed, so other tabs stay.
  CloseActiveTab();
  InvalObject(nullptr);
}

void CKqSplitViewBase::ToggleLockUnit() {
  if (IsViewStyle(kLockedUnit))
    RemoveViewStyle(kLockedUnit, 1);
  else
    AddViewStyle(kLockedUnit, 1);
}

// Does nothing unless the direct parent is a splitter, so a unit that fills its page alone has no
// pane size to fix.
void CKqSplitViewBase::PassFixedSize(int& nSize, DWORD dwStyle, BOOL bWidth) {
  if (auto* splitter = dynamic_cast<ST_SplitterWnd*>(GetParent())) splitter->SetPaneFixedSize(this, nSize, dwStyle, bWidth);
}

void CKqSplitViewBase::LockPaneSize(DWORD dwStyle, BOOL bWidth) {
  int size = 0;
  PassFixedSize(size, dwStyle, bWidth);
}

// Every live view of the frame gets the band and is laid out again before the dialog opens, so the
// unit numbers can be read while links are chosen. Only this unit gets the editing bit. The dialog
// must be modal, since the marks are taken off as soon as it returns.
void CKqSplitViewBase::ShowLinkSettings() {
  auto relayout = [](CViewCutPage* v) { v->SetSize(CRect(), -1); };
  ForEachFrameView(this, [&](CViewCutPage* v) {
    v->AddViewStyle(kTitleBand | kLinkDialog, 1);
    relayout(v);
  });
  AddViewStyle(kLinkEditing, 1);
  if (RunLinkDialog) RunLinkDialog(this);
  RemoveViewStyle(kLinkEditing, 1);
  ForEachFrameView(this, [&](CViewCutPage* v) {
    // The band bit goes before the new layout so that the content gets its 21 pixels back.
    v->RemoveViewStyle(kTitleBand, 0);
    relayout(v);
    v->RemoveViewStyle(kLinkDialog, 1);
  });
}

// Null is the answer for commands that make no view as well as for choices that fail, so a caller
// cannot tell the two apart.
CViewCutPage* CKqSplitViewBase::OnPageCommand(int nCommandId, int, int) {
  if (HasSplitter() || IsTableValid() || (m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd()))) return nullptr;
  switch (nCommandId) {
    case kCmdClearUnit:
      // A style of 0 frees the pane's width and then its height in the splitter while the unit
      // still has its content.
      LockPaneSize(0, TRUE);
      LockPaneSize(0, FALSE);
      ClearUnit();
      return nullptr;
    case kCmdLinks: ShowLinkSettings(); return nullptr;
    case kCmdLockUnit: ToggleLockUnit(); return nullptr;
    case kCmdLockWidth:
    case kCmdLockHeight: {
      const DWORD bit = nCommandId == kCmdLockWidth ? kLockedWidth : kLockedHeight;
      if (IsViewStyle(bit))
        RemoveViewStyle(bit, 1);
      else
        AddViewStyle(bit, 1);
      // Read after the toggle, so the new state is passed on: non-zero fixes the size and 0 frees
      // it.
      LockPaneSize(IsViewStyle(bit), nCommandId == kCmdLockWidth);
      return nullptr;
    }
    default: break;
  }
  // Without Ctrl the choice replaces the shown tab. With Ctrl it is added beside it, and the strip
  // appears from the second tab on.
  if (GetActiveTabPage() && !ControlHeld()) ClearUnit();
  ZetSplitModule* module = FindSplitModule(nCommandId);
  if (!module || !module->m_pViewClass) return nullptr;
  CString title = GetRightTabTitle((UINT)module->m_pageInfo.m_nOptions, 0);
  if (title.IsEmpty()) title = module->m_strTitle;
  // A module class that does not derive from CViewCutPage ends as null here, and the choice yields
  // no view.
  auto* view = dynamic_cast<CViewCutPage*>(AddTabView(module->m_pViewClass, title, 1, -1));
  if (!view) return nullptr;
  view->SetShowTitle(0);
  // A copy, so that the instrument put in below does not stay in the module's shared record and
  // turn up in later choices.
  PageViewInfo pvi = module->m_pageInfo;
  view->AddViewStyle(kModuleContent, 1);
  if (pvi.m_nPageType != kMarketReport && pvi.m_nPageType != kFixedIndexAnalysis)
    if (const StockUserInfo* stock = CurrentInstrument()) kr::quote::cutpage::PutStock(pvi, stock);
  view->CreatePage(&pvi, 1, 1, nullptr, 0);
  UpdateTabStrips(16);
  // Data is asked for only now, when the page exists and can name what it needs. The unit's own
  // frame is preferred, and the active one serves if it has none.
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) frame = GetActiveChildFrame();
  if (frame) frame->RequestData();
  return view;
}

namespace {

// The unit links dialog over the unit: its number and the other units of its frame.
int OpenUnitLinks(CKqSplitViewBase* unit) {
  // The record lives on the stack, so the dialog may use it only until the call returns.
  AnalysisUnitPages pages;
  pages.strName.Format("分析单元：%i", (int)unit->GetUnitNo());
  pages.nPage = unit->GetUnitNo();
  ForEachFrameView(unit, [&](CViewCutPage* v) {
    auto* other = dynamic_cast<CKqSplitViewBase*>(v);
    // The frame's list also holds this unit and views that are not units; neither is offered as a
    // link partner.
    if (!other || other == unit) return;
    AnalysisUnitPages::View view;
    view.strName.Format("分析单元：%i", (int)other->GetUnitNo());
    view.nPage = other->GetUnitNo();
    pages.views.push_back(view);
  });
  return OpenUnitPageAssociations(unit, &pages);
}

// The program's units open the links dialog; a test puts its own opener in place.
const bool g_linkDialogInstalled = [] {
  // RunLinkDialog is null by constant initialization before this start-up code runs, so an opener
  // set earlier is kept and not overwritten.
  if (!CKqSplitViewBase::RunLinkDialog) CKqSplitViewBase::RunLinkDialog = &OpenUnitLinks;
  return true;
}();

}  // namespace
