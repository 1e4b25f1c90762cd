// CViewCutPage: switching the chart a page shows (technical analysis, the trend family, the
// Gann charts), the named pages that replace built-in ones, the grids of the multi pages, the
// K-line pan mode, drops on a page and the page's linked views.
#include <KqBaseMainFrame.h>
#include <Log.h>
#include <MarketRecords.h>
#include <ZetMessageBox.h>

#include <cstring>

#include "CutGannAnalysis.h"
#include "CutStockTrend.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "StockManager.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/splitpane/STSplitterWnd.h"

namespace {

constexpr UINT kTechCmd = 30005;
constexpr UINT kIntradayCmd = 30006;
constexpr UINT kStarFieldCmd = 30017;
constexpr UINT kTickCmd = 30031;
constexpr UINT kTodayCmd = 29851;
constexpr UINT kChooseStockCmd = 29871;
constexpr DWORD kMultiDayStyle = 0x200000;
constexpr DWORD kTickStyle = 0x400000;
constexpr DWORD kPanStyle = 0x8000;
constexpr short kSplitterColourId = 47;
constexpr short kMultiSplitterColourId = 48;
constexpr int kMultiSetting = 26187;
constexpr UINT kGridId = 0xE900;
const char kMissingPage[] = "页面文件 [%s] 不存在,请重新建立！";

// "000001" without a name is a placeholder the commands pass over.
bool IsPlaceholder(const StockUserInfo* stock) {
  // Null is not a placeholder, so callers check for it separately. The empty name is what tells
  // the placeholder from a real instrument with the same code.
  return stock && std::strncmp(stock->m_stockCode.m_code, "000001", 6) == 0 && stock->GetName().IsEmpty();
}

void ShowMissingPage(CWnd* owner, const CString& name) {
  CString text;
  text.Format(kMissingPage, (LPCSTR)name);
  ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "提示", MB_OK | MB_ICONWARNING);
}

// The low 16 bits of the options hold the sub-kind, the low byte of the high 16 the layout.
long WithSubKind(long options, long subKind, long layout) {
  // Other bits are kept, and a negative layout leaves the layout byte alone. Options 0x51234 with
  // sub-kind 6 and layout 3 become 0x31206.
  long out = (options & ~0xFFL) | (subKind & 0xFF);
  if (layout >= 0) out = (out & ~0xFF0000L) | ((layout & 0xFF) << 16);
  return out;
}

}  // namespace

// ---- applying a description ------------------------------------------------------------------

void CViewCutPage::ApplyDescription(CViewCutPage* pTarget, const PageViewInfo& info, CKqChildFrame* pFrame) {
  // Rebuilds the target page from info while keeping its list of instruments, then asks for data
  // and makes it the frame's active view. Both OpenTechPage and OpenTrendPage end here.
  if (!pTarget) return;
  StockArray kept;
  // The list is copied out before the page is created anew and handed back afterwards, so that the
  // rebuild cannot lose it.
  if (StockArray* list = pTarget->GetAyStock()) kept.Copy(*list);
  *pTarget->GetPageInfo() = info;
  pTarget->CreatePage(pTarget->GetPageInfo(), 1, 1, nullptr, 0);
  pTarget->SetSize(CRect(), -1);
  // The frame asks for the data of its views; without a frame the page asks for itself.
  if (pFrame)
    pFrame->RequestData();
  else
    pTarget->RequestData();
  if (kept.GetSize() > 0) pTarget->AddPageStock(pTarget->GetPageInfo(), &kept, -1);
  if (pFrame) pFrame->SetActCutView(static_cast<CView*>(pTarget), 1);
}

// ---- technical analysis ---------------------------------------------------------------------

