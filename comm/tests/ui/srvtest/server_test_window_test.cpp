// The server test on its own thread, opened by a caller thread that waits for it, against
// peers with set delays on the manual clock: speed classes, the order after a stop, the
// default site and the profile rewritten by the caller; an outside list probed without
// a login.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../../ui/res/srvtest_res.h"
#include "../../../ui/srvtest/SrvTest.h"
#include "DelayPeer.h"
#include "KqFilePath.h"
#include "QuotePeer.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"
#include "srvtest_support.h"

using kr::commtest::DelayPeer;
using namespace srvtest;

namespace {

struct Row {
  std::string name, port, status;
  bool operator==(const Row& o) const { return name == o.name && status == o.status; }
};

class ServerTestWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLibraryResources();
    kr::SetProcessClock(&clock_);
  }
  void TearDown() override {
    if (caller_.joinable()) {
      if (CSrvTest* dlg = SrvTestCurrentWindow()) ::PostMessage(dlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
      caller_.join();
    }
    kr::SetProcessClock(nullptr);
  }
  // The caller: a thread of its own that waits in the test's loop, as a page would.
  void Open(std::function<int()> call) {
    caller_ = std::thread([this, call] {
      result_ = call();
      returned_ = true;
    });
    ASSERT_TRUE(kr::test::WaitUntil([] { return SrvTestCurrentWindow() && SrvTestCurrentWindow()->IsTesting(); },
                                    [] { kr::test::PumpPending(); }));
    dlg_ = SrvTestCurrentWindow();
  }
  std::vector<Row> Rows() {
    std::vector<Row> out;
    const int n = dlg_->GetRowCount();
    for (int i = 0; i < n; ++i) {
      CListCtrl* list = (CListCtrl*)CWnd::FromHandle(GetDlgItem(dlg_->m_hWnd, IDC_SRVTEST_LIST));
      out.push_back(Row{(LPCSTR)list->GetItemText(i, 0), (LPCSTR)list->GetItemText(i, 2), (LPCSTR)dlg_->GetRowStatus(i)});
    }
    return out;
  }
  std::string StatusOf(const char* name) {
    for (const Row& r : Rows())
      if (r.name == name) return r.status;
    return "?";
  }
  bool Wait(const std::function<bool()>& done) {
    return kr::test::WaitUntil(done, [] { kr::test::PumpPending(); });
  }
  void Close() {
    ::PostMessage(dlg_->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Wait([&] { return returned_.load(); }));
    caller_.join();
  }

  kr::ManualClock clock_;
  std::thread caller_;
  std::atomic<int> result_{-1};
  std::atomic<bool> returned_{false};
  CSrvTest* dlg_ = nullptr;
};

