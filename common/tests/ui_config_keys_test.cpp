// The UIConfig.ini catalogue: every key's default whatever part of the file is missing,
// the cuts of the fixed buffers, empty values, the market-wrapper keys and the
// remembered log-in with its protected password.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "UIConfigKeys.h"
#include "kr_test_support.h"

namespace {

// The unnamed stream is destroyed at the end of its statement, so the file is complete and closed
// before a test reads it. Binary mode keeps the line ends as given, and an existing file of that
// name is replaced.
std::string WriteIni(const char* name, const std::string& text) {
  std::string path = kr::test::TestRoot() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Returns the raw bytes of the file without going through the configuration reader, so a test can
// check what is really stored.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UIConfigCatalogue, EveryKeyGivesItsDefaultWithTheFileTheSectionOrTheKeyMissing) {
  int count = 0;
  const UIConfigKey* table = UIConfigTable(&count);
  // The row number doubles as the key, as the cast in the loop below shows, so the table must have
  // exactly one row per enumerator and in the same order.
  ASSERT_EQ(count, (int)UIKey::Count);

  // Every section of the table present, with one key that is none of the table's.
  std::string sectionsOnly;
  std::set<std::string> sections;
  // insert reports true only for a section not seen before, so each header is written once
  // although several keys may share it.
  for (int i = 0; i < count; ++i)
    if (sections.insert(table[i].pszSection).second) sectionsOnly += "[" + std::string(table[i].pszSection) + "]\nUnknownKey=77\n";
  // Three stages of absence: no file, a file with only a foreign section, and the right sections
  // without the right keys. GUID and MultiTrader under Elsewhere must not be picked up, because a
  // key counts only within its own section.
  const std::string files[] = {
      kr::test::TestRoot() + "/no-such-UIConfig.ini",
      WriteIni("other-sections.ini", "[Elsewhere]\nGUID=x\nMultiTrader=1\n"),
      WriteIni("other-keys.ini", sectionsOnly),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    for (int i = 0; i < count; ++i) {
      const UIConfigKey& k = table[i];
      SCOPED_TRACE(std::string(k.pszSection) + "/" + k.pszKey);
      UIKey key = (UIKey)i;
      switch (k.eRead) {
        case UIConfigRead::Int:
          EXPECT_EQ(UIConfigInt(key, file.c_str()), k.nDefault);
          break;
        case UIConfigRead::Text:
          EXPECT_STREQ(UIConfigText(key, file.c_str()), k.pszDefault);
          break;
        // The result is FALSE when the file has no value, but the text may change all the same: it
        // takes the table's default if there is one and keeps the caller's words if that pointer
        // is null.
        case UIConfigRead::Set: {
          CString value = "template text";
          EXPECT_FALSE(UIConfigSet(key, value, file.c_str()));
          EXPECT_STREQ(value, k.pszDefault ? k.pszDefault : "template text");
          break;
        }
      }
    }
  }
}

// The values are spelled out here on purpose of comparison: the test above takes its expectations
// from the table itself and would still pass after a row was changed, whereas this one fails.
TEST(UIConfigCatalogue, TheDefaultsThatDecideTheClientsBehaviour) {
  const std::string none = kr::test::TestRoot() + "/absent.ini";
  struct IntRow {
    UIKey key;
    int value;
  } ints[] = {{UIKey::ModeMultiTrader, 0}, {UIKey::ModeNeedAuth, 0},       {UIKey::EnvResMode, 0},
              {UIKey::EnvConnSet, 1},      {UIKey::TradeBarAttach, 1},     {UIKey::TradeBarMaxHeight, 220},
              {UIKey::EnvNewAboutUI, 0},   {UIKey::VersionTrade, 1},       {UIKey::RightPaneWidth, 260},
              {UIKey::RightPaneHeight, 200}, {UIKey::CoolTabLeftMargin, 3}, {UIKey::CoolTabMargin, 0}};
  for (const IntRow& r : ints) EXPECT_EQ(UIConfigInt(r.key, none.c_str()), r.value) << UIConfigKeyOf(r.key).pszKey;
  EXPECT_STREQ(UIConfigText(UIKey::EnvDealboard, none.c_str()), "Dealboard.exe");
  EXPECT_STREQ(UIConfigText(UIKey::ReportTabExtMarket, none.c_str()), "4701");
  EXPECT_STREQ(UIConfigText(UIKey::EnvGUID, none.c_str()), "");
  CString dir;
  EXPECT_FALSE(UIConfigSet(UIKey::BugReportWebDir, dir, none.c_str()));
  EXPECT_STREQ(dir, "Tickwell");
}

// Each value is longer than its limit, and the expected length leaves room for a terminator: 70
// letters are cut to 63, which fits a buffer of 64. Dealboard, with 64 letters, is just one too
// long. The address has 7 + 296 = 303 characters and keeps 259.
TEST(UIConfigCatalogue, LongValuesAreCutToTheirBuffers) {
  std::string ini = "[Env]\nGUID=" + std::string(70, 'g') + "\nHomePage=http://" + std::string(296, 'h') +
                    "\nDealboard=" + std::string(64, 'd') + "\n[Skin]\nSkinFile=" + std::string(80, 's') +
                    "\n[ReportTab]\nExtMarket=" + std::string(80, '4') + "\n[MarketWrapper]\n1100=" +
                    std::string(20, '7') + "\n";
  std::string file = WriteIni("long.ini", ini);
  struct Row {
    UIKey key;
    int kept;
  } rows[] = {{UIKey::EnvGUID, 63}, {UIKey::EnvDealboard, 63}, {UIKey::SkinSkinFile, 63},
              {UIKey::ReportTabExtMarket, 59}, {UIKey::EnvHomePage, 259}};
  for (const Row& r : rows) EXPECT_EQ(UIConfigText(r.key, file.c_str()).GetLength(), r.kept) << UIConfigKeyOf(r.key).pszKey;
  EXPECT_EQ(UIConfigText(UIKey::EnvGUID, file.c_str()), CString(std::string(63, 'g').c_str()));
  EXPECT_EQ(UIConfigMarketWrapper(0x1100, file.c_str()).GetLength(), 11);
}

// A key with nothing behind the equals sign is treated like an absent one: Title leaves the
// caller's text in place, while WebDir falls back to the default in the table.
TEST(UIConfigCatalogue, PresentButEmptyValuesActAsMissing) {
  std::string file = WriteIni("empty.ini", "[Strings]\nName=\n[About]\nTitle=\n[BugReport]\nWebDir=\n");
  // An empty product title sends the caller to its string resource.
  EXPECT_STREQ(UIConfigText(UIKey::StringsName, file.c_str()), "");
  CString title = "About the template";
  EXPECT_FALSE(UIConfigSet(UIKey::AboutTitle, title, file.c_str()));
  EXPECT_STREQ(title, "About the template");
  CString dir;
  EXPECT_FALSE(UIConfigSet(UIKey::BugReportWebDir, dir, file.c_str()));
  EXPECT_STREQ(dir, "Tickwell");

  std::string set = WriteIni("set.ini", "[About]\nTitle=Ours\n");
  // Only a value that is really there returns TRUE and replaces the caller's text.
  EXPECT_TRUE(UIConfigSet(UIKey::AboutTitle, title, set.c_str()));
  EXPECT_STREQ(title, "Ours");
}

// The key is the type with its low four bits cleared, written as four hex digits: 0x110F becomes
// 1100, and 0x00AB becomes 00A0 with its leading zeros. The value is handed back as it stands in
// the file, so 12a0 keeps its small letter.
TEST(UIConfigCatalogue, MarketWrapperKeysIgnoreTheLowFourBits) {
  std::string file = WriteIni("wrapper.ini", "[MarketWrapper]\n1100=1200\n00A0=12a0\n");
  for (WORD type : {0x1101, 0x110F, 0x1100}) {
    EXPECT_STREQ(UIConfigMarketWrapperKey(type), "1100");
    EXPECT_STREQ(UIConfigMarketWrapper(type, file.c_str()), "1200");
  }
  EXPECT_STREQ(UIConfigMarketWrapperKey(0x00AB), "00A0");
  EXPECT_STREQ(UIConfigMarketWrapper(0x00AB, file.c_str()), "12a0");
  EXPECT_STREQ(UIConfigMarketWrapper(0x2201, file.c_str()), "");  // the instrument's own type
}

// The lookup takes two steps: Default holds the name of another key in the same section, and that
// key holds the server. A Default that is present but empty leads to the key with the Chinese name
// instead.
TEST(UIConfigCatalogue, TheAuthenticationServerIsTheKeyThatDefaultNames) {
  struct Row {
    const char* ini;
    const char* server;
  } rows[] = {
      {"[Auth]\nDefault=Main\nMain=10.0.0.1:80\n", "10.0.0.1:80"},
      // Without Default the name is "Default" itself, which then holds no server.
      {"[Auth]\nMain=10.0.0.1:80\n", ""},
      {"[Auth]\nDefault=\n默认认证服务器=10.0.0.3:82\n", "10.0.0.3:82"},
  };
  int n = 0;
  for (const Row& r : rows) {
    // Each row gets its own file, auth1.ini to auth3.ini, so no row can read what another one
    // left.
    std::string name = "auth" + std::to_string(++n) + ".ini";
    EXPECT_STREQ(UIConfigAuthServer(WriteIni(name.c_str(), r.ini).c_str()), r.server) << r.ini;
  }
}

TEST(UIConfigLogin, ThePasswordIsWrittenOnlyProtectedAndReadBackInEitherForm) {
  std::string file = WriteIni("login.ini", "");
  // The password contains a percent sign, the very character that introduces a code in the older
  // form, so the round trip also shows that it is not taken for one.
  UIConfigLogin login{TRUE, "trader", "s3cr%t!"};
  ASSERT_TRUE(UIConfigWriteLogin(login, file.c_str()));
  std::string text = Slurp(file);
  // Looking for the first letters is enough to find either readable form: s3cr as plain text, or
  // %73%33, the character codes of s and 3.
  EXPECT_EQ(text.find("s3cr"), std::string::npos);
  EXPECT_EQ(text.find("%73%33"), std::string::npos);  // not the percent form either
  EXPECT_NE(text.find("SaveUser=1"), std::string::npos);
  EXPECT_NE(text.find("LastUser=trader"), std::string::npos);
  UIConfigLogin back = UIConfigReadLogin(file.c_str());
  EXPECT_TRUE(back.bSaveUser);
  EXPECT_STREQ(back.strUser, "trader");
  EXPECT_STREQ(back.strPassword, "s3cr%t!");

  // The older clear form is still read; writing it again leaves only the protected one.
  std::string old = WriteIni("old.ini", "[Login]\nSaveUser=1\nLastUser=u\nLastPwd=%70%77%64\n");
  // The codes 70, 77 and 64 are the letters p, w and d in hexadecimal.
  UIConfigLogin fromOld = UIConfigReadLogin(old.c_str());
  EXPECT_STREQ(fromOld.strPassword, "pwd");
  ASSERT_TRUE(UIConfigWriteLogin(fromOld, old.c_str()));
  EXPECT_EQ(Slurp(old).find("%70"), std::string::npos);
  EXPECT_STREQ(UIConfigReadLogin(old.c_str()).strPassword, "pwd");
}

TEST(UIConfigLogin, NotRememberedLeavesBothFieldsEmptyAndBadValuesGiveNoPassword) {
  std::string file = WriteIni("forget.ini", "[Login]\nSaveUser=1\nLastUser=u\nLastPwd=%41\n");
  // The file already holds a user and a password, so the write has to clear the old entries;
  // merely not writing the new ones would leave them behind.
  ASSERT_TRUE(UIConfigWriteLogin(UIConfigLogin{FALSE, "u", "p"}, file.c_str()));
  UIConfigLogin back = UIConfigReadLogin(file.c_str());
  EXPECT_FALSE(back.bSaveUser);
  EXPECT_STREQ(back.strUser, "");
  EXPECT_STREQ(back.strPassword, "");

  // None of these can be decoded: %4 lacks its second digit, G and z are not hex digits, and plain
  // has no codes at all. SaveUser is 1 in each file, so the empty password comes from the bad
  // value and not from the switch. The result must be empty, not a partly decoded text.
  for (const char* bad : {"!00112233", "!zz", "%4", "plain", "%4G"}) {
    std::string f = WriteIni("bad.ini", std::string("[Login]\nSaveUser=1\nLastPwd=") + bad + "\n");
    EXPECT_STREQ(UIConfigReadLogin(f.c_str()).strPassword, "") << bad;
  }
}

}  // namespace
