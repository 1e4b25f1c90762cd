// The information trees' lists by request name (the second service's 0x0501 answered as
// 0x0502), their texts, and the pushed information notice with the list its item asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info/InfoTrees.h"
#include "responder_support.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Checks which requests the information trees take as their own and what they answer. Request
// fills in the tree text, title and file name of a 420-byte block, IsInfoTreeRequest decides by
// them, and AnswerOf gives the bytes that Titles or a Reader takes apart. Lists are found by file
// name, while texts need a title that fits the path as well. The second test checks the notice
// block alone, then runs a simulator to see when notices are pushed.
Bytes Request(uint16_t type, const std::string& title, const std::string& file) {
  Writer w(420);
  w.u16(0, type).u8(2, 9).u8(3, 12).u32(4, 0xCAFE).text(36, "%s特色资讯路径;;公告;InfoTree.ini", 127);
  w.text(164, title, 63).text(228, file, 191);
  return w.take();
}

std::vector<std::string> Titles(const Bytes& answer) {
  Reader a(answer);
  std::vector<std::string> out;
  const int32_t n = a.i32(416);
  // The field at 416 counts bytes, not records: 1024 means four titles, each 11 bytes into its
  // 256-byte record.
  for (int i = 0; i * 256 < n; ++i) out.push_back(a.text(420 + 256 * (size_t)i + 11, 64));
  return out;
}

TEST(InfoTrees, ListsByRequestNameAndTheirTexts) {
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
  struct Row {
    uint16_t type;
    const char* name;
    size_t count;
    // The rows mix both slashes, both cases of letters and both request types, and each must still
    // find its list.
    const char* first;
  } rows[] = {
      {0x0502, "notice\\list.idx", 4, "公告：上市公司年报披露安排"},
      {0x0502, "NEWS/list.idx", 3, "[要闻]央行开展逆回购操作"},
      {0x0501, "secret\\list.idx", 2, "秘笈：市场情绪观察"},
      {0x0502, "shase\\600000\\notice.idx", 2, "600000公告：临时股东大会通知"},
      {0x0502, "YW0002\\YW0002", 1, "[要闻]监管部门发布新规"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes answer = AnswerOf(market, Request(row.type, "", row.name));
    Reader a(answer);
    EXPECT_EQ(a.u16(0), 0x0502) << "lists come back as 0x0502";
    EXPECT_EQ(a.u8(2), 9);
    EXPECT_EQ(a.u32(4), 0xCAFEu) << "keyed as asked";
    const std::vector<std::string> titles = Titles(answer);
    ASSERT_EQ(titles.size(), row.count);
    EXPECT_EQ(titles[0], row.first);
  }
  EXPECT_FALSE(IsInfoTreeRequest(Reader(Request(0x0502, "", "YW0002\\YW0003")))) << "another service's";
  EXPECT_FALSE(IsInfoTreeRequest(Reader(Request(0x0502, "", "sznse\\60000\\notice.idx"))));
  // Texts by title: a market list's, and a stock's under that stock's own path only.
  struct Text {
    const char* title;
    const char* file;
    bool answered;
  } texts[] = {
      {"公告：节假日休市安排", "notice\\1.htm", true},
      {"600000公告：董事会决议", "shase\\600000\\2.htm", true},
      {"000001评级：维持增持", "SZNSE\\000001\\1.htm", true},
      {"600000公告：董事会决议", "shase\\600001\\2.htm", false},
      {"600000公告：董事会决议", "notice\\2.htm", false},
  };
  for (const Text& row : texts) {
    SCOPED_TRACE(std::string(row.title) + " " + row.file);
    const Bytes request = Request(0x0503, row.title, row.file);
    ASSERT_EQ(IsInfoTreeRequest(Reader(request)), row.answered);
    // A request that is not the trees' own has no text here to check.
    if (!row.answered) continue;
    const Bytes text = AnswerOf(market, request);
    Reader t(text);
    EXPECT_EQ(t.u16(0), 0x0503);
    EXPECT_NE(t.text(420, (size_t)t.i32(416)).find(row.title), std::string::npos);
  }
}

TEST(InfoTrees, TheNoticeEveryPromptSecondsOfMarketTime) {
  const Bytes notice = PromptNotice(kTestDay, 1);
  Reader n(notice);
  ASSERT_EQ(n.size(), 340u);
  EXPECT_EQ(n.u16(0), 0x0906);
  EXPECT_EQ(n.i32(16), 1);
  EXPECT_EQ(n.text(20, 64), "prompt\\YW0001.htm");
  // The item record starts at 84, with its date at 3 and its title at 11, hence 95. The whole
  // notice is 84 + 256 = 340 bytes.
  EXPECT_EQ(n.i32(84 + 3), kTestDay);
  EXPECT_EQ(n.text(95, 64), "[要闻]盘中资讯提示：市场成交活跃");

  Settings s = TestSettings();
  s.promptSeconds = 600;
  Simulator sim(s);
  RawClient c(sim.port());
  c.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  // The greeting has to be read before the ticks, and NextOf does that once the login result is
  // known to be 0.
  ASSERT_TRUE(c.Next(a) && Reader(a).u16(16) == 0 && c.NextOf(0x0D04, a));
  // The second time answer closes what the pushes of the posted ticks sent.
  auto notices = [&] {
    std::vector<int> got;
    for (int round = 0; round < 2; ++round) {
      Writer time(28);
      time.u16(0, 0x0103);
      c.SendFrame(time.take());
      Bytes p;
      while (c.Next(p) && Reader(p).u16(0) != 0x0103)
        if (Reader(p).u16(0) == 0x0906) got.push_back(Reader(p).i32(16));
    }
    return got;
  };
  // 599 seconds fall one short of the 600-second period, the next tick completes it, and 60 more
  // reach 660, well before a second notice is due at 1200.
  sim.server().PostTicks(599);
  EXPECT_TRUE(notices().empty()) << "none before the first period";
  sim.server().PostTicks(1);
  EXPECT_EQ(notices(), std::vector<int>{1});
  sim.server().PostTicks(60);
  EXPECT_TRUE(notices().empty()) << "one per period";
}

}  // namespace
}  // namespace qsim::testing
