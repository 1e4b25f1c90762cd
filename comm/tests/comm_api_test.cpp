// The exported interface: the handle table and its last-error texts, connections
// through the exports to the scripted peer, releases from inside a notification, the
// binding of the system services library against this very library, and the module's
// start-up (profiles, forwarding switch, exchange time).
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "CommApi.h"
#include "CommModule.h"
#include "CommunicationDllConnect.h"
#include "GlobalData.h"
#include "KqFilePath.h"
#include "LoginRecords.h"
#include "OutsideClient.h"
#include "ProxyRecords.h"
#include "ProxyServer.h"
#include "QuotePeer.h"
#include "comm_test_support.h"
#include "kr_test_support.h"

using commtest::ClientWindow;
using commtest::PumpFor;
using commtest::PumpUntil;
using kr::commtest::LoginAnswer;
using kr::commtest::Payload;
using kr::commtest::ProxyServer;
using kr::commtest::QuotePeer;

namespace {

std::string LastError() {
  char buf[64] = {};
  if (!ZetGetLastError(buf, sizeof buf)) return "<none>";
  return buf;
}

// A connect record for the peer, its handle slot pointing at *pHandle.
DqtConnectParam Record(const QuotePeer& peer, HWND hClient, DWORD* pHandle, WORD options) {
  DqtConnectParam p{};
  strcpy(p.m_szServerAddr, "127.0.0.1");
  p.m_nPort = peer.Port();
  p.m_nCommType = options;
  p.m_hNotifyWnd = (DWORD)(UINT_PTR)hClient;
  p.m_nLoginCode = 258;
  strcpy(p.m_szUserName, "trader");
  strcpy(p.m_szPassword, "pw");
  p.m_dwHandleSlot = DqtAddressToId(pHandle);
  return p;
}

class CommApi : public ::testing::Test {
 protected:
  void TearDown() override {
    CommGetCommunication().ReleaseAll();
    for (DWORD id : ids_) DqtReleaseAddressId(id);
  }
  // Connects through ZetConnect and waits until the login answer made it ready.
  DWORD ConnectReady(ClientWindow& client, WORD options = COMM_OPT_OWNUSER | COMM_OPT_INFLATE) {
    peer.SetLoginAnswer(LoginAnswer(false));
    DqtConnectParam p = Record(peer, client.hwnd(), &handle_, options);
    ids_.push_back(p.m_dwHandleSlot);
    EXPECT_EQ(ZetConnect(&p), 1);
    DWORD h = handle_;
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(PumpUntil([&] { return ZetGetConnectStatus(h, 0) != COMM_STATE_CONNECTING &&
                                       ZetGetConnectStatus(h, 0) != COMM_STATE_CONNECTED; }));
    EXPECT_EQ(ZetIsConnect(h), 1);
    return h;
  }

  QuotePeer peer;
  DWORD handle_ = 0;
  std::vector<DWORD> ids_;
};

}  // namespace

TEST_F(CommApi, UnknownHandlesFailWithTheirTexts) {
  const DWORD bogus = 0x7777;
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
    const char* text;  // null: the last error is left as it was
  } cases[] = {
      {"IsConnect", [&] { return ZetIsConnect(bogus); }, 0, kCommErrBadHandle},
      {"Disconnect", [&] { return ZetDisconnect(bogus); }, 0, kCommErrBadHandle},
      {"SendData", [&] { return ZetSendData(bogus, "ab", 2); }, 0, kCommErrBadHandle},
      {"SendData keep-alive", [&] { return ZetSendData(bogus, nullptr, -1); }, 0, kCommErrBadHandle},
      {"GetConnectStatus", [&] { return ZetGetConnectStatus(bogus, 0); }, -1, nullptr},
      {"SendFile", [&] { return ZetSendFile(bogus, nullptr); }, 0, nullptr},
      {"SetCommOptions on a handle", [&] { return ZetSetCommOptions(0, nullptr, bogus, 0, nullptr); }, 0, nullptr},
      {"ZetConnect without host", [&] {
         DqtConnectParam p{};
         p.m_nPort = 80;
         return ZetConnect(&p);
       }, 0, nullptr},
      {"ZetConnect with port 0", [&] {
         DqtConnectParam p{};
         strcpy(p.m_szServerAddr, "127.0.0.1");
         return ZetConnect(&p);
       }, 0, nullptr},
  };
  for (auto& c : cases) {
    CommGetCommunication().SetLastErrorText("earlier");
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(LastError(), c.text ? c.text : "earlier") << c.name;
  }
  ZetCommInit("", nullptr);
  EXPECT_EQ(LastError(), "<none>");
}

