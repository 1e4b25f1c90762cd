// The start-up load of the first page frame and the UI thread's two service messages.
// The load runs inside WM_CREATE of that frame, so the main window waits for it; the log
// lines mark the slow steps.
#include "frame/host/ShellWindowHooks.h"
#include "net/InitialLoad.h"
#include "bars/infotree/DlgToolBarInfoTree.h"

#include <ChartMessages.h>
#include <ColumnCatalogue.h>
#include <CommRealTimeData.h>
#include <CommDataManager.h>
#include <FinanceData.h>
#include <Graphics.h>
#include <InfoRecords.h>
#include <KqBase.h>
#include <KqBaseDC.h>
#include <KqBourseInfo.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <Log.h>
#include <MarketRecords.h>
#include <MoveCost.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>
#include <basekit/compress.h>
#include <evalcore/autosetup.h>
#include <evalcore/expression.h>

#include <cstring>
#include <memory>

#include "app/bindings/ApiCompile.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskCommunication.h"
#include "frame/KqChildFrame.h"
#include "frame/jobs/DayFileJobs.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "dialogs/countdown/DlgByebye.h"
#include "dialogs/progress/ProgressDlg.h"
#include "net/CommSend.h"
#include "net/FrameNetHost.h"
#include "net/Login.h"
#include "app/QuoteboardApp.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/table/KqPageInfoSetting.h"
#include "tables/grid/KqGridCtrl.h"
#include "frame/MainFrame.h"
#include "frame/services/ShellObjects.h"
#include "frame/status/KqStatusWnd.h"
#include "info/ticker/ScollNewsCtrl.h"

