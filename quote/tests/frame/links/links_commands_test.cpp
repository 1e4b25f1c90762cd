// The user's own entries and the further commands of the workspace frame: program records,
// the runner, the information menu's placeholders, the user functions and the shortcuts.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <kr/uiscript.h>
#include <kr_test_support.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../commands/router_fixture.h"
#include "frame/MainFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"
#include "settings/ExternalPrograms.h"
#include "pages/StandInViews.h"
#include "KqDrawObj.h"

namespace kr::quote {
// The popup test further down calls these two directly on menus it builds itself. They are
// declared here by hand, so their parameter types must follow the definitions; a mismatch shows up
// only when linking.
void TrimPeriodMenu(CMenu* menu, const StockUserInfo* stock);
int FillIndicatorMenu(CMenu* menu, const char* section);
}  // namespace kr::quote

namespace {

// One log for the whole process, reached through a function because RecordShell is a plain
// function pointer and can carry no state. It outlives each test, so SetUp has to clear it.
std::vector<std::string>& Shell() {
  static std::vector<std::string> calls;
  return calls;
}
// Takes the place of the real shell call and logs "file parameters folder". A null pointer for the
// parameters or the folder is logged as "-", so a test can tell null from an empty string. The
// answer 42 lies above 32, the limit up to which ShellExecute reports errors, and comes back as
// the result of RunExternalEntry.
HINSTANCE RecordShell(HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR folder, int) {
  Shell().push_back(std::string(file ? file : "") + " " + (parameters ? parameters : "-") + " " +
                    (folder ? folder : "-"));
  return (HINSTANCE)42;
}

TEST(ExternalLinkRecords, DefaultsValidityAndLibraryTitles) {
  // The folder is the path up to and including its last separator, with forward slashes turned
  // into backslashes. A bare file name gives "无", while an empty path leaves the folder empty.
  struct Row {
    const char* path;
    const char* folder;
  } rows[] = {{"C:\\Tools\\a.exe", "C:\\Tools\\"}, {"a.exe", "无"}, {"C:/Tools/b.exe", "C:\\Tools\\"}, {"", ""}};
  for (const Row& r : rows) {
    ExternalLinkItem item;
    item.strCommand = r.path;
    item.FillDefaults();
    EXPECT_EQ(item.strFolder, CString(r.folder)) << r.path;
  }
  ExternalLinkItem empty;
  empty.FillDefaults();
  EXPECT_EQ(empty.strTitle, CString("[无标题]"));
  EXPECT_EQ(empty.strCommand, CString("无"));
  // FillDefaults has put "无" in the command by now, so a filled placeholder must not count as a
  // real program.
  EXPECT_FALSE(empty.IsValid());
  ExternalLinkItem plug;
  // The capitals check that the extension is compared without regard to case.
  plug.strTitle = "Tool.DLL";
  plug.strCommand = "C:\\x\\t.exe";
  EXPECT_TRUE(plug.IsValid());
  EXPECT_EQ(plug.IsDllTitle(), 1);
  plug.strTitle = ".dll";
  EXPECT_EQ(plug.IsDllTitle(), 0) << "nothing before the extension";
  plug.strTitle = "工具";
  plug.strCommand = "C:\\x\\t.dll";
  EXPECT_EQ(plug.IsDllTitle(), 0) << "the title, not the path";
}

class LinksAndCommands : public kr::quote::testing::RouterTest {
 protected:
  void SetUp() override {
    RouterTest::SetUp();
    Shell().clear();
    // SetShellOpen hands back the function it replaces. TearDown puts that one back, so no later
    // test is left writing to this log.
    previous = kr::quote::links::SetShellOpen(&RecordShell);
  }
  void TearDown() override {
    kr::quote::links::SetShellOpen(previous);
    RouterTest::TearDown();
  }
  void Profile(const char* section, const char* key, const char* value) {
    ::WritePrivateProfileStringA(section, key, value, kr::quote::info::ProfilePath());
  }
  // The update handler on a menu of the given items, at the item of id.
  CString Update(CMenu& menu, UINT id) {
    // The command object is filled by hand with the menu, the item count, the position and the id,
    // because no real popup is opening that would fill it. An id that is not in the menu leaves
    // the position at its initial value.
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    for (UINT i = 0; i < ui.m_nIndexMax; ++i)
      if (menu.GetMenuItemID(i) == id) ui.m_nIndex = i;
    ui.m_nID = id;
    // FALSE keeps an item without a handler from being disabled, so only what the handlers do
    // changes the menu.
    ui.DoUpdate(frame, FALSE);
    // The whole menu is returned as "id:text;" per item, not just the item asked for, since a
    // handler may add, remove or replace items. For the same reason the loop reads the item count
    // afresh.
    CString all;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      all.AppendFormat("%u:%s;", menu.GetMenuItemID(i), (LPCSTR)text);
    }
    return all;
  }
  kr::quote::links::ShellOpenFn previous = nullptr;
};

