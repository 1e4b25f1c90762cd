// Received payloads: failures reported, the held message kept, foreign fields and enumeration
// values outside their set handled as the lite runtime does, and garbage never fatal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dealboard/wire/message_types.h"
#include "dealboard/wire/replies.h"
#include "exchgproto.pb.h"
#include "wire_bytes.h"

using namespace dealboard::wire;
using wiretest::Bytes;

namespace {

Bytes AccountBytes(int64_t balance, int skip = 0) {
  Bytes b;
  for (int no : {1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    if (no == skip) continue;
    b.Int(no, no == 8 ? balance : no);
  }
  return b;
}

Bytes OrderBytes(int state, int field7 = 0) {
  Bytes b;
  b.UInt(1, 1).Text(2, "cu01").UInt(3, 0).UInt(4, 1).UInt(5, 50000).UInt(6, 40).UInt(7, field7).UInt(8, 40);
  b.UInt(9, state).Int(10, 1).Int(11, 2).Int(12, 1700000000).Text(13, "A1").UInt(14, 0).UInt(15, 1);
  b.UInt(16, 0).UInt(17, 0).Int(30, 0);
  return b;
}

// A complete contract; the sxfl lacks field `sxflSkip` when that is not 0.
Bytes ContractBytes(int sxflSkip) {
  Bytes sx;
  for (int no = 1; no <= 17; ++no)
    if (no != sxflSkip) sx.Int(no, 1);
  Bytes b;
  for (int no = 1; no <= 46; ++no) {
    if (no >= 12 && no <= 14) continue;  // optional
    if (no <= 7 || no == 11)
      b.Text(no, "k");
    else if (no == 33)
      b.Sub(no, sx);
    else if (no == 44 || no == 45)
      b.Double(no, 0.5);
    else
      b.Int(no, 1);
  }
  return b;
}

}  // namespace

TEST(ParsePayload, MissingRequiredFieldFailsAndKeepsTheHeldMessage) {
  exchg::Account held;
  const Bytes good = AccountBytes(123456);
  ASSERT_TRUE(ParsePayload(held, good.s.data(), good.s.size()));
  ASSERT_EQ(held.balance(), 123456);

  const Bytes noBalance = AccountBytes(999, 8);
  ParseStatus st = ParsePayload(held, noBalance.s.data(), noBalance.s.size());
  EXPECT_EQ(st.error, ParseError::MissingRequired);
  EXPECT_EQ(st.text, "exchg.Account: required field missing");
  EXPECT_EQ(held.balance(), 123456);
  EXPECT_EQ(held.SerializeAsString(), good.s);

  // Every cut of a valid account is refused the same way, whatever the cut hits.
  for (size_t n = 0; n < good.s.size(); ++n) {
    EXPECT_FALSE(ParsePayload(held, good.s.data(), n)) << n;
    EXPECT_EQ(held.SerializeAsString(), good.s) << n;
  }
}

TEST(ParsePayload, FrameOfAReplyTypeLackingARequiredFieldIsReported) {
  // A cancel reply without its result (field 4), a stop-price reply without field 7, a kick
  // notice without its reason.
  Bytes cancel;
  cancel.Text(1, "A1").Text(5, "why");
  Bytes stop;
  stop.Int(1, 0).Text(2, "").Int(3, 17).Int(4, 3250).Int(5, 2980).Int(6, 0);
  const struct {
    uint16_t type;
    std::string payload;
  } cases[] = {{kRspOrderCancel, cancel.s}, {kRspSetStopPrice, stop.s}, {kPushKickUser, ""}};
  for (const auto& c : cases) {
    ParsedFrame f = ParseFrame(c.type, c.payload.data(), c.payload.size());
    EXPECT_EQ(f.status.error, ParseError::MissingRequired) << c.type;
    EXPECT_EQ(f.message, nullptr);
  }
  stop.Int(7, 0);
  ParsedFrame ok = ParseFrame(kRspSetStopPrice, stop.s.data(), stop.s.size());
  ASSERT_TRUE(ok.status) << ok.status.text;
  auto& rsp = static_cast<exchg::RspSetStopPLPrice&>(*ok.message);
  EXPECT_EQ(rsp.order_id(), 17);
  EXPECT_EQ(rsp.take_profit_price(), 3250);
  EXPECT_EQ(rsp.stop_loss_price(), 2980);
}

TEST(ParsePayload, MissingFieldInsideANestedElementFailsTheWholeList) {
  // A contract list whose only contract carries an sxfl without field 9.
  for (int skip : {0, 9}) {
    Bytes coll;
    coll.Sub(1, ContractBytes(skip)).Sub(2, Bytes().Text(1, "x"));
    ParsedFrame f = ParseFrame(kRspContracts, coll.s.data(), coll.s.size());
    if (skip == 0) {
      ASSERT_TRUE(f.status) << f.status.text;
      EXPECT_EQ(static_cast<exchg::ContractColl&>(*f.message).contract_exts(0).code(), "x");
    } else {
      EXPECT_EQ(f.status.error, ParseError::MissingRequired);
    }
  }

  // Today's orders whose order has a state or field 7 outside its set.
  for (auto [state, field7] : {std::pair{6, 0}, std::pair{9, 0}, std::pair{1, 8}}) {
    Bytes list;
    list.Int(1, 0).Sub(2, OrderBytes(state, field7));
    ParsedFrame f = ParseFrame(kRspTodayOrders, list.s.data(), list.s.size());
    EXPECT_EQ(f.status.error, ParseError::MissingRequired) << state << "/" << field7;
  }
  Bytes list;
  list.Int(1, 0).Sub(2, OrderBytes(5, 7));
  ParsedFrame f = ParseFrame(kRspTodayOrders, list.s.data(), list.s.size());
  ASSERT_TRUE(f.status) << f.status.text;
  EXPECT_EQ(static_cast<exchg::OrderColl&>(*f.message).orders(0).state(), exchg::OS_PART_TRADED);
}

TEST(ParsePayload, OutOfRangeEnumLeavesAnOptionalFieldUnset) {
  Bytes b;
  b.Int(2, 0).UInt(5, 7).UInt(6, 2).UInt(10, 99);
  exchg::RspOrderInsert r;
  ASSERT_TRUE(ParsePayload(r, b.s.data(), b.s.size()));
  EXPECT_FALSE(r.has_direction());
  EXPECT_EQ(r.direction(), exchg::HD_LONG);
  EXPECT_TRUE(r.has_offset());
  EXPECT_EQ(r.offset(), exchg::OF_CLOSE2);
  EXPECT_FALSE(r.has_price_type());
  EXPECT_EQ(r.price_type(), exchg::PT_LIMIT);

  // Positions are enumerations: direction 2 fails; a trade record's direction is a plain
  // number and takes any value.
  Bytes pos;
  pos.Int(1, 0).Int(2, 0).Text(3, "a").Int(4, 0).UInt(5, 2).Int(12, 1).Int(13, 1).Int(14, 1).Int(15, 1);
  Bytes holds;
  holds.Sub(1, pos);
  EXPECT_EQ(ParseFrame(kRspPositions, holds.s.data(), holds.s.size()).status.error, ParseError::MissingRequired);
  Bytes trade;
  for (int no = 1; no <= 16; ++no) {
    if (no == 5 || no == 6)
      trade.Text(no, "t");
    else
      trade.Int(no, no == 7 ? 2 : 0);
  }
  exchg::TradeRecord rec;
  ASSERT_TRUE(ParsePayload(rec, trade.s.data(), trade.s.size()));
  EXPECT_EQ(rec.direction(), 2);
}

TEST(ParsePayload, UndeclaredFieldsAreSkippedWithoutHarm) {
  // Fields the message does not declare, of every wire type, and a declared number arriving
  // with the wrong wire type.
  Bytes b;
  b.UInt(1, 0).UInt(99, 5).Text(3, "tok-less").Double(100, 1.5).Tag(4, wiretest::kFixed32).Raw({1, 2, 3, 4});
  b.Tag(200, wiretest::kStartGroup).UInt(1, 1).Tag(200, wiretest::kEndGroup).Text(4, "TOKEN");
  exchg::RspUserLogin r;
  ParseStatus st = ParsePayload(r, b.s.data(), b.s.size());
  ASSERT_TRUE(st) << st.text;
  EXPECT_EQ(r.result(), 0u);
  EXPECT_EQ(r.token(), "TOKEN");
  EXPECT_FALSE(r.has_field3());
  EXPECT_FALSE(r.has_result_text());
  // The lite runtime keeps what it skipped and writes it back after the declared fields.
  const std::string again = r.SerializeAsString();
  EXPECT_EQ(again.substr(0, 8), std::string("\x08\x00\x22\x05TOKEN", 8));
  exchg::RspUserLogin r2;
  ASSERT_TRUE(ParsePayload(r2, again.data(), again.size()));
  EXPECT_EQ(r2.token(), "TOKEN");
}

TEST(ParseFrame, UnknownAndHeaderOnlyTypesAreRefusedAsUnknown) {
  for (uint16_t type : {0, 3, 42, 44, 80, 68, 200, 65535}) {
    ParsedFrame f = ParseFrame(type, "", 0);
    EXPECT_EQ(f.status.error, ParseError::UnknownType) << type;
    EXPECT_EQ(f.message, nullptr);
  }
}

TEST(ParseFrame, GarbageNeverParsesAndNeverCrashes) {
  const std::vector<std::string> garbage = {
      std::string("\x08", 1),                      // tag without value
      std::string("\x08\x80", 2),                  // varint cut short
      std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 12),  // eleven-byte varint
      std::string("\x12\x05" "ab", 4),             // length past the end
      std::string("\x12\xFF\xFF\xFF\xFF\x0F", 6),  // length of 4 GiB
      std::string("\x12\x80\x80\x80\x80\x08", 6),  // negative length
      std::string("\x00", 1),                      // field number 0
      std::string("\x0E\x01", 2),                  // wire type 6
      std::string("\x0F\x01", 2),                  // wire type 7
      std::string("\x0C", 1),                      // end group with no group open
      std::string("\x0B\x08\x01", 3),              // group never closed
      std::string("\x0D\x01\x02", 3),              // fixed32 cut short
      std::string("\x09\x01\x02\x03", 4),          // fixed64 cut short
      std::string("\x0A\x03\x0A\x05xx", 6),        // nested element whose length overruns it
      std::string(64, '\xFF'),
  };
  for (const FrameType& t : FrameTypes()) {
    if (!IsReceivedType(t.type)) continue;
    for (const std::string& g : garbage) {
      ParsedFrame f = ParseFrame(t.type, g.data(), g.size());
      EXPECT_FALSE(f.status) << t.type << " accepted " << testing::PrintToString(g);
      EXPECT_TRUE(f.status.error == ParseError::Malformed || f.status.error == ParseError::MissingRequired);
    }
  }
  // A deep nesting of groups stops at the runtime's recursion limit.
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += '\x0B';
  EXPECT_FALSE(ParseFrame(kRspAccount, deep.data(), deep.size()).status);
}

