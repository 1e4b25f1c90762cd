// Formula alerts in the real client on the local quote simulator: 预警系统 (29862) opens the
// manager, 新增条件 sets a condition formula on three stocks picked as the keyboard finder
// hands them over, 启动预警 starts the engine's run, whose stocks code 43 asks for; each
// minute of trading the simulator moves, and the fired rows agree with the test's own
// evaluation of the same day files and quotes. The two files bring everything back after
// the manager is made again.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/expression.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KqBase.h"
#include "alarm/DlgAlarmMan.h"
#include "alarm/DlgAlarmSet.h"
#include "alarm/alarm_res.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "client_sim_caption.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "frame/jobs/DayFileJobs.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "net/AuxRequests.h"
#include "server/DayFiles.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

std::vector<std::string> g_notices;
void KeepNotice(const CString& text) { g_notices.push_back(text.GetString()); }

struct Watched {
  StockUserInfo* stock = nullptr;
  size_t index = 0;        // in the simulator's market
  int32_t lastClose = 0;   // of its day file
  bool wasTrue = false;
  int fires = 0;
};

class AlarmOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  AlarmOnSimulator() : ClientFixture("AlarmOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
    m_bars = kr::test::Native(CKqFilePath::GetPath(21));
    std::error_code ec;
    fs::remove_all(m_bars, ec);
    std::string error;
    ASSERT_GT(qsim::WriteDayFiles(sim.market(), m_bars, error), 0) << error;
    for (const CString& f : {formulary::alarm::ConditionFilePath(), formulary::alarm::ResultFilePath()})
      fs::remove(kr::test::Native(f), ec);
    kr::quote::jobs::SetNoticeShowerForTest(&KeepNotice);
    g_notices.clear();
    g_nAlarmCalcPeriod = 1;
  }
  void TearDown() override {
    formulary::alarm::DestroyAlarmManager();
    CFormulaCalc::StopAlarm();
    kr::quote::jobs::SetNoticeShowerForTest(nullptr);
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
    g_nAlarmCalcPeriod = 5;
  }
  CDlgAlarmMan* Manager() { return formulary::alarm::GetAlarmManager(); }
  void Press(UINT id) {
    Manager()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Manager()->GetDlgItem(id)->GetSafeHwnd());
  }
  // The client's newest quote of a stock: its price, 0 without one.
  static int32_t NowPrice(const StockUserInfo* s) {
    CKqDisk disk;
    uint32_t size = 0;
    const auto* p = static_cast<const char*>(disk.GetNowData(&s->m_stockCode, &size));
    int32_t price = 0;
    if (p && size >= 48) std::memcpy(&price, p + 44, 4);
    return price;
  }
  // Asks for the watched stocks' quotes as code 43 does and waits until the client holds
  // what the mirror says they are now.
  void Quotes(bool throughCode43) {
    if (throughCode43) {
      frame->SendMessage(JW_USER_COMPILEDATA, 43, 0);
    } else {
      kr::quote::net::StockArray stocks;
      for (const Watched& w : m_watched) stocks.Add(w.stock);
      CArray<char*, char*> packets;
      CArray<short, short> lengths;
      CArray<StockUserInfo*, StockUserInfo*> none;
      kr::quote::net::CollectAuxiliaryRequests(stocks, packets, lengths);
      CKqBase::SendCompData(0, packets, lengths, none, 1);
    }
    ASSERT_TRUE(PumpUntil([&] {
      for (const Watched& w : m_watched)
        if (NowPrice(w.stock) != m_mirror.Instruments()[w.index].quote.last) return false;
      return true;
    })) << sim.Dump();
  }
  // The test's own evaluation of CLOSE>REF(CLOSE,1) on the file's bars and today's quote.
  void Evaluate() {
    for (Watched& w : m_watched) {
      const bool now = m_mirror.Instruments()[w.index].quote.last > w.lastClose;
      if (now && !w.wasTrue) ++w.fires;
      w.wasTrue = now;
    }
  }
  // Two more passes of the run, so that one began after the newest quotes.
  void Passes() {
    const int before = Manager()->m_ayCalc[0]->m_nCalcCount;
    ASSERT_TRUE(PumpUntil([&] { return Manager()->m_ayCalc[0]->m_nCalcCount >= before + 2; }));
  }
  int ExpectedRows() const {
    int n = 0;
    for (const Watched& w : m_watched) n += w.fires;
    return n;
  }

  std::string m_bars;
  std::vector<Watched> m_watched;
  qsim::Market m_mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(AlarmOnSimulator, AConditionOnThreeStocksFiresAsTheSimulatorMovesAndIsKept) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); })) << sim.Dump();
  sim.server().PostTicks(600);
  m_mirror.Tick(600);
  kr::test::PumpPending();

  // The condition formula, in the client's formula store.
  CMapVariabile* store = formulary::g_pExpressionMap;
  ASSERT_NE(store, nullptr);
  auto* exp = new CExpression(store);
  exp->SetName("UPX");
  exp->SetExpressType(2);
  ASSERT_EQ(exp->ChangeExpression("CLOSE>REF(CLOSE,1);"), 0);
  store->AddExpress("UPX", new CExpValue(exp));

  // Three stocks of the Shanghai market, as the finder would pick them.
  const auto& instruments = m_mirror.Instruments();
  for (size_t i = 0; i < instruments.size() && m_watched.size() < 3; ++i) {
    if (instruments[i].index || instruments[i].type != 0x1101) continue;
    CodeInfo code{};
    code.m_marketType = (short)instruments[i].type;
    std::memcpy(code.m_code, instruments[i].code.data(), 6);
    auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0));
    ASSERT_NE(stock, nullptr) << instruments[i].code;
    CArray<StockDay, StockDay&> days;
    ASSERT_TRUE(CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&code, 16, 0, nullptr), days));
    ASSERT_GT(days.GetSize(), 0);
    m_watched.push_back({stock, i, days[days.GetSize() - 1].m_lClosePrice});
  }
  ASSERT_EQ(m_watched.size(), 3u);
  Quotes(false);

  // 预警 → 预警系统 on the caption, then 新增条件: the formula chosen, the stocks handed over as
  // the finder does.
  ASSERT_EQ(clientsim::ChooseCaptionItem(main, "mbtn_stockalarm", "预警系统"), "");
  ASSERT_NE(Manager(), nullptr);
  EXPECT_TRUE(Manager()->IsWindowVisible());
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* d = static_cast<CDlgAlarmSet*>(CWnd::FromHandle(h));
      d->OnSelectFormula(0x800000, (LPARAM)exp);
      for (const Watched& w : m_watched) {
        KqCurKeyInfo key;
        key.Copy(&w.stock->m_stockCode);
        EXPECT_EQ(::SendMessage(h, JW_USER_DRAGDATA, 4101, (LPARAM)&key), 0);
      }
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    Press(IDC_ALARM_NEW);
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(Manager()->m_ayAlarm.GetSize(), 1);
  EXPECT_EQ(Manager()->m_ayAlarm[0]->m_strName, "UPX系统");
  EXPECT_EQ(Manager()->m_ayAlarm[0]->m_ayStock.GetSize(), 3);

  // 启动预警: the run starts; code 43's composite now carries the watched stocks.
  Press(IDC_ALARM_RUN);
  EXPECT_EQ(CFormulaCalc::IsAlarmRunning(), 1);
  {
    CKqChildFrame::RequestList packets;
    CKqChildFrame::LengthList lengths;
    frame->CollectAuxiliaryRequests(packets, lengths);
    std::map<std::string, int> seen;
    for (INT_PTR p = 0; p < packets.GetSize(); ++p) {
      uint16_t count = 0;
      std::memcpy(&count, packets[p] + 16, 2);
      for (int k = 0; k < (int16_t)count && 20 + 8 * (k + 1) <= lengths[p]; ++k)
        ++seen[std::string(packets[p] + 20 + 8 * k + 2, 6)];
      delete[] packets[p];
    }
    for (const Watched& w : m_watched) EXPECT_EQ(seen[w.stock->m_stockCode.GetCode().GetString()], 2) << "0x0A03 and 0x0201";
  }
  Evaluate();
  Passes();
  EXPECT_EQ(Manager()->m_wndResults.GetItemCount(), ExpectedRows());

  // Minutes of trading: each pushes new prices, and the alerts follow the test's reading.
  for (int minute = 0; minute < 12; ++minute) {
    sim.server().PostTicks(60);
    m_mirror.Tick(60);
    Quotes(true);
    Evaluate();
    Passes();
    ASSERT_EQ(Manager()->m_wndResults.GetItemCount(), ExpectedRows()) << "minute " << minute;
  }
  ASSERT_GT(ExpectedRows(), 0) << "the simulator never moved a watched stock above its close";
  for (int r = 0; r < Manager()->m_wndResults.GetItemCount(); ++r)
    EXPECT_EQ(Manager()->m_wndResults.GetItemText(r, 1), "UPX系统");
  CString count;
  count.Format("%d", ExpectedRows());
  EXPECT_EQ(Manager()->m_wndAlarms.GetItemText(0, 3), count) << "预警次数";
  EXPECT_EQ(Manager()->m_wndAlarms.GetItemText(0, 4), "预警中...");
  ASSERT_FALSE(g_notices.empty()) << "the host shows the alert text";
  EXPECT_NE(g_notices[0].find("预警条件:UPX系统"), std::string::npos) << g_notices[0];
  CString caption;
  Manager()->GetWindowText(caption);
  clientsim::CaptureRedrawn(Manager(), "alarm_manager_running.png");
  // 预警分析 lists the same fired alerts.
  {
    kr::UiScript script;
    int listed = -1;
    script.Dialog([&](HWND h) {
      listed = (int)::SendMessageA(::GetDlgItem(h, IDC_AANA_LIST), LVM_GETITEMCOUNT, 0, 0);
      clientsim::CaptureRedrawn(CWnd::FromHandle(h), "alarm_analysis.png");
      ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    Press(IDC_ALARM_ANALYSE);
    EXPECT_EQ(listed, ExpectedRows());
  }

  // Stopped, closed and made again: the alert and its fired rows come back from the files.
  Press(IDC_ALARM_RUN);
  EXPECT_EQ(CFormulaCalc::IsAlarmRunning(), 0);
  const int rows = Manager()->m_wndResults.GetItemCount();
  formulary::alarm::DestroyAlarmManager();
  main->SendMessage(WM_COMMAND, 29862, 0);
  ASSERT_NE(Manager(), nullptr);
  ASSERT_EQ(Manager()->m_ayAlarm.GetSize(), 1);
  EXPECT_EQ(Manager()->m_ayAlarm[0]->m_ayStock.GetSize(), 3);
  EXPECT_EQ(Manager()->m_ayAlarm[0]->m_nAlarmCount, rows);
  EXPECT_EQ(Manager()->m_wndResults.GetItemCount(), rows);
}

}  // namespace