TEST_F(LinksAndCommands, ARunningProgramComesForwardAndOnlyItsExactNameCounts) {
  // This test program is running: its name matches, a name it merely ends with does not.
  const std::string self = kr::test::SelfExecutable();
  const std::string name = self.substr(self.find_last_of('/') + 1);
  // The folder is made up and only the file name matches this process. The result 33 together with
  // an empty shell log shows that nothing was started.
  EXPECT_EQ(RunExternalEntry(("C:\\Programs\\" + name).c_str(), "", "", ""), 33);
  EXPECT_TRUE(Shell().empty());
  // Dropping the first three characters gives a name that the running one ends with. A comparison
  // by suffix would wrongly find it running; here it must go to the shell, which answers 42.
  EXPECT_EQ(RunExternalEntry(("C:\\Programs\\" + name.substr(3)).c_str(), "-x", "C:\\Programs\\", ""), 42);
  ASSERT_EQ(Shell().size(), 1u);
  EXPECT_EQ(Shell()[0], "C:\\Programs\\" + name.substr(3) + " -x C:\\Programs\\");
  EXPECT_EQ(RunExternalEntry("", "", "", ""), 0);
  EXPECT_EQ(RunExternalEntry("C:\\x\\missing.dll", "%s", "", "5"), 0) << "no plug-in there";
  // The next test counts the entries of this map, so it is left empty.
  ReleasePlugins(GetPluginMap());
  EXPECT_EQ(GetPluginMap().GetCount(), 0);
}

TEST_F(LinksAndCommands, APluginIsLoadedOnceAndGivenTheParametersAndTheNumberOfItsArgument) {
  namespace fs = std::filesystem;
  const fs::path so = fs::path(kr::test::ProgramFolder()) / kr::SharedObjectName("Tool.dll");
  fs::copy_file(fs::path(KR_QUOTE_STUBS) / "lib" / "libToolPlugin.so", so, fs::copy_options::overwrite_existing);
  // The expected sum is the number of the argument times 1000 plus the length of the parameter
  // text: "code=600000" has 11 characters, so 12 gives 12011.
  EXPECT_EQ(RunExternalEntry("Tool.dll", "code=600000", "", "12"), 12 * 1000 + 11);
  EXPECT_EQ(RunExternalEntry("TOOL.DLL", "%d", "", "x7"), 0 * 1000 + 2) << "the text as it is, atol of the argument";
  // By the same sum a call with empty text would answer 12000, and the next line's call with an
  // empty argument would answer 1. A result of 0 therefore means that the plug-in was not called.
  EXPECT_EQ(RunExternalEntry("Tool.dll", "", "", "12"), 0) << "nothing to give it";
  EXPECT_EQ(RunExternalEntry("Tool.dll", "a", "", ""), 0) << "no argument";
  EXPECT_TRUE(Shell().empty());
  EXPECT_EQ(GetPluginMap().GetCount(), 2) << "one per path as written";
  // The libraries are released before the file they were loaded from is removed.
  ReleasePlugins(GetPluginMap());
  EXPECT_EQ(GetPluginMap().GetCount(), 0);
  fs::remove(so);
}

TEST_F(LinksAndCommands, ThePlaceholderBecomesOneItemPerEntryAndStaysWithoutAny) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 28573, "前");
  menu.AppendMenu(MF_STRING, 28574, "外部超连接");
  // Run before any entry exists. The placeholder has to survive this update, because the second
  // one below needs it in the same menu to expand it.
  EXPECT_EQ(Update(menu, 28574), CString("28573:前;28574:外部超连接;"));
  Profile("外部超连接设置", "甲", "http://a.example;url");
  Profile("外部超连接设置", "乙", "http://b.example;url");
  Profile("外部超连接设置", "丙", "http://c.example;url");
  // The placeholder's own id is gone: the entries take the ids after it, from 28575 on, with their
  // profile keys as titles.
  EXPECT_EQ(Update(menu, 28574), CString("28573:前;28575:甲;28576:乙;28577:丙;"));
}

