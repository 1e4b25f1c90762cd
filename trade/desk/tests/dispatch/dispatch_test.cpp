// The replies of the trading server through the frame: what the user is told for each, the
// cache it fills, and the login's own ends (refusal, the server's clock, the kick).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "kr/clock.h"
#include "kr/uiscript.h"

namespace {

// The partial serializer lets messages with unset required fields go out too; the caller picks the
// type number the frame carries.
std::string Frame(uint16_t type, const google::protobuf::MessageLite& m) {
  std::string body, frame;
  m.SerializePartialToString(&body);
  dealboard::BuildFrame(frame, type, body);
  return frame;
}

// Base-128 with the lowest seven bits first and the high bit set on every byte but the last: 300
// goes out as AC 02.
void PutVarint(std::string& s, uint64_t v) {
  for (; v >= 0x80; v >>= 7) s.push_back((char)(v | 0x80));
  s.push_back((char)v);
}
// The server's messages declare most fields required: each field number is given a value
// of every shape first (the shapes that do not fit stay unknown and are dropped).
template <class M>
void Prefill(M& m, int maxField) {
  std::string blob;
  for (int f = 1; f <= maxField; ++f) {
    // A tag is the field number shifted left by three plus the wire type: 0 varint, 2
    // length-delimited, 1 eight bytes. Field 1 thus gets 08, 0A and 09; from field 16 on a tag
    // takes two bytes.
    PutVarint(blob, (uint64_t)f << 3);
    PutVarint(blob, 1);
    PutVarint(blob, (uint64_t)f << 3 | 2);
    PutVarint(blob, 0);
    PutVarint(blob, (uint64_t)f << 3 | 1);
    blob.append(8, '\0');
  }
  m.ParsePartialFromString(blob);
  // The parser keeps the shapes that did not fit as unknown fields, and serializing would write
  // them out again.
  m.mutable_unknown_fields()->clear();
}

exchg::Contract MakeContract(const std::string& code, const char* name, int units, int state = 0) {
  exchg::Contract c;
  Prefill(c, 46);
  // The empty value given to a nested message leaves its own fields unset, so it needs a fill of
  // its own. Parsing clears a message first, so the real values below must be set afterwards.
  Prefill(*c.mutable_fee_rates(), 17);
  c.set_code(code);
  c.set_name(name);
  c.set_volume_multiple(units);
  c.set_state(state);
  return c;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    dealboard::test::OpenUserStore();
    // Each scripted answer serves one dialog, and the exit question in TearDown takes one as well,
    // so more are queued than a test uses.
    for (int i = 0; i < 32; ++i)
      script.Dialog([this](HWND d) {
        char buf[512] = {};
        ::GetWindowTextA(d, buf, sizeof buf);
        std::string caption = buf;
        // Cleared so that a dialog without control 1051 records an empty text and not its caption
        // a second time.
        buf[0] = 0;
        // Control 1032 marks the login dialog. It is recorded and left without a command.
        if (::GetDlgItem(d, 1032)) {
          shown.push_back(caption + "|login");
          return;
        }
        ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
        shown.push_back(caption + "|" + buf);
        // The login prompts of refused requests would log the test's session out.
        ::SendMessage(d, WM_COMMAND, std::string(buf) == "确定要注销吗？" ? IDCANCEL : IDOK, 0);
      });
    frame = dealboard::test::MakeFrame();
    ASSERT_NE(frame, nullptr);
    hwnd = frame->m_hWnd;
    // Dialogs opened while the frame was made are dropped, so shown[0] is the first one a test
    // causes.
    shown.clear();
  }
  void TearDown() override {
    // The kick test has already lost its window by now. Otherwise closing asks the exit question,
    // which a scripted answer confirms.
    if (::IsWindow(hwnd)) ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    kr::test::PumpPending();
    // The clock is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed.
    kr::SetProcessClock(nullptr);
  }
  // Boxes and log lines arrive as posted messages, so the queue is drained before a test looks at
  // them. Frames with a bad body or an unknown type are expected to return TRUE as well.
  void Feed(const std::string& f) {
    EXPECT_TRUE(frame->OnNetworkMessage(f.data()));
    kr::test::PumpPending();
  }
  bool Shown(const std::string& line) const {
    for (const auto& s : shown)
      if (s == line) return true;
    return false;
  }
  // Counts over the whole log text, so the numbers add up in the course of a test. Shown, in
  // contrast, compares a complete "caption|text" line.
  int InLog(const std::string& needle) {
    kr::test::PumpPending();
    std::string text = (LPCSTR)GetLogWindow()->GetText();
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }
  CString Pane(UINT id) { return frame->StatusBar().FindPane(id)->GetText(); }

