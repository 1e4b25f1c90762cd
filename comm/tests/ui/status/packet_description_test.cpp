// How the monitor names packets: the name table, each type's description in both forms,
// and packets too short for what their type's description reads. Every packet sits right
// before an unreadable page, so a read past its end would crash the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Session.h"
#include "guarded_bytes.h"
#include "kr/clock.h"
#include "status/PacketDescription.h"
#include "status/PacketNames.h"

using commtest::GuardedBytes;

namespace {

// Writes little-endian and grows the string with zeros when the field lies past its end. Composite
// counts on that: its header ends at 16, so the count and each length after it lengthen the packet
// by two bytes.
void Put16(std::string& s, size_t at, uint16_t v) {
  if (s.size() < at + 2) s.resize(at + 2);
  s[at] = (char)(v & 0xFF);
  s[at + 1] = (char)(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  if (s.size() < at + 4) s.resize(at + 4);
  for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
}
uint32_t Get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

// A packet of the type with its index byte, zero-filled to n bytes.
std::string Packet(uint16_t type, int index, size_t n) {
  std::string s(n, '\0');
  // A field that does not fit is left out, because Put16 would otherwise grow the string past n
  // bytes. At n = 2 the packet has a type and no index, which the too-short cases need.
  if (n >= 2) Put16(s, 0, type);
  if (n >= 3) s[2] = (char)index;
  return s;
}

// Lays out a 16-byte header, the count at 16, a 16-bit length per member from 18 on, then the
// members: two of 20 and 16 bytes give a table ending at 22 and 58 bytes in all. The count is
// passed apart from the members so that a case can state one that does not match them, such as
// 1000 or -3.
std::string Composite(int index, const std::vector<std::string>& subs, int count) {
  std::string s = Packet(0x8FFE, index, 16);
  Put16(s, 16, (uint16_t)count);
  for (size_t i = 0; i < subs.size(); ++i) Put16(s, 18 + 2 * i, (uint16_t)subs[i].size());
  for (auto& sub : subs) s += sub;
  return s;
}

std::string TestRequest(uint32_t sentAt, const std::string& inner) {
  std::string s = Packet(0x0904, 0, 16);
  Put32(s, 4, (uint32_t)inner.size());
  Put32(s, 8, sentAt);
  return s + inner;
}

// The header is 32 bytes here, against 16 in a request. Bytes 12 to 15 stay zero: DescribePacket
// writes the receive time there, and the test below puts the zero back to compare the rest.
std::string TestAnswer(uint32_t sentAt, uint32_t serverStart, uint32_t serverDone, const std::string& inner) {
  std::string s = Packet(0x0904, 0, 32);
  Put32(s, 4, (uint32_t)inner.size());
  Put32(s, 8, sentAt);
  Put32(s, 20, serverStart);
  Put32(s, 24, serverDone);
  return s + inner;
}

// The text starts at byte 228. Its four closing zeros need the explicit length, because a string
// built from the bare literal would stop at the first zero and add nothing.
std::string ConfigRequest(const std::string& text, bool terminated) {
  std::string s = Packet(0x0505, 3, 228) + text;
  if (terminated) s += std::string("\0\0\0\0", 4);
  return s;
}

class PacketDescription : public ::testing::Test {
 protected:
  // The process clock points into the fixture, so TearDown has to clear it before clock_ is
  // destroyed. At 1000, a request sent at 900 is described as 100 old.
  void SetUp() override { kr::SetProcessClock(&clock_); }
  void TearDown() override { kr::SetProcessClock(nullptr); }
  kr::ManualClock clock_{1000};
};

}  // namespace

TEST(PacketNames, SixtyNamesInTypeOrder) {
  size_t n = 0;
  const TESTCommStr* names = CommPacketNames(&n);
  ASSERT_EQ(n, 60u);
  // The strict comparison also rules out a type listed twice, for which a look-up could return
  // either name.
  for (size_t i = 1; i < n; ++i) EXPECT_LT(names[i - 1].wType, names[i].wType) << "look-ups are binary searches";
  for (size_t i = 0; i < n; ++i) EXPECT_STREQ(CommPacketName(names[i].wType), names[i].pszName);
  EXPECT_STREQ(CommPacketName(0x0104), "紧急公告(主推)\t");
  EXPECT_STREQ(CommPacketName(0x0413), "盘后分析");
  EXPECT_EQ(CommPacketName(0x0106), nullptr);
  EXPECT_EQ(CommPacketName(0xFFFF), nullptr);
}

TEST_F(PacketDescription, EachTypeInTheSendingForm) {
  std::string compressedOf301 = CommCompressPayload(Packet(0x0301, 7, 200).data(), 200);
  ASSERT_FALSE(compressedOf301.empty());
  std::string badRawLength = compressedOf301;
  // Byte 8 holds the raw length. With 201 stated for 200 bytes of content, the description must
  // end after the outer name and leave the inner packet out.
  Put32(badRawLength, 8, 201);
  // The cut composite keeps 22 + 20 + 10 bytes: the table, the first member whole and ten of the
  // second's 16, so the list goes on to the second and reports those ten. A count of 1000 over a
  // table for one member must not be followed: the list stops at its first entry, with 0 bytes.
  struct Case {
    const char* name;
    std::string packet;
    const char* expected;
    bool clientAlive = true;
  } cases[] = {
      {"named", Packet(0x0301, 5, 16), "(5)(0x301) \"分时走势\""},
      {"index is signed", Packet(0x0102, 0xFF, 40), "(-1)(0x102) \"客户端登录\""},
      {"keep-alive request", Packet(0x0000, 0, 8), "(0)(0x0) \"维持连接请求包\""},
      {"unknown type", Packet(0x1234, 2, 8), "(2)(0x1234) \"未知\""},
      {"link test needs only its type", Packet(0x0905, 0, 2), "通讯测试数据包"},
      {"empty", "", "(数据不完整:0字节)"},
      {"no room for the index", Packet(0x0301, 0, 2), "(数据不完整:2字节)"},
      {"configuration request", ConfigRequest("sys.ini", true), "(3)\"配置文件请求包:sys.ini\""},
      {"configuration text up to the end", ConfigRequest("abc", false), "(3)\"配置文件请求包:abc\""},
      {"configuration request without its text", Packet(0x0505, 3, 228),
       "(3)(0x505) \"配置文件笔请求\" (数据不完整:228字节)"},
      {"composite", Composite(1, {Packet(0x0301, 0, 20), Packet(0x0602, 4, 16)}, 2),
       "(1)\"组合请求包\" -- 子请求个数:2\r\n"
       "\t\t\t01.(0)(0x301) \"分时走势\"\t长度 20\r\n"
       "\t\t\t02.(4)(0x602) \"个股买卖盘\"\t长度 16\r\n"},
      {"composite whose second member runs past the end",
       Composite(1, {Packet(0x0301, 0, 20), Packet(0x0602, 4, 16)}, 2).substr(0, 22 + 20 + 10),
       "(1)\"组合请求包\" -- 子请求个数:2\r\n"
       "\t\t\t01.(0)(0x301) \"分时走势\"\t长度 20\r\n"
       "\t\t\t02.(数据不完整:10字节)\r\n"},
      {"composite whose length table runs past the end", Composite(2, {Packet(0x0301, 0, 4)}, 1000),
       "(2)\"组合请求包\" -- 子请求个数:1000\r\n\t\t\t01.(数据不完整:0字节)\r\n"},
      {"composite with a negative count", Composite(2, {}, -3), "(2)\"组合请求包\" -- 子请求个数:-3\r\n"},
      {"composite without its count", Packet(0x8FFE, 1, 17), "(1)(0x8FFE) \"未知\" (数据不完整:17字节)"},
      {"compressed", compressedOf301, "(0)\"压缩数据包\"\r\n\t\t\t(7)(0x301) \"分时走势\""},
      {"compressed, client window gone", compressedOf301, "(0)\"压缩数据包\"", false},
      {"compressed, raw length differs", badRawLength, "(0)\"压缩数据包\""},
      {"compressed, stream cut short", compressedOf301.substr(0, compressedOf301.size() / 2), "(0)\"压缩数据包\""},
      {"compressed, header cut short", compressedOf301.substr(0, 11), "(0)\"压缩数据包\""},
      {"test request", TestRequest(900, Packet(0x0301, 0, 20)),
       "测试包 发送时间:900(100) 大小:20\r\n\t\t\t\t(0)(0x301) \"分时走势\""},
      {"test request with a composite inside",
       TestRequest(990, Composite(0, {Packet(0x0A01, 0, 16)}, 1)),
       "测试包 发送时间:990(10) 大小:36\r\n\t\t\t\t(0)\"组合请求包\" -- 子请求个数:1\r\n"
       "\t\t\t01.(0)(0xA01) \"常用主推\"\t长度 16\r\n"},
      {"test request shorter than its header", Packet(0x0904, 0, 15),
       "(0)(0x904) \"测试通信包\" (数据不完整:15字节)"},
  };
  for (auto& c : cases) {
    GuardedBytes bytes(c.packet);
    EXPECT_STREQ(DescribePacket(bytes.data(), (DWORD)bytes.size(), c.clientAlive, true), c.expected) << c.name;
    EXPECT_EQ(bytes.str(), c.packet) << c.name << ": a sent packet is only read";
  }
}

TEST_F(PacketDescription, TestAnswerGetsItsReceiveTimeWithinItsBounds) {
  clock_.Advance(4000);  // now 5000
  // The server took 4970 - 4950 = 20 of the 5000 - 4900 = 100 that passed at the client; the other
  // 80 are shown as the network delay.
  const std::string answer = TestAnswer(4900, 4950, 4970, Packet(0x0602, 1, 16));
  GuardedBytes bytes(answer);
  EXPECT_STREQ(DescribePacket(bytes.data(), (DWORD)bytes.size(), true, false),
               "测试包 S处理时间(20) N传输延时(80) C发送时间(4900) C接收时间(5000) S开始处理(4950) S处理完成(4970)"
               "\r\n\t\t\t\t(1)(0x602) \"个股买卖盘\"");
  EXPECT_EQ(Get32(bytes.data() + 12), 5000u) << "the client receive time is stored in the packet";
  std::string rest = bytes.str();
  Put32(rest, 12, 0);
  EXPECT_EQ(rest, answer) << "nothing else is written";

  // Without a packet behind it (size 0) nothing follows the times.
  GuardedBytes bare(TestAnswer(4990, 0, 0, ""));
  EXPECT_STREQ(DescribePacket(bare.data(), (DWORD)bare.size(), true, false),
               "测试包 S处理时间(0) N传输延时(10) C发送时间(4990) C接收时间(5000) S开始处理(0) S处理完成(0)\r\n\t\t\t\t");

  // An answer too short for its times is named, and not written into.
  const std::string shortAnswer = TestAnswer(4900, 4950, 4970, "").substr(0, 27);
  // At 27 bytes the server's finish time, at 24 to 27, lacks its last byte. The receive time at 12
  // would still fit, but it must stay unwritten when the times cannot all be read.
  GuardedBytes cut(shortAnswer);
  EXPECT_STREQ(DescribePacket(cut.data(), (DWORD)cut.size(), true, false),
               "(0)(0x904) \"测试通信包\" (数据不完整:27字节)");
  EXPECT_EQ(cut.str(), shortAnswer);
}

TEST_F(PacketDescription, NestingIsCutOffNotFollowedToTheBottom) {
  // A peer can wrap test packets in test packets as deep as a frame allows; the
  // description stops after a few levels instead of recursing through all of them.
  std::string header = TestRequest(1000, "");
  // Each header states an inner size of 0, so reaching a second level depends on the bytes that
  // follow and not on that field. The 20000 headers of 16 bytes make about 320 KB.
  std::string packet;
  for (int i = 0; i < 20000; ++i) packet += header;
  packet += Packet(0x0301, 0, 8);
  GuardedBytes bytes(packet);
  CString text = DescribePacket(bytes.data(), (DWORD)bytes.size(), true, true);
  int levels = 0;
  for (int at = text.Find("测试包"); at >= 0; at = text.Find("测试包", at + 1)) ++levels;
  EXPECT_GT(levels, 1);
  EXPECT_LE(levels, 10);
  EXPECT_LT(text.GetLength(), 2000);

  // Composites inside composites, tens of thousands of members: a bounded list.
  std::vector<std::string> members(300, Composite(0, std::vector<std::string>(200, Packet(0x0301, 0, 3)), 200));
  // Listed in full this would be 300 * 200 = 60000 inner lines. Each inner composite takes 18 +
  // 400 + 600 = 1018 bytes, which fits its 16-bit length.
  GuardedBytes wide(Composite(1, members, 300));
  CString list = DescribePacket(wide.data(), (DWORD)wide.size(), true, true);
  int lines = 0;
  for (int at = list.Find("\r\n"); at >= 0; at = list.Find("\r\n", at + 1)) ++lines;
  EXPECT_LE(lines, 1100);
  EXPECT_EQ(list.Right(11), "\t\t\t......\r\n");
}
