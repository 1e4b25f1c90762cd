// Bar 4099 and CreateStatusBar: the status window in its bar at the bottom of the main frame.
#include "frame/status/StatusBarHost.h"

#include <afxext.h>

#include "Log.h"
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

namespace {
// The status bar as the frame bar factory makes bar 4099: the empty template, along the
// bottom with the border on top, in the frame's map, and out of the frame's own list.
CDlgToolBarStatus* MakeStatusBar(CFrameWnd* frame, CFrameBarMap* map) {
  if (auto* held = dynamic_cast<CDlgToolBarStatus*>(MapWordLookup(map, CMainFrame::kStatusBarId));
      held && ::IsWindow(held->GetSafeHwnd()))
    return held;
  RemoveFrameBar(map, CMainFrame::kStatusBarId, TRUE);
  auto* bar = new CDlgToolBarStatus;
  if (!bar->Create(frame, CDlgToolBarBase::kTemplateId, 0x8200, CMainFrame::kStatusBarId)) {
    delete bar;
    return nullptr;
  }
  bar->EnableDocking(CBRS_ALIGN_BOTTOM);
  MapWordSetIfAbsent(map, CMainFrame::kStatusBarId, bar);
  frame->RemoveControlBar(bar);
  return bar;
}
}  // namespace

int CreateStatusBar(CFrameWnd* pFrame) {
  auto* frame = pFrame ? pFrame : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return 0;
  Log::info("正在创建状态栏……");
  if (CKqStatusWnd::Instance()) return 1;
  auto* main = dynamic_cast<CMainFrame*>(frame);
  CDlgToolBarStatus* bar = MakeStatusBar(frame, main ? &main->m_mapBars : nullptr);
  if (!bar) return 0;
  frame->RecalcLayout();
  g_pStatusWnd = bar->CreateClassicStatusWnd(&g_pStatusWnd);
  return 1;
}