  kr::ManualClock clock;
  kr::UiScript script;
  std::vector<std::string> shown;
  CMainFrame* frame = nullptr;
  // Kept beside the pointer because the window has to be checked after the frame object may be
  // gone.
  HWND hwnd = nullptr;
};

TEST_F(DispatchTest, ARefusedLoginTellsWhyAndOpensTheLoginAgain) {
  // The reply does not name the account; the messages take it from the application context.
  GetAppContext().m_strUserName = "u1";
  exchg::RspUserLogin m;
  m.set_result(5);
  m.set_result_text("账户冻结");
  Feed(Frame(2, m));
  EXPECT_EQ(Pane(52005), "u1 登录失败");
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "系统登录|u1 登录失败 - 账户冻结");
  EXPECT_EQ(shown[1], "系统登录|login") << "the login dialog after the box";
  EXPECT_EQ(AppContext::LoginState(), 0);
  EXPECT_EQ(InLog("u1 登录失败 - 账户冻结"), 1);
  // Without a text, the account alone.
  shown.clear();
  m.clear_result_text();
  Feed(Frame(2, m));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "系统登录|u1 登录失败");
}

TEST_F(DispatchTest, TheLoginReplysServerTimeSetsTheClockUnlessItIsNoMoment) {
  GetAppContext().m_strUserName = "u1";
  // Values are the decimal digits of year, month, day, hour, minute and second. The rejected rows
  // have month 13, the year 1800, January 32 and the time 24:60:00.
  const struct {
    int64_t value;
    const char* clock;  // null: the local clock stays
  } rows[] = {{20250102030405LL, "2025.01.02 03:04:05"}, {20251302030405LL, nullptr}, {18000102030405LL, nullptr},
              {20250132030405LL, nullptr}, {20250102246000LL, nullptr}};
  for (const auto& r : rows) {
    // Equal server and local times remove the offset the previous row may have left.
    frame->SetServerTime(NowSeconds(), NowSeconds());
    const CString before = frame->ClockText();
    exchg::RspUserLogin m;
    m.set_result(0);
    m.set_token("t1");
    m.set_server_time(r.value);
    Feed(Frame(2, m));
    // The login succeeds even when its time is rejected.
    EXPECT_EQ(Pane(52005), "u1 已登录");
    EXPECT_EQ(frame->ClockText(), r.clock ? CString(r.clock) : before) << r.value;
  }
  EXPECT_EQ(frame->SessionToken(), "t1");
  // One line for each of the five rows.
  EXPECT_EQ(InLog("用户 u1 登录成功"), 5);
}

TEST_F(DispatchTest, OrderRepliesTellTheUserWithTheResultTextOrTheHandCount) {
  auto& cache = dealboard::CTradeDataCache::Instance();
  cache.UpdateContract(MakeContract("ag01", "白银", 100));
  cache.UpdateContract(MakeContract("zz01", "零手", 0));
  exchg::RspOrderInsert m;
  // Without a result text the wording comes from the code -65. With one, the server's text
  // replaces the wording and the code stays in brackets.
  m.set_result(-65);
  Feed(Frame(69, m));
  EXPECT_EQ(InLog("下单失败 - 手数超过单笔最大手数[-65]"), 1);
  EXPECT_TRUE(Shown("下单失败|手数超过单笔最大手数[-65]"));
  m.set_result(-65);
  m.set_result_text("超限");
  Feed(Frame(12, m));
  EXPECT_EQ(InLog("下单失败 - 超限[-65]"), 1);
  exchg::RspOrderInsert ok;
  ok.set_result(0);
  ok.set_order_id("77");
  ok.set_contract_code("ag01");
  // Prices are in thousandths, so 12340 is told as 12.34. The quantity is divided by the
  // contract's 100 units: 2000 becomes 20 hands.
  ok.set_price(12340);
  ok.set_quantity(2000);
  Feed(Frame(69, ok));
  EXPECT_EQ(InLog("品种：白银，价格：12.34，数量：20，"), 1);
  EXPECT_EQ(InLog("单号：#77"), 1);
  // No hand size: no division by zero.
  ok.set_contract_code("zz01");
  Feed(Frame(71, ok));
  EXPECT_EQ(InLog("品种：零手"), 1);
  // An unknown contract: nothing told.
  ok.set_contract_code("xx");
  Feed(Frame(69, ok));
  // Still the two from ag01 and zz01.
  EXPECT_EQ(InLog("下单成功"), 2);
  exchg::RspOrderCancel c;
  c.set_order_id("77");
  c.set_result(0);
  Feed(Frame(30, c));
  EXPECT_EQ(InLog("撤单成功 - 单号：#77"), 1);
}

