/*
 * Answers questions about frame types from one constant table, sorted by type number:
 * FindFrameType searches it, and the reply, direction and mm lookups read the row it finds.
 * NewReceivedMessage is a separate switch, so a new Reply or Push row needs a case there too, or
 * its frames count as received while no message can be made for them. The mm switch is the one
 * value here that changes at run time.
 */
#include "dealboard/wire/message_types.h"

#include <algorithm>
#include <atomic>

#include "exchgproto.pb.h"

namespace dealboard::wire {
namespace {

using K = FrameKind;

// One line per frame type. The rule "reply = request + 1" holds for every pair here except
// the money-flow query 48, answered by 72.
constexpr FrameType kCatalogue[] = {
    {1, K::Request, "ReqUserLogin", 2, true},
    {2, K::Reply, "RspUserLogin", 1, true},
    {5, K::Request, "ReqUserChgPwd", 6, true},
    {6, K::Reply, "RspUserChgPwd", 5, true},
    {7, K::Request, "ReqUserChgPwd", 8, true},
    {8, K::Reply, "RspUserChgPwd", 7, true},
    {11, K::Request, "", 12, false},
    {12, K::Reply, "RspOrderInsert", 11, true},
    {21, K::Request, "ReqQryOrderByDate", 22, true, 35},
    {22, K::Reply, "OrderColl", 21, true},
    {25, K::Request, "ReqQryTradeByDate", 26, true},
    {26, K::Reply, "TradeRecordColl", 25, true},
    {27, K::Request, "ReqQueryHq", 28, true},
    {28, K::Reply, "SymbolHqColl", 27, true},
    {29, K::Request, "ReqOrderCancel", 30, true},
    {30, K::Reply, "RspOrderCancel", 29, true},
    {35, K::Request, "ReqQryOrderByDate", 36, true},
    {36, K::Reply, "OrderColl2", 35, true},
    {42, K::HeaderOnly, "", 43, true},
    {43, K::Reply, "ContractColl", 42, true},
    {44, K::HeaderOnly, "", 45, true},
    {45, K::Reply, "Account", 44, true},
    {48, K::Request, "ReqQryHisMoneyByDate", 72, true},
    {58, K::HeaderOnly, "", 59, true},
    {59, K::Reply, "ActUserInfo", 58, true},
    {62, K::Push, "OrderStatusChanged", 0, true},
    {64, K::HeaderOnly, "", 65, true, 66},
    {65, K::Reply, "RspItemHoldColl", 64, true},
    {66, K::HeaderOnly, "", 67, true},
    {67, K::Reply, "RspItemHoldColl2", 66, true},
    {68, K::Request, "ReqOrderInsert2", 69, true},
    {69, K::Reply, "RspOrderInsert", 68, true},
    {70, K::Request, "", 71, false},
    {71, K::Reply, "RspOrderInsert", 70, true},
    {72, K::Reply, "RspQryHisMoneyByDate2", 48, true},
    {80, K::HeaderOnly, "", 0, true},
    {84, K::Push, "RspNotify", 0, true},
    {100, K::Request, "ReqQryHisOrderByDate", 101, true, 126},
    {101, K::Reply, "OrderColl", 100, true},
    {112, K::Request, "ReqNotifyMessage", 113, true},
    {113, K::Reply, "RspNotifyMessage", 112, true},
    {114, K::Push, "AutopushNotifySMS", 0, true},
    {116, K::Push, "RspServerConfig", 0, true},
    {117, K::Push, "NotifyKickUser", 0, true},
    // The reply to a stop-price setting whose request goes out by another channel.
    {121, K::Reply, "RspSetStopPLPrice", 0, true},
    // The server's answer to the mm historic-orders query is not read: historic orders are
    // handled as 101 only.
    {126, K::Request, "ReqQryHisOrderByDate", 0, true},
};

// The binary search in FindFrameType relies on this order, so a row put in the wrong place stops
// the build. Two rows with the same number would pass; the search then finds the first.
static_assert(std::is_sorted(std::begin(kCatalogue), std::end(kCatalogue),
                             [](const FrameType& a, const FrameType& b) { return a.type < b.type; }));

// Relaxed access is enough because the flag announces no other data; readers need only its own
// value.
std::atomic<bool> g_mmMode{false};

template <class T>
std::unique_ptr<google::protobuf::MessageLite> Make() {
  return std::make_unique<T>();
}

}  // namespace

// The span and the pointers from FindFrameType refer to static data, so they stay valid for the
// whole run.
std::span<const FrameType> FrameTypes() { return kCatalogue; }

const FrameType* FindFrameType(uint16_t type) {
  // Finds the first row not below the type. For 50 that is the row of 58, whose number differs, so
  // the result is null. Past 126 the search gives the end, which must be ruled out before it is
  // read.
  auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), type,
                             [](const FrameType& e, uint16_t t) { return e.type < t; });
  return it != std::end(kCatalogue) && it->type == type ? &*it : nullptr;
}

