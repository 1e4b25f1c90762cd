// The service page from the user's service table: groups and their services on the page,
// InfoTree.ini's service entries and the rights record's maps, with the table's odd rows.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "frame/info/ServicePage.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "kr/paths.h"

namespace {

// The streams below open native paths, so the client's path goes through kr::ResolvePath before
// Write or Contents uses it.
std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  return native;
}
// The temporary stream closes at the end of the statement, so the text is in the file before the
// next call reads it. Binary mode keeps the bytes and line ends as given.
void Write(const CString& path, const std::string& text) {
  std::ofstream(Native(path), std::ios::binary | std::ios::trunc) << text;
}
// A file that can't be opened yields an empty string, just like an empty file, so an empty result
// alone doesn't tell the two apart.
std::string Contents(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each row: site, name, number, colour, title ("-" for a row without the value).
using Row = std::vector<std::string>;

class ServicePage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = CKqFilePath::GetPath(4);
    // Templates that show every marker plainly.
    Write(folder + "Main.txt", "<page>@@@Body@@@</page>");
    Write(folder + "Item.txt", "<h>@@@Item@@@</h>");
    Write(folder + "SubItem.txt", "<a id=@@@SubItemID@@@ c=@@@FontColor@@@ t=@@@ShowType@@@ k=@@@Key@@@ g=@@@Item@@@>@@@SubItem@@@</a>");
    Write(folder + "Body.txt", "<b @@@Key@@@>@@@Item@@@@@@SubItem@@@</b>");
    // This key belongs to no service in the tables, so reading it later shows whether the builder
    // leaves other keys in place.
    Write(folder + "InfoTree.ini", "[_系统信息_]\n旧服务=1\n");
    // The record is a static of the frame class and outlives a test, so it is emptied on both
    // sides; otherwise names and counts of one test would show up in the next.
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
  }
  void TearDown() override {
    ReleaseAnswerMap(table);
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
  }
  // The table text as the server sends it, read by the client's reader.
  void Table(const std::vector<Row>& rows, bool viewType = false) {
    std::vector<std::string> cols = {"vc_service_site", "vc_service_name", "l_service_no", "l_color", "l_title"};
    if (viewType) cols.push_back("c_view_type");
    // The layout is column count, row count, column names, then the values row by row, with byte 1
    // closing each item. Values a row lacks are sent empty, so a five-value row still fits a
    // six-column table.
    std::string text = std::to_string(cols.size()) + "\x01" + std::to_string(rows.size()) + "\x01";
    for (const auto& c : cols) text += c + "\x01";
    for (const Row& r : rows)
      for (size_t i = 0; i < cols.size(); ++i) text += (i < r.size() ? r[i] : std::string()) + "\x01";
    CString error;
    // A fatal assertion inside a helper leaves only the helper; the test body still runs on after
    // it.
    ASSERT_EQ(ParseUserServiceTable(text.data(), (long)text.size(), table, error), 0) << (LPCSTR)error;
  }
  std::string Page() { return Contents(folder + "leftinfo.htm"); }
  std::string Tree(const char* name) {
    CString v;
    CWriteReadStandardConfig::ReadConfigString("_系统信息_", name, v, folder + "InfoTree.ini");
    return (LPCSTR)v;
  }
  static int Count(const char* name) { return CKqBaseMainFrame::m_sSrvCheckInfo.IsSubItemCount(name); }

  CString folder;
  AnswerFieldMap table;
};

TEST_F(ServicePage, GroupsServicesAndTheirOddRows) {
  Table({{"A", "资讯", "1", "0", "0"},
         {"B", "资讯", "2", "0", "0"},      // another code, the same name: one block
         {"C", "空组", "3", "0", "0"},      // no services
         {"A1", "早报", "11", "255", "1"},
         {"Z1", "孤儿", "99", "0", "1"},     // no group Z
         {"B1", "晚报", "21", "0", ""},      // no title: page and file, no record
         {"A2", "早报", "12", "65280", "1"},  // a repeated name: the later one wins
         {"A3", "资讯", "13", "0", "1"}});    // a group's name: its count record
  ASSERT_TRUE(kr::quote::BuildServicePage(table, folder));
  const std::string page = Page();
  EXPECT_EQ(page.rfind("<page>", 0), 0u);
  EXPECT_NE(page.find("<b KeyId0><h>资讯</h>"), std::string::npos) << page;
  EXPECT_EQ(page.find("KeyId1"), std::string::npos) << "one block: the empty group writes none";
  // The colour number holds red in its lowest byte: 255 is 0x0000FF and comes out as #FF0000,
  // while 65280, 0x00FF00, stays #00FF00. Without a c_view_type column the show type is 1.
  EXPECT_NE(page.find("id=11 c=#FF0000 t=1 k=KeyId0 g=资讯>早报</a>"), std::string::npos) << page;
  EXPECT_NE(page.find("id=12 c=#00FF00"), std::string::npos);
  EXPECT_NE(page.find("id=21 c=#000000"), std::string::npos);
  EXPECT_EQ(page.find("孤儿"), std::string::npos);
  // For missing text find returns the largest size_t, so this order check relies on both ids
  // having been found above.
  EXPECT_LT(page.find("id=11"), page.find("id=21")) << "rows in order within the block";

  // Two rows are named 早报, with numbers 11 and 12, and the second one's number is what the key
  // holds.
  EXPECT_EQ(Tree("早报"), "12\\12;12\\%s");
  EXPECT_EQ(Tree("晚报"), "21\\21;21\\%s");
  EXPECT_EQ(Tree("孤儿"), "");
  EXPECT_EQ(Tree("旧服务"), "1") << "no key is removed";

  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  void* rec = nullptr;
  ASSERT_TRUE(rights.m_mapClass.Lookup("早报", rec));
  EXPECT_EQ(static_cast<ServiceCheckItem*>(rec)->l_service_no, 12);
  EXPECT_FALSE(rights.m_mapClass.Lookup("晚报", rec));
  long title = 0;
  // Titles are keyed by service number, not by name, so 11 is still there although 12 took over
  // the name 早报.
  EXPECT_TRUE(rights.m_mapTitle.Lookup(11, title));
  EXPECT_FALSE(rights.m_mapTitle.Lookup(21, title));
  EXPECT_EQ(Count("空组"), 0) << "a group without services keeps its count record";
  EXPECT_EQ(Count("资讯"), 1) << "the running count at that row";
}

