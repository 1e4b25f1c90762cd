// CViewCutPage: the export of a page, the company information (F10) and web (F9) pages,
// the page title, the trading window and the messages the chart library's objects send up
// to their view.
#include <afxwin.h>

#include <cstring>

#include "FinanceData.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "StockManager.h"
#include "KqMinuteFigure.h"
#include "KqFilePath.h"
#include "MarketValue.h"
#include "MouseTipTextInfo.h"
#include "PublicData.h"
#include "InfoRequests.h"
#include "MenucaseManager.h"
#include "app/QuoteboardApp.h"
#include "app/bindings/ApiTrade.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "frame/host/ShellWindowHooks.h"
#include "data/bars/DayDataUpdate.h"
#include "dialogs/export/DataOutput.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "dialogs/input/DlgDrawObjList.h"
#include "frame/KqChildFrame.h"
#include "Log.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewInfo.h"

using kr::quote::cutpage::PutStock;

namespace {

// Answers F9 and F10, builds the page title, exports the page, switches the price adjustment and
// handles what charts send to their view. Both keys look for a configured address; F10 goes on to
// a named page, a page described here and finally the root window. SendMsg picks its case by
// message number and casts lParam to the record that number implies, so sender and case must agree
// on the type. The trading window is reached through a global that OnTradeWindow and SendMsg
// share, and its handle is checked before each use.
constexpr int kDone = 0x400;
// The company information page with its browser.
constexpr int kInfoBrowserPage = 28691;
// The named company information page of an instrument.
constexpr int kCompanyPageId = 30007;
// The export dialog's kind for a page; its picture output.
constexpr int kPageExport = 7;
constexpr int kPictureOutput = 2;
// The shell's registered message the chart library asks about.
const UINT kShellMessage = ::RegisterWindowMessageA("KR_QUOTE_SHELL_MESSAGE");

CString UiSetting(const char* key) {
  // A missing key gives an empty string, which F9 and F10 take as not configured; a value longer
  // than 1023 characters is cut.
  char value[1024] = "";
  ::GetPrivateProfileStringA("Env", key, "", value, sizeof value, CKqFilePath::GetPath(4) + "UIConfig.ini");
  return value;
}

// The information page (opened when missing) shows the address in its browser.
void ShowInInfoBrowser(const CString& address) {
  auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(kInfoBrowserPage));
  if (!frame) return;
  if (auto* info = dynamic_cast<CViewInfo*>(FindOwnerBaseView(frame))) info->OpenInBrowser(address, 1);
}

bool FileExists(const CString& path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Tries one source after another and stops at the first that applies: a configured address, the
// instrument's named page, a news page described here, then the root window's F10. The configured
// address uses this view's instrument, the later steps that of the frame's active view. A setting
// of "f10/" and code 600000 give "f10/600000.html".
int CViewCutPage::OnF10Down(CViewCutPage*) {
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) return 0;
  const CString setting = UiSetting("F10");
  if (!setting.IsEmpty()) {
    if (StockUserInfo* stock = GetCurStock(nullptr)) ShowInInfoBrowser(setting + stock->GetCode() + ".html");
    return 1;
  }
  CViewCutPage* active = frame->GetActiveCutPageView();
  if (!active) return 0;
  StockUserInfo* stock = active->GetCurStock(nullptr);
  if (!stock) return kDone;
  CString name;
  if (GetSysPageName(&stock->m_stockCode, kCompanyPageId, name)) {
    LoadPageViewInfo(frame, name, &stock->m_stockCode);
    return kDone;
  }
  PageViewInfo info;
  info.m_nPageType = 0x50;
  info.m_nOptions = 0x60;
  PutStock(info, stock);
  if (!IsSupport(&info)) {
    if (CWnd* root = GetActiveRootWindow()) root->SendMessage(WM_KEYDOWN, VK_F10, 0);
    return kDone;
  }
  if (auto* news = reinterpret_cast<CKqView*>(AddNews(&info))) {
    news->SetHtmlF10Info(1);
    news->RequestData();
  }
  static_cast<CKqBaseMainFrame*>(frame)->OnPageCreated(&info, 0);
  return kDone;
}

