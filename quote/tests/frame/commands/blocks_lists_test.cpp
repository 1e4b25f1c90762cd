// The block commands (the stock pool request, the server selection window, the import of a
// block file, the indicator lists) and the lists built into the menus (rankings, the open
// pages).
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "frame/blocks/BlockImport.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/menus/MenuLists.h"
#include "frame/menus/StockPopupMenu.h"
#include "frame/services/ShellObjects.h"
#include "KqConfigBase.h"
#include "tables/report/RankingEntries.h"
#include "kr/paths.h"
#include "pages/table/KqPageInfoSetting.h"
#include "kr/uiscript.h"
#include "pages/dialogs/page_dialog_res.h"
#include "kr_test_support.h"
#include "router_fixture.h"

namespace kr::quote::testing {
namespace {

namespace fs = std::filesystem;

// The argument 7 lands in byte 2. The command 27205 is 0x6A45, stored low byte first, so byte 4 is
// 0x45 and byte 5 is 0x6A. Byte 16 repeats the total size of 64.
TEST(StockPoolRequest, SixtyFourBytesWithTheNameAt24) {
  std::vector<char> r = BuildStockPoolRequest(7);
  ASSERT_EQ(r.size(), 64u);
  // The expected request starts as zeros and is compared whole, so a stray byte in a gap or after
  // the name fails the test too.
  std::vector<char> want(64, 0);
  want[0] = 0x08, want[1] = 0x04, want[2] = 7;
  want[4] = (char)0x45, want[5] = 0x6A;  // 27205
  want[16] = 64;
  const char* name = "系统股票池";
  std::memcpy(want.data() + 24, name, std::strlen(name));
  EXPECT_EQ(r, want);
}

// Nothing in the command remembers that the block is already open: each call hands the frame its
// own drag message, which RecordingFrame stores instead of acting on it.
TEST_F(RouterTest, TheStockPoolTwiceAsksTwiceAndOpensTheBlockTwice) {
  frame->OnBlockMenuCommand(27205);
  frame->OnBlockMenuCommand(27205);
  ASSERT_EQ(frame->drags.size(), 2u);
  for (const auto& [code, text] : frame->drags) {
    EXPECT_EQ(code, 0x1005u);
    EXPECT_EQ(text, "系统股票池");
  }
  EXPECT_EQ(frame->GetLastBlockCommand(), 27205);
}

// The hook ignores its second parameter and only returns the window, so it is the command that
// stores it in the shell objects. The second command finds the stored window there and doesn't
// call the hook again.
TEST_F(RouterTest, TheServerSelectionWindowIsMadeOnce) {
  static int made = 0;
  // A static keeps its value when the test is repeated in one process, so the count starts again
  // here.
  made = 0;
  auto& slot = GetShellWindowHooks().makeWindow[(int)ShellWindow::ServerCondition];
  slot = [](CWnd* owner, CWnd**, const StockUserInfo*) -> CWnd* {
    ++made;
    auto* w = new CWnd;
    w->CreateEx(0, nullptr, "选股", WS_POPUP, CRect(0, 0, 10, 10), owner, 0);
    return w;
  };
  frame->OnBlockMenuCommand(27204);
  frame->OnBlockMenuCommand(27204);
  EXPECT_EQ(made, 1);
  // The hook and the stored window outlive this test. Both are cleared, or a later test would call
  // this lambda or find a deleted window.
  slot = nullptr;
  // A reference to the shared pointer, so that setting it to null below clears the shell's own
  // copy. The window is destroyed before the delete because a plain CWnd doesn't delete itself.
  CWnd*& kept = GetShellObjects().pServerCondition;
  ASSERT_NE(kept, nullptr);
  kept->DestroyWindow();
  delete kept;
  kept = nullptr;
}

TEST(BlockImportText, LinesFieldsAndCodesCutToSix) {
  // The result counts the lines that hold text, not the codes taken: "lonely" has no second field
  // and is counted, but adds no code, which makes 4 lines and 3 codes. The last line has no line
  // end and must still be read.
  const char text[] = "4353 600000\r\n4609 0000017 extra\r\nlonely\r\n\r\n4353 600036";
  CArray<CodeInfo, CodeInfo&> codes;
  EXPECT_EQ(ParseBlockImport(text, sizeof text - 1, codes), 4) << "the empty line is no line";
  ASSERT_EQ(codes.GetSize(), 3);
  EXPECT_EQ(codes[0].m_marketType, 4353);
  EXPECT_EQ(codes[0].GetCode(), "600000");
  EXPECT_EQ(codes[1].m_marketType, 4609);
  EXPECT_EQ(codes[1].GetCode(), "000001") << "a seven-character code gives its first six";
  EXPECT_EQ(codes[2].GetCode(), "600036");
  CArray<CodeInfo, CodeInfo&> none;
  // The length is given explicitly and is 4: two letters and the two characters of the line end.
  // The terminator isn't part of the text.
  EXPECT_EQ(ParseBlockImport("a\r\nb", 4, none), 2);
  EXPECT_EQ(none.GetSize(), 0) << "every line failing gives an empty list";
}

// The file's write permission is taken away so that an import which opens it for writing would
// fail, though reading is all it needs. The permission is given back at the end.
TEST_F(RouterTest, AReadOnlyFileImportsAndAMissingOneSaysSo) {
  const fs::path file = fs::path(kr::test::TestRoot()) / "import_readonly.txt";
  std::ofstream(file) << "4353 600000\r\n";
  ::chmod(file.c_str(), 0444);
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    // The scripted answers are used up in order: the first command gets the read-only file, the
    // second the missing one. The single message box answer is for the failure of the second.
    script.FilePath(file.string()).FilePath((fs::path(kr::test::TestRoot()) / "no_such.txt").string()).MsgBox(IDOK);
    frame->OnFunctionCommand(30059);
    frame->OnFunctionCommand(30059);
  }
  int failures = 0;
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("导入板块失败") != std::string::npos) ++failures;
  EXPECT_EQ(failures, 1) << "only the missing file fails";
  ::chmod(file.c_str(), 0644);
}

