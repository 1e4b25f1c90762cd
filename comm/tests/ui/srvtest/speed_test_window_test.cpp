// The connection speed test against peers with set delays on the manual clock: the result
// lines and summary, the order and default it stores, and nothing stored when it is
// closed before the end.
#include <gtest/gtest.h>

#include <map>

#include "../../../ui/res/srvtest_res.h"
#include "../../../ui/srvtest/SpeedTest.h"
#include "../../../ui/srvtest/SrvTest.h"
#include "KqFilePath.h"
#include "DelayPeer.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"
#include "srvtest_support.h"

using kr::commtest::DelayPeer;
using namespace srvtest;

namespace {

std::vector<std::string> Lines(HWND dlg) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dlg, IDC_SPEED_LIST);
  const int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char buf[512] = "";
    SendMessage(list, LB_GETTEXT, i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
}

std::string Text(HWND dlg, int id) {
  char buf[512] = "";
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

class SpeedTestWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLibraryResources();
    kr::SetProcessClock(&clock_);
    // Tested from the default site on, in profile order: 慢, 快, 静, 拒.
    WriteProfile({{"行情-慢", slow_.Port()}, {"行情-快", fast_.Port()}, {"行情-静", silent_.Port()},
                  {"行情-拒", refuse_.Port()}},
                 "行情-慢");
    for (DelayPeer* p : {&slow_, &fast_, &silent_, &refuse_}) peers_[p->Port()] = p;
  }
  void TearDown() override {
    if (dlg_) dlg_->CloseTest();
    kr::SetProcessClock(nullptr);
  }

  // A manual test with a server wait of 3 seconds.
  void Start() {
    dlg_ = new CSpeedTestDlg(nullptr, &dlg_);
    ASSERT_TRUE(dlg_->GetSafeHwnd());
    hwnd_ = dlg_->m_hWnd;
    SetDlgItemInt(hwnd_, IDC_SPEED_WAIT, 3, FALSE);
    SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDC_SPEED_TEST, BN_CLICKED), (LPARAM)GetDlgItem(hwnd_, IDC_SPEED_TEST));
  }
  // Pumps, and moves the clock only while the server in test has reached its peer and is
  // held there, so that every measured time is exactly the peer's delay or the wait.
  void RunUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(kr::test::WaitUntil(done, [&] {
      kr::test::PumpPending();
      if (!dlg_) return;
      const auto& results = dlg_->GetResults();
      for (INT_PTR i = 0; i < results.GetSize(); ++i) {
        if (results[i].m_cState != SPEED_UNTESTED) continue;
        auto it = peers_.find(results[i].m_server.m_nPort);
        if (it == peers_.end() || it->second->Holding() == 0) return;
      }
      clock_.Advance(50);
    }));
  }

  kr::ManualClock clock_;
  DelayPeer fast_{DelayPeer::Mode::Answer, 200};
  DelayPeer slow_{DelayPeer::Mode::Answer, 1500};
  DelayPeer silent_{DelayPeer::Mode::Silent};
  DelayPeer refuse_{DelayPeer::Mode::Refuse, 0, "用户数已满"};
  std::map<unsigned, DelayPeer*> peers_;
  CSpeedTestDlg* dlg_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(SpeedTestWindow, MeasuresEachServerAndStoresTheFastestFirst) {
  AFX_MANAGE_STATE(CommModuleState());
  Start();
  EXPECT_EQ(dlg_->GetState(), 1);
  RunUntil([&] { return dlg_->GetState() == 2; });

  const std::vector<std::string> lines = Lines(hwnd_);
  ASSERT_EQ(lines.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"行情-慢", ">> 1.500"}, {"行情-快", ">> 0.200"}, {"行情-静", "测试失败 3.000"}, {"行情-拒", "用户数已满 0.000"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].rfind(expected[i].first, 0), 0u) << lines[i];
    EXPECT_GE(lines[i].size(), strlen(expected[i].first) + strlen(expected[i].second) + 1) << "name padded";
    EXPECT_EQ(lines[i].substr(lines[i].size() - strlen(expected[i].second)), expected[i].second) << lines[i];
  }
  // The refused one is counted in none of the four.
  EXPECT_EQ(Text(hwnd_, IDC_SPEED_STATE), "测试结束!结果查看下面列表.\n成功:2, 失败:1, 错误:0, 未测试:0");
  // Every connection was let go: the silent peer's too.
  EXPECT_TRUE(kr::test::PumpUntil([&] { return silent_.Holding() == 0; }));

  ::ShowWindow(hwnd_, SW_SHOWNA);
  UpdateWindow(hwnd_);
  EXPECT_TRUE(kr::display::CaptureWindow(hwnd_, (CaptureDir() + "/speed_test_finished.png").c_str()));

  SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(dlg_, nullptr);  // the owner's slot is cleared
  EXPECT_EQ(Sections(), (std::vector<std::string>{"登录设置", "站点公共信息", "行情-快", "行情-慢", "行情-静", "行情-拒"}));
  EXPECT_EQ(DefaultSite(1), "行情-快");
  EXPECT_EQ(GetDefaultSiteName(CommGetApp().GetSharedInfo(), 1), "行情-快");
  EXPECT_EQ(GetPrivateProfileIntA("通讯测试时间", "通讯测试等待时间", -1, CKqFilePath::GetPath(4) + "Orchidra.ini"), 3);
}

TEST_F(SpeedTestWindow, ClosedHalfWayStoresNothing) {
  AFX_MANAGE_STATE(CommModuleState());
  const std::string before = kr::test::FileText(Profile());
  Start();
  RunUntil([&] { return Lines(hwnd_).size() == 2; });
  EXPECT_EQ(dlg_->GetState(), 1);
  dlg_->CloseTest();
  EXPECT_EQ(dlg_, nullptr);
  EXPECT_EQ(kr::test::FileText(Profile()), before);
}

TEST(SpeedTestAuto, CoversOnlyTheMarketsWithMoreThanOneServer) {
  AFX_MANAGE_STATE(CommModuleState());
  UseLibraryResources();
  kr::test::RefusedPort nobody;
  std::vector<Site> sites = {{"行情-一", nobody.Port()}};
  for (const char* s : {"期货-一", "期货-二", "外汇-一", "外汇-二", "外汇-三", "外汇-四"}) sites.push_back({s, nobody.Port()});
  WriteProfile(sites, "行情-一");
  CKqConfigBase cfg;
  ASSERT_TRUE(cfg.WriteDefaultSrv("期货-一", 2, Profile()));
  ASSERT_TRUE(cfg.WriteDefaultSrv("外汇-一", 4, Profile()));
  CSpeedTestDlg* dlg = nullptr;
  dlg = new CSpeedTestDlg(nullptr, &dlg);
  EXPECT_FALSE(::IsWindowVisible(dlg->m_hWnd));
  EXPECT_EQ(dlg->SetAutoTest(2), 6);
  dlg->SetTotalWait(12);
  dlg->StartAutoTest();
  EXPECT_EQ(dlg->GetMarketsLeft(), 2);
  EXPECT_EQ(dlg->IsTestDone(), 0);
  dlg->CloseTest();
  EXPECT_EQ(dlg, nullptr);
}

}  // namespace
