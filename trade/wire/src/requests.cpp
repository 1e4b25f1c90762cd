/*
 * Builds the client's request messages and, for most of them, pairs the message with its frame
 * type in an Outgoing, whose payload SerializePayload turns into bytes. Orders take two steps:
 * MakeOrder or MakeStopOrder fills a plain order through BaseOrder, then MakeOrderInsert wraps it
 * and adds the type. Market closes and reversals come back as bare ReqOrderInsert3 messages
 * without a frame type. Passwords enter a message only as MD5 digests.
 */
#include "dealboard/wire/requests.h"

#include "basekit/md5.h"
#include "dealboard/wire/message_types.h"

namespace dealboard::wire {

// Partial serialization does not check required fields: a message with one unset still gives
// bytes, just without that field. Each builder must therefore set them all itself.
std::string SerializePayload(const google::protobuf::MessageLite& message) {
  std::string out;
  message.SerializePartialToString(&out);
  return out;
}

// The text hashed is the user name directly followed by the password, with no separator. For "u"
// and "p" that is "up" with the prefix and "p" without it.
std::string PasswordDigest(std::string_view userName, std::string_view password, bool prefixUserName) {
  std::string text;
  if (prefixUserName) text.append(userName);
  text.append(password);
  MD5Sum md5;
  return md5.Calculate(text.data(), text.size());
}

Outgoing<exchg::ReqUserLogin> MakeLoginRequest(std::string_view userName, std::string_view password,
                                               bool useJwPassword, std::string_view clientKey) {
  Outgoing<exchg::ReqUserLogin> r{kReqUserLogin, {}};
  r.message.set_user_name(std::string(userName));
  // The flag decides only whether the user name goes into the digest; the other fields are the
  // same either way.
  r.message.set_password(PasswordDigest(userName, password, useJwPassword));
  r.message.set_client_type("PC");
  r.message.set_client_key(std::string(clientKey));
  return r;
}

// The kind selects the frame type and nothing else. Both digests have the user name prefixed
// whatever the login flag was, and the name itself is not a field of the message.
Outgoing<exchg::ReqUserChgPwd> MakeChangePasswordRequest(PasswordKind kind, std::string_view userName,
                                                         std::string_view oldPassword,
                                                         std::string_view newPassword) {
  Outgoing<exchg::ReqUserChgPwd> r{kind == PasswordKind::Fund ? kReqChangeFundPassword : kReqChangeTradePassword, {}};
  r.message.set_old_password(PasswordDigest(userName, oldPassword, true));
  r.message.set_new_password(PasswordDigest(userName, newPassword, true));
  return r;
}

// Codes keep the caller's order and duplicates are not removed. An empty span gives an empty
// payload.
Outgoing<exchg::ReqQueryHq> MakeQuoteRequest(std::span<const std::string> codes) {
  Outgoing<exchg::ReqQueryHq> r{kReqQuotes, {}};
  for (const std::string& code : codes) r.message.add_codes(code);
  return r;
}

namespace {

// Every required field is set explicitly: an unset field is not written, whatever its default.
exchg::ReqOrderInsert BaseOrder(uint32_t accountId, std::string_view contractCode, exchg::HoldDirection direction,
                                exchg::OffsetFlag offset, uint32_t quantity, uint32_t price, exchg::PriceType type) {
  exchg::ReqOrderInsert o;
  o.set_account_id(accountId);
  o.set_contract_code(std::string(contractCode));
  o.set_direction(direction);
  o.set_offset(offset);
  o.set_quantity(quantity);
  o.set_price(price);
  o.set_field7(0);
  o.set_price_type(type);
  // These zeros stand for "no such price"; MakeStopOrder overwrites both after BaseOrder returns.
  o.set_take_profit_price(0);
  o.set_stop_loss_price(0);
  return o;
}

// Any value other than HD_LONG maps to HD_LONG.
exchg::HoldDirection Opposite(exchg::HoldDirection d) {
  return d == exchg::HD_LONG ? exchg::HD_SHORT : exchg::HD_LONG;
}

exchg::ReqOrderInsert3 Wrap3(exchg::ReqOrderInsert order, int32_t detailId) {
  exchg::ReqOrderInsert3 r;
  *r.mutable_order() = std::move(order);
  // Written even when 0, so the field is present on the wire for a reversal too.
  r.set_detail_id(detailId);
  r.set_field3(3);
  return r;
}

}  // namespace

// The price goes out unchanged and must already be in wire units, as PriceToWire returns them.
exchg::ReqOrderInsert MakeOrder(uint32_t accountId, std::string_view contractCode, exchg::HoldDirection direction,
                                exchg::OffsetFlag offset, uint32_t quantity, uint32_t price) {
  return BaseOrder(accountId, contractCode, direction, offset, quantity, price, exchg::PT_LIMIT);
}

// The two trigger prices choose the price type, with 0 meaning not given. With order price
// 5000000, stop loss 4900000 and take profit 0, the result is PT_STOP_LOSS priced at 4900000. The
// order price is used only when both triggers are given.
std::optional<exchg::ReqOrderInsert> MakeStopOrder(uint32_t accountId, std::string_view contractCode,
                                                   exchg::HoldDirection direction, uint32_t quantity,
                                                   uint32_t orderPrice, uint32_t stopLossPrice,
                                                   uint32_t takeProfitPrice) {
  exchg::PriceType type;
  uint32_t price;
  if (stopLossPrice != 0 && takeProfitPrice != 0) {
    type = exchg::PT_STOP_PL;
    price = orderPrice;
  } else if (stopLossPrice != 0) {
    type = exchg::PT_STOP_LOSS;
    price = stopLossPrice;
  } else if (takeProfitPrice != 0) {
    type = exchg::PT_TAKE_PROFIT;
    price = takeProfitPrice;
  } else {
    // With neither trigger there is no stop order to build, so callers must test the result before
    // using it.
    return std::nullopt;
  }
  exchg::ReqOrderInsert o = BaseOrder(accountId, contractCode, direction, exchg::OF_CLOSE, quantity, price, type);
  o.set_take_profit_price(takeProfitPrice);
  o.set_stop_loss_price(stopLossPrice);
  return o;
}

// The order is copied, so the caller's object stays usable. The time condition is passed on
// without a range check.
Outgoing<exchg::ReqOrderInsert2> MakeOrderInsert(const exchg::ReqOrderInsert& order, int32_t timeCondition) {
  Outgoing<exchg::ReqOrderInsert2> r{kReqOrderInsert, {}};
  *r.message.mutable_order() = order;
  r.message.set_field2(0);
  r.message.set_time_condition(timeCondition);
  return r;
}

// A close carries the direction of the position held, not the opposite side: closing a short sends
// HD_SHORT with OF_CLOSE. The price is 0 because the type is PT_MARKET.
exchg::ReqOrderInsert3 MakeMarketClose(uint32_t accountId, std::string_view contractCode,
                                       exchg::HoldDirection heldDirection, uint32_t quantity, int32_t detailId) {
  return Wrap3(BaseOrder(accountId, contractCode, heldDirection, exchg::OF_CLOSE, quantity, 0, exchg::PT_MARKET),
               detailId);
}

// Opens the side opposite to the one held, so HD_SHORT gives an HD_LONG open at market. It does
// not close the held position; that takes a separate MakeMarketClose.
exchg::ReqOrderInsert3 MakeReversalOpen(uint32_t accountId, std::string_view contractCode,
                                        exchg::HoldDirection heldDirection, uint32_t quantity) {
  return Wrap3(
      BaseOrder(accountId, contractCode, Opposite(heldDirection), exchg::OF_OPEN, quantity, 0, exchg::PT_MARKET), 0);
}

Outgoing<exchg::ReqOrderCancel> MakeOrderCancel(uint32_t accountId, std::string_view orderId) {
  Outgoing<exchg::ReqOrderCancel> r{kReqOrderCancel, {}};
  r.message.set_account_id(accountId);
  r.message.set_order_id(std::string(orderId));
  return r;
}

// Dates are decimal yyyymmdd numbers such as 20240105, and begin equals end for a single day. The
// mm flag changes only the frame type, 21 or 35, so the payload is the same in both modes.
Outgoing<exchg::ReqQryOrderByDate> MakeTodayOrdersQuery(uint32_t today, bool mm) {
  Outgoing<exchg::ReqQryOrderByDate> r{ModalQueryType(ModalQuery::TodayOrders, mm), {}};
  r.message.set_begin_date(today);
  r.message.set_end_date(today);
  return r;
}

// Also covers just the one day passed in, but unlike today's query it names the account.
Outgoing<exchg::ReqQryHisOrderByDate> MakeHistoricOrdersQuery(uint32_t accountId, uint32_t today, bool mm) {
  Outgoing<exchg::ReqQryHisOrderByDate> r{ModalQueryType(ModalQuery::HistoricOrders, mm), {}};
  r.message.set_account_id(accountId);
  r.message.set_begin_date(today);
  r.message.set_end_date(today);
  return r;
}

Outgoing<exchg::ReqQryTradeByDate> MakeTodayTradesQuery(uint32_t today) {
  Outgoing<exchg::ReqQryTradeByDate> r{kReqTodayTrades, {}};
  r.message.set_begin_date(today);
  r.message.set_end_date(today);
  return r;
}

// Both dates are sent as given; their order is not checked here.
Outgoing<exchg::ReqQryHisMoneyByDate> MakeMoneyFlowQuery(uint32_t fromDate, uint32_t toDate) {
  Outgoing<exchg::ReqQryHisMoneyByDate> r{kReqMoneyFlow, {}};
  r.message.set_begin_date(fromDate);
  r.message.set_end_date(toDate);
  return r;
}

Outgoing<exchg::ReqNotifyMessage> MakeNoticeQuery(uint32_t accountId, uint32_t lastTime) {
  Outgoing<exchg::ReqNotifyMessage> r{kReqNotices, {}};
  // The server declares the account number of this request as int32; the bits carry over.
  r.message.set_account_id(static_cast<int32_t>(accountId));
  r.message.set_last_time(lastTime);
  return r;
}

}  // namespace dealboard::wire