// The key without a value is skipped and takes no number, so MACD, third in its section, gets id
// 2. Keys of the next section don't leak in. The return value 1 is not the item count, which is 2.
TEST(IndicatorLists, KeysWithValuesNumberedFromOne) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4), &native));
  const fs::path ini = fs::path(native) / "TechList.ini";
  std::ofstream(ini) << "[趋势指标]\r\nMA=均线\r\nEMPTY=\r\nMACD=平滑异同\r\n[摆动指标]\r\nKDJ=随机\r\n";
  CMenu menu;
  menu.CreatePopupMenu();
  EXPECT_EQ(FillIndicatorListMenu(&menu, 28768), 1);
  ASSERT_EQ(menu.GetMenuItemCount(), 2);
  CString text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "MA\t均线");
  EXPECT_EQ(menu.GetMenuItemID(1), 2u);
  CMenu other;
  other.CreatePopupMenu();
  // 28770 selects a section the file doesn't have, and the menu stays empty without a placeholder.
  FillIndicatorListMenu(&other, 28770);
  EXPECT_EQ(other.GetMenuItemCount(), 0) << "no volume section";
  fs::remove(ini);
}

// The markets of the process set aside while a test registers its own.
class Markets : public RouterTest {
 protected:
  // The map is shared by the whole process, so its pairs are copied out before it is emptied.
  // RemoveAll drops only the pointers, and the market objects stay alive for TearDown to put back.
  void SetUp() override {
    RouterTest::SetUp();
    for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
      long id = 0;
      CKqBourseInfo* m = nullptr;
      CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
      earlier.emplace_back(id, m);
    }
    CKqBourseInfo::GetMap()->RemoveAll();
  }
  // The map is emptied before this test's markets are deleted, so it doesn't hold freed pointers,
  // and only then do the earlier ones return.
  void TearDown() override {
    CKqBourseInfo::GetMap()->RemoveAll();
    for (CKqBourseInfo* m : mine) delete m;
    for (auto& [id, m] : earlier) CKqBourseInfo::GetMap()->SetAt(id, m);
    RouterTest::TearDown();
  }
  // Builds a market from tuples of class name, type code and total, and registers it. The name
  // goes into both places that hold it. The fixture owns the object through mine and deletes it in
  // TearDown, so callers must not.
  CKqBourseInfo* Add(short id, std::vector<std::tuple<const char*, short, short>> classes) {
    auto* m = new CKqBourseInfo(id);
    m->m_typeCount = (int16_t)classes.size();
    for (size_t i = 0; i < classes.size(); ++i) {
      std::strcpy(m->m_typeNames[i], std::get<0>(classes[i]));
      std::strcpy(m->m_types[i].m_typeName, std::get<0>(classes[i]));
      m->m_types[i].m_typeCode = std::get<1>(classes[i]);
      m->m_types[i].m_total = std::get<2>(classes[i]);
    }
    EXPECT_TRUE(CKqBourseInfo::AddBourseInfo(m));
    mine.push_back(m);
    return m;
  }
  std::vector<CString> Texts(CMenu& menu) {
    std::vector<CString> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString t;
      menu.GetMenuString(i, t, MF_BYPOSITION);
      // A separator has id 0 and no text. It is written as "-" so that a whole menu can be
      // compared as one list.
      out.push_back(menu.GetMenuItemID(i) == 0 && t.IsEmpty() ? CString("-") : t);
    }
    return out;
  }
  std::vector<std::pair<long, CKqBourseInfo*>> earlier;
  std::vector<CKqBourseInfo*> mine;
};

