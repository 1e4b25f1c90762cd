/*
 * Helpers the trading list views share when they set up their controls and handle grid
 * notifications. TemplateLayout brackets the set-up: SetUpGrid and SetUpRefreshButton set anchors
 * and so belong within its lifetime. A notification is first resolved to its record;
 * SelectNotifiedContract then passes that record's key through the cache as a contract selection,
 * with the sender attached so that a receiver can recognise its own.
 */
#include "views/ListViewSupport.h"

#include <ctime>

#include "dealboard/core/trade_data_cache.h"
#include "dealboard/wire/values.h"
#include "exchgproto.pb.h"
#include "views/BaseFormView.h"
#include "text/TextFormat.h"
#include "views/DealboardView.h"

namespace dealboard::views {

TemplateLayout::TemplateLayout(CXTPResizeFormView* view) : m_view(view) {
  m_view->GetWindowRect(&m_rect);
  // SetWindowPos places a child window in its parent's client coordinates, while GetWindowRect
  // gives screen ones.
  if (CWnd* parent = m_view->GetParent()) parent->ScreenToClient(&m_rect);
  const CSize t = m_view->GetTotalSize();
  m_view->SetWindowPos(nullptr, 0, 0, t.cx, t.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TemplateLayout::~TemplateLayout() {
  m_view->SetWindowPos(nullptr, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetUpGrid(CXTPResizeFormView* view, CKrReportCtrl& grid, UINT nID, LPCSTR group) {
  // When this fails, no anchor is set and no columns are loaded.
  if (!grid.CreateInPlace(nID, view)) return false;
  view->SetResize(nID, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
  grid.LoadColumns(group);
  grid.Populate();
  return true;
}

void SetUpRefreshButton(CXTPResizeFormView* view, CXTPButton& button) {
  // A template without the button leaves the member unattached.
  if (!view->GetDlgItem(1058) || !button.SubclassDlgItem(1058, view)) return;
  button.EnableMarkup(TRUE);
  button.SetWindowText("<TextBlock><Run FontSize='12' FontWeight='Bold' Foreground='#FF0000'>刷新</Run></TextBlock>");
  view->SetResize(1058, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
}

COLORREF ProfitColour(double p) { return p > 0 ? kRed : (p < 0 ? kGreen : 0); }

int64_t Hands(int64_t units, const exchg::Contract& c) {
  return dealboard::wire::QuantityToHands(units, c.volume_multiple());
}

CKrReportRecord* NotifiedRecord(NMHDR* pNMHDR) {
  auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNMHDR);
  if (!nm || !nm->pRow) return nullptr;
  // A record of another class gives null too, so callers have one check to make.
  return dynamic_cast<CKrReportRecord*>(nm->pRow->GetRecord());
}

void SelectNotifiedContract(NMHDR* pNMHDR, const void* sender) {
  CKrReportRecord* r = NotifiedRecord(pNMHDR);
  if (!r || r->m_strKey.IsEmpty()) return;
  dealboard::ContractSelection s;
  s.code = static_cast<LPCSTR>(r->m_strKey);
  s.direction = 0;
  s.flags |= dealboard::kSelectLinkSymbol | dealboard::kSelectRequestQuote | dealboard::kSelectShowSide;
  s.sender = sender;
  dealboard::CTradeDataCache::Instance().SelectContract(s);
}

CString WireMoment(int64_t v) {
  struct tm t {};
  // Each division drops the lower digits and % 100 keeps two: a value ending in 093005 gives hour
  // 9, minute 30 and second 5. struct tm counts years from 1900 and months from 0.
  t.tm_year = static_cast<int>(v / 10000000000LL) - 1900;
  t.tm_mon = static_cast<int>(v / 100000000 % 100) - 1;
  t.tm_mday = static_cast<int>(v / 1000000 % 100);
  t.tm_hour = static_cast<int>(v / 10000 % 100);
  t.tm_min = static_cast<int>(v / 100 % 100);
  t.tm_sec = static_cast<int>(v % 100);
  // Lets mktime work out whether daylight saving time applies.
  t.tm_isdst = -1;
  // Checked before mktime, which would shift fields out of range into another date instead of
  // refusing them. A value of 0 gives year -1900 and comes back as "0".
  if (t.tm_year < 0 || t.tm_year > 8099 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 59) {
    CString s;
    s.Format("%lld", static_cast<long long>(v));
    return s;
  }
  return FormatTimestamp(static_cast<int64_t>(mktime(&t)));
}

bool ActivatedFromTradeView(BOOL bActivate, CView* pDeactiveView) {
  return bActivate && pDeactiveView && !pDeactiveView->IsKindOf(RUNTIME_CLASS(CDealboardView));
}

}  // namespace dealboard::views
