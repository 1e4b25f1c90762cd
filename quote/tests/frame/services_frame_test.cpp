// The frame services over real windows: the show that acts only on a change, the page caption
// of the active page frame, a key handed to its page view, placement at the MDI client, the
// previous workspace, the free work area the status bar leaves, the alarm run check, and the
// release of the process-wide objects.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "app/bindings/ApiCompile.h"
#include "app/bindings/ApiDownLoad.h"
#include "app/bindings/ApiTrade.h"
#include "frame/KqChildFrame.h"
#include "frame/services/FrameServices.h"
#include "frame/services/FrameUtilities.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "pages/base/KqBaseView.h"
#include "pages/history/HisFrameWnd.h"
#include "pages/table/PageDefine.h"
#include "standins/FrameStandIns.h"

#include "pages/StandInViews.h"

namespace {

// A page view that keeps the keys the page is handed.
class KeyView : public CKqBaseView {
 public:
  int PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    keys.push_back({nChar, nRepCnt, nFlags});
    return 1;
  }
  struct Key {
    UINT ch, rep, flags;
  };
  std::vector<Key> keys;
};

// A page frame that keeps the download reports it is sent.
class ReportingFrame : public CChildFrame {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == m_ZET_DOWNLOADDATA_MSG && m_ZET_DOWNLOADDATA_MSG != 0) {
      struct Record {
        BYTE status;
        const char* text;
      };
      const auto* r = reinterpret_cast<const Record*>(lParam);
      reports.push_back({wParam, r->status, r->text});
      return 0;
    }
    return CChildFrame::WindowProc(msg, wParam, lParam);
  }
  struct Report {
    WPARAM code;
    BYTE status;
    std::string text;
  };
  std::vector<Report> reports;
};

class FrameServices : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = NewFrame("page");
    kr::test::PumpPending();
  }
  void TearDown() override {
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  ReportingFrame* NewFrame(const char* title) {
    auto* f = new ReportingFrame;
    EXPECT_TRUE(f->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    main->MDIActivate(f);
    return f;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  ReportingFrame* frame = nullptr;
};

TEST_F(FrameServices, ShowWindowIfChangedCallsOnlyOnAChange) {
  const struct {
    bool visible;
    int cmd;
    BOOL answer;
    bool visibleAfter;
  } cases[] = {
      {true, SW_SHOW, SW_SHOW, true},  // nothing to do: the command comes back
      {false, SW_HIDE, SW_HIDE, false},
      {true, SW_HIDE, TRUE, false},    // the show call's answer: it was visible
      {false, SW_SHOW, FALSE, true},
      {true, SW_SHOWNA, TRUE, true},   // any other command is always carried out
      {false, SW_SHOWNA, FALSE, true},
  };
  for (const auto& c : cases) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, "STATIC", "", WS_CHILD | (c.visible ? WS_VISIBLE : 0), CRect(0, 0, 50, 50), frame, 1));
    EXPECT_EQ(ShowWindowIfChanged(&w, c.cmd), c.answer) << c.visible << " " << c.cmd;
    EXPECT_EQ(!!w.IsWindowVisible(), c.visibleAfter) << c.visible << " " << c.cmd;
    w.DestroyWindow();
  }
  EXPECT_EQ(ShowWindowIfChanged(nullptr, SW_SHOW), 0);
}

TEST_F(FrameServices, UpdateMainWindowTitleStoresThePageCaption) {
  const struct {
    const char *name, *title;
    int flag;
    const char* caption;
  } cases[] = {
      {"技术分析", "日线", 1, "技术分析-日线"},
      {"技术分析", "", 1, ""},  // a named page without a title gets no caption
      {"", "日线", 0, "日线"},
      // Flag 0 asks the cut-page view, and there is none here.
      {"技术分析", "", 0, ""},
  };
  for (const auto& c : cases) {
    frame->GetPageDefine()->m_strName = c.name;
    frame->GetPageDefine()->m_strTitle = "old";
    UpdateMainWindowTitle(c.title, c.flag);
    EXPECT_STREQ(frame->GetPageDefine()->m_strTitle, c.caption) << c.name << "|" << c.title << "|" << c.flag;
  }
}

TEST_F(FrameServices, AKeyGoesToThePageViewThatIsNotYetActive) {
  auto* view = new KeyView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  // The frame remembers its page view while no view is active.
  frame->AttachPageView(view, 0);
  frame->SetActiveView(view);
  frame->SetActiveView(nullptr);
  ASSERT_EQ(frame->GetActivePageView(), view);

  EXPECT_EQ(ForwardToActivePageView(VK_F5, 0x3F0001), 1);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  ASSERT_EQ(view->keys.size(), 1u);
  EXPECT_EQ(view->keys[0].ch, (UINT)VK_F5);
  EXPECT_EQ(view->keys[0].rep, 0x3F0001u);
  EXPECT_EQ(view->keys[0].flags, 0xFFFF0000u);

  // Once it is the active view, the key is not passed on again.
  EXPECT_EQ(ForwardToActivePageView(VK_F5, 1), 0);
  EXPECT_EQ(view->keys.size(), 1u);
}

