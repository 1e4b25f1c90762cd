// Pushes: registrations give each client the changed records of its own instruments, the
// new trading day reaches everyone, and one client leaving does not stop the others.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "info/NewsPushes.h"
#include "server/InfoAnswers.h"
#include "server/Settings.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// False on a failed read or a nonzero word at 16. On success the 0x0D04 greeting has been
// consumed, so the next packet a test reads comes after the login.
bool Login(RawClient& c) {
  c.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  // The information service's greeting follows the answer.
  return c.Next(a) && Reader(a).u16(16) == 0 && c.NextOf(0x0D04, a);
}

// Everything the client receives up to the answer of a time request sent now, which comes
// after whatever ticks posted earlier have pushed.
std::vector<Bytes> UpToNow(RawClient& c) {
  std::vector<Bytes> got;
  // The second request goes out only once the first is answered, so packets sent between the two
  // answers are collected too. A failed read also ends a round, leaving the list short.
  for (int round = 0; round < 2; ++round) {
    Writer time(28);
    time.u16(0, 0x0103);
    c.SendFrame(time.take());
    Bytes p;
    while (c.Next(p) && Reader(p).u16(0) != 0x0103) got.push_back(p);
  }
  return got;
}

// Lists the codes in all packets of one type, in arrival order, and checks that the records fill
// each packet exactly.
std::vector<std::string> PushedCodes(const std::vector<Bytes>& got, uint16_t type) {
  std::vector<std::string> codes;
  for (const Bytes& p : got) {
    Reader r(p);
    if (r.u16(0) != type) continue;
    size_t at = 20;
    for (int k = 0; k < r.i32(16); ++k) {
      codes.push_back(r.text(at + 2, 6));
      // A type with a zero low digit takes 80 bytes after the 32-byte record head, others 112. An
      // index and a stock end at 20 + 112 + 144 = 276.
      at += 32 + ((r.u16(at) & 0xF) == 0 ? 80 : 112);
    }
    EXPECT_EQ(at, p.size());
  }
  return codes;
}

TEST(Push, RegisteredChangesOnlyAndCountZeroClears) {
  Simulator sim;
  RawClient c(sim.port());
  ASSERT_TRUE(Login(c));
  // A second market built from the same settings and day, so its codes match the server's without
  // asking for them.
  Market mirror(TestSettings(), kTestDay);
  const Instrument &a = mirror.Instruments()[1], &idx = mirror.Instruments()[0];
  c.SendFrame(Composite({Ask(0x0A01, {{a.type, a.code.c_str()}}, 0, 0), Ask(0x0A0A, {{idx.type, idx.code.c_str()}}, 0, 0)}));
  sim.server().PostTicks(60);
  // Both registrations are pushed under 0x0A01, and the index comes first although it was
  // registered second.
  EXPECT_EQ(PushedCodes(UpToNow(c), 0x0A01), (std::vector<std::string>{idx.code, a.code}));
  // Nothing moved since: nothing is pushed.
  sim.server().PostTicks(0);
  EXPECT_TRUE(PushedCodes(UpToNow(c), 0x0A01).empty());
  // An empty list drops the registration of its own type, so both types are sent. The ticks that
  // follow would otherwise push again.
  c.SendFrame(Composite({Ask(0x0A01, {}, 0, 0), Ask(0x0A0A, {}, 0, 0)}));
  sim.server().PostTicks(60);
  EXPECT_TRUE(PushedCodes(UpToNow(c), 0x0A01).empty());
}

TEST(Push, AlertsTicksAndTheNewDay) {
  Simulator sim;
  RawClient c(sim.port());
  ASSERT_TRUE(Login(c));
  Market mirror(TestSettings(), kTestDay);
  const Instrument& a = mirror.Instruments()[2];
  c.SendFrame(Ask(0x0A03, {{a.type, a.code.c_str()}}));
  Bytes answer;
  // Unlike 0x0A01 above, this registration is answered at once, in the same record layout as its
  // later pushes.
  ASSERT_TRUE(c.Next(answer));
  EXPECT_EQ(PushedCodes({answer}, 0x0A03), std::vector<std::string>{a.code});
  c.SendFrame(Ask(0x0A06, {{a.type, a.code.c_str()}}));
  UpToNow(c);  // the registration is in before the clock moves
  sim.server().PostTicks(120);
  // The mirror moves by the same 120 seconds as the server, otherwise its prices and tick count
  // could not be compared.
  mirror.Tick(120);
  std::vector<Bytes> got = UpToNow(c);
  EXPECT_EQ(PushedCodes(got, 0x0A03), std::vector<std::string>{a.code});
  size_t ticks = 0;
  for (const Bytes& p : got) {
    Reader r(p);
    if (r.u16(0) != 0x0A06) continue;
    ASSERT_EQ(r.i32(16), 1);
    EXPECT_EQ(r.text(22, 6), a.code);
    const int n = r.i32(28);
    // Ticks take 24 bytes each behind 32 bytes of head: three make 104, and the last one's price
    // is at 32 + 48 + 4 = 84.
    ASSERT_EQ(p.size(), 32u + 24 * (size_t)n);
    ticks += (size_t)n;
    EXPECT_EQ(r.i32(32 + 24 * (n - 1) + 4), mirror.Instruments()[2].quote.last);
  }
  // Summed over all packets, since the ticks may come in several. A lost or repeated tick would
  // change the total.
  EXPECT_EQ(ticks, mirror.Instruments()[2].tickSerial);

  sim.server().PostTicks(14400);
  got = UpToNow(c);
  int dayPushes = 0;
  for (const Bytes& p : got) {
    Reader r(p);
    if (r.u16(0) != 0x0101) continue;
    ++dayPushes;
    // The same word is 0 when the client asks for the code table itself.
    EXPECT_NE(r.i16(18), 0) << "marked as a push";
    EXPECT_EQ(r.i16(16), 2);
    EXPECT_EQ(r.u32(20 + 24), 20240604u) << "the new trading day";
  }
  EXPECT_EQ(dayPushes, 1);
}

