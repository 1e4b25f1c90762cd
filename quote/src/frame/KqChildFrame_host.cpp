// The workspace frame as the chart library's host: request collection, the messages chart
// objects send it, opening a page for a stock, and refreshing views after a settings change.
#include <evalcore/FormulaCalc.h>

#include "frame/host/ShellWindowHooks.h"
#include "frame/KqChildFrame.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "frame/host/HostState.h"
#include "frame/services/ShellObjects.h"
#include "settings/ControlColors.h"

#include <Graphics.h>
#include <PublicData.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstring>

#include "AnalisysObjData.h"
#include "SysbenchMessages.h"
#include "KqBase.h"
#include "KqDrawObj.h"
#include "KqView.h"
#include "MarketRecords.h"
#include "app/QuoteboardApp.h"
#include "app/bindings/ApiCompile.h"
#include "bars/base/DlgToolBarBase.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"
#include "frame/MainFrame.h"
#include "net/AuxRequests.h"
#include "net/InfoHttp.h"
#include "net/InitialLoad.h"
#include <datavault/KqDisk.h>
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "pages/table/PageDefine.h"

namespace {
// Chart settings' move-cost display kinds.
constexpr int64_t kMoveCostKinds = 0x3800000;
constexpr int64_t kMoveCostHidden = 0x800000;
// The text a formula's name carries while it is not defined.
constexpr const char kUndefinedSuffix[] = "-公式未定义";
}  // namespace

// ---- host-frame overrides ----------------------------------------------------------------------

const StockUserInfo* CKqChildFrame::GetNextStockUserInfo(const char* code, short market, int option) {
  // The qualified name is what reaches the CKqBaseMainFrame version; a plain call would find this
  // method again and recurse without end.
  return CKqBaseMainFrame::GetNextStockUserInfo(code, market, option);
}

const StockUserInfo* CKqChildFrame::GetPrevStockUserInfo(const char* code, short market, int option) {
  return CKqBaseMainFrame::GetPrevStockUserInfo(code, market, option);
}

// A null view stands for the active page. A view passed in must have been a CView pointer when it
// became void*, because the cast back adjusts nothing. A cut page gets its own current type set
// again; other views are left alone yet still answer 1.
int CKqChildFrame::SetActCutView(void* view, int) {
  CView* page = view ? static_cast<CView*>(view) : GetActivePageView();
  if (!page) return 0;
  if (auto* cut = dynamic_cast<CViewCutPage*>(page)) {
    auto* chart = static_cast<CKqView*>(cut);
    chart->SetType(chart->GetType(nullptr));
  }
  return 1;
}

CWnd* CKqChildFrame::GetPage() { return GetActivePageView(); }

// ---- request collection ------------------------------------------------------------------------

void CKqChildFrame::CollectFrom(CKqView* view, int option, StockList& stocks, RequestList* requests,
                                LengthList* lengths, bool passLists) {
  // Ownership is settled here: the buffer the view returns goes to the request list or is freed
  // before the method ends. Views that failed the caller's cast arrive as null and are skipped.
  if (!view) return;
  StockUserInfo* single = nullptr;
  short length = 0;
  StockList found;
  char* buffer = view->GetRequestData(single, option, length, 0, &found, passLists ? requests : nullptr,
                                      passLists ? lengths : nullptr);
  if (!buffer || length <= 0) {
    delete[] buffer;
    return;
  }
  // Buffer and length go in as a pair so that the two lists stay in step. With either list missing
  // the buffer is freed, but the stocks still count, so a caller may ask for the stocks alone.
  if (requests && lengths) {
    requests->Add(buffer);
    lengths->Add(length);
  } else {
    delete[] buffer;
  }
  if (single) stocks.Add(single);
  stocks.Append(found);
}

