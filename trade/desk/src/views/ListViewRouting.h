// The replies the trading lists show, handed from the response dispatch to the views of
// the frame's document that are open.
#pragma once

class CFrameWnd;

namespace exchg {
class Account;
class RspItemHoldColl;
class RspItemHoldColl2;
class RspQryHisMoneyByDate2;
class SymbolHqColl;
class TradeRecordColl;
}  // namespace exchg

// Positions (65) and position details (67).
void ListViewsShowPositions(CFrameWnd* frame, const exchg::RspItemHoldColl& positions);
void ListViewsShowDetails(CFrameWnd* frame, const exchg::RspItemHoldColl2& details);
// A quote collection (28): the floating-profit total starts again at 0, every quote goes to
// the position views, which are then laid out and repainted.
void ListViewsUpdateQuotes(CFrameWnd* frame, const exchg::SymbolHqColl& quotes);
// The cache's order list changed (22, 101): both order views rebuild.
void ListViewsShowOrders(CFrameWnd* frame);
// The day's trades (26): the trade view, then the statistics.
void ListViewsShowTrades(CFrameWnd* frame, const exchg::TradeRecordColl& trades);
// The account (45).
void ListViewsShowAccount(CFrameWnd* frame, const exchg::Account& account);
void ListViewsShowUserName(CFrameWnd* frame);
// The contract list (43), once the cache holds it.
void ListViewsShowContracts(CFrameWnd* frame);
// Money flows between two dates (72).
void ListViewsShowMoneyFlow(CFrameWnd* frame, const exchg::RspQryHisMoneyByDate2& flows);
