// The real client on the local quote simulator: a page frame made under a main frame runs
// the start-up load, the communication manager connects through the real communication
// library, the login starts the initial transfer and its answers come back one by one to
// the frame's handlers and the signed-up windows.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "ChartMessages.h"
#include "CommDataManager.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "datavault/KqDiskCommunication.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"
#include "net/InitialLoad.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;
using clientsim::kEntry;
using clientsim::LoggingSimulator;
using clientsim::WriteSimSettings;

// A window of the notification list that keeps each answer it is handed: type and length.
class AnswerWindow : public CWnd {
 public:
  struct Answer {
    uint16_t type;
    DWORD length;
  };
  static constexpr UINT kRun = WM_APP + 7;
  std::vector<Answer> answers;
  int handOvers = 0, onOtherThreads = 0;
  bool Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0) != FALSE; }
  std::string Dump() const {
    std::string all = "answers:";
    char b[32];
    for (const Answer& a : answers) {
      snprintf(b, sizeof b, " %04x/%u", a.type, (unsigned)a.length);
      all += b;
    }
    snprintf(b, sizeof b, " hand-overs %d", handOvers);
    return all + b;
  }
  int Count(uint16_t type) const {
    return (int)std::count_if(answers.begin(), answers.end(), [&](const Answer& a) { return a.type == type; });
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == kRun) {
      ++handOvers;
      if (::GetCurrentThreadId() != AfxGetApp()->m_nThreadID) ++onOtherThreads;
      (*reinterpret_cast<const std::function<void()>*>(l))();
      return 1;
    }
    if (m == g_nNotifyMessage && l) {
      const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(l);
      if (rec->m_nEvent == kCommData && rec->m_pData && rec->m_nReceived >= 2) {
        uint16_t type;
        memcpy(&type, rec->m_pData, 2);
        answers.push_back({type, rec->m_nReceived});
      }
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

class ClientOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(sim.ok());
    CApiCommunication::SetLibraryName(NULL);
    WriteSimSettings(sim.port());
    kr::quote::ResetMainFrameHooks();
    main = new CMainFrame;
    ASSERT_TRUE(main->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr,
                             nullptr));
    app.m_pMainWnd = main;
    ASSERT_TRUE(answers.Make());
    RegisterNotifyWindow(&answers);
    // The code tables reach the UI thread through a synchronous send, as the default
    // hand-over does; the thread the stores ran on is kept.
    kr::quote::net::SetCodeTableHandOver([this](const std::function<void()>& work) {
      ::SendMessage(answers.GetSafeHwnd(), AnswerWindow::kRun, 0, (LPARAM)&work);
    });
    frame = new CKqChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    frame->MDIActivate();
    auto& hooks = GetCommAnswerHooks();
    serverAnswer = hooks.onServerAnswer;
    hooks.onServerAnswer = [this](CKqChildFrame* f, CNI_ReceiveData* r) {
      ++serverAnswers;
      serverAnswer(f, r);
    };
  }
  void TearDown() override {
    kr::quote::net::SetCodeTableHandOver(nullptr);
    UnregisterNotifyWindow(&answers);
    if (CCommDataManager* m = GetCommDataManager()) m->SetAllThreadExit();
    answers.DestroyWindow();
    if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    app.m_pMainWnd = nullptr;
  }

  void Connect() { AutoConnectServer(GetCommDataManager(), COMM_SRV_QUOTES, 1, 0, NULL, 0); }
  static bool Pump(const std::function<bool()>& until) { return PumpUntil(until); }
  static int StockCount(short market) {
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(market);
    return m ? m->GetStockCount() : 0;
  }

  CWinApp app{"ClientOnSimulator"};
  LoggingSimulator sim;
  CMainFrame* main = nullptr;
  CKqChildFrame* frame = nullptr;
  AnswerWindow answers;
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> serverAnswer;
  int serverAnswers = 0;
};

