/*
 * Runs the HTTP channel against a loopback server and checks both directions. Outgoing requests
 * are compared by target, body and session header; replies, bad JSON, HTTP errors and connection
 * failures must all reach the callback as an object with Ret and Msg. Posting is asynchronous, so
 * the Call helper turns each request into a blocking one through a promise.
 */
#include "dealboard/core/http_api.h"

#include <gtest/gtest.h>

#include <future>

#include "kr/test/http_server.h"

namespace dealboard {
namespace {

// Posts through op and waits for the callback's reply.
template <class Op>
Json::Value Call(Op op) {
  std::promise<Json::Value> done;
  bool queued = op([&](Json::Value& reply) { done.set_value(reply); });
  EXPECT_TRUE(queued);
  // If nothing was queued the callback never runs, and waiting on the future would hang the test.
  if (!queued) return Json::Value();
  return done.get_future().get();
}

// Bodies are compared as parsed values, so key order and spacing do not matter.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  std::string errors;
  std::unique_ptr<Json::CharReader> r(Json::CharReaderBuilder().newCharReader());
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

TEST(HttpApiTest, EndpointsPostTheirBodiesWithTheSessionHeader) {
  kr::test::LoopbackHttpServer server;
  server.Answer(200, R"({"Ret":0,"Msg":"ok"})");
  HttpApi api;
  // The extra slash at the end is dropped, as the next check shows.
  api.SetBaseUrl(server.url() + "/");
  EXPECT_EQ(api.BaseUrl(), server.url());
  api.SetSessionKey("TOKEN-1");
  using CB = HttpApi::Callback;
  Call([&](CB cb) { return api.UserLoginRec(0, cb); });
  Call([&](CB cb) { return api.MoneyIn(12.3455, "cHdk", cb); });
  Call([&](CB cb) { return api.OrderInsert("AG01", 5120000, 300, true, false, cb); });
  Call([&](CB cb) { return api.GetQtZjLst(cb); });
  // An empty key removes the header, so only the first four requests carry the token.
  api.SetSessionKey("");
  Call([&](CB cb) { return api.BankSign("cHdk", cb); });

  auto seen = server.Seen();
  ASSERT_EQ(seen.size(), 5u);
  // The rows follow the order of the calls above. The amount 12.3455 is sent as 12346, scaled by
  // 1000 and rounded, not cut to 12345. The doubled slash in the first target is expected as
  // written.
  struct {
    const char* target;
    const char* body;
  } expected[] = {
      {"/trd/api//UserLoginRec", R"({"notifytype":0})"},
      {"/trd/api/moneyin2", R"({"Pwd":"cHdk","Money":12346})"},
      {"/trd/api/OrderInsert2",
       R"({"checktimeout":false,"orders":[{"Jydm":"AG01","Dkfx":1,"Kpfx":0,"Price":5120000,"Qty":300,
           "TimeCondition":4,"Otype":0,"PType":1}]})"},
      {"/trd/api/GetQtZjLst", "{}"},
      {"/trd/api/banksign", R"({"Pwd":"cHdk"})"},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].target);
    EXPECT_EQ(seen[i].method, "POST");
    EXPECT_EQ(seen[i].target, expected[i].target);
    EXPECT_EQ(Parse(seen[i].body), Parse(expected[i].body));
    EXPECT_EQ(seen[i].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(seen[i].Header("MGRSESSIONKEY"), i < 4 ? "TOKEN-1" : "<none>");
  }
}

TEST(HttpApiTest, RepliesAndFailuresReachTheCallbackInOneShape) {
  kr::test::LoopbackHttpServer server;
  server.Answer(200, R"({"Ret":0,"Msg":"ok"})");
  HttpApi api;
  using CB = HttpApi::Callback;
  EXPECT_FALSE(api.GetQtZjLst([](Json::Value&) {})) << "not enabled yet";
  api.SetBaseUrl(server.url());

  server.Answer(200, "{\"Ret\":1,\"Msg\":\"\xE5\xB7\xB2\xE7\xAD\xBE\xE7\xBA\xA6\"}");  // 已签约 in UTF-8
  Json::Value r = Call([&](CB cb) { return api.BankSign("x", cb); });
  EXPECT_EQ(r["Ret"].asInt(), 1);
  EXPECT_EQ(r["Msg"].asString(), "已签约");

  // Kept in a named string because the table below stores only a pointer to its characters.
  const std::string deep = "{\"Ret\":" + std::string(5000, '[');
  // An HTTP error wins over the body: status 500 gives Ret -500 although the body says 0. Valid
  // JSON that is not an object counts as a parse failure.
  struct {
    int status;
    const char* body;
    int ret;
    const char* msg;
  } cases[] = {
      {200, "ok", -1, "返回数据解析失败"},
      // Past the reader's stack limit it throws: the answer fails like any broken one.
      {200, deep.c_str(), -1, "返回数据解析失败"},
      {200, "[1,2]", -1, "返回数据解析失败"},
      {500, "{\"Ret\":0}", -500, "http status 500"},
      {404, "", -404, "http status 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    server.Answer(c.status, c.body);
    r = Call([&](CB cb) { return api.GetQtZjLst(cb); });
    EXPECT_EQ(r["Ret"].asInt(), c.ret);
    EXPECT_EQ(r["Msg"].asString(), c.msg);
  }

  // A whole URL in capitals goes where it says; a refused connection is minus curl's code.
  std::string refused = "HTTP://127.0.0.1:" + std::to_string(kr::test::ClosedPort()) + "/x";
  r = Call([&](CB cb) { return api.Post(refused, Json::Value(Json::objectValue), cb); });
  // 7 is curl's code for a failed connection.
  EXPECT_EQ(r["Ret"].asInt(), -7);
  EXPECT_EQ(r["Msg"].asString(), "could not connect");

  // Clearing the address does not make the call return false: Call still expects it to be queued,
  // and the failure arrives as a negative Ret.
  api.SetBaseUrl("");
  r = Call([&](CB cb) { return api.GetQtZjLst(cb); });
  EXPECT_LT(r["Ret"].asInt(), 0);
}

TEST(HttpApiTest, BaseUrlLosesOneSlashAndBadQueryTextIsRefused) {
  HttpApi api;
  api.SetBaseUrl("http://h//");
  EXPECT_EQ(api.BaseUrl(), "http://h/");
  // Broken query text and a negative amount are refused at once by the return value, without
  // waiting for a callback.
  EXPECT_FALSE(api.QueryHq("{\"Symbols\":[", [](Json::Value&) {}));
  EXPECT_FALSE(api.QueryHq("{\"Symbols\":" + std::string(5000, '['), [](Json::Value&) {}));
  EXPECT_FALSE(api.MoneyOut(-1, "p", [](Json::Value&) {}));
}

}  // namespace
}  // namespace dealboard
