// The page table on real GBK INI files in the test's pages folder: reading and writing
// definitions, the page for a stock, renaming and deleting pages, the system names, the
// start page, and the shortcuts handed to a formula library built for the test.
#include <gtest/gtest.h>

#include <evalcore/records.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <afxwin.h>
#include <unistd.h>
#include <windows.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"
#include "app/bindings/ApiCompile.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "pages/right/ViewRight.h"
#include "pages/StandInViews.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"

namespace {

namespace fs = std::filesystem;

// The result is joined to file names by plain concatenation, so it has to end in a separator.
// SetUp also relies on the call itself to create the folder.
CString Pages() { return CKqFilePath::GetPath(5); }
CString TableFile() { return Pages() + "页面设置.cfg"; }

// Creating truncates an existing file, so a second write replaces the content instead of adding to
// it. The bytes go out unconverted, which keeps the GBK text and the \r\n line ends as the tests
// spell them.
void WriteBytes(const CString& path, const std::string& bytes) {
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(bytes.data(), (UINT)bytes.size());
}

// A file that cannot be opened gives a marker instead of an empty string, so a missing file never
// compares equal to an empty one.
std::string ReadBytes(const CString& path) {
  CFile f;
  if (!f.Open(path, CFile::modeRead)) return "<none>";
  std::string bytes((size_t)f.GetLength(), '\0');
  f.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Every file under the program folder with its bytes: what "nothing touched" compares.
std::vector<std::string> Snapshot() {
  // Each entry joins path and content, so a rename, a changed byte, a new file and a removed file
  // all alter the result. Directories are skipped, so an empty one leaves no trace. The sort is
  // needed because directory iteration has no guaranteed order.
  std::vector<std::string> all;
  for (auto& e : fs::recursive_directory_iterator(kr::test::ProgramFolder())) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    all.push_back(e.path().string() + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(all.begin(), all.end());
  return all;
}

// Returns the key names of a section in the order the reader delivers them, so a comparison also
// pins the order in which they were written. A section that is gone gives an empty list, which is
// how the rename and delete tests check for removal.
std::vector<std::string> Keys(CKqPageInfoSetting& table, const char* section) {
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, table.GetProfileName());
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.emplace_back((LPCSTR)keys[i]);
  return out;
}

class PageTable : public testing::Test {
 protected:
  // Each test starts without a table or page files. The folder has to exist again before Make
  // writes into it, and the cleared log keeps message boxes of earlier tests out of the counts.
  void SetUp() override {
    fs::remove_all(std::string(Pages()));
    Pages();  // makes the folder again
    kr::UiScript::ClearLog();
  }
  // A page table holding the text, and an empty page file for each name given.
  void Make(const std::string& text, std::initializer_list<const char*> files = {}) {
    // The table is replaced as a whole, but page files are only added: those made by an earlier
    // call in the same test stay.
    WriteBytes(TableFile(), text);
    for (const char* name : files) WriteBytes(Pages() + name + ".qte", "page");
  }
  CKqPageInfoSetting table_;
};

// The first section sets most keys to values that differ from the defaults, the second only the
// page ID, so that defaults show. The others each lack one thing a usable page needs; the last has
// a good ID, which leaves its name as the only ground for refusal.
const char kPages[] =
    "[图表页]\r\n"
    "快键=TBY\r\n描述=图表\r\n页面ID=26043\r\n菜单ID=7\r\n主菜单ID=8\r\n工具条ID=9\r\n在主菜单里显示=0\r\n"
    "打开类型=4096, 8448,x\r\n打开代码=600000\r\n不允许改变窗口大小=0\r\n所属组别=3\r\n不可覆盖=1\r\n"
    "固定分类页签名称=沪深\r\n适用风格=128\r\n自动缩放=0\r\n最小宽度=800\r\n最小高度=500\r\n"
    "[报表页]\r\n页面ID=26201\r\n"
    "[无文件]\r\n页面ID=26043\r\n"
    "[无编号]\r\n快键=X\r\n"
    "[..\\外面]\r\n页面ID=26201\r\n";

// A read answers -1 for a system name, 1 for a usable page of the table and 0 for a refusal. A
// refusal can still fill in fields: the page without its file returns 0 but has its ID 26043 set.
TEST_F(PageTable, ReadsUserPagesSystemNamesAndRefusesInvalidOnes) {
  Make(kPages, {"图表页"});
  struct {
    const char* name;
    int result, pageId;
  } cases[] = {
      {"技术分析", -1, -1},
      {"动态显示牌.qte", -1, 26201},  // the id look-up ignores the extension
      {"图表页", 1, 26043},
      {"报表页", 1, 26201},           // no page file needed for a page of its own kind
      {"无文件", 0, 26043},           // a page built from a file that is not there
      {"无编号", 0, 0},
      {"没有这页", 0, 0},
      {"..\\外面", 0, 0},             // a name no page may have, whatever the table says
      {"\xb1/外面", 0, 0},            // a lead byte before a slash does not hide it
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageDefine page;
    // A mark set before the read, to show afterwards whether the read cleared a field it had no
    // value for.
    page.m_strShortcut = "kept";
    EXPECT_EQ(PageDefine::ReadFromIni(&table_, c.name, &page), c.result);
    EXPECT_EQ(page.m_strName, c.name);  // with its extension
    // Rows with 0 for both result and ID make no statement about the ID, so it goes unchecked
    // there. The row with result 0 and ID 26043 is still compared.
    if (c.result != 0 || c.pageId) {
      EXPECT_EQ(page.m_nPageID, c.pageId);
    }
    if (c.result == -1) {
      EXPECT_EQ(page.m_bShowInMainMenu, 0);
      EXPECT_EQ(page.m_strShortcut, "kept");  // a read resets nothing it does not set
    }
  }

  PageDefine page;
  ASSERT_EQ(PageDefine::ReadFromIni(&table_, "图表页", &page), 1);
  EXPECT_EQ(page.m_strShortcut, "TBY");
  EXPECT_EQ(page.m_strDescription, "图表");
  EXPECT_EQ(page.m_nMenuID, 7);
  EXPECT_EQ(page.m_nMainMenuID, 8);
  EXPECT_EQ(page.m_nToolBarID, 9);
  EXPECT_EQ(page.m_bShowInMainMenu, 0);
  // The text "4096, 8448,x" splits at the commas. The blank before 8448 does no harm, and x keeps
  // its place as a 0 instead of being dropped, hence three entries.
  ASSERT_EQ(page.m_ayOpenType.GetSize(), 3);
  EXPECT_EQ(page.m_ayOpenType[0], 4096);
  EXPECT_EQ(page.m_ayOpenType[1], 8448);
  EXPECT_EQ(page.m_ayOpenType[2], 0);  // no number
  EXPECT_EQ(page.m_strOpenCode, "600000");
  // The section says 0 for this key, yet the member is 1 after the read.
  EXPECT_EQ(page.m_bNoResize, 1);  // never read back
  EXPECT_EQ(page.m_nGroup, 3);
  EXPECT_EQ(page.m_bNoOverwrite, 1);
  EXPECT_EQ(page.m_strFixedTabName, "沪深");
  EXPECT_EQ(page.m_nStyle, 128);
  EXPECT_EQ(page.m_bAutoZoom, 0);
  EXPECT_EQ(page.m_nMinWidth, 800);
  EXPECT_EQ(page.m_nMinHeight, 500);

  // Keys a section leaves out read as their defaults.
  PageDefine report;
  ASSERT_EQ(PageDefine::ReadFromIni(&table_, "报表页", &report), 1);
  EXPECT_EQ(report.m_bShowInMainMenu, 1);
  EXPECT_EQ(report.m_nStyle, 65535);
  EXPECT_EQ(report.m_bAutoZoom, 1);
  EXPECT_EQ(report.m_nMinWidth, 600);
  EXPECT_EQ(report.m_nMinHeight, 400);
  EXPECT_EQ(report.m_ayOpenType.GetSize(), 0);
  // The page itself is readable, as shown above, so the 0 comes from the null destination alone.
  EXPECT_EQ(PageDefine::ReadFromIni(&table_, "图表页", nullptr), 0);
}

// The second argument of WritePageDefine decides about protected pages: 0 respects the
// no-overwrite mark, 1 writes in spite of it. The group and open code are set here only to show
// that they do not reach the file.
TEST_F(PageTable, WritesSixKeysAndRespectsTheNoOverwriteMark) {
  Make("");
  PageDefine page;
  page.m_strName = "新页";
  page.m_strShortcut = "XY";
  page.m_strDescription = "说明";
  page.m_nPageID = 26201;
  page.m_nGroup = 5;          // never written
  page.m_strOpenCode = "1";   // never written
  page.m_strFixedTabName = "分类";
  page.m_bNoResize = 0;
  ASSERT_EQ(table_.WritePageDefine(&page, 0), 1);
  EXPECT_EQ(Keys(table_, "新页"),
            (std::vector<std::string>{"快键", "描述", "页面ID", "不可覆盖", "固定分类页签名称", "不允许改变窗口大小"}));
  // The 0 does arrive in the file, so the 1 read back below comes from the reading side.
  EXPECT_EQ(table_.ZetGetProfileString("新页", "不允许改变窗口大小", ""), "0");
  PageDefine back;
  ASSERT_EQ(PageDefine::ReadFromIni(&table_, "新页", &back), 1);
  EXPECT_EQ(back.m_strShortcut, "XY");
  EXPECT_EQ(back.m_strDescription, "说明");
  EXPECT_EQ(back.m_strFixedTabName, "分类");
  EXPECT_EQ(back.m_bNoResize, 1);

  const std::string before = ReadBytes(TableFile());
  // The mark changes only in the object; the file still holds what the first write put there. The
  // refused write must leave those bytes as they are, and the new shortcut arrives only with the
  // forced write.
  page.m_bNoOverwrite = 1;
  page.m_strShortcut = "ZZ";
  EXPECT_EQ(table_.WritePageDefine(&page, 0), 0);
  EXPECT_EQ(ReadBytes(TableFile()), before);
  EXPECT_EQ(table_.WritePageDefine(&page, 1), 1);
  EXPECT_EQ(table_.ZetGetProfileString("新页", "快键", ""), "ZZ");

  // Without a name there is no section to write to, and forcing the write does not change that.
  PageDefine unnamed;
  EXPECT_EQ(table_.WritePageDefine(&unnamed, 1), 0);
  EXPECT_EQ(table_.WritePageDefine(nullptr, 1), 0);
}

// The answer -1 for a system name comes although the table has no such section, so system names do
// not depend on the file. The name "Page" finds the section "PAGE", which makes the two one page.
TEST_F(PageTable, FindsSectionsWithoutCaseAndKnowsSystemNames) {
  PageDefine page;
  page.m_strName = "Page";
  EXPECT_EQ(table_.FindPageIndex(&page), 0);  // no file yet
  Make("[PAGE]\r\n页面ID=26201\r\n");
  EXPECT_EQ(table_.FindPageIndex(&page), 1);
  page.m_strName = "other";
  EXPECT_EQ(table_.FindPageIndex(&page), 0);
  page.m_strName = "技术分析";
  EXPECT_EQ(table_.FindPageIndex(&page), -1);
  EXPECT_EQ(table_.FindPageIndex(nullptr), 0);
}

// The patterns are decimal, as in the table, and are compared part by part: top hex digit, second
// digit, low part. 4352 is 0x1100, so it takes 0x1101 but not 0x1201, whose second digit differs.
// 257 is 0x0101: its top digit is 0, so 0x5101 suits. An empty list suits any market tried here.
TEST(PageDefinition, MarketTypePatternsTreatZeroPartsAsWildcards) {
  struct {
    const char* types;
    int market;
    int want;
  } cases[] = {
      {"", 0x1234, 1},
      {"0", 0x8765, 1},
      {"4096", 0x1101, 1},  {"4096", 0x2101, 0},
      {"4352", 0x1101, 1},  {"4352", 0x1201, 0},  // 0x1100: market and class
      {"4353", 0x1102, 0},                        // 0x1101: all three parts
      {"257", 0x5101, 1},   {"257", 0x5201, 0},   // 0x0101: any market
      {"8448,4097", 0x1301, 1}, {"8448,4097", 0x1302, 0},
  };
  for (auto& c : cases) {
    PageDefine page;
    // One suiting entry of a list is enough. For "8448,4097", which is 0x2100 and 0x1001, market
    // 0x1301 fails the first but passes the second; 0x1302 fails both.
    page.SetOpenTypes(c.types);
    EXPECT_EQ(page.MatchesMarketType(c.market), c.want) << c.types << " against " << std::hex << c.market;
  }
}

// Both objects start with the resize flag at 0, so the 1 found after the assignment is neither the
// source's value nor the old one of the target: copying sets it.
TEST(PageDefinition, CopiesKeepTheCaptionAndResetTheSplitPermission) {
  PageDefine from;
  from.m_strName = "甲";
  from.m_strTitle = "from's caption";
  from.m_bNoResize = 0;
  from.SetOpenTypes("1,2");
  PageDefine to;
  to.m_strTitle = "to's caption";
  to.m_bNoResize = 0;
  to = from;
  EXPECT_EQ(to.m_strName, "甲");
  EXPECT_EQ(to.m_strTitle, "to's caption");
  EXPECT_EQ(to.m_bNoResize, 1);
  EXPECT_EQ(to.m_ayOpenType.GetSize(), 2);
  // A null source leaves the target as it was.
  to.CopyFrom(nullptr);
  EXPECT_EQ(to.m_strName, "甲");
}

// Without a current page, and with one of group 0 or 2, group 1 is searched; group 3 is searched
// as itself, and group 4 has no pages. Stock 600000 on 0x1101 does not fit type 36864 (0x9000) but
// is in that page's code list. 000700 fits 8192 (0x2000) before the search reaches the last page,
// which would suit it too. 000001 fits neither and falls through to that last page.
TEST_F(PageTable, ChoosesTheFirstSuitingPageOfTheGroupInFileOrder) {
  Make("[无效]\r\n页面ID=26043\r\n所属组别=1\r\n"         // would suit everything, but has no file
       "[别风格]\r\n页面ID=26201\r\n所属组别=1\r\n适用风格=0\r\n"
       "[代码页]\r\n页面ID=26201\r\n所属组别=1\r\n打开类型=36864\r\n打开代码=600001,600000\r\n"
       "[港股页]\r\n页面ID=26201\r\n所属组别=1\r\n打开类型=8192\r\n"
       "[组三]\r\n页面ID=26201\r\n所属组别=3\r\n"
       "[任意]\r\n页面ID=26043\r\n所属组别=1\r\n",
       {"任意"});
  struct {
    int currentGroup;  // -1: no current page
    const char* code;
    short market;
    const char* want;  // null: none
  } cases[] = {
      {-1, "600000", 0x1101, "代码页"}, {-1, "000700", 0x2100, "港股页"}, {-1, "000001", 0x1101, "任意"},
      {2, "000700", 0x2101, "港股页"},  {0, "600000", 0x1101, "代码页"},  {3, "600000", 0x1101, "组三"},
      {4, "600000", 0x1101, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.currentGroup) + " " + c.code);
    KqCurKeyInfo stock;
    stock.m_nMarket = c.market;
    // The codes in the rows are exactly six characters long, and they are copied without their
    // terminator.
    std::memcpy(stock.m_szCode, c.code, 6);
    PageDefine current, result;
    current.m_nGroup = c.currentGroup;
    // A row with group -1 passes null, so the group just stored in the current page plays no part
    // there.
    EXPECT_EQ(table_.FindPageForStock(&stock, &result, c.currentGroup < 0 ? nullptr : &current), c.want ? 1 : 0);
    if (c.want) {
      EXPECT_EQ(result.m_strName, c.want);
    }
  }
  PageDefine result;
  EXPECT_EQ(table_.FindPageForStock(nullptr, &result), 0);
  // With the table gone there are no sections to search, and the look-up answers 0 even for a
  // valid stock pointer.
  ASSERT_TRUE(DeleteFile(TableFile()));
  KqCurKeyInfo stock;
  EXPECT_EQ(table_.FindPageForStock(&stock, &result), 0);
}

// The first name is in Latin letters so that a rename differing only in case can be tried. The
// second page needs no page file, so it can be in the table without one.
const char kRenameTable[] =
    "[Old]\r\n快键=OLD\r\n页面ID=26043\r\n12=3,4\r\n打开代码=600000\r\n"
    "[报表页]\r\n页面ID=26201\r\n";

TEST_F(PageTable, RenameMovesTheFileAndEveryKeyOfTheSection) {
  Make(kRenameTable, {"Old"});
  // Replaces the filler written by Make, so that the bytes found under the new name prove the old
  // file was moved and not a new one made.
  WriteBytes(Pages() + "Old.qte", "content");
  ASSERT_EQ(table_.RenamePage("Old", "新名"), 1);
  EXPECT_FALSE(Exists(Pages() + "Old.qte"));
  EXPECT_EQ(ReadBytes(Pages() + "新名.qte"), "content");
  EXPECT_TRUE(Keys(table_, "Old").empty());
  EXPECT_EQ(table_.ZetGetProfileString("新名", "12", ""), "3,4");  // a key the definition never writes
  EXPECT_EQ(table_.ZetGetProfileString("新名", "打开代码", ""), "600000");
  PageDefine page;
  EXPECT_EQ(PageDefine::ReadFromIni(&table_, "新名", &page), 1);
  EXPECT_EQ(page.m_strShortcut, "OLD");
  // The old name must be free after the rename, not a second entry for the same page.
  EXPECT_EQ(PageDefine::ReadFromIni(&table_, "Old", &page), 0);
}

// A rename is refused either silently or with one message box, and both ways must leave the table
// and the files untouched. Forbidden characters and taken names, whether of a user page or a
// system page, are reported; an unchanged, empty or unknown name is not.
TEST_F(PageTable, FailedRenamesChangeNothing) {
  struct {
    const char* from;
    const char* to;
    const char* message;  // part of the message box shown, null: none
  } cases[] = {
      {"Old", "OLD", nullptr},                                 // the same name in other letters
      {"Old", "", nullptr},
      {"Old", "..\\Old2", "页面名称不能包含下列任何字符之一:\r\\/:*\"<>|"},
      {"Old", "a|b", "页面名称不能包含"},
      {"Old", "报表页", "页面 [报表页] 已经存在,请换个名称。"},
      {"Old", "技术分析", "页面 [技术分析] 已经存在"},
      {"没有", "新名", nullptr},
      {"报表页", "新表", nullptr},  // its page file cannot be moved: there is none
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Table and page file are set up afresh for each row, so a row cannot suffer from what an
    // earlier one did.
    Make(kRenameTable, {"Old"});
    const auto before = Snapshot();
    kr::UiScript script;
    kr::UiScript::ClearLog();
    // An answer is queued only where a box is expected. Nothing may be pending after the call, so
    // the box must really have been shown; in the silent rows the empty log shows that none
    // appeared.
    if (c.message) script.MsgBox(IDOK);
    EXPECT_EQ(table_.RenamePage(c.from, c.to), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(script.Pending(), 0u);
    auto log = kr::UiScript::LogLines();
    if (c.message) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(c.message), std::string::npos) << log[0];
    } else {
      EXPECT_TRUE(log.empty());
    }
  }
}

