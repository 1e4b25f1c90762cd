// The bottom tab area's mouse, keys and menus, its help texts and a new instrument.
#include <windows.h>

#include <cstring>

#include "CutRBottom.h"
#include "DrawRFuturesForm.h"
#include "DrawRHKTable.h"
#include "CutRUserDefine.h"
#include "CutStockTrend.h"
#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawSpread.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// These tabs show m_pCurTrace, so keys, wheel and double clicks on them go to the current tick
// list.
bool IsTickTab(int tab) { return tab == 40001 || tab == 40010 || tab == 40025; }

// The rectangle is a copy, so the title itself keeps its size. A title starting at x 500 reacts
// from x 490.
CRect Widened(CRect r) {
  r.left -= 10;
  return r;
}

// The whole instrument record, name and previous close included.
bool SameRecord(const StockUserInfo& a, const StockUserInfo& b) {
  // The arrays are compared over their full size, so a difference behind a string's end also
  // counts as a change. That costs a refresh at most, while a missed change would leave the tables
  // on old data.
  return std::memcmp(&a.m_stockCode, &b.m_stockCode, sizeof(CodeInfo)) == 0 &&
         std::memcmp(a.m_stockName, b.m_stockName, sizeof a.m_stockName) == 0 &&
         std::memcmp(a.m_pinyinCode, b.m_pinyinCode, sizeof a.m_pinyinCode) == 0 && a.m_prevClose == b.m_prevClose &&
         a.m_fiveDayVolume == b.m_fiveDayVolume;
}

}  // namespace

// Offers the click to the title, the Hong Kong table, the form and the tick list in that order,
// and stops at the first that takes it. The title and the Hong Kong table receive the tab number
// where the others receive the mouse flags.
int CCutRBottom::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  if (m_pTitle != nullptr && m_pTitle->MouseDown((UINT)m_nTabType, pt, msg)) return 1;
  // Looks the table up without making it, so a click never creates one.
  if (m_nTabType >= 40012 && m_nTabType <= 40019)
    if (CDrawRTable* table = HKTableOfTab(m_nTabType, false))
      if (table->MouseDown((UINT)m_nTabType, pt, msg)) return 1;
  if (m_pCurForm != nullptr && m_pCurForm->MouseDown(flags, pt, msg)) return 1;
  if (m_pCurTrace != nullptr && m_pCurTrace->MouseDown(flags, pt, msg)) return 1;
  // A click on the distribution puts its cursor on the nearest traded price.
  if (m_nTabType == 40002 && m_pSpread != nullptr && m_pSpread->IsShow() && m_pSpread->GetRect().PtInRect(pt)) {
    // The click counts as handled here whatever the hit test finds, because the point is already
    // known to lie inside the chart.
    m_pSpread->HitTest(pt, m_pParentView, 1, flags);
    return 1;
  }
  return 0;
}

int CCutRBottom::MouseUp(UINT, CPoint pt, jwRefMouseMsg* msg) {
  // Only the four broker tabs, 40014 to 40017, react to the button's release.
  if (m_nTabType < 40014 || m_nTabType > 40017) return 0;
  CDrawRTable* table = HKTableOfTab(m_nTabType, false);
  return table != nullptr ? table->MouseUp((UINT)m_nTabType, pt, msg) : 0;
}

int CCutRBottom::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  if (m_pCurForm != nullptr && m_pCurForm->MouseMove(flags, pt, msg)) return 1;
  if (m_pCurTrace != nullptr && m_pCurTrace->MouseMove(flags, pt, msg)) return 1;
  return 0;
}

int CCutRBottom::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  return m_pCurForm != nullptr ? m_pCurForm->RButtonUp(flags, pt, view, msg) : 0;
}

int CCutRBottom::OnCursor(UINT, CPoint pt) {
  // The title's rectangle is widened by Widened, so the hand already appears slightly to the left
  // of it.
  if (m_pTitle == nullptr || !Widened(m_pTitle->GetRect()).PtInRect(pt)) return 0;
  // The chart library's shared hand, when the host carries it.
  HCURSOR hand = GetZetPublicData()->GetCursor(1);
  // Without the shared cursor the result is 0 and the current cursor is left alone; 1 is returned
  // only after SetCursor has run.
  if (hand == nullptr) return 0;
  ::SetCursor(hand);
  return 1;
}

