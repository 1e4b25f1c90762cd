// The entries for outside programs: code-list packets byte for byte, the command record's
// answers, and the plain signals an outside client gets for a failure and a close.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <KqFilePath.h>
#include <SysbenchMessages.h>

#include <kr/uiscript.h>

#include <fstream>

#include "CommApi.h"
#include "CommModule.h"
#include "LoginRecords.h"
#include "OutsideClient.h"
#include "ProxyRecords.h"
#include "ProxyServer.h"
#include "QuotePeer.h"
#include "comm_test_support.h"
#include "kr/test/refused_port.h"
#include "kr_test_support.h"

using commtest::PumpUntil;
using kr::commtest::ProxyServer;
using kr::commtest::QuotePeer;

namespace {

// A code entry is a two-byte market type followed by six characters, so three entries compare as
// 24 bytes below. The struct starts zeroed, so a code shorter than six characters is padded with
// zeros, and a full one has no terminator.
CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  memcpy(c.m_code, code, std::min<size_t>(6, strlen(code)));
  return c;
}

// An outside program's window: it keeps the signals (records have wParam 0) and reads
// the failure text back while the failure signal is handled, as such a program would.
class OutsideWindow {
 public:
  OutsideWindow() {
    // Window classes are known by name for the whole process, so the class is registered only for
    // the first window; a second registration of the same name would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &OutsideWindow::Proc;
      wc.lpszClassName = "CommOutsideClient";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "CommOutsideClient", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The pointer is stored only after creation, so messages sent while the window is being
    // created find null in Proc and fall through to the default handling.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~OutsideWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  struct Signal {
    // A failure arrives with wParam equal to the message id plus 2 and is kept as offset 2; a
    // close is offset 3, and readiness without a login is offset 0.
    WPARAM offset;  // wParam - the message id
    LPARAM lParam;
    std::string text;  // read back during a failure signal
  };
  std::vector<Signal> signals;
  // Set from the connect's return value. Proc reads the failure text through it, so it has to be
  // filled in before the test pumps messages.
  DWORD handle = 0;

