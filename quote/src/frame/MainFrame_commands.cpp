// The main frame's own commands: the web address table, the log-in follow-up, the notice
// and announcement, help, home page, the page pop-up menu and the drawing-tool bar.
#include "CommDataManager.h"
#include "KqFilePath.h"
#include "Log.h"
#include "MenucaseManager.h"
#include "dialogs/capture/ScreenShot.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "standins/FrameStandIns.h"

namespace {
constexpr const char* kDefaultEnterpriseId = "e4b7c2a90f18d36b5a2c7e9d04f1b863";

CString UIConfigPath() { return CKqFilePath::GetPath(4) + "UIConfig.ini"; }

// The default stands in only for a missing key: a key that is present but empty gives an empty
// string. Values are cut at 511 characters.
CString WebSetting(const char* key, const char* def) {
  char buf[512] = {};
  ::GetPrivateProfileStringA("Web", key, def, buf, sizeof buf, UIConfigPath());
  return buf;
}
}  // namespace

kr::quote::WebSites kr::quote::ReadWebSites() {
  WebSites w;
  // The host placeholder stays for whoever opens the address to fill, as in the other addresses.
  w.enterpriseId = WebSetting("EnterpriseId", kDefaultEnterpriseId);
  w.home = WebSetting("HomeSite", "http://$HTTPHOST$");
  w.pick = WebSetting("PickSite", "http://$HTTPHOST$");
  w.second = WebSetting("SecondSite", "http://$HTTPHOST$");
  return w;
}