TEST_F(CommApi, LastErrorIsCopiedWithinTheBuffer) {
  CommGetCommunication().SetLastErrorText(kCommErrBadHandle);
  struct Case {
    int size;
    int result;
    std::string expected;  // buffer contents up to the first zero
  } cases[] = {
      {0, 1, "untouched"},
      {-3, 1, "untouched"},
      {1, 1, ""},
      {5, 1, std::string(kCommErrBadHandle, 4)},
      {64, 1, kCommErrBadHandle},
  };
  for (auto& c : cases) {
    char buf[64];
    strcpy(buf, "untouched");
    EXPECT_EQ(ZetGetLastError(buf, c.size), c.result) << c.size;
    EXPECT_EQ(std::string(buf), c.expected) << c.size;
    // Nothing past the given size is written.
    if (c.size > 0 && c.size < (int)sizeof buf - 1) {
      EXPECT_EQ(buf[c.size], std::string("untouched")[c.size]);
    }
  }
  EXPECT_EQ(ZetGetLastError(nullptr, 10), 1);
  CommGetCommunication().SetLastErrorText("");
  char buf[8] = "keep";
  EXPECT_EQ(ZetGetLastError(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "keep");
}

TEST_F(CommApi, ConnectSendAndDisconnectThroughTheExports) {
  std::string request = Payload(0x0201, 40), answer = Payload(0x0201, 300, 7);
  peer.AddAnswer(0x0201, answer, /*compress=*/true);
  peer.SetLoginAnswer(LoginAnswer(false));
  ClientWindow client;
  DWORD h = 0;
  DqtConnectParam p = Record(peer, client.hwnd(), &h, COMM_OPT_OWNUSER | COMM_OPT_INFLATE);
  ids_.push_back(p.m_dwHandleSlot);
  // The handle is in the caller's variable by the time the first record arrives.
  DWORD hDuringFirst = 0;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (!hDuringFirst) hDuringFirst = h == r->m_hHandle ? h : 1;
    return 0;
  };
  ASSERT_EQ(ZetConnect(&p), 1);
  client.onRecord = nullptr;
  EXPECT_EQ(hDuringFirst, h);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(LastError(), "<none>");
  // Still connecting: not ready for data.
  EXPECT_EQ(ZetGetConnectStatus(h, 0), (int)COMM_STATE_CONNECTING);
  EXPECT_EQ(ZetSendData(h, request.data(), (int)request.size()), 0);
  EXPECT_EQ(LastError(), kCommErrBroken);
  EXPECT_EQ(ZetIsConnect(h), 0);

  ASSERT_TRUE(PumpUntil([&] { return ZetIsConnect(h) == 1; }));
  EXPECT_EQ(ZetGetConnectStatus(h, 0), (int)COMM_STATE_READY);
  // The login carried the record's own user under option 0x800.
  ASSERT_EQ(peer.Logins().size(), 1u);
  EXPECT_EQ(peer.Logins()[0].size(), 148u);
  EXPECT_EQ(peer.Logins()[0].substr(20, 7), std::string("trader\0", 7));

  char buf[8] = "keep";
  EXPECT_EQ(ZetSendData(h, request.data(), (int)request.size()), 1);
  EXPECT_EQ(ZetGetLastError(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "keep");
  EXPECT_EQ(ZetSendData(h, nullptr, -1), 1);  // keep-alive
  ASSERT_TRUE(PumpUntil([&] { return client.Received().size() == 1; }));
  EXPECT_EQ(client.Received()[0], answer);
  for (auto& r : client.records) EXPECT_EQ(r.handle, h);

  EXPECT_EQ(ZetDisconnect(h), 0);
  EXPECT_EQ(LastError(), "<none>");
  EXPECT_EQ(ZetGetConnectStatus(h, 0), -1);
  EXPECT_EQ(CommGetCommunication().HandleCount(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  EXPECT_EQ(client.Of(COMM_EVENT_CLOSED)[0].sub, 0u);

  // A refused connection is not an export failure: it comes as records.
  DWORD h2 = 0;
  DqtConnectParam q = Record(peer, client.hwnd(), &h2, COMM_OPT_OWNUSER);
  ids_.push_back(q.m_dwHandleSlot);
  q.m_nPort = 1;  // nothing listens there
  ASSERT_EQ(ZetConnect(&q), 1);
  ASSERT_TRUE(PumpUntil([&] { return ZetGetConnectStatus(h2, 0) == (int)COMM_STATE_CLOSED; }));
  EXPECT_FALSE(client.Of(COMM_EVENT_FAILURE, COMM_FAIL_CONNECT).empty());
  EXPECT_EQ(ZetSendFile(h2, nullptr), 0);
  EXPECT_EQ(ZetGetConnectStatus(h2, 0), -1);
}

TEST_F(CommApi, UserFromTheSharedSettingsWithoutOption800) {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  DqtCommonalityInfo saved = info;
  strcpy(info.m_szCommonUser, "shared");
  ClientWindow client;
  DWORD h = ConnectReady(client, COMM_OPT_INFLATE);
  info = saved;
  ASSERT_EQ(peer.Logins().size(), 1u);
  EXPECT_EQ(peer.Logins()[0].substr(20, 7), std::string("shared\0", 7));
  EXPECT_EQ(ZetSendFile(h, nullptr), 0);
}

TEST_F(CommApi, ProxyFromTheSharedSettings) {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  DqtCommonalityInfo saved = info;
  ProxyServer proxy(ProxyServer::Kind::Socks);
  proxy.RequireLogin("pu", "pp");
  info.m_cUseProxy = 1;
  strcpy(info.m_proxy.m_szUser, "pu");
  strcpy(info.m_proxy.m_szPwd, "pp");
  strcpy(info.m_proxy.m_szAddr, "127.0.0.1");
  info.m_proxy.m_nPort = proxy.Port();
  info.m_proxy.m_nType = COMM_PROXY_SOCKS5;
  ClientWindow client;
  DWORD h = ConnectReady(client);
  info = saved;
  ASSERT_EQ(proxy.Handshakes().size(), 1u);
  // Greeting offering the login, then the login itself.
  EXPECT_EQ(proxy.Handshakes()[0].substr(0, 11), std::string("\x05\x02\x02\x00\x01\x02pu\x02pp", 11));
  EXPECT_EQ(ZetSendFile(h, nullptr), 0);
}

TEST_F(CommApi, UnloadReleasesEveryConnection) {
  ClientWindow client;
  DWORD h = ConnectReady(client);
  CommGetApp().ExitInstance();
  EXPECT_EQ(CommGetCommunication().HandleCount(), 0u);
  EXPECT_EQ(ZetGetConnectStatus(h, 0), -1);
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  // Not started: no connection opens.
  DWORD h2 = 0;
  DqtConnectParam p = Record(peer, client.hwnd(), &h2, COMM_OPT_OWNUSER);
  ids_.push_back(p.m_dwHandleSlot);
  EXPECT_EQ(ZetConnect(&p), 0);
  EXPECT_EQ(h2, 0u);
  ASSERT_TRUE(CommGetApp().InitInstance());
}

namespace {
// A phone book of one entry and at most one active connection, in place of the
// platform's remote-access functions.
struct FakeRas {
  static inline std::string entry = "Dial Line";
  static inline HRASCONN active = nullptr;  // an active connection of the entry
  static inline RASCONNSTATE state = RASCS_Connected;
  static inline std::vector<HRASCONN> hungUp;
  static inline int savedRemovePassword = -1;

  static DWORD EnumEntries(LPCSTR, LPCSTR, LPRASENTRYNAMEA names, LPDWORD cb, LPDWORD n) {
    strcpy(names[0].szEntryName, entry.c_str());
    *cb = sizeof names[0];
    *n = 1;
    return 0;
  }
  static DWORD GetParams(LPCSTR, LPRASDIALPARAMSA, LPBOOL pw) { return *pw = TRUE, 0; }
  static DWORD SetParams(LPCSTR, LPRASDIALPARAMSA, BOOL remove) { return savedRemovePassword = remove, 0; }
  static DWORD HangUp(HRASCONN h) {
    hungUp.push_back(h);
    if (h == active) active = nullptr;
    return 0;
  }
  static DWORD EnumConnections(LPRASCONNA conns, LPDWORD, LPDWORD n) {
    *n = active ? 1 : 0;
    if (active) {
      conns[0].hrasconn = active;
      strcpy(conns[0].szEntryName, entry.c_str());
    }
    return 0;
  }
  static DWORD Status(HRASCONN h, LPRASCONNSTATUSA st) {
    st->rasconnstate = h == active ? state : RASCS_Disconnected;
    return 0;
  }
  static void Install() {
    g_RasAPI.m_pfn[0] = (FARPROC)&EnumEntries;
    g_RasAPI.m_pfn[1] = (FARPROC)&GetParams;
    g_RasAPI.m_pfn[2] = (FARPROC)&SetParams;
    g_RasAPI.m_pfn[3] = (FARPROC)&Status;  // dialling is the status window's work
    g_RasAPI.m_pfn[4] = (FARPROC)&HangUp;
    g_RasAPI.m_pfn[5] = (FARPROC)&Status;
    g_RasAPI.m_pfn[6] = (FARPROC)&EnumConnections;
    g_RasAPI.m_pfn[7] = (FARPROC)&Status;
  }
};
}  // namespace

TEST_F(CommApi, DialUpBeforeTheConnection) {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  DqtCommonalityInfo saved = info;
  info.m_cUseDial = 1;
  strcpy(info.m_szDialEntry, "  dial line ");
  FakeRas::Install();
  static int paramCalls = 0, statusCalls = 0, closeCalls = 0;
  static int paramAnswer = 1;
  CommWindowHooks hooks;
  hooks.pfnDialParams = [](HWND, RASDIALPARAMSA* p, BOOL* save) {
    ++paramCalls;
    EXPECT_STREQ(p->szEntryName, "Dial Line");  // as the phone book spells it
    *save = FALSE;
    return paramAnswer;
  };
  hooks.pfnDialStatus = [](HWND, RASDIALPARAMSA*) {
    ++statusCalls;
    FakeRas::active = (HRASCONN)(UINT_PTR)0x55;
    FakeRas::state = RASCS_Connected;
    return FakeRas::active;
  };
  hooks.pfnDialClose = [](HWND) { return ++closeCalls, 1; };
  CKqCommunication::SetWindowHooks(hooks);
  ClientWindow client;

  // Already connected through the entry: no windows.
  FakeRas::active = (HRASCONN)(UINT_PTR)0x11;
  DWORD h = ConnectReady(client);
  EXPECT_EQ(paramCalls, 0);
  EXPECT_EQ(ZetDisconnect(h), 0);
  EXPECT_EQ(closeCalls, 0);  // not dialled by this library

  // A connection of the entry in another state is hung up; the user cancels the dial.
  FakeRas::state = RASCS_Disconnected;
  DWORD h2 = 0;
  DqtConnectParam p = Record(peer, client.hwnd(), &h2, COMM_OPT_OWNUSER);
  ids_.push_back(p.m_dwHandleSlot);
  paramAnswer = 0;
  EXPECT_EQ(ZetConnect(&p), 0);
  EXPECT_EQ(FakeRas::hungUp, std::vector<HRASCONN>{(HRASCONN)(UINT_PTR)0x11});
  EXPECT_EQ(paramCalls, 1);
  EXPECT_EQ(statusCalls, 0);
  EXPECT_EQ(h2, 0u);

  // Dialled here: the password is not kept, and the disconnect offers to hang up.
  paramAnswer = 1;
  h = ConnectReady(client);
  EXPECT_EQ(statusCalls, 1);
  EXPECT_EQ(FakeRas::savedRemovePassword, 1);
  EXPECT_EQ(ZetDisconnect(h), 0);
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(FakeRas::hungUp.back(), (HRASCONN)(UINT_PTR)0x55);

  // An entry the phone book does not have: straight out over the network.
  strcpy(info.m_szDialEntry, "other");
  h = ConnectReady(client);
  EXPECT_EQ(paramCalls, 2);
  ZetSendFile(h, nullptr);

  info = saved;
  CKqCommunication::SetWindowHooks(CommDefaultWindowHooks());
  memset(&g_RasAPI, 0, sizeof g_RasAPI);
}

// An outside client's connect with initial data and the system-settings flag asks the
// platform's settings whether to dial up, as a connect through those settings does; with
// the flag clear it never dials.
TEST_F(CommApi, AnOutsideConnectOnTheSystemSettingsAsksToDialUp) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1, zero = 0;
  RegSetValueExA(key, "EnableAutodial", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  RegSetValueExA(key, "NoNetAutodial", 0, REG_DWORD, (const BYTE*)&zero, sizeof zero);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "RemoteAccess", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "InternetProfile", 0, REG_SZ, (const BYTE*)"Dial Line", 10);
  RegCloseKey(key);
  FakeRas::Install();
  FakeRas::active = nullptr;
  static int paramCalls = 0;
  CommWindowHooks hooks;
  hooks.pfnDialParams = [](HWND, RASDIALPARAMSA* p, BOOL*) {
    ++paramCalls;
    EXPECT_STREQ(p->szEntryName, "Dial Line");
    return 0;  // the user cancels the dial
  };
  hooks.pfnDialStatus = [](HWND, RASDIALPARAMSA*) -> HRASCONN { return nullptr; };
  CKqCommunication::SetWindowHooks(hooks);
  ClientWindow client;
  const char init[] = "HELLO";
  EXPECT_EQ(QZNConnect("127.0.0.1", peer.Port(), COMM_OPT_RAW | COMM_OPT_OUTSIDE | COMM_OPT_INITDATA, client.hwnd(),
                       TRUE, nullptr, nullptr, nullptr, 0, 0, init, 5),
            0u)
      << "cancelled at the dial-up question";
  EXPECT_EQ(paramCalls, 1);
  DWORD h = QZNConnect("127.0.0.1", peer.Port(), COMM_OPT_RAW | COMM_OPT_OUTSIDE | COMM_OPT_INITDATA, client.hwnd(),
                       FALSE, nullptr, nullptr, nullptr, 0, 0, init, 5);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(paramCalls, 1) << "no question without the flag";
  if (h) ZetSendFile(h, nullptr);
  CKqCommunication::SetWindowHooks(CommDefaultWindowHooks());
  memset(&g_RasAPI, 0, sizeof g_RasAPI);
  RegDeleteKeyA(HKEY_CURRENT_USER, "RemoteAccess");
}

TEST_F(CommApi, DisconnectInsideANotificationIsDeferredAndKeepsTheHandle) {
  ClientWindow client;
  DWORD h = ConnectReady(client);
  int deferred = -1, statusDuring = -2;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent == COMM_EVENT_RECEIVE && ((const CommNotifyData*)r)->m_dwSubKind == COMM_PART_DONE) {
      deferred = ZetDisconnect(h);
      statusDuring = ZetGetConnectStatus(h, 0);
    }
    return 0;
  };
  peer.SendFrames({"\x07\x07" "first", "\x07\x07" "second"});
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  client.onRecord = nullptr;
  EXPECT_EQ(deferred, 1);
  EXPECT_EQ(statusDuring, (int)COMM_STATE_READY);
  EXPECT_EQ(client.Received().size(), 1u);
  // Closed, but the handle stays until it is released; a second release does nothing.
  EXPECT_EQ(ZetGetConnectStatus(h, 0), (int)COMM_STATE_CLOSED);
  EXPECT_EQ(ZetSendData(h, "x", 1), 0);
  EXPECT_EQ(LastError(), kCommErrBroken);
  EXPECT_EQ(ZetSendFile(h, nullptr), 0);
  EXPECT_EQ(ZetGetConnectStatus(h, 0), -1);
  EXPECT_EQ(ZetSendFile(h, nullptr), 0);
  EXPECT_EQ(CommGetCommunication().HandleCount(), 0u);
}

