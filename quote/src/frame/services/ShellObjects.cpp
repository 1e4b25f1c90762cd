// The release of the shell's process-wide objects when the program closes.
#include "frame/services/ShellObjects.h"

#include <algorithm>

#include "info/split/SplitModules.h"
#include "frame/links/ExternalLinks.h"

#include "CommunicationDllConnect.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "app/bindings/ApiCompile.h"
#include "app/bindings/ApiDownLoad.h"
#include "app/bindings/ApiTrade.h"
#include "frame/host/HostState.h"
#include "pages/history/HisFrameWnd.h"
#include "info/ticker/ScollNewsCtrl.h"

namespace kr::quote {
ShellObjects& GetShellObjects() {
  static ShellObjects objects;
  return objects;
}
}  // namespace kr::quote

namespace {
// The shell's tool windows do not delete themselves: the window goes first, then the object.
void ReleaseWindow(CWnd*& pWnd) {
  if (!pWnd) return;
  if (::IsWindow(pWnd->GetSafeHwnd())) pWnd->DestroyWindow();
  delete pWnd;
  pWnd = nullptr;
}

template <class T>
void Delete(T*& p) {
  delete p;
  p = nullptr;
}
}  // namespace

void ReleaseShellObjects() {
  kr::quote::ShellObjects& o = kr::quote::GetShellObjects();
  // 1. Voice table, history replay window, the chart library's shared data.
  CStockManager::DeleteVoice();
  DestroyHisMainWnd();
  CKqBaseMainFrame::CloseShareData();
  // The plug-ins of the external entries.
  ReleasePlugins(GetPluginMap());
  // 2. The formula library.
  if (g_pApiCompile) g_pApiCompile->CloseCompile(0);
  Delete(g_pApiCompile);
  // 3. The quote tables keep no column-group table in this client yet.
  // 4. The trading-window and download bindings.
  if (g_pApiTrade) g_pApiTrade->Close(0);
  Delete(g_pApiTrade);
  Delete(g_pApiDownLoad);
  // The analysis units' menus and modules.
  FreeSplitViewGlobals();
  // 5. Favourites bar, stock-selection results.
  ReleaseWindow(o.pFavoriteBar);
  ReleaseWindow(o.pSelStockResult);
  // The command router's tool windows.
  ReleaseWindow(o.pInvestCalc);
  ReleaseWindow(o.pOptionReport);
  ReleaseWindow(o.pBrokerList);
  ReleaseWindow(o.pHtmlDialog);
  ReleaseWindow(o.pMemoBrowser);
  ReleaseWindow(o.pServerCondition);
  // 6. Blocks of a stock; the joint analysis after its lists.
  ReleaseWindow(o.pBlockIncludeDlg);
  if (o.pUniteAnalysisLists) o.pUniteAnalysisLists->RemoveAll();
  Delete(o.pUniteAnalysisLists);
  ReleaseWindow(o.pUniteAnalysisDlg);
  // 7. The shared data file's connection.
  if (o.pDataConnect) {
    if (o.pSharedDataFile) {
      o.pDataConnect->DqtDisconnect();
      o.pSharedDataFile = nullptr;
    }
    Delete(o.pDataConnect);
  }
  // 8. The progress dialogs.
  ReleaseWindow(o.pSelStockProgress);
  ReleaseWindow(o.pConnectProgress);
  ReleaseWindow(o.pBlockStatProgress);
  // The host requests' block statistics, signed-up windows and price-alert list.
  kr::quote::host::ReleaseHostState();
  // 9. The news tickers.
  // The tickers made by the initial load go with their settings and bulletins saved; any
  // other window the list holds is released as the rest.
  const auto& live = CScollNewsCtrl::Tickers();
  while (!o.newsTickers.IsEmpty()) {
    auto* ticker = static_cast<CWnd*>(o.newsTickers.RemoveHead());
    if (std::find(live.begin(), live.end(), ticker) == live.end()) ReleaseWindow(ticker);
  }
  CScollNewsCtrl::DestroyAll();
}