// Sends the key to whatever the selected tab shows. The charts come from their getters, which
// supply one if needed, while the tick list is chosen by ResetCurObj and may be null.
int CCutRBottom::OnKey(UINT key, UINT repeat, UINT flags) {
  if (IsTickTab(m_nTabType)) return m_pCurTrace != nullptr ? m_pCurTrace->OnChar(key, repeat, flags, m_pParentView) : 0;
  if (m_nTabType == 40002) return GetSpread()->OnChar(key, repeat, flags, m_pParentView);
  if (m_nTabType == 40003) return GetStockTrend()->OnChar(key, repeat, flags, m_pParentView);
  if (m_nTabType == 40004) return GetBigObj()->OnChar(key, repeat, flags, m_pParentView);
  return 0;
}

// Follows the same routing as OnKey with a different set of tabs. The value tables of 40024, 40020
// and 40023 are used only if they exist, so turning the wheel does not build them.
int CCutRBottom::MouseWheel(UINT flags, short delta, CPoint pt) {
  if (IsTickTab(m_nTabType)) return m_pCurTrace != nullptr ? m_pCurTrace->MouseWheel(flags, delta, pt) : 0;
  if (m_nTabType == 40002) return GetSpread()->MouseWheel(flags, delta, pt);
  if (m_nTabType == 40008) return GetRUserDefine()->MouseWheel(flags, delta, pt);
  if (m_nTabType == 40024 && m_pFuturesValue != nullptr) return m_pFuturesValue->MouseWheel(flags, delta, pt);
  if (m_nTabType == 40020 && m_pHKValue != nullptr) return m_pHKValue->MouseWheel(flags, delta, pt);
  if (m_nTabType == 40023 && m_pHKWarrantsValue != nullptr) return m_pHKWarrantsValue->MouseWheel(flags, delta, pt);
  return 0;
}

CString CCutRBottom::GetKqHelpID(CPoint pt) {
  // The form answers first, but only where it can be on screen: an expanded tab hides it, and tab
  // 40008 takes the whole area.
  if (m_pCurForm != nullptr && !IsExpanded(m_nTabType) && m_nTabType != 40008 && m_pCurForm->GetRect().PtInRect(pt))
    return m_pCurForm->GetKqHelpID(pt);
  // Members are read directly instead of through getters, so asking for help creates nothing. A
  // tab without an entry, or one whose object is not made yet, falls back to the base class.
  CKqBase* obj = nullptr;
  switch (m_nTabType) {
    case 40001:
    case 40025: obj = m_pCurTrace; break;
    case 40002: obj = m_pSpread; break;
    case 40003: obj = m_pStockTrend; break;
    case 40004: obj = m_pBigObj; break;
    case 40008: obj = m_pUserDefine; break;
    default: break;
  }
  return obj != nullptr ? obj->GetKqHelpID(pt) : CKqHelpID::GetKqHelpID(pt);
}

int CCutRBottom::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CKqView* view = m_pParentView;
  if (view != nullptr && view->IsRightFloating()) return 0;
  if (m_pCurForm != nullptr && m_pCurForm->MouseDBDown(flags, pt, msg)) return 1;
  if (IsTickTab(m_nTabType) && m_pCurTrace != nullptr && m_pCurTrace->MouseDBDown(flags, pt, msg)) return 1;
  // A double click on one of these three forms is consumed when it is the current, visible one
  // without style 0x800000. Without this it would go on to expand the tab below the form.
  CKqBase* forms[] = {m_pStockForm, m_pNationalForm, m_pFundForm};
  for (CKqBase* f : forms)
    if (f != nullptr && f == m_pCurForm && f->IsShow() && !f->IsStyle(0x800000) && f->GetRect().PtInRect(pt))
      return 1;
  CKqBase* shown = nullptr;
  switch (m_nTabType) {
    case 40001:
    case 40010:
    case 40025: shown = m_pCurTrace; break;
    case 40002: shown = m_pSpread; break;
    case 40003:
      // In a ViewSecond view the stock trend keeps its size: the click ends here before anything
      // is toggled.
      if (view != nullptr && view->IsViewType(CKqView::ViewSecond)) return 0;
      shown = m_pStockTrend;
      break;
    case 40004: shown = m_pBigObj; break;
    case 40014:
    case 40015:
    case 40016:
    case 40017: {
      // The broker tables handle the double click themselves, so these tabs do not reach the
      // expand code.
      CDrawRTable* table = HKTableOfTab(m_nTabType, false);
      return table != nullptr && table->MouseDBDown(flags, pt, msg) ? 1 : 0;
    }
    case 40030:
    case 40031:
    case 40032:
    case 40033:
    case 40034:
    case 40035:
      // The area holds no object for these tabs, so there is nothing to show first; the flag is
      // flipped and the layout is run again.
      ToggleExpand(m_nTabType);
      ReSize(m_rect, view, 0);
      return 0;
    default: return 0;
  }
  if (shown == nullptr) return 0;
  Show(nullptr, shown, view, m_nTabType, m_rect);
  // Tabs 40010 and 40025 have no entry in kExpand, so a double click on them flips the bit of
  // 40001.
  ToggleExpand(m_nTabType == 40010 || m_nTabType == 40025 ? 40001 : m_nTabType);
  ReSize(m_rect, view, 0);
  return 0;
}

