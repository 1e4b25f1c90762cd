// Request builders of the trading views and the set of contracts whose quotes are wanted.
// UI thread only, except the HTTP quote reply, which runs on an HTTP worker.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <json/json.h>

#include "exchgproto.pb.h"

namespace dealboard {

class TcpClient;
class CTradeDataCache;
class HttpApi;
class CProfileDB;

class QuoteSubscriptions {
 public:
  static QuoteSubscriptions& Instance();
  void Subscribe(const std::string& code) { m_subscribed.insert(code); }
  void Unsubscribe(const std::string& code) {
    if (!m_linked.count(code)) m_subscribed.erase(code);
  }
  void AddLinked(const std::string& code) { m_linked.insert(code); }
  bool IsLinked(const std::string& code) const { return m_linked.count(code) != 0; }
  const std::set<std::string>& Subscribed() const { return m_subscribed; }

  // Receives each converted HTTP quote reply and owns it (the desk application posts it to
  // its main window as "Quote Notify"). Without one the collection is freed.
  using Notify = std::function<void(exchg::SymbolHqColl* quotes)>;
  void SetNotify(Notify notify) { m_notify = std::move(notify); }
  const Notify& GetNotify() const { return m_notify; }

 private:
  std::set<std::string> m_subscribed;
  std::set<std::string> m_linked;
  Notify m_notify;
};

// The HTTP quote reply as the quote message of the trading connection; null when the reply
// reports a failure or does not have the expected shape.
exchg::SymbolHqColl* ConvertHttpQuotes(const Json::Value& reply);

// Today as yyyymmdd of the local calendar.
uint32_t TodayDate();

class TradeRequests {
 public:
  TradeRequests(TcpClient& client, CTradeDataCache& cache, HttpApi& http, QuoteSubscriptions& quotes);
  static TradeRequests& Instance();

  // Start-up settings: PROFILE_COMMON / Orders / DefaultTimeCondition of tCustom.db and the
  // "mm" mode of PROFILE_CFG / Env / Mode.
  void SetDefaultTimeCondition(int value) { m_timeCondition = value; }
  void SetMmMode(bool mm) { m_mm = mm; }
  // The user store that holds NofityMessage / LastTimeStamp (default: the process's).
  void SetUserStore(CProfileDB* store) { m_userStore = store; }
  // Whether the desk application's pre-order view exists, and its refresh.
  void SetPreOrderView(std::function<bool()> exists, std::function<void()> refresh) {
    m_preOrderViewExists = std::move(exists);
    m_refreshPreOrders = std::move(refresh);
  }

  // false when the order was refused (nothing sent, nothing stored): a zero quantity, or
  // no login for an order that would go out.
  bool SubmitOrder(const std::string& code, int direction, int offset, uint32_t quantity, uint32_t price,
                   bool asPreOrder);
  bool SubmitQuickBuy(const exchg::Contract& contract, uint32_t price, bool asPreOrder, double hands);
  bool SubmitQuickSell(const exchg::Contract& contract, uint32_t price, bool asPreOrder, double hands);
  bool RequestOrderCancel(const std::string& orderId);

  bool RequestTodayOrders();
  bool RequestTodayTrades();
  bool RequestMoneyFlow(uint32_t fromDate, uint32_t toDate);
  bool RequestNotifyMessages();
  bool RequestQuotes(const std::string& code);

  // The last refusal, for the caller's message box.
  const std::string& LastError() const { return m_lastError; }

 private:
  bool Refuse(const char* text);

  TcpClient& m_client;
  CTradeDataCache& m_cache;
  HttpApi& m_http;
  QuoteSubscriptions& m_quotes;
  CProfileDB* m_userStore = nullptr;
  int m_timeCondition = 3;
  bool m_mm = false;
  std::function<bool()> m_preOrderViewExists;
  std::function<void()> m_refreshPreOrders;
  std::string m_lastError;
};

}  // namespace dealboard
