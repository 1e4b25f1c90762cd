// Pictures of the server entry, proxy and dial-up dialogs for a person to look at, in
// build/captures/comm/.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CommWindows.h"
#include "dialogs/DlgAddFeedhost.h"
#include "dialogs/DlgDialStatus.h"
#include "dialogs/DlgProxy.h"
#include "dialogs_support.h"
#include "kr/display.h"
#include "kr/test/captures.h"

namespace {

// The parent step in "../comm" is folded away textually by lexically_normal, without looking at
// the disk, so the folder reported is a plain path.
std::string Dir() {
  return std::filesystem::path(kr::test::CaptureDir("../comm")).lexically_normal().string();
}

// The pending paint and the queued messages are handled before the picture is taken; otherwise it
// could show a dialog that is only partly drawn. A picture that cannot be taken fails the test
// without stopping it, so the remaining dialogs are still captured.
void Capture(HWND h, const char* name) {
  ::UpdateWindow(h);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(h, (Dir() + "/" + name).c_str())) << name;
}

// Reports a started dial without touching a line: 0 for success and a made-up handle that is not
// null.
DWORD Ok(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA, DWORD, LPVOID, LPHRASCONN ph) {
  *ph = (HRASCONN)(UINT_PTR)0x77;
  return 0;
}
DWORD HangUp(HRASCONN) { return 0; }

class Captures : public dlgtest::ProfileTest {};

TEST_F(Captures, EachDialogOpened) {
  // MFC looks up dialog templates in the current module state, and the dialogs built directly here
  // need the library's.
  AFX_MANAGE_STATE(CommModuleState());
  ASSERT_FALSE(Dir().empty());

  CDlgAddFeedhost host(nullptr, CDlgAddFeedhost::kModeNew, 1);
  host.m_strName = "上海电信主站";
  host.m_strAddress = "quote.example.cn";
  host.m_nPort = 7709;
  {
    kr::UiScript script;
    script.Dialog([](HWND h) { Capture(h, "feedhost.png"); });
    host.DoModal();
  }

  CDlgProxySetting proxy;
  proxy.m_strProxyName = "公司";
  proxy.m_strAddress = "10.20.30.40";
  proxy.m_nPort = 1080;
  proxy.m_strUserID = "trader";
  proxy.m_strPassword = "secret";
  proxy.m_nType = 2;
  {
    kr::UiScript script;
    script.Dialog([](HWND h) { Capture(h, "proxy_setting.png"); });
    proxy.DoModal();
  }

  ProxyInfoEx p{};
  strcpy(p.m_szAddr, "10.9.9.9");
  p.m_nPort = 1081;
  CommGetApp().WriteCommProxyInfo("代理0-客户端设置", p);
  strcpy(p.m_szAddr, "10.20.30.40");
  strcpy(p.m_szUser, "trader");
  strcpy(p.m_szPwd, "secret");
  p.m_nPort = 1080;
  p.m_nType = 2;
  CommGetApp().WriteCommProxyInfo("代理1-公司", p);
  CommGetApp().GetSharedInfo().m_proxy = p;
  strcpy(p.m_szAddr, "proxy.home.example");
  p.m_nPort = 8080;
  CommGetApp().WriteCommProxyInfo("代理1-家里", p);
  {
    PMODlgProxyList list;
    kr::UiScript script;
    script.Dialog([](HWND h) { Capture(h, "proxy_list.png"); });
    list.DoModal();
  }

  RASDIALPARAMSA params{};
  params.dwSize = sizeof params;
  strcpy(params.szEntryName, "宽带连接");
  strcpy(params.szUserName, "adsl0001");
  strcpy(params.szPassword, "pw");
  {
    kr::UiScript script;
    script.Dialog([](HWND h) { Capture(h, "dial_param.png"); });
    BOOL save = TRUE;
    CommOpenDialParams(nullptr, &params, &save);
  }

  // The table is a global of the process, so it is saved whole and put back below; otherwise later
  // tests would dial through these two functions.
  CRasDllAPI saved = g_RasAPI;
  g_RasAPI.m_pfn[3] = (FARPROC)&Ok;
  g_RasAPI.m_pfn[4] = (FARPROC)&HangUp;
  {
    kr::UiScript script;
    script.Dialog([](HWND h) {
      // The event is given by hand, as a dial in progress would give it, and the two timer
      // messages are sent directly, so the picture does not depend on real time passing.
      CDlgDialStatus::DialNotifier(WM_RASDIALEVENT, RASCS_PortOpened, 0);
      SendMessageA(h, WM_TIMER, 1, 0);
      SendMessageA(h, WM_TIMER, 1, 0);
      Capture(h, "dial_status.png");
    });
    CommOpenDialStatus(nullptr, &params);
  }
  g_RasAPI = saved;

  {
    kr::UiScript script;
    script.Dialog([](HWND h) { Capture(h, "dial_close.png"); });
    CommOpenDialClose(nullptr);
  }
}

}  // namespace
