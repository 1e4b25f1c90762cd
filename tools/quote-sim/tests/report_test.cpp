// The dynamic report: the quote and other-data words of the masks' set bits, per code of a
// list, member of a named sector or instrument of a kind, within the length it declares.
#include <gtest/gtest.h>

#include <cstring>

#include "server/ReportAnswers.h"
#include "server/Responder.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Open (bit 0), last (3), volume (4), amount (5) and the best bid (6).
constexpr uint32_t kMask1 = 1u << 0 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6;
constexpr uint32_t kMask2 = 1u << 4;  // the trade count
constexpr size_t kRecord = 8 + 4 * 5 + 4;

Writer ReportRequest(uint16_t category, uint16_t count, size_t size) {
  Writer w(size);
  w.u16(0, 0x0202).u8(2, 7).u32(4, 0xBEEF).u32(20, kMask1).u32(24, kMask2).u16(28, category).u16(30, count);
  return w;
}

class DynamicReportAnswer : public ::testing::Test {
 protected:
  void SetUp() override { market.Tick(5 * 60 + 30); }
  Bytes Handle(const Bytes& request) {
    std::vector<Bytes> out;
    ClientState client;
    Responder(market, settings, [](const std::string&) {}).Handle(request, client, out);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Bytes() : out[0];
  }
  // The instruments of the answer, after checking every record's words against the market.
  std::vector<size_t> Walk(const Bytes& a) {
    Reader r(a);
    EXPECT_EQ(r.u16(0), 0x0202);
    EXPECT_EQ(r.u8(2), 7);
    EXPECT_EQ(r.u32(4), 0xBEEFu);
    EXPECT_EQ(r.u32(16), kMask1);
    EXPECT_EQ(r.u32(20), kMask2);
    const size_t length = r.u32(24);
    EXPECT_EQ(a.size(), 28 + length);
    EXPECT_EQ(length % kRecord, 0u);
    std::vector<size_t> seen;
    for (size_t at = 28; at + kRecord <= a.size(); at += kRecord) {
      const int i = market.Find(r.u16(at), r.text(at + 2, 6));
      EXPECT_GE(i, 0);
      if (i < 0) break;
      const Instrument& in = market.Instruments()[(size_t)i];
      EXPECT_EQ(r.i32(at + 8), in.quote.open);
      EXPECT_EQ(r.i32(at + 12), in.quote.last);
      EXPECT_EQ(r.u32(at + 16), in.quote.volume);
      float amount = 0;
      const uint32_t bits = r.u32(at + 20);
      std::memcpy(&amount, &bits, 4);
      // An index counts its amount in hundreds and has no order book.
      EXPECT_FLOAT_EQ(amount, (float)(in.index ? in.quote.amount / 100.0 : in.quote.amount));
      if (!in.index) { EXPECT_EQ(r.i32(at + 24), in.quote.bid[0]); }
      EXPECT_EQ(r.u32(at + 28), (uint32_t)in.tickSerial);
      seen.push_back((size_t)i);
    }
    return seen;
  }
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
};

TEST_F(DynamicReportAnswer, ACodeListIsAnsweredInItsOrderSkippingUnknownCodesAndHeldToTheCodesCarried) {
  const auto& sh = market.Markets()[0].members;
  const auto& sz = market.Markets()[1].members;
  const auto& all = market.Instruments();
  // Four codes claimed, three carried: one unknown between two known ones.
  Writer w = ReportRequest(2048, 4, 32 + 3 * 8);
  w.u16(32, all[sz[2]].type).text(34, all[sz[2]].code, 6);
  w.u16(40, 0x1101).text(42, "999999", 6);
  w.u16(48, all[sh[0]].type).text(50, all[sh[0]].code, 6);
  EXPECT_EQ(Walk(Handle(w.take())), (std::vector<size_t>{sz[2], sh[0]}));
}

TEST_F(DynamicReportAnswer, ABlockIsItsSectorByNameAndAnUnknownNameAnswersNoRecords) {
  const auto sectors = market.Sectors();
  ASSERT_FALSE(sectors.empty());
  Writer w = ReportRequest(1024, 44, 468);
  w.text(36, sectors[0].first, 32);
  EXPECT_EQ(Walk(Handle(w.take())), sectors[0].second);
  Writer unknown = ReportRequest(1024, 44, 468);
  unknown.text(36, "没有这个板块", 32);
  EXPECT_TRUE(Walk(Handle(unknown.take())).empty());
}

TEST_F(DynamicReportAnswer, AMarketTypeIsItsKindInOneOrBothExchanges) {
  const auto& all = market.Instruments();
  std::vector<size_t> shanghai, both;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].type == 0x1101) shanghai.push_back(i);
    if ((all[i].type & 0xF000) == 0x1000 && (all[i].type & 0x0F) == 1) both.push_back(i);
  }
  ASSERT_FALSE(shanghai.empty());
  ASSERT_GT(both.size(), shanghai.size());
  const struct {
    uint16_t category;
    const std::vector<size_t>& want;
  } cases[] = {{0x1101, shanghai}, {0x1301, both}, {0x1141, both}};
  for (const auto& c : cases) {
    Writer w = ReportRequest(c.category, 0, 44);
    w.u16(32, c.category);
    EXPECT_EQ(Walk(Handle(w.take())), c.want) << std::hex << c.category;
  }
}

TEST_F(DynamicReportAnswer, MasksGiveOneWordPerSetBitTheDecoderReadsAndNothingForOthers) {
  const size_t stock = market.Markets()[0].members[1];
  const Instrument& in = market.Instruments()[stock];
  Writer w(40);
  // Bits 28..31 of the first mask and 6..31 of the second name no word.
  w.u16(0, 0x0202).u32(20, 0xF0000000u | 1u << 3).u32(24, 0xFFFFFFC0u).u16(28, 2048).u16(30, 1);
  w.u16(32, in.type).text(34, in.code, 6);
  const Bytes a = Handle(w.take());
  Reader r(a);
  ASSERT_EQ(r.u32(24), 12u);
  EXPECT_EQ(r.i32(36), in.quote.last);
  // A request cut short answers an empty report rather than reading past its end.
  EXPECT_EQ(Reader(Handle(Bytes(a.begin(), a.begin() + 10))).u32(24), 0u);
}

}  // namespace
}  // namespace qsim::testing
