// The information service on the quote connection: its settings, the greeting after the
// login with the account's rights block, the text actions and the stored procedures with
// their frame heads, the error table and message, and an application that the next user
// record shows.
#include <gtest/gtest.h>

#include "info/InfoService.h"
#include "logged_in_test.h"
#include "server/Login.h"

namespace qsim::testing {
namespace {

// Sends text actions and stored-procedure calls over one logged-in connection and takes the
// answers apart. TextRequest and SpRequest put their payload behind a 24-byte head, Ask1 sends the
// frame and reads the next answer, and ReadSp reduces a procedure answer to an SpReply. Procedure
// answers come alternately with and without an inner "2003" prefix, so their form depends on the
// calls made before on that connection, and ReadSp accepts both. The last test needs no
// connection: it parses settings text and checks the rights block made from it.
Bytes TextRequest(const std::string& text, uint32_t key) {
  Writer w(30);
  w.u16(0, 0x0C0A).u32(4, key).u16(16, (uint16_t)(30 + text.size())).u32(20, (uint32_t)(6 + text.size()));
  w.u16(24, 1974).u32(26, (uint32_t)text.size()).text(30, text, text.size());
  return w.take();
}

// Fields each followed by 0x01.
std::string Fields(std::initializer_list<std::string> f) {
  std::string s;
  for (const std::string& x : f) s += x + '\x01';
  return s;
}

// A 19-byte procedure head starts at 24 and the table at 43. Direction 0 marks a request and 1 an
// answer. The requester word 0xABCD is there to be found again in the reply.
Bytes SpRequest(uint16_t function, const std::string& table, uint32_t key, uint8_t direction = 0) {
  Writer w(24 + 19);
  w.u16(0, 0x0C0A).u32(4, key).u16(16, (uint16_t)(43 + table.size())).u32(20, (uint32_t)(19 + table.size()));
  w.u8(24, 1).u8(25, direction).u8(26, 1).u16(28, function).u32(30, 0xABCD).u32(35, (uint32_t)table.size());
  w.text(43, table, table.size());
  return w.take();
}

// The parts of a procedure answer that tests compare; prefixed records which of the two forms it
// came in.
struct SpReply {
  bool prefixed = false;
  uint16_t function = 0;
  uint32_t requester = 0;
  int32_t status = 0;
  std::string text;
};

// Reads the frame head (its check word and length checked) and the stored-procedure head.
SpReply ReadSp(const Bytes& a) {
  Reader r(a);
  // Checks in this helper are EXPECT, since ASSERT needs a function that returns void. After a
  // mismatch the reading goes on.
  EXPECT_EQ(r.u16(0), 0x0C0A);
  const uint32_t n = r.u32(16);
  EXPECT_EQ(a.size(), 20u + n);
  Reader p = r.sub(20, n);
  SpReply out;
  if (p.text(0, 4) == "2003") {
    out.prefixed = true;
    EXPECT_EQ(p.u32(4), n - 8);
    // Dropping the 8-byte prefix gives both forms the same offsets from here on.
    p = p.sub(8, n - 8);
  }
  // The check word is computed from both words as they stand in the frame, before the length is
  // swapped.
  const uint32_t lengthWord = p.u32(4), serialWord = p.u32(8);
  EXPECT_EQ(p.u32(12), InfoCheckWord(lengthWord, serialWord));
  // The length travels in the opposite byte order to the other fields: 0x2B000000 stands for 43.
  const uint32_t total = __builtin_bswap32(lengthWord);
  EXPECT_EQ(total, p.size());
  EXPECT_EQ(p.u8(17), 1);
  out.function = p.u16(20);
  out.requester = p.u32(22);
  out.status = p.i32(31);
  out.text.assign(reinterpret_cast<const char*>(p.data()) + 35, p.u32(27));
  EXPECT_EQ(35 + out.text.size(), p.size());
  return out;
}

// The base fixture has already read the login answer and the greeting, so the first answer a test
// reads belongs to its own request.
class InfoServiceTest : public LoggedInTest {};

TEST_F(InfoServiceTest, TextActionsAnswerInFourLines) {
  for (const char* action : {"getdepartment", "getoperator", "getservicedetail", "getrankinfo"}) {
    const Bytes a = Ask1(TextRequest(std::string("Action=") + action + "\r\n", 0x55));
    Reader r(a);
    ASSERT_EQ(r.u16(0), 0x0C0A) << action;
    EXPECT_EQ(r.u32(4), 0x55u);
    const std::string text(reinterpret_cast<const char*>(a.data()) + 20, r.u32(16));
    const std::string head = std::string("Action=") + action + "\r\nerrorno=1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const size_t third = text.find("\r\n", head.size());
    ASSERT_NE(third, std::string::npos);
    // The third line may hold any text, so its end is searched for and the data is taken from
    // after it.
    const std::string data = text.substr(third + 2);
    EXPECT_EQ(data.substr(0, strlen(action) + 1), std::string(action) + "=") << action;
    EXPECT_EQ(data.substr(data.size() - 2), "\r\n");
  }
  const Bytes ranks = Ask1(TextRequest("Action=getrankinfo\r\n", 1));
  const std::string text(ranks.begin() + 20, ranks.end());
  // Four default grades, ten fields each.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\x02'), 3);
}

TEST_F(InfoServiceTest, ProceduresCarryFrameAndHeadEveryOtherOnePrefixed) {
  // A table is written as column count, row count, the column names and then the values row by
  // row. This one has one column and one row.
  const SpReply first = ReadSp(Ask1(SpRequest(20056, Fields({"1", "1", "vc_user_no", "demo"}), 9)));
  const SpReply second = ReadSp(Ask1(SpRequest(20012, Fields({"1", "1", "l_depart_no", "10000"}), 9)));
  // Only the difference is checked, not which of the two carries the prefix.
  EXPECT_NE(first.prefixed, second.prefixed);
  EXPECT_EQ(first.function, 20056);
  EXPECT_EQ(first.requester, 0xABCDu);
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.text.find("演示用户"), std::string::npos);
  // Searching backwards from position 0 tests the start of the text: 15 columns and 4 rows.
  EXPECT_EQ(second.text.rfind(Fields({"15", "4"}), 0), 0u);

