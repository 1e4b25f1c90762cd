// The main frame's message table: what goes on to the active page frame and what comes
// back, the messages other programs send, and the web address table.
#include <algorithm>

#include "ChartMessages.h"
#include "KqFilePath.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "mainframe_fixture.h"

namespace kr::quote::test {
namespace {

UINT Registered(const char* name) { return ::RegisterWindowMessageA(name); }

// Each forwarded message, and whether the page frame's answer comes back (else 0).
struct Forwarded {
  const char* name;
  UINT message;
  bool childAnswer;
};

std::vector<Forwarded> ForwardTable() {
  return {
      {"g_nNotifyMessage", g_nNotifyMessage, true},
      {"g_WindowDataExchangeMessage", g_WindowDataExchangeMessage, false},
      {"m_ZET_DOWNLOADDATA_Other_MSG", m_ZET_DOWNLOADDATA_Other_MSG, false},
      {"EXPRESS_ZiXun_Data_Request", EXPRESS_ZiXun_Data_Request, false},
      {"m_ZET_DOWNLOADDATA_MSG", m_ZET_DOWNLOADDATA_MSG, true},
      {"DOWNLOAD_KQ_MESSAGE", Registered("DOWNLOAD_KQ_MESSAGE"), true},
      {"g_nGetZetMain", g_nGetZetMain, true},
      {"KQ_MENU_SELECT_MSG", Registered("KQ_MENU_SELECT_MSG"), true},
  };
}

TEST_F(MainFrameTest, RegisteredMessagesReachTheActivePageFrameUnchanged) {
  // Without a page frame every forwarded message answers 0.
  for (const Forwarded& f : ForwardTable()) EXPECT_EQ(::SendMessageA(hwnd(), f.message, 1, 2), 0) << f.name;

  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  WPARAM w = 0x1000;
  for (const Forwarded& f : ForwardTable()) {
    child->seen.clear();
    ++w;
    LRESULT r = ::SendMessageA(hwnd(), f.message, w, 0x5A5A0000 + (LPARAM)w);
    EXPECT_EQ(r, f.childAnswer ? kChildAnswer : 0) << f.name;
    ASSERT_EQ(child->seen.size(), 1u) << f.name;
    EXPECT_EQ(child->seen[0].message, f.message) << f.name;
    EXPECT_EQ(child->seen[0].wParam, w) << f.name;
    EXPECT_EQ(child->seen[0].lParam, 0x5A5A0000 + (LPARAM)w) << f.name;
  }

  // Context help goes on as the command itself (as a message, or through the routing).
  child->seen.clear();
  child->commands.clear();
  ::SendMessageA(hwnd(), WM_COMMAND, 57669, 0);
  bool reached = std::count(child->commands.begin(), child->commands.end(), 57669u) > 0;
  for (const Seen& s : child->seen) reached |= s.message == WM_COMMAND && s.wParam == 57669;
  EXPECT_TRUE(reached);
}

TEST_F(MainFrameTest, OwnVirtualsGoToThePageFrameOrAnswerZero) {
  StockUserInfo* stock = nullptr;
  short length = -1;
  EXPECT_EQ(frame->ChildForwardToPageView(stock, 0, length, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 0);
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  EXPECT_EQ(frame->ChildGetEveryStockDataForDll(stocks, 0, nullptr, nullptr), 0);
  int32_t record[4] = {10, 20, 30, 40};
  EXPECT_EQ(frame->GetRecordThirdField(record, 0, 0, 0), 30);
  // The tab-strip messages are answered and go nowhere.
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  child->seen.clear();
  EXPECT_EQ(frame->SendMessage(WM_ACTIVATETOPLEVEL, 1, 0), 0);
  EXPECT_TRUE(child->seen.empty());
}

TEST_F(MainFrameTest, CodeNumberIsSixHexDigitsShownInThePageFrame) {
  // The code is the hexadecimal digits of wParam, six of them.
  struct {
    WPARAM w;
    const char* code;
  } rows[] = {{0x1, "000001"}, {0x600000, "600000"}, {0x399001, "399001"}, {0, "000000"}};
  for (auto& r : rows) EXPECT_STREQ(kr::quote::CodeTextOfNumber(r.w), r.code);

  // No page frame: nothing to show it in.
  EXPECT_EQ(::SendMessageA(hwnd(), WM_USER + 6, 0x600000, 0), 0);
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  // The lookup falls back to the current stock when the code is not in the tables; the page
  // frame is told to show it, by both forms of the message, and the answer is 0.
  const StockUserInfo* fallback = CStockManager::GetStockUserInfo("600000", 0, 1, 1);
  for (UINT m : {(UINT)WM_USER + 6, Registered("WM_USER+6")}) {
    child->seen.clear();
    EXPECT_EQ(::SendMessageA(hwnd(), m, 0x600000, 0), 0);
    ASSERT_EQ(child->seen.size(), fallback ? 1u : 0u);
    if (fallback) {
      EXPECT_EQ(child->seen[0].message, JW_USER_DRAGDATA);
      EXPECT_EQ(child->seen[0].wParam, 4096u);
    }
  }

  // A frame object without its window has not got past creation.
  CMainFrame unmade;
  EXPECT_FALSE(unmade.IsCreated());
  EXPECT_TRUE(frame->IsCreated());
}

TEST(MainFrameShowStock, TextIsMarketSpaceCode) {
  struct {
    const char* text;
    bool valid;
    int market;
    const char* code;
  } rows[] = {
      {"1 600000", true, 1, "600000"},
      {"4096  000001 ", true, 4096, "000001"},
      {"600000", false, -1, ""},
      {" 600000", false, -1, ""},
      {"-1 600000", true, -1, "600000"},
      {"1 ", true, 1, ""},
  };
  for (auto& r : rows) {
    kr::quote::ShowStockRequest q = kr::quote::ParseShowStockText(r.text);
    EXPECT_EQ(q.valid, r.valid) << r.text;
    if (!r.valid) continue;
    EXPECT_EQ(q.market, r.market) << r.text;
    EXPECT_STREQ(q.code, r.code) << r.text;
  }
}

TEST_F(MainFrameTest, ShowStockPostsTheActionCommand) {
  auto posted = [&]() -> std::vector<WPARAM> {
    std::vector<WPARAM> out;
    MSG m;
    while (::PeekMessageA(&m, hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) out.push_back(m.wParam);
    return out;
  };
  posted();
  struct {
    const char* text;
    WPARAM action;
    std::vector<WPARAM> commands;
  } rows[] = {
      {"1 600000", 1, {30005}},
      {"1 600000", 0, {30006}},
      {"1 600000", 4, {29850}},
      {"1 600000", 5, {30038}},
      {"1 600000", 7, {}},
      {"600000", 1, {}},   // no space: nothing
      {" 600000", 1, {}},  // space first: nothing
  };
  for (auto& r : rows) {
    EXPECT_EQ(::SendMessageA(hwnd(), CMainFrame::kMsgShowStock, r.action, (LPARAM)r.text), 0);
    EXPECT_EQ(posted(), r.commands) << r.text << " " << r.action;
  }
}

TEST_F(MainFrameTest, CopyDataOfTheLinkCodesNeedsTheWholeRecord) {
  char record[286] = {};
  COPYDATASTRUCT cds{257, 285, record};
  EXPECT_EQ(::SendMessageA(hwnd(), WM_COPYDATA, 0, (LPARAM)&cds), 0);
  cds.dwData = 300;
  cds.cbData = 286;
  EXPECT_EQ(::SendMessageA(hwnd(), WM_COPYDATA, 0, (LPARAM)&cds), 0);
}

TEST_F(MainFrameTest, CommandsOfTheAddressTableOpenTheirAddressOnlyWithAPageFrame) {
  std::vector<std::pair<kr::quote::AddressKind, CString>> shown;
  kr::quote::MainFrameHooks().showAddress = [&](kr::quote::AddressKind k, const CString& a) {
    shown.push_back({k, a});
  };
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("Web", "PickSite", "http://pick.test", ui);
  ::WritePrivateProfileStringA("Web", "EnterpriseId", nullptr, ui);

  // No page frame: the table does nothing, but still answers.
  EXPECT_TRUE(frame->OnCommand(50601, 0));
  EXPECT_TRUE(shown.empty());

  ASSERT_TRUE(AddChild());
  using K = kr::quote::AddressKind;
  struct {
    UINT id;
    int count;  // 0: nothing shown
    K kind;
    const char* address;
  } rows[] = {
      {50601, 1, K::InfoPage, "http://pick.test/GS.php?type=JG"},
      {50757, 1, K::InfoPage, "http://pick.test/mytake.php"},
      {50101, 1, K::InfoPage, "http://$HTTPHOST$/sw/?enterprise=e4b7c2a90f18d36b5a2c7e9d04f1b863"},
      {50109, 1, K::Notice, "http://$HTTPHOST$/cinfo/?enterprise=$ENTGUID$&client=$MD5USER$&password=$MD5PWD$"},
      {50500, 0, K::InfoPage, ""},
      {50854 + 1, 0, K::InfoPage, ""},  // outside the range: routed, not the table
  };
  for (auto& r : rows) {
    shown.clear();
    frame->OnCommand(r.id, 0);
    ASSERT_EQ((int)shown.size(), r.count) << r.id;
    if (r.count) {
      EXPECT_EQ(shown[0].first, r.kind) << r.id;
      EXPECT_STREQ(shown[0].second, r.address) << r.id;
    }
  }
  // The enterprise id is a setting.
  ::WritePrivateProfileStringA("Web", "EnterpriseId", "0123", ui);
  shown.clear();
  frame->OnCommand(50102, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(shown[0].second, "http://$HTTPHOST$/info/?enterprise=0123");
  ::WritePrivateProfileStringA("Web", nullptr, nullptr, ui);
}

TEST_F(MainFrameTest, LoginFollowUpOnlyAfterASuccessfulLogin) {
  int connects = 0;
  kr::quote::MainFrameHooks().connectAll = [&] { ++connects; };
  EXPECT_TRUE(frame->OnCommand(51000, 0));
  EXPECT_EQ(connects, 0);
  EXPECT_TRUE(frame->OnCommand(51000, 1));
  EXPECT_EQ(connects, 1);
}

}  // namespace
}  // namespace kr::quote::test

namespace kr::quote::test {
namespace {

// A running updater waits on its event: the frame signals it at creation when no log-in
// is needed, else only after a successful log-in.
TEST(MainFrameUpdater, SignalledAtCreationOrAfterTheLogin) {
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  HANDLE ev = ::CreateEventA(nullptr, TRUE, FALSE, "KORRIN_PATCHRUN");
  ASSERT_TRUE(ev);
  struct {
    const char* needAuth;
    bool atCreation;
  } rows[] = {{nullptr, true}, {"0", true}, {"1", false}};
  for (auto& r : rows) {
    ::ResetEvent(ev);
    ::WritePrivateProfileStringA("Mode", "NeedAuth", r.needAuth, ui);
    kr::quote::ResetMainFrameHooks();
    kr::quote::MainFrameHooks().connectAll = [] {};
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    EXPECT_EQ(::WaitForSingleObject(ev, 0) == WAIT_OBJECT_0, r.atCreation) << (r.needAuth ? r.needAuth : "none");
    ::ResetEvent(ev);
    frame->OnCommand(51000, 1);
    EXPECT_EQ(::WaitForSingleObject(ev, 0), (DWORD)WAIT_OBJECT_0);
    frame->DestroyWindow();
    kr::test::PumpPending();
  }
  ::WritePrivateProfileStringA("Mode", "NeedAuth", nullptr, ui);
  ::CloseHandle(ev);
  kr::quote::ResetMainFrameHooks();
}

TEST_F(MainFrameTest, CloseOtherFramesKeepsTheOneAskedFor) {
  RecordingChild* keep = AddChild();
  RecordingChild* other = AddChild();
  ASSERT_TRUE(keep && other);
  HWND keepWnd = keep->m_hWnd, otherWnd = other->m_hWnd;
  // The recorder answers WM_CLOSE by the framework: the page frame closes.
  EXPECT_TRUE(frame->CloseOtherFrames(keep));
  kr::test::PumpPending();
  EXPECT_TRUE(::IsWindow(keepWnd));
  EXPECT_FALSE(::IsWindow(otherWnd));
  EXPECT_TRUE(::IsWindow(hwnd()));
  EXPECT_FALSE(kr::quote::IsClosingOtherFrames());
}

// The state word is the frame's, reached through the application's main window.
TEST_F(MainFrameTest, StateWordThroughTheMainWindow) {
  EXPECT_EQ(TestMainFrameState(0xFFFF), 0);  // no application
  CWinApp app;
  app.m_pMainWnd = frame;
  SetMainFrameState(5);
  EXPECT_EQ(frame->GetFrameState(), 5);
  EXPECT_EQ(TestMainFrameState(4), 4);
  EXPECT_EQ(TestMainFrameState(2), 0);
  app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace kr::quote::test
