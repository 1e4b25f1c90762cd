// The left information page from fixture templates: no tables, items split between the
// columns, the link target, comment lines, a template of 0 bytes written from its default.
#include <gtest/gtest.h>

#include <kr/paths.h>

#include <fstream>
#include <sstream>
#include <string>

#include "html/leftinfo/LeftInfoPage.h"
#include "infoservice/TextFile.h"

namespace {

class LeftInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = ::testing::TempDir() + "leftinfo_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    (void)!std::system(("rm -rf '" + base + "' && mkdir -p '" + base + "'").c_str());
    native = base;
    folder = base.c_str();
  }
  void Write(const char* name, const std::string& text) { std::ofstream(native + name, std::ios::binary) << text; }
  std::string Read(const char* name) {
    std::ifstream in(native + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string native;
  CString folder;
};

TEST_F(LeftInfo, NoTablesLeaveTheBodyWithAnEmptyTableArea) {
  Write("leftinfo_body.ini", "<body>\r\nTNKHTML_Replace_Body_Table\r\n</body>");
  CZXHTMLTableArray tables;
  ASSERT_EQ(tables.WriteHtmlFile("", folder), 1);
  EXPECT_EQ(Read("LeftInfo.htm"), "<body>\r\n\r\n</body>\r\n");
}

TEST_F(LeftInfo, FiveItemsSplitLeftAndRightWithTheirLinks) {
  Write("leftinfo_table_Item.ini", "<a href=\"TNKHTML_Replace_Item_Href\">TNKHTML_Replace_Item</a>");
  Write("leftinfo_table_Item_left.ini", "L\r\nTNKHTML_Replace_Item_List\r\n/L");
  Write("leftinfo_table_Item_right.ini", "; a comment\r\n；全角注释\r\nR\r\n\r\nTNKHTML_Replace_Item_List\r\n/R");
  Write("leftinfo_table.ini", "T\r\nTNKHTML_Replace_Table_Entry\r\n  TNKHTML_Replace_Table_Item\r\n"
                              "tnkhtml_replace_table_item\r\n/T");
  Write("leftinfo_table_Entry.ini", "<h>TNKHTML_Replace_Entry</h>");
  Write("leftinfo_body.ini", "TNKHTML_Replace_Body_Table");
  CZXHTMLTableArray tables;
  ZXHTMLDataTable t;
  t.name = "A";
  for (const char* k : {"1", "2", "3", "4", "5"}) t.items.Add(DataItem{CString("i") + k, k});
  tables.Add(t);
  const std::string page = (LPCSTR)tables.BuildPage(folder);
  const std::string pad = "            ", in = pad + "        ";
  auto row = [&](const char* k) {
    return in + "        <tr><a href=\"&A&" + k + "\">i" + k + "</a></tr>\r\n";
  };
  const std::string want = pad + "T\r\n" + pad + "        <h>A</h>\r\n" + pad + "  TNKHTML_Replace_Table_Item\r\n" +
                           in + "L\r\n" + row("1") + row("3") + row("5") + in + "/L\r\n" + in + "R\r\n" + in + "\r\n" +
                           row("2") + row("4") + in + "/R\r\n" + pad + "/T\r\n\r\n";
  EXPECT_EQ(page, want);
}

TEST_F(LeftInfo, TemplatesAreWrittenFromTheirDefaultsWhenMissingOrEmpty) {
  Write("leftinfo_table_Item.ini", "");
  CZXHTMLTableArray tables;
  ZXHTMLDataTable t;
  t.name = "A";
  t.items.Add(DataItem{"c", "x"});
  tables.Add(t);
  ASSERT_EQ(tables.WriteHtmlFile("page.htm", folder), 1);
  EXPECT_EQ(Read("leftinfo_table_Item.ini"), g_strLeftInfoItemDefault);
  EXPECT_EQ(Read("leftinfo_body.ini"), g_strLeftInfoBodyDefault);
  const std::string page = Read("page.htm");
  EXPECT_NE(page.find("<a href=\"&A&x\"><font color=\"white\">c</font></a>"), std::string::npos);
  EXPECT_EQ(page.find("TNKHTML_Replace"), std::string::npos);

  CTNKStringArray lines;
  Write("comments.ini", ";x\r\n；y\r\n");
  EXPECT_EQ(CTNKStringArray::LoadTemplateFile(lines, folder + "comments.ini", "default"), 0);
  EXPECT_EQ(Read("comments.ini"), ";x\r\n；y\r\n") << "a file of comments is not rewritten";
  EXPECT_EQ(FindStringNoCase(lines, "a", 0), -1);
  lines.Add("A");
  EXPECT_EQ(FindStringNoCase(lines, "a", 0), 0);
  EXPECT_EQ(FindStringNoCase(lines, "a", 2), -1);
}

TEST_F(LeftInfo, TextFileIsReplacedWholeAndMapsReleased) {
  ASSERT_TRUE(WriteTextFile("旧的内容", folder + "x.htm"));
  ASSERT_TRUE(WriteTextFile("", folder + "x.htm"));
  EXPECT_EQ(Read("x.htm"), "");
  EXPECT_FALSE(WriteTextFile("a", folder + "missing/x.htm"));
  AnswerFieldMap map;
  map.SetAt("a", new CStringArray);
  map.SetAt("b", nullptr);
  ReleaseAnswerMap(map);
  EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