TEST_F(CommApi, ReleaseInsideANotificationDestroysTheSessionAfterItReturns) {
  ClientWindow client;
  DWORD h = ConnectReady(client);
  int statusAfterRelease = 0;
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent == COMM_EVENT_RECEIVE && ((const CommNotifyData*)r)->m_dwSubKind == COMM_PART_DONE) {
      EXPECT_EQ(ZetSendFile(h, nullptr), 0);
      statusAfterRelease = ZetGetConnectStatus(h, 0);
      // The record being handled is still whole.
      EXPECT_EQ(((const CommNotifyData*)r)->m_dwTotal, 7u);
    }
    return 0;
  };
  peer.SendFrames({"\x07\x07" "first", "\x07\x07" "second"});
  ASSERT_TRUE(PumpUntil([&] { return !client.Of(COMM_EVENT_CLOSED).empty(); }));
  client.onRecord = nullptr;
  EXPECT_EQ(statusAfterRelease, -1);
  EXPECT_EQ(client.Received().size(), 1u);
  // The next export destroys what was left over.
  EXPECT_EQ(ZetIsConnect(h), 0);
  EXPECT_EQ(LastError(), kCommErrBadHandle);

  // Released from inside the very first record, while the connect call is on the stack.
  QuotePeer other;
  other.SetLoginAnswer(LoginAnswer(false));
  DWORD h2 = 0;
  DqtConnectParam p = Record(other, client.hwnd(), &h2, COMM_OPT_OWNUSER);
  ids_.push_back(p.m_dwHandleSlot);
  client.onRecord = [&](const CommNotifyRecord* r) -> LRESULT {
    if (r->m_dwEvent == COMM_EVENT_CONNECTING) ZetSendFile(r->m_hHandle, nullptr);
    return 0;
  };
  EXPECT_EQ(ZetConnect(&p), 1);
  client.onRecord = nullptr;
  EXPECT_EQ(ZetGetConnectStatus(h2, 0), -1);
  PumpFor(100);
  EXPECT_EQ(CommGetCommunication().HandleCount(), 0u);
}