TEST_F(LinksAndCommands, TheChatItemNeedsItsLibraryAndUserFunctionsTheirLogin) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 28503, "聊天");
  menu.AppendMenu(MF_STRING, 28504, "其他");
  EXPECT_EQ(Update(menu, 28503), CString("28504:其他;")) << "no zezaz.dll beside the program";

  CMenu user;
  user.CreatePopupMenu();
  user.AppendMenu(MF_STRING, 41123, "功能一");
  user.AppendMenu(MF_STRING, 41124, "功能二");
  // Updating one item replaces the whole menu, 41124 included, by a single notice under 41122.
  EXPECT_EQ(Update(user, 41123), CString("41122:请登陆!用户功能限制;"));
}

TEST_F(LinksAndCommands, ExternalProgramsRunUnderTheirIdsAndWebAddressesOnlyAsSuch) {
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  app->WriteProfileString(ExternalSection(), "28895", "甲;C:\\Tools\\a.exe;-a;无;C:\\Tools\\;48");
  // A record cut short after the path: the folder is then derived from the path, and the
  // parameters reach the shell as null, logged as "-".
  app->WriteProfileString(ExternalSection(), "28896", "乙;C:\\Tools\\b.exe");
  app->WriteProfileString(ExternalSection(), "28897", "");
  for (UINT id : {28895u, 28896u, 28897u}) frame->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(Shell(), (std::vector<std::string>{"C:\\Tools\\a.exe -a C:\\Tools\\", "C:\\Tools\\b.exe - C:\\Tools\\"}));
  Shell().clear();
  CPublicData* data = GetZetPublicData();
  ASSERT_NE(data, nullptr);
  data->WriteProfileStringA(30542, "28788", "http://w.example/a");
  // An address that is not a web address must be dropped without a shell call. 28790, sent along
  // with it below, is given no address here.
  data->WriteProfileStringA(30542, "28789", "file:///etc/passwd");
  for (UINT id : {28788u, 28789u, 28790u}) frame->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(Shell(), std::vector<std::string>{"http://w.example/a - -"});
}

TEST_F(LinksAndCommands, SettingsOfAnInformationPageAndThePeriodAndIndicatorPopups) {
  // Static so that the lambda below can use it without a capture; cleared because it would keep
  // its values if the test were repeated in one process.
  static std::vector<int> pages;
  pages.clear();
  // A reference into the shared hooks, not a copy. It is set back to null below, so that later
  // tests do not run this lambda.
  auto& slot = kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::SystemSettings];
  slot = [](const kr::quote::ShellDialogArgs& a) {
    pages.push_back(a.mode);
    return 1;
  };
  // An information page is no cut page: 28819 opens the settings, 28820 does nothing.
  page->DestroyWindow();
  // Not deleted here: a CView deletes itself when its window is destroyed.
  auto* info = new CViewInfo;
  ASSERT_TRUE(info->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 100, nullptr));
  frame->SetActiveView(info, FALSE);
  frame->SendMessage(WM_COMMAND, 28819, 0);
  frame->SendMessage(WM_COMMAND, 28820, 0);
  EXPECT_EQ(pages.size(), 1u);
  slot = nullptr;

  CMenu periods;
  periods.CreatePopupMenu();
  periods.AppendMenu(MF_STRING, 29845, "120分钟线");
  periods.AppendMenu(MF_STRING, 29846, "180分钟线");
  StockUserInfo forex{};
  // 0x8100 does not fit a signed short, so the stored value is negative (-32512). Code that
  // compares market types has to allow for the sign.
  forex.m_stockCode.m_marketType = (short)0x8100;
  kr::quote::TrimPeriodMenu(&periods, &forex);
  EXPECT_EQ(periods.GetMenuItemCount(), 2);
  StockUserInfo share{};
  share.m_stockCode.m_marketType = 0x1101;
  // The same menu is used again, so the forex call must have left both items in place. For the
  // share one of them goes.
  kr::quote::TrimPeriodMenu(&periods, &share);
  EXPECT_EQ(periods.GetMenuItemCount(), 1);

  ::WritePrivateProfileStringA("趋势指标", "均线", "MA", CKqFilePath::GetPath(4) + "TechList.ini");
  ::WritePrivateProfileStringA("趋势指标", "空的", "", CKqFilePath::GetPath(4) + "TechList.ini");
  ::WritePrivateProfileStringA("趋势指标", "平滑", "EXPMA", CKqFilePath::GetPath(4) + "TechList.ini");
  CMenu indicators;
  indicators.CreatePopupMenu();
  // Three keys are written but the one with an empty value is skipped, giving 2. The ids run on
  // without a gap, so id 2 is the third key, shown as key, tab, value.
  EXPECT_EQ(kr::quote::FillIndicatorMenu(&indicators, "趋势指标"), 2);
  CString text;
  indicators.GetMenuString(2, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("平滑\tEXPMA"));
}