  bool Has(WPARAM offset) const {
    for (auto& s : signals)
      if (s.offset == offset) return true;
    return false;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = (OutsideWindow*)GetWindowLongPtrA(h, GWLP_USERDATA);
    // Records also come in on this message id but with wParam 0; they are left out so that the
    // tests can count signals exactly.
    if (self && msg == g_nNotifyMessage && wp != 0) {
      Signal s{wp - msg, lp, {}};
      if (s.offset == 2) {
        char buf[512] = {};
        int n = QZNReadRecvData(self->handle, buf, sizeof buf);
        // The read count may be zero or negative; clamping it keeps the cast to size_t from
        // turning a negative into a huge length.
        s.text.assign(buf, (size_t)std::max(n, 0));
      }
      self->signals.push_back(s);
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd_;
};

// A null file ends the handle. The close signal reaches the window during this call, which the
// proxy test below relies on when it looks for offset 3 without pumping.
void Release(DWORD handle) { ZetSendFile(handle, nullptr); }

}  // namespace

TEST(OutsidePackets, CodeListRequestsAndTheirCompositePacket) {
  CodeInfo codes[] = {Code(0x1101, "600000"), Code(0x1201, "00000a"), Code(0x1201, "00000A")};
  // Pushed data: one request of the three codes.
  std::vector<BYTE> one = CommBuildCompositePacket({CommBuildCodeRequest(0x0A03, codes, 3, false)});
  // 72 is a 16-byte head, a two-byte request count, a two-byte length and one request of 52 bytes.
  // The request holds a 20-byte head, 3 * 8 bytes of codes and 8 zero bytes.
  ASSERT_EQ(one.size(), 72u);
  EXPECT_EQ(kr::test::GetLe16(one, 0), 0x8FFE);
  EXPECT_EQ(kr::test::GetLe16(one, 16), 1);
  EXPECT_EQ(kr::test::GetLe16(one, 18), 52);
  EXPECT_EQ(kr::test::GetLe16(one, 20), 0x0A03);
  EXPECT_EQ(kr::test::GetLe16(one, 20 + 16), 3);
  EXPECT_EQ(memcmp(one.data() + 20 + 20, codes, 24), 0);
  for (size_t i = 20 + 44; i < 72; ++i) EXPECT_EQ(one[i], 0) << i;

  // Real-time data: the list as given and its distinct codes (case does not count).
  ZetDelphiCommand rec{0x12345678, codes, 3, 7};
  uint16_t length = 0;
  std::unique_ptr<BYTE[]> packet(CommBuildRealTimePacket(&rec, &length));
  ASSERT_TRUE(packet);
  EXPECT_EQ(rec.m_dwCommand, (DWORD)OUTSIDE_OP_CODES);
  // With two requests both lengths come first: 16 + 2 + 2 * 2 = 22 is where the first request
  // starts, 22 + 52 = 74 the second, and 74 + 44 = 118 the end. The second is 44 bytes because it
  // carries two codes: 20 + 2 * 8 + 8.
  ASSERT_EQ(length, 118);
  std::vector<BYTE> p(packet.get(), packet.get() + length);
  EXPECT_EQ(kr::test::GetLe16(p, 16), 2);
  EXPECT_EQ(kr::test::GetLe16(p, 18), 52);
  EXPECT_EQ(kr::test::GetLe16(p, 20), 44);
  EXPECT_EQ(kr::test::GetLe16(p, 22), 0x0201);
  EXPECT_EQ(kr::test::GetLe16(p, 22 + 16), 3);
  EXPECT_EQ(kr::test::GetLe16(p, 74), 0x0A01);
  EXPECT_EQ(kr::test::GetLe16(p, 74 + 16), 2);
  // Of the two spellings that differ only in case, the first one given is kept, so the distinct
  // list equals the first 16 bytes of the input.
  EXPECT_EQ(memcmp(p.data() + 74 + 20, codes, 16), 0);

  for (ZetDelphiCommand bad : {ZetDelphiCommand{0, nullptr, 3, 0}, ZetDelphiCommand{0, codes, 0, 0}}) {
    // Starts at a value other than zero so that the check proves the builder resets the length
    // when it refuses a record.
    length = 99;
    EXPECT_EQ(CommBuildRealTimePacket(&bad, &length), nullptr);
    EXPECT_EQ(length, 0);
  }
  EXPECT_EQ(CommBuildRealTimePacket(nullptr, &length), nullptr);
}

TEST(OutsidePackets, CommandRecordAnswers) {
  CodeInfo codes[] = {Code(0x1101, "600000")};
  // The answers tell two kinds of failure apart. A command that is unknown, or a code list lacking
  // its count or handle, gives -1; missing data, a send of no length and a handle value that
  // belongs to no connection give 0.
  struct {
    const char* name;
    ZetDelphiCommand rec;
    int result;
  } cases[] = {
      {"no data", {OUTSIDE_OP_CODES, nullptr, 1, 5}, 0},
      {"unknown command", {0x0301, codes, 1, 5}, -1},
      {"codes without a count", {OUTSIDE_OP_CODES, codes, 0, 5}, -1},
      {"codes without a handle", {OUTSIDE_OP_PUSH_CODES, codes, 1, 0}, -1},
      {"codes on a value that is no handle", {OUTSIDE_OP_CODES, codes, 1, 0x7FFFFFF0}, 0},
      {"send without a length", {OUTSIDE_OP_SEND, codes, 0, 5}, 0},
      {"send on a value that is no handle", {0x10101, codes, 8, 0x7FFFFFF0}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZetDelphiConnect(&c.rec), c.result);
  }
  EXPECT_EQ(ZetDelphiConnect(nullptr), 0);
  EXPECT_EQ(Zet_QZN(1, 2, 3), 0);
  char buf[8];
  EXPECT_EQ(QZNReadRecvData(0x7FFFFFF0, buf, sizeof buf), 0);
}

// Only the part after the last backslash, slash or colon is used as the name, so a path given by
// the outside program cannot lead out of the folder.
TEST(OutsideLog, FailureFileStaysInTheLibrarysLogFolder) {
  CString folder = CKqFilePath::GetPath(4) + "Commlink\\";
  EXPECT_EQ(CommOutsideLogPath("fail.txt", 8), folder + "fail.txt");
  EXPECT_EQ(CommOutsideLogPath("..\\..\\etc\\fail.txt", 18), folder + "fail.txt");
  EXPECT_EQ(CommOutsideLogPath("/tmp/x/fail.txt", 15), folder + "fail.txt");
  EXPECT_EQ(CommOutsideLogPath("C:fail.txt", 10), folder + "fail.txt");
  // When no usable name is left the path is empty. The length here includes the terminator, unlike
  // the calls above, so both ways of counting are accepted.
  for (const char* bad : {"..", "dir\\", "", "C:\\"}) EXPECT_EQ(CommOutsideLogPath(bad, (int)strlen(bad) + 1), "");
  // The length bounds the name; no terminator needed.
  EXPECT_EQ(CommOutsideLogPath("abcdef", 3), folder + "abc");
}

class OutsideSignals : public ::testing::Test {
 protected:
  // Sockets must be set up before a connect; a failed assertion here keeps the test body from
  // running.
  void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }
};

