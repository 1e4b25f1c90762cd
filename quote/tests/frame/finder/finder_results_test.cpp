// What the workspace frame does with the finder's results and the information items: on a
// frame whose requests and shell calls are recorded, over recording page views.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/uiscript.h>

#include <string>
#include <vector>

#include "../commands/router_fixture.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"

namespace {

using kr::quote::testing::RecordingPage;

// The shell calls the frame would make.
std::vector<std::string>& Shell() {
  // The hook is a plain function without an object to write to, so the calls are kept in a static.
  // It outlives each test, which is why SetUp clears it.
  static std::vector<std::string> calls;
  return calls;
}
HINSTANCE RecordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int) {
  Shell().push_back(std::string(verb ? verb : "-") + " " + (file ? file : "") + " " + (parameters ? parameters : "-") +
                    " " + (folder ? folder : "-"));
  // ShellExecute reports success by a value above 32, so 42 makes the caller believe that the
  // program started.
  return (HINSTANCE)42;
}

// A frame that keeps the requests it would send.
class SendingFrame : public CChildFrame {
 public:
  void SendData(void* data, int length, int, long) override {
    // The bytes are copied by length and not as a C string, because a request is binary and may
    // contain zeros.
    sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
  }
  std::vector<std::string> sent;
};

class TablePage : public RecordingPage {
 public:
  int AddMultiSptTable(PageViewInfo*) override {
    ++multiTables;
    return 1;
  }
  int multiTables = 0;
};

void WriteSetting(const char* name, const char* text) {
  CFile f;
  // The file is created anew or truncated, so each test sees just the entries it wrote. The ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_TRUE(f.Open(CKqFilePath::GetPath(4) + name, CFile::modeCreate | CFile::modeWrite));
  f.Write(text, (UINT)std::strlen(text));
  f.Close();
}

class FinderResults : public kr::quote::testing::RouterTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the frame created below needs its main window as parent.
    RouterTest::SetUp();
    Shell().clear();
    // The previous shell function is kept so that TearDown can put it back; from here on the
    // frame's shell calls are recorded and start nothing.
    previousShell = kr::quote::links::SetShellOpen(&RecordShell);
    sending = new SendingFrame;
    ASSERT_TRUE(sending->Create(nullptr, "finder", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600),
                                main));
    main->MDIActivate(sending);
    kr::test::PumpPending();
    view = new TablePage;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), sending, 100, nullptr));
    sending->SetActiveView(view, FALSE);
    // The input buffer and the table of information items are shared by the whole process, so text
    // or items from an earlier test would otherwise be taken for this one's.
    CKqBaseMainFrame::EmptyInputBuffer();
    kr::quote::info::ClearInfoMenuItems();
  }
  void TearDown() override {
    kr::quote::links::SetShellOpen(previousShell);
    RouterTest::TearDown();
  }
  LRESULT Drop(WPARAM code, const char* text, short market = 0) {
    KqCurKeyInfo key;
    key.Copy(text);
    key.m_nMarket = market;
    // SendMessage returns only after the frame has handled the record, so a key on the stack lives
    // long enough. A caller gets the frame's own answer back.
    return sending->SendMessage(JW_USER_DRAGDATA, code, (LPARAM)&key);
  }
  // Whether a request sent holds the text.
  bool SentWith(const char* text) {
    // std::string's find does not stop at zero bytes, so a text behind a binary header is still
    // found.
    for (const std::string& s : sending->sent)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  kr::quote::links::ShellOpenFn previousShell = nullptr;
  SendingFrame* sending = nullptr;
  TablePage* view = nullptr;
};