// Sets up what a handler sees while MFC walks a pop-up being opened: one placeholder at index 0 of
// a menu of one item. The handler has to replace it and correct the index and the count.
void RankUpdate(CMenu& menu, CCmdUI& ui) {
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 30041, "无");
  ui.m_pMenu = &menu;
  ui.m_nID = 30041;
  ui.m_nIndex = 0;
  ui.m_nIndexMax = 1;
}

TEST_F(Markets, RankingListsTheClassesOfBothExchanges) {
  {
    // One exchange missing: the popup is left empty.
    Add(0x1100, {{"上证A股", 0x1101, 5}});
    CMenu menu;
    CCmdUI ui;
    RankUpdate(menu, ui);
    FillShSzRankMenu(&ui);
    EXPECT_EQ(menu.GetMenuItemCount(), 0);
  }
  // Of the three classes one survives: the first has the market's own code 0x1200, which marks the
  // index class, and the last has a total of 0. With the Shanghai class and the separator between
  // the exchanges that makes three items.
  Add(0x1200, {{"深证指数", 0x1200, 3}, {"深证A股", 0x1201, 4}, {"空板", 0x1202, 0}});
  {
    CMenu menu;
    CCmdUI ui;
    RankUpdate(menu, ui);
    FillShSzRankMenu(&ui);
    EXPECT_EQ(Texts(menu), (std::vector<CString>{"上证A股", "-", "深证A股"})) << "the index class and the empty one left out";
    EXPECT_EQ(menu.GetMenuItemID(0), (UINT)(StockTypeCommand(0x1101) + 501));
    // The index is left on the last inserted item, 2 of 3. The walk adds one and ends, so it
    // doesn't visit the new items as if they were placeholders.
    EXPECT_EQ(ui.m_nIndex, 2u);
    EXPECT_EQ(ui.m_nIndexMax, 3u);
  }
}

