// Bar 4099 and CreateStatusBar: the status window in its bar at the bottom of the main frame.
#include "frame/status/StatusBarHost.h"

#include <afxext.h>

#include "Log.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/main/DlgToolBarStatus.h"
#include "frame/MainFrame.h"
#include "frame/status/KqStatusWnd.h"

// The bar's stored height is the thickness the frame's layout gives it.
int GetStatusBarHeight(CWnd* bar) {
  auto* host = dynamic_cast<CDialogBar*>(bar);
  return host ? host->m_sizeDefault.cy : 0;
}

void SetStatusBarHeight(CWnd* bar, int height) {
  if (auto* host = dynamic_cast<CDialogBar*>(bar)) host->m_sizeDefault.cy = height;
}

extern CWnd* g_pStatusWnd;


int CreateStatusBar(CFrameWnd* pFrame) {
  auto* frame = pFrame ? pFrame : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return 0;
  Log::info("正在创建状态栏……");
  if (CKqStatusWnd::Instance()) return 1;
  auto* main = dynamic_cast<CMainFrame*>(frame);
  // A frame that is not the main frame (tests) gets the bar without a map to keep it in.
  CFrameBarMap own;
  auto* bar = dynamic_cast<CDlgToolBarStatus*>(
      CreateFrameSideBars(main ? &main->m_mapBars : &own, frame, nullptr, kBarStatus));
  if (!bar) return 0;
  frame->RecalcLayout();
  g_pStatusWnd = bar->CreateClassicStatusWnd(&g_pStatusWnd);
  return 1;
}
