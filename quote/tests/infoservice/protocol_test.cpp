// The information service's packets byte for byte, the two answer checks over one set of
// framed answers, the splitter and the paced request queue.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <cstring>
#include <string>
#include <vector>

#include "answer_fixture.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/protocol/ServiceRequest.h"

using infotest::Answer;
using infotest::AnswerShape;
using infotest::Table;

namespace {

// Copies the value out because many offsets here, such as 11 or 35, are not aligned for their
// type. It does not check the range, so the packet length has to be asserted first.
template <class T>
T At(const char* p, size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// Takes the length from the buffer, since packets contain zero bytes that would end a C string.
std::string Bytes(const CHqDataBuffer& b) { return std::string(b.m_lpszBuffer, (size_t)b.m_cbBuffer); }

TEST(InfoPackets, TextAndRecordPacketsByteForByte) {
  CHqDataBuffer p;
  // 50 = 24 bytes of head + 2 of type + 4 of text length + 20 of text. The length at 16 counts the
  // whole packet, and the one at 20 counts what follows the head: 50 - 24 = 26.
  ASSERT_EQ(PackTextRequest("Action=getoperator\r\n", p, 0xA1B2C3D4u), 50);
  EXPECT_EQ(At<uint16_t>(p.m_lpszBuffer, 0), 3082);
  EXPECT_EQ(At<uint32_t>(p.m_lpszBuffer, 4), 0xA1B2C3D4u);
  EXPECT_EQ(At<uint16_t>(p.m_lpszBuffer, 16), 50);
  EXPECT_EQ(At<uint32_t>(p.m_lpszBuffer, 20), 26u);
  EXPECT_EQ(At<uint16_t>(p.m_lpszBuffer, 24), 1974);
  EXPECT_EQ(At<uint32_t>(p.m_lpszBuffer, 26), 20u);
  EXPECT_EQ(Bytes(p).substr(30), "Action=getoperator\r\n");
  EXPECT_EQ(Bytes(p).substr(8, 8), std::string(8, '\0'));

  // The buffer still holds the previous packet, so this also shows that packing replaces the
  // content and does not append to it.
  EXPECT_EQ(PackTextRequest("", p, 1), 30);
  EXPECT_EQ(At<uint32_t>(p.m_lpszBuffer, 26), 0u);

  CHqDataBuffer block, packet;
  const CString table(std::string(40, 'x').c_str());
  // The fixed part takes 19 bytes, the last four being the zero at 15, and the 40 characters of
  // the table follow: 59.
  ASSERT_EQ(BuildSpHead(table, 20056, 0x11223344u, block), 59);
  EXPECT_EQ(Bytes(block).substr(0, 4), std::string("\x01\x00\x01\x00", 4));
  EXPECT_EQ(At<uint16_t>(block.m_lpszBuffer, 4), 20056);
  EXPECT_EQ(At<uint32_t>(block.m_lpszBuffer, 6), 0x11223344u);
  EXPECT_EQ(At<uint32_t>(block.m_lpszBuffer, 11), 40u);
  EXPECT_EQ(At<int32_t>(block.m_lpszBuffer, 15), 0);
  // The block goes behind a 24-byte head unchanged: 24 + 59 = 83.
  ASSERT_EQ(PackRecordRequest(block, packet, 9), 83);
  EXPECT_EQ(At<uint16_t>(packet.m_lpszBuffer, 16), 83);
  EXPECT_EQ(At<uint32_t>(packet.m_lpszBuffer, 20), 59u);
  EXPECT_EQ(Bytes(packet).substr(24), Bytes(block));

  CHqDataBuffer untouched(3);
  // An empty table builds nothing and leaves the caller's buffer at its old size.
  EXPECT_EQ(BuildSpHead("", 20056, 1, untouched), 0);
  EXPECT_EQ(untouched.m_cbBuffer, 3);
  CHqDataBuffer empty;
  // An empty block still gives a packet, the bare head with a following length of 0.
  EXPECT_EQ(PackRecordRequest(empty, packet, 9), 24);
  EXPECT_EQ(At<uint32_t>(packet.m_lpszBuffer, 20), 0u);
}

TEST(InfoPackets, ServiceQueryAndCheck) {
  CHqDataBuffer record;
  // The text starts at 24 + 19 = 43. Its four fields have 15 characters and one separator each,
  // which makes 19, so 19 + 19 = 38 follow the head and the packet has 62. The second argument
  // shows up nowhere in the text.
  ASSERT_EQ(MakeUserServiceQuery("abc", "ignored", record, 5), 62);
  EXPECT_EQ(At<uint16_t>(record.m_lpszBuffer, 0), 0x0C0A);
  EXPECT_EQ(At<uint16_t>(record.m_lpszBuffer, 16), 62);
  EXPECT_EQ(At<uint32_t>(record.m_lpszBuffer, 20), 38u);
  EXPECT_EQ(At<int16_t>(record.m_lpszBuffer, 28), 20054);
  EXPECT_EQ(Bytes(record).substr(30, 4), std::string(4, '\x08'));
  EXPECT_EQ(At<uint32_t>(record.m_lpszBuffer, 35), 19u);
  EXPECT_EQ(Bytes(record).substr(43), Table({"1", "1", "vc_user_no", "abc"}));

  // The map of check items is static and shared with other tests, so it is emptied before and
  // after. With no item under "news" the request comes out as 0.
  CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
  EXPECT_EQ(MakeServiceCheckRequest("news", record, 5), 0);
  ServiceCheckItem* item = NewServiceCheckItem();
  EXPECT_EQ(item->l_action_in, 1);
  item->l_depart_no = 12;
  item->l_service_no = 301;
  std::strcpy(item->vc_user_no, "u7");
  SetServiceCheckItem("news", item);
  const long n = MakeServiceCheckRequest("news", record, 5);
  // Four columns and one row: the counts come first, then the column names, then the values in the
  // same order. The last value, 1, is the action a new item starts with.
  const std::string text = Table({"4", "1", "l_depart_no", "vc_user_no", "l_service_no", "l_action_in", "12", "u7",
                                  "301", "1"});
  ASSERT_EQ(n, (long)(43 + text.size()));
  EXPECT_EQ(At<int16_t>(record.m_lpszBuffer, 28), 20082);
  EXPECT_EQ(Bytes(record).substr(43), text);
  CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
}

TEST(InfoPackets, CheckWordOfHostAndNetworkWords) {
  // All eight bytes differ, so a word left in the wrong byte order or swapped with the other
  // changes the input.
  const uint32_t len = 0x01020304u, serial = 0x0A0B0C0Du;
  // The flag says that the words are already in network order. With false the function takes host
  // words and must reach the same check word.
  EXPECT_EQ(SpFrameCheckWord(len, serial, false),
            SpFrameCheckWord(kr::info::ToNetworkOrder(len), kr::info::ToNetworkOrder(serial), true));
  EXPECT_EQ(ServiceHeadCheckWord(len, serial, true), SpFrameCheckWord(len, serial, true));
  EXPECT_NE(SpFrameCheckWord(len, serial, true), SpFrameCheckWord(serial, len, true));
}

// One set of framed answers through both checks.
struct CheckCase {
  const char* name;
  AnswerShape shape;
  SpAnswer::Kind sp;
  bool warning;
  int service;  // CheckServiceAnswer's result
  // "unchanged" is the text the test puts in beforehand, so it means that the check did not touch
  // the error.
  const char* error;
};

// GoogleTest finds this by its name and prints the case name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const std::string kTable = Table({"2", "1", "a", "b", "x", "y"});

class AnswerChecks : public ::testing::TestWithParam<CheckCase> {};

// Both checks get the same bytes, but they need not give the same verdict. "rows off" is a table
// for CheckSpAnswer, yet CheckServiceAnswer refuses it: 2 columns and 2 rows need 2 * (2 + 1) = 6
// fields and 4 are there.
TEST_P(AnswerChecks, BothChecksAgree) {
  const CheckCase& c = GetParam();
  const std::string bytes = Answer(c.shape);
  const SpAnswer sp = CheckSpAnswer(bytes.data(), (long)bytes.size());
  EXPECT_EQ(sp.kind, c.sp);
  EXPECT_EQ(sp.lengthWarning, c.warning);
  // The text is a pointer into the answer's own bytes, so it must start and end inside them. For a
  // dropped answer it has no meaning and is not looked at.
  if (sp.kind != SpAnswer::kDrop) {
    EXPECT_GE(sp.text, bytes.data());
    EXPECT_LE(sp.text + sp.textLength, bytes.data() + bytes.size());
  }
  AnswerFieldMap table;
  CString error = "unchanged";
  EXPECT_EQ(CheckServiceAnswer(table, bytes.data(), (long)bytes.size(), error), c.service);
  EXPECT_STREQ((LPCSTR)error, c.error);
  // Runs after failed checks as well, so whatever a check had put into the map by then is
  // released.
  ReleaseAnswerMap(table);
}

AnswerShape Shape(std::string text) {
  AnswerShape s;
  s.text = std::move(text);
  return s;
}
// Starts from the good table answer and applies one change, so a case differs from "plain" just in
// the members its lambda sets.
template <class F>
AnswerShape With(F change) {
  AnswerShape s = Shape(kTable);
  change(s);
  return s;
}

// A short prefix is the one fault here that CheckSpAnswer lets pass with a warning, while
// CheckServiceAnswer refuses it with -2. Direction 0 is the reverse: dropped by the first, yet 0
// with the error untouched from the second.
INSTANTIATE_TEST_SUITE_P(
    Framed, AnswerChecks,
    ::testing::Values(
        CheckCase{"plain", Shape(kTable), SpAnswer::kTable, false, 0, "unchanged"},
        CheckCase{"prefixed", With([](AnswerShape& s) { s.prefix = true; }), SpAnswer::kTable, false, 0, "unchanged"},
        CheckCase{"prefix one short", With([](AnswerShape& s) { s.prefix = true, s.prefixSkew = -1; }),
                  SpAnswer::kTable, true, -2, "Worning!!!!"},
        CheckCase{"wrong check word", With([](AnswerShape& s) { s.badCheck = true; }), SpAnswer::kDrop, false, -4,
                  "数据头校验错误"},
        CheckCase{"frame length below a head", With([](AnswerShape& s) { s.frameLength = 18; }), SpAnswer::kDrop,
                  false, -5, "数据包Packet数据长度错误"},
        CheckCase{"direction 0", With([](AnswerShape& s) { s.direction = 0; }), SpAnswer::kDrop, false, 0,
                  "unchanged"},
        CheckCase{"text past the end", With([](AnswerShape& s) { s.declaredSkew = 1; }), SpAnswer::kDrop, false, -6,
                  "数据长度错误"},
        CheckCase{"message status", With([](AnswerShape& s) { s.status = -1, s.text = "bad request"; }),
                  SpAnswer::kMessage, false, -99, "bad request"},
        CheckCase{"rows off", Shape(Table({"2", "2", "a", "b", "x", "y"})), SpAnswer::kTable, false, -99,
                  "行列返回错误！"},
        CheckCase{"no columns", Shape(Table({"0", "1", "a"})), SpAnswer::kTable, false, -1, "行列返回错误！"},
        CheckCase{"server code", With([](AnswerShape& s) {
                    // The text comes from the error_info column. The 5 stands both in the status
                    // and in error_no, so this case does not tell which of them is returned.
                    s.status = 5, s.text = Table({"2", "1", "error_no", "error_info", "5", "no such user"});
                  }),
                  SpAnswer::kTable, false, 5, "no such user"},
        CheckCase{"verification of 563", With([](AnswerShape& s) {
                    // This case and the next differ by one byte of text: without it the answer is
                    // dropped as too short, with it the byte is the message.
                    s.function = 35536, s.status = -1, s.record = 528, s.text = "";
                  }),
                  SpAnswer::kDrop, false, -10, "验证(-30000)长度错误"},
        CheckCase{"verification of 564", With([](AnswerShape& s) {
                    s.function = 35536, s.status = -1, s.record = 528, s.text = "m";
                  }),
                  SpAnswer::kMessage, false, -99, "m"},
        CheckCase{"verification with a table", With([](AnswerShape& s) {
                    // Here the status keeps the default of AnswerShape, and this alone turns the
                    // message of the case before into a drop.
                    s.function = 35536, s.record = 528, s.text = "m";
                  }),
                  SpAnswer::kDrop, false, -99, "m"}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in a test name, so the rest is
      // replaced. The names must still differ from one another afterwards. The cast is needed
      // because isalnum is undefined for negative values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

TEST(InfoPackets, ShortAnswers) {
  AnswerFieldMap table;
  CString error;
  // Four bytes and three bytes fail with different codes. The error text compared below is the one
  // of the second call.
  EXPECT_EQ(CheckServiceAnswer(table, "2003", 4, error), -1);
  EXPECT_EQ(CheckServiceAnswer(table, "abc", 3, error), -3);
  EXPECT_EQ(error, "数据Tcp头长度错误");
  EXPECT_EQ(CheckSpAnswer("", 0).kind, SpAnswer::kDrop);
  EXPECT_EQ(CheckSpAnswer("2003abc", 7).kind, SpAnswer::kDrop);
}

TEST(InfoPackets, ServiceTableColumns) {
  AnswerFieldMap table;
  CString error;
  ServiceHead head{};
  // Cells run row by row, x y and then z w, so column "a" collects x and z.
  const std::string text = Table({"2", "2", "a", "b", "x", "y", "z", "w"});
  ASSERT_EQ(ParseServiceTable(table, head, text.data(), (long)text.size(), error), 0);
  // The array belongs to the map, so it is read before ReleaseAnswerMap.
  CStringArray* a = nullptr;
  ASSERT_TRUE(table.Lookup("a", a));
  ASSERT_EQ(a->GetSize(), 2);
  EXPECT_EQ((*a)[0], "x");
  EXPECT_EQ((*a)[1], "z");
  ReleaseAnswerMap(table);
  EXPECT_EQ(table.GetCount(), 0);

  // A huge column count with few fields does not reach past them.
  const std::string wide = Table({"2000000000", "0", "a"});
  EXPECT_EQ(ParseServiceTable(table, head, wide.data(), (long)wide.size(), error), -99);
  // Comparing 1 * (-1 + 1) = 0 needed fields with the 0 present would let this through, so a
  // negative row count has to be refused on its own.
  const std::string negative = Table({"1", "-1"});
  EXPECT_EQ(ParseServiceTable(table, head, negative.data(), (long)negative.size(), error), -99);
}

TEST(InfoText, SplitAtSeparators) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  };
  // A separator ends a part: a trailing one adds no empty part, two in a row leave an empty one
  // between them, and a lone one gives a single empty part. The literals are broken up because
  // \x01 followed by b would be read as one longer escape.
  const Case cases[] = {{"a\x01"
                         "b\x01",
                         {"a", "b"}},
                        {"a\x01\x01"
                         "b",
                         {"a", "", "b"}},
                        {"a", {"a"}},
                        {"\x01", {""}}};
  for (const Case& c : cases) {
    CStringArray out;
    ASSERT_EQ(SplitStringToArray(c.text.c_str(), out, "\x01"), (int)c.parts.size()) << c.text;
    for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(std::string((LPCSTR)out[(INT_PTR)i]), c.parts[i]);
  }
  CStringArray kept;
  kept.Add("old");
  // Empty text or an empty separator returns 0 and keeps what the array already held.
  EXPECT_EQ(SplitStringToArray("", kept, "\x01"), 0);
  EXPECT_EQ(SplitStringToArray("a", kept, ""), 0);
  EXPECT_EQ(kept.GetSize(), 1);

  CString left = "l", right = "r";
  EXPECT_FALSE(SplitOnce("", left, right, "="));
  EXPECT_EQ(left, "l");
  // The cut is at the first separator, so the second = stays in the right part. Without a
  // separator the whole text goes left, the right part is emptied and the result is still true.
  EXPECT_TRUE(SplitOnce("k=v=w", left, right, "="));
  EXPECT_EQ(left, "k");
  EXPECT_EQ(right, "v=w");
  EXPECT_TRUE(SplitOnce("k", left, right, "="));
  EXPECT_EQ(left, "k");
  EXPECT_TRUE(right.IsEmpty());
}

TEST(InfoText, AnswerLinesByKey) {
  const std::string text = "Action=getrankinfo\r\nerrorno=1\r\nok\r\ngetrankinfo=5|a\x02" "6|b\r\n";
  CMapStringToString values;
  CStringArray lines;
  // "ok" has no key but counts as a line, and the final line end does not add a fifth.
  EXPECT_EQ(ParseTextAnswer(text.data(), (long)text.size(), values, &lines), 4);
  CString v;
  // Keys are stored in capitals however the answer spells them, while values keep their case.
  ASSERT_TRUE(values.Lookup("ERRORNO", v));
  EXPECT_EQ(v, "1");
  ASSERT_TRUE(values.Lookup("ACTION", v));
  EXPECT_EQ(v, "getrankinfo");
  EXPECT_EQ(lines[3], "getrankinfo=5|a\x02" "6|b");
}

// The sink is a plain function and cannot carry a vector along, so it writes through this pointer,
// which must be set before the sink is installed.
std::vector<std::string>* g_sent = nullptr;
void Record(const char* p, int n) { g_sent->emplace_back(p, (size_t)n); }

TEST(InfoQueue, RequestsLeaveInOrderOnePerTick) {
  std::vector<std::string> sent;
  g_sent = &sent;
  SetInfoRequestSink(&Record);
  SendTextRequest("Action=getdepartment\r\n", 1);
  SendTextRequest("Action=getoperator\r\n", 1);
  CHqDataBuffer block;
  BuildSpHead("t", 20056, 1, block);
  SendRecordRequest(block, 1);
  // The first goes at once, the others wait for the pacing ticks.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(WaitingInfoRequests(), 2);
  // Two ticks empty the queue, and the third finds nothing and says so.
  EXPECT_TRUE(SendNextInfoRequest());
  EXPECT_TRUE(SendNextInfoRequest());
  EXPECT_FALSE(SendNextInfoRequest());
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].substr(30), "Action=getdepartment\r\n");
  EXPECT_EQ(sent[1].substr(30), "Action=getoperator\r\n");
  // A table name of one character makes a block of 19 + 1 = 20 bytes behind the 24-byte head.
  EXPECT_EQ(sent[2].size(), 24u + 20u);
  // The sink is removed before the pointer it writes through is cleared.
  SetInfoRequestSink(nullptr);
  g_sent = nullptr;
}

TEST(InfoQueue, AnswerForOtherWindowIsIgnored) {
  CHqDataBuffer packet;
  PackTextRequest("Action=getoperator\r\n", packet, 77);
  // An answer carries the payload length at 16.
  std::string answer(20, '\0');
  infotest::Put16(answer, 0, 3082);
  infotest::Put32(answer, 4, 77);
  infotest::Put32(answer, 16, 5);
  answer += "hello";
  long n = 0;
  EXPECT_NE(InfoAnswerPayload(answer.data(), (long)answer.size(), 77, n), nullptr);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(InfoAnswerPayload(answer.data(), (long)answer.size(), 78, n), nullptr);
  // One byte short: 20 + 5 = 25 bytes are announced and 24 are given, so there is no payload to
  // hand out.
  EXPECT_EQ(InfoAnswerPayload(answer.data(), (long)answer.size() - 1, 77, n), nullptr);
}

}  // namespace
