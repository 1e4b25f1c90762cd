// The trading simulator's web order entry ("OrderInsert2"): any JSON body, parsed as its web
// server parses it, answered against a few contracts with one refused; every order gets
// exactly one return and one message, and only a positive return takes an order number.
#include <cstdlib>
#include <string>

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
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value request;
  std::string errors;
  const char* text = reinterpret_cast<const char*>(data);
  if (!reader->parse(text, text + size, &request, &errors) || !request.isObject()) return 0;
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