// A drawing object that fills the popup it is handed.
class FillingObject : public CKqDrawObj {
 public:
  // Called both to fill a popup, with the menu's pointer in lParam, and to carry out the chosen
  // command. Each message is logged; the null check keeps a call without a menu from appending
  // anything.
  long MenuMsg(UINT msg, LPARAM lParam) override {
    asked.push_back(msg);
    if (auto* popup = reinterpret_cast<CMenu*>(lParam)) popup->AppendMenu(MF_STRING, 29180, "对象命令");
    return 1;
  }
  std::vector<UINT> asked;
};

class ObjectPage : public kr::quote::testing::RecordingPage {
 public:
  CKqDrawObj* GetDispObj() override { return &object; }
  FillingObject object;
};

TEST_F(LinksAndCommands, TheObjectsPopupsAreFilledByTheShownObjectAndItsCommandReachesIt) {
  page->DestroyWindow();
  auto* shown = new ObjectPage;
  ASSERT_TRUE(shown->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 100, nullptr));
  frame->SetActiveView(shown, FALSE);
  kr::UiScript script;
  // Both choices are queued before the commands are sent, because a popup waits for its choice
  // while it is open.
  script.PopupMenu(29180).PopupMenu(29180);
  frame->SendMessage(WM_COMMAND, 29242, 0);
  // Lets the chosen command arrive before the next popup opens; the expected order below has 29180
  // between the two popup ids.
  kr::test::PumpPending();
  frame->SendMessage(WM_COMMAND, 29243, 0);
  kr::test::PumpPending();
  EXPECT_EQ(script.Pending(), 0u) << "both popups were shown";
  // Each popup was filled, and the item chosen went to the object as its command.
  EXPECT_EQ(shown->object.asked, (std::vector<UINT>{29242, 29180, 29243, 29180}));
}