kr::quote::UrlTarget kr::quote::UrlForCommand(UINT nID, const WebSites& w) {
  using K = UrlTarget::Kind;
  switch (nID) {
    case 50001: return {K::InfoPage, w.home};
    case 50101: return {K::InfoPage, "http://$HTTPHOST$/sw/?enterprise=" + w.enterpriseId};
    case 50102: return {K::InfoPage, "http://$HTTPHOST$/info/?enterprise=" + w.enterpriseId};
    case 50108: return {K::ScreenCapture, ""};
    case 50109:
      return {K::Notice, "http://$HTTPHOST$/cinfo/?enterprise=$ENTGUID$&client=$MD5USER$&password=$MD5PWD$"};
    case 50110: return {K::TradeBar, ""};
    case 50601: return {K::InfoPage, w.pick + "/GS.php?type=JG"};
    case 50602: return {K::InfoPage, w.pick + "/GS.php?type=HM"};
    case 50603: return {K::InfoPage, w.pick + "/GS.php?type=JZ"};
    case 50604: return {K::InfoPage, w.pick + "/GS.php?type=ZS"};
    case 50605: return {K::InfoPage, w.pick + "/GS.php?type=YZ"};
    case 50751: return {K::InfoPage, w.pick + "/GD.php"};
    case 50752: return {K::InfoPage, w.pick + "/GDXG.php"};
    case 50753: return {K::InfoPage, w.pick + "/GDYH.php"};
    case 50755: return {K::InfoPage, w.pick + "/myfav.php"};
    case 50756: return {K::InfoPage, w.pick + "/mybookmark.php"};
    case 50757: return {K::InfoPage, w.pick + "/mytake.php"};
    case 50763: return {K::InfoPage, w.home + "/?jz"};
    case 50764: return {K::InfoPage, w.second + "/?jz"};
    case 50854:
      return {K::InfoPage, "http://$HTTPHOST$/htdde/?enterprise=$ENTGUID$&client=$MD5USER$&password=$MD5PWD$"};
    default: return {K::None, ""};
  }
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  auto& hooks = kr::quote::MainFrameHooks();
  // The whole wParam is compared, so an id matches only with a zero high word, as a menu sends it.
  // The complete range is consumed here: 50300 has no address, does nothing and still returns
  // TRUE.
  if (wParam >= 50000 && wParam <= 50854) {
    OnUrlCommand(static_cast<UINT>(wParam));
    return TRUE;
  }
  switch (wParam) {
    case 51000:
      // Only an lParam of 1 starts the connections and then the updater; with another value the
      // command is consumed without effect.
      if (lParam == 1) {
        Log::info("用户认证成功，开始连接服务器……");
        hooks.connectAll();
        LaunchUpdater(0);
      }
      return TRUE;
    case 28786:
      hooks.showAddress(kr::quote::AddressKind::InfoPage, kr::quote::ReadWebSites().home + "/?action-category-catid-308");
      return TRUE;
    case 51003:
      if (lParam) hooks.showAddress(kr::quote::AddressKind::NoticeSized, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case 51025: {
      CString path = CKqFilePath::GetPath(15) + "welcome.htm";
      path.Replace('\\', '/');
      if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        hooks.showAddress(kr::quote::AddressKind::Notice, "file:///" + path + "|-1|-1|系统公告");
      // Leaves the switch instead of returning, so the base class still sees this command, whether
      // or not the welcome page exists.
      break;
    }
    default: break;
  }
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnUrlCommand(UINT nID) {
  // Applies to the whole range: without a page frame even the screen capture and the trade bar do
  // not run.
  if (!ActiveChild()) return;
  auto& hooks = kr::quote::MainFrameHooks();
  kr::quote::UrlTarget t = kr::quote::UrlForCommand(nID, kr::quote::ReadWebSites());
  switch (t.kind) {
    case kr::quote::UrlTarget::Kind::InfoPage: hooks.showAddress(kr::quote::AddressKind::InfoPage, t.address); break;
    case kr::quote::UrlTarget::Kind::Notice: hooks.showAddress(kr::quote::AddressKind::Notice, t.address); break;
    case kr::quote::UrlTarget::Kind::TradeBar: hooks.tradeBarCommand(this); break;
    case kr::quote::UrlTarget::Kind::ScreenCapture: kr::quote::CaptureScreenAndReport(); break;
    case kr::quote::UrlTarget::Kind::None: break;
  }
}

void CMainFrame::OnHelpTopics() {
  CString help = CKqFilePath::GetPath(4) + "HELP.CHM";
  ::ShellExecuteA(m_hWnd, "open", help, nullptr, nullptr, SW_SHOWNORMAL);
}

void CMainFrame::OnHomePage() {
  char buf[512] = {};
  ::GetPrivateProfileStringA("Env", "HomePage", "", buf, sizeof buf, UIConfigPath());
  // A missing entry and an empty one look the same here, and neither opens a page.
  if (!buf[0]) return;
  kr::quote::MainFrameHooks().showAddress(kr::quote::AddressKind::InfoPage, buf);
}

void CMainFrame::OnPagePopupMenu() {
  CKqChildFrame* child = ActiveChild();
  if (!child) return;
  HMENU menu = g_ResManager.LoadMenuHandle(10192);
  if (!menu) return;
  if (CMenu* popup = CMenu::FromHandle(menu)->GetSubMenu(0)) {
    // The items get their states from the page frame, which is also the one to receive the chosen
    // command. This has to come before tracking, while the menu is not yet on screen.
    UpdateMenuItemsUI(popup, child, 0);
    POINT pt;
    ::GetCursorPos(&pt);
    // 0x801: the chosen command goes to the page frame itself.
    TrackExtPopupMenu(child, popup, pt.x, pt.y, 0x801, 0);
  }
  ::DestroyMenu(menu);
}

void CMainFrame::ToggleDrawBar() {
  // The bar is created on first use. If its buttons cannot be loaded the window is destroyed
  // again, so the next call starts from the beginning instead of showing an empty bar.
  if (!::IsWindow(m_wndDrawBar.GetSafeHwnd())) {
    if (!m_wndDrawBar.Create(nullptr, this, kDrawBarId, 0x40400039)) return;
    if (!m_wndDrawBar.LoadToolBar(MAKEINTRESOURCE(kDrawBarResource))) {
      m_wndDrawBar.DestroyWindow();
      return;
    }
    m_wndDrawBar.EnableDocking(CBRS_FLOAT_MULTI);
    // Never docked: the frame's layout leaves it alone.
    if (POSITION pos = m_listControlBars.Find(&m_wndDrawBar)) m_listControlBars.RemoveAt(pos);
  }
  bool show = !m_wndDrawBar.IsWindowVisible();
  ShowControlBar(&m_wndDrawBar, show, FALSE);
  if (show) {
    CRect rc;
    GetWindowRect(&rc);
    m_wndDrawBar.SetInitDesiredSizeFloating(CSize(55, 225));
    // The place is worked out anew from the frame on each showing: a frame with its right edge at
    // 1920 and its top at 0 puts the bar at (1720, 50).
    FloatControlBar(&m_wndDrawBar, CPoint(rc.right - 200, rc.top + 50), CBRS_ALIGN_TOP);
  }
}