// The futures menu's "市场排名": the configured rankings ahead of the placeholder, the same
// list however often the menu opens, and the walk going on after the placeholder.
TEST(RankItems, TheConfiguredRankingsStandBeforeThePlaceholderOnceEachOpening) {
  // Writing a null key removes the whole section. It is done before and after, so rankings left in
  // the profile neither change the count below nor stay behind.
  const CString profile = kr::quote::RankingProfilePath();
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, nullptr, nullptr, profile);
  // One stored record gives two menu items, each with its own command and caption: 27302 for the
  // first and 27303 for the second.
  RankingMenuEntry e{};
  e.nColumnID = 10057;
  e.nFirstCommand = 27302;
  e.nSecondCommand = 27303;
  std::strcpy(e.szFirstCaption, "涨幅");
  std::strcpy(e.szSecondCaption, "跌幅");
  CKqConfigBase::WriteBinary(kr::quote::kRankingSection, "k1", &e, sizeof e, profile);
  CMenu markets, menu;
  markets.CreatePopupMenu();
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 30040, "沪深排名项");
  markets.AppendMenu(MF_STRING, 29880, "自选板块...");
  markets.AppendMenu(MF_SEPARATOR);
  markets.AppendMenu(MF_POPUP, (UINT_PTR)menu.GetSafeHmenu(), "市场排名");
  {
    // The walk over the pop-up above passes the list's item with its first id.
    CCmdUI above;
    // For an item that opens a pop-up, MFC sets m_pSubMenu and passes the id of the pop-up's first
    // item. The id alone therefore looks like the placeholder, and filling here would insert the
    // rankings into the parent menu.
    above.m_pMenu = &markets;
    above.m_pSubMenu = &menu;
    above.m_nID = 30040;
    above.m_nIndex = 2;
    above.m_nIndexMax = 3;
    kr::quote::FillRankItemMenu(&above, nullptr);
    EXPECT_EQ(markets.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
  }
  // The first opening starts with one item and ends with four: two rankings, a separator and the
  // placeholder. The second starts with those four, so the old entries have to go before new ones
  // are inserted, or the list would grow.
  for (int opening = 0; opening < 2; ++opening) {
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = 30040;
    ui.m_nIndex = (UINT)(menu.GetMenuItemCount() - 1);
    ui.m_nIndexMax = (UINT)menu.GetMenuItemCount();
    kr::quote::FillRankItemMenu(&ui, nullptr);
    ASSERT_EQ(menu.GetMenuItemCount(), 4) << opening;
    CString first, second;
    menu.GetMenuString(0, first, MF_BYPOSITION);
    menu.GetMenuString(1, second, MF_BYPOSITION);
    EXPECT_STREQ(first, "1、涨幅");
    EXPECT_STREQ(second, "2、跌幅");
    EXPECT_EQ(menu.GetMenuItemID(0), 27302u);
    EXPECT_EQ(menu.GetMenuItemID(2), 0u) << "a separator";
    EXPECT_EQ(menu.GetMenuItemID(3), 30040u);
    EXPECT_EQ(ui.m_nIndex, 3u) << "the walk goes on after the placeholder";
    EXPECT_EQ(ui.m_nIndexMax, 4u);
  }
  // The pop-up is detached before the destructors run. Destroying the parent menu also destroys
  // its pop-ups, and menu still owns this handle.
  markets.RemoveMenu(2, MF_BYPOSITION);
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, nullptr, nullptr, profile);
}

// Both exchanges are present, so the list isn't left empty as with a missing one: it gets a single
// "无". 0x1141 is refused for its code, since its total of 5 is not zero.
TEST_F(Markets, ClassesThatAllFailGiveOneNone) {
  Add(0x1100, {{"上证指数", 0x1100, 5}, {"特别", 0x1141, 5}});
  Add(0x1200, {{"深证指数", 0x1200, 3}});
  CMenu menu;
  CCmdUI ui;
  RankUpdate(menu, ui);
  FillShSzRankMenu(&ui);
  EXPECT_EQ(Texts(menu), (std::vector<CString>{"无"}));
}

// The market is registered but has no classes. The placeholder gives way to one line that says so,
// and the menu isn't left empty.
TEST_F(Markets, FuturesWithoutClassesSayTheServerHasNone) {
  Add(0x4000, {});
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 30029, "无");
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = 30029;
  ui.m_nIndexMax = 1;
  FillFuturesClassMenu(&ui);
  EXPECT_EQ(Texts(menu), (std::vector<CString>{"服务端不支持期货数据源"}));
}

// One market alone adds nothing and returns 0. With both, the result is the number of items added:
// the class with total 0 is skipped, and the space before "主板" is trimmed.
TEST_F(Markets, StockTypePopupNeedsBothHongKongMarkets) {
  Add(0x2100, {{" 主板", 0x2101, 10}, {"空", 0x2102, 0}});
  CMenu menu;
  menu.CreatePopupMenu();
  EXPECT_EQ(BuildStockTypeMenu(&menu), 0);
  Add(0x2200, {{"创业板", 0x2201, 2}});
  EXPECT_EQ(BuildStockTypeMenu(&menu), 2);
  EXPECT_EQ(Texts(menu), (std::vector<CString>{"主板", "创业板"}));
}