// Returns 0 only when the page has no instrument; without a configured address the key still ends
// as done, with nothing opened.
int CViewCutPage::OnF9Down() {
  StockUserInfo* stock = GetCurStock(nullptr);
  if (!stock) return 0;
  const CString setting = UiSetting("F9");
  if (!setting.IsEmpty()) ShowInInfoBrowser(setting + stock->GetCode() + ".html");
  return kDone;
}

CString CViewCutPage::GetPageTitle(CString) {
  StockUserInfo* stock = GetCurStock(nullptr);
  if (!stock) return CKqBaseView::GetTitle();
  PageViewInfo* info = CKqView::GetPageInfo();
  const CString market = GetNameByMarketMain(stock->m_stockCode.m_marketType);
  auto period = [&] {
    short multiple = 0, source = 0;
    CString name;
    // The period sits in the low word of the options: 0x20006, which OnF5Down can set on a
    // multi-view page, gives 6. As a lambda it is looked up only for the K-line titles.
    GetPeriodType(LOWORD(info->m_nOptions), multiple, source, &name);
    return name;
  };
  CString suffix;
  switch (CKqView::GetType(info)) {
    case PageTable: suffix = market + "报价表"; break;
    case PageRanking: suffix = market + "排名报价表"; break;
    case PageTrend: suffix = market + "分时走势"; break;
    case PageKLine: suffix = market + period(); break;
    case PageIndexKLine: suffix = "大盘" + period(); break;
    case PageIndexTrend:
    case PageIndexTrendEx: suffix = "大盘分时走势"; break;
    case PageIndexBreadth: suffix = "大盘ADM分时走势"; break;
    case PageStarField: suffix = "星空图"; break;
    default: suffix = market; break;
  }
  CString title;
  title.Format(" %s-%s %s ", (LPCSTR)stock->GetName(), (LPCSTR)stock->GetCode(), (LPCSTR)suffix);
  return title;
}

