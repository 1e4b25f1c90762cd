// A raw client logged in to the simulator, with a mirror of the simulator's market: the same
// settings and posted ticks give the same market, so a test reads what to expect off the mirror.
#pragma once

#include <gtest/gtest.h>

#include "sim_client.h"

namespace qsim::testing {

class LoggedInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(client.connected());
    client.SendFrame(LongLogin(258, "demo", "demo"));
    Bytes answer;
    ASSERT_TRUE(client.Next(answer));
    ASSERT_EQ(Reader(answer).u16(16), 0);
    // The information service's greeting follows every login.
    ASSERT_TRUE(client.Next(answer));
    ASSERT_EQ(Reader(answer).u16(0), 0x0D04);
  }
  void Ticks(int n) {
    sim.server().PostTicks(n);
    mirror.Tick(n);
  }
  Bytes Ask1(const Bytes& request) {
    client.SendFrame(request);
    Bytes answer;
    EXPECT_TRUE(client.Next(answer));
    return answer;
  }

  Simulator sim;
  Market mirror{TestSettings(), kTestDay};
  RawClient client{sim.port()};
};

}  // namespace qsim::testing