TEST(ParseFrame, RandomAndMutatedPayloadsNeverCrash) {
  Bytes list;
  list.Int(1, 0).Sub(2, OrderBytes(1)).Sub(2, OrderBytes(0));
  const std::vector<std::string> seeds = {AccountBytes(5).s, list.s, OrderBytes(3).s};
  std::mt19937 rng(20240105);
  std::vector<uint16_t> types;
  for (const FrameType& t : FrameTypes())
    if (IsReceivedType(t.type)) types.push_back(t.type);
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string p;
    if (round % 2 == 0) {
      p = seeds[rng() % seeds.size()];
      for (int k = 1 + rng() % 4; k > 0 && !p.empty(); --k) p[rng() % p.size()] = static_cast<char>(rng());
      if (rng() % 3 == 0) p.resize(rng() % (p.size() + 1));
    } else {
      p.resize(rng() % 48);
      for (char& c : p) c = static_cast<char>(rng());
    }
    ParsedFrame f = ParseFrame(types[rng() % types.size()], p.data(), p.size());
    if (f.status) {
      ++parsed;
      ASSERT_NE(f.message, nullptr);
      EXPECT_TRUE(f.message->IsInitialized());
      f.message->SerializeAsString();
    } else {
      EXPECT_EQ(f.message, nullptr);
    }
  }
  EXPECT_LT(parsed, 4000);
}
