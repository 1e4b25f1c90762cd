// Login answers, the small server answers, the server type and the pushed configuration file.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <WriteReadStandardConfig.h>

#include <string>

#include "net/Login.h"
#include "net_test_host.h"

using namespace kr::quote::net;
using net_test::Put;
using net_test::RecordingHost;

namespace {

// A login answer: head, text, and a rights block of blockBytes bytes (its length field
// says blockLength).
std::vector<char> LoginAnswer(uint16_t type, uint16_t code, uint16_t flags, const std::string& text,
                              uint16_t blockLength, int blockBytes, int8_t delay = 0) {
  // The 24-byte head holds the type at 0, the delay units at 3, the login type at 4, the code at
  // 8, the flags at 10, the block length at 18 and the text length at 20. The text starts at 24
  // and the rights block directly after it, with no zero between.
  std::vector<char> b(24);
  Put<uint16_t>(b, 0, type);
  Put<int8_t>(b, 3, delay);
  Put<uint32_t>(b, 4, 0x00120034);
  Put<uint16_t>(b, 8, code);
  Put<uint16_t>(b, 10, flags);
  Put<uint16_t>(b, 18, blockLength);
  Put<int32_t>(b, 20, (int32_t)text.size());
  b.insert(b.end(), text.begin(), text.end());
  for (int i = 0; i < blockBytes; ++i) b.push_back(0);
  // Put grows a buffer that is too short, so without this guard the write would lengthen an answer
  // meant to have no block.
  if (blockBytes >= 8) Put<int32_t>(b, 24 + text.size() + 4, 5);  // the info-operator bits
  return b;
}

// Starts from a valid record holding 3, so a copied block (5), an untouched record (3) and an
// emptied one (not valid) can be told apart. The record is static and outlives each test.
void PresetRights() {
  CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
  CKqBaseMainFrame::m_sSrvCheckInfo.m_nInfoOperator = 3;
  CKqBaseMainFrame::m_sSrvCheckInfo.SetValid(1);
}

// The block is copied when flag 0x0200 is set, its length says 78 and the answer holds all of it.
// The last case would need 24 + 5 + 78 = 107 bytes and has 69, so the old rights stay. Without the
// flag the rights are emptied instead.
TEST(LoginAnswer, RightsBlockIsTakenOnlyWhenFlaggedWhole) {
  enum Rights { kCopied, kUnchanged, kEmptied };
  struct Case {
    const char* name;
    uint16_t flags;
    uint16_t blockLength;
    int blockBytes;
    Rights expect;
  } cases[] = {
      {"block of 78", 0x0200, 78, 78, kCopied},
      {"length 60", 0x0200, 60, 78, kUnchanged},
      {"not flagged", 0x0000, 78, 78, kEmptied},
      {"block past the end", 0x0200, 78, 40, kUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresetRights();
    RecordingHost host;
    auto a = LoginAnswer(0x0102, 0x0102, c.flags, "[x]\r\n", c.blockLength, c.blockBytes);
    EXPECT_EQ(OnLoginAnswer(host, a.data(), (long)a.size(), 7, 0x0102), 0);
    const SrvCheckInfoEx& r = CKqBaseMainFrame::m_sSrvCheckInfo;
    switch (c.expect) {
      case kCopied:
        EXPECT_TRUE(r.IsValid());
        EXPECT_EQ(r.m_nInfoOperator, 5);
        EXPECT_EQ(host.Codes().front(), kFrameRightsArrived);
        break;
      case kUnchanged:
        EXPECT_TRUE(r.IsValid());
        EXPECT_EQ(r.m_nInfoOperator, 3);
        break;
      case kEmptied:
        EXPECT_FALSE(r.IsValid());
        break;
    }
    EXPECT_EQ(g_nUserLoginType, 0x00120034u);
    EXPECT_EQ(host.serverId, 0x0034);
    ASSERT_EQ(host.profile.size(), 1u);
    EXPECT_EQ(host.profile[0].first, "服务器标识/行情主站");
    // An accepted login starts its transfer last.
    EXPECT_EQ(host.posted.back().first, kFrameStartTransfer);
    // The high word is the login code and the low word the flags, so a flagged answer posts
    // 0x01020200. HandleLoginFrameCode takes the value apart again.
    EXPECT_EQ(host.posted.back().second, (LPARAM)((0x0102 << 16) | c.flags));
  }
  CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
}

// With flag 0x0080 the delay is ten times the signed unit byte and at least 1: 3 gives 30, while 0
// and -2 give 1. Without the flag it is set to 0, which the preset 99 makes visible.
TEST(LoginAnswer, HongKongDelayFromTheUnitByte) {
  struct Case {
    uint16_t flags;
    int8_t units;
    int delay;
  } cases[] = {{0x0080, 0, 1}, {0x0080, 3, 30}, {0x0080, -2, 1}, {0x0000, 3, 0}};
  for (const Case& c : cases) {
    RecordingHost host;
    CKqBaseMainFrame::m_bDelayUser = 99;
    auto a = LoginAnswer(0x0107, 0x0107, c.flags, "", 0, 0, c.units);
    OnLoginAnswer(host, a.data(), (long)a.size(), 7, 0x0107);
    EXPECT_EQ(CKqBaseMainFrame::m_bDelayUser, c.delay) << (int)c.units;
  }
  CKqBaseMainFrame::m_bDelayUser = 0;
}

TEST(LoginAnswer, DoneRefusedAndShortAnswers) {
  RecordingHost done;
  // Flag 0x0020 makes the handler return 1, and then no code is posted, not even the one that
  // starts the transfer.
  auto a = LoginAnswer(0x0102, 0x0102, 0x0020, "", 0, 0);
  EXPECT_EQ(OnLoginAnswer(done, a.data(), (long)a.size(), 7, 0x0102), 1);
  EXPECT_TRUE(done.posted.empty());

  RecordingHost refused;
  // ApplyLoginText will return 0, which makes the answer a refusal: its text is shown as a notice,
  // and neither success nor a code nor a cookie follows.
  refused.accept = 0;
  a = LoginAnswer(0x0102, 0x0102, 0, "用户已过期", 0, 0);
  EXPECT_EQ(OnLoginAnswer(refused, a.data(), (long)a.size(), 7, 0x0102), 0);
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_EQ(refused.notices[0], "用户已过期");
  EXPECT_FALSE(refused.succeeded);
  EXPECT_TRUE(refused.Codes().empty());
  EXPECT_TRUE(refused.cookies.empty());

  // Accepted: the connection's cookie is set with the transfer's start.
  RecordingHost accepted;
  a = LoginAnswer(0x0102, 0x0102, 0, "[x]", 0, 0);
  EXPECT_EQ(OnLoginAnswer(accepted, a.data(), (long)a.size(), 7, 0x0102), 0);
  EXPECT_TRUE(accepted.succeeded);
  EXPECT_EQ(accepted.cookies, std::vector<DWORD>{7});

  // A text length past the answer shows only the bytes that came.
  a = LoginAnswer(0x0102, 0x0102, 0, "abc", 0, 0);
  // The field claims 5000 bytes but the answer has 24 + 3 = 27, so the text is clipped to three.
  // The refusing host is reused because it shows the text.
  Put<int32_t>(a, 20, 5000);
  refused.notices.clear();
  OnLoginAnswer(refused, a.data(), (long)a.size(), 7, 0x0102);
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_EQ(refused.notices[0], "abc");

  RecordingHost shortHost;
  // 20 bytes do not hold the 24-byte head, so the profile is not written.
  EXPECT_EQ(OnLoginAnswer(shortHost, a.data(), 20, 7, 0x0102), 0);
  EXPECT_TRUE(shortHost.profile.empty());
}

TEST(LoginFrameCode, TransferBitsStartTheirServersOnly) {
  static std::vector<int> started;
  auto start = [](NetHost&, int, int code) { started.push_back(code); };
  RecordingHost host;
  struct Case {
    LPARAM lParam;
    std::vector<int> codes;
  } cases[] = {
      {(0x0108 << 16) | 5, {0x0102, 0x010A}},
      {(0x0108 << 16) | 0x0200, {0x0108}},
      {(0x0102 << 16) | 31, {0x0102, 0x0107, 0x010A, 0x0108, 0x0109}},
  };
  // Bits 0 to 4 of the low word each start a server: 5 is bits 0 and 2, giving 0x0102 and 0x010A,
  // and the high word is then ignored. 0x0200 lies outside these bits, so the server in the high
  // word is started.
  for (const Case& c : cases) {
    started.clear();
    EXPECT_TRUE(HandleLoginFrameCode(host, kFrameStartTransfer, c.lParam, start));
    EXPECT_EQ(started, c.codes);
  }
}

// The selected type is the value of the first nonzero byte, wherever it stands: {0, 0, 5} means
// type 5, which login code 0x0107 matches, and {1, 2} means type 1, so type 3 does not match. Each
// row leaves the login code or the server type at -1 and is decided by the other. With no byte set
// nothing matches.
TEST(ServerType, FirstSetByteNamesTheSelectedType) {
  struct Case {
    BYTE bytes[6];
    int loginCode;
    int serverType;
    int expect;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0}, 0x0102, -1, 1},
      {{0, 0, 5, 0, 0, 0}, 0x0107, -1, 1},
      // Two set bytes once added up to type 3; the first one is the selected type.
      {{1, 2, 0, 0, 0, 0}, 0x010B, -1, 0},
      {{1, 2, 0, 0, 0, 0}, 0x0102, -1, 1},
      {{1, 2, 0, 0, 0, 0}, -1, 3, 0},
      {{2, 0, 0, 0, 0, 0}, -1, 2, 1},
      {{0, 0, 0, 0, 0, 0}, 0x0102, -1, 0},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    memcpy(host.mainServer, c.bytes, 6);
    EXPECT_EQ(IsCurrentServerType(host, c.loginCode, c.serverType, false), c.expect) << c.loginCode << " " << c.serverType;
  }
  // A selection that cannot be read counts as a match, here for a login code other than the 0x0102
  // that the host's bytes name.
  RecordingHost unreadable;
  unreadable.serverReadable = false;
  EXPECT_EQ(IsCurrentServerType(unreadable, 0x0108, -1, true), 1);