void CViewCutPage::OpenTechPage(StockUserInfo* pStock) {
  // Null stands for the page's current instrument. The page to change is this one or, when a named
  // or newly opened page lies in another frame, that frame's active page.
  StockUserInfo* stock = pStock ? pStock : GetCurStock(nullptr);
  if (!stock || IsPlaceholder(stock)) return;
  CKqChildFrame* target = nullptr;
  CString name;
  // A page file named for this command and instrument replaces the built-in page; if it cannot be
  // loaded, the command ends with a message and does not fall back.
  if (GetSysPageName(&stock->m_stockCode, kTechCmd, name)) {
    if (CKqChildFrame* frame = GetChildFrame()) {
      target = LoadPageViewInfo(frame, name, &stock->m_stockCode);
      if (!target) {
        ShowMissingPage(frame, name);
        return;
      }
    }
  }
  if (IsRightView()) {
    CKqChildFrame* frame = GetChildFrame();
    CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
    // The right-hand pane has no chart of its own to switch and passes the command to the frame's
    // main page. The test against this keeps the message from coming back here without end.
    if (active && active != this && ::IsWindow(active->GetSafeHwnd())) active->SendMessage(WM_COMMAND, kTechCmd, 0);
    return;
  }
  if (!target) {
    CFrameWnd* opened = OpenPageFrame(-1, 0, nullptr, nullptr, 0);
    // The second attempt, with 1, is made when the first yields no frame. If both fail, target
    // stays null and this page is changed.
    if (!opened) opened = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
    target = dynamic_cast<CKqChildFrame*>(opened);
  }
  CKqChildFrame* active = GetActiveChildFrame();
  CViewCutPage* page = this;
  if (target && target != active) {
    page = target->GetActiveCutPageView();
    if (!page) return;
  }
  // The description starts as a copy of the page's own, so fields not set below keep their values.
  PageViewInfo info = *page->GetPageInfo();
  kr::quote::cutpage::PutStock(info, stock);
  // Index instruments get page type 0x24, others 0x69.
  info.m_nPageType = kr::quote::cutpage::IsIndexStock(stock) ? 0x24 : 0x69;
  info.m_nOptions = WithSubKind(info.m_nOptions, 6, 3);
  CKqChildFrame* frame = page == this ? GetChildFrame() : target;
  ApplyDescription(page, info, frame);
  // The other frame comes to the front after its page has been rebuilt.
  if (page != this && target) target->MDIActivate();
}

// ---- the trend family -------------------------------------------------------------------------

void CViewCutPage::OnTrendCommand(UINT nCommand, CKqChildFrame* pFrame) {
  OpenTrendPage(GetCurStock(nullptr), nCommand, pFrame);
}