TEST_F(OutsideSignals, FailureTextIsReadBackThenTheCloseIsSignalled) {
  ProxyServer refusing(ProxyServer::Kind::Socks);
  refusing.SetMode(ProxyServer::Mode::Refuse);
  // The case that writes the failure file has to stay last, because the cases before it assert
  // that the file does not exist.
  struct {
    const char* name;
    bool proxy;
    WORD options;
    std::string expect;  // start of the failure text
  } cases[] = {
      {"no server", false, COMM_OPT_OUTSIDE, "连接站点失败"},
      {"proxy refuses", true, COMM_OPT_OUTSIDE, "SOCKS代理服务器拒绝提供代理服务."},
      {"with the failure file", false, COMM_OPT_OUTSIDE | COMM_OPT_OUTSIDE_FILE, "连接站点失败"},
  };
  const char init[] = "..\\outside_fail.txt";
  CString logFile = CommOutsideLogPath(init, sizeof init);
  // Removes what an earlier run may have left, which would break the first case.
  DeleteFile(logFile);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutsideWindow win;
    kr::test::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    // In the proxy case the target port does not matter: the proxy refuses, so the target is not
    // reached.
    uint16_t port = c.proxy ? 9 : refused.Port();
    win.handle = QZNConnect("127.0.0.1", port, c.options, win.hwnd(), FALSE, nullptr, nullptr,
                            c.proxy ? "127.0.0.1" : nullptr, c.proxy ? refusing.Port() : 0, COMM_PROXY_SOCKS4, init,
                            sizeof init);
    ASSERT_NE(win.handle, 0u);
    // The close is the last signal, so once it is there the failure must be there too, and the
    // count can be checked exactly.
    ASSERT_TRUE(PumpUntil([&] { return win.Has(3); }, 10000));
    ASSERT_EQ(win.signals.size(), 2u);
    EXPECT_EQ(win.signals[0].offset, 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text may go on with details.
    EXPECT_EQ(win.signals[0].text.rfind(c.expect, 0), 0u) << win.signals[0].text;
    EXPECT_EQ((size_t)win.signals[0].lParam, win.signals[0].text.size());
    EXPECT_EQ(win.signals[1].offset, 3u);
    EXPECT_EQ(win.signals[1].lParam, 0);
    if (c.options & COMM_OPT_OUTSIDE_FILE) {
      CFile file;
      ASSERT_TRUE(file.Open(logFile, CFile::modeRead));
      std::string got((size_t)file.GetLength(), '\0');
      file.Read(got.data(), (UINT)got.size());
      EXPECT_EQ(got, win.signals[0].text);
    } else {
      EXPECT_FALSE(CFile().Open(logFile, CFile::modeRead));
    }
    Release(win.handle);
  }
}

// With initial data the connect logs in as every connect does: the shared settings'
// user and password (the entry has no fields for its own).
TEST_F(OutsideSignals, ConnectWithInitialDataLogsInWithTheSharedUser) {
  commtest::ScopedSharedUser user("shared", "pw");
  QuotePeer peer;
  peer.SetLoginAnswer(kr::commtest::LoginAnswer(false));
  OutsideWindow win;
  const char init[] = "x.txt";
  win.handle = QZNConnect("127.0.0.1", peer.Port(), COMM_OPT_OUTSIDE, win.hwnd(), FALSE, nullptr, nullptr, nullptr, 0,
                          0, init, sizeof init);
  ASSERT_NE(win.handle, 0u);
  ASSERT_TRUE(PumpUntil([&] { return ZetIsConnect(win.handle) == 1; }, 10000));
  ASSERT_EQ(peer.Logins().size(), 1u);
  // The whole login packet is compared, so a wrong user, password or flag would show.
  EXPECT_EQ(peer.Logins()[0], CommBuildLogin148(0, false, "shared", "pw"));
  Release(win.handle);
}

