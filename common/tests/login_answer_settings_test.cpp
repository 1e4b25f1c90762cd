/*
 * Checks how a login answer's text is spread over the application profile, several ini files and
 * static settings, and how restricted markets are removed. Answer builds the received bytes,
 * WriteAnsLoginData applies them, and the cases then read the places where each section may or may
 * not land. Files, the market registry and the filter set outlast a case, so cases delete or clear
 * what would disturb them. The last case covers the information tree's section search and the
 * restricted-view queries.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <afxwin.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "LoginAnswerSettings.h"
#include "StockManager.h"
#include "kr/paths.h"
#include "kr_test_support.h"

namespace {

std::vector<char> Answer(uint16_t type, int16_t status, const std::string& text) {
  // 24 header bytes, the text and one zero byte after it. m_nLength counts the text alone, without
  // that zero.
  std::vector<char> buf(24 + text.size() + 1, 0);
  auto* a = reinterpret_cast<AnsLogin*>(buf.data());
  a->m_nType = type;
  a->m_nStatus = status;
  a->m_nLength = (uint32_t)text.size();
  memcpy(a->m_szText, text.data(), text.size());
  return buf;
}

const AnsLogin* Ans(const std::vector<char>& buf) { return reinterpret_cast<const AnsLogin*>(buf.data()); }

CString Setting(const char* name) { return CKqFilePath::GetPath(4) + name; }

CString Read(const char* section, const char* key, const CString& file) {
  char buf[256] = {};
  GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, file);
  return buf;
}

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

void Touch(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ofstream(native, std::ios::binary) << "x";
}

class LoginAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sends the application's profile calls to this test's file. The user group is static, so it
    // is emptied or an earlier case's value would remain.
    app_.m_pszProfileName = profile_;
    CKqTools::m_strUser.Empty();
  }
  CWinApp app_{"LoginAnswerApp"};
  CString profile_ = (kr::test::TestRoot() + "/login.ini").c_str();
};

TEST_F(LoginAnswer, EachSectionGoesOnlyWhereItBelongs) {
  // Old entries that show what gets replaced: the link section and the 258 section must lose
  // theirs, while the 263 section belongs to another server type and stays.
  app_.WriteProfileString("外部超连接设置", "旧", "1");
  WritePrivateProfileString("实时解盘-258", "old", "1", Setting("serversetting.ini"));
  WritePrivateProfileString("实时解盘-263", "keep", "1", Setting("serversetting.ini"));
  ZetSetCurrentZiXunSrv("Cached", 0);
  DeleteFile(Setting("secrettree.ini"));

  // The indented header must still be recognised, and the key with an empty value is not stored.
  // Path section names holding ".." or a slash are dropped. The Late section is named as properly
  // as P but follows [行情服务器地址], and is expected to leave nothing.
  const std::string text =
      "[首页超文本]\r\n首页超文本=http://home\r\n"
      "[外部超连接设置]\r\n链接1=http://a\r\n空=\r\n"
      "  [标题按钮]\r\nb1=x\r\n"
      "[实时解盘]\r\ns1=1.2.3.4\r\n"
      "[用户分组]\r\n用户分组=VIP\r\n"
      "[资讯路径-P]\r\n上证F10资讯路径=a.idx\r\n"
      "[资讯路径-..\\evil]\r\nk=v\r\n"
      "[资讯路径-a/b]\r\nk=v\r\n"
      "[Evil]\r\nk=v\r\n"
      "[行情服务器地址]\r\nx=y\r\n"
      "[资讯路径-Late]\r\nk=v\r\n";
  std::vector<char> buf = Answer(258, 0, text);
  CString home;
  ASSERT_EQ(WriteAnsLoginData(Ans(buf), &home, NULL), 1);
  EXPECT_STREQ(home, "http://home");
  EXPECT_TRUE(ZetGetCurrentZiXunSrv() != "Cached") << "the provider is chosen anew";

  const CString info = Setting("infopath.ini");
  const CString servers = Setting("serversetting.ini");
  const struct {
    const char* section;
    const char* key;
    bool profile;  // else the file
    const char* file;
    const char* expected;
  } cases[] = {
      {"首页超文本", "首页超文本", true, "", "http://home"},
      {"外部超连接设置", "链接1", true, "", "http://a"},
      {"外部超连接设置", "空", true, "", "<none>"},
      {"外部超连接设置", "旧", true, "", "<none>"},
      {"标题按钮", "b1", true, "", "x"},
      {"Evil", "k", true, "", "<none>"},
      {"实时解盘-258", "s1", false, "serversetting.ini", "1.2.3.4"},
      {"实时解盘-258", "old", false, "serversetting.ini", "<none>"},
      {"实时解盘-263", "keep", false, "serversetting.ini", "1"},
      {"P", "上证F10资讯路径", false, "infopath.ini", "a.idx"},
      {"..\\evil", "k", false, "infopath.ini", "<none>"},
      {"a/b", "k", false, "infopath.ini", "<none>"},
      {"Late", "k", false, "infopath.ini", "<none>"},
      {"Evil", "k", false, "infopath.ini", "<none>"},
      {"行情服务器地址", "x", false, "serversetting.ini", "<none>"},
  };
  for (const auto& c : cases) {
    const CString got = c.profile ? app_.GetProfileString(c.section, c.key, "<none>") : Read(c.section, c.key, Setting(c.file));
    EXPECT_STREQ(got, c.expected) << c.section << "/" << c.key;
  }
  EXPECT_STREQ(CKqTools::m_strUser, "VIP");
  EXPECT_FALSE(Exists(Setting("secrettree.ini")));

  // Another server type writes the information paths to the secret tree.
  std::vector<char> other = Answer(263, 0, "[资讯路径-Q]\r\nk=v\r\n[实时解盘]\r\nt=1\r\n");
  // The same kind of section now goes to a different file because of the type, and this time the
  // 263 section is the one replaced, so "keep" disappears.
  ASSERT_EQ(WriteAnsLoginData(Ans(other), NULL, NULL), 1);
  EXPECT_STREQ(Read("Q", "k", Setting("secrettree.ini")), "v");
  EXPECT_STREQ(Read("实时解盘-263", "t", servers), "1");
  EXPECT_STREQ(Read("实时解盘-263", "keep", servers), "<none>");
  EXPECT_STREQ(Read("Q", "k", info), "<none>");
}

TEST_F(LoginAnswer, RefusedAndEmptyAnswersWriteNothing) {
  EXPECT_EQ(WriteAnsLoginData(NULL, NULL, NULL), 0);
  std::vector<char> refused = Answer(258, -1, "[用户分组]\r\n用户分组=VIP\r\n");
  EXPECT_EQ(WriteAnsLoginData(Ans(refused), NULL, NULL), 0);
  std::vector<char> empty = Answer(258, 0, "");
  EXPECT_EQ(WriteAnsLoginData(Ans(empty), NULL, NULL), 1);
  EXPECT_STREQ(CKqTools::m_strUser, "");

  // A length past the received bytes reads only what arrived.
  std::vector<char> cut = Answer(258, 0, "[用户分组]\r\n用户分组=VIP\r\n");
  // The header claims 2^30 bytes. The fourth argument gives the bytes that really arrived, less
  // the zero Answer adds, and limits the reading.
  const_cast<AnsLogin*>(Ans(cut))->m_nLength = 1u << 30;
  EXPECT_EQ(WriteAnsLoginData(Ans(cut), NULL, NULL, (long)cut.size() - 1), 1);
  EXPECT_STREQ(CKqTools::m_strUser, "VIP");
}

TEST_F(LoginAnswer, RestrictedMarketsLoseOnlyTheirOwnFiles) {
  const CString data = CKqFilePath::GetPath(19);
  // The names are market numbers in decimal: 4352 is 0x1100, 4608 is 0x1200 and 8448 is 0x2100. A
  // 0.int would be lost if "abc" were taken as 0.
  for (const char* f : {"4352.int", "4608.int", "8448.int", "0.int"}) Touch(data + f);
  // The same name in the settings folder must survive, since only the data folder's files are
  // removed.
  Touch(Setting("4352.int"));
  ASSERT_EQ(CKqBourseInfo::AddBourseInfo(new CKqBourseInfo(0x1100)), 1);
  ASSERT_EQ(CKqBourseInfo::AddBourseInfo(new CKqBourseInfo(0x2100)), 1);
  AddFilterMarket(0x5100);

  // Blanks around a number are dropped and the empty item is skipped, leaving 4352 and 4608. The
  // word, the path, the number above 65535 and the negative one are ignored.
  std::vector<char> buf = Answer(258, 0, "[用户权限]\r\n限制查看= 4352;;4608 ; abc;../8448;99999;-1\r\n");
  ASSERT_EQ(WriteAnsLoginData(Ans(buf), NULL, NULL), 1);
  EXPECT_EQ(CKqBourseInfo::GetMarketByID(0x1100), nullptr);
  EXPECT_NE(CKqBourseInfo::GetMarketByID(0x2100), nullptr);
  EXPECT_FALSE(Exists(data + "4352.int"));
  EXPECT_FALSE(Exists(data + "4608.int"));
  EXPECT_TRUE(Exists(data + "8448.int"));
  EXPECT_TRUE(Exists(data + "0.int"));
  EXPECT_TRUE(Exists(Setting("4352.int")));
  EXPECT_EQ(IsFilterMarket(4352), 1);
  EXPECT_EQ(IsFilterMarket(4608), 1);
  EXPECT_EQ(IsFilterMarket(0x5100), 0) << "the set is emptied first";
  EXPECT_EQ(IsFilterMarket(8448), 0);
  // The registry and the filter set are shared by the whole process. 0x1100 is already gone
  // through the restriction, so only the other market is left to remove.
  CKqBourseInfo::DelBourseInfo(0x2100);
  ClearFilterMarkets();
}

TEST(InformationTree, F10ItemsAndTheEmptyRestrictedViewList) {
  const CString tree = Setting("InfoTree.ini");
  DeleteFile(tree);
  EXPECT_EQ(CKqTools::IsHaveHtmlF10Item(), 0);
  WritePrivateProfileString("网上个股资料A", "公司概况", "1", tree);
  WritePrivateProfileString("网上个股资料A", "财务", "2", tree);
  WritePrivateProfileString("其他", "x", "1", tree);
  // The word may stand anywhere in a section name, here at its end.
  WritePrivateProfileString("B网上个股资料", "股东", "1", tree);
  CStringArray sections, items;
  // This entry must be gone after the call, or the first section would not be at index 0.
  sections.Add("stale");
  ASSERT_EQ(CKqTools::GetHtmlF10Item(sections), 2);
  EXPECT_STREQ(sections[0], "网上个股资料A");
  EXPECT_STREQ(sections[1], "B网上个股资料");
  EXPECT_EQ(CKqTools::GetHtmlF10SubItem(sections, items), 3);
  EXPECT_STREQ(items[0], "公司概况");
  EXPECT_STREQ(items[2], "股东");
  EXPECT_EQ(CKqTools::IsHaveHtmlF10Item(), 1);

  EXPECT_EQ(CKqTools::RemoveBourseOfProhibit(), 0);
  EXPECT_EQ(CKqTools::IsProhibitView(NULL), 1);
  char record[32] = {};
  // Bytes 20 and 21, low byte first, form 0x1100. With nothing restricted that market may be
  // viewed, while a null record counts as prohibited.
  record[20] = 0x00;
  record[21] = 0x11;
  EXPECT_EQ(CKqTools::IsProhibitView(reinterpret_cast<const OneMarketData*>(record)), 0);
}

}  // namespace