// The report page does not need a page file to be valid, so one is written before the delete to
// show that section and file go together.
TEST_F(PageTable, DeleteRemovesSectionAndFileOfUnprotectedUserPagesOnly) {
  Make(kPages);
  PageDefine page;
  ASSERT_EQ(PageDefine::ReadFromIni(&table_, "报表页", &page), 1);
  WriteBytes(Pages() + "报表页.qte", "page");
  ASSERT_EQ(table_.DeletePage("报表页"), 1);
  EXPECT_TRUE(Keys(table_, "报表页").empty());
  EXPECT_FALSE(Exists(Pages() + "报表页.qte"));

  // The protected page, a system name, a page whose file is missing (it may come back), a
  // name reaching outside the pages folder, and no name: nothing anywhere changes.
  Make(kPages, {"图表页"});
  // Gives the outside name a real file beside its section in the table, so that a delete going by
  // the name alone would have something to hit. The snapshot is taken after this and includes the
  // file.
  WriteBytes(CKqTools::ZetGetCurrentExeBasePath() + "外面.qte", "outside");
  const auto before = Snapshot();
  for (const char* name : {"图表页", "技术分析", "无文件", "..\\外面", ""}) {
    EXPECT_EQ(table_.DeletePage(name), 0) << name;
    // The snapshot is taken once before the loop, so each name is compared with the untouched
    // state and damage done by one shows at that name.
    EXPECT_EQ(Snapshot(), before) << name;
  }
  EXPECT_EQ(table_.CheckPage(&page), 1);
  PageDefine outside;
  outside.m_strName = "..\\外面";
  // A name with forbidden characters yields no path at all, so a caller cannot build one that
  // leaves the folder.
  EXPECT_EQ(outside.GetPageFilePath(".qte"), "");
}

