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
#include <kr/uiscript.h>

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
#include "standins/login_prompt_res.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;
using clientsim::kEntry;

// A window of the notification list that keeps each answer it is handed: type and length.
// It counts the hand-overs it runs and those that came to it on another thread than the
// UI thread.
class AnswerWindow : public clientsim::NotifyWindow {
 public:
  struct Answer {
    uint16_t type;
    DWORD length;
  };
  std::vector<Answer> answers;
  int handOvers = 0, onOtherThreads = 0;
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
  void OnHandOver() override {
    ++handOvers;
    if (::GetCurrentThreadId() != AfxGetApp()->m_nThreadID) ++onOtherThreads;
  }
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= 2) {
      uint16_t type;
      memcpy(&type, rec.m_pData, 2);
      answers.push_back({type, rec.m_nReceived});
    }
  }
};

class ClientOnSimulator : public clientsim::ClientFixture<AnswerWindow> {
 protected:
  // Nothing is looked at: the main frame stays hidden and the page frame small.
  ClientOnSimulator()
      : ClientFixture("ClientOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW,
                                            .mainRect = CRect(0, 0, 800, 600),
                                            .frameRect = CRect(0, 0, 300, 200),
                                            .maximiseFrame = false}) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClientFixture::SetUp());
    auto& hooks = GetCommAnswerHooks();
    serverAnswer = hooks.onServerAnswer;
    hooks.onServerAnswer = [this](CKqChildFrame* f, CNI_ReceiveData* r) {
      ++serverAnswers;
      serverAnswer(f, r);
    };
  }

  void Connect() { LogIn(); }
  static bool Pump(const std::function<bool()>& until) { return PumpUntil(until); }

  AnswerWindow& answers = watcher;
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
  // Six files of the setting folder were asked for; the simulator answers only the status
  // marks' "tvqwel.ini".
  EXPECT_EQ(sim.Count("file request for"), 5);
  EXPECT_EQ(sim.Count("file request for \"tvqwel.ini\""), 0);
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
  ASSERT_TRUE(Pump([&] { return sim.Count("file request for") == 5; }));
  DisconnectAllConnections();
  ASSERT_TRUE(Pump([&] { return sim.Count("ended") >= 1; }));
  Connect();
  // The server time is asked at every transfer, after the files: its answer closes the second.
  ASSERT_TRUE(Pump([&] { return sim.Count("login of demo accepted") == 2 && serverAnswers >= 2; }));
  EXPECT_EQ(sim.Count("file request for"), 5);
}

// Passwords saved by another user (sealed with that user's key) open to nothing here: the
// server refuses, the password is asked once, and the login with the given one goes through
// and leaves it sealed for this user.
TEST_F(ClientOnSimulator, APasswordSealedForAnotherUserIsAskedAgainAndTheLoginGoesThrough) {
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  const char* lost = "{dp1}ABCDEFGHABCDEFGHABCDEFGH";
  ::WritePrivateProfileStringA(kEntry, "密码", lost, file);
  ::WritePrivateProfileStringA("站点公共信息", "公共密码", lost, file);
  CKqConfigBase cfg;
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
  CCommunicationDllConnect* connection = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES);
  ASSERT_NE(connection, nullptr);
  connection->DqtSetCommOptions(4);  // the library's copy of the shared record, read again
  ASSERT_TRUE(kr::quote::net::PasswordLost(kEntry, file));

  int asked = 0;
  kr::UiScript script;
  script.Dialog([&](HWND d) {
    ++asked;
    ::SetDlgItemTextA(d, IDC_LOGIN_PASSWORD, "demo");
    ::SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Connect();
  ASSERT_TRUE(Pump([&] { return sim.Count("login of demo accepted") == 1; })) << sim.Dump();
  EXPECT_EQ(sim.Count("login of demo refused"), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(kr::quote::net::PasswordLost(kEntry, file));
}

}  // namespace
