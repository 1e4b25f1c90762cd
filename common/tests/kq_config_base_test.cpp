/*
 * Exercises the settings layer against real profile files: binary values, encoded and sealed
 * passwords, typed server and proxy entries, the shared record, the older per-section scheme and
 * the system proxy lookup. Values go in through the writers and are checked either through the
 * readers or in the raw file text, which shows what a round trip alone would hide. ServerFile
 * cases share a starting layout but no state, because SetUp empties and refills the profile before
 * each one. The password cases at the end pair WriteAll with ReadAll over six places a password
 * can be kept, and OtherUser switches the configuration folder between the two.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kr/test/files.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/paths.h"

namespace {

using kr::test::Native;
using kr::test::FileText;

// Opening with trunc creates the file or empties a leftover from an earlier run. The unnamed
// stream closes at the end of the statement, so the profile functions find a closed, empty file.
CString FreshFile(const char* name) {
  CString path = CKqFilePath::GetPath(4) + name;
  std::ofstream(Native(path), std::ios::binary | std::ios::trunc);
  return path;
}

// Fields without a parameter, such as the login number and the user-added mark, stay zero through
// p{}. The strings must fit the record's fixed arrays with their terminator, as strcpy checks no
// length.
DqtConnectParam Entry(const char* name, const char* addr, WORD port, const char* user = "u", const char* pwd = "p") {
  DqtConnectParam p{};
  strcpy(p.m_szServerName, name);
  strcpy(p.m_szServerAddr, addr);
  strcpy(p.m_szUserName, user);
  strcpy(p.m_szPassword, pwd);
  p.m_nPort = port;
  return p;
}

// Derives only to point the inherited profile name at a test's own file. Instance calls without a
// file argument then work on it, while the static ones take the path each time.
class TestConfig : public CKqConfigBase {
 public:
  explicit TestConfig(const CString& file) { m_strProfileName = file; }
};

TEST(KqConfigBase, BinaryWritersAndTheOneDecoder) {
  CString file = FreshFile("bin.ini");
  const BYTE bytes[] = {0x41, 0xFF};
  ASSERT_TRUE(CKqConfigBase::WriteBinary("s", "signed", bytes, 2, file));
  TestConfig cfg(file);
  const BYTE ff = 0xFF;
  ASSERT_TRUE(cfg.ZetWriteProfileBinary("s", "unsigned", &ff, 1));
  std::string text = FileText(file);
  // Each byte becomes two letters counted from 'A', low half first: 0x41 gives 1 and 4, so "BE".
  // Taken as signed, 0xFF is -1, whose remainder and quotient by 16 are -1 and 0, hence "@A";
  // taken as unsigned it is 15 and 15, hence "PP". One decoder must accept both, since -1 + 0 * 16
  // and 15 + 15 * 16 are the same byte.
  EXPECT_NE(text.find("signed=BE@A"), std::string::npos) << text;
  EXPECT_NE(text.find("unsigned=PP"), std::string::npos) << text;

  BYTE out[4] = {9, 9, 9, 9};
  // The result counts the letters stored, not the bytes decoded: two bytes give 4.
  EXPECT_EQ(CKqConfigBase::ReadBinary("s", "signed", out, 4, file), 4);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 0xFF);
  EXPECT_EQ(out[2], 0);  // a larger buffer is zero past the value
  BYTE one = 0;
  EXPECT_EQ(CKqConfigBase::ReadBinary("s", "unsigned", &one, 1, file), 2);
  EXPECT_EQ(one, 0xFF);
  // With a buffer shorter than the value only the first byte is filled, yet the result is still
  // the full 4 letters, so callers can't take it as the number of bytes written.
  BYTE cut[1] = {};
  EXPECT_EQ(CKqConfigBase::ReadBinary("s", "signed", cut, 1, file), 4);
  EXPECT_EQ(cut[0], 0x41);
  EXPECT_EQ(CKqConfigBase::ReadBinary("s", "missing", out, 4, file), 0);

  // Every byte value survives both writers.
  BYTE all[256];
  for (int i = 0; i < 256; ++i) all[i] = (BYTE)i;
  ASSERT_TRUE(CKqConfigBase::WriteBinary("s", "all", all, 256, file));
  BYTE* got = NULL;
  UINT n = 0;
  // The reader allocates the buffer and the caller frees it with delete[]; n is a byte count here,
  // 256 and not the 512 letters of the text.
  ASSERT_TRUE(cfg.ZetGetProfileBinary("s", "all", &got, &n));
  ASSERT_EQ(n, 256u);
  EXPECT_EQ(memcmp(got, all, 256), 0);
  delete[] got;
  // The pairs are crossed on purpose: the static writer was read by the instance reader above, and
  // here the instance writer is read by the static reader.
  ASSERT_TRUE(cfg.ZetWriteProfileBinary("s", "all2", all, 256));
  BYTE back[256];
  CKqConfigBase::ReadBinary("s", "all2", back, 256, file);
  EXPECT_EQ(memcmp(back, all, 256), 0);
}

TEST(KqConfigBase, PasswordEncodingRoundTripsAndVaries) {
  std::set<std::string> texts;
  // The same password is encoded eight times because the encoding varies from call to call. One
  // differing text among the eight is enough for the check after the loop, so a chance repeat does
  // no harm.
  for (int i = 0; i < 8; ++i) {
    CString enc = CKqConfigBase::EncodeString("秘密pass1");
    EXPECT_EQ(enc.Find("pass"), -1);
    EXPECT_STREQ(CKqConfigBase::DecodeString(enc), "秘密pass1");
    texts.insert((const char*)enc);
  }
  EXPECT_GT(texts.size(), 1u);
  EXPECT_TRUE(CKqConfigBase::DecodeString("").IsEmpty());
  EXPECT_TRUE(CKqConfigBase::DecodeStringEx("AB").IsEmpty());  // one byte only
  EXPECT_STREQ(CKqConfigBase::DecodeStringEx(CKqConfigBase::EncodeStringEx("x") + "Q"), "x");  // odd tail ignored
}

TEST(KqConfigBase, SectionNames) {
  struct Case {
    const char* in;
    // Only the part up to the first hyphen is cut, so later hyphens stay in the name, and a name
    // without any hyphen comes back whole.
    const char* out;
  } cases[] = {{"行情-一号-备", "一号-备"}, {"无横线", "无横线"}, {"-x", "x"}};
  for (const Case& c : cases) EXPECT_STREQ(CKqConfigBase::GetSectionSrcName(c.in), c.out) << c.in;
  EXPECT_STREQ(CKqConfigBase::GetSectionName((char)7, "甲"), "交易-甲");
  // Type 9 has no section word, but the hyphen is still written, so the result differs from the
  // bare name.
  EXPECT_STREQ(CKqConfigBase::GetSectionName((char)9, "甲"), "-甲");
  EXPECT_EQ(CKqConfigBase::IsSection("行情", "行情-甲"), 1);
  EXPECT_EQ(CKqConfigBase::IsSection("行情", "期货-甲"), 0);
}

// Prepares a profile with two quote servers, one futures server, one proxy and the shared record.
class ServerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file = FreshFile("Communication_servers.ini");
    cfg = std::make_unique<TestConfig>(file);
    // The futures entry stands between the two quote entries, so listing or stepping through the
    // quote servers has to skip over it.
    for (const char* name : {"行情-甲", "期货-丙", "行情-乙"}) {
      DqtConnectParam p = Entry(name, "10.0.0.1", 8001);
      cfg->WriteDqtConnectParam(name, p);
    }
    ProxyInfoEx proxy{};
    strcpy(proxy.m_szAddr, "proxy.local");
    proxy.m_nPort = 1080;
    cfg->WriteCommProxyInfo("代理-一", proxy);
    DqtCommonalityInfo info{};
    // The current-server array counts from 0 while server types count from 1: slot 0 is what
    // GetDefaultSrv reads for type 1.
    strcpy(info.m_szCurServer[0], "行情-乙");
    // Marks the shared record as already in the current layout, so reading it does not bring over
    // the older proxy fields.
    info.m_nProxyMoved = 1;
    cfg->WriteCommonalityInfo(info);
  }
  CString file;
  std::unique_ptr<TestConfig> cfg;
};

// A proxy's address, user and password go into requests: one with a line break (or any
// control character) is not stored, and the entry stored before stays.
TEST_F(ServerFile, AProxyWithAControlCharacterIsNotStored) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    ProxyInfoEx proxy{};
    strcpy(proxy.m_szAddr, "proxy.example");
    strcpy(proxy.m_szUser, "pu");
    strcpy(proxy.m_szPwd, "pw");
    // One field at a time gets the line break while the other two stay valid, so each of the three
    // checks has to refuse on its own.
    char* field = which == 0 ? proxy.m_szAddr : which == 1 ? proxy.m_szUser : proxy.m_szPwd;
    strcpy(field, "x\r\nX-Injected: 1");
    EXPECT_EQ(cfg->WriteCommProxyInfo("代理-一", proxy), 0);
    ProxyInfoEx read{};
    ASSERT_TRUE(cfg->GetCommProxyInfo("代理-一", read));
    EXPECT_STREQ(read.m_szAddr, "proxy.local");
  }
  // Bytes above 0x7F and a blank are not control characters. A check that compared plain signed
  // chars with 0x20 would see the Chinese name as negative and refuse it.
  ProxyInfoEx good{};
  strcpy(good.m_szAddr, "代理.example");
  strcpy(good.m_szPwd, "p w");
  EXPECT_EQ(cfg->WriteCommProxyInfo("代理-二", good), 1);
}

// The login number and the user-added mark are two words side by side: each is stored
// and read back without touching the other.
TEST_F(ServerFile, LoginNumberAndUserAddedMarkAreFieldsOfTheirOwn) {
  DqtConnectParam p = Entry("行情-丁", "10.0.0.2", 8002);
  p.m_nLoginNumber = 0x1234;
  p.m_nUserAdded = 1;
  ASSERT_TRUE(cfg->WriteDqtConnectParam("行情-丁", p));
  DqtConnectParam back{};
  ASSERT_TRUE(cfg->GetDqtConnectParam("行情-丁", back, 1));
  EXPECT_EQ(back.m_nLoginNumber, 0x1234);
  EXPECT_EQ(back.m_nUserAdded, 1);
  const BYTE* raw = reinterpret_cast<const BYTE*>(&back);
  // The record is kept in the file as its raw bytes, so the field offsets are part of the format
  // and are pinned here. Low byte first, 0x1234 is 0x34 at 486 and 0x12 at 487; a shifted field
  // would misread profiles already written.
  EXPECT_EQ(raw[486] | raw[487] << 8, 0x1234);
  EXPECT_EQ(raw[488] | raw[489] << 8, 1);
}

TEST_F(ServerFile, EntriesAreTypedByTheirSectionWord) {
  DqtConnectParam p{};
  // Type 1 accepts the quotes word and type 2 the futures word. Type 20 accepts either of them but
  // still refuses the proxy, the shared record and an absent name; type 9 matches no entry.
  struct Case {
    const char* name;
    char type;
    int ok;
  } cases[] = {{"期货-丙", 2, 1}, {"期货-丙", 1, 0}, {"期货-丙", 20, 1}, {"行情-甲", 20, 1},
               {"期货-丙", 9, 0}, {"代理-一", 20, 0}, {"站点公共信息", 20, 0}, {"无此站", 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(cfg->GetDqtConnectParam(c.name, p, c.type), c.ok) << c.name << (int)c.type;

  CStringArray list;
  ASSERT_EQ(cfg->GetServerList(list, 1), 2);
  EXPECT_STREQ(list[0], "行情-甲");
  EXPECT_STREQ(list[1], "行情-乙");
  // The list still holds the two quote servers from the call before. Finding the proxy at index 0
  // shows that the reader empties the list first.
  ASSERT_EQ(cfg->GetProxyList(list), 1);
  EXPECT_STREQ(list[0], "代理-一");
}

TEST_F(ServerFile, NextServerWrapsAndAnEmptyListIsReported) {
  DqtConnectParam p{};
  ASSERT_EQ(cfg->GetNextServer("行情-甲", p, 1), 1);
  EXPECT_STREQ(p.m_szServerName, "行情-乙");
  ASSERT_EQ(cfg->GetNextServer("行情-乙", p, 1), 1);
  EXPECT_STREQ(p.m_szServerName, "行情-甲");

  // A recognisable record is passed in to show that a failed search leaves the output alone, both
  // for a name not in the list and for a type without entries.
  DqtConnectParam keep = Entry("keep", "1.2.3.4", 9);
  EXPECT_EQ(cfg->GetNextServer("行情-无", keep, 1), 0);
  EXPECT_STREQ(keep.m_szServerName, "keep");
  EXPECT_EQ(cfg->GetNextServer("外汇-x", keep, 4), 0);
  EXPECT_EQ(cfg->GetRandServer(keep, 4), 0);
  EXPECT_STREQ(keep.m_szServerName, "keep");

  // Random picks all come from the type's list and, over many picks, cover it.
  std::set<std::string> seen;
  // If both servers are equally likely, 64 picks miss one of them with a chance of 2 in 2^64, so
  // the set comparison does not fail by luck.
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(cfg->GetRandServer(p, 1), 1);
    seen.insert(p.m_szServerName);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"行情-甲", "行情-乙"}));
}

TEST_F(ServerFile, DefaultServerAndTheSharedRecord) {
  DqtCommonalityInfo info{};
  ASSERT_GT(cfg->GetCommonalityInfo(info), 0);
  EXPECT_EQ(info.m_cMainServer[0], 1);  // no main server stored: quotes

  DqtConnectParam p{};
  // A value outside the server part, set beforehand so that an overwrite by GetDefaultSrv would
  // show.
  p.m_nCommType = 8;
  ASSERT_EQ(cfg->GetDefaultSrv(p, 1), 1);
  EXPECT_STREQ(p.m_szServerName, "行情-乙");
  EXPECT_STREQ(p.m_szServerAddr, "10.0.0.1");
  EXPECT_EQ(p.m_nPort, 8001);
  EXPECT_STREQ(p.m_szUserName, "u");
  EXPECT_EQ(p.m_nCommType, 8);  // only the server part is copied

  // The common account replaces the entry's.
  info.m_cCommonAccount = 1;
  strcpy(info.m_szCommonUser, "全体");
  strcpy(info.m_szCommonPwd, "pw");
  info.m_cCommonAccountFlag = 3;
  cfg->WriteCommonalityInfo(info);
  ASSERT_EQ(cfg->GetDefaultSrv(p, 1), 1);
  EXPECT_STREQ(p.m_szUserName, "全体");
  EXPECT_EQ(p.m_cAccountFlag, 3);
  EXPECT_EQ(cfg->GetDefaultSrv(p, 2), 0);  // no current futures server

  ASSERT_TRUE(cfg->WriteDefaultSrv("期货-丙", 2));
  ASSERT_EQ(cfg->GetDefaultSrv(p, 2), 1);
  EXPECT_STREQ(p.m_szServerName, "期货-丙");

  // Type 7 belongs to trade entries, which have no default server here. The call must leave the
  // file as it was, byte for byte.
  std::string before = FileText(file);
  cfg->WriteDefaultSrv("交易-x", 7);
  EXPECT_EQ(FileText(file), before);
}

TEST(KqConfigBase, CommonalityInfoFileCases) {
  TestConfig cfg(CKqFilePath::GetPath(4) + "absent.ini");
  DqtCommonalityInfo info{};
  // A marker value: both failed reads below must leave the caller's record as it was, not zero it.
  info.m_cAutoLogin = 7;
  EXPECT_EQ(cfg.GetCommonalityInfo(info), 0);  // a missing profile is reported
  EXPECT_EQ(info.m_cAutoLogin, 7);
  // Without a profile GetDefaultSrv judges the record the caller passes in. Address and port are
  // enough for 1, and a port of 0 turns the result to 0.
  DqtConnectParam p = Entry("x", "1.1.1.1", 80);
  EXPECT_EQ(cfg.GetDefaultSrv(p, 1), 1);
  p.m_nPort = 0;
  EXPECT_EQ(cfg.GetDefaultSrv(p, 1), 0);

  CString empty = FreshFile("empty.ini");
  EXPECT_EQ(cfg.GetCommonalityInfo(info, empty), 0);
  EXPECT_EQ(info.m_cAutoLogin, 7);

  // The older proxy moves to the current layout once.
  CString file = FreshFile("oldproxy.ini");
  DqtCommonalityInfo old{};
  strcpy(old.m_oldProxy.m_szUser, "pu");
  // memcpy is needed because strcpy would add an eighteenth byte beyond the field. The reader in
  // turn has to stop at the 17 bytes when it moves the address, as no terminator marks the end.
  memcpy(old.m_oldProxy.m_szAddr, "12345678901234567", 17);  // full field, no terminator
  old.m_oldProxy.m_nPort = 3128;
  old.m_oldProxy.m_nType = 1;
  // A nonzero choice in another slot holds back the fallback to quotes, so slot 0 has to read as 0
  // further down, where a record without a main server reads as 1.
  old.m_cMainServer[2] = 3;
  cfg.WriteCommonalityInfo(old, file);
  DqtCommonalityInfo got{};
  ASSERT_GT(cfg.GetCommonalityInfo(got, file), 0);
  EXPECT_EQ(got.m_nProxyMoved, 1);
  EXPECT_STREQ(got.m_proxy.m_szUser, "pu");
  EXPECT_STREQ(got.m_proxy.m_szAddr, "12345678901234567");
  EXPECT_EQ(got.m_proxy.m_nPort, 3128);
  EXPECT_EQ(got.m_cMainServer[0], 0);
  EXPECT_EQ(got.m_cMainServer[2], 3);
}

TEST(KqConfigBase, OlderSchemeUsersProxiesAndDialUp) {
  CString file = FreshFile("older.ini");
  TestConfig cfg(file);
  CKqConfigBase::ServerInfo server;
  server.m_strName = "一号";
  server.m_strAddress = "h.example";
  server.m_nPort = 7709;
  cfg.WriteServerInfo("资讯", &server, 0);
  // The section asked for below holds no server itself, only the name of the section that does, so
  // the lookup has to follow one step.
  cfg.WriteCurrentServer("总", "资讯");
  CKqConfigBase::ServerInfo readBack;
  EXPECT_EQ(cfg.GetCurServerInfo("总", &readBack, -1), 0);  // through "_Cur_Server"
  EXPECT_STREQ(readBack.m_strAddress, "h.example");
  EXPECT_EQ(readBack.m_nPort, 7709);
  // This reader reports failure as -1 and success as 0, unlike the user and proxy readers below,
  // which return 1 for a value found.
  EXPECT_EQ(cfg.GetCurServerInfo("资讯", &readBack, 1), -1);

  CKqConfigBase::UserInfo user;
  user.m_strUser = "张三";
  user.m_strPwd = "secret";
  user.m_nSavePwd = 1;
  cfg.WriteCurUserInfo("资讯", &user, 0);
  EXPECT_EQ(FileText(file).find("secret"), std::string::npos);
  CKqConfigBase::UserInfo got;
  EXPECT_EQ(cfg.GetCurUserInfo("资讯", &got, 0), 1);
  EXPECT_STREQ(got.m_strPwd, "secret");
  // The record still carries the password, but with the save mark off it must not come back. got
  // held "secret" from the read before, so the reader has to clear the field and not just skip it.
  user.m_nSavePwd = 0;
  cfg.WriteCurUserInfo("资讯", &user, 0);
  cfg.GetCurUserInfo("资讯", &got, 0);
  EXPECT_TRUE(got.m_strPwd.IsEmpty());

  ProxyInfo proxy;
  proxy.m_strAddr = "p.example";
  proxy.m_nPort = 8080;
  proxy.m_strUser = "pu";
  proxy.m_strPwd = "ppw";
  cfg.WriteCurProxyInfo("资讯", &proxy);
  EXPECT_EQ(FileText(file).find("ppw"), std::string::npos);
  ProxyInfo readProxy;
  EXPECT_EQ(cfg.GetCurProxyInfo("资讯", &readProxy), 1);
  EXPECT_STREQ(readProxy.m_strPwd, "ppw");
  EXPECT_EQ(readProxy.m_nPort, 8080);
  // NULL switches the section's proxy off, and the next read reports 0.
  cfg.WriteCurProxyInfo("资讯", NULL);
  EXPECT_EQ(cfg.GetCurProxyInfo("资讯", &readProxy), 0);

  // The dial-up library here is the stand-in that knows no modem or phone-book entry:
  // it loads, the configured entry reads back, and any dial of it fails in the stand-in.
  cfg.WriteCurDialEntry("资讯", "拨号");
  CString entry = "x";
  EXPECT_EQ(cfg.GetCurDialEntry("资讯", entry), 1);
  EXPECT_STREQ(entry, "拨号");
  EXPECT_EQ(cfg.LoadRasDll(), 1);
  // An empty name removes the entry. The reader must also empty its output, which still holds the
  // earlier name.
  cfg.WriteCurDialEntry("资讯", "");
  EXPECT_EQ(cfg.GetCurDialEntry("资讯", entry), 0);
  EXPECT_TRUE(entry.IsEmpty());

  EXPECT_EQ(cfg.GetCurVersion(), 1);
  EXPECT_NE(FileText(file).find("当前版本号=1"), std::string::npos);
}

// ---- network connection settings ----

void SetInternetSettings(DWORD enable, const char* server) {
  // The function returns void because ASSERT_EQ needs that, and a failure there leaves only this
  // helper, not the calling test. A null server would keep the ProxyServer value of the call
  // before. The string length includes the terminator, as REG_SZ data should.
  HKEY key = NULL;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                           NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
            ERROR_SUCCESS);
  RegSetValueEx(key, "ProxyEnable", 0, REG_DWORD, (const BYTE*)&enable, sizeof enable);
  if (server) RegSetValueEx(key, "ProxyServer", 0, REG_SZ, (const BYTE*)server, (DWORD)strlen(server) + 1);
  RegCloseKey(key);
}

TEST(NetSettings, SystemProxyByKind) {
  // Kind 1 asks for an http proxy, 0 for a socks one, and 0xFFFF takes the first present of http,
  // https and socks, with https reported as type 1. A server without a "name=" prefix serves
  // either kind and takes its type from the request. A missing port means no proxy, and a port
  // beyond 16 bits wraps: 70000 reads as 4464.
  struct Case {
    DWORD enable;
    const char* server;
    unsigned short kind;
    int result;
    const char* addr;
    int port;
    int type;
  } cases[] = {
      {1, "one.host:8080", 1, 1, "one.host", 8080, 1},
      {1, "one.host:8080", 0, 1, "one.host", 8080, 0},
      {1, "http=h.host:80;https=s.host:443;socks=k.host:1080", 1, 1, "h.host", 80, 1},
      {1, "http=h.host:80;https=s.host:443;socks=k.host:1080", 0, 1, "k.host", 1080, 0},
      {1, "http=h.host:80;https=s.host:443;socks=k.host:1080", 0xFFFF, 1, "h.host", 80, 1},
      {1, "https=s.host:443;socks=k.host:1080", 0xFFFF, 1, "s.host", 443, 1},  // "https" holds "http"
      {1, "ftp=f.host:21;socks=k.host:1080", 0xFFFF, 1, "k.host", 1080, 0},
      {1, "ftp=f.host:21;gopher=g.host:70", 1, 0, "", 0, 0},
      {1, "noport.host", 1, 0, "", 0, 0},
      {1, "h.host:70000", 1, 1, "h.host", 70000 & 0xFFFF, 1},
      {0, "one.host:8080", 1, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SetInternetSettings(c.enable, c.server);
    ProxyInfo proxy;
    EXPECT_EQ(CKqTools::GetIEDefaultProxy(proxy, c.kind), c.result) << c.server << " kind " << c.kind;
    if (!c.result) continue;
    EXPECT_STREQ(proxy.m_strAddr, c.addr) << c.server;
    EXPECT_EQ(proxy.m_nPort, c.port) << c.server;
    EXPECT_EQ(proxy.m_nType, c.type) << c.server;
  }
}

TEST(NetSettings, SwitchesReadOneExactly) {
  CKqTools::SetAutoConnect(5);
  EXPECT_EQ(CKqTools::GetAutoConnect(), 1);
  CKqTools::SetAutoConnect(0);
  EXPECT_EQ(CKqTools::GetAutoConnect(), 0);
  // Written straight into the file, because the setters turn a value such as 5 into 1. The reader
  // counts only 1 as on, so 2 reads as off.
  WritePrivateProfileString("行情站点信息", "自动选择站点", "2", CKqFilePath::GetPath(4) + "Communication.ini");
  EXPECT_EQ(CKqTools::GetUseFZJH(), 0);
  CKqTools::SetUseIENetSetting(1);
  EXPECT_EQ(CKqTools::IsUseIENetSetting(), 1);
  CKqTools::SetUseIENetSetting(0);
  CKqTools::SetUseBrackUp(1);
  EXPECT_EQ(CKqTools::GetUseBrackUp(), 1);
}

}  // namespace

namespace {

// Points the configuration folder (and with it the sealing key) at another user's.
class OtherUser {
 public:
  // The old value is copied into a string, since setenv may invalidate the pointer getenv
  // returned. The variable has to be set beforehand, because a std::string can't be built from a
  // null pointer.
  OtherUser() : old_(std::getenv("XDG_CONFIG_HOME")) {
    // The folder is worked out before the variable changes, so it lies below the first user's
    // folder. A profile path already built keeps pointing at the same file, which lets both users
    // read one profile.
    std::string dir = Native(CKqFilePath::GetPath(4)) + "other-user";
    mkdir(dir.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~OtherUser() { setenv("XDG_CONFIG_HOME", old_.c_str(), 1); }

 private:
  std::string old_;
};

// Every password the file holds, read back through the readers.
struct Passwords {
  std::string server, proxy, common, sharedProxy, user, olderProxy;
  // The defaulted comparison covers all the strings, so comparing with an empty Passwords{} means
  // that no password was read.
  bool operator==(const Passwords&) const = default;
};

// Return values are ignored: the records start zeroed, so a reader that fails without output shows
// up as an empty password in the comparison.
Passwords ReadAll(TestConfig& cfg) {
  Passwords p;
  DqtConnectParam server{};
  cfg.GetDqtConnectParam("行情-甲", server, 1);
  p.server = server.m_szPassword;
  ProxyInfoEx proxy{};
  cfg.GetCommProxyInfo("代理-一", proxy);
  p.proxy = proxy.m_szPwd;
  DqtCommonalityInfo info{};
  cfg.GetCommonalityInfo(info);
  p.common = info.m_szCommonPwd;
  p.sharedProxy = info.m_proxy.m_szPwd;
  CKqConfigBase::UserInfo user;
  cfg.GetCurUserInfo("资讯", &user, 0);
  p.user = user.m_strPwd;
  ProxyInfo older;
  cfg.GetCurProxyInfo("资讯", &older);
  p.olderProxy = older.m_strPwd;
  return p;
}

void WriteAll(TestConfig& cfg, const Passwords& p, bool moved = true) {
  DqtConnectParam server = Entry("行情-甲", "10.0.0.1", 8001, "u", p.server.c_str());
  ASSERT_TRUE(cfg.WriteDqtConnectParam("行情-甲", server));
  ProxyInfoEx proxy{};
  strcpy(proxy.m_szAddr, "proxy.local");
  strcpy(proxy.m_szUser, "pu");
  strcpy(proxy.m_szPwd, p.proxy.c_str());
  ASSERT_TRUE(cfg.WriteCommProxyInfo("代理-一", proxy));
  DqtCommonalityInfo info{};
  info.m_nProxyMoved = moved ? 1 : 0;
  strcpy(info.m_szCommonPwd, p.common.c_str());
  // With moved off the password goes into the older layout's field, and the reader is left to
  // carry it over to m_proxy, where ReadAll looks.
  strcpy(moved ? info.m_proxy.m_szPwd : info.m_oldProxy.m_szPwd, p.sharedProxy.c_str());
  ASSERT_TRUE(cfg.WriteCommonalityInfo(info));
  CKqConfigBase::UserInfo user;
  user.m_strUser = "张三";
  user.m_strPwd = p.user.c_str();
  // Without the save mark the user's password would not be kept and the comparison would fail.
  user.m_nSavePwd = 1;
  ASSERT_EQ(cfg.WriteCurUserInfo("资讯", &user, 0), 1);
  ProxyInfo older;
  older.m_strAddr = "p.example";
  older.m_strUser = "pu";
  older.m_strPwd = p.olderProxy.c_str();
  ASSERT_EQ(cfg.WriteCurProxyInfo("资讯", &older), 1);
}

// What the file would show of a password in the older forms.
std::vector<std::string> Traces(const Passwords& p) {
  std::vector<std::string> out;
  // Records are stored as letters, so a search for the plain password alone would miss one left
  // inside a record. Each password is therefore looked for in both forms.
  for (const std::string* s : {&p.server, &p.proxy, &p.common, &p.sharedProxy, &p.user, &p.olderProxy}) {
    out.push_back(*s);
    out.push_back((const char*)CKqConfigBase::ConvertStringToHex(s->data(), (int)s->size()));
  }
  return out;
}

}  // namespace

TEST(KqConfigBase, PasswordsAreSealedForThisUserOnly) {
  CString file = FreshFile("sealed.ini");
  TestConfig cfg(file);
  // All six values differ, so a password sealed or read under the wrong record shows up as a
  // mismatch.
  const Passwords p{"server-pw", "proxy-pw", "公共密码pw", "shared-proxy", "user-pw", "older-proxy"};
  WriteAll(cfg, p);
  std::string text = FileText(file);
  for (const std::string& trace : Traces(p)) EXPECT_EQ(text.find(trace), std::string::npos) << trace;
  EXPECT_NE(text.find("{dp1}"), std::string::npos);
  EXPECT_EQ(ReadAll(cfg), p);
  // The shared record keeps its place in the file when the default server changes.
  ASSERT_TRUE(cfg.WriteDefaultSrv("行情-甲", 1));
  EXPECT_EQ(ReadAll(cfg), p);

  // Another user reads no password at all, never a wrong one; the rest of the records
  // stays readable.
  {
    // Lives only in this block: its destructor gives the first user's folder back before the last
    // comparison.
    OtherUser other;
    EXPECT_EQ(ReadAll(cfg), Passwords{});
    DqtConnectParam server{};
    ASSERT_EQ(cfg.GetDqtConnectParam("行情-甲", server, 1), 1);
    EXPECT_STREQ(server.m_szServerAddr, "10.0.0.1");
    // Saving what it read (an empty shared password among it) keeps the owner's seals.
    ASSERT_TRUE(cfg.WriteDefaultSrv("行情-乙", 1));
  }
  EXPECT_EQ(ReadAll(cfg), p);

  // An empty password removes the record's sealed value.
  DqtConnectParam empty = Entry("行情-甲", "10.0.0.1", 8001, "u", "");
  ASSERT_TRUE(cfg.WriteDqtConnectParam("行情-甲", empty));
  // Preset to "x" so that the empty result has to come from the profile call and not from the
  // initial buffer.
  char value[16] = "x";
  GetPrivateProfileString("行情-甲", "密码", "", value, sizeof value, file);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(ReadAll(cfg).server, "");
}

TEST(KqConfigBase, OlderPasswordFormsReadAndAreSealedOnTheNextSave) {
  CString file = FreshFile("older-form.ini");
  TestConfig cfg(file);
  const Passwords p{"server-pw", "proxy-pw", "common-pw", "old-layout-proxy", "user-pw", "older-proxy"};
  // As an older writer left them: passwords inside the records, strings reversibly encoded.
  DqtConnectParam server = Entry("行情-甲", "10.0.0.1", 8001, "u", p.server.c_str());
  CKqConfigBase::WriteBinary("行情-甲", "行情-甲", &server, sizeof server, file);
  ProxyInfoEx proxy{};
  strcpy(proxy.m_szPwd, p.proxy.c_str());
  CKqConfigBase::WriteBinary("代理-一", "代理-一", &proxy, sizeof proxy, file);
  DqtCommonalityInfo info{};
  strcpy(info.m_szCommonPwd, p.common.c_str());
  strcpy(info.m_oldProxy.m_szPwd, p.sharedProxy.c_str());  // the layout before the move
  CKqConfigBase::WriteBinary("站点公共信息", "站点公共信息", &info, sizeof info, file);
  // Held as a CString so that the key suffixes can be joined with +. The final 0 in the keys is
  // the index ReadAll asks for.
  CString prefix(CKqConfigBase::s_szPrefix);
  cfg.ZetWriteProfileString("资讯", prefix + "_UserID0", "张三");
  cfg.ZetWriteProfileInt("资讯", prefix + "_SavePwd0", 1);
  // Kept in variables because another EncodeString call could give a different text, and the
  // search after the save needs exactly what was written here.
  CString encodedUser = CKqConfigBase::EncodeString(p.user.c_str());
  CString encodedProxy = CKqConfigBase::EncodeString(p.olderProxy.c_str());
  cfg.ZetWriteProfileString("资讯", prefix + "_Pwd0", encodedUser);
  cfg.ZetWriteProfileInt("资讯", prefix + "_UseProxy", 1);
  cfg.ZetWriteProfileString("资讯", prefix + "_ProxyUser", "pu");
  cfg.ZetWriteProfileString("资讯", prefix + "_ProxyPwd", encodedProxy);
  EXPECT_EQ(ReadAll(cfg), p);

  // Saved again, nothing of the older forms is left and every value reads the same.
  Passwords read = ReadAll(cfg);
  // Saving in the older layout makes the writer seal m_oldProxy's password too, not only the one
  // in m_proxy.
  WriteAll(cfg, read, /*moved=*/false);
  std::string text = FileText(file);
  for (const std::string& trace : Traces(p)) EXPECT_EQ(text.find(trace), std::string::npos) << trace;
  EXPECT_EQ(text.find((const char*)encodedUser), std::string::npos);
  EXPECT_EQ(text.find((const char*)encodedProxy), std::string::npos);
  EXPECT_EQ(ReadAll(cfg), p);
}