TEST_F(FinderResults, SeventyOneOpensTheShanghaiItemAndSeventySevenIsAnOrdinaryNumber) {
  // The Shanghai item stands in the second section, behind another item, so taking the first entry
  // of the file would open the wrong address.
  WriteSetting("InfoTree.ini",
               "[资讯]\r\n深证信息=http://b.example/sz;urlie\r\n[券商]\r\n上证信息=http://a.example/sh;urlie\r\n");
  Drop(4096, "71");
  EXPECT_EQ(Shell(), std::vector<std::string>{"- http://a.example/sh - -"});
  EXPECT_TRUE(view->keys.empty());

  Drop(4096, "77");
  ASSERT_EQ(view->keys.size(), 1u) << "the page gets Enter on the typed number";
  EXPECT_EQ(view->keys[0].key, (UINT)VK_RETURN);
  EXPECT_EQ(view->keys[0].lParam, 4096);
  // The key's lParam carries just the code 4096. The digits themselves are left in the shared
  // input buffer.
  EXPECT_EQ(CKqBaseMainFrame::GetInputBuffer(), CString("77"));
}

TEST_F(FinderResults, AShortcutWithoutItsItemSaysSo) {
  WriteSetting("InfoTree.ini", "[资讯]\r\n深证信息=http://b.example/sz;urlie\r\n");
  kr::UiScript script;
  // The answer is queued before the drop because the message box appears inside it. Pending()
  // falling to 0 is the proof that a box was shown.
  script.MsgBox(IDOK);
  Drop(4096, "76");
  EXPECT_EQ(script.Pending(), 0u) << "\"无此信息!\" was shown";
  EXPECT_TRUE(Shell().empty());
}

TEST_F(FinderResults, FifteenAsksForTheExchangesItemOfTheStockShown) {
  // These values have no ";urlie" ending, and what the test looks for is a request kept by
  // SendData, not a shell call.
  WriteSetting("InfoTree.ini", "[沪]\r\n上证信息=上证\r\n[深]\r\n深证信息=深证\r\n");
  StockUserInfo shenzhen{};
  // The market of the shown stock picks the item: 0x1201 leads to the Shenzhen one, 0x1101 below
  // to the Shanghai one.
  shenzhen.m_stockCode.m_marketType = 0x1201;
  std::memcpy(shenzhen.m_stockCode.m_code, "000001", 6);
  view->stock = &shenzhen;
  Drop(4096, "15");
  ASSERT_EQ(sending->sent.size(), 1u);
  // A request starts with a 16-bit type, read here from its first two bytes.
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(sending->sent[0].data()), 0x0502);
  EXPECT_TRUE(SentWith("深证信息"));

  StockUserInfo shanghai{};
  shanghai.m_stockCode.m_marketType = 0x1101;
  std::memcpy(shanghai.m_stockCode.m_code, "600000", 6);
  view->stock = &shanghai;
  // Cleared so that the size of 1 below counts the second request alone.
  sending->sent.clear();
  Drop(4096, "15");
  ASSERT_EQ(sending->sent.size(), 1u);
  EXPECT_TRUE(SentWith("上证信息"));
  EXPECT_TRUE(view->keys.empty());
}

TEST_F(FinderResults, ZeroThreeIsF3OnAnInformationPageAndANumberOnAChart) {
  // The typed text is the same in both halves; the class name of the active page alone decides
  // between F3 and an ordinary number.
  view->Name("CViewInfo");
  Drop(4096, "03");
  ASSERT_EQ(view->keys.size(), 1u);
  EXPECT_EQ(view->keys[0].key, (UINT)VK_F3);
  EXPECT_EQ(view->keys[0].lParam, 0);

  view->Name("CViewCutPage");
  view->keys.clear();
  Drop(4096, "03");
  ASSERT_EQ(view->keys.size(), 1u);
  EXPECT_EQ(view->keys[0].key, (UINT)VK_RETURN);
}