uint16_t ReplyTypeOf(uint16_t request) {
  const FrameType* e = FindFrameType(request);
  // Reply rows have a partner as well, the request: without the kind test, asking for 2 would give
  // 1. 68 gives 69, 48 gives 72, 80 gives 0.
  if (e == nullptr || (e->kind != FrameKind::Request && e->kind != FrameKind::HeaderOnly)) return 0;
  return e->partner;
}

bool IsHeaderOnly(uint16_t type) {
  const FrameType* e = FindFrameType(type);
  return e != nullptr && e->kind == FrameKind::HeaderOnly;
}

bool IsReceivedType(uint16_t type) {
  const FrameType* e = FindFrameType(type);
  return e != nullptr && (e->kind == FrameKind::Reply || e->kind == FrameKind::Push);
}

bool IsMmModeSetting(std::string_view modeValue) { return modeValue == "mm"; }
void SetMmMode(bool on) { g_mmMode.store(on, std::memory_order_relaxed); }
bool MmMode() { return g_mmMode.load(std::memory_order_relaxed); }

uint16_t ModalQueryType(ModalQuery query, bool mm) {
  // Stays 0 for a value outside the enumeration; type 0 has no row, so 0 is returned.
  uint16_t normal = 0;
  switch (query) {
    case ModalQuery::TodayOrders: normal = kReqTodayOrders; break;
    case ModalQuery::HistoricOrders: normal = kReqHistoricOrders; break;
    case ModalQuery::Positions: normal = kReqPositions; break;
  }
  const FrameType* e = FindFrameType(normal);
  // In mm mode 21 becomes 35, 100 becomes 126 and 64 becomes 66; a row whose mmType is 0 keeps its
  // own type.
  return mm && e != nullptr && e->mmType != 0 ? e->mmType : normal;
}

// The cases must agree with the message column of the table. Several types may share a class: 12,
// 69 and 71 all carry RspOrderInsert, but today's orders come as OrderColl in 22 and as OrderColl2
// in 36.
std::unique_ptr<google::protobuf::MessageLite> NewReceivedMessage(uint16_t type) {
  switch (type) {
    case kRspUserLogin: return Make<exchg::RspUserLogin>();
    case kRspChangeTradePassword:
    case kRspChangeFundPassword: return Make<exchg::RspUserChgPwd>();
    case kRspOrderInsertAlt1:
    case kRspOrderInsert:
    case kRspOrderInsertAlt2: return Make<exchg::RspOrderInsert>();
    case kRspTodayOrders:
    case kRspHistoricOrders: return Make<exchg::OrderColl>();
    case kRspTodayTrades: return Make<exchg::TradeRecordColl>();
    case kRspQuotes: return Make<exchg::SymbolHqColl>();
    case kRspOrderCancel: return Make<exchg::RspOrderCancel>();
    case kRspTodayOrdersMm: return Make<exchg::OrderColl2>();
    case kRspContracts: return Make<exchg::ContractColl>();
    case kRspAccount: return Make<exchg::Account>();
    case kRspUserInfo: return Make<exchg::ActUserInfo>();
    case kPushOrderStatus: return Make<exchg::OrderStatusChanged>();
    case kRspPositions: return Make<exchg::RspItemHoldColl>();
    case kRspPositionDetails: return Make<exchg::RspItemHoldColl2>();
    case kRspMoneyFlow: return Make<exchg::RspQryHisMoneyByDate2>();
    case kPushTradeNotice: return Make<exchg::RspNotify>();
    case kRspNotices: return Make<exchg::RspNotifyMessage>();
    case kPushShortNotice: return Make<exchg::AutopushNotifySMS>();
    case kPushServerConfig: return Make<exchg::RspServerConfig>();
    case kPushKickUser: return Make<exchg::NotifyKickUser>();
    case kRspSetStopPrice: return Make<exchg::RspSetStopPLPrice>();
    // Requests and unknown types end here, so the caller must check for null before parsing.
    default: return nullptr;
  }
}

}  // namespace dealboard::wire