namespace kr::quote::net {

void OpenZiXunGradeDialog() {
  kr::quote::ShellDialogArgs args;
  args.owner = AfxGetMainWnd();
  kr::quote::RunShellDialog(kr::quote::ShellDialog::InfoGrade, args);
}

namespace {

// The whole size of a real-time record by its market type (0: unknown), for the store's
// newest records.
int RealTimeRecordSize(short marketType) {
  const int body = CommRealTimeData::BodySizeOf(marketType);
  return body == 0 ? 0 : CommRealTimeData::kHeadSize + body;
}

// The report page, whose table the full refresh asks again.
constexpr int kReportPageId = 26201;

bool g_loaded = false;
CKqDisk* g_pDisk = nullptr;
BYTE* g_pDownloadBuffer = nullptr;

// The local store as the send and dispatch sides see it.
class DiskStoreLink : public CLocalStoreLink {
 public:
  int DqtSendData(DWORD session, const void* wrapper, int length) override {
    CKqDisk* disk = GetSharedDisk();
    if (!disk || CKqDiskCommunication::SessionOf(disk) != session) return 0;
    return GetDiskCommunication().DqtSendData(disk, wrapper, length);
  }
};

DiskStoreLink& StoreLink() {
  static DiskStoreLink link;
  return link;
}

HWND MainHandle() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

CKqBaseMainFrame* Interface(CKqChildFrame* frame) { return frame; }
LRESULT InterfaceResult(CKqChildFrame* frame) { return reinterpret_cast<LRESULT>(Interface(frame)); }

// The status window's requests and, unless the caller says otherwise, the active page's
// and the report-information path request, as one composite packet.
void RefreshAll(CKqChildFrame* frame, bool full) {
  if (full) LoadKeyboardOrder();
  // The report page's table is bound again to what it shows: one bound before the code
  // tables arrived lists its market's instruments only now. Its request rides in the packet
  // below when it is the active page's; otherwise it asks on its own, before the packet, so
  // that the packet's later batch does not take the place of its request.
  if (full)
    if (auto* reportFrame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(kReportPageId, 0, nullptr, nullptr, 0)))
      if (CViewCutPage* view = reportFrame->GetActiveCutPageView())
        if (CTableBaseWnd* table = view->GetTableWnd(); table && ::IsWindow(table->GetSafeHwnd()))
          if (PageViewInfo* shown = table->GetPageInfo()) {
            PageViewInfo again = *shown;
            const bool rides = GetActiveChildFrame(nullptr) == reportFrame && frame == reportFrame;
            table->SetPageInfo(&again, rides ? 0 : 1);
          }
  int index = GetPacketIndex(1);
  CKqChildFrame::RequestList requests;
  CKqChildFrame::LengthList lengths;
  if (CKqChildFrame* active = GetActiveChildFrame(nullptr)) {
    active->NotifyPageViews();
    if (frame->GetActiveCutPageView()) {
      StockUserInfo* stock = nullptr;
      short length = 0;
      char* request = frame->ForwardToPageView(stock, index, length, 0, nullptr, &requests, &lengths);
      if (request && length > 0) {
        requests.Add(request);
        lengths.Add(length);
      }
      ++index;
    }
  }
  if (full) {
    short length = 0;
    if (char* info = BuildReportInfoPathRequest(0, (long)(INT_PTR)frame, length)) {
      requests.Add(info);
      lengths.Add(length);
    }
  }
  BuildStatusRequests(requests, lengths);
  CKqChildFrame::StockList stocks;
  frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  CKqBase::SendCompData(index, requests, lengths, stocks, 2);
}

// Sub-code 8, and the code table's step after storing a market.
void InitMarketIntraday(CKqBourseInfo* market) {
  if (CKqDisk* disk = GetSharedDisk()) disk->InitFenShiFile(market, 1);
}

// Sub-code 6, and the code table's step once every connection is in.
void CloseConnectProgress() {
  if (CProgressDlg* dlg = CProgressDlg::Current()) dlg->Close();
}

void StartTransfers(CKqChildFrame* frame, LPARAM lParam) {
  static const int kBits[][2] = {{1, 0x0102}, {2, 0x0107}, {4, 0x010A}, {8, 0x0108}, {16, 0x0109}};
  if (lParam & 0x1F) {
    for (const auto& b : kBits)
      if (lParam & b[0]) StartFrameTransfer(frame, 0, b[1]);
    return;
  }
  // The high word carries the answer code (0x0102 ...); a connection's login code (258 ...)
  // names the same server.
  StartFrameTransfer(frame, 0, AnswerCodeOfLogin((long)((lParam >> 16) & 0xFFFF)));
}

void GradePrompt(CString* text) {
  if (!text) {
    OpenZiXunGradeDialog();
    return;
  }
  const CString file = CKqFilePath::GetPath(4) + "Orchidra.ini";
  int value = 0;
  if (!CWriteReadStandardConfig::ReadConfigInt("GradePatchrunPrompt", "PatchrunPrompt", value, file)) value = 0;
  if (value == 0) {
    CDlgByebye prompt(*text, 1000000, value, AfxGetMainWnd());
    if (prompt.DoModal() == IDOK) OpenZiXunGradeDialog();
    value = prompt.m_bNoMore ? 1 : 0;
  }
  CWriteReadStandardConfig::WriteSectionInt("GradePatchrunPrompt", "PatchrunPrompt", value, file);
  delete text;
}

}  // namespace

CKqDisk* GetSharedDisk() { return g_pDisk; }

CKqDiskCommunication& GetDiskCommunication() {
  static CKqDiskCommunication connection;
  return connection;
}

