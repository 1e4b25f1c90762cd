// The login over a raw socket: each record kind and login code against its answer.
#include <gtest/gtest.h>

#include "sim_client.h"

namespace qsim::testing {
namespace {

// Tests the framing on plain byte buffers first and then the login over real sockets. MakeFrame
// puts an 8-byte head before a payload and packs it above a given size, while FrameReader finds
// the frames again in a stream cut anywhere. The login tests send records in such frames, or raw
// bytes for the kinds that have none, and compare the answer field by field. Accepted connections
// go on to a greeting and keep-alives; refused ones get a text and are closed.
TEST(Framing, SameFramesWhateverTheSplit) {
  Bytes stream = {'x', '2'};  // noise before the first marker, and a lone '2'
  const Bytes a(5, 'a'), b(0), c(300, 'c');
  for (const Bytes* p : {&a, &b, &c}) {
    const Bytes f = MakeFrame(*p, -1);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // An impossible length is dropped and reading resumes at the next marker.
  Writer bad(8);
  bad.text(0, "2003", 4).i32(4, kFrameLimit);
  // The bad head goes right behind the lone '2', so the reader meets "22003" and must not lose the
  // real marker.
  stream.insert(stream.begin() + 2, bad.bytes().begin(), bad.bytes().end());
  // Steps of 1, 3 and 7 bytes are shorter than the 8-byte head, so no single feed can hold a whole
  // one.
  for (size_t split : {1, 3, 7, 9, 13, 40}) {
    FrameReader r;
    std::vector<Bytes> got;
    Bytes p;
    for (size_t at = 0; at < stream.size(); at += split) {
      r.Feed(stream.data() + at, std::min(split, stream.size() - at));
      while (r.Next(p)) got.push_back(p);
    }
    ASSERT_EQ(got.size(), 3u) << "split " << split;
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(got[2], c);
  }
}

TEST(Framing, PacksAboveTheThresholdAndNeverSendsTheMarkerPacked) {
  // These sizes lie on either side of the limit: 148 bytes still go out plain and 149 are packed.
  const Bytes big(149, 'q'), small(148, 'q');
  EXPECT_EQ(Reader(MakeFrame(small, 148)).i32(4), 148);
  const Bytes packed = MakeFrame(big, 148);
  const Bytes payload(packed.begin() + 8, packed.end());
  ASSERT_TRUE(IsPacked(payload));
  EXPECT_EQ(payload.size(), Reader(payload).u32(4) + 13);
  Bytes back;
  ASSERT_TRUE(Unpack(payload, back));
  EXPECT_EQ(back, big);
  // Bytes that do not pack go out as they are.
  Bytes noise(400);
  // A fixed seed gives the same noise in every run.
  uint64_t seed = 5;
  for (auto& x : noise) x = (uint8_t)(Mix(seed++) & 0xFF);
  const Bytes plain = MakeFrame(noise, 148);
  EXPECT_EQ(Bytes(plain.begin() + 8, plain.end()), noise);
}

struct LoginCase {
  const char* name;
  Bytes record;
  uint16_t type;
  int packAbove;
};

// The login codes are the answer types in decimal: 258 is 0x0102 and 267 is 0x010B. The short
// record gets the answer of code 258.
TEST(Login, EachRecordAndCodeGetsItsAnswer) {
  const LoginCase cases[] = {
      {"quotes", LongLogin(258, "demo", "demo"), 0x0102, 148},
      {"hong kong", LongLogin(263, "demo", "demo"), 0x0107, 148},
      {"futures", LongLogin(264, "demo", "demo"), 0x0108, 148},
      {"forex", LongLogin(265, "demo", "demo"), 0x0109, 148},
      {"foreign", LongLogin(266, "demo", "demo"), 0x010A, 148},
      {"information", LongLogin(267, "demo", "demo"), 0x010B, 148},
      {"short record", ShortLogin("demo", "demo"), 0x0102, 148},
      {"never packed", LongLogin(258, "demo", "demo"), 0x0102, -1},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = TestSettings();
    s.compressAbove = c.packAbove;
    // The packing limit has to be in the settings before the simulator is built from them, so each
    // case runs its own.
    Simulator sim(s);
    ASSERT_TRUE(sim.ok());
    RawClient client(sim.port());
    ASSERT_TRUE(client.connected());
    client.SendFrame(c.record);
    Bytes raw;
    // NextRaw gives the payload as it was sent, which lets the test see whether it was packed.
    ASSERT_TRUE(client.NextRaw(raw));
    Bytes answer = raw;
    if (c.packAbove >= 0) {
      ASSERT_TRUE(IsPacked(raw)) << "a large answer goes out packed";
      ASSERT_TRUE(Unpack(raw, answer));
    } else {
      EXPECT_FALSE(IsPacked(raw));
    }
    Reader r(answer);
    const std::string text = LoginSettingsText("demo", c.type);
    // Only the quote login names information paths: the client files other logins' paths
    // among the information server's trees.
    EXPECT_EQ(text.find("[资讯路径-模拟资讯]") != std::string::npos, c.type == 0x0102);
    EXPECT_EQ(r.u16(0), c.type);
    EXPECT_EQ(r.u32(4), 1u);
    EXPECT_EQ(r.u16(8), c.type);
    EXPECT_EQ(r.u16(10), 0x0300);
    EXPECT_EQ(r.u16(16), 0);
    EXPECT_EQ(r.u16(18), 78);
    EXPECT_EQ(r.i32(20), (int32_t)text.size());
    EXPECT_EQ(std::string(answer.begin() + 24, answer.begin() + 24 + (long)text.size()), text);
    EXPECT_EQ(answer.size(), 24 + text.size() + 78);
    // Comparing with an answer built from the same parts also covers the bytes not checked one by
    // one, the rights block among them.
    EXPECT_EQ(answer, LoginAnswer(c.type, 1, text, RightsBlock(TestSettings().info.Account("demo"))));
  }
}

TEST(Login, RefusalsCarryTheirTextAndClose) {
  Writer textLogin(6);
  // This login has a 6-byte head of its own, a type and a text length, and is sent without a
  // frame.
  textLogin.u16(0, 1974).u32(2, 5).text(6, "ball=", 5);
  Writer cookie(6);
  cookie.u16(0, 0x1DBB).u32(2, 3).text(6, "abc", 3);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {"wrong password", MakeFrame(LongLogin(258, "demo", "nope"), -1), "用户名或密码错误"},
      {"unknown user", MakeFrame(ShortLogin("guest", "demo"), -1), "用户名或密码错误"},
      {"text login", textLogin.take(), "本服务器不接受文本登录，请用账号和密码登录"},
      {"cookie login", cookie.take(), "本服务器不接受转发登录，请用账号和密码登录"},
  };
  Simulator sim;
  ASSERT_TRUE(sim.ok());
  // All cases use one simulator, so it must go on accepting clients after each refusal.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(sim.port());
    client.SendRaw(c.bytes);
    Bytes answer;
    ASSERT_TRUE(client.Next(answer));
    Reader r(answer);
    EXPECT_EQ(r.u16(0), 0x0102);
    EXPECT_NE(r.u16(16), 0) << "a non-zero result code refuses";
    EXPECT_GT(r.i32(20), 0);
    EXPECT_EQ(r.text(24, 200), c.text);
    EXPECT_TRUE(client.ClosedQuietly());
  }
}

TEST(Login, KeepAlivesAfterTheLogin) {
  Simulator sim;
  ASSERT_TRUE(sim.ok());
  RawClient client(sim.port());
  client.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes answer;
  ASSERT_TRUE(client.Next(answer));
  ASSERT_TRUE(client.Next(answer));
  EXPECT_EQ(Reader(answer).u16(0), 0x0D04) << "the information service greets every login";
  client.SendFrame(Bytes(4, 0));  // needs no answer
  client.SendFrame({0x05, 0x09, 0, 0});
  // Had the four zero bytes been answered, that answer would arrive first and the comparison would
  // fail.
  ASSERT_TRUE(client.Next(answer));
  EXPECT_EQ(answer, (Bytes{0x05, 0x09, 0, 0}));
}

}  // namespace
}  // namespace qsim::testing
