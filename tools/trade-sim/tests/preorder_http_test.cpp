// The web API's order entry: a return per order, the configured codes refused, a body
// without orders failing as a whole.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "PreOrderHttp.h"

namespace {

// Calls the web order entry's functions directly, with no server running: OrderInsert2Reply gets
// settings, a contract list and a counter built by hand, ParseRequestBody gets raw bodies, and
// Settings::Load reads the refused codes back from a file written here.
Json::Value Parse(const char* text) {
  Json::Value v;
  EXPECT_TRUE(Json::Reader().parse(text, v)) << text;
  return v;
}

TEST(TradeSimPreOrders, EachOrderGetsItsReturnAndARefusedCodeFails) {
  tsim::Settings s;
  std::vector<tsim::ContractInfo> contracts(2);
  contracts[0].code = "A01";
  contracts[1].code = "B01";
  s.refusedHttpOrders = {"B01"};
  // The counter holds the last number given out. The first order raises it to 42 and gets 42 back;
  // the three refused ones get a negative code in the same position and leave it alone.
  uint64_t counter = 41;
  const Json::Value r = tsim::OrderInsert2Reply(
      s, contracts, counter,
      Parse(R"({"orders":[{"Jydm":"A01","Qty":10},{"Jydm":"B01","Qty":10},{"Jydm":"Z9","Qty":10},{"Jydm":"A01","Qty":0}]})"));
  EXPECT_EQ(r["Result"].asInt(), 0);
  ASSERT_EQ(r["Ddrets"].size(), 4u);
  ASSERT_EQ(r["Ddmsgs"].size(), 4u);
  EXPECT_EQ(r["Ddrets"][0].asInt(), 42);
  EXPECT_EQ(r["Ddrets"][1].asInt(), -2);
  EXPECT_EQ(r["Ddmsgs"][1].asString(), "该合约暂停网页下单");
  EXPECT_EQ(r["Ddrets"][2].asInt(), -1) << "unknown code";
  EXPECT_EQ(r["Ddrets"][3].asInt(), -3) << "no quantity";
  EXPECT_EQ(counter, 42u) << "only the accepted order takes a number";

  for (const char* bad : {"{}", R"({"orders":[]})", R"({"orders":"A01"})"})
    EXPECT_EQ(tsim::OrderInsert2Reply(s, contracts, counter, Parse(bad))["Result"].asInt(), -1) << bad;
  // A body nested past the reader's limit (it throws there) or no object reads as empty.
  for (const std::string& body : {R"({"orders":)" + std::string(5000, '['), std::string("[1]"), std::string("x")})
    EXPECT_EQ(tsim::ParseRequestBody(body), Json::Value(Json::objectValue)) << body.substr(0, 12);
  EXPECT_EQ(tsim::ParseRequestBody(R"({"orders":[]})")["orders"].size(), 0u);
}

TEST(TradeSimPreOrders, TheRefusedCodesComeFromTheSettings) {
  const std::string path = ::testing::TempDir() + "tsim_refuse_" + std::to_string(::getpid()) + ".ini";
  // The temporary stream closes at the end of this statement, so Load sees the whole file. The
  // blank entry between the commas has to be dropped and the spaces trimmed: keeping either would
  // make the set differ from the two bare codes.
  std::ofstream(path) << "[Http]\nRefuseOrders = A01, ,B02\n";
  tsim::Settings s;
  std::string error;
  ASSERT_TRUE(tsim::Settings::Load(path, s, error)) << error;
  EXPECT_EQ(s.refusedHttpOrders, (std::set<std::string>{"A01", "B02"}));
  std::remove(path.c_str());
}

}  // namespace
