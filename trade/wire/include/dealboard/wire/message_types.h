// Frame types of the trading connection: which exchg message each frame carries, which way
// it travels and which reply answers which request.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace google::protobuf {
class MessageLite;
}

namespace dealboard::wire {

// Frame type numbers, by what the frame does.
enum FrameTypeId : uint16_t {
  kReqUserLogin = 1,
  kRspUserLogin = 2,
  kReqChangeTradePassword = 5,
  kRspChangeTradePassword = 6,
  kReqChangeFundPassword = 7,
  kRspChangeFundPassword = 8,
  kReqOrderInsertAlt1 = 11,
  kRspOrderInsertAlt1 = 12,
  kReqTodayOrders = 21,
  kRspTodayOrders = 22,
  kReqTodayTrades = 25,
  kRspTodayTrades = 26,
  kReqQuotes = 27,
  kRspQuotes = 28,
  kReqOrderCancel = 29,
  kRspOrderCancel = 30,
  kReqTodayOrdersMm = 35,
  kRspTodayOrdersMm = 36,
  kReqContracts = 42,
  kRspContracts = 43,
  kReqAccount = 44,
  kRspAccount = 45,
  kReqMoneyFlow = 48,
  kReqUserInfo = 58,
  kRspUserInfo = 59,
  kPushOrderStatus = 62,
  kReqPositions = 64,
  kRspPositions = 65,
  kReqPositionDetails = 66,
  kRspPositionDetails = 67,
  kReqOrderInsert = 68,
  kRspOrderInsert = 69,
  kReqOrderInsertAlt2 = 70,
  kRspOrderInsertAlt2 = 71,
  kRspMoneyFlow = 72,
  kReqHeartbeat = 80,
  kPushTradeNotice = 84,
  kReqHistoricOrders = 100,
  kRspHistoricOrders = 101,
  kReqNotices = 112,
  kRspNotices = 113,
  kPushShortNotice = 114,
  kPushServerConfig = 116,
  kPushKickUser = 117,
  kRspSetStopPrice = 121,
  kReqHistoricOrdersMm = 126,
};

enum class FrameKind : uint8_t {
  Request,     // client to server with a message payload
  HeaderOnly,  // client to server, 16 bytes and no payload: the type alone names the query
  Reply,       // server to client, answering a request
  Push,        // server to client without a request
};

struct FrameType {
  uint16_t type;
  FrameKind kind;
  // Message class without the "exchg." package; empty for header-only requests and for the
  // order-insert types 11 and 70, whose message this client never builds.
  std::string_view message;
  // Requests: the reply that answers them (0: none, or none this client reads).
  // Replies: the request they answer (0: a request this client does not send).
  uint16_t partner;
  // Whether this client sends the request (false for 11 and 70, which the send queue still
  // treats as orders).
  bool sentByClient;
  // The type that replaces this request when the mode is "mm" (0: the same in both modes).
  uint16_t mmType = 0;
};

// The whole catalogue, ordered by type number.
std::span<const FrameType> FrameTypes();

// The entry of a type, or null when the type is not one of the catalogue's.
const FrameType* FindFrameType(uint16_t type);

// The reply type of a request: the request's type plus one, except the money-flow query 48,
// answered by 72. 0 for a type that has no reply the client reads (the heartbeat, 126).
uint16_t ReplyTypeOf(uint16_t request);

bool IsHeaderOnly(uint16_t type);
// Whether frames of this type arriving from the server are parsed (every other received
// type is consumed and ignored).
bool IsReceivedType(uint16_t type);

// Queries that go out under another type in "mm" mode.
enum class ModalQuery { TodayOrders, HistoricOrders, Positions };

// The configuration value that switches the mode: exactly "mm".
bool IsMmModeSetting(std::string_view modeValue);
// Process-wide switch, set once at start-up from the configuration store.
void SetMmMode(bool on);
bool MmMode();

// 21/35, 100/126, 64/66 by the given mode. The position view itself always asks with 64.
uint16_t ModalQueryType(ModalQuery query, bool mm);
inline uint16_t ModalQueryType(ModalQuery query) { return ModalQueryType(query, MmMode()); }

// A new, empty message of the class a received frame type carries; null for types that are
// not received.
std::unique_ptr<google::protobuf::MessageLite> NewReceivedMessage(uint16_t type);

}  // namespace dealboard::wire