TEST_F(CommApi, CookieRecordCarriesTheCallersCookie) {
  CommLoginSettings saved = CommGetLoginSettings();
  CommLoginSettings forwarding = saved;
  forwarding.bForwarding = TRUE;
  forwarding.strAccount = "12345";
  CommSetLoginSettings(forwarding);

  peer.SetLoginAnswer(LoginAnswer(false));
  ClientWindow client;
  DWORD h = 0;
  DqtConnectParam p = Record(peer, client.hwnd(), &h, COMM_OPT_OWNUSER);
  ids_.push_back(p.m_dwHandleSlot);
  std::string cookie = "cookie-bytes\x01\x02";
  std::string copy = cookie;
  p.m_nCookieLen = (short)cookie.size();
  p.m_dwCookie = DqtAddressToId(copy.data());
  ids_.push_back(p.m_dwCookie);
  ASSERT_EQ(ZetConnect(&p), 1);
  // The caller's bytes may change once the call has returned.
  copy.assign(copy.size(), 'X');
  ASSERT_TRUE(PumpUntil([&] { return !peer.Logins().empty(); }));
  CommSetLoginSettings(saved);
  std::string login = peer.Logins()[0];
  EXPECT_NE(login.find("account=12345\n"), std::string::npos);
  EXPECT_NE(login.find(cookie), std::string::npos);
  ZetSendFile(h, nullptr);
}