int LoadInitialData(CKqChildFrame* frame) {
  Log::info("开始加载初始化数据……");
  if (g_loaded) return 0;
  g_loaded = true;

  CStockManager::ReadVoiceLib();
  CStockManager::InitMarketInfo();
  CKqBaseDC::Init();

  CPublicData* data = GetZetPublicData();
  if (data)
    data->InitExpress(static_cast<void*>(jwTableColumnBase::GetList()), reinterpret_cast<void*>(&ZetAlloc),
                      reinterpret_cast<void*>(&ZetFree), static_cast<void*>(&AllFinancialData::m_pMapStringToID),
                      nullptr);
  CGraphics::SetMoveCostParam();
  if (CGraphics::GetBvqMoveData()) CGraphics::BvqMoveCostData::Load();
  const HWND main = MainHandle();
  if (data) data->GetDataSource()->m_wndMsg = main;

  // The answer handlers and the local store are in place before the first connection.
  InstallFrameCommHandlers();
  SetCodeTableHooks(&InitMarketIntraday, &CloseConnectProgress);
  DqtConnectParam record{};
  strcpy(record.m_szServerName, "行情站点信息");
  strcpy(record.m_szConnectKind, "Socket/Http/Https");
  record.m_hNotifyWnd = (DWORD)(UINT_PTR)main;
  record.m_dwHandleSlot = DqtAddressToId(&g_pDisk);
  CKqDisk::SetNowDataSizeRule(&RealTimeRecordSize);
  GetDiskCommunication().DqtConnect(&record);
  DqtReleaseAddressId(record.m_dwHandleSlot);
  SetLocalStore(&StoreLink(), CKqDiskCommunication::SessionOf(g_pDisk));

  CCommDataManager* manager = GetCommDataManager();
  if (manager) {
    // Connections made now must not start their reconnect timers yet.
    manager->SetAutoTimer(0);
    manager->InitAllComm(main, g_nNotifyMessage, 1, 1, 1, 1, 1, 1, 0, nullptr);
  }
  CStockManager::InitDataFile("");
  if (data) {
    data->InitBlockToBourseInfo(0);
    data->InitStockWhilomNameToBourseInfo(0);
  }
  Log::info("初始化分时文件……");
  if (g_pDisk) g_pDisk->InitFenShiFile(nullptr, 0);
  Log::info("初始化财务数据……");
  CStockManager::InitFinaceData("");
  Log::info("初始化除权数据……");
  CStockManager::InitChuQuanData("");
  if (g_pDisk) {
    AskData ask{};
    ask.m_type = 0x0101;
    g_pDisk->MakeInitData(&ask);
  }
  if (CKqStatusWnd* status = CKqStatusWnd::Instance(); status && ::IsWindow(status->GetSafeHwnd())) {
    CWnd* app = AfxGetMainWnd();
    CWnd* owner = app && app->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? app : nullptr;
    if (CScollNewsCtrl* ticker = CScollNewsCtrl::CreateTicker(status, owner, "", &CKqStatusWnd::DrawIndexItems)) {
      kr::quote::GetShellObjects().newsTickers.AddTail(ticker);
      RegisterNotifyWindow(ticker);
      const int show = AfxGetApp() ? (int)AfxGetApp()->GetProfileInt("system", "滚动条是否显示", -1) : -1;
      if (show != -1) ticker->ShowWindow(show);
      status->RecalcLayout(1);
    }
  }
  CKqGridCtrl::LoadSelfStockMap();
  (void)frame;
  return 1;
}

LRESULT RunStartupContinuation(CKqChildFrame*) {
  CWnd* main = AfxGetMainWnd();
  if (!main) {
    AfxMessageBox("系统启动不正常,调入主窗口失败!", 0);
  } else {
    if (g_pApiCompile) {
      g_pApiCompile->Load();
      g_pApiCompile->OpenCompile(main->GetSafeHwnd(), 0, 2);
      kr::quote::AddIndicatorTreeToInfoBar();
    }
    if (CPublicData* data = GetZetPublicData()) {
      data->GetDataSource()->m_wndMsg = main->GetSafeHwnd();
    }
  }
  if (CKqPageInfoSetting* pages = GetPageInfoSetting()) {
    pages->AddShippedPages();
    pages->LoadPageDefine();
  }
  LoadKeyboardOrder();
  return 1;
}

LRESULT MainThreadService(CKqChildFrame* frame, WPARAM wParam, LPARAM lParam) {
  const int code = (int)((LONG_PTR)wParam - (LONG_PTR)g_nGetZetMain);
  switch (code) {
    case 0:
      return RunStartupContinuation(frame);
    case 2:
      RefreshAll(frame, true);
      break;
    case 4:
      // The cut page's table windows are not there yet.
      return 0;
    case 5: {
      auto* holder = reinterpret_cast<NoticeHolder*>(lParam);
      if (!holder) return 0;
      std::unique_ptr<NoticeHolder> owned(holder);
      std::unique_ptr<CString> text(holder->m_pText);
      if (!text) return 0;
      if (!text->IsEmpty()) FrameNetHost(frame).ShowNotice(*text);
      return 1;
    }
    case 6:
      CloseConnectProgress();
      return 0;
    case 7:
      // The initial-data workers keep their own count; nothing is kept per thread here.
      return 0;
    case 8: {
      auto* market = reinterpret_cast<CKqBourseInfo*>(lParam);
      if (!market) return 0;
      InitMarketIntraday(market);
      break;
    }
    case 100: {
      CKqChildFrame::RequestList requests;
      CKqChildFrame::LengthList lengths;
      if (BuildStatusRequests(requests, lengths) > 0) {
        CKqChildFrame::StockList stocks;
        frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
        CKqBase::SendCompData(0, requests, lengths, stocks, 1);
      }
      break;
    }
    case 101:
      frame->UpdateFrameMenu(1);
      LoadKeyboardOrder();
      if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, 26238, 0);
      break;
    case 102:
      RefreshAll(frame, false);
      break;
    case kFrameStartTransfer:
      StartTransfers(frame, lParam);
      return 0;
    case kFrameRefreshViews:
      frame->RequestData();
      break;
    case kFrameRedirect: {
      FrameNetHost host(frame);
      HandleLoginFrameCode(host, kFrameRedirect, lParam, nullptr);
      break;
    }
    case 107: {
      std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
      if (text) {
        CWnd* main = AfxGetMainWnd();
        if (main)
          main->MessageBox(*text, "", MB_ICONEXCLAMATION);
        else
          AfxMessageBox(*text, MB_ICONEXCLAMATION);
      }
      break;
    }
    case 108:
      OpenZiXunGradeDialog();
      break;
    case 109:
      GradePrompt(reinterpret_cast<CString*>(lParam));
      break;
    default:
      break;
  }
  return InterfaceResult(frame);
}

