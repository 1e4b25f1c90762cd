// The commentary pushes: one packet per [Push] CommentarySeconds of market time after the login, its
// items walked by their declared text lengths to the packet's very end.
#include <gtest/gtest.h>

#include "server/CommentaryPushes.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

std::vector<Bytes> Commentary(RawClient& c) {
  std::vector<Bytes> got;
  for (int round = 0; round < 2; ++round) {
    Writer time(28);
    time.u16(0, 0x0103);
    c.SendFrame(time.take());
    Bytes p;
    while (c.Next(p) && Reader(p).u16(0) != 0x0103)
      if (Reader(p).u16(0) == 0x0A08) got.push_back(p);
  }
  return got;
}

TEST(Commentary, OnePacketPerPeriodWithAndWithoutTheMoreFlag) {
  Settings s = TestSettings();
  s.commentarySeconds = 300;
  Simulator sim(s);
  RawClient c(sim.port());
  c.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  ASSERT_TRUE(c.Next(a) && Reader(a).u16(16) == 0 && c.NextOf(0x0D04, a));
  sim.server().PostTicks(60);
  EXPECT_TRUE(Commentary(c).empty()) << "no new period yet";
  sim.server().PostTicks(300);
  const std::vector<Bytes> got = Commentary(c);
  ASSERT_EQ(got.size(), 1u);
  Reader r(got[0]);
  EXPECT_EQ(r.u16(16), kCommentaryKind);
  ASSERT_EQ(r.i16(18), 2);
  size_t at = 20;
  std::vector<int> more;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(r.u32(at), (uint32_t)kTestDay);
    EXPECT_GE(r.u32(at + 4), 93000u);
    EXPECT_FALSE(r.text(at + 8, 64).empty());
    more.push_back(r.u16(at + 72));
    const uint16_t n = r.u16(at + 74);
    EXPECT_GT(n, 0);
    at += 76 + (n ? n : 1);
  }
  EXPECT_EQ(more, (std::vector<int>{1, 0}));
  EXPECT_EQ(at, got[0].size());
}

}  // namespace
}  // namespace qsim::testing