TEST_F(Markets, ASystemPageShowsTheStocksMarketAndAnEmptyNameIsThisFrame) {
  CKqBourseInfo* sh = Add(0x1100, {{"上证A股", 0x1101, 5}});
  // The menu ids run parallel to the classes, so entry 0 belongs to the class 0x1101 that the
  // stock below carries as its market type.
  sh->m_menuIds[0] = 27001;
  EXPECT_EQ(frame->ShowPageForStock("", nullptr), frame);
  EXPECT_TRUE(Opened().empty()) << "an empty name opens nothing";
  CodeInfo code{};
  code.m_marketType = 0x1101;
  std::memcpy(code.m_code, "600000", 6);
  // The page is this frame's own: nothing is sent.
  EXPECT_EQ(frame->ShowPageForStock("动态显示牌", &code), frame);
  EXPECT_TRUE(frame->commands.empty());
  // Another frame shows it: it gets the market's command, without 10000.
  RecordingFrame* report = NewFrame("报价");
  OpenAnswer() = report;
  EXPECT_EQ(frame->ShowPageForStock("动态显示牌", &code), report);
  EXPECT_EQ(report->commands, std::vector<UINT>{27001});
  EXPECT_EQ(Opened().back(), 26201);
}

TEST_F(RouterTest, ThePageListHoldsTheFlaggedPagesInFileOrder) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(GetPageInfoSetting()->GetProfileName(), &native));
  // The page profile is shared with other tests. It is read in binary so that its line ends come
  // back unchanged when it is written again at the end.
  const std::string before = [&] {
    std::ifstream in(native, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    // i % 4 == 1 holds for 1, 5 and 9, so three of the ten pages are flagged. They are numbered 1
    // to 3 by their place in the list, not by their place in the file.
    for (int i = 0; i < 10; ++i)
      out << "[页" << i << "]\r\n描述=第" << i << "页\r\n页面ID=26201\r\n在主菜单里显示=" << (i % 4 == 1 ? 1 : 0) << "\r\n";
  }
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 40502, "新建");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(MF_STRING, 29108, "无");
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = 29108;
  ui.m_nIndex = 2;
  ui.m_nIndexMax = 3;
  FillPageListMenu(&ui);
  ASSERT_EQ(menu.GetMenuItemCount(), 5);
  std::vector<CString> texts;
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(menu.GetMenuItemID(i), (UINT)(29109 + i - 2));
    CString t;
    menu.GetMenuString(i, t, MF_BYPOSITION);
    texts.push_back(t);
  }
  EXPECT_EQ(texts, (std::vector<CString>{"1、页1\t第1页", "2、页5\t第5页", "3、页9\t第9页"}));
  // Two items stand before the list and three replace the placeholder, so the last one is at index
  // 4 of 5.
  EXPECT_EQ(ui.m_nIndex, 4u);
  EXPECT_EQ(ui.m_nIndexMax, 5u);
  std::ofstream(native, std::ios::binary | std::ios::trunc) << before;
}

TEST_F(RouterTest, OpeningAPageWhoseDialogIsCancelledOpensNothing) {
  EXPECT_EQ(CKqChildFrame::OpenPage("", 1), nullptr) << "headless, the open dialog is cancelled";
  EXPECT_EQ(CKqChildFrame::OpenPageByName("没有这一页", 1), nullptr);
}

