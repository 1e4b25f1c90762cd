// The trading server's frames as the user sees them: each reply updates the data cache,
// tells the user (status, balloon, alert, sound, log) and asks for what became stale.
#include <ctime>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/resource.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "dealboard/wire/replies.h"
#include "dealboard/wire/values.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogNotice.h"
#include "dialogs/NoticeFile.h"
#include "exchgproto.pb.h"
#include "frame/MainFrame.h"
#include "frame/QuoteLink.h"
#include "kr/ui_internal.h"
#include "log/SoundPlayer.h"
#include "log/SystemTray.h"
#include "text/DisplayNames.h"
#include "text/ResultCodes.h"
#include "views/ListViewRouting.h"
#include "views/TradeOptions.h"
#include "layout/DuiQueueWnd.h"
#include "layout/DuiVFundWnd.h"
#include "views/FormViewEntrustClose.h"
#include "views/FormViewEntrustOpen.h"
#include "views/FormViewOrder.h"

using dealboard::CTradeDataCache;
using dealboard::LogError;
using dealboard::LogInfo;
using dealboard::TcpClient;
using dealboard::TradeRequests;

namespace {

// The first account reply of the process starts the notice polling, once.
bool g_bFirstAccountSeen = false;

// The length in the frame counts its own header, so the payload is that length less
// kFrameHeaderSize. A smaller length is refused first, because the unsigned subtraction would
// otherwise wrap to a huge size. A payload that cannot be parsed is logged with its frame type; a
// frame that is too short is dropped without a log line.
bool Parse(google::protobuf::MessageLite& m, const char* frame) {
  const uint32_t len = dealboard::FrameLength(frame);
  if (len < dealboard::kFrameHeaderSize) return false;
  if (!dealboard::wire::ParsePayload(m, frame + dealboard::kFrameHeaderSize, len - dealboard::kFrameHeaderSize)) {
    LogError("收到无法解析的数据(类型 %u)", dealboard::FrameType(frame));
    return false;
  }
  return true;
}

// Sends a request without a body, and quietly does nothing in any login state but kLoggedIn, so
// the reply handlers can call it without a check of their own.
void SendWhileLoggedIn(uint16_t type) {
  if (AppContext::LoginState() == dealboard::kLoggedIn) TcpClient::Instance().SendEmpty(type);
}

// The request type follows m_bMmMode: 66 when it is set, 64 when it is not.
void RequestPositions() { SendWhileLoggedIn(GetAppContext().m_bMmMode ? 66 : 64); }

LPCSTR UserName() { return GetAppContext().m_strUserName; }

// yyyymmddhhmmss as a local time; false for digits that are no valid moment.
bool ServerTimeSeconds(int64_t v, int64_t& out) {
  // The digits are peeled off from the right: 20240131093005 gives second 5, minute 30, hour 9,
  // day 31, month 1 (stored as 0, since tm counts months from zero) and year 2024.
  struct tm t {};
  t.tm_sec = (int)(v % 100);
  t.tm_min = (int)(v / 100 % 100);
  t.tm_hour = (int)(v / 10000 % 100);
  t.tm_mday = (int)(v / 1000000 % 100);
  t.tm_mon = (int)(v / 100000000 % 100) - 1;
  const int64_t year = v / 10000000000LL;
  // The ranges are tested before mktime because it carries excess fields over instead of refusing
  // them: minute 75 would become a quarter past the next hour. Hour, minute and second need no
  // lower bound, since only a negative v makes them negative and that already fails on the year.
  if (year < 1900 || year > 9999 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 ||
      t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
    return false;
  t.tm_year = (int)year - 1900;
  // With -1 mktime works out for itself whether daylight saving time applies at that moment.
  t.tm_isdst = -1;
  const time_t s = mktime(&t);
  if (s == (time_t)-1) return false;
  out = (int64_t)s;
  return true;
}

}  // namespace

bool CMainFrame::OnMessage(const char* frame) { return OnNetworkMessage(frame); }

void CMainFrame::OnError(int error) { OnNetworkError(error); }

// Chooses the message class by the frame type, parses the payload and passes the result to a
// handler or straight to the cache and the views. The return value does not tell whether the frame
// was understood: an unknown type or a bad payload still gives true, and only a null frame gives
// false.
bool CMainFrame::OnNetworkMessage(const char* frame) {
  if (!frame) return false;
  CTradeDataCache& cache = CTradeDataCache::Instance();
  switch (dealboard::FrameType(frame)) {
    case 2: {
      exchg::RspUserLogin m;
      if (Parse(m, frame)) OnLoginReply(m);
      break;
    }
    // Both password replies share one message class, so the frame type alone tells them apart;
    // type 6 becomes the handler's trade flag.
    case 6:
    case 8: {
      exchg::RspUserChgPwd m;
      if (Parse(m, frame)) OnChangePasswordReply((int)m.result(), m.result_text().c_str(), dealboard::FrameType(frame) == 6);
      break;
    }
    case 12:
    case 69:
    case 71: {
      exchg::RspOrderInsert m;
      if (Parse(m, frame)) OnOrderInsertReply(m);
      if (m.result() == 0) OrderFormsOnOrderSent();
      SendWhileLoggedIn(44);
      TradeRequests::Instance().RequestTodayOrders();
      break;
    }
    case 22: {
      exchg::OrderColl m;
      if (Parse(m, frame)) cache.StoreOrders(m);
      ListViewsShowOrders(this);
      break;
    }
    case 26: {
      exchg::TradeRecordColl m;
      if (Parse(m, frame)) ListViewsShowTrades(this, m);
      break;
    }
    case 28: {
      exchg::SymbolHqColl m;
      if (Parse(m, frame)) OnQuotes(m);
      break;
    }
    case 30: {
      exchg::RspOrderCancel m;
      if (Parse(m, frame)) OnOrderCancelReply(m);
      break;
    }
    case 36: {
      exchg::OrderColl2 m;
      Parse(m, frame);
      break;
    }
    case 43: {
      exchg::ContractColl m;
      if (Parse(m, frame)) OnContractList(m);
      break;
    }
    case 45:
      // Parsed over the cached record: a bad frame leaves it as it was.
      if (Parse(cache.account, frame)) {
        OnAccount(cache.account);
        ListViewsShowAccount(this, cache.account);
      }
      OrderFormsOnAccount();
      EntrustOpenFormsOnAccount();
      CDuiVFundWnd::AllOnAccount(cache.account);
      break;
    case 59: {
      exchg::ActUserInfo m;
      if (Parse(m, frame)) {
        cache.SetUserInfo(m);
        const std::string name = cache.GetUserRealName();
        ListViewsShowUserName(this);
        if (CXTPStatusBarPane* p = m_wndStatusBar.FindPane(ID_PANE_USER)) p->SetText(CString("当前用户：") + name.c_str());
        LogInfo("用户信息已更新……");
      }
      break;
    }
    case 62: {
      exchg::OrderStatusChanged m;
      if (Parse(m, frame)) OnOrderStatusChanged(m);
      break;
    }
    case 65:
      if (Parse(cache.positions, frame)) {
        ListViewsShowPositions(this, cache.positions);
        OrderFormsOnPositions();
        EntrustCloseFormsOnPositions();
      }
      break;
    case 67: {
      exchg::RspItemHoldColl2 m;
      if (Parse(m, frame)) ListViewsShowDetails(this, m);
      break;
    }
    case 72: {
      exchg::RspQryHisMoneyByDate2 m;
      if (Parse(m, frame)) ListViewsShowMoneyFlow(this, m);
      break;
    }
    case 84: {
      exchg::RspNotify m;
      if (Parse(m, frame)) OnTradeNotify(m);
      break;
    }
    case 101: {
      // Parsed into a local message so that a bad frame does not cost the history already held.
      // The old orders are cleared before the merge because MergeFrom appends repeated fields and
      // would list the orders twice.
      exchg::OrderColl m;
      if (Parse(m, frame)) {
        cache.historicOrders.Clear();
        cache.historicOrders.MergeFrom(m);
        ListViewsShowOrders(this);
      }
      break;
    }
    case 113: {
      exchg::RspNotifyMessage m;
      if (Parse(m, frame)) OnNotifyMessages(m);
      break;
    }
    case 114: {
      exchg::AutopushNotifySMS m;
      if (Parse(m, frame)) ShowTrayBalloon(m.text().c_str(), m.title().c_str());
      break;
    }
    case 116: {
      exchg::RspServerConfig m;
      if (Parse(m, frame)) cache.serverConfig = m;
      break;
    }
    case 117: {
      // The message travels to OnKickUser as a pointer in the window's queue, so the frame is not
      // destroyed while this dispatch is still running. Ownership is given up only once the post
      // has succeeded; after a parse error or a failed post the unique_ptr frees the message.
      auto m = std::make_unique<exchg::NotifyKickUser>();
      if (Parse(*m, frame) && PostMessage(WM_USER, 0, (LPARAM)m.get())) m.release();
      break;
    }
    case 121: {
      exchg::RspSetStopPLPrice m;
      if (Parse(m, frame)) OnStopPriceReply(m);
      break;
    }
    default:
      break;
  }
  return true;
}

// Zero means no error and changes nothing. Any other value also ends the logged-in state, and from
// then on SendWhileLoggedIn sends nothing until a login succeeds.
void CMainFrame::OnNetworkError(int flag) {
  if (!flag) return;
  ShowStatusText("网络连接失败");
  AppContext::SetLoginState(dealboard::kLoggedOut);
}

// A refusal is told in the status pane, a balloon, the log and a posted box whose follow-up
// command is ID_FRAME_LOGIN, so the login comes back after the box. A success stores the token in
// the frame and in the HTTP API, moves the clock to the server's time and goes on to
// OnLoginSucceeded.
void CMainFrame::OnLoginReply(const exchg::RspUserLogin& m) {
  if (m.result() != 0) {
    ShowStatusText("%s 登录失败", UserName());
    CString text;
    if (m.has_result_text()) text.Format("%s 登录失败 - %s", UserName(), m.result_text().c_str());
    else text.Format("%s 登录失败", UserName());
    ShowTrayBalloon(text, "系统登录");
    LogError("%s", (LPCSTR)text);
    PostMessageBoxThen(ID_FRAME_LOGIN, "系统登录", "%s", (LPCSTR)text);
    AppContext::SetLoginState(dealboard::kLoggedOut);
    return;
  }
  ShowStatusText("%s 已登录", UserName());
  AppContext::SetLoginState(dealboard::kLoggedIn);
  m_strToken = m.token().c_str();
  dealboard::HttpApi::Instance().SetSessionKey(m.token());
  int64_t server = 0;
  // Digits that are no valid moment leave the clock on the local time.
  if (m.server_time() != 0 && ServerTimeSeconds(m.server_time(), server)) SetServerTime(server, NowSeconds());
  OnLoginSucceeded();
}

// Prepares what belongs to the user who has just logged in: the notices, the store, the options
// and the first requests. Today's orders, trades and the positions are not requested here;
// OnContractList asks for them when the contracts have arrived.
void CMainFrame::OnLoginSucceeded() {
  AppContext::SetLoginState(dealboard::kLoggedIn);
  LogInfo("用户 %s 登录成功", UserName());
  LoadNoticeFile();
  dealboard::UserStore().Open((LPCSTR)(GetUserDataDir() + "tUser.db"));
  GetTradeOptions().Load();
  dealboard::HttpApi& http = dealboard::HttpApi::Instance();
  if (http.Enabled()) http.UserLoginRec(0, [](Json::Value& reply) { OnFirstLoginCheckReply(reply); });
  const uint16_t requests[] = {58, 44, 42};
  // The login state is read again before each request, so a connection lost midway stops the
  // remaining ones.
  for (uint16_t t : requests)
    if (AppContext::LoginState() == dealboard::kLoggedIn) TcpClient::Instance().SendEmpty(t);
  const std::string server = dealboard::ConfigStore().GetValue(dealboard::PROFILE_HOST, "Config", "server", "");
  // Without a configured server name neither the tray tip nor the heartbeat timer is set here. The
  // timer's ticks come back through OnTimer, which passes them to TcpClient.
  if (!server.empty()) {
    CString tip;
    tip.Format("%s @ %s", UserName(), server.c_str());
    SetTrayTip(tip);
    SetTimer(dealboard::kHeartbeatTimer, dealboard::kHeartbeatMs, nullptr);
  }
}

// Only a numeric Ret equal to 1 marks a first login; a missing value, a text or another number is
// ignored. The flag set here later decides in OnChangePasswordReply whether the user is led back
// to the password change.
void CMainFrame::OnFirstLoginCheckReply(const Json::Value& reply) {
  const Json::Value& ret = reply["Ret"];
  if (!ret.isNumeric() || ret.asDouble() != 1) return;
  GetAppContext().m_bFirstLogin = 1;
  PostMessageBoxThen(2139, "系统提示", "您是首次登录，请修改交易密码");
}

// During a first login a failure box is followed by a command, 2139 for the trade flag and 2140
// otherwise, so the user is not left without a next step. Success with the trade flag during a
// first login ends the session and asks for a new login; any other success is only reported.
void CMainFrame::OnChangePasswordReply(int result, LPCSTR reason, bool trade) {
  AppContext& c = GetAppContext();
  if (result != 0) {
    ShowTrayBalloonText("您的密码修改失败，原因：%s", reason);
    if (c.m_bFirstLogin) PostMessageBoxThen(trade ? 2139 : 2140, "修改密码", "您的密码修改失败，原因：%s", reason);
    else PostMessageBox("修改密码", "您的密码修改失败，原因：%s", reason);
    return;
  }
  ShowTrayBalloonText("您的密码已修改成功，下次请使用新密码");
  if (c.m_bFirstLogin && trade) {
    dealboard::HttpApi::Instance().UserLoginRec(1, [](Json::Value&) {});
    c.m_bFirstLogin = 0;
    ShowAlert("您的密码已修改成功，请重新登录", "密码修改", nullptr, this);
    LogOut(false);
    CTradeDataCache::Instance().SetUserInfo(exchg::ActUserInfo());
    // The login command is posted, so it is handled only after this reply is done and the logout
    // and the emptied user information are in place.
    PostMessage(WM_COMMAND, ID_FRAME_LOGIN, 0);
    return;
  }
  PostInfoBox("修改密码", "您的密码已修改成功，下次请使用新密码");
}

// A refusal shows the server's own text, or the wording for the result code when that text is
// absent or empty. The success message needs the cached contract for its name and its volume
// multiple, so the lookup comes before the text is built.
void CMainFrame::OnOrderInsertReply(const exchg::RspOrderInsert& m) {
  if (m.result() != 0) {
    CString text = m.has_result_text() && !m.result_text().empty() ? CString(m.result_text().c_str())
                                                                   : ResultCodeText(m.result());
    LogError("下单失败 - %s[%d]", (LPCSTR)text, m.result());
    PostAlert("alert_orderfailed", "下单失败", "%s[%d]", (LPCSTR)text, m.result());
    PlaySoundRequest(-1, "sound_orderfailed");
    return;
  }
  exchg::Contract contract;
  if (!CTradeDataCache::Instance().GetContract(m.contract_code(), contract)) return;
  CString text;
  // The price and the quantity arrive in wire form and are converted for display, the quantity by
  // way of the contract's multiple. The cast to long long must stay in step with %lld, since a
  // variadic call does not convert its arguments to suit the format.
  text.Format("下单成功 - 品种：%s，价格：%.2f，数量：%lld，动作：%s，单号：#%s", contract.name().c_str(),
              dealboard::wire::PriceFromWire(m.price()),
              (long long)dealboard::wire::QuantityToHands(m.quantity(), contract.volume_multiple()),
              (LPCSTR)ActionName(m.direction(), m.offset()), m.order_id().c_str());
  LogInfo("%s", (LPCSTR)text);
  PostAlert("alert_ordersuccess", "下单成功", "%s", (LPCSTR)text);
  PlaySoundRequest(1, "sound_ordersuccess");
  RequestPositions();
}

// A refused cancellation is worded from its result code alone and returns early; only a successful
// one asks for the positions again.
void CMainFrame::OnOrderCancelReply(const exchg::RspOrderCancel& m) {
  if (m.result() != 0) {
    CString code = ResultCodeText(m.result());
    LogInfo("撤单失败 - %s[%d]", (LPCSTR)code, m.result());
    PostAlert("alert_cancelfailed", "撤单失败", "撤单失败 - %s[%d]", (LPCSTR)code, m.result());
    PlaySoundRequest(-2, "sound_cancelfailed");
    return;
  }
  CString text;
  text.Format("撤单成功 - 单号：#%s", m.order_id().c_str());
  LogInfo("%s", (LPCSTR)text);
  PostAlert("alert_cancelsuccess", "撤单成功", "%s", (LPCSTR)text);
  PlaySoundRequest(3, "sound_cancelsuccess");
  RequestPositions();
}

// States 0 and 5 are reported as a trade and state 3 as a cancellation. Other states tell the user
// nothing and go straight to the requests at the end, which fetch the orders, trades and positions
// afresh.
void CMainFrame::OnOrderStatusChanged(const exchg::OrderStatusChanged& m) {
  const int state = m.state();
  if (state == 0 || state == 5 || state == 3) {
    exchg::Contract contract;
    if (!CTradeDataCache::Instance().GetContract(m.contract_code(), contract)) return;
    CString text;
    // State 3 gets a log line and a balloon only; the alert and the sound for a cancellation
    // belong to OnOrderCancelReply.
    if (state == 3) {
      text.Format("您提交的商品 %s 的委托单已经撤销，订单编号：%s", contract.name().c_str(), m.order_id().c_str());
      LogInfo("%s", (LPCSTR)text);
      ShowTrayBalloon(text, "委托撤销");
    } else {
      // The exact conversion is used with %.2f, so a traded part of a hand stays visible, unlike
      // the whole hands shown when an order is placed.
      text.Format("您提交的商品 %s 的委托单已经成交，成交价格：%.2f，成交数量：%.2f", contract.name().c_str(),
                  dealboard::wire::PriceFromWire(m.trade_price()),
                  dealboard::wire::QuantityToHandsExact(m.trade_quantity(), contract.volume_multiple()));
      LogInfo("%s", (LPCSTR)text);
      ShowTrayBalloon(text, "委托成交");
      PostAlert("alert_ordertraded", "委托成交", "%s", (LPCSTR)text);
      PlaySoundRequest(2, "sound_ordertraded");
    }
  }
  SendWhileLoggedIn(44);
  TradeRequests::Instance().RequestTodayOrders();
  TradeRequests::Instance().RequestTodayTrades();
  RequestPositions();
}

// Kind 2 only writes a log line, and only for a contract in the cache; kind 4 sends request 44.
// Other kinds are ignored, and no cached data changes here.
void CMainFrame::OnTradeNotify(const exchg::RspNotify& m) {
  if (m.kind() == 2) {
    exchg::Contract contract;
    if (CTradeDataCache::Instance().GetContract(m.contract_code(), contract))
      LogInfo("委托单 %s 已成交，交易商品：%s，成交手数：%d，成交结果：%s", m.order_id().c_str(), contract.name().c_str(),
              m.quantity(), m.result_text().c_str());
  } else if (m.kind() == 4) {
    SendWhileLoggedIn(44);
  }
}

void CMainFrame::OnNotifyMessages(const exchg::RspNotifyMessage& m) {
  // An empty batch ends here, which also keeps the index notices_size() - 1 below from becoming
  // -1.
  if (m.notices_size() == 0) return;
  dealboard::UserStore().SetInt(dealboard::PROFILE_CFG, "NofityMessage", "LastTimeStamp",
                                (int)m.notices(m.notices_size() - 1).time());
  // The batch is appended to the notices already held before the file is saved. The count shown to
  // the user is that of this batch, not of the whole collection.
  CTradeDataCache::Instance().notices.MergeFrom(m);
  if (!SaveNoticeFile()) LogError("通知消息无法保存：%s", (LPCSTR)NoticeFilePath());
  CString text;
  text.Format("您收到%d条通知消息，请到系统通知中查看", m.notices_size());
  ShowTrayBalloon(text, "系统通知");
  ShowNoticePopup(text);
}

void CMainFrame::OnStopPriceReply(const exchg::RspSetStopPLPrice& m) {
  const double tp = dealboard::wire::PriceFromWire(m.take_profit_price());
  const double sl = dealboard::wire::PriceFromWire(m.stop_loss_price());
  if (m.result() != 0) {
    CString code = ResultCodeText(m.result());
    LogInfo("订单 %d 的止盈止损价设置失败，止盈价：%.2f，止损价：%.2f，错误信息：%s", m.order_id(), tp, sl, (LPCSTR)code);
    PostMessageBox("止盈止损", "设置止盈止损失败 - %s", (LPCSTR)code);
  } else {
    LogInfo("订单 %d 的止盈止损价设置成功，止盈价：%.2f，止损价：%.2f", m.order_id(), tp, sl);
  }
  // Sent after a failure as well as a success, and with type 66 whatever m_bMmMode says, unlike
  // RequestPositions.
  SendWhileLoggedIn(66);
}

// Quotes reach this point both from the server and from the subscription callback set in
// CMainFrame::OnCreate, which wraps its quotes in a type 28 frame. The cache takes them before any
// window is told, so a window that consults the cache while updating finds the new prices.
void CMainFrame::OnQuotes(const exchg::SymbolHqColl& m) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  cache.DispatchQuotes(m);
  // The position views sum the floating profit the fund window and forms then show.
  ListViewsUpdateQuotes(this, m);
  OrderFormsOnQuotes(m);
  EntrustOpenFormsOnQuotes(m);
  EntrustCloseFormsOnQuotes(m);
  CDuiQueueWnd::AllOnQuotes(m);
  CDuiVFundWnd::AllOnQuotes();
  ++m_nQuoteReplies;
}