TEST_F(OutsideSignals, ProxyWithoutAPortIsNotUsed) {
  QuotePeer peer;
  OutsideWindow win;
  const char init[] = "HELLO";
  // A proxy host and type are given but port 0, so the connect has to go straight to the peer. The
  // length 5 leaves out the terminator, which is why exactly five bytes are expected.
  win.handle = QZNConnect("127.0.0.1", peer.Port(), COMM_OPT_RAW | COMM_OPT_OUTSIDE | COMM_OPT_INITDATA, win.hwnd(),
                          FALSE, "u", "p", "127.0.0.1", 0, COMM_PROXY_SOCKS5, init, 5);
  ASSERT_NE(win.handle, 0u);
  // Ready without a login: the signal with the message id itself, and the data sent.
  ASSERT_TRUE(PumpUntil([&] { return win.Has(0) && peer.BytesReceived() == 5; }, 10000));
  EXPECT_EQ(peer.RawReceived(), "HELLO");
  EXPECT_FALSE(win.Has(2));
  // The command record sends on the handle.
  ZetDelphiCommand send{OUTSIDE_OP_SEND, "MORE", 4, win.handle};
  EXPECT_EQ(ZetDelphiConnect(&send), 1);
  ASSERT_TRUE(PumpUntil([&] { return peer.BytesReceived() == 9; }, 10000));
  EXPECT_EQ(peer.RawReceived(), "HELLOMORE");
  Release(win.handle);
  EXPECT_TRUE(win.Has(3));
}

TEST_F(OutsideSignals, CommandRecordConnectsThenSendsCodeRequests) {
  QuotePeer peer;
  peer.SetLoginAnswer(kr::commtest::LoginAnswer(false));
  OutsideWindow win;
  OutsideConnectRecord rec{};
  strcpy(rec.m_szHost, "127.0.0.1");
  rec.m_nPort = peer.Port();
  strcpy(rec.m_szUser, "trader");
  strcpy(rec.m_szPassword, "secret-pw");
  // The record holds the window as a 32-bit value, so the handle is narrowed on the way in.
  rec.m_hClientWnd = (uint32_t)(uintptr_t)win.hwnd();
  rec.m_wOptions = COMM_OPT_OWNUSER;
  rec.m_dwServerType = 258;
  // Emptied first so that the check after the connect sees only what this call showed.
  kr::UiScript::ClearLog();
  ZetDelphiCommand connect{OUTSIDE_CMD_CONNECT, &rec, (int)sizeof rec, 0};
  ASSERT_EQ(ZetDelphiConnect(&connect), 1);
  ASSERT_NE(rec.m_hHandle, 0u);
  // Nothing modal stops the outside program's thread.
  EXPECT_TRUE(kr::UiScript::LogLines().empty());
  ASSERT_TRUE(PumpUntil([&] { return ZetIsConnect(rec.m_hHandle) == 1; }, 10000));
  ASSERT_EQ(peer.Logins().size(), 1u);

  // The repeated code makes the two requests differ: the list as given has three entries, the
  // distinct list two.
  CodeInfo codes[] = {Code(0x1101, "600000"), Code(0x1101, "600000"), Code(0x1201, "000001")};
  ZetDelphiCommand push{OUTSIDE_OP_PUSH_CODES, codes, 3, rec.m_hHandle};
  EXPECT_EQ(ZetDelphiConnect(&push), 1);
  ZetDelphiCommand quotes{OUTSIDE_OP_CODES, codes, 3, rec.m_hHandle};
  EXPECT_EQ(ZetDelphiConnect(&quotes), 1);
  ASSERT_TRUE(PumpUntil([&] { return peer.Requests().size() == 2; }, 10000));
  EXPECT_EQ(peer.Requests()[0].size(), 72u);
  // The same sum as for the packet built directly: head and count, two lengths, the list of three
  // and the distinct list of two, 118 bytes.
  EXPECT_EQ(peer.Requests()[1].size(), 18u + 4 + 52 + 44);
  Release(rec.m_hHandle);

  // A host that fills its field has run into the port: refused before anything shows.
  memset(rec.m_szHost, 'h', sizeof rec.m_szHost);
  rec.m_hHandle = 77;
  kr::UiScript::ClearLog();
  EXPECT_EQ(ZetDelphiConnect(&connect), 0);
  EXPECT_TRUE(kr::UiScript::LogLines().empty());
}