// Switches a page to one of the trend charts. The command decides the page type, the sub-kind and
// the style bits of the chart object; styles are set before the page is rebuilt, except for a
// multi-day chart started from another kind of chart, which has to wait for its new object.
void CViewCutPage::OpenTrendPage(StockUserInfo* pStock, UINT nCommand, CKqChildFrame* pFrame) {
  if (IsRightView()) {
    CKqChildFrame* frame = GetChildFrame();
    CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
    if (active && active != this && ::IsWindow(active->GetSafeHwnd()))
      active->SendMessage(WM_COMMAND, kIntradayCmd, 0);
    return;
  }
  if (IsPlaceholder(pStock)) return;
  CViewCutPage* page = this;
  CKqChildFrame* frame = GetChildFrame();
  // A frame other than the active one has its own page changed; otherwise the work is done on this
  // page.
  if (pFrame && pFrame != GetActiveChildFrame()) {
    page = pFrame->GetActiveCutPageView();
    frame = pFrame;
    if (!page) return;
  }
  // Without an instrument the frame is sent the command to choose one, and the page stays as it
  // is.
  if (!pStock) {
    if (frame) frame->SendMessage(WM_COMMAND, kChooseStockCmd, 0);
    return;
  }
  StockUserInfo* stock = pStock;
  // The star field is a field of the stock market: anything else shows Shanghai's.
  if (nCommand == kStarFieldCmd &&
      (kr::quote::cutpage::IsIndexStock(stock) || (stock->m_stockCode.m_marketType & 0xF000) != 0x1000)) {
    CodeInfo code{};
    code.m_marketType = 0;
    std::memcpy(code.m_code, "000001", 6);
    // If the index is not known, the original instrument is kept.
    if (const StockUserInfo* index = CKqBaseMainFrame::GetStockUserInfo(&code, 0))
      stock = const_cast<StockUserInfo*>(index);
  }
  PageViewInfo info = *page->GetPageInfo();
  kr::quote::cutpage::PutStock(info, stock);
  info.m_nPageType = kr::quote::cutpage::TrendPageTypeFor(nCommand, kr::quote::cutpage::PageTypeOf(stock));
  // The seven commands map to sub-kinds in order: 30067 - 29955 = 112 (0x70), up to 30073 giving
  // 118 (0x76). The layout byte is left alone by the -1.
  if (nCommand >= 30067 && nCommand <= 30073)
    info.m_nOptions = WithSubKind(info.m_nOptions, (long)(nCommand - 29955), -1);
  else if (info.m_nPageType == 0x60 || info.m_nPageType == 0x71)
    info.m_nOptions = WithSubKind(info.m_nOptions, 0x30, -1);
  const bool multiDay = nCommand >= 29930 && nCommand <= 29940;
  // The multi-day page (0x73) is built on the trend object the page already shows, which keeps
  // its mode; a K-line object must not take the trend's style bits.
  CKqDrawObj* shown = page->GetDispObj();
  const bool trendShown = dynamic_cast<CCutStockTrend*>(shown) != nullptr;
  if (info.m_nPageType == 0x60 || info.m_nPageType == 0x71 || (multiDay && trendShown)) {
    if (CKqDrawObj* chart = shown) {
      if (nCommand >= 29930 && nCommand <= 29940) {
        // Multi-day and tick exclude each other: the tick command clears multi-day here, and a
        // multi-day command clears tick after its MenuMsg below. Other commands clear both.
        chart->AddStyle(kMultiDayStyle);
      } else if (nCommand == kTickCmd) {
        chart->AddStyle(kTickStyle);
        chart->RemoveStyle(kMultiDayStyle);
      } else {
        chart->RemoveStyle(kMultiDayStyle | kTickStyle);
      }
      if ((nCommand >= 29930 && nCommand <= 29940) || nCommand == kTodayCmd) {
        // The chart takes the number of days from the command itself, with its style bits already
        // set.
        chart->MenuMsg(nCommand, 0);
        chart->RemoveStyle(kTickStyle);
      }
    }
  }
  ApplyDescription(page, info, frame);
  // From another chart the multi-day page starts on a new trend object of one day: it takes
  // the days asked for now, and asks them.
  if (multiDay && !trendShown) {
    // The object is fetched again because the rebuild may have replaced the one in shown. A trend
    // object already in multi-day style is left alone.
    if (auto* trend = dynamic_cast<CCutStockTrend*>(page->GetDispObj()); trend && !trend->IsStyle(kMultiDayStyle)) {
      trend->AddStyle(kMultiDayStyle);
      trend->MenuMsg(nCommand, 0);
      trend->RemoveStyle(kTickStyle);
      // The request made while the page was rebuilt went out before the days were set, so the data
      // is asked for again.
      trend->RequestData();
    }
  }
}

void CViewCutPage::OnTechCommand() { OpenTechPage(nullptr); }

// A named page, if there is one for the instrument, is loaded first and then switched to the
// trend; otherwise this page is switched directly.
void CViewCutPage::OnIntradayCommand() {
  StockUserInfo* stock = GetCurStock(nullptr);
  if (!stock || IsPlaceholder(stock)) return;
  CString name;
  if (!GetSysPageName(&stock->m_stockCode, kIntradayCmd, name)) {
    OnTrendCommand(kIntradayCmd, nullptr);
    return;
  }
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) return;
  // The named page may take this page's place: only the frame it ends in is used after.
  CKqChildFrame* loaded = LoadPageViewInfo(frame, name, &stock->m_stockCode);
  if (!loaded) {
    ShowMissingPage(frame, name);
    return;
  }
  // The call goes to the loaded frame's page with the instrument read at the start, not to this
  // page.
  if (CViewCutPage* page = loaded->GetActiveCutPageView()) page->OpenTrendPage(stock, kIntradayCmd, nullptr);
}

void CViewCutPage::OnTrendFamily(UINT nID) { OnTrendCommand(nID, nullptr); }

void CViewCutPage::OnGannSettings() {
  // Does nothing on a page that has no Gann object.
  if (auto* gann = dynamic_cast<CCutGannAnalysis*>(GetPageObj(ObjGann))) gann->SetParame();
}

// ---- multi-chart grids -----------------------------------------------------------------------