TEST_F(FinderResults, TablePagesAndPageNames) {
  KqCurKeyInfo key;
  key.m_pageInfo.m_nPageType = 272;
  key.m_pageInfo.m_nOptions = 330;  // low byte 74, "J"
  sending->SendMessage(JW_USER_DRAGDATA, 4113, (LPARAM)&key);
  // 320 is 256 + 64, so the low byte is now 64 and no longer 74, with the page type unchanged. Of
  // the three records sent, one may add a multi table and one a plain table.
  key.m_pageInfo.m_nOptions = 320;
  sending->SendMessage(JW_USER_DRAGDATA, 4113, (LPARAM)&key);
  key.m_pageInfo.m_nPageType = 77;
  sending->SendMessage(JW_USER_DRAGDATA, 4113, (LPARAM)&key);
  EXPECT_EQ(view->multiTables, 1);
  EXPECT_EQ(view->addedTables, 1);

  // A page name the page table does not hold opens nothing and says nothing.
  const int before = CKqChildFrame::OpenPageCount();
  EXPECT_EQ(Drop(4104, "没有这个页面"), 0);
  // The count is compared with its value just before the drop, since pages opened elsewhere may
  // already be in it.
  EXPECT_EQ(CKqChildFrame::OpenPageCount(), before);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(FinderResults, TheBrokerSeatListIsMadeOnceAndShownWhenItTakesTheRecord) {
  // The factory below has no captures, so it reports through statics. They are reset because they
  // would survive into a repeated run.
  static int made = 0;
  static CWnd* list = nullptr;
  made = 0;
  class Seats : public CWnd {
   protected:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      // Answering 1 tells the frame that the window took the record, which is the condition for
      // showing it. Everything else goes to the normal window handling.
      return msg == JW_USER_DRAGDATA ? 1 : CWnd::WindowProc(msg, w, l);
    }
  };
  // slot is a reference into the shared hook table, so assigning to it changes the factory for the
  // whole process. The copy in saved is what undoes that.
  auto& slot = kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::BrokerList];
  const auto saved = slot;
  slot = [](CWnd* owner, CWnd**, const StockUserInfo*) -> CWnd* {
    ++made;
    auto* w = new Seats;
    w->CreateEx(0, AfxRegisterWndClass(0), "seats", WS_POPUP, CRect(0, 0, 100, 100), owner, 0);
    list = w;
    return w;
  };
  Drop(4109, "席位");
  // The second drop must find the window through the shell objects and not call the factory again,
  // which the count of 1 checks.
  Drop(4109, "席位");
  EXPECT_EQ(made, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_EQ(kr::quote::GetShellObjects().pBrokerList, list) << "the router's one window";
  slot = saved;
  // The test made the window, so it destroys and deletes it, then clears the shared pointer; a
  // later drop would otherwise use a deleted window.
  list->DestroyWindow();
  delete list;
  kr::quote::GetShellObjects().pBrokerList = nullptr;
}

TEST_F(FinderResults, ALinkedStockGoesThroughTheFirstStageAndTextsAreRefused) {
  // A bare text and a record marked kText both get -1, and neither reaches the page as a key.
  EXPECT_EQ(Drop(4112, "菜单"), -1);
  KqCurKeyInfo text;
  text.Copy("abc");
  text.m_nType = KqCurKeyInfo::kText;
  EXPECT_EQ(sending->SendMessage(JW_USER_DRAGDATA, 4112, (LPARAM)&text), -1);
  EXPECT_TRUE(view->keys.empty());
}