long CCutRBottom::MenuMsg(UINT msg, LPARAM) { return HKMenuMsg(msg); }

int CCutRBottom::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr) return 0;
  CKqView* view = m_pParentView;
  const bool history = view != nullptr && view->IsObjectStyle(0x800000);
  // An identical record is skipped to avoid a new layout and a refresh of every table. A view with
  // object style 0x800000 is refreshed even when the record has not changed.
  if (m_pStock != nullptr && SameRecord(*m_pStock, *stock) && !history) return 0;
  // The record is allocated once and then overwritten in place, so tables that were given m_pStock
  // keep a valid pointer. The area works on its own copy and the caller keeps the record passed
  // in.
  if (m_pStock == nullptr) m_pStock = new StockUserInfo;
  *m_pStock = *stock;
  // The layout has to come first: ReSize calls ResetCurObj, which picks the form and tick list by
  // the new market type. Done later, the instrument would go to the previous market's form.
  ReSize(m_rect, view, 0);
  if (m_nTabType == 40004 && m_pBigObj != nullptr) {
    const StockUserInfo* index = MarketIndexOf(m_pStock);
    // The chart of tab 40004 shows the market's index, not the instrument, and keeps its old
    // content when no index is found.
    if (index != nullptr) m_pBigObj->SetStockInfo(index);
  }
  if (auto* form = dynamic_cast<CDrawRTable*>(m_pCurForm)) {
    // A futures form of another order-book depth rebuilds its rows: lay the area out again.
    const int rows = form->GetRowCount();
    form->SetStockInfo(m_pStock, 1, view);
    if (form->GetRowCount() != rows) ReSize(m_rect, view, 0);
  }
  if (m_pCurTrace != nullptr) m_pCurTrace->SetStockInfo(m_pStock, 1, view);
  if (m_pSpread != nullptr) m_pSpread->SetStockInfo(m_pStock, 1, view);
  // The top four bits of the type name the market group, so 0x2003 gives 0x2000 and updates the
  // Hong Kong tables, while 0x4501 gives 0x4000 and updates the two futures tables.
  const unsigned group = (unsigned short)m_pStock->m_stockCode.m_marketType & 0xF000;
  if (group == 0x2000) SetHKStockInfo(view);
  if (group == 0x4000 || group == 0x5000) {
    if (m_pFuturesValue != nullptr) m_pFuturesValue->SetStockInfo(m_pStock, 1, view);
    if (m_pFuturesTotal != nullptr) m_pFuturesTotal->SetStockInfo(m_pStock, 1, view);
  }
  if (m_pSpread != nullptr) m_pSpread->ResetFenJiaTuData();
  if (m_pStockTrend != nullptr) m_pStockTrend->SetStockInfo(m_pStock);
  // The record lives on the stack, so a receiver may use the pointer only during the call.
  RightTabMsgData record;
  record.m_pStock = m_pStock;
  if (m_nTabType != -1) SendTabMessage(m_nTabType, &record);
  // In a splitter view the title is not laid out, so it is updated there only on tab 40040, which
  // shows nothing but the title.
  if ((view != nullptr && !view->IsSplitterView()) || m_nTabType == 40040)
    if (CDrawRStockTitle* title = GetTitle()) title->SetStockInfo(m_pStock, 1, view);
  return 0;
}