TEST_F(ServerTestWindow, ClassesEachServerAndStoresTheOrderFoundWhenStopped) {
  DelayPeer fast(DelayPeer::Mode::Answer, 0), slow(DelayPeer::Mode::Answer, 7000);
  DelayPeer silent(DelayPeer::Mode::Silent), refuse(DelayPeer::Mode::Refuse, 0, "账号已在别处登录");
  WriteProfile({{"行情-静", silent.Port()}, {"行情-慢", slow.Port()}, {"行情-拒", refuse.Port()}, {"行情-快", fast.Port()}},
               "行情-慢");
  // The opener: a page with its site list, up before the test's window as in the program,
  // whose test window runs on a UI thread of its own and is still on the screen.
  CWnd owner;
  owner.Attach(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
  HWND siteList = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 150, 90, owner.m_hWnd,
                                (HMENU)1068, nullptr, nullptr);
  SendMessage(siteList, CB_ADDSTRING, 0, (LPARAM) "旧站点");
  Open([&] { return RunServerTest(&owner, nullptr, 0, nullptr); });
  ASSERT_TRUE(dlg_);
  EXPECT_EQ(Rows()[0].name, "静");  // profile order until sorted

  // Side by side: the quick and the refusing peers are done while the others hold on.
  ASSERT_TRUE(Wait([&] {
    return StatusOf("快") == "最快 (<=0)" && StatusOf("拒") == "账号已在别处登录" && slow.Holding() == 1 &&
           silent.Holding() == 1;
  }));
  for (int s = 0; s < 7; ++s) clock_.Advance(1000);
  ASSERT_TRUE(Wait([&] { return StatusOf("慢") == "一般 (>5 <=10)"; }));
  EXPECT_TRUE(dlg_->IsTesting());

  ::PostMessage(dlg_->m_hWnd, WM_COMMAND, IDOK, 0);
  const std::vector<Row> sorted = {
      {"快", "", "最快 (<=0)"}, {"慢", "", "一般 (>5 <=10)"}, {"静", "", "终止测试"}, {"拒", "", "账号已在别处登录"}};
  ASSERT_TRUE(Wait([&] { return !dlg_->IsTesting() && Rows() == sorted; }));
  // The caller's thread stores what the stop found; the window stays open.
  const std::vector<std::string> stored = {"登录设置", "站点公共信息", "行情-快", "行情-慢", "行情-静", "行情-拒"};
  ASSERT_TRUE(Wait([&] { return Sections() == stored; }));
  EXPECT_EQ(DefaultSite(1), "行情-快");
  EXPECT_FALSE(returned_.load());
  EXPECT_TRUE(Wait([&] { return silent.Holding() == 0; })) << "the stopped probe's connection is let go";

  ::RedrawWindow(dlg_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::SendMessage(dlg_->m_hWnd, WM_NULL, 0, 0);
  EXPECT_TRUE(kr::display::CaptureWindow(dlg_->m_hWnd, (CaptureDir() + "/server_test_stopped.png").c_str()));

  Close();
  EXPECT_EQ(result_.load(), 1);
  EXPECT_EQ(SrvTestCurrentWindow(), nullptr);
  EXPECT_EQ(Sections(), stored);
  EXPECT_EQ(GetDefaultSiteName(CommGetApp().GetSharedInfo(), 1), "行情-快");
  std::vector<std::string> sites;
  for (int i = 0, n = (int)SendMessage(siteList, CB_GETCOUNT, 0, 0); i < n; ++i) {
    char buf[128] = "";
    SendMessage(siteList, CB_GETLBTEXT, i, (LPARAM)buf);
    sites.push_back(buf);
  }
  EXPECT_EQ(sites, (std::vector<std::string>{"快(127.0.0.1)", "慢(127.0.0.1)", "静(127.0.0.1)", "拒(127.0.0.1)"}));
  EXPECT_EQ(SendMessage(siteList, CB_GETCURSEL, 0, 0), 0);
  ::DestroyWindow(owner.Detach());
}

TEST_F(ServerTestWindow, ARestartWithALimitEndsTheServersThatTakeLongerAndProbesAnew) {
  DelayPeer fast(DelayPeer::Mode::Answer, 0), silent(DelayPeer::Mode::Silent);
  WriteProfile({{"行情-快", fast.Port()}, {"行情-静", silent.Port()}}, "行情-快");
  Open([] { return RunServerTest(nullptr, nullptr, 0, nullptr); });
  ASSERT_TRUE(dlg_);
  const HWND h = dlg_->m_hWnd;
  ASSERT_TRUE(Wait([&] { return StatusOf("快") == "最快 (<=0)" && silent.Holding() == 1; }));
  ::PostMessage(h, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Wait([&] { return !dlg_->IsTesting() && silent.Holding() == 0; }));
  // The caller's thread stores what the stop found: the restart waits for it, or its
  // probes would start while the profile and the shared record are being rewritten.
  const std::vector<std::string> stored = {"登录设置", "站点公共信息", "行情-快", "行情-静"};
  ASSERT_TRUE(Wait([&] { return Sections() == stored; }));

  // The limit box opens with its check box; the limit counts milliseconds.
  EXPECT_FALSE(::IsWindowEnabled(GetDlgItem(h, IDC_SRVTEST_LIMIT)));
  ::SendMessage(GetDlgItem(h, IDC_SRVTEST_LIMIT_CHECK), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_SRVTEST_LIMIT_CHECK, BN_CLICKED), 0);
  EXPECT_TRUE(::IsWindowEnabled(GetDlgItem(h, IDC_SRVTEST_LIMIT)));
  SetDlgItemInt(h, IDC_SRVTEST_LIMIT, 1500, FALSE);
  ::PostMessage(h, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Wait([&] { return fast.Logins() == 2 && silent.Holding() == 1 && StatusOf("快") == "最快 (<=0)"; }));
  EXPECT_TRUE(dlg_->IsTesting());
  clock_.Advance(1000);
  ASSERT_TRUE(Wait([&] { return StatusOf("静") == "1000 "; }));
  // A tick at a time, each shown before the next: up to the limit the row counts on.
  for (int ms = 1100; ms <= 1500; ms += 100) {
    clock_.Advance(100);
    ASSERT_TRUE(Wait([&] { return StatusOf("静") == std::to_string(ms) + " "; })) << ms;
  }
  // Past the limit the row is ended, and with nothing left the test ends by itself.
  clock_.Advance(100);
  ASSERT_TRUE(Wait([&] { return StatusOf("静") == "终止测试"; }));
  // Each step goes through the window's thread, so the clock moves with its ticks and
  // never runs ahead of them.
  ASSERT_TRUE(kr::test::WaitUntil([&] { return !dlg_->IsTesting(); }, [&] {
    clock_.Advance(100);
    ::SendMessage(h, WM_NULL, 0, 0);
  }));
  EXPECT_EQ(StatusOf("静"), "终止测试");
  EXPECT_TRUE(Wait([&] { return silent.Holding() == 0; }));
  Close();
}