TEST_F(CommApi, OptionCalls) {
  ClientWindow client;
  DWORD h = ConnectReady(client);
  // A handle in the window argument passes the code to the connection.
  EXPECT_EQ(ZetSetCommOptions(0, nullptr, h, 7, nullptr), 1);
  DqtConnectParam rec{};
  CKqCommunication::SetWindowHooks(CommWindowHooks{});
  struct Case {
    int code;
    int result;
  } cases[] = {
      {0x04, 0},   // reload the shared settings
      {0x100, 0},  // only the low byte counts
      {0x01, 0},   // login sheet: none installed
      {0x02, 0},   // settings sheet: none installed
  };
  for (auto& c : cases) EXPECT_EQ(ZetSetCommOptions(1, &rec, 0, c.code, &rec), c.result) << c.code;

  static int calls = 0;
  CommWindowHooks hooks;
  hooks.pfnLoginSheet = [](HWND, DqtConnectParam*) { return ++calls, 1; };
  hooks.pfnServerTest = [](HWND) { return ++calls, 0; };
  CKqCommunication::SetWindowHooks(hooks);
  EXPECT_EQ(ZetSetCommOptions(1, &rec, (DWORD)(UINT_PTR)client.hwnd(), 0x01, &rec), 1);
  EXPECT_EQ(ZetSetCommOptions(1, &rec, 0, 0x09, &rec), 1);  // 0x08 before 0x01
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(CommGetCommunication().GetRememberedWindow(), client.hwnd());

  // Code 5 with the array of handle, flag and owner, passed by id.
  static DWORD seenHandle = 0;
  static DWORD* seenFlag = nullptr;
  hooks.pfnStatusWindow = [](DWORD hConnect, DWORD* pFlag, HWND) { return seenHandle = hConnect, seenFlag = pFlag, 1; };
  CKqCommunication::SetWindowHooks(hooks);
  DWORD flag = 0;
  DWORD array[3] = {h, DqtAddressToId(&flag), 0};
  DWORD arrayId = DqtAddressToId(array);
  ids_.push_back(array[1]);
  ids_.push_back(arrayId);
  EXPECT_EQ(ZetSetCommOptions(0, nullptr, arrayId, 5, nullptr), 1);
  EXPECT_EQ(seenHandle, h);
  EXPECT_EQ(seenFlag, &flag);
  EXPECT_EQ(ZetSetCommOptions(0, nullptr, 0x7777, 5, nullptr), 0);  // not an array's id
  CKqCommunication::SetWindowHooks(CommDefaultWindowHooks());
}

