// The web API's order entry ("OrderInsert2") that the client's pre-order list sends
// through: one return and one message per order, a configured code always refused.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "Sim.h"

namespace tsim {

// A web request's body as an object; an empty one for text that is none, however nested
// (the reader throws past its stack limit).
Json::Value ParseRequestBody(std::string_view body);

// "Result" 0 with "Ddrets"/"Ddmsgs" per order (a new order number, or a negative code with
// its reason), or "Result" −1 for a body without orders. Messages are GBK.
Json::Value OrderInsert2Reply(const Settings& settings, const std::vector<ContractInfo>& contracts,
                              uint64_t& orderCounter, const Json::Value& request);

}  // namespace tsim