TEST_F(ServicePage, ServerTextIsEscapedAndNamesThatBreakTheFileStayOutOfIt) {
  Table({{"A", "R&D <研发>", "1", "0", "0"},
         {"A1", "\"引号\" 'x'", "5", "0", "1", "2"},
         {"A2", "a=b", "6", "0", "1", "1"},
         {"A3", "[节]", "7", "0", "1", ""}},
        true);
  ASSERT_TRUE(kr::quote::BuildServicePage(table, folder));
  const std::string page = Page();
  EXPECT_NE(page.find("<h>R&amp;D &lt;研发&gt;</h>"), std::string::npos) << page;
  EXPECT_NE(page.find("&quot;引号&quot; &#39;x&#39;</a>"), std::string::npos);
  EXPECT_NE(page.find("id=5 c=#000000 t=2"), std::string::npos);
  EXPECT_NE(page.find("id=7 c=#000000 t=1"), std::string::npos) << "an empty show type shows as 1";
  EXPECT_EQ(page.find("R&D"), std::string::npos);
  const std::string tree = Contents(folder + "InfoTree.ini");
  // Escaping is for the page alone: the key in the file keeps its plain quotes.
  EXPECT_NE(tree.find("\"引号\" 'x'="), std::string::npos);
  // An equals sign would end the key early and a leading bracket would read as a section header.
  EXPECT_EQ(tree.find("a=b"), std::string::npos);
  EXPECT_EQ(tree.find("[节]"), std::string::npos);
}

TEST_F(ServicePage, OneColumnEmptiesThePageAndAMissingColumnWritesNothing) {
  // Old text in the page tells the two refusals apart: one column empties it, two columns leave it
  // as it was.
  Write(folder + "leftinfo.htm", "old page");
  std::string text = std::string("1\x01") + "1\x01" + "vc_service_name\x01" + "x\x01";
  CString error;
  ASSERT_EQ(ParseUserServiceTable(text.data(), (long)text.size(), table, error), 0);
  // The null record is just a marker: finding the key afterwards shows the maps were not cleared.
  CKqBaseMainFrame::m_sSrvCheckInfo.m_mapSubItem.SetAt("kept", nullptr);
  EXPECT_FALSE(kr::quote::BuildServicePage(table, folder));
  EXPECT_EQ(Page(), "");
  void* rec = nullptr;
  EXPECT_TRUE(CKqBaseMainFrame::m_sSrvCheckInfo.m_mapSubItem.Lookup("kept", rec)) << "the maps left alone";
  CKqBaseMainFrame::m_sSrvCheckInfo.m_mapSubItem.RemoveAll();

  // The same map takes the next table, so the first answer is released before the reader fills it
  // again.
  ReleaseAnswerMap(table);
  // The literal is split before A because A is a hex digit and would otherwise be read as part of
  // the \x01 escape.
  text = std::string("2\x01") + "1\x01" + "vc_service_site\x01vc_service_name\x01" + "A\x01x\x01";
  ASSERT_EQ(ParseUserServiceTable(text.data(), (long)text.size(), table, error), 0);
  Write(folder + "leftinfo.htm", "old page");
  EXPECT_FALSE(kr::quote::BuildServicePage(table, folder));
  EXPECT_EQ(Page(), "old page");

  // Text that is no table is refused by the reader.
  ReleaseAnswerMap(table);
  EXPECT_LT(ParseUserServiceTable("2003\x10", 5, table, error), 0);
  // The counts promise three columns and one row, but the text ends after a single column name.
  EXPECT_LT(ParseUserServiceTable("3\x01" "1\x01" "a\x01", 6, table, error), 0);
}

}  // namespace
