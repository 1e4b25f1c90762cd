// The status line's answers: each index record carries its exchange's stock count at offset
// 30, a stock's record does not; a user's feedback is logged with its first line.
#include <gtest/gtest.h>

#include "server/Responder.h"
#include "server/StatusAnswers.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Hands requests straight to a Responder, with no socket, and reads the answers and log lines it
// produces. The fixture owns the market, the client state and the log; Handle passes a request
// through and returns the answers, which may be none.
class StatusAnswers : public ::testing::Test {
 protected:
  std::vector<Bytes> Handle(const Bytes& request) {
    std::vector<Bytes> out;
    responder.Handle(request, client, out);
    return out;
  }
  // Members are built in the order declared: market takes settings, and responder takes both, so
  // neither may move below its user.
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
  std::vector<std::string> log;
  Responder responder{market, settings, [this](const std::string& line) { log.push_back(line); }};
  ClientState client;
};

TEST_F(StatusAnswers, IndexRecordsCarryTheirExchangesStockCount) {
  const auto& markets = market.Markets();
  ASSERT_EQ(markets.size(), 2u);
  const Instrument& stock = market.Instruments()[markets[0].members[1]];
  const std::vector<Bytes> out = Handle(Ask(0x0A02, {{0x1100, "1A0001"}, {0x1200, "2A01"}, {stock.type, stock.code.c_str()}}));
  ASSERT_EQ(out.size(), 1u);
  const Reader r(out[0]);
  ASSERT_EQ(r.i32(16), 3);
  EXPECT_EQ(r.text(22, 6), "1A0001");
  // Records are 32 bytes from offset 20, so the three start at 20, 52 and 84. The member list
  // holds the index as well, hence the minus one.
  EXPECT_EQ(r.u16(20 + 30), markets[0].members.size() - 1);
  EXPECT_EQ(r.text(20 + 32 + 2, 6), "2A01");
  EXPECT_EQ(r.u16(20 + 32 + 30), markets[1].members.size() - 1);
  EXPECT_EQ(r.u16(20 + 64 + 30), 0) << "a stock has no breadth";
  // Rising, falling and flat stocks add up to the count.
  EXPECT_EQ(r.u16(20 + 20) + r.u16(20 + 22) + r.u16(20 + 24), r.u16(20 + 30));
}

TEST_F(StatusAnswers, FeedbackIsLoggedWithItsFirstLineAndNoFurtherThanItsBytes) {
  client.user = "demo";
  const std::string text = "Quoteboard 1.0\r\n我要建议\r\n2026/01/01-09:30:00\r\n快一点\r\n";
  Writer w(20);
  // The length counts a closing zero, and offset 16 counts units of 8 bytes: 7 bytes of text need
  // (7 + 8) / 8 = 1 unit, 8 bytes need 2.
  w.u16(0, 0x0C14).u32(4, (uint32_t)text.size() + 1).u16(16, (uint16_t)((text.size() + 8) / 8));
  w.text(20, text, text.size());
  w.grow(20 + (text.size() + 8) / 8 * 8);
  EXPECT_TRUE(Handle(w.take()).empty()) << "not answered";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "feedback from demo: Quoteboard 1.0");

  // The length field claims 100000 bytes, but the request ends after the four at offset 20.
  Writer cut(24);
  cut.u16(0, 0x0C14).u32(4, 100000).text(20, "abcd", 4);
  Handle(cut.take());
  EXPECT_EQ(log.back(), "feedback from demo: abcd") << "a length past the request reads only what came";
}

}  // namespace
}  // namespace qsim::testing