TEST_F(FrameServices, PlacementAtTheMdiClientKeepsTheWindowOnIt) {
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(400, 300, 600, 450), main, 0));
  CRect client, rc;
  ::GetWindowRect(main->m_hWndMDIClient, &client);

  PlaceWindowAtMDIClient(&popup, 2);
  popup.GetWindowRect(&rc);
  EXPECT_EQ(rc.BottomRight(), client.BottomRight());
  EXPECT_EQ(rc.Size(), CSize(200, 150));

  PlaceWindowAtMDIClient(&popup, 0);
  popup.GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), client.TopLeft());
  EXPECT_EQ(rc.Size(), CSize(200, 150));
  popup.DestroyWindow();
}

TEST_F(FrameServices, ThePreviousWorkspaceComesForward) {
  CChildFrame* second = NewFrame("second");
  CChildFrame* third = NewFrame("third");
  kr::test::PumpPending();
  ASSERT_EQ(main->MDIGetActive(), third);
  // The previous child is the one furthest back: the frame created first.
  ActivatePreviousWorkspace(main);
  EXPECT_EQ(main->MDIGetActive(), frame);
  (void)second;
  ActivatePreviousWorkspace(nullptr);  // no main frame: nothing
  EXPECT_EQ(main->MDIGetActive(), frame);
}

TEST_F(FrameServices, EscapeOnAPageNotInTheClientYetGoesToTheNextPage) {
  CChildFrame* other = NewFrame("other");
  main->MDIActivate(frame);
  kr::test::PumpPending();
  ASSERT_EQ(main->MDIGetActive(), frame);
  // A page view not built yet: the stand-in the page templates keep for it.
  struct NotYet : CQuoteStandInView {};
  auto* view = new NotYet;
  ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame, AFX_IDW_PANE_FIRST, nullptr));
  view->SendMessage(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(main->MDIGetActive(), frame) << "other keys stay with the page";
  view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(main->MDIGetActive(), other);
}

TEST_F(FrameServices, TheStatusBarLiftsTheFreeWorkArea) {
  CRect before, after, wnd;
  GetFreeWorkArea(before);
  main->GetWindowRect(&wnd);
  const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyFrame = ::GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(before, CRect(wnd.left + cxFrame, wnd.top, wnd.right - cxFrame, wnd.bottom));

  CWnd status;
  ASSERT_TRUE(status.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 700, 1000, 724), main, 4099));
  GetFreeWorkArea(after);
  EXPECT_EQ(after.bottom, before.bottom - 24 - cyFrame * 3 / 2);
  status.ShowWindow(SW_HIDE);
  GetFreeWorkArea(after);
  EXPECT_EQ(after, before);
  status.DestroyWindow();
}

TEST_F(FrameServices, ADownloadErrorGoesToTheActiveFrame) {
  EXPECT_EQ(ReportDownloadError("文件不存在"), 1);
  ASSERT_EQ(frame->reports.size(), 1u);
  EXPECT_EQ(frame->reports[0].code, 8u);
  EXPECT_EQ(frame->reports[0].status, 0);
  EXPECT_EQ(frame->reports[0].text, std::string("错误提示...\r\n\r\n文件不存在"));
}

TEST_F(FrameServices, TheFolderPickerAddsOneBackslash) {
  const std::string folder = kr::test::TestRoot() + "/picked";
  std::filesystem::create_directories(folder);
  kr::UiScript script;
  script.FilePath(folder).FilePath("");
  EXPECT_STREQ(BrowseForFolder("选择目录", 0), (folder + "\\").c_str());
  EXPECT_STREQ(BrowseForFolder("选择目录", 0), "");  // cancelled
}

TEST_F(FrameServices, ThePopupMenuSendsOrAnswersTheChosenCommand) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 30001, "一");
  popup.AppendMenu(MF_STRING, 30002, "二");
  // An owner without command states: a frame would disable the items nobody handles.
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), frame, 3));
  kr::UiScript script;
  script.PopupMenu(30002).DismissMenu().PopupMenu(30001);
  // 0xE81: the choice comes back; 0x801: it went to the owner, the answer says a popup was shown.
  EXPECT_EQ(TrackExtPopupMenu(&owner, &popup, 10, 10, 0xE81, 1), 30002u);
  EXPECT_EQ(TrackExtPopupMenu(&owner, &popup, 10, 10, 0xE81, 1), 0u);
  EXPECT_EQ(TrackExtPopupMenu(&owner, &popup, 10, 10, 0x801, 1), 1u);
  EXPECT_EQ(TrackExtPopupMenu(frame, nullptr, 10, 10, 0, 1), 0u);
  CMenu unmade;
  EXPECT_EQ(TrackExtPopupMenu(frame, &unmade, 10, 10, 0x801, 1), 0u) << "no handle: nothing shown";
  // A page without a context menu shows nothing.
  frame->GetPageDefine()->m_nMenuID = 0;
  EXPECT_EQ(ShowFrameContextMenu(frame), 0);
}