TEST_F(FinderResults, ServerProgramsRunOnlyFromTheProgramFolderOnceConfirmed) {
  // "xiadan" with a bare file name: the program folder's, after the question.
  kr::UiScript script;
  // Three launches of the same item follow but only two answers are queued: No stops the first,
  // Yes lets the second run, and the third goes through on the earlier consent.
  script.MsgBox(IDNO).MsgBox(IDYES);
  sending->OpenInfoItem("下单;xiadan;Orderpad.exe;-q", "交易", "下单");
  EXPECT_TRUE(Shell().empty()) << "refused";
  sending->OpenInfoItem("下单;xiadan;Orderpad.exe;-q", "交易", "下单");
  const CString folder = CKqTools::ZetGetCurrentExeBasePath();
  ASSERT_EQ(Shell().size(), 1u);
  // The entry's third part is the program and its fourth the parameters. The bare name is
  // completed with the program folder, which also becomes the working folder. The folder string
  // already ends in a separator, as plain joining shows.
  EXPECT_EQ(Shell()[0], std::string("- ") + (LPCSTR)(folder + "Orderpad.exe") + " -q " + (LPCSTR)folder);
  // The same path again within the run is not asked a second time.
  sending->OpenInfoItem("下单;xiadan;Orderpad.exe;-q", "交易", "下单");
  EXPECT_EQ(Shell().size(), 2u);
  EXPECT_EQ(script.Pending(), 0u);
  // Outside the program folder nothing runs and nothing is asked.
  sending->OpenInfoItem("x;xiadan;C:\\Windows\\x.exe", "交易", "x");
  // A relative path that climbs out with ".." is turned away like the absolute one above, and so
  // is the other kind of entry, EXE.
  sending->OpenInfoItem("..\\x.exe;EXE", "交易", "x");
  EXPECT_EQ(Shell().size(), 2u);
  // The user's own list runs as configured.
  sending->OpenInfoItem("x;xiadan;C:\\Tools\\x.exe", "外部委托设置", "x", true);
  ASSERT_EQ(Shell().size(), 3u);
  // The last argument, true, marks the user's own list. It lets a path outside the program folder
  // run without a question; absent parameters and folder appear as dashes.
  EXPECT_EQ(Shell()[2], "- C:\\Tools\\x.exe - -");
}

TEST_F(FinderResults, WebItemsFillTheirPlaceholdersAndGoOnlyToWebAddresses) {
  StockUserInfo stock{};
  stock.m_stockCode.m_marketType = 0x1101;
  std::memcpy(stock.m_stockCode.m_code, "600000", 6);
  // No stock is shown yet, so %s has nothing to take and stays in the address. The same call after
  // view->stock is set puts 600000 there.
  sending->OpenInfoItem("http://a.example/f10?c=%s;urlie", "资讯", "F10");
  view->stock = &stock;
  sending->OpenInfoItem("http://a.example/f10?c=%s;urlie", "资讯", "F10");
  sending->OpenInfoItem("file:///etc/passwd;urlie", "资讯", "x");
  // Three items were opened but two calls are expected: the file: address never reaches the shell.
  EXPECT_EQ(Shell(), (std::vector<std::string>{"- http://a.example/f10?c=%s - -", "- http://a.example/f10?c=600000 - -"}));
  // These are plain strings and not printf formats, so both percent signs belong to the
  // placeholder. The user name is filled in for %%user and %%USER alike, while over http the
  // password's placeholder stays as written.
  EXPECT_EQ(kr::quote::info::FillAddress("http://h/?u=%%user&p=%%PASSWORD", "zhang", "secret", ""),
            CString("http://h/?u=zhang&p=%%PASSWORD"))
      << "the password goes only into an encrypted address";
  EXPECT_EQ(kr::quote::info::FillAddress("https://h/?u=%%USER&p=%%password", "zhang", "secret", ""),
            CString("https://h/?u=zhang&p=secret"));
}

