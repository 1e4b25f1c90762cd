// The quote client's trading link against the built trading client itself, on a private X
// server: started by the manager from the program folder, its hello docks its main frame
// in the trade bar, a symbol reaches it, its tray double-click while docked toggles the
// bar, and the quit at close ends its process with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include <afxwin.h>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "frame/trade/KrTradeBar.h"
#include "frame/trade/TxTradeManager.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "kr/display.h"

// After the Windows headers: Xlib's macros would break them.
#include "xvfb_server.h"

namespace {

constexpr UINT kTradeBarCommand = 50110;
// The trading client's tray icon and the message its notifications come back by.
constexpr UINT kTrayIconId = 2023;
constexpr UINT kTrayCallbackMessage = 2024;

// The quote frame's part of the link: records to the manager, command 50110 toggles the
// bar and is recorded.
class QuoteHost : public CFrameWnd {
 public:
  CKrTradeBar m_bar;
  std::vector<LPARAM> m_toggles;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    return m_bar.Create("trade", this, AFX_IDW_CONTROLBAR_FIRST + 20, WS_CHILD | CBRS_BOTTOM) ? 0 : -1;
  }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    if (!kr::trade::IsTradeLinkCode(cds->dwData)) return FALSE;
    return g_TxTradeManager.OnCopyData((DWORD)cds->dwData, cds->lpData, cds->cbData);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) != kTradeBarCommand) return CFrameWnd::OnCommand(wParam, lParam);
    m_toggles.push_back(lParam);
    ShowControlBar(&m_bar, !m_bar.IsWindowVisible(), FALSE);
    RecalcLayout();
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuoteHost, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

std::string ExeOf(DWORD pid) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

}  // namespace

TEST(DealboardLink, TheTradingClientDocksTakesASymbolTogglesTheBarAndQuitsWithTheQuote) {
  kr::test::Xvfb server("1280x960x24");
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the trading client is not started";
  auto backend = kr::display::CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  kr::display::SetCurrent(std::move(backend));
  // The trading client inherits the screen.
  std::string oldDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", server.name().c_str(), 1);
  setenv("KR_DISPLAY", "x11", 1);

  CWinApp app("DealboardLinkTest");
  // Installed as the quote client finds it: the name configured with ".exe", the file without.
  std::string folder = kr::test::ProgramFolder();
  std::filesystem::remove(folder + "/Dealboard");
  std::filesystem::create_symlink(KR_DEALBOARD_PROGRAM, folder + "/Dealboard");
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "Dealboard.exe", ui);
  WritePrivateProfileString("TradeBar", "Attach", "1", ui);
  g_TxTradeManager.Reset();

  auto* host = new QuoteHost;
  ASSERT_TRUE(host->Create(nullptr, "quote", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 1240, 900)));
  app.m_pMainWnd = host;
  g_TxTradeManager.SetTradeBar(&host->m_bar);

  EXPECT_EQ(g_TxTradeManager.StartDealboard(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_TxTradeManager.IsLinked() != FALSE; }, 20000));
  HWND peer = g_TxTradeManager.GetTradeWnd();
  ASSERT_TRUE(::IsWindow(peer));
  DWORD pid = 0;
  ASSERT_TRUE(GetWindowThreadProcessId(peer, &pid));
  EXPECT_NE(pid, (DWORD)getpid());
  EXPECT_EQ(ExeOf(pid), std::filesystem::canonical(KR_DEALBOARD_PROGRAM).string());
  // The manager started it: a child of this process, whose exit code is kept.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(process, nullptr);

  // Docked: a borderless child of the bar, filling it.
  kr::test::PumpPending();
  HWND bar = host->m_bar.m_hWnd;
  EXPECT_TRUE(host->m_bar.IsWindowVisible());
  EXPECT_EQ(GetParent(peer), bar);
  EXPECT_EQ(GetWindowLong(peer, GWL_STYLE) & (WS_CAPTION | WS_CHILD), WS_CHILD);
  CRect barClient, peerRect;
  host->m_bar.GetClientRect(&barClient);
  host->m_bar.ClientToScreen(&barClient);
  ASSERT_TRUE(GetWindowRect(peer, &peerRect));
  EXPECT_EQ(peerRect, barClient);

  // A symbol from the quote side is taken by the trading client's own process.
  StockUserInfo s;
  memcpy(s.m_stockCode.m_code, "600000", 6);
  EXPECT_EQ(g_TxTradeManager.LinkStock(&s), 1);

  // Docked, the tray double-click asks the quote side to show or hide the bar: each one
  // toggles it, whatever value it carries (the trading client's process does not see the
  // bar hidden in the quote client's).
  for (int i = 0; i < 2; ++i) {
    const bool was = host->m_bar.IsWindowVisible() != FALSE;
    ::PostMessage(peer, kTrayCallbackMessage, kTrayIconId, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(kr::test::PumpUntil([&] { return host->m_toggles.size() == (size_t)i + 1; }, 10000)) << i;
    EXPECT_EQ(host->m_bar.IsWindowVisible() != FALSE, !was) << i;
  }

  // The quit ends the process, window and all, without a question and with status 0.
  EXPECT_EQ(g_TxTradeManager.SendQuit(), 1);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 20000));
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(process);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !::IsWindow(peer); }, 10000));
  EXPECT_FALSE(g_TxTradeManager.IsLinked());

  app.m_pMainWnd = nullptr;
  host->DestroyWindow();
  g_TxTradeManager.Reset();
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
  WritePrivateProfileString("TradeBar", nullptr, nullptr, ui);
  std::filesystem::remove(folder + "/Dealboard");
  if (oldDisplay.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", oldDisplay.c_str(), 1);
  unsetenv("KR_DISPLAY");
  // The X server goes away with the test; the backend must go first.
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
}