  // Remembering: the same entry a second time answers 0, another entry 1 again.
  RecordingHost host;
  host.serverEntry = "Main-A";
  EXPECT_EQ(IsCurrentServerType(host, 0x0102, -1, true), 1);
  // Entries are compared without regard to case, so this is still the same one.
  host.serverEntry = "main-a";
  EXPECT_EQ(IsCurrentServerType(host, 0x0102, -1, true), 0);
  host.serverEntry = "main-b";
  EXPECT_EQ(IsCurrentServerType(host, 0x0102, -1, true), 1);
}

TEST(ServerAnswers, TimeMessageAndRedirection) {
  RecordingHost host;
  std::vector<char> t(64);
  Put<uint16_t>(t, 0, 0x0103);
  Put<int32_t>(t, 60, 1700000000);
  OnServerAnswer(host, t.data(), (long)t.size(), 7);
  EXPECT_EQ(host.clock, 1700000000);
  EXPECT_EQ(host.Codes(), std::vector<int>{kFrameRefreshViews});

  // Another market's server only refreshes.
  RecordingHost other;
  // The host reports session 7 as a connection of type 1, so a selected type of 2 makes it another
  // server and the clock stays unset.
  other.mainServer[0] = 2;
  OnServerAnswer(other, t.data(), (long)t.size(), 7);
  EXPECT_EQ(other.clock, 0);
  EXPECT_EQ(other.Codes(), std::vector<int>{kFrameRefreshViews});

  std::vector<char> m(20);
  Put<uint16_t>(m, 0, 0x0104);
  // The text length is at 16 and the text starts at 20. Unlike a login text, one that claims more
  // than arrived is dropped whole, not clipped.
  Put<int32_t>(m, 16, 4);
  m.insert(m.end(), {'t', 'e', 'x', 't'});
  OnServerAnswer(host, m.data(), (long)m.size(), 7);
  Put<int32_t>(m, 16, 400);  // longer than the answer: dropped
  OnServerAnswer(host, m.data(), (long)m.size(), 7);
  EXPECT_EQ(host.notices, std::vector<std::string>{"text"});

  std::vector<char> r(52);
  Put<uint16_t>(r, 0, 0x010E);
  OnServerAnswer(host, r.data(), (long)r.size(), 9);
  ASSERT_EQ(host.posted.back().first, kFrameRedirect);
  // The posted value points at a copy of the answer with the session written at 44. It is read
  // before HandleLoginFrameCode gets it and not touched afterwards.
  char* copy = reinterpret_cast<char*>(host.posted.back().second);
  uint32_t session = 0;
  memcpy(&session, copy + 44, 4);
  EXPECT_EQ(session, 9u);
  EXPECT_TRUE(HandleLoginFrameCode(host, kFrameRedirect, (LPARAM)copy, nullptr));
  const size_t before = host.posted.size();
  OnServerAnswer(host, r.data(), 51, 9);
  EXPECT_EQ(host.posted.size(), before);
}

