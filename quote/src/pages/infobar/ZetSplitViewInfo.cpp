/*
 * Manages the tabs of the information bar: it creates their views from tab records, offers
 * arriving answers to them and reacts to clicks on the strip. The base class keeps the views and
 * switches between them. After a switch, this class shows the new tab's own instrument again, so
 * that its page matches what is on display.
 */
#include "pages/infobar/ZetSplitViewInfo.h"

#include <KqTools.h>

#include "bars/base/DlgToolBarBase.h"
#include "frame/KqChildFrame.h"
#include "pages/infobar/InfoTabRecord.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/tabs/ZetTCItem.h"
#include "pages/views/ViewInfo.h"

IMPLEMENT_DYNCREATE(CZetSplitViewInfo, CKqSplitViewBase)

namespace {
constexpr int kItemTextClick = -6;
constexpr int kTabsShown = 16;
constexpr int kShowHidden = 0x10001;
}  // namespace

CView* CZetSplitViewInfo::AddInfoTab(const InfoTabRecord* pRecord, int bActivate) {
  if (!pRecord || !pRecord->pViewClass) return nullptr;
  CView* view = AddTabView(pRecord->pViewClass, pRecord->strCaption, bActivate, pRecord->nID);
  if (!view) return nullptr;
  // A view of another class still becomes a tab, but gets no page description.
  if (auto* page = dynamic_cast<CKqView*>(view)) {
    // A tab shows its information itself, as a split view's pane does, rather than in the
    // information page.
    page->AddViewStyle(KQ_VIEW_SPLITTER_PAGE, 0);
    // The caller's record is const, so CreatePage is given a local copy that it may write to.
    PageViewInfo info = pRecord->pageInfo;
    page->CreatePage(&info, 1, 1, nullptr, 0);
  }
  UpdateTabStrips(kTabsShown);
  return view;
}

LRESULT CZetSplitViewInfo::OnCommNotify(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  for (int i = 0; i < GetTabCount(); ++i) {
    // Hidden tabs are offered the answer as well, and the result does not tell whether one took
    // it.
    CViewCutPage* tab = CViewCutPage::FromLiveView(GetTabView(i));
    // One tab's failure is its own.
    if (tab && ::IsWindow(tab->GetSafeHwnd())) OfferAnswerTo(tab, lParam);
  }
  return -2;
}

void CZetSplitViewInfo::OnSize(UINT nType, int cx, int cy) {
  CKqSplitViewBase::OnSize(nType, cx, cy);
  LayoutTabs();
}

int CZetSplitViewInfo::CreateTab(long, void*) {
  // An existing strip counts as success, so a repeated call adds no second set of standard items.
  if (m_pTabStrip) return 1;
  m_pTabStrip = CZetCoolTab::CreateCoolTabWnd(this, kStripMode);
  if (!m_pTabStrip) {
    CString text;
    text.Format("出错了 ZetSplitViewInfo(%d)", __LINE__);
    CKqTools::WriteError(text);
    return 0;
  }
  m_pTabStrip->AddStandardItems(kStripItems);
  return 1;
}

LRESULT CZetSplitViewInfo::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  // A click with this code is reported as handled before the strip is looked at, and the base
  // never sees it.
  if (note && note->nCode == kItemTextClick) return 1;
  if (!m_pTabStrip) return 0;
  if (note && (note->nCode == CZetCoolTab::kNotifyFixedItem || note->nCode == CZetCoolTab::kNotifyFixedRight)) {
    // Only for these two codes is wParam read as an item pointer, so the code must be tested
    // before the cast.
    auto* item = reinterpret_cast<ZetTCItem*>(wParam);
    if (item && item->id == CZetCoolTab::kItemOperate) {
      if (auto* bar = dynamic_cast<CDlgToolBarBase*>(m_pMenuOwner)) bar->ShowContextMenu(0, 0);
      return 1;
    }
    return CKqSplitViewBase::OnCoolTabClick(wParam, lParam);
  }
  // The base switches first; asked earlier, GetActiveTabPage could still name the tab being left.
  const LRESULT taken = CKqSplitViewBase::OnCoolTabClick(wParam, lParam);
  if (!taken) return 0;
  // The tab shown takes its own page's instrument with the followed page's description.
  CViewCutPage* shown = GetActiveTabPage();
  if (GetActiveChildFrame() && shown)
    if (StockUserInfo* stock = static_cast<CKqView*>(shown)->GetStock()) {
      KeepStockCode(stock);
      shown->ShowStockPage(stock, kShowHidden, nullptr);
    }
  return 1;
}