void CMainFrame::OnContractList(const exchg::ContractColl& m) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  // Suspended contracts (state 4 and above) are never offered.
  for (const exchg::Contract& c : m.contracts())
    if (c.state() < 4) cache.UpdateContract(c);
  for (const exchg::ContractExt& e : m.contract_exts()) cache.UpdateContractExt(e);
  ListViewsShowContracts(this);
  // From here on OnTimer asks for quotes once a second. A repeated contract list starts the second
  // anew and does not add another timer.
  KillTimer(kTimerQuotes);
  SetTimer(kTimerQuotes, 1000, nullptr);
  LogInfo("合约列表已加载");
  // These wait for the contracts because handlers such as OnOrderStatusChanged look up a
  // contract's name and multiple in the cache.
  TradeRequests::Instance().RequestTodayOrders();
  RequestPositions();
  TradeRequests::Instance().RequestTodayTrades();
}

void CMainFrame::OnAccount(const exchg::Account&) {
  if (!g_bFirstAccountSeen) {
    g_bFirstAccountSeen = true;
    // The first request goes out at once, so the user does not wait 30 seconds for the first tick.
    // The flag is not cleared at logout, so a second login in the same process does not come
    // through here again.
    TradeRequests::Instance().RequestNotifyMessages();
    SetTimer(kTimerNotices, 30000, nullptr);
  }
  LogInfo("资金数据已更新……");
}

LRESULT CMainFrame::OnKickUser(WPARAM, LPARAM lParam) {
  // A pointer is only ever this process's own.
  if (kr::ui::SenderProcessId() != ::GetCurrentProcessId()) return 0;
  std::unique_ptr<exchg::NotifyKickUser> m(reinterpret_cast<exchg::NotifyKickUser*>(lParam));
  if (!m) return 0;
  // The connection is closed before the alert, so no further replies are fetched for a session
  // that is ending.
  TcpClient::Instance().Close();
  CString text;
  text.Format("服务器无法获取您的相关信息，原因：%s", m->reason().c_str());
  ShowAlert(text, "网络通信故障", nullptr, this);
  m.reset();
  // A frame embedded as a child window reports itself hidden to the other client, with the same 0
  // that ToggleVisible sends.
  if (GetStyle() & WS_CHILD) SendShowState(0);
  // The closing flag is set before the window goes, so timers and queued boxes no longer act.
  // DestroyWindow does not pass through OnClose, so the user is not asked to confirm. The frame
  // object may be gone once it returns, and nothing after it touches a member.
  m_bClosing = TRUE;
  dealboard::SetLoggingOff(true);
  DestroyWindow();
  ::PostQuitMessage(0);
  return 0;
}
