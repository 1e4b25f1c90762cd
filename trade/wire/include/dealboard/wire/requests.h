// Builders of the requests the trading client sends, each filled the way the server expects
// it. A builder with a frame type returns the type together with the message; the caller
// hands both to the connection.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exchgproto.pb.h"

namespace dealboard::wire {

template <class Message>
struct Outgoing {
  uint16_t type;
  Message message;
};

// The payload of a request: every field that is set, in field-number order. Required fields
// are not checked (the runtime's own serializer would abort on an unset one); a request with
// an unset required field goes out without it.
std::string SerializePayload(const google::protobuf::MessageLite& message);

// MD5 of the password, or of the user name immediately followed by the password, as 32
// lowercase hexadecimal digits.
std::string PasswordDigest(std::string_view userName, std::string_view password, bool prefixUserName);

// Login (type 1). useJwPassword is the "usejwpassword" flag of the configuration: it selects
// the user-name-prefixed digest.
Outgoing<exchg::ReqUserLogin> MakeLoginRequest(std::string_view userName, std::string_view password,
                                               bool useJwPassword, std::string_view clientKey);

enum class PasswordKind { Trade, Fund };
// Password change (type 5 for the trading password, 7 for the fund password). Both digests
// are always of the user name followed by the password.
Outgoing<exchg::ReqUserChgPwd> MakeChangePasswordRequest(PasswordKind kind, std::string_view userName,
                                                         std::string_view oldPassword,
                                                         std::string_view newPassword);

// Quotes of the given codes (type 27); no codes is a valid, empty request.
Outgoing<exchg::ReqQueryHq> MakeQuoteRequest(std::span<const std::string> codes);

// An ordinary order: price type limit, field 7 and both stop prices 0. quantity is in base
// units, price x1000.
exchg::ReqOrderInsert MakeOrder(uint32_t accountId, std::string_view contractCode, exchg::HoldDirection direction,
                                exchg::OffsetFlag offset, uint32_t quantity, uint32_t price);

// A closing stop order of the quick close form. A stop price of 0 means "not entered".
// Both entered: price type 6 at the order price; only the stop-loss: type 4 at the stop-loss
// price; only the take-profit: type 5 at the take-profit price. Nothing when neither is set.
std::optional<exchg::ReqOrderInsert> MakeStopOrder(uint32_t accountId, std::string_view contractCode,
                                                   exchg::HoldDirection direction, uint32_t quantity,
                                                   uint32_t orderPrice, uint32_t stopLossPrice,
                                                   uint32_t takeProfitPrice);

// The order as it goes out (type 68). timeCondition is the DefaultTimeCondition setting.
Outgoing<exchg::ReqOrderInsert2> MakeOrderInsert(const exchg::ReqOrderInsert& order, int32_t timeCondition = 3);

// Market close of one position detail (detailId = its trade_id): a close of the held side.
exchg::ReqOrderInsert3 MakeMarketClose(uint32_t accountId, std::string_view contractCode,
                                       exchg::HoldDirection heldDirection, uint32_t quantity, int32_t detailId);
// The opening leg of a reversal: a market open of the side opposite to the held one.
exchg::ReqOrderInsert3 MakeReversalOpen(uint32_t accountId, std::string_view contractCode,
                                        exchg::HoldDirection heldDirection, uint32_t quantity);

// Cancel (type 29).
Outgoing<exchg::ReqOrderCancel> MakeOrderCancel(uint32_t accountId, std::string_view orderId);

// Today's orders (21, or 35 in mm mode): both dates today, no account number.
Outgoing<exchg::ReqQryOrderByDate> MakeTodayOrdersQuery(uint32_t today, bool mm);
// Historic orders of the day (100, or 126 in mm mode), with the account number.
Outgoing<exchg::ReqQryHisOrderByDate> MakeHistoricOrdersQuery(uint32_t accountId, uint32_t today, bool mm);
// Today's trades (25): both dates today, no account number.
Outgoing<exchg::ReqQryTradeByDate> MakeTodayTradesQuery(uint32_t today);
// Money flows between two dates (48), no account number.
Outgoing<exchg::ReqQryHisMoneyByDate> MakeMoneyFlowQuery(uint32_t fromDate, uint32_t toDate);
// System messages newer than lastTime (112); 0 asks for all.
Outgoing<exchg::ReqNotifyMessage> MakeNoticeQuery(uint32_t accountId, uint32_t lastTime);

}  // namespace dealboard::wire