// An empty result means refused. Accepted names get forward slashes and lose empty and "." parts
// but keep their spelling; folder and extension match in either case, as setting/sub/b.INI shows.
// A name that is only .ini, or a file outside Setting and Default, is refused.
TEST(ServerConfigFile, TargetIsPinnedInsideTheProgramFolder) {
  struct Case {
    const char* name;
    const char* expect;
  } cases[] = {
      {"Setting\\a.ini", "/p/Setting/a.ini"},
      {"./Setting//a.ini", "/p/Setting/a.ini"},
      {"..\\a.ini", ""},
      {"Setting\\..\\..\\a.ini", ""},
      {"C:\\a.ini", ""},
      {"/etc/a.ini", ""},
      {"\\\\host\\a.ini", ""},
      {"a\x01.ini", ""},
      {"", ""},
      // Settings files only: INI files in the settings folders.
      {"setting\\sub\\b.INI", "/p/setting/sub/b.INI"},
      {"Default\\c.ini", "/p/Default/c.ini"},
      {"Quoteboard", ""},
      {"libChartcraft.so", ""},
      {"Setting\\libChartcraft.so", ""},
      {"Setting\\.ini", ""},
      {"a.ini", ""},
      {"Images\\a.ini", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(ResolveConfigTarget("/p/", c.name), c.expect) << c.name;
}

// Gives the tests a folder under the test path with one freshly written settings file, and points
// the host's program folder at it, since the names in an answer resolve against that folder.
class ServerConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = CKqFilePath::GetPath(4) + "cfgtest/";
    ::CreateDirectoryA(folder, nullptr);
    ::CreateDirectoryA(folder + "Setting", nullptr);
    target = folder + "Setting/site.ini";
    ::DeleteFileA(target);
    ::DeleteFileA(target + "Bak");
    WriteFile(target, "[站点公共信息]\r\n当前版本号=1\r\n[s1]\r\nk=old\r\nkeep=1\r\n");
    host.programFolder = folder;
  }
  static void WriteFile(const CString& path, const std::string& text) {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    f.Write(text.data(), (UINT)text.size());
  }
  static std::string ReadFile(const CString& path) {
    CFile f;
    if (!f.Open(path, CFile::modeRead)) return "<missing>";
    std::string s((size_t)f.GetLength(), '\0');
    f.Read(s.data(), (UINT)s.size());
    return s;
  }
  static std::vector<char> Answer(const char* name, const std::string& text) {
    // The 280-byte head has the file name at 20, with 256 bytes of room for it and its zero, and
    // the text length at 276; the text follows.
    std::vector<char> b(280);
    Put<uint16_t>(b, 0, 0x0405);
    strcpy(b.data() + 20, name);
    Put<int32_t>(b, 276, (int32_t)text.size());
    b.insert(b.end(), text.begin(), text.end());
    return b;
  }
  static CString Value(const char* section, const char* key, const CString& file) {
    CString v;
    CWriteReadStandardConfig::ReadConfigString(section, key, v, file);
    return v;
  }
  CString folder, target;
  RecordingHost host;
};