TEST(Push, ManyClientsEachTheirOwnAndADropLeavesTheRestServed) {
  Settings s = TestSettings();
  // Client k watches instrument k + 1, because 0 is an index, so 32 clients need at least 32
  // stocks.
  s.stocks = 40;
  Simulator sim(s);
  Market mirror(s, kTestDay);
  constexpr int kClients = 32;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int k = 0; k < kClients; ++k) {
    clients.push_back(std::make_unique<RawClient>(sim.port()));
    ASSERT_TRUE(Login(*clients.back()));
    const Instrument& in = mirror.Instruments()[(size_t)k + 1];
    clients.back()->SendFrame(Ask(0x0A01, {{in.type, in.code.c_str()}}, 0, 0));
  }
  for (int round = 0; round < 2; ++round) {
    sim.server().PostTicks(90);
    for (int k = 0; k < kClients; ++k) {
      // Client 5 is gone in the second round, and the other 31 must still get their pushes.
      if (!clients[k]) continue;
      // The list must hold exactly one code, so another client's record or a repeated push fails
      // here.
      const std::vector<std::string> codes = PushedCodes(UpToNow(*clients[k]), 0x0A01);
      EXPECT_EQ(codes, std::vector<std::string>{mirror.Instruments()[(size_t)k + 1].code}) << "client " << k;
    }
    clients[5].reset();  // leaves without a word
  }
  EXPECT_EQ(sim.server().ClientCount(), kClients - 1);
}

TEST(Push, TheSettingsFilesFollowTheLoginAsServerFileAnswers) {
  const std::string folder = ::testing::TempDir() + "qsim-push-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string text = "[G]\r\nkey=value;url\r\n";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // simulator starts. Binary mode keeps CR LF as written.
  std::ofstream(folder + "/InfoTree.ini", std::ios::binary) << text;
  Settings s = TestSettings();
  s.settingsFolder = folder;
  s.pushFiles = {"InfoTree.ini", "Missing.ini"};
  Simulator sim(s);
  RawClient c(sim.port());
  // Login() would read on to the greeting and drop any file that came before it.
  c.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  ASSERT_TRUE(c.NextOf(0x0405, a));
  Reader r(a);
  EXPECT_EQ(r.text(20, 256), "Setting\\InfoTree.ini");
  ASSERT_EQ(r.i32(276), (int32_t)text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()) + 280, text.size()), text);
  // Name at 20, length at 276, content from 280: these 20 bytes of text make a packet of 300.
  EXPECT_EQ(a.size(), 280 + text.size());
  // The missing file sends nothing: the next answer is the time asked for.
  Writer time(28);
  time.u16(0, 0x0103);
  c.SendFrame(time.take());
  while (c.Next(a) && Reader(a).u16(0) != 0x0103) EXPECT_NE(Reader(a).u16(0), 0x0405);
  std::filesystem::remove_all(folder);
}

TEST(Push, TheNewsFileAndTheBulletinsFollowMarketTime) {
  Settings s = TestSettings();
  std::string error;
  ASSERT_TRUE(ParseSettings("[Info]\nNewsSeconds=600\nBulletinSeconds=60\n", s, error)) << error;
  EXPECT_FALSE(ParseSettings("[Info]\nNewsSeconds=-1\n", s, error));
  // The refused parse was given s as well, so both periods are set outright here.
  s.newsSeconds = 600, s.bulletinSeconds = 60;
  Simulator sim(s);
  RawClient c(sim.port());
  ASSERT_TRUE(Login(c));
  sim.server().PostTicks(1);
  Bytes a;
  // The news file is read before the bulletins, as NextOf passes over packets of other types.
  ASSERT_TRUE(c.NextOf(0x0505, a));
  Reader r(a);
  EXPECT_EQ(r.text(224, 192), "dynnews.ini");
  const std::string news = GeneratedDynNews(0, WebSiteAddress(s));
  ASSERT_EQ(r.i32(416), (int32_t)news.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()) + 420, news.size()), news);
  EXPECT_EQ(news.rfind("[1]\r\ntitle=", 0), 0u);
  ASSERT_TRUE(c.NextOf(0x0502, a));
  EXPECT_EQ(Reader(a).u32(4), 0x502u);
  EXPECT_EQ(Reader(a).i32(416), 256);
  // Three minutes on: the day's four bulletins, the newest first; the news file is unchanged.
  sim.server().PostTicks(180);
  ASSERT_TRUE(c.NextOf(0x0502, a));
  Reader b(a);
  // The clock is at 181 seconds and 181 / 60 = 3, so bulletins 0 to 3 are out, while the news
  // file's 600 seconds are not up.
  ASSERT_EQ(b.i32(416), 4 * 256);
  EXPECT_EQ(b.text(420 + 11, 64), BulletinTitle(3));
  EXPECT_EQ(b.text(420 + 3 * 256 + 11, 64), BulletinTitle(0));
  // The number 7 bytes into a record grows with each bulletin, so the newer first record has the
  // larger one.
  EXPECT_GT(b.i32(420 + 7), b.i32(420 + 256 + 7));
}

}  // namespace
}  // namespace qsim::testing