TEST_F(FinderResults, ItemsAreNumberedAcrossTheSectionsAndTheMenusTableWins) {
  WriteSetting("InfoTree.ini",
               "[G1]\r\na=http://x.example/a;urlie\r\nb=http://x.example/b;urlie\r\n"
               "[G2]\r\nempty=\r\nc=http://x.example/c;urlie\r\n");
  // Numbering starts at 28514 and skips entries without a value: a is 28514, b 28515 and c 28516,
  // with "empty" not counted. 28517 is past the end and opens nothing.
  for (UINT id : {28514u, 28515u, 28516u, 28517u}) sending->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(Shell(), (std::vector<std::string>{"- http://x.example/a - -", "- http://x.example/b - -",
                                               "- http://x.example/c - -"}));
  Shell().clear();
  // By the file's order 28514 would be a. Once a menu has recorded the id for c, the recorded item
  // is the one opened.
  kr::quote::info::RecordInfoMenuItem(28514, "G2", "c", "http://x.example/c;urlie");
  sending->SendMessage(WM_COMMAND, 28514, 0);
  EXPECT_EQ(Shell(), std::vector<std::string>{"- http://x.example/c - -"});

  CString key, section;
  // The index runs across sections from 0 and passes over the empty entry: a is 0, b is 1, c is 2.
  EXPECT_EQ(kr::quote::info::FindIniValue("InfoTree.ini", 2, &key, &section, nullptr),
            CString("http://x.example/c;urlie"));
  EXPECT_EQ(key, CString("c"));
  EXPECT_EQ(section, CString("G2"));
  EXPECT_EQ(kr::quote::info::FindIniValue("InfoTree.ini", 0, nullptr, nullptr, "EMPTY"), CString());
  // Here the count starts anew within the section, so the same c is number 0 of G2.
  EXPECT_EQ(kr::quote::info::FindIniSectionValue("InfoTree.ini", "G2", 0, &key, nullptr),
            CString("http://x.example/c;urlie"));
}

TEST_F(FinderResults, TheOnlineInformationPopupListsItsSectionsWithSeparators) {
  WriteSetting("InfoTree.ini",
               "[网上个股资料A]\r\n概况=http://x.example/1;urlie\r\n菜单分割条=\r\n新闻=http://x.example/2;urlie\r\n"
               "[其他]\r\n别的=http://x.example/3;urlie\r\n");
  kr::UiScript script;
  // The pick is queued beforehand because the popup runs inside the command. It can be used up
  // only if an item named 新闻 is offered.
  script.PopupMenuPath({"新闻"});
  sending->SendMessage(WM_COMMAND, 28696, 0);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(FinderResults, HelpBesideTheProgramOpensForContextHelpWhileTheTopicsOfferTheDownload) {
  const CString beside = CKqTools::ZetGetCurrentExeBasePath() + "help.chm";
  CFile f;
  // An empty file will do: only its presence beside the program matters, as the shell call is
  // recorded and no viewer starts.
  ASSERT_TRUE(f.Open(beside, CFile::modeCreate | CFile::modeWrite));
  f.Close();
  sending->SendMessage(WM_COMMAND, 57669, 0);
  ASSERT_EQ(Shell().size(), 1u);
  EXPECT_EQ(Shell()[0], std::string("- ") + (LPCSTR)beside + " - -");
  kr::UiScript script;
  script.MsgBox(IDNO);
  sending->SendMessage(WM_COMMAND, 30441, 0);
  EXPECT_EQ(script.Pending(), 0u) << "the download was offered";
  // After the No the shell count stays at the 1 from context help, so the topics command does not
  // fall back on the local file.
  EXPECT_EQ(Shell().size(), 1u);
  EXPECT_TRUE(sending->sent.empty());
  ::DeleteFileA(beside);
}

TEST_F(FinderResults, OnlineHelpTakesTheItemOfTheFileAndTheMenuTextItsSpaces) {
  WriteSetting("InfoTree.ini", "[帮助]\r\n网上帮助=\r\n在线帮助=http://h.example/help;urlie\r\n");
  // An empty "网上帮助" is skipped: the profile's name of the entry comes next.
  ::WritePrivateProfileStringA("system", "网上帮助", "在线帮助", kr::quote::info::ProfilePath());
  sending->SendMessage(WM_COMMAND, 30442, 0);
  EXPECT_EQ(Shell(), std::vector<std::string>{"- http://h.example/help - -"});

  CCmdUI ui;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 30442, "网上帮助");
  ui.m_pMenu = &menu;
  ui.m_nID = 30442;
  ui.m_nIndex = 0;
  ui.m_nIndexMax = 1;
  // FALSE asks MFC not to disable the item when no handler is found, so the update is left to the
  // frame's handler.
  ui.DoUpdate(sending, FALSE);
  CString text;
  menu.GetMenuString(30442, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("  在线帮助")) << "two spaces before a Chinese name";
  ::WritePrivateProfileStringA("system", "网上帮助", "Help", kr::quote::info::ProfilePath());
  // The same item is updated a second time after the profile has changed, so the name must be read
  // afresh on each update.
  ui.DoUpdate(sending, FALSE);
  menu.GetMenuString(30442, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("   Help")) << "three before a Latin one";
}