// The price-alarm list answers whether an alarm run is active.
class AlarmList : public CWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == JW_USER_COMPILEDATA && wParam == 5 && lParam == 0) return running;
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  LRESULT running = 0;
};

TEST_F(FrameServices, TheAlertWindowIsReadyWhileAnAlarmRunIsActive) {
  EXPECT_EQ(IsAlertWindowReady(), 0);  // no list
  AlarmList list;
  ASSERT_TRUE(list.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), main, 2));
  SetPriceAlarmListWindow(&list);
  EXPECT_EQ(IsAlertWindowReady(), 0);
  list.running = 1;
  EXPECT_EQ(IsAlertWindowReady(), 1);
  list.running = 2;
  EXPECT_EQ(IsAlertWindowReady(), 0);
  list.running = 1;
  list.DestroyWindow();
  EXPECT_EQ(IsAlertWindowReady(), 0);  // its window is gone
  SetPriceAlarmListWindow(nullptr);
}

// A process-wide tool window that writes its end into the common log.
class ToolWindow : public CWnd {
 public:
  ToolWindow(std::string name, std::vector<std::string>* log, CWnd* parent) : m_name(std::move(name)), m_log(log) {
    CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), parent, 0);
  }
  ~ToolWindow() override { m_log->push_back(m_name + (m_hWnd ? " alive" : "")); }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// The history main window deletes itself once its window is gone, and forgets itself.
class HistoryWindow : public ToolWindow {
 public:
  using ToolWindow::ToolWindow;
  void PostNcDestroy() override {
    ToolWindow::PostNcDestroy();
    if (g_pHisMainWnd == this) g_pHisMainWnd = nullptr;
    delete this;
  }
};

TEST_F(FrameServices, ReleasingTheShellObjectsTwiceIsHarmless) {
  std::vector<std::string> log;
  auto& o = kr::quote::GetShellObjects();
  g_pHisMainWnd = new HistoryWindow("history", &log, main);
  o.pFavoriteBar = new ToolWindow("favourites", &log, main);
  o.pSelStockResult = new ToolWindow("selection", &log, main);
  o.pBlockIncludeDlg = new ToolWindow("blocks", &log, main);
  o.pUniteAnalysisDlg = new ToolWindow("joint", &log, main);
  o.pUniteAnalysisLists = new CPtrList;
  o.pSelStockProgress = new ToolWindow("selection progress", &log, main);
  o.pConnectProgress = new ToolWindow("connection progress", &log, main);
  o.pBlockStatProgress = new ToolWindow("block progress", &log, main);
  o.newsTickers.AddTail(new ToolWindow("ticker 1", &log, main));
  o.newsTickers.AddTail(new ToolWindow("ticker 2", &log, main));
  if (!g_pApiCompile) g_pApiCompile = new CApiCompile;
  g_pApiTrade = new CApiTrade;
  g_pApiDownLoad = new CApiDownLoad;

  ReleaseShellObjects();
  // Each window is destroyed before its object goes, in the fixed order.
  const std::vector<std::string> order = {
      "history",  "favourites", "selection", "blocks", "joint", "selection progress", "connection progress",
      "block progress", "ticker 1", "ticker 2"};
  EXPECT_EQ(log, order);
  EXPECT_EQ(g_pApiCompile, nullptr);
  EXPECT_EQ(g_pApiTrade, nullptr);
  EXPECT_EQ(g_pApiDownLoad, nullptr);
  EXPECT_EQ(g_pHisMainWnd, nullptr);
  for (CWnd* p : {o.pFavoriteBar, o.pSelStockResult, o.pBlockIncludeDlg, o.pUniteAnalysisDlg,
                  o.pSelStockProgress, o.pConnectProgress, o.pBlockStatProgress})
    EXPECT_EQ(p, nullptr);
  EXPECT_EQ(o.pUniteAnalysisLists, nullptr);
  EXPECT_TRUE(o.newsTickers.IsEmpty());

  ReleaseShellObjects();
  EXPECT_EQ(log, order);
  // The formula library binding is made at program load; the tests after this one expect it.
  g_pApiCompile = new CApiCompile;
}

}  // namespace
