// The end of the client: the exit question, the close in its fixed order, and the steps
// the frame takes from other parts of the client (replaceable, so a test can watch them).
#include "ColumnCatalogue.h"
#include "CommDataManager.h"
#include "Log.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "app/shell_links.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/xiadan/ApiXiaDan.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "frame/trade/KrTradeBar.h"
#include "standins/FrameStandIns.h"
#include "frame/trade/TxTradeManager.h"
#include "pages/history/HisFrameWnd.h"
#include "KqFilePath.h"

namespace {
kr::quote::MainFrameSteps RealSteps() {
  kr::quote::MainFrameSteps s;
  s.showAddress = [](kr::quote::AddressKind kind, const CString& address) {
    switch (kind) {
      case kr::quote::AddressKind::InfoPage: ShowInInfoPage(address); break;
      case kr::quote::AddressKind::Notice: OpenNoticeAsync(address, 0); break;
      case kr::quote::AddressKind::NoticeSized: ShowNoticeSized(address, 555, 290); break;
    }
  };
  s.connectAll = [] { GetCommDataManager()->SetForceAllAuto(1, -1, 1); };
  s.tradeBarCommand = [](CMainFrame* f) {
    if (!g_TxTradeManager.IsLinked()) {
      g_TxTradeManager.StartDealboard();
      return;
    }
    CKrTradeBar* bar = f->GetTradeBar();
    if (!bar || !::IsWindow(bar->GetSafeHwnd())) return;
    if (::GetPrivateProfileIntA("TradeBar", "Attach", 1, CKqFilePath::GetPath(4) + "UIConfig.ini") == 0) return;
    f->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    f->RecalcLayout();
  };
  s.createStatusBar = [](CMainFrame* f) { CreateStatusBar(f); };
  s.createInfoTreeBar = [](CMainFrame* f) {
    CreateFrameSideBars(&f->m_mapBars, f, nullptr, kBarInfoTree);
    // With the broker's trading container beside the program, its order-entry bar.
    if (GetApiXiaDan().Load("Dealgate.dll")) CreateFrameSideBars(&f->m_mapBars, f, nullptr, kBarXiaDan);
  };
  s.createTradeBar = [](CMainFrame* f) {
    auto* bar = new CKrTradeBar;
    if (!bar->Create(nullptr, f, static_cast<UINT>(-1), 0x4000821C)) {
      delete bar;
      return false;
    }
    f->m_wndTradeBar = bar;
    bar->EnableDocking(CBRS_ALIGN_BOTTOM);
    f->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
    g_TxTradeManager.SetTradeBar(bar);
    return true;
  };
  s.saveExitSettings = [] { kr::quote::SaveExitSettings(); };
  s.hideNewsTicker = [] {
    CPtrList& tickers = kr::quote::GetShellObjects().newsTickers;
    for (POSITION pos = tickers.GetHeadPosition(); pos;) {
      auto* w = static_cast<CWnd*>(tickers.GetNext(pos));
      if (w && ::IsWindow(w->GetSafeHwnd())) w->ShowWindow(SW_HIDE);
    }
  };
  s.clearOpenPages = [] {
    // Every entry belongs to a live page frame of the thread: each forgets its own.
    CFrameWndList& list = AfxGetModuleThreadState()->m_frameList;
    for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f))
      if (auto* page = dynamic_cast<CKqChildFrame*>(f)) page->ForgetOpenPageEntries();
  };
  s.stopCommThreads = [] { GetCommDataManager()->SetAllThreadExit(); };
  // Every bar of the map goes with what it hosts (the status bar with the status window).
  s.destroyBars = [](CMainFrame* f) { DestroyControlBarMap(&f->m_mapBars, TRUE); };
  // The column catalogue goes with the shell's objects: no table is left to point at it.
  s.releaseShellObjects = [] {
    ReleaseShellObjects();
    jwTableColumnBase::FreeMapList();
  };
  s.frameClose = [](CMainFrame* f) { f->CloseFrameWindow(); };
  s.sendTradeQuit = [] { g_TxTradeManager.SendQuit(); };
  s.endProcess = [] { kr::quote::EndOwnProcess(); };
  return s;
}

kr::quote::MainFrameSteps& Steps() {
  static kr::quote::MainFrameSteps steps = RealSteps();
  return steps;
}
}  // namespace

kr::quote::MainFrameSteps& kr::quote::MainFrameHooks() { return Steps(); }
void kr::quote::ResetMainFrameHooks() { Steps() = RealSteps(); }

UINT kr::quote::FrameMenuId() {
  return static_cast<UINT>(MenuIdForMarket(CMainFrame::kMenuBase, CMainFrame::kMenuMarket));
}

// The page frames' own flag: while it is set, the last page may close as well.
void kr::quote::SetClosingOtherFrames(bool closing) { SetClosingAllPages(closing); }
bool kr::quote::IsClosingOtherFrames() { return IsClosingAllPages(); }

bool kr::quote::IsHistoryReplayFrame(CFrameWnd* pFrame) {
  CWnd* his = g_pHisMainWnd;
  return his && static_cast<CWnd*>(pFrame) == his;
}

void kr::quote::CloseOpenPagesExcept(CFrameWnd* pKeep) {
  CArray<HWND, HWND> targets;
  CFrameWndList& list = AfxGetModuleThreadState()->m_frameList;
  for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f))
    if (f != pKeep && dynamic_cast<CKqChildFrame*>(f) && ::IsWindow(f->GetSafeHwnd())) targets.Add(f->m_hWnd);
  for (INT_PTR i = 0; i < targets.GetSize(); ++i)
    if (::IsWindow(targets[i])) ::SendMessageA(targets[i], WM_CLOSE, 0, 0);
}

// The document manager has no page keys yet: the key is only written to the log.
void kr::quote::OpenPageByKey(const CString& key) { Log::info("页面: %s", static_cast<LPCSTR>(key)); }

void CMainFrame::OnClose() {
  if (::MessageBoxA(m_hWnd, "您确定要退出么?", "提示", MB_OKCANCEL) != IDOK) return;
  DoClose();
}

LRESULT CMainFrame::OnDirectExit(WPARAM wParam, LPARAM) {
  if (wParam == 1)
    DoClose();
  else
    OnClose();
  return 1;
}

void CMainFrame::CloseFrameWindow() { CMDIFrameWnd::OnClose(); }

void CMainFrame::DoClose() {
  // Taken as a copy: the frame is gone after its own close, the steps after it are not.
  kr::quote::MainFrameSteps steps = Steps();
  // What must outlive the process is written before anything is torn down.
  steps.saveExitSettings();
  kr::quote::g_bProgramClosing = true;
  ShowWindow(SW_HIDE);
  steps.hideNewsTicker();
  steps.clearOpenPages();
  steps.stopCommThreads();
  steps.destroyBars(this);
  steps.stopCommThreads();
  steps.releaseShellObjects();
  ::UnregisterHotKey(m_hWnd, kQuickHideHotKey);
  steps.frameClose(this);
  steps.sendTradeQuit();
  steps.endProcess();
}