// True only after OK, a non-empty path and a Yes to the question, which is put for a new file too.
// path and kind may already have changed when it returns false.
bool CViewCutPage::AskExportPath(int nKindMask, CString& path, int& kind) {
  auto run = RunExportDialog ? RunExportDialog : &RunDataOutputDialog;
  if (run(this, nKindMask, path, kind) != IDOK || path.IsEmpty()) return false;
  CString question;
  question.Format(FileExists(path) ? "文件：%s已存在，确定要覆盖吗？" : "确定输出文件到：%s吗？", (LPCSTR)path);
  return ::MessageBoxA(m_hWnd, question, "确认提示", MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Changes the settings and the data source together. Returns 1 for on, 0 for off, and -1 with
// nothing changed for another command or when either side is absent.
int CViewCutPage::SetPriceAdjust(UINT nID) {
  // The two sides number their bits differently: 0x40000 means on in the settings but backward in
  // the data source, so the constants must not be mixed.
  constexpr int kOn = 0x40000, kBackward = 0x80000;
  constexpr DWORD kSourceForward = 0x20000, kSourceBackward = 0x40000;
  CPublicData* data = GetZetPublicData();
  CKqDataSource* source = data ? data->GetDataSource() : nullptr;
  if (!data || !source) return -1;
  switch (nID) {
    case 29918:
      data->AddStyle(kOn);
      data->RemoveStyle(kBackward);
      source->RemoveStyle(kSourceBackward);
      source->AddStyle(kSourceForward);
      return 1;
    case 29919:
      data->AddStyle(kOn | kBackward);
      source->RemoveStyle(kSourceForward);
      source->AddStyle(kSourceBackward);
      return 1;
    case 29921:
      data->RemoveStyle(kOn | kBackward);
      source->RemoveStyle(kSourceForward | kSourceBackward);
      return 0;
    default: return -1;
  }
}

// The array holds pointers, so the mark goes into the first byte of each record pointed to. Either
// argument may be null: without an instrument the view is only redrawn, and without a view only
// the records are marked.
void CViewCutPage::ApplyExRightMark(CViewCutPage* pView, const StockUserInfo* pStock, char mark) {
  if (pStock) {
    CChuQuanArray records;
    CStockManager::GetChuQuanData(&pStock->m_stockCode, records);
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
      if (records[i]) *reinterpret_cast<char*>(records[i]) = mark;
  }
  if (pView && ::IsWindow(pView->GetSafeHwnd())) pView->Invalidate(FALSE);
}

StockUserInfo* CViewCutPage::FinderChosenStock() {
  // No look-up falls back on the default stock: a miss must reach the next look-up, and a
  // page must not take the placeholder for the stock typed.
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(nullptr, 0);
  if (!stock) {
    const CString input = CKqBaseMainFrame::GetInputBuffer();
    stock = CStockManager::GetStockUserInfo(input, 0, 4, 0);
    if (!stock) stock = CStockManager::GetStockUserInfo(input, 0, 2, 0);
  }
  return const_cast<StockUserInfo*>(stock);
}

void CViewCutPage::ExportToFile() {
  CString path;
  int kind = 0;
  if (!AskExportPath(kPageExport, path, kind)) return;
  CWnd* owner = GetParent();
  // A valid table wins over a chart and gets the chosen kind unchanged; the chart is asked only
  // when there is no table.
  if (IsTableValid() && m_pTableWnd) {
    m_pTableWnd->SaveAsText(path, kind);
    return;
  }
  if (CKqDrawObj* chart = Chart()) {
    if (kind == kPictureOutput)
      ExportPageImage(path, kind, 0);
    else
      chart->OutPutToFile(path, kind, owner);
  }
}

void CViewCutPage::OnTradeWindow() {
  // An existing trading window is toggled, not opened a second time; a handle that is no longer a
  // window leads to opening a new one.
  if (g_pApiTrade && ::IsWindow(g_pApiTrade->m_hJyWindow)) {
    ::ShowWindow(g_pApiTrade->m_hJyWindow, ::IsWindowVisible(g_pApiTrade->m_hJyWindow) ? SW_HIDE : SW_SHOW);
    return;
  }
  CViewCutPage* partner = GetPartnerView();
  CWnd* host = partner && ::IsWindow(partner->GetSafeHwnd()) ? static_cast<CWnd*>(partner) : this;
  OpenTradeWindow(host->GetSafeHwnd());
}

long CViewCutPage::SendMsg(UINT msg, LPARAM lParam) {
  switch (msg) {
    case 28716: {
      // The range menu's statistics: the page's last box range, over the K-line bars or the
      // day's ticks.
      auto* page = lParam ? reinterpret_cast<CCutBase*>(lParam) : dynamic_cast<CCutBase*>(Chart());
      InterzoneData range;
      range.m_lBeginDate = -1;
      range.m_lEndDate = -1;
      kr::quote::AreaStatisticsSource source;
      source.view = this;
      // The range is attached only when the chart reports one. range, source and args live on this
      // stack, so the dialog must be done with them when RunShellDialog returns.
      if (page && page->GetInterzoneData(&range) != 0) source.range = &range;
      kr::quote::ShellDialogArgs args;
      args.owner = this;
      args.mode = -1;
      args.stock = GetStock();
      args.data = &source;
      return kr::quote::RunShellDialog(kr::quote::ShellDialog::AreaStatistics, args);
    }
    case 40003: {
      const auto* record = reinterpret_cast<const int32_t*>(lParam);
      if (!HistoryWindow) return SendToHistoryWindow(lParam);
      if (record && record[0] == 40003) HistoryWindow(this, lParam);
      return 0;
    }
    case 28741:
      // lParam is a command number here, not a pointer, and each value answers 2, even when the
      // menu cannot be created.
      switch (lParam) {
        case 0x20: {
          CMenu menu;
          if (!menu.CreatePopupMenu()) return 2;
          FillCommonIndicatorMenu(&menu);
          menu.AppendMenu(MF_STRING, 29855, "选择其他指标...");
          CPoint at;
          ::GetCursorPos(&at);
          TrackContextMenu(0, at, menu);
          return 2;
        }
        case 0x80: {
          if (CPublicData* settings = GetZetPublicData()) {
            if (settings->IsStyle(0x80))
              settings->RemoveStyle(0x80);
            else
              settings->AddStyle(0x80);
            // The style is read back after the toggle, so the pane follows the stored setting.
            ShowFrameRightPane(settings->IsStyle(0x80) ? 1 : 0, 1, 0);
          }
          return 2;
        }
        case 0x100: {
          // Shown, not run: what the user does with it comes through the program's loop.
          CPoint at;
          ::GetCursorPos(&at);
          ShowFavoritesList(this, at);
          return 2;
        }
        default: return 2;
      }
    case 30012:
      OpenFinanceDataDialog(0, GetCurStock(nullptr));
      return 1;
    case 30011: {
      // A hidden window is neither moved nor shown, so once a zero lParam has hidden it, a later
      // rectangle does not bring it back.
      if (!g_pApiTrade || !::IsWindow(g_pApiTrade->m_hJyWindow) || !::IsWindowVisible(g_pApiTrade->m_hJyWindow))
        return 1;
      if (lParam == 0) {
        ::ShowWindow(g_pApiTrade->m_hJyWindow, SW_HIDE);
        return 1;
      }
      // Converted as a copy, so the sender's rectangle stays as it was. MoveWindow takes a width
      // and height, not the far corner: left 10 and right 110 give 100.
      CRect rect = *reinterpret_cast<const RECT*>(lParam);
      DocToClient(rect);
      ::MoveWindow(g_pApiTrade->m_hJyWindow, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
      return 1;
    }
    case 30003: {
      const auto* tip = reinterpret_cast<const MouseTipTextInfo*>(lParam);
      if (!tip || tip->m_strText.IsEmpty()) return 0;
      CPoint at;
      ::GetCursorPos(&at);
      CPublicData::OpenTip(at, tip->m_strText, tip->m_strTitle);
      return 1;
    }
    case 26080:
    case 26009:
    case 26006: {
      const auto* at = reinterpret_cast<const POINT*>(lParam);
      if (!at) return 0;
      CMenu menu;
      // The message number doubles as the menu's resource id. The resource manager is tried first,
      // then MFC's own menu loading.
      if (!g_ResManager.LoadMenuFromRes(&menu, msg) && !menu.LoadMenu(msg)) return 0;
      // The popup belongs to menu, so menu has to live until the choice is made.
      CMenu* popup = menu.GetSubMenu(0);
      if (!popup) return 0;
      if (msg == 26009) MarkKLineMode(popup);
      CPoint point(*at);
      ClientToScreen(&point);
      const int chosen = CreatePopupMenu(msg, point, *popup, this, 0, 0);
      // A result of 0 or less runs nothing. The command is sent, not posted, so it has run before
      // the sender gets its answer.
      if (chosen > 0) SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
      return 1;
    }
    case 30094: {
      // The figure whose drawn lines are listed; the figure redraws what the list deletes.
      auto* figure = reinterpret_cast<CKqMinuteFigure*>(lParam);
      if (!figure) return 0;
      CDlgDrawObjList dlg(figure, this, this);
      dlg.DoModal();
      return 0;
    }
    case 28729: {
      // The K-line chart's record: the slot of its editor pointer (where the new editor is
      // left) and the chart.
      auto* record = reinterpret_cast<intptr_t*>(lParam);
      if (record == nullptr) return 0;
      auto* chart = reinterpret_cast<CCutTechAnalysis*>(record[3]);
      auto** slot = reinterpret_cast<CWnd**>(record[2]);
      // record[2] works both ways: it is read above as the slot, then overwritten with what Open
      // returns, or with zero when there is no chart. The slot must therefore be read first.
      record[2] = reinterpret_cast<intptr_t>(chart ? CDayDataUpdate::Open(chart, this, slot) : nullptr);
      return 1;
    }
    case 30004: return 0;
    default: break;
  }
  // The number is registered at run time, so it is no constant and cannot be a case label in the
  // switch.
  if (msg == kShellMessage) return lParam != 0 ? 1 : 0;
  return CKqBaseView::SendMsg(msg, lParam);
}