// A page view that keeps the finder records it is handed and answers as told.
class DragPage : public RecordingPage {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JW_USER_DRAGDATA) {
      // Only the code is kept and lParam is never looked at, which is why the test may pass the
      // address of a plain int.
      drops.push_back((UINT)wParam);
      return answer;
    }
    return RecordingPage::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> drops;
  LRESULT answer = 0;
};

TEST_F(FinderResults, AFormulaGoesToTheFirstOtherViewThatTakesItElseToTheActiveOne) {
  // The fixture's page would be one more view in the frame, so it goes before the two recording
  // ones are created.
  view->DestroyWindow();
  auto* active = new DragPage;
  ASSERT_TRUE(active->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), sending, 100, nullptr));
  auto* second = new DragPage;
  ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 200, 200, 400), sending, 101, nullptr));
  sending->SetActiveView(active, FALSE);
  // The active view is put first in the list on purpose: a plain walk from the head would reach it
  // before the other one.
  sending->GetViewList().AddTail(active);
  sending->GetViewList().AddTail(second);
  int formula = 0;  // the record is the formula library's object, passed on as it is
  // The answers differ, so the value returned by SendMessage tells which view took the formula.
  second->answer = 7;
  active->answer = 3;
  EXPECT_EQ(sending->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&formula), 7);
  EXPECT_EQ(second->drops, std::vector<UINT>{4098});
  EXPECT_TRUE(active->drops.empty());

  // An answer of 0 means not taken, so the frame goes on to the active view and returns its 3.
  second->answer = 0;
  EXPECT_EQ(sending->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&formula), 3);
  EXPECT_EQ(active->drops, std::vector<UINT>{4098});
  // The pointers were put into the list by hand, so they are taken out by hand before the frame is
  // torn down.
  sending->GetViewList().RemoveAll();
}

TEST_F(FinderResults, ALinkedIndexOpensItsPageAndALinkedStockGoesOnAsAPick) {
  // Fills a record the way a linked code arrives, with the code both as text and as six raw
  // characters, so it must be at least six long. The market tells the two cases apart: 0x1100 is
  // the index, 0x1101 the stock.
  auto link = [&](const char* code, short market) {
    KqCurKeyInfo key;
    key.m_nType = KqCurKeyInfo::kCode;
    std::strcpy(key.m_szText, code);
    std::memcpy(key.m_szCode, code, 6);
    key.m_nMarket = market;
    return sending->SendMessage(JW_USER_DRAGDATA, 4112, (LPARAM)&key);
  };
  // An index: the typed buffer holds it for the page the shell opens; without a shell to
  // open pages here, nothing opens and the answer is 0, not the stock's -1.
  EXPECT_EQ(link("000001", 0x1100), 0);
  EXPECT_EQ(CKqBaseMainFrame::GetInputBuffer(), CString("000001"));

  // A stock is an ordinary pick of the frame.
  Opened().clear();
  // Emptied so that the index code from the first half cannot linger. A refused text also answers
  // -1, so finding 600000 in the buffer is what shows that the stock was really picked.
  CKqBaseMainFrame::EmptyInputBuffer();
  EXPECT_EQ(link("600000", 0x1101), -1);
  EXPECT_EQ(CKqBaseMainFrame::GetInputBuffer(), CString("600000"));
}

}  // namespace
