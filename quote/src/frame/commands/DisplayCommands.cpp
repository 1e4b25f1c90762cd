// The router's bars, screen and display switches: tool and status bars, the ticker, the
// chart display switch, page cycling, the page management bar, the favourites bar, the right
// information bar, full screen; the font presets and the browser page.
#include <PublicData.h>
#include <KqConfigBase.h>
#include <ZetMessageBox.h>

#include "dui/hosts/PzDuiCaptionBar.h"
#include "bars/base/DlgToolBarBase.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "frame/status/KqStatusWnd.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"

namespace kr::quote::router {
namespace {

void LayOutStatusWindow() {
  if (auto* status = dynamic_cast<CKqStatusWnd*>(GetStatusWnd()))
    if (::IsWindow(status->GetSafeHwnd())) status->RecalcLayout(1);
}

CWnd* Ticker() {
  CPtrList& tickers = GetShellObjects().newsTickers;
  auto* ticker = tickers.IsEmpty() ? nullptr : static_cast<CWnd*>(tickers.GetHead());
  return ticker && ::IsWindow(ticker->GetSafeHwnd()) ? ticker : nullptr;
}

void ToggleBar(CMainFrame* main, UINT barId) {
  if (!main) return;
  if (CControlBar* bar = main->GetControlBar(barId))
    main->ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
}

void SwitchFullScreen(CKqChildFrame& frame) {
  CPublicData* data = GetZetPublicData();
  CMainFrame* main = MainFrame();
  if (!data->IsStyle(0x100)) {
    ZetMessageBox(frame.GetSafeHwnd(),
                  "将切换到全屏状态。\n可用Alt+Enter组合键或是单击左下角的“菜单”返回到非全屏状态!", "提示",
                  0x2000030);
    data->AddStyle(0x100);
    if (main) {
      ::SetWindowLongA(main->GetSafeHwnd(), GWL_STYLE, (LONG)kFullScreenStyle | (main->GetStyle() & WS_VISIBLE));
      main->ShowWindow(SW_SHOWMAXIMIZED);
      if (CControlBar* bar = main->GetControlBar(CMainFrame::kStatusBarId))
        if (!(bar->GetStyle() & WS_VISIBLE)) main->ShowControlBar(bar, TRUE, FALSE);
    }
  } else {
    data->RemoveStyle(0x100);
    if (main) {
      ::SetWindowLongA(main->GetSafeHwnd(), GWL_STYLE, (LONG)WindowedFrameStyle() | (main->GetStyle() & WS_VISIBLE));
      main->ShowWindow(SW_SHOWNORMAL);
      main->ShowWindow(SW_SHOWMAXIMIZED);
    }
  }
  if (main) main->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  LayOutStatusWindow();
}

}  // namespace

DWORD WindowedFrameStyle() {
  // Without a system caption the caption strip draws the frame's title; full screen must
  // not bring the system's back.
  return FrameCaptionBar().DrawsWindowFrame() ? (0x00CF0000 & ~WS_CAPTION) : 0x00CF0000;
}

bool RouteEarly(const Context& c) {
  if ((c.id >= 30105 && c.id <= 30113) || c.id == 30115) {
    GetZetPublicData()->ZetSetFont((int)c.id, 0);
    return true;
  }
  if (c.id == 30114) {
    kr::quote::OpenCutPageFrame(30114);
    return true;
  }
  return false;
}

bool RouteBars(const Context& c) {
  CMainFrame* main = MainFrame();
  switch (c.id) {
    case 29789: ToggleBar(main, 29789); return true;
    case 29790:
      if (main) main->ToggleDrawBar();
      return true;
    case 29791: {
      CWnd* ticker = Ticker();
      CWnd* status = GetStatusWnd();
      if (!ticker || !status || !::IsWindow(status->GetSafeHwnd())) return true;
      bool show = !ticker->IsWindowVisible();
      ticker->ShowWindow(show ? SW_SHOW : SW_HIDE);
      LayOutStatusWindow();
      ::WritePrivateProfileStringA("system", "滚动条是否显示", show ? "5" : "0", g_strProfile);
      return true;
    }
    case 29792: ToggleBar(main, CMainFrame::kStatusBarId); return true;
    default: return false;
  }
}

bool RouteFirstTable(const Context& c) {
  CPublicData* data = GetZetPublicData();
  switch (c.id) {
    case 29794:
      if (data->IsStyle(0x200))
        data->RemoveStyle(0x200);
      else
        data->AddStyle(0x200);
      c.frame.RefreshViews();
      return true;
    case 29796:
      if (c.view) c.view->EnableCycleTimer(c.view->IsCycleTimerOn() == 1 ? 0 : 1);
      return true;
    case 29795: data->GetWindowStyle()->WriteShowWinTab(-1); return true;
    case 29799:
      if (IsClass(c.view, "CViewReport")) SendKey(c.view, VK_TAB);
      return true;
    case 29815:
    case 29816:
      if (c.view)
        if (CKqView* right = c.view->GetRightView())
          if (auto* wnd = dynamic_cast<CWnd*>(right); wnd && ::IsWindow(wnd->GetSafeHwnd())) {
            g_bNotOpenKeyboard = 1;
            wnd->SendMessage(WM_LBUTTONDBLCLK, c.id == 29815 ? 2 : 3, 0);
            g_bNotOpenKeyboard = 0;
          }
      return true;
    default: return false;
  }
}

bool RouteDisplay(const Context& c) {
  CPublicData* data = GetZetPublicData();
  switch (c.id) {
    case 29877: {
      CWnd* before = GetFavoriteBar(FALSE);
      CWnd* bar = GetFavoriteBar(TRUE);
      if (!bar) return true;
      ShowFavoriteBar(before && before->IsWindowVisible() ? SW_HIDE : SW_SHOW);
      return true;
    }
    case 29967:
      if (!c.view) return true;
      // A frame's right bar keeps bit 0x80 itself (set while it is hidden); the choice the
      // user made stays in 0x20000000.
      if (auto* right = dynamic_cast<CDlgToolBarBase*>(MapWordLookup(&c.frame.GetBarMap(), 4096));
          right && ::IsWindow(right->GetSafeHwnd())) {
        const bool hide = right->IsBarShown() != FALSE;
        right->ShowBar(hide ? 0 : 5);
        if (hide)
          data->AddStyle(0x20000000);
        else
          data->RemoveStyle(0x20000000);
        return true;
      }
      if (data->IsStyle(0x80))
        data->RemoveStyle(0x80 | 0x20000000);
      else
        data->AddStyle(0x80 | 0x20000000);
      c.frame.ShowRightColumn(data->IsStyle(0x80) ? 1 : 0);
      return true;
    case 29989: SwitchFullScreen(c.frame); return true;
    default: return false;
  }
}

}  // namespace kr::quote::router