// A plain page asks its active chart and that chart's time-point panel; a split page asks the
// views in its list. The result is the size of the whole array, not the number added: with 2
// stocks already in it and 3 found, it returns 5.
int CKqChildFrame::CollectRequests(StockList& stocks, int option, RequestList* requests, LengthList* lengths) {
  if (m_nPageId != kSplitPageId) {
    CView* page = GetActivePageView();
    auto* chart = dynamic_cast<CKqView*>(page);
    if (!chart) return 0;
    CollectFrom(chart, option, stocks, requests, lengths, false);
    CKqView* right = chart->GetRightView();
    if (CKqDrawObj* panel = right ? right->GetAtTimeObj() : nullptr) {
      // The time-point panel answers the same request operation as a view.
      StockUserInfo* single = nullptr;
      short length = 0;
      StockList found;
      char* buffer = static_cast<CKqBase*>(panel)->GetRequestData(single, option, length, 0, &found, nullptr, nullptr);
      if (buffer && length > 0) {
        if (requests && lengths) {
          requests->Add(buffer);
          lengths->Add(length);
        } else {
          delete[] buffer;
        }
        if (single) stocks.Add(single);
        stocks.Append(found);
      } else {
        delete[] buffer;
      }
    }
    return (int)stocks.GetSize();
  }
  if (!m_pPageList) return 0;
  // The main pane is asked only while the list is empty. Here the views are also handed the
  // caller's lists, which a plain page's chart is not.
  if (m_pPageList->IsEmpty()) CollectFrom(dynamic_cast<CKqView*>(m_pMainPane), option, stocks, requests, lengths, true);
  for (POSITION pos = m_pPageList->GetHeadPosition(); pos;)
    CollectFrom(dynamic_cast<CKqView*>(static_cast<CView*>(m_pPageList->GetNext(pos))), option, stocks, requests,
                lengths, true);
  return (int)stocks.GetSize();
}

namespace {
// Bar 4103 of the main frame when the main window is the main frame.
CDlgToolBarInfoXiaDan* MainOrderBar() {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!main) return nullptr;
  auto* bar = dynamic_cast<CDlgToolBarInfoXiaDan*>(MapWordLookup(&main->m_mapBars, kBarXiaDan));
  // A hidden bar is still returned, so callers that care about visibility must test it themselves.
  return bar && ::IsWindow(bar->GetSafeHwnd()) ? bar : nullptr;
}
}  // namespace

// The order-entry bar (4103) of the main frame adds its stocks when it is shown.
int CKqChildFrame::GetEveryStockData(StockList& stocks, int option, RequestList* requests, LengthList* lengths) {
  CollectRequests(stocks, option, requests, lengths);
  // The bar adds stocks but no request buffers, so the array can name stocks that the two lists do
  // not cover.
  if (CDlgToolBarInfoXiaDan* bar = MainOrderBar(); bar && bar->IsWindowVisible()) bar->CollectStocks(stocks, 0);
  return (int)stocks.GetSize();
}

int CKqChildFrame::GetEveryStockDataForDll(StockList& stocks, int option, RequestList* requests, LengthList* lengths) {
  // Leaves out the order-entry bar, which is the one difference from GetEveryStockData.
  CollectRequests(stocks, option, requests, lengths);
  return (int)stocks.GetSize();
}

