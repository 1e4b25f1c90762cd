// Base64 for proxy headers, the login records byte for byte, the login answer, and each
// login kind end to end against the scripted peer.
#include <basekit/md5.h>

#include "Base64Coding.h"
#include "LoginRecords.h"
#include "QuotePeer.h"
#include "comm_test_support.h"

using commtest::ClientWindow;
using commtest::Le32;
using commtest::PumpUntil;
using kr::commtest::Compressed;
using kr::commtest::Frame;
using kr::commtest::LoginAnswer;
using kr::commtest::LoginRefusal;
using kr::commtest::QuotePeer;

namespace {

// Builds the result from pointer and length, so a stray zero byte in the output would show up in
// the comparison instead of cutting it short.
std::string B64(const std::string& in) {
  CBase64Coding coder;
  CString out;
  EXPECT_TRUE(coder.Encode(in.data(), (int)in.size(), out));
  return std::string((LPCSTR)out, out.GetLength());
}

using kr::test::Le16;

}  // namespace

TEST(Base64, VectorsPaddingAndNoLineBreaks) {
  // The last input needs its explicit length because it ends in a zero byte. Its bits ff fe 00
  // split into the sextets 63, 63, 56 and 0, which are "//4A".
  struct {
    std::string in, out;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (auto& c : cases) EXPECT_EQ(B64(c.in), c.out) << c.in;
  // Where a line break used to go in: 54 bytes make 72 characters, 108 make 144, and a
  // long user:password stays one header value.
  for (size_t n : {53u, 54u, 55u, 108u, 200u}) {
    std::string out = B64(std::string(n, 'a'));
    // Each started group of three bytes gives four characters: 53 and 54 bytes both give 72, 55
    // bytes give 76.
    EXPECT_EQ(out.size(), (n + 2) / 3 * 4) << n;
    EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos) << n;
  }
  EXPECT_EQ(B64(std::string(54, '\0')), std::string(72, 'A'));
}