LRESULT DownloadRequest(CKqChildFrame*, WPARAM wParam, LPARAM lParam) {
  switch ((int)wParam) {
    case 0:
      CStockManager::InitFinaceData("");
      return 0;
    case 1:
      CStockManager::InitChuQuanData("");
      return 0;
    case 2:
    case 4:
      if (CPublicData* data = GetZetPublicData()) {
        if (wParam == 2)
          data->InitBlockToBourseInfo(1);
        else
          data->InitStockWhilomNameToBourseInfo(0);
      }
      LoadKeyboardOrder();
      CStockManager::SaveStockToFile((short)5120);
      return 0;
    case 3: {
      const char* name = reinterpret_cast<const char*>(lParam);
      if (!name || !g_pApiCompile) return 0;
      // The automatic set-up record names the formula file; the library reads it.
      KqExpressAutoSetup setup;
      setup.m_strPath = name;
      setup.m_wFlags = 18;
      KqOpenExpressUseData open(2320);
      open.m_pData = &setup;
      g_pApiCompile->OpenExpress(0, &open);
      return 0;
    }
    case 5:
      return reinterpret_cast<LRESULT>(GetSharedDisk());
    case 6: {
      static CString path;
      static HisFinanceJob job{};
      static HisFinanceJobPair pair{reinterpret_cast<void*>(&kr::quote::jobs::DayFileJobWorker), &job};
      path = CKqFilePath::GetPath(4) + "hisfinance.dat";
      job.m_nKind = 0x8008;
      job.m_nValue = (uint32_t)lParam;
      job.m_pPath = path;
      job.m_nMode = 3;
      return reinterpret_cast<LRESULT>(&pair);
    }
    case 1000: {
      const auto* block = reinterpret_cast<const PackedBlock*>(lParam);
      if (!block || block->m_nPacked <= 0 || block->m_nUnpacked <= 0) return 0;
      BYTE* out = new (std::nothrow) BYTE[(size_t)block->m_nUnpacked];
      if (!out) return 0;
      delete[] g_pDownloadBuffer;
      g_pDownloadBuffer = nullptr;
      unsigned long outLen = (unsigned long)block->m_nUnpacked;
      // A damaged block may still fill the buffer: the result counts as well as the length.
      const int rc =
          basekit::uncompress(out, &outLen, reinterpret_cast<const BYTE*>(block + 1), (unsigned long)block->m_nPacked);
      if (rc != basekit::kOk || outLen != (unsigned long)block->m_nUnpacked) {
        delete[] out;
        return 0;
      }
      g_pDownloadBuffer = out;
      return reinterpret_cast<LRESULT>(out);
    }
    default:
      return 0;
  }
}

const BYTE* CurrentDownloadBuffer() { return g_pDownloadBuffer; }

void ResetInitialLoadForTest() {
  g_loaded = false;
  delete[] g_pDownloadBuffer;
  g_pDownloadBuffer = nullptr;
}

}  // namespace kr::quote::net

int CKqChildFrame::LoadInitialData(CKqChildFrame* frame) { return kr::quote::net::LoadInitialData(frame); }