void CKqChildFrame::RequestData() {
  if (!IsSendDataEnabled()) return;
  CViewCutPage* cut = GetActiveCutPageView();
  auto* chart = static_cast<CKqView*>(cut);
  if (m_nPageId != kSplitPageId) {
    if (chart) chart->RequestData();
    return;
  }
  // Reopening the current stock comes with the cut page's open kinds.
  if (cut) chart->GetCurStock(nullptr);
  // The units' pages ask in one composite request.
  StockList stocks;
  RequestList requests;
  LengthList lengths;
  // One index serves both as the option of each collected request and as the number the composite
  // is sent under, so the two calls must get the same value.
  const int index = GetPacketIndex(1);
  GetEveryStockData(stocks, index, &requests, &lengths);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

// The price-alert list, the news ticker and the order-entry bar give their stocks.
int CKqChildFrame::CollectAuxiliaryRequests(RequestList& requests, LengthList& lengths) {
  kr::quote::net::AuxiliaryWindows windows;
  windows.alertList = kr::quote::host::GetHostState().pPriceAlarmListDlg;
  if (CPtrList& tickers = kr::quote::GetShellObjects().newsTickers; !tickers.IsEmpty())
    windows.ticker = static_cast<CWnd*>(tickers.GetHead());
  // The bar goes in even while hidden, unlike in GetEveryStockData.
  windows.orderBar = MainOrderBar();
  windows.orderBarStocks = [](CWnd* bar, kr::quote::net::StockArray& stocks) {
    if (auto* order = dynamic_cast<CDlgToolBarInfoXiaDan*>(bar)) order->CollectStocks(stocks, 0);
  };
  if (CFormulaCalc::IsAlarmRunning()) windows.formulaAlarms = CFormulaCalc::m_pAlarmCondition;
  return kr::quote::net::CollectAuxiliaryRequests(windows, requests, lengths);
}

PageViewInfo* CKqChildFrame::GetCurPageInfo() { return kr::quote::net::GetCurPageInfo(this); }

void CKqChildFrame::HttpSendData(void* data, int length, int, long) {
  kr::quote::net::HttpSendData(this, data, length);
}

// ---- messages of chart objects -----------------------------------------------------------------

long CKqChildFrame::SendMsg(UINT msg, LPARAM lParam) {
  // The first three messages use lParam in their own way, as a set, a plain number or dragged
  // data, and must return before the code below the switch, which reads any nonzero lParam as a
  // CNameProperty pointer. There a value such as 27 would be taken for an address.
  switch (msg) {
    case 3089: {
      // An analysis set's day bars into its instrument's day file. The store names a file by
      // the record it is given, so the record carries the set's instrument and the day unit.
      const auto* set = reinterpret_cast<const AnalisysObjData*>(lParam);
      CKqDisk* disk = kr::quote::net::GetSharedDisk();
      if (set && disk && set->GetSrcData() && set->GetSrcCount() > 0) {
        struct {
          KqDiskDayParam param;
          CodeInfo code;
        } record{};
        record.param.m_nUnit = 16;
        record.param.m_ciCode = set->GetCode();
        record.code = set->GetCode();
        disk->WriteDayDataNew(&record, set->GetSrcData(), set->GetSrcCount());
      }
      return 1;
    }
    case 29851: {
      CPublicData* settings = GetZetPublicData();
      // 27 asks for the dialog, 57 to 59 choose a display kind, and other values only have the
      // active chart redrawn.
      if (lParam == 27) {
        // The style of 57 (the plain bands) has no day lists to edit.
        if (!settings || !settings->IsStyle(kMoveCostHidden)) {
          kr::quote::ShellDialogArgs args;
          kr::quote::RunShellDialog(kr::quote::ShellDialog::MoveCost, args);
        }
        return 1;
      }
      if (settings && lParam >= 57 && lParam <= 59) {
        // All three kind bits are cleared first, so exactly one of them is set afterwards: 57
        // gives 0x800000, 58 gives 0x1000000 and 59 gives 0x2000000, which together make up the
        // mask 0x3800000.
        settings->RemoveStyle(kMoveCostKinds);
        settings->AddStyle(kMoveCostHidden << (lParam - 57));
        CGraphics::SetMoveCostParam();
      }
      if (auto* chart = dynamic_cast<CKqView*>(GetActivePageView())) chart->InvalObject(nullptr);
      return 1;
    }
    case 3344:
      // The dragged data to the main frame's order-entry bar.
      if (CDlgToolBarInfoXiaDan* bar = MainOrderBar()) bar->SendMessage(JW_USER_DRAGDATA, 0xD10, lParam);
      return 0;
    default:
      break;
  }
  // With no object attached, the message number itself becomes a command id and is sent to this
  // frame at once, provided its window exists.
  if (!lParam) {
    if (m_hWnd) SendMessage(WM_COMMAND, msg, 0);
    return 0;
  }
  auto* ref = reinterpret_cast<CNameProperty*>(lParam);
  CPublicData* settings = GetZetPublicData();
  if (!settings) return 0;
  // Only the low byte of the style is the formula type, so a style of 0x0301 looks up type 1.
  const int type = ref->m_wStyle & 0xFF;
  CExpression* formula = settings->GetExpress(ref->m_strName, type);
  if (!formula) {
    // A name may still carry the undefined mark although its formula can now be found. The mark
    // and all after it are cut off, so MA followed by the mark is looked up as MA. The object's
    // name is rewritten only once the short name is found.
    const int at = ref->m_strName.Find(kUndefinedSuffix);
    if (at < 0) return 0;
    CString base = ref->m_strName.Left(at);
    formula = settings->GetExpress(base, type);
    if (!formula) return 0;
    ref->m_strName = base;
  }
  auto open = [&](int kind, void* data) {
    KqOpenExpressUseData request(kind);
    request.m_pData = data;
    if (g_pApiCompile) g_pApiCompile->OpenExpress(0, &request);
    return 1L;
  };
  switch (msg) {
    case 28720:
      return open(0x200, formula);
    case 28721:
      return open(0x300, formula);
    case 28723: {
      KqOpenExpressUseData request(0x100);
      request.m_pData = formula;
      request.m_pWnd = ref;
      if (g_pApiCompile) g_pApiCompile->OpenExpress(0, &request);
      return 1;
    }
    case 28735:
      return open(0xF00, nullptr);
    // Nothing is opened: the 1 merely tells the sender that the formula exists.
    case 28719:
      return 1;
    default:
      return 0;
  }
}

// ---- opening a page for a stock ----------------------------------------------------------------

int CKqChildFrame::OpenDefaultStock(int* pPageId, PageViewInfo* pInfo, CRuntimeClass* pCellClass, KqCurKeyInfo* pKey) {
  if (!pPageId) return 0;
  const int id = *pPageId;
  if (id >= kFirstPageCommand && id <= kLastPageCommand) {
    // Page commands need no page: the block and market menu take them when the loop runs,
    // so a page opening them from its own start-up is not re-entered.
    if (m_hWnd) PostMessage(WM_COMMAND, (WPARAM)id, 0);
    return 1;
  }
  if (id == 0) {
    auto* home = dynamic_cast<CKqChildFrame*>(OpenPageFrame(30114, 1, nullptr, nullptr, 0));
    return home && home->GetActiveView() ? 1 : 0;
  }
  CViewCutPage* cut = GetActiveCutPageView();
  if (!cut) return 0;
  auto* chart = static_cast<CKqView*>(cut);
  PageViewInfo* active = chart->GetPageInfo();
  if (id == 29849 || id == 29850) {
    // The multi-chart layout comes with the cut page.
    (void)pCellClass;
    (void)pInfo;
    return 0;
  }
  PageViewInfo info = active ? *active : PageViewInfo();
  const StockUserInfo* stock = nullptr;
  if (pKey && pKey->m_nType != KqCurKeyInfo::kEmpty) {
    CodeInfo code{};
    code.m_marketType = pKey->m_nMarket;
    std::memcpy(code.m_code, pKey->m_szCode, sizeof code.m_code);
    stock = CKqBaseMainFrame::GetStockUserInfo(&code, 1);
    // The key is used up here even if the look-up found no stock; a second call with it falls
    // through to the codes below.
    pKey->Empty();
  }
  // Tried in order until one resolves; a stock found from the key ends the loop at once. If none
  // resolves, the page keeps the stock in its current info.
  for (const char* fallback : {"000001", "0001", "1A0001"}) {
    if (stock) break;
    stock = CStockManager::GetStockUserInfo(fallback, 0, 1, 1);
  }
  if (stock) {
    info.m_nMarket = stock->m_stockCode.m_marketType;
    std::memcpy(info.m_szCode, stock->m_stockCode.m_code, sizeof info.m_szCode);
  }
  chart->SetPageViewInfo(&info);
  // The command is sent after the page info is set, so its handler already works with the new
  // stock. The caller's id is then cleared; for other ids that get this far it is left as it came.
  if (id == 30017 || id == 30005 || id == 30006) {
    cut->SendMessage(WM_COMMAND, (WPARAM)id, 0);
    *pPageId = 0;
  }
  return 1;
}

// ---- refreshing -----------------------------------------------------------------------------------

namespace {
void RefreshLivePage(CView* view) {
  CViewCutPage* page = CViewCutPage::FromLiveView(view);
  if (page && ::IsWindow(page->GetSafeHwnd())) page->RefreshPage(0, 0);
}
}  // namespace

long CKqChildFrame::RefreshViews() {
  CViewCutPage* remembered = CViewCutPage::FromLiveView(PageView());
  CPtrList* views = remembered ? remembered->GetFrameViewList() : m_pPageList;
  if (views) {
    // The views are copied before any is refreshed, because a refresh may add or remove views, and
    // a POSITION held into the list might not survive that.
    CArray<CView*, CView*> pages;
    for (POSITION pos = views->GetHeadPosition(); pos;) pages.Add(static_cast<CView*>(views->GetNext(pos)));
    for (INT_PTR i = 0; i < pages.GetSize(); ++i) RefreshLivePage(pages[i]);
  }
  if (auto* base = dynamic_cast<CKqBaseView*>(GetActiveView()))
    if (::IsWindow(base->GetSafeHwnd())) base->Invalidate(FALSE);
  if (m_pSplitter && ::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->Invalidate(FALSE);
  return 0;
}

long CKqChildFrame::RefreshAllFrames() {
  CFrameWndList& list = AfxGetModuleThreadState()->m_frameList;
  // With no frames listed for this thread only this frame is refreshed, the bars and tips are
  // skipped, and 0 comes back instead of 1.
  if (list.IsEmpty()) {
    RefreshViews();
    return 0;
  }
  // The next frame is read from f after its refresh, so RefreshViews must not destroy the frame it
  // runs on.
  for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f))
    if (auto* page = dynamic_cast<CKqChildFrame*>(f)) page->RefreshViews();
  for (CViewCutPage* page : {GetRightBarPage(), GetActiveCutPageView()}) RefreshLivePage(page);
  // The side bar and the main frame's information-tree bar take the new settings.
  if (auto* side = dynamic_cast<CDlgToolBarBase*>(MapWordLookup(&m_barMap, 4097));
      side && ::IsWindow(side->GetSafeHwnd()))
    side->ApplyDisplaySettings(0, 0);
  if (CMainFrame* main = GetMainFrame())
    if (CControlBar* bar = MapWordLookup(&main->m_mapBars, 4101); bar && ::IsWindow(bar->GetSafeHwnd())) {
      if (auto* tree = dynamic_cast<CDlgToolBarInfoTree*>(bar)) tree->ApplyDisplaySettings(0, 0);
      bar->Invalidate(FALSE);
    }
  ApplyTipLook();
  return 1;
}

// In the active page's information view, else in the one floating information browser.
void* CKqChildFrame::OpenKqinfoData(CString name, InfoIndex* index, StockUserInfo* stock, InfoDataRet* ret,
                                    CArray<InfoIndex*, InfoIndex*>* list, CString a, CString b, CString c, CString d,
                                    FavoritesSearchIndex* search, int n, char x, char y) {
  return ShowInfoDataBrowse(this, name, index, stock, ret, list, a, b, c, d, search, n, x, y);
}