void CViewCutPage::BuildMultiChartLayout(CRuntimeClass* pViewClass, int nPageId, long nFirst, long nSecond) {
  // Replaces whatever the page shows with a grid of charts of one view class. The old splitter
  // goes before the new grid is worked out, so a page id without a grid leaves the page with no
  // panes.
  if (!pViewClass) return;
  // The active view may be one of the panes about to be destroyed, so the frame lets go of it
  // first.
  if (CKqChildFrame* frame = GetChildFrame()) frame->SetActiveView(nullptr, FALSE);
  StopMultiPage();
  if (m_pSplitter) {
    if (::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->DestroyWindow();
    delete m_pSplitter;
    m_pSplitter = nullptr;
    m_pFirstPane = m_pSecondPane = nullptr;
  }
  CPublicData* settings = GetZetPublicData();
  // Page 29849 alone has its layout in a setting; other ids are looked up with an empty text.
  ZetSettingProperty* layout = settings && nPageId == 29849 ? settings->GetSettingProperty((int)kMultiSetting) : nullptr;
  const kr::quote::cutpage::MultiChartGrid grid =
      kr::quote::cutpage::MultiChartGridFor(nPageId, layout != nullptr, layout ? layout->m_strValue : CString());
  if (grid.rows <= 0) return;
  // Set before the cells are made, because the splitter kind and the cells' own type below depend
  // on it. A grid type of 0 keeps the present one.
  if (grid.multiType) m_dwMultiType = grid.multiType;
  m_pSplitter = new ST_SplitterWnd;
  if (!m_pSplitter->CreateStatic(this, grid.rows, grid.cols, WS_CHILD | WS_VISIBLE, kGridId)) {
    // A failed creation must leave m_pSplitter null, as other methods take a set pointer for a
    // usable splitter.
    if (::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->DestroyWindow();
    delete m_pSplitter;
    m_pSplitter = nullptr;
    return;
  }
  if (IsMultiType(0x400))
    m_pSplitter->SetKind(4, settings ? settings->GetColorEntry(kMultiSplitterColourId) : nullptr);
  else
    m_pSplitter->SetKind(3, settings ? settings->GetColorEntry(kSplitterColourId) : nullptr);
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      // A cell that cannot be made is passed over and the rest of the grid is still built.
      if (!m_pSplitter->CreateView(r, c, pViewClass, CSize(100, 100), nullptr)) continue;
      auto* cell = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(r, c));
      if (!cell) continue;
      if (!cell->GetMainWnd()) cell->SetMainWnd(GetMainWnd());
      // Cells of a page with type 0x100 get neither the type nor their first update here.
      if (!IsMultiType(0x100)) {
        cell->SetMultiType(m_dwMultiType);
        cell->OnInitialUpdate();
      }
    }
  CRect client;
  CWnd::GetClientRect(&client);
  m_pSplitter->MoveWindow(&client);
  // The charts are filled in after the splitter has its size, so the cells already have their
  // places.
  FillMultiPage(nPageId, nFirst, nPageId, nSecond);
}

int CViewCutPage::AddMultiChart(PageViewInfo* pInfo) {
  int command = 29849;
  CFrameWnd* found = OpenPageFrame(29849, 0, nullptr, &command, 0);
  auto* frame = dynamic_cast<CKqChildFrame*>(found);
  if (!frame) return 0;
  if (frame != GetActiveChildFrame()) frame->MDIActivate();
  // The active view can be a single cell of an existing grid; the new grid is built on the top
  // page around it.
  CViewCutPage* active = frame->GetActiveCutPageView();
  CViewCutPage* top = active ? active->GetTopCutPage() : nullptr;
  if (!top) return 0;
  top->BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), 29849, (long)(INT_PTR)pInfo, 0);
  return 1;
}

// ---- pan mode, drops --------------------------------------------------------------------------