TEST_F(CommApi, SysbenchBindsEveryExportOfThisLibrary) {
  Dl_info info{};
  ASSERT_NE(dladdr((void*)&ZetConnect, &info), 0);
  CApiCommunication::SetLibraryName(info.dli_fname);
  peer.SetLoginAnswer(LoginAnswer(false));
  ClientWindow client;
  {
    CCommunicationDllConnect binding;
    EXPECT_EQ(CApiCommunication::IsFullyBound(), 1);
    binding.m_sParam = Record(peer, client.hwnd(), &handle_, COMM_OPT_OWNUSER | COMM_OPT_INFLATE);
    DqtReleaseAddressId(binding.m_sParam.m_dwHandleSlot);
    EXPECT_EQ(binding.DqtCommInit(""), 1);
    ASSERT_EQ(binding.DqtConnect(), 1);
    ASSERT_NE(binding.m_hConnect, 0u);
    DWORD h = binding.m_hConnect;
    ASSERT_TRUE(PumpUntil([&] { return binding.DqtIsConnect() == 1; }));
    EXPECT_EQ(binding.GetConnectStatus(0), (int)COMM_STATE_READY);
    std::string request = Payload(0x0301, 30);
    EXPECT_EQ(binding.DqtSendData(request.data(), (int)request.size()), 1);
    ASSERT_TRUE(PumpUntil([&] { return peer.Requests().size() == 1; }));
    EXPECT_EQ(peer.Requests()[0], request);
    // Through the binding to the library's export, on to the shared colours.
    void* const savedSource = globalData.m_pColorSource;
    int marker = 0;
    binding.SetControlColor(1, &marker);
    EXPECT_EQ(globalData.m_pColorSource, &marker);
    globalData.m_pColorSource = savedSource;
    EXPECT_EQ(binding.DqtDisconnect(), 0);
    EXPECT_EQ(binding.m_hConnect, 0u);
    EXPECT_EQ(ZetGetConnectStatus(h, 0), -1);
    EXPECT_EQ(binding.DqtGetLastError(nullptr, 0), 0);
  }
  CApiCommunication::SetLibraryName(nullptr);
}