TEST_F(ServerTestWindow, AnOutsideListIsTimedByItsConnectAloneAndWrittenBack) {
  kr::commtest::QuotePeer open;
  kr::test::RefusedPort refused;
  const CString list = CKqFilePath::GetPath(4) + "outside.ini";
  char text[512];
  snprintf(text, sizeof text,
           "[其他]\r\nk=v\r\n[行情服务地址]\r\n乙=127.0.0.1:%u\r\n丙=127.0.0.1\r\n丁=\r\n甲=127.0.0.1:%u\r\n[末]\r\nx=1\r\n",
           (unsigned)refused.Port(), (unsigned)open.Port());
  kr::test::PutFile(list, text);
  std::vector<std::string> combo;
  int comboSel = -2;
  Open([&] {
    HWND box = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    SendMessage(box, CB_ADDSTRING, 0, (LPARAM) "旧");
    int r = ZetSrvTest(list, 0, &box);  // as an outside program opens it
    const int n = (int)SendMessage(box, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char buf[64] = "";
      SendMessage(box, CB_GETLBTEXT, i, (LPARAM)buf);
      combo.push_back(buf);
    }
    comboSel = (int)SendMessage(box, CB_GETCURSEL, 0, 0);
    DestroyWindow(box);
    return r;
  });
  ASSERT_TRUE(dlg_);
  std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);  // the empty value gives no row
  EXPECT_EQ(rows[1].name, "丙");
  EXPECT_EQ(rows[1].port, "9999");
  ASSERT_TRUE(Wait([&] { return StatusOf("甲") == "最快 (<=0)" && StatusOf("乙") == "连接站点失败"; }));
  // The test ends on a tick of its own once every probe has answered.
  ASSERT_TRUE(kr::test::WaitUntil([&] { return !dlg_->IsTesting(); }, [&] {
    clock_.Advance(100);
    ::SendMessage(dlg_->m_hWnd, WM_NULL, 0, 0);
  }));
  EXPECT_EQ(Rows()[0].name, "甲");
  Close();
  EXPECT_EQ(result_.load(), 1);

  // Connected, and told nothing: no login, no credentials.
  EXPECT_EQ(open.Accepted(), 1);
  EXPECT_EQ(open.BytesReceived(), 0u);
  const std::string after = kr::test::FileText(list);
  EXPECT_EQ(after.rfind("[其他]\r\nk=v\r\n", 0), 0u) << after;
  const size_t at = after.find("[行情服务地址]");
  ASSERT_NE(at, std::string::npos);
  char expected[256];
  snprintf(expected, sizeof expected, "[行情服务地址]\r\n甲=127.0.0.1:%u\r\n乙=127.0.0.1:%u\r\n丙=127.0.0.1:9999\r\n",
           (unsigned)open.Port(), (unsigned)refused.Port());
  EXPECT_EQ(after.substr(at, strlen(expected)), expected);
  EXPECT_NE(after.find("[末]\r\nx=1"), std::string::npos);
  EXPECT_EQ(after.find("丁="), std::string::npos);
  EXPECT_EQ(combo.size(), 3u);
  if (!combo.empty()) { EXPECT_EQ(combo[0], "甲"); }
  EXPECT_EQ(comboSel, 0);
  // The combo box is kept: a call without a list is refused.
  EXPECT_EQ(RunServerTest(nullptr, nullptr, 0, nullptr), 0);
}

}  // namespace
