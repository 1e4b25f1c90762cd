// The in-memory model of the logged-in account, fed by the desk application's reply
// handling and read by views, order forms and request builders. UI thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchgproto.pb.h"

namespace dealboard {

// A contract selection broadcast to the forms that follow the selected contract. A field is
// valid only with its flag; a receiver ignores what it sent itself.
struct ContractSelection {
  std::string code;
  double quantity = 0;   // hands, with kSelectQuantity
  int direction = 0;     // order side: 0 buy, other sell, with kSelectShowSide
  int holdDirection = 0; // side of the position it comes from: 0 long, 1 short, with kSelectHoldSide
  int detailId = 0;      // position-detail id, with kSelectDetail
  double price = 0;      // yuan, with kSelectPrice
  uint32_t flags = 1;
  const void* sender = nullptr;  // the window object that broadcast it
};
inline constexpr uint32_t kSelectQuantity = 0x02;
inline constexpr uint32_t kSelectShowSide = 0x04;
inline constexpr uint32_t kSelectHoldSide = 0x08;
inline constexpr uint32_t kSelectDetail = 0x10;
inline constexpr uint32_t kSelectPrice = 0x20;
inline constexpr uint32_t kSelectRequestQuote = 0x40;
inline constexpr uint32_t kSelectLinkSymbol = 0x80;

class IBroadcastReceiver {
 public:
  virtual ~IBroadcastReceiver() = default;
  virtual void OnContractSelected(const ContractSelection& selection) = 0;
};
// The process-wide receiver registry, in pointer order.
std::set<IBroadcastReceiver*>& BroadcastReceivers();

// A window waiting for the next quote of a contract (the order forms handle it as message
// 2027). HasWindow is false for a waiter whose window is gone.
class IQuoteWaiter {
 public:
  virtual ~IQuoteWaiter() = default;
  virtual bool HasWindow() const = 0;
  virtual void OnQuote(const exchg::SymbolHq& quote) = 0;
};

class CTradeDataCache {
 public:
  static CTradeDataCache& Instance();

  bool UpdateContract(const exchg::Contract& contract);
  bool UpdateContractExt(const exchg::ContractExt& ext);
  bool HasContract(const std::string& code) const;
  bool GetContract(const std::string& code, exchg::Contract& out) const;
  bool GetContractExt(const std::string& code, exchg::ContractExt& out) const;
  const std::vector<exchg::Contract>& ContractsInOrder() const { return m_contractList; }
  const std::map<std::string, exchg::Contract>& ContractsByCode() const { return m_contracts; }

  void AddQuoteWaiter(const std::string& code, IQuoteWaiter* waiter);
  bool DispatchQuotes(const exchg::SymbolHqColl& quotes);

  void FindHoldings(const std::string& code, exchg::ChiChang& longPos, exchg::ChiChang& shortPos) const;

  // Pre-orders: ids from a process-wide counter, first id 1.
  int AddPreOrder(const exchg::ReqOrderInsert& order);
  void RemovePreOrder(int id);
  void ClearPreOrders();
  const std::map<int, exchg::ReqOrderInsert>& PreOrders() const { return m_preOrders; }

  void SetUserInfo(const exchg::ActUserInfo& info);
  std::string GetUserRealName() const;
  const std::map<std::string, std::string>& UserInfo() const { return m_userInfo; }

  int GetBuyPrice(const exchg::SymbolHq& quote, const exchg::Contract& contract) const;
  int GetSellPrice(const exchg::SymbolHq& quote, const exchg::Contract& contract) const;

  void StoreOrders(const exchg::OrderColl& orders);
  bool HasCrossingOrder(const std::string& code, uint32_t price, bool isBuy) const;

  void SelectContract(const ContractSelection& selection);

  // Start-up settings: PROFILE_CFG / Env / StateFilter ("1,2"; a piece left empty between
  // commas reads as state 0, an empty last piece is none) and swapprice.
  void SetStateFilter(const std::string& text);
  const std::set<int>& StateFilter() const { return m_stateFilter; }
  void SetSwapPrice(int swap) { m_swapPrice = swap; }

  double totalFloatingProfit = 0;
  // The available funds of the last account reply the fund window showed (thousandths).
  int64_t lastAvailable = 0;
  exchg::Account account;
  exchg::RspItemHoldColl positions;
  exchg::RspNotifyMessage notices;
  exchg::RspServerConfig serverConfig;
  exchg::OrderColl todayOrders;
  exchg::OrderColl historicOrders;

 private:
  std::map<std::string, exchg::Contract> m_contracts;
  std::vector<exchg::Contract> m_contractList;
  std::map<std::string, exchg::ContractExt> m_exts;
  std::vector<exchg::ContractExt> m_extList;
  std::map<std::string, size_t> m_contractIndex, m_extIndex;  // code -> place in the list
  std::map<std::string, std::list<IQuoteWaiter*>> m_quoteWaiters;
  std::map<std::string, std::string> m_userInfo;
  std::map<int, exchg::ReqOrderInsert> m_preOrders;
  std::set<int> m_stateFilter;
  int m_swapPrice = 0;
};

// The process-wide pre-order counter (only grows).
int NextPreOrderId();

}  // namespace dealboard
