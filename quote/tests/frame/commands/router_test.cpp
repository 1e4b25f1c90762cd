// The function command router on a recording cut page in a real frame: keys handed to the
// page, commands forwarded, style bits, pages opened, the settings templates and the
// families that take an id and do nothing.
#include <KqFilePath.h>
#include <SysbenchMessages.h>

#include <filesystem>
#include <fstream>

#include "frame/commands/RouterSupport.h"
#include "router_fixture.h"
#include "kr_test_support.h"
#include "kr/paths.h"
#include "kr/uiscript.h"

namespace kr::quote::testing {
namespace {

namespace fs = std::filesystem;

// One row pairs a command id with the traces it must leave on the recording page. A row whose key
// and forwarded are both 0 says that the command leaves neither a key nor a command there.
struct KeyCase {
  UINT id;
  const char* name;  // the page's class; null a plain cut page
  UINT key;          // 0: no key
  LPARAM lParam;
  // The value of the no-open flag as the page recorded it while the key was arriving. Only the
  // 30043 row expects 1.
  int notOpen;
  UINT forwarded;    // 0: nothing forwarded
};

TEST_F(RouterTest, KeysAndForwardsReachThePageAsTheTableSays) {
  // Two values packed into one lParam: 2 in the high word and the message number in the low word.
  // The mask keeps a wider number from spilling into the high word.
  const LPARAM five = (LPARAM)((2u << 16) | (g_zet_parent_msg & 0xFFFF));
  const KeyCase cases[] = {
      {29875, nullptr, VK_DELETE, 0, 0, 0},      {29968, nullptr, VK_UP, 0, 0, 0},
      {29969, nullptr, VK_DOWN, 0, 0, 0},        {29970, nullptr, VK_LEFT, 0, 0, 0},
      {29971, nullptr, VK_RIGHT, 0, 0, 0},       {29972, nullptr, VK_PRIOR, 0, 0, 0},
      {29973, nullptr, VK_NEXT, 0, 0, 0},        {30007, nullptr, VK_F10, 0x1000, 0, 0},
      {30043, nullptr, VK_RETURN, 0, 1, 0},      {30002, "CViewMenuPage", VK_ESCAPE, 0, 0, 0},
      {29838, nullptr, VK_F8, five, 0, 0},       {29838, "CViewMulti", 0, 0, 0, 0},
      {29799, "CViewReport", VK_TAB, 0, 0, 0},   {29799, nullptr, 0, 0, 0, 0},
      {29880, nullptr, 0, 0, 0, 29880},          {29884, nullptr, 0, 0, 0, 29884},
      {30080, nullptr, 0, 0, 0, 30080},          {30200, nullptr, 0, 0, 0, 30200},
      {29845, nullptr, 0, 0, 0, 0},  // the period dialog cancelled: the period stays
      {29788, nullptr, 0, 0, 0, 0},  // taken, nothing done
  };
  // One page serves all the rows, so its recordings are emptied on each pass; otherwise the size
  // check of 1 would also count the keys of earlier rows.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.id);
    page->keys.clear();
    page->commands.clear();
    // A class name set by one row must not reach the next. 29799 runs first as "CViewReport" and
    // expects Tab, then without a name and expects no key, which holds only if the name is gone.
    page->cls = {};
    if (c.name) page->Name(c.name);
    frame->OnFunctionCommand(c.id);
    if (c.key) {
      // This has to be an ASSERT, because the next lines read keys[0].
      ASSERT_EQ(page->keys.size(), 1u);
      EXPECT_EQ(page->keys[0].key, c.key);
      EXPECT_EQ(page->keys[0].lParam, c.lParam);
      EXPECT_EQ(page->keys[0].notOpen, c.notOpen);
    } else {
      EXPECT_TRUE(page->keys.empty());
    }
    EXPECT_EQ(page->commands, c.forwarded ? std::vector<UINT>{c.forwarded} : std::vector<UINT>{});
    // The flag is a global, so it must be back at 0 after every command, also after 30043, whose
    // key saw it at 1.
    EXPECT_EQ(g_bNotOpenKeyboard, 0) << "raised only for the send";
  }
  // A cut page goes back a level instead of taking Esc.
  page->cls = {};
  frame->OnFunctionCommand(30002);
  // backs is not cleared inside the loop, so finding exactly one entry also shows that no row of
  // the table made the page go back.
  EXPECT_EQ(page->backs, std::vector<int>{1});
}

TEST_F(RouterTest, WithoutAPageNothingIsSentAnywhere) {
  // The second frame has no page, while the fixture's page still lives in the first one. That page
  // is watched below, so a command that strays to another frame's page would show.
  RecordingFrame* empty = NewFrame("空");
  ASSERT_EQ(empty->GetActiveCutPageView(), nullptr);
  // The ids cover the different routes: keys (29875, 29968), forwarded commands (30200, 29880) and
  // the step back (30002).
  for (UINT id : {29875u, 29968u, 30200u, 29880u, 30002u}) empty->OnFunctionCommand(id);
  EXPECT_TRUE(page->keys.empty());
  EXPECT_TRUE(page->commands.empty());
}

TEST_F(RouterTest, TheLongerChartsOnlyOnTheMultiPeriodQuotePage) {
  // The profile path is a global shared with the other tests, so it is kept here and put back at
  // the end. The scratch file is deleted first, or values from an earlier run would pass for fresh
  // ones.
  const CString profile = g_strProfile;
  g_strProfile = CString(kr::test::TestRoot().c_str()) + "/router_profile.ini";
  ::DeleteFileA(g_strProfile);
  page->Name("CViewQuote");
  // The class name alone is not enough: with page type 4 the command does nothing, with 105 below
  // it works.
  page->info.m_nPageType = 4;
  frame->OnFunctionCommand(51021);
  EXPECT_TRUE(page->keys.empty());
  // -1 is the default handed to the call, so getting it back means that the entry does not exist.
  EXPECT_EQ(::GetPrivateProfileIntA("多日线天数", "多分钟", -1, g_strProfile), -1) << "nothing written";

  page->info.m_nPageType = 105;
  frame->OnFunctionCommand(51022);
  ASSERT_EQ(page->keys.size(), 1u);
  EXPECT_EQ(page->keys[0].key, (UINT)VK_F8);
  // The high word of lParam is 9 here, where the F8 of command 29838 carries 2.
  EXPECT_EQ(page->keys[0].lParam >> 16, 9);
  EXPECT_EQ(::GetPrivateProfileIntA("多日线天数", "多分钟", -1, g_strProfile), 240);
  EXPECT_EQ(::GetPrivateProfileIntA("多日线天数", "多周期类型", -1, g_strProfile), 1);
  frame->OnFunctionCommand(51024);
  // The keys are not cleared between the two commands, so the latest one is read from the back.
  EXPECT_EQ(page->keys.back().key, (UINT)VK_DOWN);
  g_strProfile = profile;
}

TEST_F(RouterTest, AnalysisReportsOpenTheirPageAndStopWithoutAReportType) {
  frame->OnFunctionCommand(29910);
  // Opened() lists the page types asked for, so the page is opened even though no table follows.
  EXPECT_EQ(Opened(), std::vector<int>{26024});
  EXPECT_EQ(page->addedTables, 0) << "29910 has no report type";
  frame->OnFunctionCommand(29865);
  EXPECT_EQ(page->addedTables, 0) << "29865 keeps the page it finds";
  frame->OnFunctionCommand(29863);
  // addedTables is a running count. It was still 0 after the two commands above, so this 1 belongs
  // to 29863 alone.
  EXPECT_EQ(page->addedTables, 1);
  EXPECT_EQ(kr::quote::router::AnalysisReportType(29863), 134);
  // A page that does not open ends the command.
  OpenAnswer() = nullptr;
  // With no page to hand back, 29890 must leave the count at the 1 that 29863 made.
  frame->OnFunctionCommand(29890);
  EXPECT_EQ(page->addedTables, 1);
}

TEST_F(RouterTest, ExRightsForwardTwiceEndsWithoutAdjustmentAndTheCycleFollows) {
  CPublicData* data = GetZetPublicData();
  CKqDataSource* source = data->GetDataSource();
  // The adjustment is kept in two places with different bits: forward is 0x40000 in the public
  // data and 0x20000 in the data source, backward is 0x80000 and 0x40000. The bit 0x40000
  // therefore means opposite directions in the two, and both are cleared to start from none.
  data->RemoveStyle(0x40000 | 0x80000);
  source->RemoveStyle(0x20000 | 0x40000);
  frame->OnFunctionCommand(29918);
  EXPECT_TRUE(data->IsStyle(0x40000));
  EXPECT_FALSE(data->IsStyle(0x80000));
  EXPECT_TRUE(source->IsStyle(0x20000));
  frame->OnFunctionCommand(29918);
  EXPECT_EQ(frame->commands.back(), 29921u) << "forward again turns it off through the frame";
  EXPECT_FALSE(data->IsStyle(0x40000 | 0x80000));
  EXPECT_FALSE(source->IsStyle(0x20000 | 0x40000));
  // The cycle: none, forward, backward, none.
  frame->OnFunctionCommand(29922);
  EXPECT_TRUE(source->IsStyle(0x20000));
  frame->OnFunctionCommand(29922);
  EXPECT_TRUE(source->IsStyle(0x40000));
  EXPECT_TRUE(data->IsStyle(0x80000));
  frame->OnFunctionCommand(29922);
  EXPECT_FALSE(source->IsStyle(0x20000 | 0x40000));
}

TEST_F(RouterTest, RestoreDefaultsNeedsBothBackups) {
  std::string native;
  // The client's own path is turned into a native one, because the standard streams and filesystem
  // calls below work on it directly.
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4), &native));
  const fs::path folder(native);
  for (const char* name : {"ColorTempl.cfg", "FontTempl.cfg"}) {
    std::ofstream(folder / name) << "changed";
    fs::remove(folder / (std::string(name) + ".bak"));
  }
  // Only one of the two backups exists for the first run, which must therefore fail.
  std::ofstream(folder / "ColorTempl.cfg.bak") << "colour default";
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    // Two answers are queued, one for the failure message and one for the success message.
    script.MsgBox(IDOK).MsgBox(IDOK);
    frame->OnFunctionCommand(30056);
    std::ofstream(folder / "FontTempl.cfg.bak") << "font default";
    frame->OnFunctionCommand(30056);
  }
  std::string all;
  for (const std::string& line : kr::UiScript::LogLines()) all += line + "\n";
  const size_t failed = all.find("恢复默认设置失败.");
  const size_t done = all.find("恢复默认设置成功,重新运行软件.");
  ASSERT_NE(failed, std::string::npos) << all;
  ASSERT_NE(done, std::string::npos) << all;
  // The log is joined in order, so comparing the offsets shows that the failure came before the
  // success.
  EXPECT_LT(failed, done);
  std::ifstream font(folder / "FontTempl.cfg");
  // The empty braces make an end-of-stream iterator, so the whole file is read.
  std::string text((std::istreambuf_iterator<char>(font)), {});
  EXPECT_EQ(text, "font default");
}