// With the force setting at 0 the file is merged key by key and the result is 0. The server sends
// s2 before s1, yet s1 keeps its local place and s2 is appended.
TEST_F(ServerConfigFileTest, MergeKeepsLocalKeysAndTakesTheServersValues) {
  const std::string text = "[站点公共信息]\r\n当前版本号=2\r\n强制使用服务器配置=0\r\n[s2]\r\nx=1\r\n[s1]\r\nk=new\r\n";
  auto a = Answer("Setting\\site.ini", text);
  EXPECT_EQ(ApplyServerConfigFile(host, a.data(), (long)a.size()), 0);
  EXPECT_STREQ(Value("站点公共信息", "当前版本号", target), "2");
  EXPECT_STREQ(Value("s1", "k", target), "new");
  EXPECT_STREQ(Value("s1", "keep", target), "1");
  EXPECT_STREQ(Value("s2", "x", target), "1");
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, target);
  ASSERT_EQ(sections.GetSize(), 3);
  EXPECT_STREQ(sections[1], "s1");
  EXPECT_STREQ(sections[2], "s2");
}

// With the force setting at 1 the result is 1 and the server's text replaces the file byte for
// byte, so s1 is gone. The old file is kept as site.iniBak, without a dot before Bak.
TEST_F(ServerConfigFileTest, ForceReplacesAndKeepsTheOldFileAsBak) {
  const std::string before = ReadFile(target);
  const std::string text = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[n]\r\na=b\r\n";
  auto a = Answer("Setting/site.ini", text);
  EXPECT_EQ(ApplyServerConfigFile(host, a.data(), (long)a.size()), 1);
  EXPECT_EQ(ReadFile(target), text);
  EXPECT_EQ(ReadFile(target + "Bak"), before);
}