LRESULT CViewCutPage::OnKLinePanMode(WPARAM wParam, LPARAM lParam) {
  // Serves two messages. With bit 0x8000 in wParam and a chart on the page it switches pan mode on
  // or off; otherwise lParam points to a record of something dropped, which goes to a page or its
  // chart.
  CKqDrawObj* chart = Chart();
  if ((wParam & 0x8000) && chart) {
    BYTE state = 0;
    if (!IsObjectStyle(kPanStyle)) {
      // The notice comes when pan mode is entered, before the style is set; leaving the mode is
      // silent.
      ZetMessageBox(GetSafeHwnd(), "将切换到K线平移状态。\n可用Esc键返回到非平移状态!", "提示", 0x2000030, 0, FALSE,
                    "K线平移状态");
      AddObjectStyle(kPanStyle, 1);
      state = 5;
    } else {
      RemoveObjectStyle(kPanStyle, 1);
      state = 6;
    }
    // The chart gets the address of a local: 5 for entering pan mode, 6 for leaving it. It is
    // valid during this call alone.
    chart->OnDragData((UINT)-1, (LPARAM)&state);
    return 0;
  }
  // The sender fills the same layout, so the order and sizes of these fields must not change on
  // one side alone.
  struct Record {
    int32_t kind;
    int32_t value;
    StockUserInfo* stock;
  };
  const auto* record = reinterpret_cast<const Record*>(lParam);
  if (!record) return 0;
  CViewCutPage* target = nullptr;
  // Kinds 11 to 13 name their page by view key; other kinds go to the page under the mouse cursor.
  if (record->kind >= 11 && record->kind <= 13) {
    target = FromViewKey(record->value);
  } else {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    HWND under = ::WindowFromPoint(cursor);
    // FromHandlePermanent returns null for a window that MFC has no lasting object for, so a drop
    // outside the program's own views finds no target.
    target = FromLiveView(dynamic_cast<CView*>(CWnd::FromHandlePermanent(under)));
    if (!target || !record->kind || !record->value || !record->stock) return 0;
    if (record->kind == 1 || record->kind == 2) {
      // Kinds 1 and 2 open the instrument's page, with the page under the cursor made current
      // first; they do not reach the chart.
      g_pCurCutPage = target;
      return ShowStockPage(record->stock, 1, nullptr);
    }
  }
  if (!target) return 0;
  g_pCurCutPage = target;
  // The remaining kinds are left to the target's chart, which gets the sender's record unchanged.
  CKqDrawObj* targetChart = target->GetDispObj();
  return targetChart ? targetChart->OnDragData((UINT)wParam, lParam) : 0;
}

LRESULT CViewCutPage::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0x100F) return 0;
  // Without data the message is a plain request to refresh, which inactive pages follow too;
  // dropped data is for the active page.
  if (!lParam) {
    RefreshPage(0, 0);
    return 0;
  }
  CKqDrawObj* chart = Chart();
  if (!IsActive() || !chart) return 0;
  if (wParam == 0x1007) {
    // Message 0x1007 reaches the chart as 0x1000 with the data as it came, without the record used
    // below.
    chart->OnDragData(0x1000, lParam);
    Invalidate(FALSE);
    return 0;
  }
  // The chart reads what was dropped from a record of kind 14 (a formula's address).
  struct {
    int32_t kind = 0xE;
    int32_t reserved = 0;
    LPARAM data;
    int16_t tail = 0;
  } record;
  // The record lives on the stack, so the chart has to read it before it returns.
  record.data = lParam;
  return chart->OnDragData((UINT)wParam, (LPARAM)&record);
}

// ---- linked views -----------------------------------------------------------------------------

long CViewCutPage::SwitchLinkedViews(int nKind, StockUserInfo* pStock, int nSend) {
  CKqChildFrame* frame = GetChildFrame();
  if (!pStock || !frame) return 0;
  static CodeInfo s_lastLinked{};
  s_lastLinked = pStock->m_stockCode;
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  StockArray stocks;
  // The split views that name linked views by id are not in the client: only this page's
  // own request is collected.
  if (nKind == 34 || nKind == 41) {
    StockUserInfo* single = nullptr;
    short length = 0;
    // The buffer is allocated with new[] and belongs to this method from here on: it is either
    // added to requests or deleted at once when its length is 0.
    char* buffer = GetRequestData(single, index, length, 0, &stocks, nullptr, nullptr);
    if (buffer && length > 0) {
      requests.Add(buffer);
      lengths.Add(length);
      if (single) stocks.Add(single);
    } else {
      delete[] buffer;
    }
  }
  if (requests.GetSize() > 0) {
    frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
    // With nSend the buffers are passed on to SendCompData; without it they must be freed here, as
    // CArray does not delete what its pointers refer to.
    if (nSend)
      CKqBase::SendCompData(index, requests, lengths, stocks, 0x1201);
    else
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
  }
  UpdateMainTitle(0);
  return 1;
}

long CViewCutPage::ForwardToLinkedViews(UINT, LPARAM, int) {
  // No split view names linked views yet: there are none to pass it to.
  return 0;
}