TEST(SettingsSheet, APageByPositionThenByKeyElseTheFirst) {
  using kr::quote::router::ChooseSettingsPage;
  using kr::quote::router::kSettingsPageKeys;
  // The last argument is tried as a position first: 5 lies below the 9 pages and comes back
  // unchanged. Otherwise it is looked up among the keys, where 30853 stands at index 1 and 10091
  // at index 7.
  EXPECT_EQ(ChooseSettingsPage(kSettingsPageKeys, 9, 5), 5);
  EXPECT_EQ(ChooseSettingsPage(kSettingsPageKeys, 9, 130), 0);
  EXPECT_EQ(ChooseSettingsPage(kSettingsPageKeys, 9, 30853), 1);
  EXPECT_EQ(ChooseSettingsPage(kSettingsPageKeys, 9, 10091), 7);
  EXPECT_EQ(ChooseSettingsPage(kSettingsPageKeys, 9, 10021), 0) << "no page bears the key";
}

// 导出文件 reaches the page's export: its dialog is asked with the page's kinds, and a
// cancelled dialog writes nothing.
TEST_F(RouterTest, ExportFileOpensThePagesExportDialog) {
  static int asked = 0, kinds = 0;
  // Statics let the lambda count without a capture, but they outlive the test, so the count is
  // reset for a repeated run in the same process.
  asked = 0;
  CViewCutPage::RunExportDialog = [](CWnd*, int mask, CString&, int&) {
    ++asked;
    kinds = mask;
    return (int)IDCANCEL;
  };
  frame->OnFunctionCommand(30033);
  CViewCutPage::RunExportDialog = nullptr;
  EXPECT_EQ(asked, 1);
  // 7 is 1 + 2 + 4, one bit for each of the three kinds.
  EXPECT_EQ(kinds, 7) << "text, spreadsheet and picture";
  RecordingFrame* empty = NewFrame("空");
  empty->OnFunctionCommand(30033);
  EXPECT_EQ(asked, 1) << "no page, no dialog";
}

}  // namespace
}  // namespace kr::quote::testing