  for (uint16_t f : {20003, 20010, 20018, 20020, 20027, 20037, 20054, 20061, 20082}) {
    const SpReply r = ReadSp(Ask1(SpRequest(f, Fields({"1", "1", "vc_user_no", "demo"}), 9)));
    EXPECT_EQ(r.status, 0) << f;
    EXPECT_EQ(r.function, f);
  }
}

TEST_F(InfoServiceTest, UnknownUserMalformedRequestAndUnknownFunction) {
  const SpReply unknown = ReadSp(Ask1(SpRequest(20056, Fields({"1", "1", "vc_user_no", "nobody"}), 9)));
  // A well-formed question about an unknown user gets a positive status and an error table, while
  // the requests refused below get -1.
  EXPECT_GT(unknown.status, 0);
  EXPECT_EQ(unknown.text.rfind(Fields({"2", "1", "error_no", "error_info", "7"}), 0), 0u);

  // Two columns are announced, but one name and no values follow.
  const SpReply malformed = ReadSp(Ask1(SpRequest(20056, Fields({"2", "1", "vc_user_no"}), 9)));
  EXPECT_EQ(malformed.status, -1);
  EXPECT_EQ(malformed.text, "请求格式错误");
  const SpReply answer = ReadSp(Ask1(SpRequest(20056, Fields({"1", "1", "vc_user_no", "demo"}), 9, 1)));
  EXPECT_EQ(answer.status, -1) << "an answer's head is no request";
  const SpReply foreign = ReadSp(Ask1(SpRequest(29999, Fields({"1", "1", "a", "b"}), 9)));
  EXPECT_EQ(foreign.status, -1);
}

TEST_F(InfoServiceTest, ApplicationShowsInTheNextUserRecord) {
  // Nine names are followed by nine values, so c_application_type is 3 and vc_rank_no is 4. These
  // are the 3 and 4 expected in the user record.
  const std::string apply = Fields({"9", "1", "l_depart_no", "vc_user_no", "c_fee_type", "c_application_type",
                                    "vc_origin_rank", "vc_rank_no", "c_state", "c_service_type", "l_action_in",
                                    "10000", "demo", "0", "3", "1", "4", "2", "1", "1"});
  const SpReply done = ReadSp(Ask1(SpRequest(20030, apply, 9)));
  EXPECT_EQ(done.status, 0);
  const SpReply record = ReadSp(Ask1(SpRequest(20056, Fields({"1", "1", "vc_user_no", "demo"}), 9)));
  // The literal is split because a hex escape takes in every hex digit after it, and "\x013" would
  // swallow the 3.
  const std::string applied = "\x01" "3|4|金卡会员\x01";
  // This stops the test before the subtraction below could wrap round on a short answer.
  ASSERT_GE(record.text.size(), applied.size());
  EXPECT_EQ(record.text.substr(record.text.size() - applied.size()), applied);
}

TEST(InfoServiceSettingsTest, KindsReplaceTheirDefaultsAndBadLinesNameTheKey) {
  Settings s;
  std::string error;
  ASSERT_TRUE(ParseSettings("[InfoService]\nGrade.1=A,1,10,0,1%\nGrade.2=B,2,20,10,2%,协议\n"
                            "Account.demo=1,3,0x10000001,10001,2,演示,2\n",
                            s, error))
      << error;
  // Two grades in the text leave exactly two, as the defaults of that kind are dropped and not
  // added to.
  ASSERT_EQ(s.info.grades.size(), 2u);
  EXPECT_EQ(s.info.grades[1].agreement, "协议");
  EXPECT_EQ(s.info.services.size(), 3u) << "services keep their defaults";
  const InfoAccount* a = s.info.Account("demo");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((uint32_t)a->attribute, 0x10000001u);
  EXPECT_EQ(a->rank, 2);
  const Bytes rights = RightsBlock(a);
  ASSERT_EQ(rights.size(), (size_t)kRightsBlockSize);
  Reader r(rights);
  EXPECT_EQ(r.u32(0), 1u);
  EXPECT_EQ(r.i32(4), 3);
  EXPECT_EQ(r.i32(12), 10001);
  EXPECT_EQ(r.i32(16), 2);
  EXPECT_EQ(r.text(24, 54), "演示");

  for (const char* bad : {"[InfoService]\nGrade.3=x,1,1,1,1\n", "[InfoService]\nFoo.1=x\n",
                          "[InfoService]\nAccount.demo=1,2\n", "[InfoService]\nService.5=a,b\n"}) {
    // Each bad text gets new settings, so nothing left by one parse reaches the next.
    Settings t;
    EXPECT_FALSE(ParseSettings(bad, t, error)) << bad;
    EXPECT_NE(error.find("[infoservice]"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qsim::testing
