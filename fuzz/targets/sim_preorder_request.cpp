// The trading simulator's web order entry ("OrderInsert2"): any body, parsed as its web
// server parses it (however nested), answered against a few contracts with one refused;
// every order gets exactly one return and one message, and only a positive one a number.
#include <cstdlib>
#include <string>
#include <string_view>

#include "PreOrderHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tsim::Settings settings = [] {
    tsim::Settings s;
    s.refusedHttpOrders.insert("au01");
    return s;
  }();
  static const std::vector<tsim::ContractInfo> contracts = [] {
    std::vector<tsim::ContractInfo> c(3);
    c[0].code = "ag01";
    c[1].code = "au01";
    c[2].code = "cu01";
    return c;
  }();
  const Json::Value request =
      tsim::ParseRequestBody(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!request.isObject()) abort();
  uint64_t counter = 0;
  const Json::Value reply = tsim::OrderInsert2Reply(settings, contracts, counter, request);
  const Json::Value& orders = request["orders"];
  const Json::ArrayIndex n = orders.isArray() ? orders.size() : 0;
  if (reply["Result"].asInt() != (n ? 0 : -1)) abort();
  if (reply["Ddrets"].size() != n || reply["Ddmsgs"].size() != n) abort();
  uint64_t taken = 0;
  for (const Json::Value& ret : reply["Ddrets"]) taken += ret.asInt() > 0;
  if (taken != counter) abort();
  return 0;
}
