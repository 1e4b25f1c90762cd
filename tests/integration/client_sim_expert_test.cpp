// The ask-an-expert bar and the notice windows on the simulator: a question typed in the
// company-information window's bar reaches the expert service, the answer list read on a
// short poll pops the answer up and fills the 专家 module, the day's store and the
// favourites; the welcome page and the user page open in their notice windows.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "KrAuthHelper.h"
#include "html/ietab/KqIEView.h"
#include "html/manview/KqHtmlManView.h"
#include "info/commentary/KqFloatWnd.h"
#include "info/expert/ExpertOnlineBar.h"
#include "info/expert/ExportOnlineFile.h"
#include "info/expert/ViewExportOnline.h"
#include "info/f10/F10Modules.h"
#include "info/f10/InfoAdvanceFrame.h"
#include "info/notice/NoticeDlg.h"
#include "info/text/InfoTextCtrl.h"
#include "kr/test/pump.h"
#include "kr/webpage.h"
#include "server/AuthListener.h"
#include "web/ExpertDesk.h"
#include "web/WebSite.h"

namespace {

using kr::test::PumpUntil;

// The fixture needs a window type for answers; the override is empty, so the tests judge by what
// windows, files and the desk's log show.
class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

// Reads the whole file in binary, so the length equals the size on disk. A file that cannot be
// opened gives an empty string, which makes the checks on its content fail instead of crashing.
std::string Bytes(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ifstream in(native, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ExpertOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  // Each test its own profile: the bar and the frame save what they show.
  ExpertOnSimulator() : ClientFixture(AppName(), clientsim::kShownPage, WithWelcome()) {}
  // Static because it runs in the constructor's initialiser list, before the base fixture exists.
  static qsim::Settings WithWelcome() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.welcomePage = true;
    return s;
  }
  // The static string keeps the returned pointer valid after the return, until the next call
  // assigns a new name.
  static const char* AppName() {
    static std::string name;
    name = std::string("ExpertOnSimulator_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return name.c_str();
  }
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    // The simulator's web site with its expert service as the current information site.
    std::string error;
    // Port 0 lets the system choose a free port, so the site must be listening before site.Port()
    // is written into the settings below.
    ASSERT_TRUE(site.Listen("127.0.0.1", 0, error)) << error;
    // The desk is attached and the site's handlers are set before Start, so that the first request
    // already finds them.
    web.SetExpertDesk(&desk);
    qsim::ServeWebSite(site, web, true);
    site.Start();
    const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
    CKqConfigBase config;
    CKqConfigBase::ServerInfo info;
    info.m_strName = "本地模拟资讯";
    info.m_strAddress.Format("127.0.0.1:%d", site.Port());
    info.m_nPort = site.Port();
    config.WriteServerInfo(info.m_strName, &info, 0);
    // The current site is chosen by name, so this must be the same name the entry was written
    // under.
    config.WriteCurrentServer("资讯站点", info.m_strName);
    // A store left by an earlier run could already hold an answer and satisfy the checks below.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(kr::quote::expert::ExportOnlineFilePath().GetString());
    std::string favourites;
    kr::ResolvePath(ZetFavoritesPath(), &favourites);
    // The favourites are cleared too, because the test expects exactly one record in its file.
    std::filesystem::remove_all(favourites);
    LogIn();
    // The stock is picked from this code table, so the table must have arrived first.
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
    ConnectInformationServer();
    kr::test::PumpPending();
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
  }
  // The notice thread ends before the frames go. The closing flag is up only while the base
  // fixture tears down and is lowered again for the next test; the resource handles are released
  // last.
  void TearDown() override {
    EndWebNoticeThread();
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  // The information server's kind, on the simulator as a user's settings give it.
  void ConnectInformationServer() {
    const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
    CKqConfigBase cfg;
    DqtCommonalityInfo common{};
    cfg.GetCommonalityInfo(common, file);
    DqtConnectParam p{};
    std::strcpy(p.m_szServerName, "资讯-本地模拟资讯");
    std::strcpy(p.m_szServerAddr, "127.0.0.1");
    std::strcpy(p.m_szUserName, "demo");
    std::strcpy(p.m_szPassword, "demo");
    p.m_nPort = (WORD)sim.port();
    cfg.WriteDqtConnectParam(p.m_szServerName, p, file);
    // Server kinds count from one and the array from zero, hence the minus one.
    std::strcpy(common.m_szCurServer[COMM_SRV_INFO - 1], p.m_szServerName);
    cfg.WriteCommonalityInfo(common, file);
    // The global copy is emptied and read back from the file, so it holds what was just written
    // before the connection is started.
    g_DqtCommonalityInfo = DqtCommonalityInfo{};
    cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
    AutoConnectServer(GetCommDataManager(), COMM_SRV_INFO, 1, 0, NULL, 0);
    // A connected socket is not enough: the thread must also have logged in for this kind of
    // server.
    ASSERT_TRUE(PumpUntil([] {
      CommThreadData* thread = nullptr;
      CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID(COMM_SRV_INFO, &thread);
      return c != nullptr && c->IsConnect() && thread != nullptr && thread->IsLoginID(COMM_SRV_INFO);
    })) << "the information server logged in" << sim.Dump();
  }
  // The code is saved as LastCode first, because OpenDefaultStock is given no stock here. Returns
  // null when the page is not this kind of frame or does not come to the front.
  CInfoAdvanceFrame* OpenF10() {
    AfxGetApp()->WriteProfileString("UserData", "LastCode", CString(stock->m_stockCode.m_code, 6));
    auto* f10 = dynamic_cast<CInfoAdvanceFrame*>(OpenPageFrame(kr::quote::f10::kPageType, 1, nullptr, nullptr, 0));
    if (!f10) return nullptr;
    main->MDIActivate(f10);
    if (!PumpUntil([&] { return main->MDIGetActive() == f10; })) return nullptr;
    f10->OpenDefaultStock(nullptr);
    kr::test::PumpPending();
    return f10;
  }
  // Returns a copy made under the lock, so the caller can read it while the desk's callback goes
  // on appending.
  std::vector<std::string> DeskLog() {
    std::lock_guard<std::mutex> g(logLock);
    return deskLog;
  }
  // The page must not be null; callers that poll check this first.
  static std::string Shown(CViewExportOnline* page) {
    CString s;
    page->GetTextCtrl()->GetRichEditCtrl().GetWindowText(s);
    return (LPCSTR)s;
  }

  const qsim::Market market{qsim::testing::TestSettings(), qsim::testing::kTestDay};
  // The lock and the log are declared before the desk whose callback uses them. Members are
  // destroyed in reverse order, so the site goes first, then the web pages and the desk, and the
  // log last.
  std::mutex logLock;
  std::vector<std::string> deskLog;
  qsim::ExpertDesk desk{0, qsim::testing::kTestDay, [this](const std::string& l) {
                          std::lock_guard<std::mutex> g(logLock);
                          deskLog.push_back(l);
                        }};
  qsim::WebSite web{market, std::string()};
  qsim::AuthListener site{{}, [](const std::string&) {}};
  const StockUserInfo* stock = nullptr;
};

// One login for the whole road: the bar, then the notices of the same session.
TEST_F(ExpertOnSimulator, AQuestionIsSentAnsweredAndShownAndTheNoticesOpen) {
  CInfoAdvanceFrame* f10 = OpenF10();
  ASSERT_NE(f10, nullptr);
  CExpertOnlineBar* bar = f10->GetExpertBar();
  ASSERT_NE(bar, nullptr) << "the frame docks the bar";
  ASSERT_TRUE(bar->IsWindowVisible());
  CString code;
  bar->CodeBox().GetWindowText(code);
  // Only the first six characters count, so text after the code in the box does not matter.
  EXPECT_EQ(code.Left(6), CString(stock->m_stockCode.m_code, 6)) << "the frame's stock is in the code box";
  CRect barRect, frameRect;
  bar->GetWindowRect(&barRect);
  f10->GetClientRect(&frameRect);
  // GetWindowRect gives screen coordinates and GetClientRect client ones; the two bottoms compare
  // only after this conversion.
  f10->ClientToScreen(&frameRect);
  EXPECT_EQ(barRect.bottom, frameRect.bottom) << "along the frame's bottom";
  EXPECT_GE(barRect.Height(), 21);

  bar->QuestionBox().SetWindowText("后市如何?");
  bar->QuestionBox().SetFocus();
  // A hand-made Enter key goes straight to PreTranslateMessage, where a message loop would pass
  // it; a true result means the box took the key.
  MSG enter{bar->QuestionBox().GetSafeHwnd(), WM_CHAR, 13, 0, 0, {}};
  ASSERT_TRUE(bar->QuestionBox().PreTranslateMessage(&enter));
  ASSERT_TRUE(PumpUntil([&] { return !DeskLog().empty(); }));
  EXPECT_EQ(DeskLog()[0], "expert question from \"demo\" on " + std::string(stock->m_stockCode.m_code, 6) +
                              " to 全部专家: \"后市如何?\"");
  // The confirmed question is stored unanswered and the 专家 module shows it.
  auto* experts = dynamic_cast<CViewExportOnline*>(f10->GetModuleWindow(CViewExportOnline::kModuleId, 0, 0));
  // The module is looked up again on each turn, since the first lookup may come before it exists.
  // This must pass before the poll is shortened, or the answer could replace the unanswered text.
  ASSERT_TRUE(PumpUntil([&] {
    experts = dynamic_cast<CViewExportOnline*>(f10->GetModuleWindow(CViewExportOnline::kModuleId, 0, 0));
    return experts && Shown(experts).find("答:未回答") != std::string::npos;
  })) << "the module opened with the question";
  EXPECT_NE(Shown(experts).find("demo 问: (" + std::string(stock->m_stockCode.m_code, 6) + ")后市如何?"),
            std::string::npos)
      << Shown(experts);
  clientsim::CaptureRedrawn(main, "f10_expert_bar.png");

  // A short poll reads the list: the answer pops up and the module shows it.
  bar->SetPollPeriod(100);
  ASSERT_TRUE(PumpUntil([&] { return bar->GetFloatWnd() && bar->GetFloatWnd()->List().GetCount() > 0; }))
      << "the answer in the floating window";
  ASSERT_TRUE(PumpUntil([&] { return Shown(experts).find("模拟专家 答:") != std::string::npos; })) << Shown(experts);
  // The long period keeps further polls out of the rest of the test.
  bar->SetPollPeriod(300000);
  CKqFloatWnd* answer = bar->GetFloatWnd();
  EXPECT_TRUE(answer->IsWindowVisible());
  // Several short polls may have run by now, so a count of one shows that a repeated answer is not
  // added twice.
  EXPECT_EQ(answer->List().GetCount(), 1) << "later polls add nothing new";
  clientsim::CaptureRedrawn(answer, "expert_answer.png");
  EXPECT_NE(Bytes(kr::quote::expert::ExportOnlineFilePath()).find("模拟专家 答:"), std::string::npos);
  // The file is exactly one index record long: an empty file would give 0, a second record twice
  // the size.
  EXPECT_EQ(Bytes(ZetFavoritesPath() + "我的专家\\最近问答.fav").size(), sizeof(FavoritesSearchIndex));
  // The same question again is refused and never sent.
  bar->QuestionBox().SetWindowText("后市如何?");
  bar->SendQuestion();
  // Nothing can be waited for when nothing should happen, so this gives a wrongly sent question
  // time to reach the log.
  kr::test::PumpFor(100);
  EXPECT_EQ(DeskLog().size(), 1u);

  // The welcome page the server sent after the login, as the system announcement.
  ASSERT_TRUE(PumpUntil([] { return CurrentWebNoticeWindow() != nullptr; })) << sim.Dump();
  HWND window = CurrentWebNoticeWindow();
  // FromHandlePermanent returns only an object already attached to the window, never a temporary
  // wrapper, so the cast sees the real class.
  auto* notice = dynamic_cast<CNoticeDlg*>(CWnd::FromHandlePermanent(window));
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(window) != 0; }));
  EXPECT_NE(notice->GetAddress().Find("welcome.htm"), -1);
  // The browser and its tab can appear later than the window, so both are checked for null on each
  // turn.
  ASSERT_TRUE(PumpUntil([&] {
    CKqIEView* tab = notice->GetBrowser() ? notice->GetBrowser()->GetActiveBrowser() : nullptr;
    return tab && kr::web::ShownText(tab->m_wndBrowser.m_hWnd).find("欢迎使用本地模拟行情") != std::string::npos;
  })) << (LPCSTR)notice->GetAddress() << "\n" << sim.Dump();
  clientsim::CaptureAsIs(window, "welcome_notice.png");

  // 用户信息: the user page with the digests, in the same window.
  g_authHelper.m_strLoginIdMd5 = "fe01ce2a7fbac8fafaed7c982a04e229";
  main->SendMessage(WM_COMMAND, 50109, 0);
  ASSERT_TRUE(PumpUntil([&] { return notice->GetAddress().Find("/cinfo/") >= 0; }));
  ASSERT_TRUE(PumpUntil([&] {
    CKqIEView* tab = notice->GetBrowser()->GetActiveBrowser();
    return tab && kr::web::ShownText(tab->m_wndBrowser.m_hWnd).find("fe01ce2a7fbac8fafaed7c982a04e229") != std::string::npos;
  })) << (LPCSTR)notice->GetAddress();
  // The same handle means the page was changed in the open window and no second one was made.
  EXPECT_EQ(CurrentWebNoticeWindow(), window);
  EXPECT_EQ(kr::web::ShownText(notice->GetBrowser()->GetActiveBrowser()->m_wndBrowser.m_hWnd).find("欢迎使用"),
            std::string::npos)
      << "the welcome page is gone";
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  // RedrawWindow without an immediate update only marks the areas, so the painting happens while
  // messages are pumped here, before the capture.
  kr::test::PumpFor(300);
  clientsim::CaptureAsIs(window, "user_info_notice.png");
  // The helper is global, so the value is cleared for the tests that follow in the same process.
  g_authHelper.m_strLoginIdMd5.Empty();
}

}  // namespace