TEST(PageNames, SystemNamesIdsAndViewClasses) {
  struct {
    const char* name;
    int id;
  } ids[] = {{"技术分析", -1}, {"动态显示牌", 26201}, {"动态显示牌.qte", 26201}, {"财务分析", 26025},
             {"信息树浏览", 28496}, {"图表页", 0}, {"", 0}};
  for (auto& c : ids) {
    EXPECT_EQ(GetSystemPageId(c.name), c.id) << c.name;
    // The ID look-up drops an extension but the name check does not: the name with .qte has ID
    // 26201 and still is no system name. The expected value is therefore 1 only for rows with an
    // ID and no dot.
    EXPECT_EQ(IsSystemPageName(c.name), c.id && !std::strchr(c.name, '.') ? 1 : 0) << c.name;
  }
  EXPECT_EQ(IsSystemPageName("cviewquote"), 0);

  // Only a byte that trails a GBK lead is part of its character; a separator after a lead
  // byte that cannot start a pair is still a separator.
  struct {
    const char* name;
    int forbidden;
  } names[] = {{"\x81\x5c页", 0}, {"a\xfe\x7c", 0}, {"\xe6/x", 1}, {"\xb1:", 1}, {"\xb1\x7f|", 1},
               {"\xb1", 0},     {"a|b", 1},        {"页面*", 1}};
  // A GBK trail byte lies in 0x40 to 0xFE without 0x7F. So 0x5C after 0x81 and 0x7C after 0xFE
  // belong to a character, while the slash (0x2F) and colon (0x3A) after a lead byte cannot and
  // count as separators. In "\xb1\x7f|" no pair forms, so the bar counts. A lone lead byte at the
  // end is not forbidden.
  for (auto& c : names) EXPECT_EQ(HasForbiddenPageNameChar(c.name), c.forbidden) << c.name;
  EXPECT_EQ(LookupSystemPageName(26043), "拆分页面");
  EXPECT_EQ(LookupSystemPageName(12345), "");

  // The list is filled for showing to the user: a heading, then the names numbered from 1 with the
  // number padded to two places. Finding (16) but not (17) fixes the count at sixteen, checked
  // after a look-up that failed.
  CString list;
  EXPECT_EQ(IsSystemPageName("主菜单", &list), 1);
  EXPECT_EQ(IsSystemPageName("没有", &list), 0);
  EXPECT_EQ(list.Find("以下为系统页面名称:\r\n   ( 1)、技术分析\r\n"), 0);
  EXPECT_NE(list.Find("   (16)、"), -1);
  EXPECT_EQ(list.Find("   (17)、"), -1);

  EXPECT_EQ(GetPageViewClass("CViewQuote"), RUNTIME_CLASS(CViewQuote));
  EXPECT_EQ(GetPageViewClass("CKqSplitViewBase"), RUNTIME_CLASS(CKqSplitViewBase));
  EXPECT_EQ(GetPageViewClass("CViewRight"), RUNTIME_CLASS(CViewRight));
  EXPECT_EQ(GetPageViewClass("cviewquote"), nullptr);  // exact names only
  EXPECT_EQ(GetPageViewClass("CKqHtmlView"), nullptr); // a page view, but not one a file names
}