TEST_F(ServerConfigFileTest, SettingsFilesAreWrittenByNameInTheirFolders) {
  ::CreateDirectoryA(folder + "Default", nullptr);
  const std::string text = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[s]\r\nk=v\r\n";
  for (const char* name : {"Setting\\Communication.ini", "Setting/site.ini", "Default\\Communication.ini"}) {
    auto a = Answer(name, text);
    EXPECT_EQ(ApplyServerConfigFile(host, a.data(), (long)a.size()), 1) << name;
    CString path = folder + name;
    path.Replace('\\', '/');
    EXPECT_EQ(ReadFile(path), text) << name;
  }
}

TEST_F(ServerConfigFileTest, OutsideTargetsAndShortAnswersChangeNothing) {
  // A program and a library of the folder, and what is beside it, stay as they are.
  WriteFile(folder + "Quoteboard", "program");
  WriteFile(folder + "libChartcraft.so", "library");
  WriteFile(folder + "Setting/libSysbench.so", "library");
  WriteFile(CKqFilePath::GetPath(4) + "site.ini", "beside");
  // Takes the names and file contents of both folders as one string, so a new, lost or changed
  // file, a Bak copy included, shows up in the comparison.
  const auto listing = [&] {
    std::string all;
    for (const char* sub : {"", "Setting/"}) {
      WIN32_FIND_DATAA fd;
      HANDLE h = ::FindFirstFileA(folder + sub + "*", &fd);
      if (h == INVALID_HANDLE_VALUE) continue;
      do {
        const bool dir = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        all += std::string(sub) + fd.cFileName + "=" + (dir ? "<folder>" : ReadFile(folder + sub + fd.cFileName)) + "\n";
      } while (::FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    return all;
  };
  const std::string before = listing();
  const std::string text = "[站点公共信息]\r\n强制使用服务器配置=1\r\n";
  // Names the very file that the relative form may write, yet is refused because it is absolute.
  const CString absolute = folder + "Setting/site.ini";
  for (const char* name : {"Quoteboard", "libChartcraft.so", "Setting\\libSysbench.so", "..\\site.ini",
                           "Setting\\..\\..\\site.ini", "Setting\\..\\Quoteboard", "C:\\site.ini",
                           (const char*)absolute, "\\\\host\\Setting\\site.ini", "Setting\\", "Images\\site.ini"}) {
    // Replacing and merging write in different ways, so every name is tried with both.
    for (const char* force : {"1", "0"}) {
      auto a = Answer(name, std::string("[站点公共信息]\r\n强制使用服务器配置=") + force + "\r\n[s]\r\nk=v\r\n");
      EXPECT_EQ(ApplyServerConfigFile(host, a.data(), (long)a.size()), -1) << name << " force " << force;
    }
  }
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(ReadFile(CKqFilePath::GetPath(4) + "site.ini"), "beside");
  ::DeleteFileA(CKqFilePath::GetPath(4) + "site.ini");
  auto a = Answer("Setting\\site.ini", text);
  // The length field claims one byte more than the answer carries: the file is refused whole, not
  // cut.
  Put<int32_t>(a, 276, (int32_t)text.size() + 1);
  EXPECT_EQ(ApplyServerConfigFile(host, a.data(), (long)a.size()), -1);
  EXPECT_EQ(listing(), before);
}

}  // namespace