TEST_F(LinksAndCommands, FeedbackOpensTheFeedbackDialog) {
  kr::UiScript script;
  bool shown = false;
  // Set up before the command is sent: a modal dialog holds SendMessage until it is closed, so the
  // script has to end it from within.
  script.Dialog([&](HWND dialog) {
    shown = true;
    ::EndDialog(dialog, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, 28786, 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(script.Pending(), 0u);
}

class AskingPage : public kr::quote::testing::RecordingPage {
 public:
  void RequestData() override { ++asked; }
  int asked = 0;
};

TEST_F(LinksAndCommands, PageTwentyEightSevenEightyFourIsOpenedAndAsksAgain) {
  page->DestroyWindow();
  auto* asking = new AskingPage;
  ASSERT_TRUE(asking->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 100, nullptr));
  frame->SetActiveView(asking, FALSE);
  frame->SendMessage(WM_COMMAND, 28784, 0);
  EXPECT_EQ(Opened(), std::vector<int>{28784});
  EXPECT_EQ(asking->asked, 1);
}

TEST_F(LinksAndCommands, WithoutTheMainFramesInformationBarItsCommandsAndItsCheckDoNothing) {
  frame->SendMessage(WM_COMMAND, 29244, 0);
  frame->SendMessage(WM_COMMAND, 28508, 0);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 28508, "资讯树");
  Update(menu, 28508);
  // GetMenuState answers with all bits set for a missing item, so this also fails if the update
  // removed the item.
  EXPECT_EQ(menu.GetMenuState(28508, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_TRUE(Shell().empty());
}

// A page that keeps the description it is handed back.
class DescribedPage : public kr::quote::testing::RecordingPage {
 public:
  // Copies the description, so it can be checked after the call whatever becomes of the caller's
  // object. A null is counted but keeps the last copy.
  void SetPageViewInfo(PageViewInfo* given) override {
    if (given) handed = *given;
    ++hands;
  }
  PageViewInfo handed;
  int hands = 0;
};

TEST_F(LinksAndCommands, TheOtherMarketsCommandTakesTheFirstNamedSubMarketAndForexStocksGoByPosition) {
  // Only this test's market of type 0x5000 is known while it runs.
  std::vector<std::pair<long, CKqBourseInfo*>> earlier;
  for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
    long id;
    CKqBourseInfo* m;
    CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
    earlier.emplace_back(id, m);
  }
  // Removing the entries does not delete the markets. Their pointers are kept in the list above
  // and put back at the end.
  CKqBourseInfo::GetMap()->RemoveAll();
  frame->commands.clear();
  frame->SendMessage(WM_COMMAND, 28764, 0);
  EXPECT_EQ(frame->commands, std::vector<UINT>{28764}) << "no market: nothing sent, an error line logged";

  auto* m = new CKqBourseInfo((short)0x5000);
  m->m_typeCount = 3;
  const char* names[] = {"", "商品期货", "金融期货"};
  // Sub-market 0 has an empty name and must be passed over, so the command expected is 26301 and
  // not 26300.
  for (int i = 0; i < 3; ++i) {
    std::strcpy(m->m_types[i].m_typeName, names[i]);
    m->m_types[i].m_typeCode = (short)(0x5001 + i);
    m->m_menuIds[i] = 26300 + i;
  }
  ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(m));
  page->DestroyWindow();
  auto* described = new DescribedPage;
  ASSERT_TRUE(described->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 100, nullptr));
  frame->SetActiveView(described, FALSE);
  described->info.m_nPageType = 272;
  // Filled with a value other than zero, so that the clearing checked below can be seen.
  for (short& t : described->info.m_nMarketTypes) t = 0x1101;
  frame->commands.clear();
  frame->SendMessage(WM_COMMAND, 28764, 0);
  EXPECT_EQ(frame->commands, (std::vector<UINT>{28764, 26301})) << "the first sub-market with a name";
  // The page's description goes back with its last six words cleared.
  ASSERT_GE(described->hands, 1);
  EXPECT_EQ(described->handed.m_nPageType, 272);
  for (short t : described->handed.m_nMarketTypes) EXPECT_EQ(t, 0);

  // The stocks of the 0x2300 market by position: only within its first kind's count.
  auto* forex = new CKqBourseInfo((short)0x2300);
  forex->m_typeCount = 1;
  std::strcpy(forex->m_types[0].m_typeName, "外汇");
  forex->m_types[0].m_typeCode = 0x2301;
  forex->m_types[0].m_begin = 0;
  forex->m_types[0].m_total = 2;
  // Three stocks are allocated although the kind counts only two. The third exists but lies
  // outside the count, which is the case under test.
  forex->ReallocStock(3);
  const char* codes[] = {"EURUSD", "USDJPY", "GBPUSD"};
  for (int i = 0; i < 3; ++i) {
    StockUserInfo* s = forex->GetStockArray()->GetAt(i);
    s->m_stockCode.m_marketType = 0x2301;
    std::memcpy(s->m_stockCode.m_code, codes[i], 6);
  }
  ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(forex));
  frame->drags.clear();
  // The position is the id less 40831. Positions 0 and 1 give a drag each; 2 lies beyond the count
  // of two and 99 beyond the array, so neither does.
  for (UINT id : {40831u, 40832u, 40833u, 40930u}) frame->SendMessage(WM_COMMAND, id, 0);
  ASSERT_EQ(frame->drags.size(), 2u);
  EXPECT_EQ(frame->drags[0], (std::pair<UINT, std::string>{4096, "EURUSD"}));
  EXPECT_EQ(frame->drags[1], (std::pair<UINT, std::string>{4096, "USDJPY"}));

  // The map is emptied before the two markets are deleted, so it never holds a pointer to a
  // deleted one.
  CKqBourseInfo::GetMap()->RemoveAll();
  delete m;
  delete forex;
  for (auto& [id, old] : earlier) CKqBourseInfo::GetMap()->SetAt(id, old);
}

// A main frame whose own builders fill the two information placeholders.
class BuildingMain : public CMainFrame {
 public:
  // The text tells which id reached the handler: "B" for 28513 and "A" for 28573.
  afx_msg void OnUpdateBuilders(CCmdUI* ui) { ui->SetText(ui->m_nID == 28513 ? "B" : "A"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BuildingMain, CMainFrame)
  ON_UPDATE_COMMAND_UI(28513, &BuildingMain::OnUpdateBuilders)
  ON_UPDATE_COMMAND_UI(28573, &BuildingMain::OnUpdateBuilders)
END_MESSAGE_MAP()

TEST_F(LinksAndCommands, TheInformationPlaceholdersGoToTheMainFramesBuilders) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 28513, "服务端没有定制项目");
  menu.AppendMenu(MF_STRING, 28573, "无定义");
  EXPECT_EQ(Update(menu, 28513), CString("28513:服务端没有定制项目;28573:无定义;")) << "no main frame of the client";
  // Only the object is made, no window: the updates reach it through the application's main window
  // pointer and its message map.
  BuildingMain building;
  app.m_pMainWnd = &building;
  // The result is not needed: both updates work on the same menu, and the text taken after the
  // second shows the two changes together.
  Update(menu, 28513);
  const CString both = Update(menu, 28573);
  // Put back before the check, since the object is local and the pointer must not outlast it.
  app.m_pMainWnd = main;
  EXPECT_EQ(both, CString("28513:B;28573:A;"));
}

}  // namespace