// Page names are compared without case, so "MYPAGE" counts as the current page "MyPage". The save
// must stop before the profile is touched.
TEST_F(RouterTest, SavingAPageAsItsOwnNameInOtherLettersIsRefused) {
  PageDefine def;
  def.m_strName = "MyPage";
  def.m_strShortcut = "MP";
  // Gives the frame its current page name, which the refusal compares against.
  frame->UpdatePageInfo(&def, 1);
  kr::UiScript::ClearLog();
  kr::UiScript script;
  bool shown = false;
  // The dialog is modal and runs inside the page command, so its answer is queued beforehand. The
  // callback fills in the fields and presses OK as a user would.
  script.Dialog([&](HWND h) {
    shown = true;
    ::SetDlgItemTextA(h, IDC_PAGE_NAME, "MYPAGE");
    ::SetDlgItemTextA(h, IDC_PAGE_SHORTCUT, "MP");
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDOK));
  });
  script.MsgBox(IDOK);
  frame->OnPageFileCommand(40505);
  EXPECT_TRUE(shown);
  EXPECT_EQ(script.Pending(), 0u) << "the refusal was shown";
  bool refused = false;
  for (const std::string& line : kr::UiScript::LogLines())
    refused = refused || line.find("不能保存和当前相同的页面!") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ(frame->GetPageDefine()->m_strName, "MyPage");
  PageDefine written;
  EXPECT_NE(PageDefine::ReadFromIni(GetPageInfoSetting(), "MYPAGE", &written), 1) << "nothing was written";
}

// With a dash, the part before it goes into brackets and the rest follows, and the third argument
// isn't used. Without one, the third argument is shown instead of the title: "报价页" becomes "报价".
TEST(WindowList, TitlesWithAndWithoutADash) {
  EXPECT_EQ(WindowListText(1, "行情-上证A股", "报价"), "1、[行情]上证A股");
  EXPECT_EQ(WindowListText(2, "报价页", "报价"), "2、报价");
}

// There are two live pages, the fixture's and this second one. They take ids from 29151 on, one
// above the placeholder's 29150.
TEST_F(RouterTest, TheWindowListHoldsEveryLivePageAndAChoiceBringsItForward) {
  RecordingFrame* second = NewFrame("第二页");
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 40507, "关闭当前页面");
  menu.AppendMenu(MF_STRING, 29150, "无");
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = 29150;
  ui.m_nIndex = 1;
  ui.m_nIndexMax = 2;
  FillWindowListMenu(&ui);
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.GetMenuItemID(1), 29151u);
  EXPECT_EQ(menu.GetMenuItemID(2), 29152u);
  EXPECT_EQ(ui.m_nIndex, 2u);
  // The active one is checked; the other's item brings it forward.
  int checked = -1;
  for (int i = 1; i < 3; ++i)
    if (menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) checked = i;
  ASSERT_NE(checked, -1);
  // Position 1 holds id 29151 and position 2 holds 29152, so this is the id of the unchecked page.
  UINT other = checked == 1 ? 29152 : 29151;
  CWnd* before = main->MDIGetActive();
  CString firstText, secondText;
  menu.GetMenuString(1, firstText, MF_BYPOSITION);
  menu.GetMenuString(2, secondText, MF_BYPOSITION);
  // The choice can be sent to either frame, since the id alone decides which page comes forward.
  second->SendMessage(WM_COMMAND, other, 0);
  kr::test::PumpPending();
  EXPECT_NE(main->MDIGetActive(), before);

  // Listed again, each page keeps its number; only the check mark moved to the chosen one.
  ui.m_nIndex = 1;
  // The index is back on the first listed item, as when the menu opens again. The count stays at
  // three only if the old entries are replaced.
  ui.m_nIndexMax = (UINT)menu.GetMenuItemCount();
  FillWindowListMenu(&ui);
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, firstText);
  menu.GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(text, secondText);
  const int chosen = other == 29151 ? 1 : 2;
  EXPECT_TRUE(menu.GetMenuState(chosen, MF_BYPOSITION) & MF_CHECKED);
  // 3 - chosen turns position 1 into 2 and 2 into 1, which is the item that must have lost its
  // mark.
  EXPECT_FALSE(menu.GetMenuState(3 - chosen, MF_BYPOSITION) & MF_CHECKED);
  // The same number brings the same page forward again.
  second->SendMessage(WM_COMMAND, other == 29151 ? 29152 : 29151, 0);
  kr::test::PumpPending();
  EXPECT_EQ(main->MDIGetActive(), before);
}

}  // namespace
}  // namespace kr::quote::testing