TEST(LoginRecords, FixedLayouts) {
  // 48 bytes: a 16-character user fills its field without a zero; longer ones are cut.
  std::string r48 = CommBuildLogin48("ABCDEFGHIJKLMNOPQ", "pw");
  ASSERT_EQ(r48.size(), 48u);
  // Three 16-byte fields make up the 48 bytes: the type padded with zeros, the user, the password.
  // The 17th letter of the user must not spill into the password field.
  EXPECT_EQ(r48.substr(0, 16), Le16(0x0A00) + std::string(14, '\0'));
  EXPECT_EQ(r48.substr(16, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(r48.substr(32), std::string("pw") + std::string(14, '\0'));

  MD5Sum md5;
  std::string digest = md5.Calculate("secret", 6);
  for (bool flag8 : {false, true}) {
    std::string r = CommBuildLogin148(0x10102, flag8, "user", "secret");
    ASSERT_EQ(r.size(), 148u);
    // Only the low 16 bits of the server type 0x10102 reach the record, as 0x0102. The head is
    // 2+2+4+8+2+2 = 20 bytes, and flag8 changes nothing but its last field.
    std::string head = Le16(0x0102) + Le16(0) + Le32(3) + std::string(8, '\0') + Le16(16) + Le16(flag8 ? 8 : 0);
    EXPECT_EQ(r.substr(0, 20), head);
    EXPECT_EQ(r.substr(20, 64), "user" + std::string(60, '\0'));
    // The password travels as its MD5 text, padded with zeros to 64 bytes; 20 + 64 + 64 gives the
    // 148.
    EXPECT_EQ(r.substr(84, 64), digest + std::string(64 - digest.size(), '\0'));
  }

  std::string text = CommBuildTextLogin("TOKEN", "12345678901234567890123456789012");
  // The token is padded with spaces to 32 characters (5 + 27), which puts &User at offset 68. With
  // 11 characters up to PW= and the 32 of the password, the query is 111 long.
  std::string query = "ball=5&w=0&ww=0&srv=1001&lg=TRUE&SN=TOKEN" + std::string(27, ' ') +
                      "&User=1&PW=12345678901234567890123456789012";
  ASSERT_EQ(query.size(), 111u);
  EXPECT_EQ(text, Le16(1974) + Le32(111) + query);

  std::string cookie = CommBuildCookieRecord("12345", "abc", 3);
  // The length field counts what follows the first six bytes: 2 + 22 + 14 for the account line + 9
  // + 4 for the cookie's own length + 4 = 55, so the record has 61 bytes.
  std::string expected = Le16(0x1DBB) + Le32(55) + Le16(0xFA01) + std::string(22, '\0') + "account=12345\n" +
                         "[cookie]{" + Le32(3) + "}abc";
  EXPECT_EQ(cookie, expected);
  EXPECT_EQ(cookie.size(), 61u);
}

namespace {

// Runs one answer through a session that waits for its login answer.
struct AnswerCase {
  const char* name;
  std::string payload;
  DWORD state;           // state afterwards
  bool failure;          // a failure record came
  std::string text;      // its text
  BYTE keepAliveKind;
  // Left empty, the test compares the ready record with the payload; a compressed case must set
  // it, since the client gets the inflated bytes.
  std::string answer = "";  // what the ready record hands over, when it is not the payload
  // Looked at only when failure is set.
  DWORD kind = COMM_FAIL_REFUSED;  // the failure's kind
};

}  // namespace

TEST(LoginAnswer, Table) {
  std::string accepted25(25, '\0');
  // The text starts at offset 20 here, and the result field at 16 stays zero, so the type alone
  // must cause the refusal.
  std::string refusal0104 = Le16(0x0104) + std::string(18, '\0') + "denied" + std::string(1, '\0');
  // The nonzero result 7 at offset 16 refuses, while the zero at offset 24, where the text would
  // begin, leaves the failure text empty.
  std::string noText = Le16(0x0102) + std::string(14, '\0') + Le16(7) + std::string(2, '\0') + Le32(0) +
                       std::string(4, '\0');
  // The announced compressed length agrees with the size (12 + 14 + 1 = 27 bytes), so it is the
  // content that fails, not the length check.
  std::string broken = Le16(0x8001) + Le16(0) + Le32(14) + Le32(40) + std::string(14, 'x') + std::string(1, '\0');
  std::string truncated = Compressed(LoginAnswer(false));
  // The outer frame is built later around the shortened payload and is complete; only the
  // compressed length inside it claims more bytes than are there.
  truncated = truncated.substr(0, truncated.size() - 4);
  AnswerCase cases[] = {
      {"24 bytes is no answer", std::string(24, '\0'), COMM_STATE_CONNECTED, false, "", 0},
      {"25 bytes, result 0", accepted25, COMM_STATE_READY, false, "", 0},
      {"keep-alive flag", LoginAnswer(true), COMM_STATE_READY, false, "", 1},
      {"compressed answer", Compressed(LoginAnswer(true)), COMM_STATE_READY, false, "", 1, LoginAnswer(true)},
      {"0x0104 refuses with result 0", refusal0104, COMM_STATE_CLOSED, true, "denied", 0},
      {"refusal text at 24", LoginRefusal("wrong password"), COMM_STATE_CLOSED, true, "wrong password", 0},
      {"refusal without text", noText, COMM_STATE_CLOSED, true, "", 0},
      // An answer that cannot be read is a protocol error, not a refusal: the client tries again.
      {"0x8001 that does not inflate", broken, COMM_STATE_CLOSED, true, "发现错误的登录应答信息", 0, "",
       COMM_FAIL_PROTOCOL},
      {"0x8001 cut short", truncated, COMM_STATE_CLOSED, true, "发现错误的登录应答信息", 0, "", COMM_FAIL_PROTOCOL},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientWindow client;
    CSession handle(client.hwnd(), commtest::NotifyMessage());
    CExSession s(client.hwnd(), commtest::NotifyMessage(), &handle);
    // Starts the session without a socket in the state where the next frame is taken as the login
    // answer.
    s.AttachDetachedForTest(0, COMM_STATE_CONNECTED);
    std::string frame = Frame(c.payload);
    s.ParseFrames((const BYTE*)frame.data(), (int)frame.size());
    EXPECT_EQ((DWORD)s.GetState(), c.state);
    auto failures = client.Of(COMM_EVENT_FAILURE);
    // Must be an ASSERT: the lines below index the first failure, which a wrong count could leave
    // missing.
    ASSERT_EQ(failures.size(), c.failure ? 1u : 0u);
    if (c.failure) {
      EXPECT_EQ(failures[0].sub, c.kind);
      EXPECT_EQ(failures[0].bytes, c.text);
    }
    auto ready = client.Of(COMM_EVENT_READY);
    EXPECT_EQ(ready.size(), c.state == COMM_STATE_READY ? 1u : 0u);
    if (!ready.empty()) {
      // The answer's bytes, counted exactly (the zero kept after them is not).
      const std::string& answer = c.answer.empty() ? c.payload : c.answer;
      EXPECT_EQ(ready[0].total, (DWORD)answer.size());
      EXPECT_EQ(ready[0].bytes, answer);
    }
    EXPECT_EQ(s.GetKeepAliveKind(), c.keepAliveKind);
  }
}

TEST(LoginAnswer, ClientRejectingTheAnswerCloses) {
  ClientWindow client;
  // Returning -1 for the ready record rejects an answer that the session itself accepts, so the
  // failure below can come only from the client's verdict.
  client.onRecord = [](const CommNotifyRecord* r) -> LRESULT { return r->m_dwEvent == COMM_EVENT_READY ? -1 : 0; };
  CSession handle(client.hwnd(), commtest::NotifyMessage());
  CExSession s(client.hwnd(), commtest::NotifyMessage(), &handle);
  s.AttachDetachedForTest(0, COMM_STATE_CONNECTED);
  std::string frame = Frame(LoginAnswer(false));
  s.ParseFrames((const BYTE*)frame.data(), (int)frame.size());
  auto failures = client.Of(COMM_EVENT_FAILURE);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].bytes, "发现错误的登录应答信息");
  EXPECT_EQ(s.GetState(), (int)COMM_STATE_CLOSED);
}

