// The price alarm of the real client on the local quote simulator (manual clock): 600000
// watched through the settings sheet with its up-break under the price and the pop-up on;
// the alarm switch asks the simulator for its quotes; the first answer brings one hit, the
// list shows and the sound plays once; an equal answer adds nothing; a minute of trading
// adds a hit in the next minute; with the pop-up off the status line blinks; the switch
// again stops the checks; the alarm file after the client closed. Captures looked at.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <kr/paths.h>
#include <win/playsound.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "alarm/DlgHQAlarmList.h"
#include "alarm/DlgHQAlarmParam.h"
#include "alarm/HQAlarmSetSheet.h"
#include "client_sim_fixture.h"
#include "frame/host/HostState.h"
#include "frame/status/KqStatusWnd.h"
#include "kr/uiscript.h"
#include "settings/IniReaders.h"

namespace {

using kr::test::PumpUntil;

// Counts the 0x0A03 answers the client got.
class AlertAnswers : public clientsim::NotifyWindow {
 public:
  int alerts = 0, copies = 0;

 protected:
  void OnAnswer(const CNI_ReceiveData& r) override {
    if (r.m_lKind != 4 || !r.m_pData || r.m_nReceived < 2) return;
    uint16_t type = 0;
    std::memcpy(&type, r.m_pData, 2);
    alerts += type == 0x0A03;
    copies += type == 0x0201;
  }
};

std::string ReadAll(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PriceAlarmOnSimulator : public clientsim::ClientFixture<AlertAnswers> {
 protected:
  PriceAlarmOnSimulator() : ClientFixture("PriceAlarmOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    file = HqAlarmManager::DefaultFilePath();
    ::DeleteFileA(file);
    ClientFixture::SetUp();
    SetAlarmRunState(-1);
    SetAlarmPopupFlag(0);
    kr::sound::StartRecording();
  }
  void TearDown() override {
    kr::sound::StopRecording();
    ClientFixture::TearDown();
    SetAlarmRunState(-1);
    SetAlarmPopupFlag(0);
    ::DeleteFileA(file);
  }
  CDlgHQAlarmList* List() {
    return dynamic_cast<CDlgHQAlarmList*>(kr::quote::host::GetHostState().pPriceAlarmListDlg);
  }
  size_t Hits() { return List() ? List()->Model().Hits().size() : 0; }
  // Trading minutes until the simulator pushed 600000's alarm record again.
  bool NextAlarmPush() {
    const int seen = watcher.alerts;
    for (int i = 0; i < 30 && watcher.alerts == seen; ++i) {
      sim.server().PostTicks(60);
      mirror.Tick(60);
      PumpUntil([&] { return watcher.alerts > seen; }, 500);
    }
    kr::test::PumpPending();
    return watcher.alerts > seen;
  }

  CString file;
  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(PriceAlarmOnSimulator, A600000BreakPopsUpTheListWithItsSoundAndStopsWithTheSwitch) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); })) << sim.Dump();
  kr::test::PumpPending();
  // Six minutes of trading: 600000 has a price, its record is of 09:35.
  sim.server().PostTicks(360);
  mirror.Tick(360);
  const int at = mirror.Find(0x1101, "600000");
  ASSERT_GE(at, 0);
  const int32_t last = mirror.Instruments()[(size_t)at].quote.last;
  ASSERT_GT(last, 0);
  const double upBreak = last / 1000.0 / 2;  // far under the price: every later record breaks it

  // 预警设置...: 指定品种 gets 600000 (the finder's pick), 修改 sets its 上破价; 预警条件
  // clears every kind, so only the break prices fire; the pop-up is ticked.
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* sheet = dynamic_cast<CHQAlarmSetSheet*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(sheet, nullptr);
      sheet->SetActivePage(1);
      kr::test::PumpPending();
      CHQAlarmSetPageStock& page = sheet->m_pageStock;
      KqCurKeyInfo key;
      const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
      ASSERT_NE(stock, nullptr);
      key.Copy(&stock->m_stockCode);
      ASSERT_EQ(page.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key), 1);
      ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(CHQAlarmSetPageStock::kModify, BN_CLICKED), 0);
      ::CheckDlgButton(page.m_hWnd, CHQAlarmSetPageStock::kPopup, BST_CHECKED);
      ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(CHQAlarmSetPageStock::kPopup, BN_CLICKED), 0);
      for (int box = 10131; box <= 10141; ++box) ::CheckDlgButton(sheet->m_pageCon.m_hWnd, box, BST_UNCHECKED);
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    script.Dialog([&](HWND dlg) {
      CString text;
      text.Format("%.3f", upBreak);
      ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kUp, text);
      ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kDown, "0");
      ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    frame->SendMessage(WM_COMMAND, 29806, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_NE(List(), nullptr) << "the settings made the list";
  ASSERT_EQ(List()->Model().Stocks().size(), 1u);
  EXPECT_EQ(GetAlarmPopupFlag(), 1u);
  EXPECT_FALSE(List()->IsWindowVisible());
  EXPECT_TRUE(kr::sound::Recorded().empty());

  // 预警开关: the watched stock is asked for as a 0x0A03 registration and a 0x0201 copy; the
  // first answer brings one hit, the list shows with it and the sound plays once.
  frame->SendMessage(WM_COMMAND, 29805, 0);
  EXPECT_EQ(GetAlarmRunState(), 1);
  ASSERT_TRUE(PumpUntil([&] { return watcher.alerts >= 1 && watcher.copies >= 1; })) << sim.Dump();
  kr::test::PumpPending();
  ASSERT_EQ(Hits(), 1u);
  const HqAlarmData first = List()->Model().Hits()[0];
  EXPECT_EQ(first.m_ciStockCode.GetCode(), CString("600000"));
  EXPECT_EQ(first.m_lTime, 935);
  EXPECT_DOUBLE_EQ(first.m_dPrice, last / 1000.0);
  EXPECT_STREQ(first.m_strReason, "冲破上破价预警");
  EXPECT_TRUE(List()->IsWindowVisible());
  HWND rows = ::GetDlgItem(List()->m_hWnd, CDlgHQAlarmList::kList);
  EXPECT_EQ(::SendMessageA(rows, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
  EXPECT_EQ(List()->OldRows(), 0);
  ASSERT_EQ(kr::sound::Recorded().size(), 1u);
  EXPECT_NE(kr::sound::Recorded()[0].name.find("AlarmSound.wav"), std::string::npos);
  clientsim::CaptureRedrawn(List(), "price_alarm_list.png");

  // The stocks asked for again: the simulator answers the same record, which adds nothing.
  const int alerts = watcher.alerts;
  frame->SendMessage(JW_USER_COMPILEDATA, 43, -1);
  ASSERT_TRUE(PumpUntil([&] { return watcher.alerts > alerts; })) << sim.Dump();
  kr::test::PumpPending();
  EXPECT_EQ(Hits(), 1u);
  EXPECT_EQ(kr::sound::Recorded().size(), 1u);

  // A minute of trading: a hit in the next minute, selected under the new-row image.
  ASSERT_TRUE(NextAlarmPush()) << sim.Dump();
  ASSERT_EQ(Hits(), 2u);
  EXPECT_GT(List()->Model().Hits()[1].m_lTime, first.m_lTime);
  EXPECT_EQ(::SendMessageA(rows, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
  EXPECT_EQ(List()->OldRows(), 1);
  EXPECT_EQ(kr::sound::Recorded().size(), 2u);

  // Pop-up off, the list closed: a hit makes the status line's alarm sign blink until the
  // list is shown again.
  SetAlarmPopupFlag(0);
  ::SendMessageA(List()->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(List()->IsWindowVisible());
  CKqStatusWnd* status = CKqStatusWnd::Instance();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->m_bBlink, 0);
  ASSERT_TRUE(NextAlarmPush()) << sim.Dump();
  EXPECT_EQ(Hits(), 3u);
  EXPECT_FALSE(List()->IsWindowVisible());
  EXPECT_EQ(status->m_bBlink, 1);
  EXPECT_NE(status->m_nBlinkTimer, 0u);
  frame->SendMessage(WM_COMMAND, 29807, 0);  // 预警列表...
  EXPECT_TRUE(List()->IsWindowVisible());
  EXPECT_EQ(status->m_bBlink, 0);

  // 预警开关 again: stopped, and the pushes no longer reach the checks.
  frame->SendMessage(WM_COMMAND, 29805, 0);
  EXPECT_EQ(GetAlarmRunState(), -1);
  ASSERT_TRUE(NextAlarmPush()) << sim.Dump();
  EXPECT_EQ(Hits(), 3u);

  // The client closes: the list goes with its frame and the file keeps the watched stock.
  ::DeleteFileA(file);
  main->DestroyWindow();
  kr::test::PumpPending();
  EXPECT_EQ(kr::quote::host::GetHostState().pPriceAlarmListDlg, nullptr);
  HqAlarmManager back(CString(), nullptr);
  const std::string bytes = ReadAll(file);
  ASSERT_TRUE(back.FromBytes(bytes.data(), bytes.size())) << bytes.size();
  ASSERT_EQ(back.Stocks().size(), 1u);
  EXPECT_EQ(back.Stocks()[0]->m_ciStockCode.GetCode(), CString("600000"));
  EXPECT_NEAR(back.Stocks()[0]->m_dUpPrice, upBreak, 0.0005);
  EXPECT_EQ(back.m_dwMask, 0u);
  EXPECT_EQ(GetAlarmPopupFlag(), 0u);
}

}  // namespace