// The first three checks must run before the application object exists, since constructing a
// CWinApp makes it the current application. Without one the names are empty, setting fails and the
// active flag is 0.
TEST(PageTableStart, StartPageEntriesLiveInTheApplicationProfile) {
  CKqPageInfoSetting table;
  EXPECT_EQ(table.GetDefaultPage(), "");
  EXPECT_EQ(table.SetDefaultPage("甲"), 0);
  EXPECT_EQ(table.GetActivePage(), 0);

  CWinApp app("PageTableStart");
  // A null key deletes the whole section, so values left by an earlier run cannot hide the
  // defaults checked next.
  app.WriteProfileString("页面", nullptr, nullptr);
  EXPECT_EQ(table.GetDefaultPage(), "报价");
  EXPECT_EQ(table.GetActivePage(), 1);
  EXPECT_EQ(table.SetDefaultPage("甲"), 1);
  EXPECT_EQ(table.GetDefaultPage(), "甲");
  app.WriteProfileInt("页面", "激活页面", 0);
  EXPECT_EQ(table.GetActivePage(), 0);
}

// The keyboard finder's side: the test's own formula library records each entry.
class PageShortcuts : public PageTable {
 protected:
  // A new object takes the place of the global one for the test, so no library loaded earlier is
  // carried into it. The old pointer is kept for TearDown.
  void SetUp() override {
    PageTable::SetUp();
    saved_ = g_pApiCompile;
    g_pApiCompile = new CApiCompile;
  }
  void TearDown() override {
    delete g_pApiCompile;  // unloads the library before it goes
    g_pApiCompile = saved_;
    fs::remove(Library());
    fs::remove(Log());
  }
  static fs::path Library() { return fs::path(kr::test::ProgramFolder()) / "libFormulary.so"; }
  static fs::path Log() { return fs::path(kr::test::ProgramFolder()) / "stub-calls.log"; }
  // The old copy is removed first because copy_file, called without options, fails when the target
  // exists.
  static void Install() {
    fs::remove(Library());
    fs::copy_file(fs::path(KR_QUOTE_STUBS) / "finder" / "libFormulary.so", Library());
  }
  // If nothing was recorded there is no log file, the stream does not open and the result is
  // empty; the test without the library counts on that.
  static std::vector<std::string> Calls() {
    std::ifstream in(Log());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  CApiCompile* saved_ = nullptr;
};

TEST_F(PageShortcuts, EachUserPageIsAddedAndOneCanBeWithdrawn) {
  Install();
  Make("[甲]\r\n快键=JIA\r\n页面ID=26201\r\n"
       "[技术分析]\r\n快键=JS\r\n页面ID=26201\r\n"  // a system name: no entry
       "[乙]\r\n页面ID=26201\r\n"                   // no shortcut: nothing to send
       "[无文件]\r\n快键=WU\r\n页面ID=26043\r\n"    // cannot be read
       "[丙]\r\n快键=BING\r\n页面ID=26043\r\n",
       {"丙"});
  // Two of the five sections are sent, the first and the last. The count covers entries handed
  // over, not sections read.
  EXPECT_EQ(table_.LoadPageDefine(), 2);
  PageShortcutItem item("JIA", "甲");
  // A second argument of 1 withdraws an entry and 0 adds one.
  EXPECT_EQ(UpdatePageShortcut(&item, 1), 1);
  PageShortcutItem empty("", "乙");
  EXPECT_EQ(UpdatePageShortcut(&empty, 0), 0);
  EXPECT_EQ(UpdatePageShortcut(nullptr, 0), 0);
  // The load sends its entries in file order and the withdrawal follows. The calls with an empty
  // shortcut and with a null item left no line.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"add JIA $甲", "add BING $丙", "withdraw JIA $甲"}));
}

TEST_F(PageShortcuts, NothingIsSentWithoutTheLibrary) {
  char exe[MAX_PATH] = {};
  // readlink writes no terminator; the zeroed buffer and the byte held back supply it. The path is
  // needed to find the program's own folder, where a library would defeat the premise of this
  // test.
  readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (fs::exists(fs::path(exe).parent_path() / "libFormulary.so"))
    GTEST_SKIP() << "the real formula library sits beside the test program";
  Make("[甲]\r\n快键=JIA\r\n页面ID=26201\r\n");
  // The page is readable and has a shortcut, so the 0 is due to the library alone.
  EXPECT_EQ(table_.LoadPageDefine(), 0);
  PageShortcutItem item("JIA", "甲");
  EXPECT_EQ(UpdatePageShortcut(&item, 0), 0);
  delete g_pApiCompile;
  // The call must also cope with the global pointer being null. A new object follows before the
  // last step.
  g_pApiCompile = nullptr;
  EXPECT_EQ(UpdatePageShortcut(&item, 0), 0);
  g_pApiCompile = new CApiCompile;
  ASSERT_TRUE(DeleteFile(TableFile()));
  // Now the library is in place but the table is gone, the reverse of the first step, so this time
  // the 0 is due to the table.
  Install();
  EXPECT_EQ(table_.LoadPageDefine(), 0);  // no page table: nothing registered
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