// Login settings are shared by the whole process, so the fixture saves them before a test and puts
// them back afterwards, even when an ASSERT leaves the test early. Each test gets a fresh peer.
class LoginKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    saved = CommGetLoginSettings();
  }
  void TearDown() override { CommSetLoginSettings(saved); }
  CommLoginSettings saved;
  QuotePeer peer;
};

TEST_F(LoginKinds, EachRecordReachesThePeerAndItsAnswerMakesTheSessionReady) {
  CommLoginSettings settings;
  // The three settings feed different records: token and fixed password go into the text login,
  // the account into the cookie record. The 48 and 148 byte records take user and password from
  // Connect.
  settings.strAccessToken = "TOKEN24";
  settings.strFixedPassword = "00000000000000000000000000000001";
  settings.strAccount = "00042";
  static const char kCookie[] = "cookie-bytes";
  struct {
    const char* name;
    long options;
    bool forwarding;
    std::string expected;
  } cases[] = {
      {"148 bytes", 0, false, CommBuildLogin148(258, false, "user", "pw")},
      {"148 bytes, flag 8", COMM_OPT_LOGINFLAG8, false, CommBuildLogin148(258, true, "user", "pw")},
      {"48 bytes", COMM_OPT_LOGIN48, false, CommBuildLogin48("user", "pw")},
      {"text", COMM_OPT_TEXTLOGIN, false, CommBuildTextLogin("TOKEN24", "00000000000000000000000000000001")},
      {"cookie", 0, true, CommBuildCookieRecord("00042", kCookie, 12)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forwarding alone selects the cookie record; the options of that case are 0, the same as for
    // the plain 148-byte login.
    settings.bForwarding = c.forwarding;
    CommSetLoginSettings(settings);
    // One peer serves all cases and keeps collecting logins, so each case checks for one more than
    // before.
    int before = (int)peer.Logins().size();
    peer.SetLoginAnswer(LoginAnswer(false));
    ClientWindow client;
    // Declared after the window it reports to, so it is destroyed first.
    CSession s(client.hwnd(), commtest::NotifyMessage());
    // Set in every case, which also shows that a stored cookie leaves the other records unchanged
    // when forwarding is off.
    s.SetLoginCookie(kCookie, 12);
    ASSERT_NE(s.Connect("127.0.0.1", peer.Port(), "user", "pw", c.options, nullptr, 258, nullptr), nullptr);
    // State 0 ends the wait too, so a session that fails is reported at once by the next check
    // instead of by a timeout.
    ASSERT_TRUE(PumpUntil([&] { return s.GetState() == (int)COMM_STATE_READY || s.GetState() == 0; }));
    EXPECT_EQ(s.GetState(), (int)COMM_STATE_READY);
    auto ready = client.Of(COMM_EVENT_READY);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].bytes, LoginAnswer(false)) << "the ready record tells the answer's length";
    auto logins = peer.Logins();
    ASSERT_EQ((int)logins.size(), before + 1);
    EXPECT_EQ(logins.back(), c.expected);
    // The login record must be counted as a login only and not turn up among the requests.
    EXPECT_TRUE(peer.Requests().empty());
    s.Disconnect();
  }
}

TEST_F(LoginKinds, ForwardingWithoutCookieClosesAsIfByThePeer) {
  CommLoginSettings settings;
  settings.bForwarding = TRUE;
  CommSetLoginSettings(settings);
  ClientWindow client;
  CSession s(client.hwnd(), commtest::NotifyMessage());
  // No cookie was set. Connect still succeeds, because the missing cookie shows only later, as a
  // closed record with sub 1 and no login at the peer.
  ASSERT_NE(s.Connect("127.0.0.1", peer.Port(), "user", "pw", 0, nullptr, 258, nullptr), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  EXPECT_EQ(client.Of(COMM_EVENT_CLOSED)[0].sub, 1u);
  EXPECT_TRUE(peer.Logins().empty());
}
