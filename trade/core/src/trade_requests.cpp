/*
 * Turns order, cancel, query and quote requests into messages and sends them out. The trading
 * methods build a message with a wire::Make helper and pass it with its type to TcpClient::Send,
 * whose false return means the request did not go out. Refuse records the reason that a caller can
 * show afterwards. Pre-orders take another path: they are put into the shared cache and a view is
 * asked to redraw. Quotes go over HTTP when that channel is enabled, and the JSON reply is
 * converted and handed to the callback held by QuoteSubscriptions.
 */
#include "dealboard/core/trade_requests.h"

#include <climits>
#include <ctime>
#include <memory>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/wire/requests.h"
#include "dealboard/wire/values.h"
#include "kr/clock.h"

namespace dealboard {

QuoteSubscriptions& QuoteSubscriptions::Instance() {
  static QuoteSubscriptions q;
  return q;
}

// Reads the process clock instead of the system time, so a clock installed by a test also decides
// the date. The date is that of the local time zone. tm counts years from 1900 and months from 0,
// hence the two corrections.
uint32_t TodayDate() {
  time_t t = static_cast<time_t>(kr::ProcessClock().UnixMicros() / 1000000);
  tm local{};
  localtime_r(&t, &local);
  return wire::MakeWireDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

TradeRequests::TradeRequests(TcpClient& client, CTradeDataCache& cache, HttpApi& http, QuoteSubscriptions& quotes)
    : m_client(client), m_cache(cache), m_http(http), m_quotes(quotes) {}

TradeRequests& TradeRequests::Instance() {
  static TradeRequests r(TcpClient::Instance(), CTradeDataCache::Instance(), HttpApi::Instance(),
                         QuoteSubscriptions::Instance());
  return r;
}

// The constant false lets a caller record the reason, log it and fail in a single return
// statement.
bool TradeRequests::Refuse(const char* text) {
  m_lastError = text;
  LogError("%s", text);
  return false;
}

// Clears the old error first, so after a false result the stored text belongs to this call. A true
// result means stored for a pre-order and accepted by Send for a real one, not that the order was
// filled.
bool TradeRequests::SubmitOrder(const std::string& code, int direction, int offset, uint32_t quantity, uint32_t price,
                                bool asPreOrder) {
  m_lastError.clear();
  if (quantity == 0) return Refuse("委托数量为0，委托未提交");
  // Any nonzero direction counts as 1, while the offset is cast unchanged, so callers must pass a
  // valid OffsetFlag value.
  exchg::ReqOrderInsert order =
      wire::MakeOrder(m_cache.account.account_id(), code, static_cast<exchg::HoldDirection>(direction ? 1 : 0),
                      static_cast<exchg::OffsetFlag>(offset), quantity, price);
  if (asPreOrder) {
    // Without the view nobody could see or send the pre-order: the caller must know.
    if (!m_preOrderViewExists || !m_preOrderViewExists()) return Refuse("预埋单窗口未打开，预埋单未保存");
    m_cache.AddPreOrder(order);
    if (m_refreshPreOrders) m_refreshPreOrders();
    return true;
  }
  // The time condition is added only here, so a stored pre-order does not carry it.
  auto out = wire::MakeOrderInsert(order, m_timeCondition);
  if (!m_client.Send(out.message, out.type)) return Refuse("您还没有登录，委托未提交");
  return true;
}

namespace {
// Converts hands to units with the contract's multiple: 2.5 hands at 100 give 250. Zero, negative
// and too large results all become 0, which SubmitOrder refuses; a plain cast would wrap them into
// some other valid-looking quantity.
uint32_t QuickQuantity(const exchg::Contract& contract, double hands) {
  int64_t q = wire::HandsToQuantity(hands, contract.volume_multiple());
  return q > 0 && q <= UINT32_MAX ? static_cast<uint32_t>(q) : 0;
}
}  // namespace

bool TradeRequests::SubmitQuickBuy(const exchg::Contract& contract, uint32_t price, bool asPreOrder, double hands) {
  return SubmitOrder(contract.code(), 0, 0, QuickQuantity(contract, hands), price, asPreOrder);
}

// Uses the same direction 0 as the quick buy and differs only in offset 1, so it closes a holding
// instead of opening one on the other side.
bool TradeRequests::SubmitQuickSell(const exchg::Contract& contract, uint32_t price, bool asPreOrder, double hands) {
  return SubmitOrder(contract.code(), 0, 1, QuickQuantity(contract, hands), price, asPreOrder);
}

bool TradeRequests::RequestOrderCancel(const std::string& orderId) {
  auto out = wire::MakeOrderCancel(m_cache.account.account_id(), orderId);
  if (!m_client.Send(out.message, out.type)) return Refuse("您还没有登录，撤单未提交");
  return true;
}

// Needs two queries, one by date and one that also names the account. The second is sent only if
// the first was accepted, and its result becomes the return value. m_mm selects the variant of
// both.
bool TradeRequests::RequestTodayOrders() {
  uint32_t today = TodayDate();
  auto a = wire::MakeTodayOrdersQuery(today, m_mm);
  if (!m_client.Send(a.message, a.type)) return Refuse("您还没有登录，查询未提交");
  auto b = wire::MakeHistoricOrdersQuery(m_cache.account.account_id(), today, m_mm);
  return m_client.Send(b.message, b.type);
}

bool TradeRequests::RequestTodayTrades() {
  auto out = wire::MakeTodayTradesQuery(TodayDate());
  if (!m_client.Send(out.message, out.type)) return Refuse("您还没有登录，查询未提交");
  return true;
}

bool TradeRequests::RequestMoneyFlow(uint32_t fromDate, uint32_t toDate) {
  auto out = wire::MakeMoneyFlowQuery(fromDate, toDate);
  if (!m_client.Send(out.message, out.type)) return Refuse("您还没有登录，查询未提交");
  return true;
}

// Asks for notices using the timestamp kept in the user's profile, or 0 when none is stored. The
// section name is matched as spelled, so it must agree with the code that writes the value. Being
// logged out gives a quiet false without an error text.
bool TradeRequests::RequestNotifyMessages() {
  if (LoginState() != kLoggedIn) return false;
  CProfileDB& store = m_userStore ? *m_userStore : UserStore();
  int last = store.GetInt(PROFILE_CFG, "NofityMessage", "LastTimeStamp", 0);
  auto out = wire::MakeNoticeQuery(m_cache.account.account_id(), static_cast<uint32_t>(last));
  return m_client.Send(out.message, out.type);
}

// An empty code stands for all subscribed codes; with no subscriptions the request still goes out
// with an empty list. True only means the request was taken, since the quotes arrive later.
bool TradeRequests::RequestQuotes(const std::string& code) {
  if (LoginState() != kLoggedIn) return false;
  std::vector<std::string> codes;
  if (!code.empty())
    codes.push_back(code);
  else
    codes.assign(m_quotes.Subscribed().begin(), m_quotes.Subscribed().end());
  if (m_http.Enabled()) {
    // Built as a JSON value rather than pasted text, so that a code can never break the body.
    Json::Value body(Json::objectValue);
    body["Symbols"] = Json::Value(Json::arrayValue);
    for (const std::string& c : codes) body["Symbols"].append(c);
    // Copied before posting, so the reply goes to the callback registered at request time and the
    // lambda needs neither this object nor m_quotes.
    QuoteSubscriptions::Notify notify = m_quotes.GetNotify();
    return m_http.Post("/trd/api/HqQuery2", body, [notify](Json::Value& reply) {
      // Owns the collection until release hands it to the callback, which must then delete it.
      // With no callback set, it is freed here.
      std::unique_ptr<exchg::SymbolHqColl> quotes(ConvertHttpQuotes(reply));
      if (quotes && notify) notify(quotes.release());
    });
  }
  auto out = wire::MakeQuoteRequest(codes);
  return m_client.Send(out.message, out.type);
}

// Returns a collection the caller must delete, or null if the reply is no object, Ret is missing
// or negative, or Hqlst is no object. An empty Hqlst gives an empty collection, not null. The type
// checks come before each lookup because JsonCpp does not allow a member lookup on a number or
// string.
exchg::SymbolHqColl* ConvertHttpQuotes(const Json::Value& reply) {
  if (!reply.isObject()) return nullptr;
  const Json::Value& ret = reply["Ret"];
  if (!ret.isNumeric() || ret.asDouble() < 0) return nullptr;
  const Json::Value& list = reply["Hqlst"];
  if (!list.isObject()) return nullptr;
  // Numbers outside the field's range read as 0, like missing ones.
  auto toInt = [](const Json::Value& v) -> int32_t {
    if (!v.isNumeric()) return 0;
    double d = v.asDouble();
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. Fractions are cut off: 5000.7 reads as 5000, and 3000000000 as 0.
    return d >= INT32_MIN && d <= INT32_MAX ? static_cast<int32_t>(d) : 0;
  };
  auto num = [&](const Json::Value& m, const char* key) -> int32_t { return toInt(m[key]); };
  auto coll = std::make_unique<exchg::SymbolHqColl>();
  for (const std::string& name : list.getMemberNames()) {
    const Json::Value& m = list[name];
    if (!m.isObject() || !m["Jydm"].isString()) continue;  // a member without its code is skipped
    exchg::SymbolHq* q = coll->add_quotes();
    q->set_time(static_cast<uint32_t>(num(m, "Utctime")));
    q->set_code(m["Jydm"].asString());
    q->set_buy_price(num(m, "Buypx"));
    q->set_sell_price(num(m, "Sellpx"));
    q->set_open_price(num(m, "Openpx"));
    q->set_high_price(num(m, "Highpx"));
    q->set_low_price(num(m, "Lowpx"));
    q->set_last_price(num(m, "Newpx"));
    q->set_volume(num(m, "Vol"));
    double money = m["Money"].isNumeric() ? m["Money"].asDouble() : 0;
    // The limits lie just inside the int64_t range of about 9.22e18, so the cast is always
    // defined. A turnover of 12.9 is stored as 12.
    q->set_turnover(money > -9.2e18 && money < 9.2e18 ? static_cast<int64_t>(money) : 0);
    q->set_pre_settle_price(num(m, "Prejiesuan"));
    q->set_pre_close_price(num(m, "Preclose"));
    q->set_open_interest(num(m, "Chichang"));
    q->set_settle_price(num(m, "Todayjiesuan"));
    // A missing or short array yields 0 for the absent levels, so all five setters still run and
    // every level counts as present in the message.
    auto level = [&](const char* key, int i) -> int32_t {
      const Json::Value& a = m[key];
      return a.isArray() && a.size() > static_cast<unsigned>(i) ? toInt(a[i]) : 0;
    };
    using Setter = void (exchg::SymbolHq::*)(int32_t);
    // The position in each of the four tables is the index into the JSON arrays, so entry 0 must
    // stay level 1.
    static const Setter bids[] = {&exchg::SymbolHq::set_bid1_price, &exchg::SymbolHq::set_bid2_price,
                                  &exchg::SymbolHq::set_bid3_price, &exchg::SymbolHq::set_bid4_price,
                                  &exchg::SymbolHq::set_bid5_price};
    static const Setter asks[] = {&exchg::SymbolHq::set_ask1_price, &exchg::SymbolHq::set_ask2_price,
                                  &exchg::SymbolHq::set_ask3_price, &exchg::SymbolHq::set_ask4_price,
                                  &exchg::SymbolHq::set_ask5_price};
    static const Setter bidVols[] = {&exchg::SymbolHq::set_bid1_volume, &exchg::SymbolHq::set_bid2_volume,
                                     &exchg::SymbolHq::set_bid3_volume, &exchg::SymbolHq::set_bid4_volume,
                                     &exchg::SymbolHq::set_bid5_volume};
    static const Setter askVols[] = {&exchg::SymbolHq::set_ask1_volume, &exchg::SymbolHq::set_ask2_volume,
                                     &exchg::SymbolHq::set_ask3_volume, &exchg::SymbolHq::set_ask4_volume,
                                     &exchg::SymbolHq::set_ask5_volume};
    for (int i = 0; i < 5; ++i) {
      (q->*bids[i])(level("Buylvlpx", i));
      (q->*asks[i])(level("Selllvlpx", i));
      (q->*bidVols[i])(level("Buylvlcount", i));
      (q->*askVols[i])(level("Selllvlcount", i));
    }
  }
  return coll.release();
}

}  // namespace dealboard
