#include "dealboard/core/trade_data_cache.h"

#include <cstdlib>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/trade_requests.h"

namespace dealboard {

std::set<IBroadcastReceiver*>& BroadcastReceivers() {
  static std::set<IBroadcastReceiver*> receivers;
  return receivers;
}

int NextPreOrderId() {
  static int counter = 0;
  return ++counter;
}

CTradeDataCache& CTradeDataCache::Instance() {
  static CTradeDataCache cache;
  return cache;
}

namespace {
// The list keeps the server's order; the index finds an entry's place in it, so that a
// list sent again (every login) is stored in one pass, not one walk of the list per entry.
template <class Msg>
void Upsert(std::map<std::string, Msg>& map, std::vector<Msg>& list, std::map<std::string, size_t>& index,
            const Msg& item) {
  auto it = map.find(item.code());
  if (it == map.end()) {
    index[item.code()] = list.size();
    list.push_back(item);
    map.emplace(item.code(), item);
    return;
  }
  auto at = index.find(item.code());
  if (at != index.end() && at->second < list.size()) list[at->second] = item;
  it->second = item;
}
}  // namespace

bool CTradeDataCache::UpdateContract(const exchg::Contract& contract) {
  Upsert(m_contracts, m_contractList, m_contractIndex, contract);
  return true;
}

bool CTradeDataCache::UpdateContractExt(const exchg::ContractExt& ext) {
  if (!m_contracts.count(ext.code())) return false;
  Upsert(m_exts, m_extList, m_extIndex, ext);
  return true;
}

bool CTradeDataCache::HasContract(const std::string& code) const { return m_contracts.count(code) != 0; }

bool CTradeDataCache::GetContract(const std::string& code, exchg::Contract& out) const {
  auto it = m_contracts.find(code);
  if (it == m_contracts.end()) return false;
  if (!m_stateFilter.empty() && !m_stateFilter.count(it->second.state())) return false;
  out = it->second;
  return true;
}

bool CTradeDataCache::GetContractExt(const std::string& code, exchg::ContractExt& out) const {
  auto it = m_exts.find(code);
  if (it == m_exts.end()) return false;
  out = it->second;
  return true;
}

void CTradeDataCache::AddQuoteWaiter(const std::string& code, IQuoteWaiter* waiter) {
  if (waiter) m_quoteWaiters[code].push_back(waiter);
}

bool CTradeDataCache::DispatchQuotes(const exchg::SymbolHqColl& quotes) {
  if (m_quoteWaiters.empty()) return false;
  bool told = false;
  exchg::Contract contract;
  for (const exchg::SymbolHq& quote : quotes.quotes()) {
    if (!GetContract(quote.code(), contract)) continue;
    auto it = m_quoteWaiters.find(quote.code());
    if (it == m_quoteWaiters.end()) continue;
    // Taken out first: a waiter that asks again while it is told waits for the next quote.
    std::list<IQuoteWaiter*> waiters = std::move(it->second);
    m_quoteWaiters.erase(it);
    for (IQuoteWaiter* w : waiters)
      if (w && w->HasWindow()) {
        w->OnQuote(quote);
        told = true;
      }
  }
  return told;
}

void CTradeDataCache::FindHoldings(const std::string& code, exchg::ChiChang& longPos, exchg::ChiChang& shortPos) const {
  int matches = 0;
  for (const exchg::ChiChang& p : positions.positions()) {
    if (p.contract_code() != code) continue;
    (p.direction() == exchg::HD_LONG ? longPos : shortPos) = p;
    if (++matches == 2) break;
  }
}

int CTradeDataCache::AddPreOrder(const exchg::ReqOrderInsert& order) {
  int id = NextPreOrderId();
  m_preOrders[id] = order;
  return id;
}
void CTradeDataCache::RemovePreOrder(int id) { m_preOrders.erase(id); }
void CTradeDataCache::ClearPreOrders() { m_preOrders.clear(); }

void CTradeDataCache::SetUserInfo(const exchg::ActUserInfo& info) {
  m_userInfo.clear();
  // The server has sent fewer values than keys; only complete pairs are kept.
  int n = std::min(info.keys_size(), info.values_size());
  if (info.keys_size() != info.values_size())
    LogError("用户信息的键 %d 个、值 %d 个，只保留成对的部分", info.keys_size(), info.values_size());
  for (int i = 0; i < n; ++i) m_userInfo[info.keys(i)] = info.values(i);
}

std::string CTradeDataCache::GetUserRealName() const {
  auto it = m_userInfo.find("userrealname");
  return it == m_userInfo.end() ? std::string() : it->second;
}

namespace {
int WithFallbacks(int price, const exchg::SymbolHq& quote, const exchg::Contract& contract) {
  if (price == 0) price = quote.last_price();
  if (price == 0) price = static_cast<int>(contract.last_settle_price());
  return price;
}
}  // namespace

int CTradeDataCache::GetBuyPrice(const exchg::SymbolHq& quote, const exchg::Contract& contract) const {
  return WithFallbacks(m_swapPrice ? quote.ask1_price() : quote.bid1_price(), quote, contract);
}

int CTradeDataCache::GetSellPrice(const exchg::SymbolHq& quote, const exchg::Contract& contract) const {
  return WithFallbacks(m_swapPrice ? quote.bid1_price() : quote.ask1_price(), quote, contract);
}

void CTradeDataCache::StoreOrders(const exchg::OrderColl& orders) {
  if (&orders == &todayOrders) {
    for (exchg::Order& o : *todayOrders.mutable_orders())
      if (o.left_quantity() != 0 && o.left_quantity() != o.quantity()) o.set_state(exchg::OS_PART_TRADED);
    return;
  }
  todayOrders.Clear();
  todayOrders.CopyFrom(orders);
  for (exchg::Order& o : *todayOrders.mutable_orders())
    if (o.left_quantity() != 0 && o.left_quantity() != o.quantity()) o.set_state(exchg::OS_PART_TRADED);
}

bool CTradeDataCache::HasCrossingOrder(const std::string& code, uint32_t price, bool isBuy) const {
  for (const exchg::Order& o : todayOrders.orders()) {
    if (o.contract_code() != code) continue;
    bool ownBuy = (o.direction() == exchg::HD_LONG && o.offset() == exchg::OF_OPEN) ||
                  (o.direction() == exchg::HD_SHORT && o.offset() != exchg::OF_OPEN);
    if (isBuy && !ownBuy && o.price() <= price) return true;
    if (!isBuy && ownBuy && o.price() >= price) return true;
  }
  return false;
}

void CTradeDataCache::SelectContract(const ContractSelection& selection) {
  if (!HasContract(selection.code)) return;
  // A receiver may leave the registry while it is told; walk a copy.
  std::set<IBroadcastReceiver*> receivers = BroadcastReceivers();
  for (IBroadcastReceiver* r : receivers)
    if (r) r->OnContractSelected(selection);
  if (selection.flags & kSelectRequestQuote) TradeRequests::Instance().RequestQuotes(selection.code);
  if (selection.flags & kSelectLinkSymbol) DeskHost().SendSymbolLink(selection.code);
}

void CTradeDataCache::SetStateFilter(const std::string& text) {
  m_stateFilter.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      m_stateFilter.insert((int)std::strtoul(text.c_str() + start, nullptr, 10));
      break;
    }
    m_stateFilter.insert((int)std::strtoul(text.substr(start, comma - start).c_str(), nullptr, 10));
    start = comma + 1;
  }
}

}  // namespace dealboard
