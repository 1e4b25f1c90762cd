/*
 * Hands received data to those list views that the frame's active document has open. Each function
 * looks its views up anew on every call and keeps no pointer, so a view may be closed or opened
 * between calls; one that isn't found is passed over. Quotes need a fixed order, because several
 * views share the cache's floating-profit total.
 */
#include "views/ListViewRouting.h"

#include "app/DealboardDoc.h"
#include "dealboard/core/trade_data_cache.h"
#include "exchgproto.pb.h"
#include "views/FormViewAccount.h"
#include "views/FormViewContract.h"
#include "views/FormViewFund.h"
#include "views/FormViewOrders.h"
#include "views/FormViewPosition.h"
#include "views/FormViewReport.h"

namespace {

template <class View>
View* Find(CFrameWnd* frame, CRuntimeClass* cls) {
  // A null frame or a document of another type gives null, which callers take as a view that is
  // not open.
  auto* doc = frame ? dynamic_cast<CDealboardDoc*>(frame->GetActiveDocument()) : nullptr;
  return doc ? static_cast<View*>(doc->FindView(cls)) : nullptr;
}
// Names the class once for both the lookup and the static_cast, which is only valid when the two
// agree. It expects a local called frame.
#define KR_FIND_VIEW(View) Find<View>(frame, RUNTIME_CLASS(View))

}  // namespace

void ListViewsShowPositions(CFrameWnd* frame, const exchg::RspItemHoldColl& positions) {
  if (auto* v = KR_FIND_VIEW(CFormViewPosition)) v->ShowPositions(positions);
}

void ListViewsShowDetails(CFrameWnd* frame, const exchg::RspItemHoldColl2& details) {
  if (auto* v = KR_FIND_VIEW(CFormViewPosdetail)) v->ShowPositions(details);
}

void ListViewsUpdateQuotes(CFrameWnd* frame, const exchg::SymbolHqColl& quotes) {
  // Must come before the loop, since the position views add to this total: without it, each
  // collection would pile on top of the last one.
  dealboard::CTradeDataCache::Instance().totalFloatingProfit = 0;
  auto* pos = KR_FIND_VIEW(CFormViewPosition);
  auto* det = KR_FIND_VIEW(CFormViewPosdetail);
  auto* watch = KR_FIND_VIEW(CFormViewReport);
  for (const exchg::SymbolHq& q : quotes.quotes()) {
    if (pos) pos->UpdateQuote(q);
    if (det) det->UpdateQuote(q);
    if (watch) watch->UpdateQuote(q);
  }
  if (watch && watch->Grid().GetSafeHwnd()) {
    watch->Grid().Populate();
    watch->Invalidate();
  }
  // Layout and repaint come once per collection, after its last quote, and not once per quote.
  for (CKrReportCtrl* g : {pos ? &pos->Grid() : nullptr, det ? &det->Grid() : nullptr})
    if (g && g->GetSafeHwnd()) {
      g->Populate();
      g->UpdateWindow();
    }
  // Comes last, when the total has taken in all the quotes.
  if (auto* v = KR_FIND_VIEW(CFormViewAccount)) v->UpdateFloatingProfit();
}

// No orders are passed along, so the cache must be up to date before this call.
void ListViewsShowOrders(CFrameWnd* frame) {
  if (auto* v = KR_FIND_VIEW(CFormViewAllOrder)) v->ShowOrders();
  if (auto* v = KR_FIND_VIEW(CFormViewUndone)) v->ShowOrders();
}

void ListViewsShowTrades(CFrameWnd* frame, const exchg::TradeRecordColl& trades) {
  if (auto* v = KR_FIND_VIEW(CFormViewTrade)) v->ShowTrades(trades);
  if (auto* v = KR_FIND_VIEW(CFormViewTradeStats)) v->ShowStats(trades);
}

void ListViewsShowAccount(CFrameWnd* frame, const exchg::Account& account) {
  if (auto* v = KR_FIND_VIEW(CFormViewAccount)) v->ShowAccount(account);
}

void ListViewsShowUserName(CFrameWnd* frame) {
  if (auto* v = KR_FIND_VIEW(CFormViewAccount)) v->ShowUserName();
}

void ListViewsShowContracts(CFrameWnd* frame) {
  if (auto* v = KR_FIND_VIEW(CFormViewReport)) v->LoadWatchList();
  if (auto* v = KR_FIND_VIEW(CFormViewContract)) v->ShowContracts();
}

void ListViewsShowMoneyFlow(CFrameWnd* frame, const exchg::RspQryHisMoneyByDate2& flows) {
  if (auto* v = KR_FIND_VIEW(CFormViewFund)) v->ShowMoneyFlow(flows);
}
