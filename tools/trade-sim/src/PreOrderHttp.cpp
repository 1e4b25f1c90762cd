/*
 * Answers a web order request in JSON. The body text is parsed into an object, and each entry of
 * its "orders" is checked against the contract list and the configured refusals. Return and
 * message are appended together, so both arrays keep the order of the request. The caller owns the
 * order counter, which moves on for accepted entries alone.
 */
#include "PreOrderHttp.h"

#include <algorithm>
#include <memory>
#include <string>

namespace tsim {

Json::Value ParseRequestBody(std::string_view body) {
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  Json::Value request;
  std::string errors;
  try {
    if (r->parse(body.data(), body.data() + body.size(), &request, &errors) && request.isObject()) return request;
  } catch (const Json::Exception&) {
  }
  return Json::Value(Json::objectValue);
}

Json::Value OrderInsert2Reply(const Settings& settings, const std::vector<ContractInfo>& contracts,
                              uint64_t& orderCounter, const Json::Value& request) {
  Json::Value reply(Json::objectValue);
  reply["Ddrets"] = Json::Value(Json::arrayValue);
  reply["Ddmsgs"] = Json::Value(Json::arrayValue);
  const Json::Value& orders = request["orders"];
  if (!orders.isArray() || orders.empty()) {
    reply["Result"] = -1;
    reply["Msg"] = "没有委托";
    return reply;
  }
  reply["Result"] = 0;
  for (const Json::Value& o : orders) {
    const std::string code = o.isObject() && o["Jydm"].isString() ? o["Jydm"].asString() : std::string();
    const bool known = std::any_of(contracts.begin(), contracts.end(),
                                   [&](const ContractInfo& c) { return c.code == code; });
    // An entry that is no object gets an empty code and a null quantity, so it ends as an unknown
    // contract.
    const Json::Value& qty = o.isObject() ? o["Qty"] : Json::Value();
    int ret = 0;
    const char* text = "委托成功";
    if (!known) {
      ret = -1, text = "合约不存在";
    } else if (settings.refusedHttpOrders.count(code)) {
      ret = -2, text = "该合约暂停网页下单";
    } else if (!qty.isIntegral() || qty.asInt64() <= 0) {
      ret = -3, text = "委托数量无效";
    } else {
      // The remainder keeps the number from turning negative, which would read as a refusal.
      ret = static_cast<int>(++orderCounter % 0x7FFFFFFF);
    }
    reply["Ddrets"].append(ret);
    reply["Ddmsgs"].append(text);
  }
  return reply;
}

}  // namespace tsim