TEST_F(DispatchTest, StatusChangesTellTradesAndCancelsAndStaySilentOtherwise) {
  auto& cache = dealboard::CTradeDataCache::Instance();
  // The alert names the contract by its cached name, so the contract has to be there first.
  cache.UpdateContract(MakeContract("ag01", "白银", 100));
  exchg::OrderStatusChanged m;
  Prefill(m, 12);
  m.set_contract_code("ag01");
  m.set_order_id("9");
  m.set_trade_price(5000);
  // 250 over 100 units is 2.50: this message keeps the fraction of a hand.
  m.set_trade_quantity(250);
  // The 7 is sent as state 1. Three states go out, but only one trade and one cancel are told, so
  // one state stays silent.
  for (int state : {0, 3, 7}) {
    m.set_state(static_cast<exchg::OrderState>(state == 7 ? 1 : state));
    Feed(Frame(62, m));
  }
  EXPECT_EQ(InLog("委托单已经成交，成交价格：5.00，成交数量：2.50"), 1);
  EXPECT_EQ(InLog("委托单已经撤销，订单编号：9"), 1);
  EXPECT_TRUE(Shown("委托成交|您提交的商品 白银 的委托单已经成交，成交价格：5.00，成交数量：2.50"));
}

TEST_F(DispatchTest, ContractsBelowStateFourNoticesAndAnEmptyNoticeList) {
  exchg::ContractColl coll;
  *coll.add_contracts() = MakeContract("a1", "甲", 10, 0);
  *coll.add_contracts() = MakeContract("a2", "乙", 10, 4);
  *coll.add_contracts() = MakeContract("a3", "丙", 10, 3);
  Feed(Frame(43, coll));
  auto& cache = dealboard::CTradeDataCache::Instance();
  EXPECT_TRUE(cache.HasContract("a1"));
  EXPECT_FALSE(cache.HasContract("a2")) << "suspended";
  EXPECT_TRUE(cache.HasContract("a3"));
  EXPECT_EQ(InLog("合约列表已加载"), 1);

  Feed(Frame(113, exchg::RspNotifyMessage()));
  // The default of -1 comes back only while the key has no stored value.
  EXPECT_EQ(dealboard::UserStore().GetInt(dealboard::PROFILE_CFG, "NofityMessage", "LastTimeStamp", -1), -1)
      << "an empty list changes nothing";
  exchg::RspNotifyMessage n;
  for (uint32_t t : {100u, 200u}) {
    auto* x = n.add_notices();
    x->set_time(t);
    x->set_notice_id((int)t);
    x->set_kind(1);
    x->set_title("t");
    x->set_content("c");
    x->set_read(false);
  }
  Feed(Frame(113, n));
  // 200 is both the last and the largest time in the list.
  EXPECT_EQ(dealboard::UserStore().GetInt(dealboard::PROFILE_CFG, "NofityMessage", "LastTimeStamp", -1), 200);
  EXPECT_EQ(cache.notices.notices_size(), 2);

  exchg::ActUserInfo info;
  info.set_field1(1);
  // Keys and values are parallel lists: the first value belongs to the first key.
  info.add_keys("userrealname");
  info.add_values("李四");
  Feed(Frame(59, info));
  EXPECT_EQ(Pane(52006), "当前用户：李四");
}

TEST_F(DispatchTest, ABadBodyIsSkippedAndTheKickEndsTheFrameAfterItsAlert) {
  std::string bad;
  // 0A opens field 1 as length-delimited, and FF is a length whose next byte never comes, so
  // parsing must fail. The explicit size of 2 fixes the body's length.
  dealboard::BuildFrame(bad, 2, std::string("\x0a\xff", 2));
  Feed(bad);
  EXPECT_TRUE(shown.empty()) << "nothing told for a body that does not parse";
  std::string unknown;
  dealboard::BuildFrame(unknown, 999, "");
  Feed(unknown);
  EXPECT_FALSE(frame->OnNetworkMessage(nullptr));
  exchg::NotifyKickUser k;
  k.set_reason("维护");
  Feed(Frame(117, k));
  EXPECT_TRUE(Shown("网络通信故障|服务器无法获取您的相关信息，原因：维护"));
  // Feed has pumped the queue, so both the alert and the closing that follows it are done here.
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