// ---- the module's start-up ------------------------------------------------------------

namespace {
void WriteFile(const CString& path, const std::string& text) {
  CString native = path;
  native.Replace('\\', '/');
  std::ofstream(native, std::ios::binary) << text;
}
}  // namespace

TEST(CommModule, ProfilesAndForwardingSwitch) {
  CCommunicationDllApp& app = CommGetApp();
  CString folder = CKqFilePath::GetPath(4);
  EXPECT_EQ(app.GetProfileName(), folder + "Communication.ini");
  EXPECT_EQ(app.GetClientProfile(), folder + "Orchidra.ini");
  EXPECT_EQ(CString(app.m_pszProfileName), app.GetProfileName());

  struct Case {
    const char* orchidra;  // null: no file
    BOOL forwarding;
  } cases[] = {
      {nullptr, FALSE},
      {"[外部验证连接转发]\r\n外部验证连接转发=1\r\n", TRUE},
      {"[外部验证连接转发]\r\n外部验证连接转发=0\r\n", FALSE},
      {"[其他]\r\n外部验证连接转发=1\r\n", FALSE},
  };
  for (auto& c : cases) {
    CString path = app.GetClientProfile();
    if (c.orchidra)
      WriteFile(path, c.orchidra);
    else
      DeleteFile(path);
    app.LoadSettings();
    EXPECT_EQ(app.GetForwarding() != 0, c.forwarding != 0) << (c.orchidra ? c.orchidra : "none");
    EXPECT_EQ(CommGetLoginSettings().bForwarding, c.forwarding) << (c.orchidra ? c.orchidra : "none");
  }

  // The operator's login values come from the communication profile.
  WriteFile(app.GetProfileName(), "[登录设置]\r\n访问令牌=TOKEN123\r\n固定密码=0123\r\n账号=54321\r\n");
  app.LoadSettings();
  EXPECT_EQ(CommGetLoginSettings().strAccessToken, "TOKEN123");
  EXPECT_EQ(CommGetLoginSettings().strFixedPassword, "0123");
  EXPECT_EQ(CommGetLoginSettings().strAccount, "54321");
  // No shared record in the file: all zeros.
  DqtCommonalityInfo zero{};
  EXPECT_EQ(memcmp(&app.GetSharedInfo(), &zero, sizeof zero), 0);

  // ZetCommInit moves the library's settings access; an empty path changes nothing.
  CString other = folder + "Other.ini";
  EXPECT_EQ(ZetCommInit("", nullptr), 1);
  EXPECT_EQ(app.GetProfileName(), folder + "Communication.ini");
  EXPECT_EQ(ZetCommInit(other, nullptr), 1);
  EXPECT_EQ(app.GetProfileName(), other);
  EXPECT_EQ(CString(app.m_pszProfileName), other);
  // The program's application state is not the library's.
  EXPECT_EQ(CommModuleState()->m_pCurrentWinApp, (CWinApp*)&app);
  // The settings go back to the program folder's for the tests after this one.
  EXPECT_EQ(ZetCommInit(folder + "Communication.ini", nullptr), 1);
}

