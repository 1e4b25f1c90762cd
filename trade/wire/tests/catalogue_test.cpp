// The frame-type catalogue: reply pairing, header-only requests, the mm alternatives and the
// message class behind every received type.
#include <gtest/gtest.h>

#include <google/protobuf/message_lite.h>

#include <set>
#include <string>

#include "dealboard/wire/message_types.h"

using namespace dealboard::wire;

// Walks the catalogue and checks each pairing from both ends: the request names its reply, and the
// reply's row names the request. Replies are numbered one above their request, as 1 and 2, while
// the money flow query 48 is answered by 72.
TEST(FrameCatalogue, RepliesFollowTheRequestPlusOneRuleExceptTheMoneyFlow) {
  std::set<uint16_t> paired;
  for (const FrameType& t : FrameTypes()) {
    if (t.kind != FrameKind::Request && t.kind != FrameKind::HeaderOnly) continue;
    const uint16_t reply = ReplyTypeOf(t.type);
    EXPECT_EQ(reply, t.partner);
    // A reply of 0 means none is read, so there is no reply row to look up.
    if (reply == 0) continue;
    paired.insert(t.type);
    EXPECT_EQ(reply, t.type == kReqMoneyFlow ? 72 : t.type + 1) << t.type;
    const FrameType* r = FindFrameType(reply);
    ASSERT_NE(r, nullptr) << reply;
    EXPECT_EQ(r->kind, FrameKind::Reply);
    EXPECT_EQ(r->partner, t.type);
  }
  // The loop takes its rows from the catalogue itself and would not notice a missing one; this
  // fixed set does.
  EXPECT_EQ(paired, (std::set<uint16_t>{1, 5, 7, 11, 21, 25, 27, 29, 35, 42, 44, 48, 58, 64, 66, 68, 70, 100, 112}));
  // No reply for the heartbeat, none read for the mm historic query, none for a reply.
  EXPECT_EQ(ReplyTypeOf(kReqHeartbeat), 0);
  EXPECT_EQ(ReplyTypeOf(kReqHistoricOrdersMm), 0);
  EXPECT_EQ(ReplyTypeOf(kRspAccount), 0);
  EXPECT_EQ(ReplyTypeOf(9), 0);
}

// A header-only type must have neither a message name nor a class to create, while other types the
// client sends must name their message.
TEST(FrameCatalogue, HeaderOnlyRequestsCarryNoMessage) {
  std::set<uint16_t> headerOnly;
  for (const FrameType& t : FrameTypes()) {
    if (IsHeaderOnly(t.type)) {
      headerOnly.insert(t.type);
      EXPECT_TRUE(t.message.empty());
      EXPECT_EQ(NewReceivedMessage(t.type), nullptr);
    } else if (t.sentByClient) {
      EXPECT_FALSE(t.message.empty()) << t.type;
    }
  }
  EXPECT_EQ(headerOnly, (std::set<uint16_t>{42, 44, 58, 64, 66, 80}));
  // The order-insert types 11 and 70 are known but never sent by this client.
  for (uint16_t t : {11, 70}) {
    ASSERT_NE(FindFrameType(t), nullptr);
    EXPECT_FALSE(FindFrameType(t)->sentByClient);
    EXPECT_FALSE(IsHeaderOnly(t));
  }
}

// Creation and IsReceivedType must agree in both directions: null for types not received, and for
// the rest an object whose protobuf name matches the catalogue entry.
TEST(FrameCatalogue, EveryReceivedTypeCreatesItsMessageClass) {
  std::set<uint16_t> received;
  for (const FrameType& t : FrameTypes()) {
    auto m = NewReceivedMessage(t.type);
    if (!IsReceivedType(t.type)) {
      EXPECT_EQ(m, nullptr) << t.type;
      continue;
    }
    received.insert(t.type);
    ASSERT_NE(m, nullptr) << t.type;
    EXPECT_EQ(m->GetTypeName(), "exchg." + std::string(t.message));
  }
  // Written out by hand so that a received type dropped from the catalogue, or added to it, fails
  // here.
  EXPECT_EQ(received, (std::set<uint16_t>{2, 6, 8, 12, 22, 26, 28, 30, 36, 43, 45, 59, 62, 65, 67, 69, 71, 72, 84,
                                          101, 113, 114, 116, 117, 121}));
  EXPECT_EQ(FindFrameType(kRspMoneyFlow)->message, "RspQryHisMoneyByDate2");
  EXPECT_EQ(FindFrameType(kPushTradeNotice)->kind, FrameKind::Push);
  EXPECT_EQ(FindFrameType(3), nullptr);
  EXPECT_FALSE(IsReceivedType(3));
}

// Checks the mm numbers against a fixed table, then that each alternative has the same kind and
// message class as its normal type. The builders depend on this, since they fill one message
// whichever type is chosen.
TEST(FrameCatalogue, MmModeSwapsThreeQueries) {
  const struct {
    ModalQuery q;
    uint16_t normal, mm;
  } cases[] = {{ModalQuery::TodayOrders, 21, 35}, {ModalQuery::HistoricOrders, 100, 126}, {ModalQuery::Positions, 64, 66}};
  for (const auto& c : cases) {
    EXPECT_EQ(ModalQueryType(c.q, false), c.normal);
    EXPECT_EQ(ModalQueryType(c.q, true), c.mm);
  }
  for (const FrameType& t : FrameTypes()) {
    if (t.mmType == 0) continue;
    const FrameType* alt = FindFrameType(t.mmType);
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->kind, t.kind);
    EXPECT_TRUE(t.message == alt->message) << t.type;
  }
  // The setting must match exactly: case, trailing space and length all count.
  EXPECT_TRUE(IsMmModeSetting("mm"));
  for (const char* other : {"", "MM", "mm ", "m", "mmm"}) EXPECT_FALSE(IsMmModeSetting(other)) << other;

  // The one-argument ModalQueryType follows the mode held by SetMmMode. That mode outlives the
  // call, so the test sets it back to false for whatever runs after it in the same process.
  EXPECT_FALSE(MmMode());
  SetMmMode(true);
  EXPECT_EQ(ModalQueryType(ModalQuery::TodayOrders), 35);
  SetMmMode(false);
  EXPECT_EQ(ModalQueryType(ModalQuery::TodayOrders), 21);
}
