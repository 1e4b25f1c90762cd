// The simulator's answers read with the client's own parsers and framing, its console, its
// web API, and the built program on a free port with many clients at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <set>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "Server.h"
#include "Sim.h"
#include "dealboard/core/fund_password.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/wire/replies.h"
#include "exchgproto.pb.h"

namespace {

// Drives tsim::Sim mostly in process: request frames go in through OnBytes, and the bytes that
// come back are cut up by Replies and read through As. Console lines go to OnCommand and web
// requests to OnHttp, which hand their results back directly. A Connection carries one client's
// login and any half-received frame between calls, so a test logs in on it before asking about an
// account. Accounts, orders and the clock live in the Sim, so each step sees what earlier ones
// changed. The last test starts the built program instead and talks to it through pipes and
// sockets.
const std::string kDemo = "fe01ce2a7fbac8fafaed7c982a04e229";

// Both accounts share one password hash, but just demo has a fund password and just newbie is
// marked as a first login; the password and web tests lean on that difference. With the manual
// clock, time stands still until a tick command, so a price read before an order is still the
// price when the order arrives.
tsim::Settings Defaults(bool manual = true) {
  tsim::Settings s;
  s.accounts = {{"demo", kDemo}, {"newbie", kDemo}};
  s.firstLogin = {"newbie"};
  s.funds = {{"demo", kDemo}};
  s.manualClock = manual;
  s.port = 0;
  s.httpPort = 0;
  return s;
}

// A null message gives a frame with an empty body, which is how the plain queries are sent.
std::string Request(uint16_t type, const google::protobuf::MessageLite* m = nullptr) {
  std::string body, frame;
  if (m) m->SerializeToString(&body);
  dealboard::BuildFrame(frame, type, body);
  return frame;
}

// The password goes out as the hash kept in the settings, not as plain text.
std::string LoginFrame(const std::string& user, const std::string& pwd) {
  exchg::ReqUserLogin r;
  r.set_user_name(user);
  r.set_password(pwd);
  r.set_client_type("PC");
  return Request(1, &r);
}

// Splits the simulator's output with the client's header readers and parses each frame
// with the client's parser.
struct Reply {
  // Tells which message class the pointer really holds; As does not check it.
  uint16_t type;
  std::unique_ptr<google::protobuf::MessageLite> message;
};
// Walks the buffer by each header's length, which counts the 16 header bytes too: a frame of
// length 16 has an empty body and the next one starts 16 bytes on. The offset never passes the
// end, so the unsigned subtraction in the loop condition cannot wrap.
std::vector<Reply> Replies(const std::string& bytes) {
  std::vector<Reply> out;
  size_t at = 0;
  while (bytes.size() - at >= dealboard::kFrameHeaderSize) {
    const char* f = bytes.data() + at;
    const uint32_t len = dealboard::FrameLength(f);
    EXPECT_GE(len, dealboard::kFrameHeaderSize);
    // A length of 0 would leave the offset where it is and loop for ever, and one below 16 would
    // make len - 16 wrap. A frame longer than the rest would be read past the buffer. The check
    // after the loop then reports the bytes left over.
    if (len < dealboard::kFrameHeaderSize || bytes.size() - at < len) break;
    auto parsed = dealboard::wire::ParseFrame(dealboard::FrameType(f), f + 16, len - 16);
    EXPECT_TRUE(parsed.status) << dealboard::FrameType(f) << ": " << parsed.status.text;
    out.push_back({dealboard::FrameType(f), std::move(parsed.message)});
    at += len;
  }
  EXPECT_EQ(at, bytes.size()) << "a frame cut short";
  return out;
}

// The cast is unchecked, so the frame's type has to be known first. The result refers into the
// Reply: used on a temporary, it is good until the end of that statement, and anything needed
// later must be copied out.
template <class M>
const M& As(const Reply& r) {
  return static_cast<const M&>(*r.message);
}

// A limit order as the client sends it (68), wrapped.
exchg::ReqOrderInsert2 LimitOrder(const std::string& code, exchg::HoldDirection d, exchg::OffsetFlag f, int64_t price,
                                  uint32_t quantity) {
  exchg::ReqOrderInsert req;
  req.set_contract_code(code);
  req.set_direction(d);
  req.set_offset(f);
  req.set_quantity(quantity);
  // The field is 32 bits wide, so a negative or larger price would silently become another number
  // here.
  req.set_price(static_cast<uint32_t>(price));
  req.set_field7(0);
  req.set_take_profit_price(0);
  req.set_stop_loss_price(0);
  req.set_price_type(exchg::PT_LIMIT);
  exchg::ReqOrderInsert2 wrapped;
  *wrapped.mutable_order() = req;
  wrapped.set_field2(0);
  return wrapped;
}

TEST(TradeSim, LogsInRefusesWithATextAndAnswersNothingBeforeALogin) {
  tsim::Sim sim(Defaults());
  tsim::Sim::Connection c;
  std::string out;
  sim.OnBytes(c, Request(44), out);
  EXPECT_TRUE(out.empty()) << "no account before a login";
  const struct {
    std::string user, pwd;
    uint32_t result;
    const char* text;
  } cases[] = {{"ghost", kDemo, 1, "用户不存在"}, {"demo", tsim::Md5Hex("x"), 2, "密码错误"}, {"demo", kDemo, 0, ""}};
  // All three logins use the same connection, the good one last, so this also shows that a refused
  // login leaves the connection usable for another try.
  for (const auto& k : cases) {
    out.clear();
    sim.OnBytes(c, LoginFrame(k.user, k.pwd), out);
    auto r = Replies(out);
    ASSERT_GE(r.size(), 1u);
    ASSERT_EQ(r[0].type, 2);
    const auto& login = As<exchg::RspUserLogin>(r[0]);
    EXPECT_EQ(login.result(), k.result) << k.user;
    EXPECT_EQ(login.result_text(), k.text);
    if (k.result == 0) {
      EXPECT_EQ(login.token().size(), 16u);
      // Adding eight hours and then formatting as UTC gives the same digits whatever time zone the
      // machine is in: moment 0 would read 19700101080000. The clock is manual, so Now() still
      // returns the second at which the login was answered.
      time_t t = static_cast<time_t>(sim.Now() + 8 * 3600);
      struct tm tmv {};
      gmtime_r(&t, &tmv);
      char want[32];
      strftime(want, sizeof want, "%Y%m%d%H%M%S", &tmv);
      EXPECT_EQ(std::to_string(login.server_time()), want) << "the clock's moment as the exchange's digits (UTC+8)";
      ASSERT_EQ(r.size(), 2u);
      EXPECT_EQ(r[1].type, 116);
    }
  }
}

TEST(TradeSim, AnswersEveryQueryWithMessagesTheClientParsesEvenWhenFramesArriveSplit) {
  tsim::Sim sim(Defaults());
  tsim::Sim::Connection c;
  std::string all = LoginFrame("demo", kDemo);
  const uint16_t queries[] = {80, 58, 44, 42, 64, 66, 21, 35, 100, 126, 25, 48};
  for (uint16_t q : queries) all += Request(q);
  exchg::ReqNotifyMessage n;
  n.set_account_id(0);
  n.set_last_time(0);
  all += Request(112, &n);
  exchg::ReqQueryHq hq;
  all += Request(27, &hq);
  // Three bytes at a time: frames cross every boundary.
  std::string out;
  // A 16-byte header needs six of these calls to arrive, and a piece may hold the end of one frame
  // and the start of the next. substr shortens the last piece by itself.
  for (size_t i = 0; i < all.size(); i += 3) sim.OnBytes(c, std::string_view(all).substr(i, 3), out);
  auto r = Replies(out);
  std::vector<uint16_t> types;
  for (const Reply& x : r) types.push_back(x.type);
  // Replies keep the order of the requests, and the fixed indices below depend on it. Two frames
  // answer the login and thirteen the fourteen queries: most carry the request's type plus one,
  // but 80 draws nothing, 100 and 126 both draw 101, and 48 draws 72.
  EXPECT_EQ(types, (std::vector<uint16_t>{2, 116, 59, 45, 43, 65, 67, 22, 36, 101, 101, 26, 72, 113, 28}));
  ASSERT_EQ(r.size(), 15u);
  const auto& contracts = As<exchg::ContractColl>(r[4]);
  EXPECT_EQ(contracts.contracts_size(), 20);
  int suspended = 0;
  for (const auto& k : contracts.contracts()) {
    EXPECT_GE(k.volume_multiple(), 1);
    EXPECT_LE(k.volume_multiple(), 1000);
    // State 4 marks a suspended contract. The count is used again below, because such contracts
    // are left out of the quotes.
    suspended += k.state() == 4;
  }
  EXPECT_GT(suspended, 0);
  for (const auto& e : contracts.contract_exts()) {
    EXPECT_GE(e.price_tick(), 10);
    EXPECT_LE(e.price_tick(), 1000);
  }
  std::set<int> states;
  for (const auto& o : As<exchg::OrderColl>(r[7]).orders()) states.insert(o.state());
  EXPECT_EQ(states.size(), 6u) << "an order of every state";
  const auto& info = As<exchg::ActUserInfo>(r[2]);
  // Keys and values are parallel lists matched by position, so their sizes must agree before an
  // index into one is used on the other.
  ASSERT_EQ(info.keys_size(), info.values_size());
  EXPECT_EQ(info.keys(1), "userrealname");
  EXPECT_EQ(info.values(1), "张三");
  EXPECT_EQ(As<exchg::RspNotifyMessage>(r[13]).notices_size(), 2);
  const auto& quotes = As<exchg::SymbolHqColl>(r[14]);
  EXPECT_EQ(quotes.quotes_size(), 20 - suspended);
  // The best bid and ask lie one tick either side of the last price, hence a spread of two ticks.
  // Comparing index 0 of both lists needs the first contract not to be suspended, since a
  // suspended one would shift the quotes by one place.
  EXPECT_EQ(quotes.quotes(0).ask1_price() - quotes.quotes(0).bid1_price(), 2 * contracts.contract_exts(0).price_tick());
}

TEST(TradeSim, OrdersAreCheckedAsTheServerChecksThem) {
  tsim::Sim sim(Defaults());
  tsim::Sim::Connection c;
  std::string out;
  sim.OnBytes(c, LoginFrame("demo", kDemo), out);
  // A suspended contract or one without a tick would be no use for the price rows, so the first
  // one free of both is taken.
  const tsim::ContractInfo* ci = nullptr;
  for (const auto& k : sim.Contracts())
    if (k.state != 4 && k.tick > 0 && !ci) ci = &k;
  ASSERT_NE(ci, nullptr);
  struct Row {
    // With a tick of 10 the second row asks for 6 above the base price, which lies between two
    // ticks. The limit rows go ten ticks beyond a tenth of the base, so rounding of the limit
    // cannot matter: base 4000 and tick 10 give 4500 and 3500. Such a price can also lie off the
    // tick, and the limit must then be judged first for the row to hold.
    const char* what;
    std::string code;
    int64_t price;
    uint32_t quantity;
    int result;
    bool fundsHeld = false;  // the account's money is all held as margin first
  } rows[] = {
      {"on the tick inside the limits", ci->code, ci->basePrice + ci->tick, 1, 0},
      {"off the tick", ci->code, ci->basePrice + ci->tick / 2 + 1, 1, -4},
      {"above limit-up", ci->code, ci->basePrice * 11 / 10 + 10 * ci->tick, 1, -61},
      {"below limit-down", ci->code, ci->basePrice * 9 / 10 - 10 * ci->tick, 1, -62},
      {"nothing", ci->code, ci->basePrice, 0, -66},
      {"above the largest order", ci->code, ci->basePrice, 101, -65},
      {"an unknown contract", "none", 1000, 1, -4},
      {"an opening the funds cannot hold", ci->code, ci->basePrice + ci->tick, 1, -6, true},
  };
  for (const Row& r : rows) {
    // Nothing gives the margin back afterwards, so a row with this flag has to stay last; an
    // opening placed after it would be refused for lack of funds.
    if (r.fundsHeld) sim.User("demo")->usedMargin = sim.User("demo")->balance;
    const exchg::ReqOrderInsert2 wrapped = LimitOrder(r.code, exchg::HD_LONG, exchg::OF_OPEN, r.price, r.quantity);
    out.clear();
    sim.OnBytes(c, Request(68, &wrapped), out);
    auto replies = Replies(out);
    ASSERT_EQ(replies.size() == 1u, r.result != 0) << r.what << ": a taken order is followed by its state";
    ASSERT_EQ(replies[0].type, 69) << r.what;
    const auto& rsp = As<exchg::RspOrderInsert>(replies[0]);
    // A refusal repeats the contract code and quantity it was sent, but carries an empty order id.
    EXPECT_EQ(rsp.result(), r.result) << r.what;
    EXPECT_EQ(rsp.contract_code(), r.code) << r.what;
    EXPECT_EQ(rsp.quantity(), r.quantity) << r.what;
    EXPECT_EQ(!rsp.order_id().empty(), r.result == 0) << r.what;
  }
  EXPECT_EQ(sim.User("demo")->orders.size(), 1u) << "only the one taken";
}

// A logged-in connection that places orders on the first contract and reads what follows.
struct Trader {
  // Must be declared before ci, which the constructor binds to an element of this Sim's contract
  // list.
  tsim::Sim sim{Defaults()};
  tsim::Sim::Connection c;
  const tsim::ContractInfo& ci;
  Trader() : ci(sim.Contracts().front()) {
    std::string out;
    sim.OnBytes(c, LoginFrame("demo", kDemo), out);
  }
  // The tests take the best ask as this plus one tick and the best bid as this minus one tick. It
  // has to be read again after the clock moves.
  int Last() const { return sim.Price(0, sim.Now()); }
  // The output starts empty on each call, so the result holds just the frames this one request
  // caused.
  std::vector<Reply> Send(uint16_t type, const google::protobuf::MessageLite* m = nullptr) {
    std::string out;
    sim.OnBytes(c, Request(type, m), out);
    return Replies(out);
  }
  std::vector<Reply> Order(exchg::HoldDirection d, exchg::OffsetFlag f, int64_t price, uint32_t quantity) {
    const exchg::ReqOrderInsert2 wrapped = LimitOrder(ci.code, d, f, price, quantity);
    return Send(68, &wrapped);
  }
  // Asks the simulator afresh each time and returns a copy. With no such holding it returns a
  // default message whose quantities read as 0, so callers can compare without testing for
  // presence.
  exchg::ChiChang Holding(exchg::HoldDirection d) {
    for (const Reply& r : Send(64))
      for (const auto& p : As<exchg::RspItemHoldColl>(r).positions())
        if (p.contract_code() == ci.code && p.direction() == d) return p;
    return exchg::ChiChang();
  }
  int64_t Available() { return As<exchg::Account>(Send(44).at(0)).available(); }
};

std::vector<uint16_t> Types(const std::vector<Reply>& r) {
  std::vector<uint16_t> t;
  for (const Reply& x : r) t.push_back(x.type);
  return t;
}

TEST(TradeSim, AnOrderThroughTheBestOppositePriceTradesAndChangesTheAccountAndHoldings) {
  Trader t;
  const int64_t availableBefore = t.Available();
  const int64_t balanceBefore = As<exchg::Account>(t.Send(44).at(0)).balance();
  const int32_t longBefore = t.Holding(exchg::HD_LONG).total_quantity();
  ASSERT_GT(longBefore, 0) << "the seed holds the first contract long";
  const int64_t ask = t.Last() + t.ci.tick;
  // Through the ask by a tick: it trades at the ask, not at its own price.
  auto r = t.Order(exchg::HD_LONG, exchg::OF_OPEN, ask + t.ci.tick, 1);
  // The order's answer (69) comes first, then its new state (62), the trade notice (84), and the
  // account, holdings and details (45, 65, 67). The last three have the types that answer the
  // queries 44, 64 and 66, but arrive here unasked.
  ASSERT_EQ(Types(r), (std::vector<uint16_t>{69, 62, 84, 45, 65, 67}));
  const auto& state = As<exchg::OrderStatusChanged>(r[1]);
  EXPECT_EQ(state.state(), exchg::OS_TRADED);
  EXPECT_EQ(state.trade_quantity(), 1u);
  EXPECT_EQ(state.trade_price(), static_cast<uint32_t>(ask));
  EXPECT_EQ(state.order_id(), As<exchg::RspOrderInsert>(r[0]).order_id());
  const auto& notify = As<exchg::RspNotify>(r[2]);
  EXPECT_EQ(notify.kind(), 2u);
  EXPECT_EQ(notify.quantity(), 1);
  EXPECT_EQ(notify.contract_code(), t.ci.code);
  const auto& account = As<exchg::Account>(r[3]);
  EXPECT_GT(account.fee(), 0);
  EXPECT_EQ(account.balance(), balanceBefore - account.fee()) << "the fee leaves the balance";
  // A loose bound on purpose of the contract multiplier, which it leaves out: the margin counts as
  // a tenth of one unit's price. The fee term divides first, so a fee of 7 takes off 4. An ask of
  // 4010 with that fee must lower the available money by at least 405.
  EXPECT_LE(account.available(), availableBefore - ask / 10 - account.fee() / 5 * 4) << "the margin is held";
  int32_t pushedLong = 0;
  for (const auto& p : As<exchg::RspItemHoldColl>(r[4]).positions())
    if (p.contract_code() == t.ci.code && p.direction() == exchg::HD_LONG) pushedLong = p.total_quantity();
  EXPECT_EQ(pushedLong, longBefore + 1);
  // Counts the rows that hold the whole new total. Exactly one means the bought unit joined the
  // existing row; a separate row of 1 would leave no row with longBefore + 1.
  int details = 0;
  for (const auto& d : As<exchg::RspItemHoldColl2>(r[5]).details())
    details += d.contract_code() == t.ci.code && d.direction() == exchg::HD_LONG && d.total_quantity() == longBefore + 1;
  EXPECT_EQ(details, 1);
  EXPECT_EQ(t.Holding(exchg::HD_LONG).total_quantity(), longBefore + 1) << "a later query agrees";

  // Selling at the bid closes; more than is free of the holding is refused and changes nothing.
  const exchg::ChiChang held = t.Holding(exchg::HD_LONG);
  // The direction names the side of the holding, not buying or selling, so closing a long is sent
  // as HD_LONG and trades at the bid. One more than the available quantity draws a single refusal,
  // with no state or account frames after it.
  r = t.Order(exchg::HD_LONG, exchg::OF_CLOSE, t.Last() - t.ci.tick, static_cast<uint32_t>(held.available_quantity() + 1));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(As<exchg::RspOrderInsert>(r[0]).result(), -21);
  EXPECT_EQ(t.Holding(exchg::HD_LONG).available_quantity(), held.available_quantity());
  r = t.Order(exchg::HD_LONG, exchg::OF_CLOSE, t.Last() - t.ci.tick, 1);
  ASSERT_EQ(Types(r), (std::vector<uint16_t>{69, 62, 84, 45, 65, 67}));
  EXPECT_EQ(As<exchg::OrderStatusChanged>(r[1]).state(), exchg::OS_TRADED);
  EXPECT_EQ(t.Holding(exchg::HD_LONG).total_quantity(), held.total_quantity() - 1);
  EXPECT_EQ(t.Holding(exchg::HD_LONG).available_quantity(), held.available_quantity() - 1);
}

TEST(TradeSim, AnOrderShortOfTheQuoteRestsUntilAQuoteCrossesIt) {
  Trader t;
  // A buy a tick under the ask rests; the walk of the quotes reaches it within some ticks.
  const int64_t price = t.Last();
  // The last price is one tick below the ask, so nothing trades yet and the frames for the notice,
  // account and holdings are absent.
  auto r = t.Order(exchg::HD_LONG, exchg::OF_OPEN, price, 1);
  ASSERT_EQ(Types(r), (std::vector<uint16_t>{69, 62}));
  EXPECT_EQ(As<exchg::OrderStatusChanged>(r[1]).state(), exchg::OS_NOT_TRADED);
  const std::string id = As<exchg::RspOrderInsert>(r[0]).order_id();
  std::vector<tsim::Sim::Push> pushes;
  int seconds = 0;
  // Each pass moves the clock one second, and a tick without a fill returns no pushes. The cap of
  // 200 turns a price that never arrives into a failed assertion instead of an endless loop.
  while (pushes.empty() && seconds < 200) {
    std::string text;
    pushes = t.sim.OnCommand("tick 1", text);
    ++seconds;
  }
  ASSERT_EQ(pushes.size(), 1u) << "crossed within " << seconds << " seconds";
  EXPECT_EQ(pushes[0].user, "demo");
  const auto fill = Replies(pushes[0].frame);
  // One push holds all the frames of the fill joined together. There is no 69 among them, because
  // that answered the order when it was placed.
  ASSERT_EQ(Types(fill), (std::vector<uint16_t>{62, 84, 45, 65, 67}));
  const auto& state = As<exchg::OrderStatusChanged>(fill[0]);
  EXPECT_EQ(state.order_id(), id);
  EXPECT_EQ(state.state(), exchg::OS_TRADED);
  EXPECT_LE(state.trade_price(), static_cast<uint32_t>(price)) << "never above its limit";
  std::string text;
  // A filled order must leave the matching: thirty more seconds of moving quotes may not fill or
  // report it again.
  EXPECT_TRUE(t.sim.OnCommand("tick 30", text).empty()) << "traded once";
}

TEST(TradeSim, AnOrderPastTheLevelsVolumeTradesThatMuchAndRestsTheRest) {
  Trader t;
  // A moment whose best ask holds fewer than the order wants.
  std::string text;
  // Steps the clock until the best ask holds fewer than 100, giving up after 200 seconds. An order
  // of 100 is the size needed here and still passes the size check, which refuses 101.
  for (int i = 0; i < 200 && t.sim.LevelVolume(0, 1, 0, t.sim.Now()) >= 100; ++i) t.sim.OnCommand("tick 1", text);
  // The clock has not moved since the loop ended, so the order below meets this same volume. A
  // level of 37 would trade 37 and leave 63 resting.
  const int level = t.sim.LevelVolume(0, 1, 0, t.sim.Now());
  ASSERT_LT(level, 100);
  auto r = t.Order(exchg::HD_LONG, exchg::OF_OPEN, t.Last() + t.ci.tick, 100);
  ASSERT_EQ(Types(r), (std::vector<uint16_t>{69, 62, 84, 45, 65, 67}));
  const auto& state = As<exchg::OrderStatusChanged>(r[1]);
  EXPECT_EQ(state.state(), exchg::OS_PART_TRADED);
  EXPECT_EQ(state.trade_quantity(), static_cast<uint32_t>(level));
  // The rest can be cancelled, once.
  exchg::ReqOrderCancel cancel;
  cancel.set_order_id(state.order_id());
  auto c = t.Send(29, &cancel);
  ASSERT_EQ(Types(c), (std::vector<uint16_t>{30, 62}));
  EXPECT_EQ(As<exchg::RspOrderCancel>(c[0]).result(), 0);
  EXPECT_EQ(As<exchg::OrderStatusChanged>(c[1]).state(), exchg::OS_CANCELLED);
  // The first cancel ended the order, so repeating it must give an error code although the id is
  // still known.
  EXPECT_NE(As<exchg::RspOrderCancel>(t.Send(29, &cancel).at(0)).result(), 0);
}

TEST(TradeSim, TheBookMovesEverySecondOfTheManualClock) {
  tsim::Sim sim(Defaults());
  // Keeps distinct pairs of price and volume. Ten samples need eight different ones, which leaves
  // room for a pair to come round again by chance.
  std::set<std::pair<int, int>> seen;
  std::string text;
  for (int i = 0; i < 10; ++i) {
    seen.insert({sim.Price(0, sim.Now()), sim.LevelVolume(0, 0, 0, sim.Now())});
    sim.OnCommand("tick 1", text);
  }
  EXPECT_GE(seen.size(), 8u) << "price or volume changes second by second";
}

TEST(TradeSim, TheSameSeedGivesTheSameBytesAndTheClockMovesTheQuotes) {
  tsim::Sim a(Defaults()), b(Defaults());
  auto answer = [](tsim::Sim& s) {
    tsim::Sim::Connection c;
    std::string out;
    exchg::ReqQueryHq hq;
    s.OnBytes(c, LoginFrame("demo", kDemo) + Request(42) + Request(44) + Request(27, &hq), out);
    // Cuts off the login's replies and compares from the contract list on: the bytes are the frame
    // marker ff ff and type 43 with its low byte first. The length 4 is given because the text
    // holds a zero byte, where a plain literal would end.
    return out.substr(out.find(std::string("\xff\xff\x2b\x00", 4)));
  };
  EXPECT_EQ(answer(a), answer(b));
  std::vector<int> prices;
  for (int i = 0; i < 20; ++i) {
    prices.push_back(a.Price(0, a.Now()));
    std::string text;
    a.OnCommand("tick 5", text);
  }
  // After sorting, the two ends are the lowest and highest price, so they differ as soon as one of
  // the twenty samples moved.
  std::sort(prices.begin(), prices.end());
  EXPECT_NE(prices.front(), prices.back()) << "quotes move with the manual clock";
  tsim::Settings other = Defaults();
  other.seed = 7;
  tsim::Sim c(other);
  EXPECT_NE(answer(a), answer(c));
}

TEST(TradeSim, ChangesPasswordsAndEndsTheFirstLogin) {
  tsim::Sim sim(Defaults());
  tsim::Sim::Connection c;
  std::string out;
  sim.OnBytes(c, LoginFrame("newbie", kDemo), out);
  // Serves both password requests, 5 for the login and 7 for the fund password; each is answered
  // with its own type plus one. The hashes are sent as given.
  auto chg = [&](uint16_t type, const std::string& oldHash, const std::string& newHash) {
    exchg::ReqUserChgPwd r;
    r.set_old_password(oldHash);
    r.set_new_password(newHash);
    out.clear();
    sim.OnBytes(c, Request(type, &r), out);
    auto rep = Replies(out);
    EXPECT_EQ(rep.size(), 1u);
    EXPECT_EQ(rep[0].type, type + 1);
    return As<exchg::RspUserChgPwd>(rep[0]).result();
  };
  // The failed try comes first, to show that a wrong old password leaves the first-login mark in
  // place. The accepted change then clears it.
  EXPECT_NE(chg(5, tsim::Md5Hex("wrong"), tsim::Md5Hex("new1")), 0u);
  EXPECT_TRUE(sim.User("newbie")->firstLogin);
  EXPECT_EQ(chg(5, kDemo, tsim::Md5Hex("new1")), 0u);
  EXPECT_FALSE(sim.User("newbie")->firstLogin);
  EXPECT_EQ(sim.User("newbie")->password, tsim::Md5Hex("new1"));
  EXPECT_EQ(chg(7, "", tsim::Md5Hex("fund")), 0u) << "no fund password yet: any old one";
  EXPECT_TRUE(sim.User("newbie")->fundChanged);
}

TEST(TradeSim, CancelsARestingOrderOnceAndListsItCancelledAfterwards) {
  tsim::Sim sim(Defaults());
  tsim::Sim::Connection c;
  std::string out;
  sim.OnBytes(c, LoginFrame("demo", kDemo), out);
  auto orders = [&] {
    out.clear();
    sim.OnBytes(c, Request(21, nullptr), out);
    // The lambda returns by value, so the list is copied before the temporary replies it refers to
    // are destroyed.
    return As<exchg::OrderColl>(Replies(out).at(0));
  };
  std::string resting, traded;
  const exchg::OrderColl before = orders();
  for (const exchg::Order& o : before.orders()) {
    // State 1 is an order still resting and 0 one fully traded. Both come from the orders the
    // simulator starts with; no order is placed in this test.
    if (o.state() == 1 && resting.empty()) resting = o.order_id();
    if (o.state() == 0) traded = o.order_id();
  }
  ASSERT_FALSE(resting.empty());
  auto cancel = [&](const std::string& id) {
    exchg::ReqOrderCancel r;
    r.set_order_id(id);
    out.clear();
    sim.OnBytes(c, Request(29, &r), out);
    return Replies(out);
  };
  auto rep = cancel(resting);
  ASSERT_EQ(rep.size(), 2u);
  EXPECT_EQ(rep[0].type, 30);
  EXPECT_EQ(As<exchg::RspOrderCancel>(rep[0]).result(), 0);
  EXPECT_EQ(rep[1].type, 62);
  EXPECT_EQ(As<exchg::OrderStatusChanged>(rep[1]).state(), exchg::OS_CANCELLED);
  const exchg::OrderColl after = orders();
  for (const exchg::Order& o : after.orders())
    if (o.order_id() == resting) { EXPECT_EQ(o.state(), exchg::OS_CANCELLED); }
  // Already cancelled, already traded and unknown ids are each refused with one frame, without the
  // state change that follows a successful cancel.
  for (const std::string& id : {resting, traded, std::string("nope")}) {
    rep = cancel(id);
    ASSERT_EQ(rep.size(), 1u) << id;
    EXPECT_NE(As<exchg::RspOrderCancel>(rep[0]).result(), 0) << id;
  }
}

TEST(TradeSim, ConsolePushesReachTheUsersConnections) {
  tsim::Sim sim(Defaults());
  std::string text;
  auto kick = sim.OnCommand("kick demo 维护", text);
  // No client is connected here: OnCommand just returns the frame with the user it is meant for,
  // and delivering it is left to the caller.
  ASSERT_EQ(kick.size(), 1u);
  EXPECT_EQ(kick[0].user, "demo");
  auto r = Replies(kick[0].frame);
  ASSERT_EQ(r[0].type, 117);
  EXPECT_EQ(As<exchg::NotifyKickUser>(r[0]).reason(), "维护");
  auto sms = sim.OnCommand("sms demo 提醒 今日收盘提前", text);
  r = Replies(sms[0].frame);
  EXPECT_EQ(r[0].type, 114);
  EXPECT_EQ(As<exchg::AutopushNotifySMS>(r[0]).title(), "提醒");
  EXPECT_EQ(As<exchg::AutopushNotifySMS>(r[0]).text(), "今日收盘提前");
  // A notice is stored with the account and pushes nothing, unlike kick and sms; clients get it
  // when they ask for their notices.
  EXPECT_TRUE(sim.OnCommand("notice demo 3 新规则", text).empty());
  EXPECT_EQ(sim.User("demo")->notices.back().title, "新规则");
  EXPECT_TRUE(sim.OnCommand("kick nobody x", text).empty());
  EXPECT_EQ(text, "kick: no user nobody");
  tsim::Settings real = Defaults(false);
  tsim::Sim rs(real);
  // Under the real clock a tick is refused with a text and changes nothing.
  rs.OnCommand("tick 5", text);
  EXPECT_EQ(text, "tick: the clock is real");
}

TEST(TradeSim, DropsAConnectionThatBreaksTheFraming) {
  tsim::Sim sim(Defaults());
  // Each header breaks one rule, reading the length from bytes 4 to 7 with the low byte first. The
  // first has a wrong marker in place of ff ff, the second a length of 1, below the header's own
  // 16, and the third a length of 2097152. That last one must close the connection at once, not
  // wait for the bytes to arrive.
  const std::string bad[] = {std::string("\x00\x01\x02\x00\x10\x00\x00\x00", 8) + std::string(8, '\0'),
                             std::string("\xff\xff\x02\x00\x01\x00\x00\x00", 8) + std::string(8, '\0'),
                             std::string("\xff\xff\x02\x00\x00\x00\x20\x00", 8) + std::string(8, '\0')};
  for (const std::string& b : bad) {
    tsim::Sim::Connection c;
    std::string out;
    sim.OnBytes(c, b, out);
    EXPECT_TRUE(c.closed);
  }
}

// The envelope the client makes, opened by the simulator.
TEST(TradeSim, WebApiFirstLoginSigningAndMoneyWithTheFundPasswordEnvelope) {
  const auto dir = std::filesystem::temp_directory_path() / ("tsim-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A fresh key pair for each run: the client's side encrypts with the public file and the
  // simulator opens the envelope with the private one named in its settings.
  EVP_PKEY* key = EVP_RSA_gen(1024);
  ASSERT_NE(key, nullptr);
  const std::string priv = (dir / "k.pem").string(), pub = (dir / "p.pem").string();
  FILE* f = fopen(priv.c_str(), "w");
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  fclose(f);
  f = fopen(pub.c_str(), "w");
  PEM_write_PUBKEY(f, key);
  fclose(f);
  EVP_PKEY_free(key);

  tsim::Settings s = Defaults();
  s.keyFile = priv;
  tsim::Sim sim(s);
  // The connection ends with the call, yet the token is used in the web requests that follow, so
  // it must outlive the connection that earned it.
  auto token = [&](const std::string& user) {
    tsim::Sim::Connection c;
    std::string out;
    sim.OnBytes(c, LoginFrame(user, kDemo), out);
    return As<exchg::RspUserLogin>(Replies(out)[0]).token();
  };
  const std::string demo = token("demo"), newbie = token("newbie");
  auto post = [&](const std::string& path, const std::string& body, const std::string& t) {
    Json::Value v;
    std::string errors;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string text = sim.OnHttp(path, body, t);
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
    return v;
  };
  // Ret is 1 for an account still at its first login, 0 for any other and -401 for a token nobody
  // holds. The doubled slash in the path has to be accepted as well.
  EXPECT_EQ(post("/trd/api//UserLoginRec", "{\"notifytype\":0}", newbie)["Ret"].asInt(), 1);
  EXPECT_EQ(post("/trd/api//UserLoginRec", "{\"notifytype\":0}", demo)["Ret"].asInt(), 0);
  EXPECT_EQ(post("/trd/api//UserLoginRec", "{}", "nope")["Ret"].asInt(), -401);
  std::string pwd, bad;
  // Both envelopes are well formed; the second just holds the wrong password. The good one is sent
  // again and again below, so opening it must not use it up.
  ASSERT_TRUE(dealboard::EncryptFundPassword("demo", pwd, nullptr, pub));
  ASSERT_TRUE(dealboard::EncryptFundPassword("other", bad, nullptr, pub));
  const std::string body = "{\"Pwd\":\"" + pwd + "\",\"Money\":12340}";
  // The right password is not enough while the fund password has never been changed: signing
  // answers -999, and the deposit -6 because no bank is signed. Setting fundChanged by hand stands
  // for the change request, type 7 on the trading port.
  EXPECT_EQ(post("/trd/api/banksign", body, demo)["Ret"].asInt(), -999) << "first signing";
  EXPECT_EQ(post("/trd/api/moneyin2", body, demo)["Ret"].asInt(), -6);
  sim.User("demo")->fundChanged = true;
  EXPECT_EQ(post("/trd/api/banksign", "{\"Pwd\":\"" + bad + "\"}", demo)["Ret"].asInt(), -5);
  EXPECT_EQ(post("/trd/api/banksign", body, demo)["Ret"].asInt(), 0);
  EXPECT_TRUE(sim.User("demo")->signedBank);
  const int64_t before = sim.User("demo")->balance;
  Json::Value in = post("/trd/api/moneyin2", body, demo);
  EXPECT_EQ(in["Ret"].asInt(), 0);
  EXPECT_EQ(in["Msg"].asString(), "\xe5\x85\xa5\xe9\x87\x91\xe6\x88\x90\xe5\x8a\x9f") << "UTF-8 on the wire";
  EXPECT_EQ(sim.User("demo")->balance, before + 12340);
  EXPECT_EQ(post("/trd/api/BankUnSign", body, demo)["Ret"].asInt(), 0);
  EXPECT_FALSE(sim.User("demo")->signedBank);
  // The sign-up service: a new account that can log in at once, a taken name refused.
  EXPECT_EQ(sim.OnHttp("/register?login=u9&name=%E5%BC%A0&pwd=" + kDemo, "", ""), "0|u9");
  // Sign-up answers with a plain code, a bar and a text instead of JSON, which is why these calls
  // do not go through post.
  EXPECT_EQ(sim.OnHttp("/register?login=u9&name=x&pwd=" + kDemo, "", ""), "1|登录名已存在");
  EXPECT_EQ(sim.OnHttp("/register?login=&pwd=", "", "").substr(0, 2), "2|");
  EXPECT_FALSE(token("u9").empty());
  // The statement page of an account and its dates; anything else a page saying so.
  const std::string id = std::to_string(sim.User("demo")->accountId);
  const std::string page = sim.OnHttp("/report?account=" + id + "&from=20250101&to=20250131&r=5", "", "");
  EXPECT_NE(page.find("资金账号 " + id), std::string::npos) << page;
  EXPECT_NE(page.find("期间 20250101 至 20250131"), std::string::npos);
  EXPECT_NE(sim.OnHttp("/report?account=1&from=20250101&to=20250131", "", "").find("没有该账户或日期的报表"),
            std::string::npos);
  EXPECT_NE(sim.OnHttp("/report?account=" + id + "&from=2025&to=x", "", "").find("没有该账户或日期的报表"),
            std::string::npos);
  // Quotes are answered with an empty token, unlike the account requests above.
  Json::Value hq = post("/trd/api/HqQuery2", "{\"Symbols\":[\"ag01\"]}", "");
  EXPECT_EQ(hq["Ret"].asInt(), 0);
  EXPECT_TRUE(hq["Hqlst"]["ag01"]["Newpx"].isInt());
  EXPECT_EQ(hq["Hqlst"]["ag01"]["Buylvlpx"].size(), 5u);
  std::filesystem::remove_all(dir);
}

// The built program: a free port read back from its first line, 32 clients logged in at
// once, and the console's quit.
TEST(TradeSimProgram, ServesManyClientsOnTheFreePortItPrints) {
  const auto dir = std::filesystem::temp_directory_path() / ("tsimp-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "trade-sim.ini").string();
  // The stream is a temporary, so the file is complete and closed before the child is started to
  // read it.
  std::ofstream(ini) << "[Server]\nPort=0\nHttpPort=0\n[Accounts]\ndemo=" << kDemo << "\n[Market]\nClock=manual\n";
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    // The child drops the ends it does not use. Holding on to the write end of its own input would
    // keep it from ever seeing that input end.
    close(toChild[1]);
    close(fromChild[0]);
    execl(TSIM_PROGRAM, TSIM_PROGRAM, ini.c_str(), (char*)nullptr);
    // Reached if the program could not be started. Leaving by _exit keeps the child from running
    // on as a second copy of the tests; the parent then reads an empty output and fails.
    _exit(127);
  }
  // The parent must close its copy of the output's write end too, or fgets would wait for ever on
  // a child that died without printing.
  close(toChild[0]);
  close(fromChild[1]);
  FILE* out = fdopen(fromChild[0], "r");
  char line[256] = {};
  // Waits until the program has printed its line, which it does once both ports are open, so the
  // clients can connect without retrying.
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  int port = 0, http = 0;
  ASSERT_EQ(sscanf(line, "listening on 127.0.0.1:%d http %d", &port, &http), 2) << line;
  EXPECT_GT(port, 0);
  EXPECT_GT(http, 0);
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int i = 0; i < 32; ++i)
    clients.emplace_back([&] {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        std::string req = LoginFrame("demo", kDemo) + Request(44);
        send(fd, req.data(), req.size(), 0);
        std::string got;
        char buf[4096];
        // Without this limit a reply that never comes would block the thread, and the join below
        // with it.
        timeval tv{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // Looks for the header of type 45, the account that answers request 44, so both the login
        // and the query were served. The search runs over all bytes so far, since the four may be
        // split between two reads.
        while (got.find(std::string("\xff\xff\x2d\x00", 4)) == std::string::npos) {
          ssize_t n = recv(fd, buf, sizeof buf, 0);
          if (n <= 0) break;
          got.append(buf, static_cast<size_t>(n));
        }
        if (got.find(std::string("\xff\xff\x2d\x00", 4)) != std::string::npos) ++ok;
      }
      close(fd);
    });
  // The threads use ok and port by reference, so they have to end before the count is read and
  // before those variables go.
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok.load(), 32);
  // The pipe stays open until the child has been waited for, so it is the command that ends the
  // program and not the end of its input.
  ASSERT_EQ(write(toChild[1], "quit\n", 5), 5);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fclose(out);
  close(toChild[1]);
  std::filesystem::remove_all(dir);
}

}  // namespace