TEST(CommModule, LocalTimesAreExchangeTimeWhateverTheMachineSays) {
  if (getenv("KR_COMM_TZ_CHILD")) {
    // The machine said five hours west of Greenwich; the library set exchange time.
    time_t t = 0;
    struct tm out {};
    localtime_r(&t, &out);
    EXPECT_EQ(out.tm_hour, 8);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_EQ((st.wHour - utc.wHour + 24) % 24, 8);
    return;
  }
  std::string cmd = "KR_COMM_TZ_CHILD=1 TZ=EST5 '" + kr::test::SelfExecutable() +
                    "' --gtest_filter=CommModule.LocalTimesAreExchangeTimeWhateverTheMachineSays >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CommModule, FixedFieldExchangeWithAControl) {
  HWND hParent = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND hEdit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 100, 20, hParent, (HMENU)100, nullptr, nullptr);
  ASSERT_TRUE(hParent && hEdit);
  CWnd* pParent = CWnd::FromHandle(hParent);
  char buf[8];
  memcpy(buf, "ABCDEFGH", 8);  // fills the field: no zero
  CDataExchange show(pParent, FALSE);
  DDX_TextBuffer(&show, 100, buf, 8);
  char shown[32] = {};
  GetWindowTextA(hEdit, shown, sizeof shown);
  EXPECT_STREQ(shown, "ABCDEFGH");

  struct Case {
    const char* typed;
    std::string field;  // all 8 bytes afterwards
  } cases[] = {
      {"abc", std::string("abc\0EFGH", 8)},
      {"0123456789", "01234567"},
      {"", std::string("\0BCDEFGH", 8)},
      {"1234567行", std::string("1234567\0", 8)},  // the double-byte character does not fit
      {"123456行", "123456行"},
  };
  for (auto& c : cases) {
    memcpy(buf, "ABCDEFGH", 8);
    SetWindowTextA(hEdit, c.typed);
    CDataExchange take(pParent, TRUE);
    DDX_TextBuffer(&take, 100, buf, 8);
    EXPECT_EQ(std::string(buf, 8), c.field) << c.typed;
  }
  DestroyWindow(hParent);
}