TEST_F(ClientOnSimulator, LoginTransfersTheInitialDataAndStoresTheCodeTablesOnTheUiThread) {
  // The load made the local store and installed it before any connection.
  ASSERT_NE(kr::quote::net::GetSharedDisk(), nullptr);
  EXPECT_EQ(GetLocalStoreSession(), CKqDiskCommunication::SessionOf(kr::quote::net::GetSharedDisk()));
  ASSERT_NE(GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES), nullptr);
  EXPECT_EQ(kr::quote::net::LoadInitialData(frame), 0);

  EXPECT_EQ(CApiCommunication::IsFullyBound(), 1);
  // An information provider that names the report page's information path.
  const CString infoPaths = CKqFilePath::GetPath(4) + "infopath.ini";
  ASSERT_TRUE(WritePrivateProfileString("P", "%s报表资讯路径", "report/info.idx", infoPaths));
  CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
  Connect();
  ASSERT_TRUE(Pump([&] { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; })) << sim.Dump() << answers.Dump();
  EXPECT_EQ(sim.Count("login of demo accepted"), 1);
  // The simulator's answer carries a rights block after its text; the library tells the
  // answer's length with the connected event, so the block is taken.
  EXPECT_TRUE(CKqBaseMainFrame::m_sSrvCheckInfo.IsValid());
  EXPECT_GE(answers.handOvers, 1);
  EXPECT_EQ(answers.onOtherThreads, 0);
  // The transfer's members came back one by one, each answer on its own.
  ASSERT_TRUE(Pump([&] {
    return answers.Count(0x0806) && answers.Count(0x0803) && answers.Count(0x0801) && serverAnswers >= 1;
  }));
  EXPECT_EQ(answers.Count(0x0101), 1);
  for (const auto& a : answers.answers) EXPECT_NE(a.type, (uint16_t)0x8FFE);
  // Six files of the setting folder were asked for (the simulator has none of them).
  EXPECT_EQ(sim.Count("file request for"), 6);
  EXPECT_EQ(sim.Count("file request for \"dynnews.ini\""), 1);
  // The report page's information path goes along (the simulator does not answer it).
  EXPECT_EQ(sim.Count("request type 0x0502 not answered"), 1);
  WritePrivateProfileString("P", nullptr, nullptr, infoPaths);
}

TEST_F(ClientOnSimulator, APushReachesASignedUpWindow) {
  Connect();
  ASSERT_TRUE(Pump([&] { return StockCount(0x1100) > 0 && serverAnswers >= 1; }));
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1101);
  if (!market || market->GetStockCount() == 0) market = CKqBourseInfo::GetMarketByID(0x1100);
  ASSERT_NE(market, nullptr);
  const StockUserInfo* stock = market->GetAt(market->GetStockCount() - 1);
  ASSERT_NE(stock, nullptr);
  char ask[28] = {};
  const uint16_t type = 0x0A01, count = 1;
  memcpy(ask, &type, 2);
  memcpy(ask + 16, &count, 2);
  memcpy(ask + 20, &stock->m_stockCode, sizeof stock->m_stockCode);
  // The refresh that follows the code tables clears every push once; the registration is
  // sent again until ticks bring a push.
  for (int i = 0; i < 20 && !answers.Count(0x0A01); ++i) {
    SendCommRequest(ask, sizeof ask, 0, 1);
    sim.server().PostTicks(60);
    PumpUntil([&] { return answers.Count(0x0A01) > 0; }, 1000);
  }
  EXPECT_GT(answers.Count(0x0A01), 0);
}

TEST_F(ClientOnSimulator, ASecondLoginToTheSameEntryAsksNoFiles) {
  Connect();
  ASSERT_TRUE(Pump([&] { return StockCount(0x1100) > 0 && serverAnswers >= 1; }));
  ASSERT_TRUE(Pump([&] { return sim.Count("file request for") == 6; }));
  DisconnectAllConnections();
  ASSERT_TRUE(Pump([&] { return sim.Count("ended") >= 1; }));
  Connect();
  // The server time is asked at every transfer, after the files: its answer closes the second.
  ASSERT_TRUE(Pump([&] { return sim.Count("login of demo accepted") == 2 && serverAnswers >= 2; }));
  EXPECT_EQ(sim.Count("file request for"), 6);
}

}  // namespace
