// CCutTechAnalysis: construction of the default panes, the period and stock switches, the
// archive of the pane layout and the teardown.
#include "CutTechAnalysis.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "CutTechAnalysis_data.h"
#include "DragObjManager.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "TechAnalysisObj.h"
#include "WrappedMarket.h"
#include "ZetInfoIndex.h"

namespace {
constexpr DWORD kAbsoluteAxis = 0x2000000;
// Rows the archive cannot hold fewer bytes than: a figure row is at least its flag.
constexpr ULONGLONG kFigureRowMin = 4;
// The default buffer size of CArchive. The file position may already be this far beyond what has
// been read out of the archive, so the length checks allow for it.
constexpr ULONGLONG kArchiveReadAhead = 4096;

// Style bit of the public data that has to be set before the move cost is shown.
constexpr int64_t kOptMoveCost = 0x400000;

// The calendar day of a bar key: day bars are YYYYMMDD, minute bars (year - 1990) * 10^8
// + MMDDhhmm.
long DayOfKey(long key) { return (uint32_t)key >= 100000000u ? (long)((uint32_t)key / 10000 + 19900000) : key; }

// The information items of the page filed under a bar's day.
std::vector<InfoIndex*> InfoItemsOf(CCutTechAnalysis* page, int bar) {
  std::vector<InfoIndex*> out;
  InfoDataRet* info = static_cast<InfoDataRet*>(page->GetDynNewsData());
  AnalisysObjData* d = page->GetMainData();
  if (info == nullptr || d == nullptr || d->m_pDay == nullptr || bar < 0 || bar >= d->m_nDayCount) return out;
  // The minute key 3403150935 stands for 2024-03-15 09:35: divided by 10000 it is 340315, and
  // adding 19900000 gives 20240315. A day key such as 20240315 passes unchanged, so both kinds of
  // bar match items by day.
  const long day = DayOfKey(d->m_pDay[bar].m_lDate);
  for (INT_PTR g = 0; g < info->GetSize(); ++g) {
    InfoIndexSub* group = info->GetAt(g);
    if (group == nullptr) continue;
    for (INT_PTR i = 0; i < group->m_ayData.GetSize(); ++i)
      if (InfoIndex* item = group->m_ayData[i]; item != nullptr && item->m_lDate == day) out.push_back(item);
  }
  return out;
}

// As a signed value this holds for 0x8000 to 0x8FFF, that is, for types whose top hex digit is 8.
bool IsForexGroup(uint16_t type) { return (short)type < -0x7000; }

// The wrapped futures markets that chart KDJ in place of volume.
bool ChartsKdjForVolume(uint16_t type) {
  return IsSameWrappedMarket((short)type, 0x4800) || IsSameWrappedMarket((short)type, 0x4900);
}
}  // namespace

namespace klinepage {

// The page constructor makes the same choice with its own AddKLine calls, so a change here has to
// be made there too. A forex type with three panes gives KLINE, MACD, KDJ; with two it gives KLINE
// alone, because the volume pane is left out.
std::vector<CString> DefaultPanes(uint16_t marketType, int paneCount, int finance) {
  std::vector<CString> names{"KLINE"};
  if (finance == 1) return names;
  // Any count outside 1 to 3 means the full set of three.
  if (paneCount < 1 || paneCount > 3) paneCount = 3;
  if (paneCount > 1 && !IsForexGroup(marketType)) names.push_back(ChartsKdjForVolume(marketType) ? "KDJ" : "VOL");
  if (paneCount > 2) {
    names.push_back("MACD");
    if (IsForexGroup(marketType)) names.push_back("KDJ");
  }
  return names;
}

const char* PeriodName(int period) {
  switch (period) {
    case 1: return "1分钟";
    case 2: return "5分钟";
    case 3: return "15分钟";
    case 4: return "30分钟";
    case 5: return "60分钟";
    case 7: return "周线";
    case 8: return "月线";
    case 9: return "多日线";
    case 10: return "180分";
    // Covers period 6 and any unknown number. For period 9 SetAnaPeriod replaces the name with one
    // that holds the number of days.
    default: return "日线";
  }
}

const char* PeriodReportTitle(int period) {
  switch (period) {
    case 1: return "1分钟线报表";
    case 2: return "5分钟线报表";
    case 3: return "15分钟线报表";
    case 4: return "30分钟线报表";
    case 5: return "60分钟线报表";
    case 7: return "周线报表";
    case 8: return "月线报表";
    case 9: return "多日线报表";
    case 10: return "180分钟线报表";
    default: return "日线报表";
  }
}

}  // namespace klinepage

// One pointer shared by all chart pages, so it is tested as a live window before it gets a
// message.
CWnd* CCutTechAnalysis::s_pDataEditor = nullptr;

// Makes neither bars nor figures; Serialize creates the main bars when it finds none.
CCutTechAnalysis::CCutTechAnalysis() { Default(); }

CCutTechAnalysis::CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int panes,
                                   int period, char styleByte, char finance)
    : CCutBase(rect, stock, view, 0) {
  // Has to run before the settings below, as it resets several of the same fields.
  Default();
  AddStyle(1);
  m_cFinance = finance;
  m_cStyleByte = (uint8_t)styleByte;
  m_strPeriodName = "日线";
  if (panes < 1 || panes > 3) panes = 3;
  // A period outside 1 to 9 opens as 6, the day bars.
  m_nPeriod = period >= 1 && period <= 9 ? period : 6;

  m_pMainData = new AnalisysObjData(this, 0, stock != nullptr ? &stock->m_stockCode : nullptr);
  // The main bars must be entry 0: the refresh treats the entries from 1 on as overlays and aligns
  // them. The array owns its entries and Delete frees them.
  m_ayData.Add(m_pMainData);
  // The cost distribution beside the chart reads the page's bars.
  if (auto* cost = dynamic_cast<CDrawTechKLine*>(view != nullptr ? view->GetChart(40008) : nullptr))
    cost->SetAnalisysData(m_pMainData);

  m_pKLine = AddKLine("KLINE", m_pMainData, kKLineId, 1, 1, 0, nullptr);
  // The bars point back to their figure, which is how the refresh finds the figure of an overlay.
  if (m_pKLine != nullptr) m_pMainData->m_pPKLine = m_pKLine;
  // A finance page of kind 1 keeps the K-line alone, without volume, indicators or net value.
  if (finance != 1) {
    const uint16_t type = stock != nullptr ? (uint16_t)stock->m_stockCode.m_marketType : 0;
    if (panes > 1 && !IsForexGroup(type)) {
      if (ChartsKdjForVolume(type)) AddKLine("KDJ", m_pMainData, 0, 1, 1, 0, nullptr);
      else AddKLine("VOL", m_pMainData, kVolumeId, 1, 1, 0, nullptr);
    }
    if (panes > 2) {
      if (CDrawTechKLine* macd = AddKLine("MACD", m_pMainData, kMacdId, 0, 1, 0, nullptr)) {
        // The lowest pane is remembered and made active; Serialize does the same for the last pane
        // it restores.
        m_pBottom = macd;
        SetActive(macd);
      }
      if (IsForexGroup(type)) AddKLine("KDJ", m_pMainData, 0, 1, 1, 0, nullptr);
    }
    if (CDrawTechKLine* ma = AddKLine("MA", m_pMainData, 0, 1, 1, 0, nullptr)) {
      ma->SetSingle(true);
      // Puts the averages into the pane of the K-line instead of giving them one of their own.
      ResetArrange((long)ma->GetID(), (long)kKLineId, 0);
    }
    if (CDrawTechKLine* net = AddKLine("净值", m_pMainData, kNetValueId, 1, 1, 0, nullptr)) {
      // Starts hidden. SetStockInfo shows or hides it on each real change of stock, by the market
      // type.
      net->ShowObject(0, nullptr);
      net->SetSingle(true);
      ResetArrange((long)net->GetID(), (long)kKLineId, 0);
    }
  }
  // Comes after the figures are added, because it walks them to set the period name and divisor
  // before passing the stock on.
  SetAnaPeriod(m_nPeriod, const_cast<StockUserInfo*>(stock), view, 0);
  ShowTitle(1);
}

CCutTechAnalysis::CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int, int period,
                                   const StockUserInfo* second, int)
    : CCutBase(rect, stock, view, 0) {
  Default();
  // Marks the page that shows a stock together with an index. It must follow Default, which clears
  // the mark.
  m_cIndexOverlay = 1;
  m_nPeriod = period >= 1 && period <= 10 ? period : 6;
  m_pMainData = new AnalisysObjData(this, 0, stock != nullptr ? &stock->m_stockCode : nullptr);
  m_ayData.Add(m_pMainData);
  m_pKLine = AddKLine("KLINE", m_pMainData, kKLineId, 1, 1, 0, nullptr);
  if (m_pKLine != nullptr) {
    m_pMainData->m_pPKLine = m_pKLine;
    SetActive(m_pKLine);
  }
  // Without a given index one is picked by market: type 0x1101 masks to 0x1100 and takes page type
  // 17, while 0x1201 takes 26.
  if (second == nullptr && stock != nullptr)
    second = CStockManager::GetCodeFromPageType((stock->m_stockCode.m_marketType & 0xFFF0) == 0x1100 ? 17 : 26);
  CDrawTechKLine* index = nullptr;
  if (second != nullptr) AddObjByCode(second, kIndexId, "KLINE", 1, &index);
  // If the index could not be added, the bottom figure is left unset here.
  if (index != nullptr) m_pBottom = index;
  SetAnaPeriod(m_nPeriod, const_cast<StockUserInfo*>(stock), view, 0);
  ShowTitle(1);
}

// The class is named outright because a virtual call in a destructor would not reach a derived
// override anyway.
CCutTechAnalysis::~CCutTechAnalysis() { CCutTechAnalysis::Delete(); }

void CCutTechAnalysis::InstallPageAnswers() {
  // The figures ask their page through this table of functions. The functions capture nothing and
  // get the page as an argument, so one table serves all chart pages.
  auto& q = CDrawTechKLine::GetPageQuery();
  q.showsMoveCost = [](CCutTechAnalysis* p) {
    return p->IsDrawCostData() && GetZetPublicData()->IsStyle(kOptMoveCost) ? 1 : 0;
  };
  q.nextPeriodBar = [](CCutTechAnalysis* p, int bar) {
    CString text;
    // The search starts one bar further on, so the bar asked about is not its own answer; the text
    // it fills is dropped.
    return p->GetNextFirstTime(bar + 1, text);
  };
  q.periodRect = [](CCutTechAnalysis* p) { return p->GetPeriodRect(); };
  q.inverseRate = [](CCutTechAnalysis* p) { return (int)p->IsFanHuiLv(); };
  q.currentBar = [](CCutTechAnalysis* p) { return p->GetCursorPos(); };
  // The main bars are not an overlay, hence one less; an empty array still gives 0.
  q.overlayCount = [](CCutTechAnalysis* p) { return (int)std::max<INT_PTR>(0, p->m_ayData.GetSize() - 1); };
  q.memos = [](CCutTechAnalysis* p, long date) {
    std::vector<CString> out;
    // Memos are filed by day, so on a minute chart all bars of one day show the same memos.
    const long day = DayOfKey(date);
    CArray<ZetInfoIndex*, ZetInfoIndex*>* memos = p->GetMemoInfoData();
    for (INT_PTR i = 0; i < memos->GetSize(); ++i)
      if (ZetInfoIndex* m = memos->GetAt(i); m != nullptr && (long)m->m_lDate == day)
        out.emplace_back(CString(m->m_szSubject, (int)strnlen(m->m_szSubject, sizeof m->m_szSubject)));
    return out;
  };
  q.moveCost = [](CCutTechAnalysis*) -> CGraphics::MoveCostConfig* { return &CCutTechAnalysis::GetMoveCostConfig(); };
  q.capital = [](CCutTechAnalysis* p) -> double {
    AnalisysObjData* d = p->GetMainData();
    if (d == nullptr) return 0;
    HisFinanceData* his = CStockManager::GetFinaceData(&d->m_ciCode, -1);
    if (his == nullptr) return 0;
    const double v = reinterpret_cast<const CKqFinanceData*>(his)->CAPITAL(&d->m_ciCode).m_dData;
    // INT32_MIN is taken as no value. It and anything up to 0.0001 come back as 0, so callers have
    // a single case for unknown capital.
    return v == (double)INT32_MIN || v <= 0.0001 ? 0 : v;
  };
  q.infoTitles = [](CCutTechAnalysis* p, int bar) {
    std::vector<CString> out;
    for (InfoIndex* item : InfoItemsOf(p, bar))
      out.emplace_back(CString(item->m_szTitle, (int)strnlen(item->m_szTitle, sizeof item->m_szTitle)));
    return out;
  };
  q.infoIndex = [](CCutTechAnalysis* p, int bar) -> InfoIndex* {
    const std::vector<InfoIndex*> items = InfoItemsOf(p, bar);
    // With several items on one day the first in group order wins.
    return items.empty() ? nullptr : items.front();
  };
}

void CCutTechAnalysis::Default() {
  // The static makes the first page built install the answers, and later pages skip it.
  static const bool installed = (InstallPageAnswers(), true);
  (void)installed;
  m_dMaxPercent = 50.0;
  m_dMinPercent = -50.0;
  m_nZoom = -1;
  // For both the zoom and the cursor -1 means not set, as 0 is a real level and a real bar.
  m_nCursor = -1;
  m_nHistoryGate = 0;
  m_nCleared = 0;
  m_nShowTitle = 1;
  m_pCurrent = m_pRTarget = m_pDefTarget = nullptr;
  m_nRequested = m_nReload = 0;
  m_nChangeMark = -1;
  m_nKeptMinus1 = m_nHorzLine = -1;
  m_nPriceDecimal = 2;
  m_nPriceUnit = 1000;
  m_nBarsComplete = 0;
  m_rcTips = RECT{0, 0, 0, 0};
  m_nFigureCount = 0;
  m_nInfoState = 0;
  // These pointers are cleared without freeing, so this may run only on a page that does not own
  // anything yet.
  m_pInfoData = nullptr;
  m_pMarkPool = nullptr;
  m_pSelectList = nullptr;
  m_reqDay = ReqDayData{};
  SetKqHelpID("[技术分析]");
  m_cFinance = m_cInverseRate = m_cIndexOverlay = 0;
  m_fScale[0] = m_fScale[1] = 1.0f;
}

BOOL CCutTechAnalysis::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CCutTechAnalysis)); }

// The order matters: panes first, then the base's objects, then the bars the figures were given.
// The pointers are cleared at the end so that nothing on the page still refers to what was freed.
void CCutTechAnalysis::Delete() {
  // The editor works on one chart and keeps no other: any chart going closes it.
  if (s_pDataEditor != nullptr && ::IsWindow(s_pDataEditor->GetSafeHwnd()))
    s_pDataEditor->SendMessage(JW_USER_COMPILEDATA, 0, 0);
  for (INT_PTR i = 0; i < m_ayPane.GetSize(); ++i) {
    CDragObjManager* pane = m_ayPane[i];
        // The pane is taken out of the object list before it is deleted, so the base teardown
        // finds no dead pointer there. Counting down keeps the index right after RemoveAt.
        for (INT_PTR j = m_ayObj.GetSize() - 1; j >= 0; --j)
      if (m_ayObj[j] == pane) m_ayObj.RemoveAt(j);
    delete pane;
  }
  m_ayPane.RemoveAll();
  CCutBase::Delete();
  // The bars go after the base teardown because the figures hold pointers to them.
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) delete m_ayData[i];
  m_ayData.RemoveAll();
  m_pMainData = nullptr;
  DeleteZoomList();
  delete m_pMarkPool;
  m_pMarkPool = nullptr;
  delete m_pInfoData;
  m_pInfoData = nullptr;
  kline::ForgetIssued(this);
  m_pKLine = m_pBottom = m_pCurrent = m_pRTarget = m_pDefTarget = nullptr;
  m_nFigureCount = 0;
}

// A period of -1 keeps the current one and only passes the stock on. With a null stock and no
// reload pending, SetStockInfo sees the same stock and returns early, so callers that need the
// bars dropped for a new period must pass a reload.
int CCutTechAnalysis::SetAnaPeriod(int period, StockUserInfo* stock, CKqView* view, int reload) {
  m_nChangeMark = -1;
  // A reload already waiting is kept; a later call with 0 cannot cancel it.
  if (m_nReload == 0) m_nReload = reload;
  if (period != -1) {
    m_nPeriod = period;
    if (view != nullptr) view->SetPeriod((short)period);
    m_strPeriodName = klinepage::PeriodName(period);
    if (period == 9) {
      const ZetSettingProperty* n = GetZetPublicData()->GetSettingProperty((short)26170);
      const int days = n != nullptr ? atoi(n->m_strValue) : 0;
      // The number of days comes from the setting's text. A missing, unreadable or non-positive
      // setting gives 10.
      m_strPeriodName.Format("%d日线", days > 0 ? days : 10);
    }
    m_nVolumeDivisor = 1;
  }
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    f->SetAnaPeriod(m_strPeriodName);
    if (f->IsVol()) f->SetDivide(m_nVolumeDivisor, 0, 0);
  }
  return SetStockInfo(stock != nullptr ? stock : m_pStock);
}

// Moves the page to another stock in fixed steps: save the old drawn lines, copy the stock, empty
// the bars and figures, reset the view state, then zoom. A null stock changes nothing but the cost
// validity flag.
int CCutTechAnalysis::SetStockInfo(const StockUserInfo* stock) {
  if (auto* cost = CDrawTechKLine::GetPageQuery().moveCost ? CDrawTechKLine::GetPageQuery().moveCost(this) : nullptr)
    cost->m_bValid = 0;
  if (stock == nullptr) return 0;
  CKqView* view = m_pParentView;
  // The same code and name without a pending reload only updates the view's stock; bars, cursor
  // and zoom stay.
  if (m_nReload == 0 && m_pStock != nullptr &&
      std::memcmp(&m_pStock->m_stockCode, &stock->m_stockCode, sizeof(CodeInfo)) == 0 &&
      std::strncmp(m_pStock->m_stockName, stock->m_stockName, sizeof m_pStock->m_stockName) == 0) {
    if (view != nullptr) view->SetAtTimeStock(stock);
    return 0;
  }
  CKqBaseMainFrame* frame = GetMainWnd(view);
  if (frame != nullptr) frame->ShowHisChart();
  AddStockBufToWnd();
  if (IsHaveAddStock()) AddStockWndToBuf(stock);

  // The lines of the stock being left go to its file before the figure drops them: loaded
  // lines may have been moved, and new ones exist only here.
  if (m_pKLine != nullptr && m_pStock != nullptr && m_pStock != stock &&
      (m_pKLine->m_bDrawLineLoaded || !m_pKLine->m_lsDrawObj.IsEmpty()))
    m_pKLine->SaveDrawLine(m_pStock, 1);
  if (m_pStock == nullptr) m_pStock = new StockUserInfo;
  // SetAnaPeriod may pass the page's own stock, and then there is nothing to copy.
  if (m_pStock != stock) *m_pStock = *stock;
  // A reload resets the overlays as well, while a plain change of stock resets the main bars only.
  // Clearing the flag lets the early return above work again next time.
  if (m_nReload != 0) {
    for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) m_ayData[i]->SetNULL();
    m_nReload = 0;
  }
  if (m_pMainData != nullptr) {
    m_pMainData->SetNULL();
    m_pMainData->m_ciCode = stock->m_stockCode;
  }
  m_nRequested = 0;

  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    // The same test the refresh uses to pick figures fed from the main bars. An empty record makes
    // them let go of the old bars, which were just reset.
    if (f->IsStatus(0)) {
      OnUpdateRecord none{0, 0, 0, nullptr};
      f->OnUpdate(&none, nullptr, 0);
    }
    f->SetMainTitle("");
  }
  // Must stay behind the save above, or the old stock's lines would be gone before they reach its
  // file.
  if (m_pKLine != nullptr && view != nullptr) m_pKLine->DrawObjOperate(view, DrawDeleteAll, 1);
  if (m_pKLine != nullptr) m_pKLine->m_bDrawLineLoaded = 0;
  if (view != nullptr) {
    view->SetAtTimeStock(m_pStock);
    view->SynchronizationStock(m_pStock);
  }
  // Without a main frame the stock is set and the bars are empty, but decimals, cursor, zoom and
  // request fields keep their old values.
  if (frame == nullptr) return 0;
  m_nPriceDecimal = CStockManager::GetStockPriceDecimal(&m_pStock->m_stockCode);
  m_nPriceUnit = (int32_t)CStockManager::GetStockPriceUnit(&m_pStock->m_stockCode);
  // The figures divide prices by the unit, so zero or less falls back to the default 1000.
  if (m_nPriceUnit <= 0) m_nPriceUnit = 1000;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    // Volume uses its own divisor; the other figures use the price unit. With unit 1000 and two
    // decimals a raw 12340 stands for 12.34.
    if (f->IsVol()) f->SetDivide(m_nVolumeDivisor, 0, 0);
    else f->SetDivide(m_nPriceUnit, m_nPriceDecimal, 1);
  }
  CCutBase::Active(0);
  m_nActive = 0;
  ShowBox(0, CRect(0, 0, 0, 0));
  m_nCursor = -1;
  m_nChangeMark = -1;
  // The state is negative while the key is down, so holding Shift carries zoom and scale over to
  // the new stock.
  if (::GetKeyState(VK_SHIFT) >= 0) {
    m_nZoom = -1;
    m_fScale[0] = m_fScale[1] = 1.0f;
  }
  m_nInfoState = 0;
  // The items were the old instrument's.
  delete m_pInfoData;
  m_pInfoData = nullptr;
  delete m_pMarkPool;
  m_pMarkPool = nullptr;
  // Begin position, history gate and disk-bar count of the request parameters.
  m_reqDay.m_nDiskCount = 0;
  m_reqDay.m_lBeginPosition = 0;
  m_nHistoryGate = 0;
  if (CDrawTechKLine* net = GetPKObj(kNetValueId)) net->ShowObject(IsNetValue(), nullptr);
  // Comes last, once cursor, zoom and request fields are reset; its result is what the caller
  // gets.
  return ZoomInOut(0, view, 1);
}

void CCutTechAnalysis::Active(int active) {
  if (active) {
    CCutBase::Active(active + 1);
    // An active page without a cursor has no point to describe, so the view's box is hidden.
    if (m_nCursor < 0 && m_pParentView != nullptr) m_pParentView->ShowBox(0);
  } else {
    m_nCursor = -1;
    CCutBase::Active(0);
    ShowBox(0, CRect(0, 0, 0, 0));
  }
}

void CCutTechAnalysis::ShowTitle(int show) { m_nShowTitle = show; }

int CCutTechAnalysis::IsSelfData(DataHead* head, StockUserInfo*) {
  if (head == nullptr) return 0;
  // The stock argument is ignored. The packet is tried against the code of each set of bars, so
  // answers for an overlay are accepted like those for the main stock.
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) {
    StockUserInfo probe;
    probe.m_stockCode = m_ayData[i]->m_ciCode;
    if (CKqBase::IsSelfData(head, &probe)) return 1;
  }
  return 0;
}

int CCutTechAnalysis::GetDataByPoint(UINT flags, CPoint point, DataOfCurrentPoint* data) {
  return CCutBase::GetDataByPoint(flags, point, data);
}

int CCutTechAnalysis::GetInterzoneData(InterzoneData* data) {
  if (m_pRTarget != nullptr && m_pRTarget->IsShow()) return m_pRTarget->GetInterzoneData(data);
  return 0;
}

int CCutTechAnalysis::DrawObjOperate(CKqView* view, DrawOperate op, int n) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->IsShow())
      if (int r = m_ayFigure[i]->DrawObjOperate(view, op, n)) return r;
  return 0;
}

void CCutTechAnalysis::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  // The message numbered one below the update message is treated the same way.
  if ((msg == JW_USER_UPDATEDATA || msg + 1 == JW_USER_UPDATEDATA) && m_pMainData != nullptr) {
    // The main bars are rebuilt first because the overlays below are aligned with them.
    UpExpressData(m_pMainData, view, 1, 0, nullptr);
    for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
      ExRightAndMakePeriodData(m_ayData[i], view, 0);
      AlignOverlay(m_ayData[i]);
    }
    // The inversion comes after rebuilding and aligning and before the figures are fed, so they
    // receive the inverted values.
    if (m_cInverseRate) {
      for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) InverseBars(m_ayData[i]);
      MainBarsToSource();
    }
    for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
      CDrawTechKLine* f = m_ayFigure[i];
      // Figures that fail this test are not given the main bars; overlay figures get their own
      // bars in the next loop.
      if (!f->IsStatus(0)) continue;
      OnUpdateRecord load{0, m_pMainData->m_nDayCount, 0, m_pMainData->m_pDay};
      f->OnUpdate(&load, view, 0);
    }
    for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
      AnalisysObjData* d = m_ayData[i];
      if (d->m_pPKLine != nullptr) {
        OnUpdateRecord load{0, d->m_nDayCount, 0, d->m_pDay};
        d->m_pPKLine->OnUpdate(&load, view, 0);
      }
    }
  }
  // Runs for any message, and after the figures have their new bars when the data was updated.
  CCutBase::Refresh(view, msg, lParam);
}

int CCutTechAnalysis::IsNetValue() {
  if (m_pStock == nullptr) return 0;
  const uint16_t t = (uint16_t)m_pStock->m_stockCode.m_marketType;
  // The top hex digit must be 1 and the lowest 4 or 8: 0x1104 and 0x1108 qualify, 0x1101 and
  // 0x2104 do not.
  return (t & 0xF000) == 0x1000 && ((t & 0xF) == 4 || (t & 0xF) == 8);
}

int CCutTechAnalysis::IsPlace() {
  if (m_pStock == nullptr) return 0;
  const uint16_t t = (uint16_t)m_pStock->m_stockCode.m_marketType;
  return (t & 0xF000) == 0x1000 && (t & 0xF) == 3;
}

int CCutTechAnalysis::GetSmallFenshiDate() {
  if (m_pMainData == nullptr || m_pMainData->m_nDayCount <= 0 || m_pMainData->m_pDay == nullptr) {
    const CTime now = CTime::GetCurrentTime();
    // Without bars today stands in, packed as YYYYMMDD: 5 March 2024 gives 20240305.
    return now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
  }
  // Asking for the date also sets the cursor: with none shown it moves to the last bar and stays
  // there.
  if (m_nCursor == -1) m_nCursor = m_pMainData->m_nDayCount - 1;
  // A cursor beyond the bars, as after a shorter load, reads the last bar instead.
  const int bar = m_nCursor < m_pMainData->m_nDayCount ? m_nCursor : m_pMainData->m_nDayCount - 1;
  return (int)m_pMainData->m_pDay[bar].m_lDate;
}

// The archive: the style byte, the period and its name, the zoom, then the panes with each
// figure's indicator name, expression type and id.
void CCutTechAnalysis::Serialize(CArchive& ar) {
  // The base part comes first in both directions. The fields below have no tags, so storing and
  // loading must keep the same order and widths.
  CCutBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (BYTE)m_cStyleByte;
    ar << (int32_t)m_nPeriod;
    ar << m_strPeriodName;
    ar << (int32_t)m_nZoom;
    ar << (int32_t)m_ayPane.GetSize();
    for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p) {
      CDragObjManager* pane = m_ayPane[p];
      ar << (int32_t)pane->GetCount();
      for (int i = 0; i < pane->GetCount(); ++i) {
        auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)i));
        CTechAnalysisObj* tech = f != nullptr ? f->GetTechAnaObj() : nullptr;
        if (tech == nullptr) {
          // A figure without an indicator is written as a lone 0, so the number of rows still
          // agrees with the count before them.
          ar << (int32_t)0;
          continue;
        }
        ar << (int32_t)1;
        ar << tech->GetName();
        // Only the low byte of the style is stored; loading uses it with the name to look up the
        // expression.
        ar << (int32_t)(tech->GetNameProperty()->m_wStyle & 0xFF);
        ar << (int32_t)f->GetID();
      }
    }
    return;
  }

  BYTE style = 0;
  int32_t period = 6, zoom = -1, panes = 0;
  CString periodName;
  ar >> style >> period >> periodName >> zoom;
  ar >> panes;
  // Read the whole layout before touching the page, so a damaged archive leaves it as it was.
  struct Row {
    int32_t has = 0;
    CString name;
    int32_t type = 0;
    int32_t id = 0;
  };
  std::vector<std::vector<Row>> layout;
  // What the file still holds, plus what the archive may have read ahead into its buffer.
  auto remaining = [&ar]() -> ULONGLONG {
    CFile* file = ar.GetFile();
    return file != nullptr ? file->GetLength() - file->GetPosition() + kArchiveReadAhead : 0;
  };
  // Each pane takes at least the four bytes of its own count. With 4 bytes left in the file plus
  // 4096 of read-ahead, more than 1025 panes is refused.
  if (panes < 0 || (ULONGLONG)panes * 4 > remaining()) AfxThrowArchiveException(CArchiveException::badIndex);
  for (int32_t p = 0; p < panes; ++p) {
    int32_t count = 0;
    ar >> count;
    // Checked before the rows are allocated, so a damaged count cannot ask for a huge block.
    if (count < 0 || (ULONGLONG)count * kFigureRowMin > remaining())
      AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<Row> rows((size_t)count);
    for (Row& r : rows) {
      ar >> r.has;
      // A row flagged other than 1 has no name, type or id behind it.
      if (r.has != 1) continue;
      ar >> r.name >> r.type >> r.id;
    }
    layout.push_back(std::move(rows));
  }

  // Reading is finished here; from this point on the page itself is changed.
  m_cStyleByte = style;
  m_nPeriod = period;
  m_strPeriodName = periodName;
  m_nZoom = zoom;
  if (m_pMainData == nullptr) {
    m_pMainData = new AnalisysObjData(this, 0, m_pStock != nullptr ? &m_pStock->m_stockCode : nullptr);
    m_ayData.Add(m_pMainData);
  }
  DeleteAllAddPKLine();
  while (m_ayFigure.GetSize() > 0) {
    const INT_PTR before = m_ayFigure.GetSize();
    DeleteDrag((long)m_ayFigure[0]->GetID(), 2);
    // DeleteDrag is expected to shrink the array; if it removes nothing, the loop ends instead of
    // running forever.
    if (m_ayFigure.GetSize() == before) break;
  }
  // These pointed at figures just removed and are set again while the rows are rebuilt.
  m_pKLine = m_pBottom = nullptr;
  CDrawTechKLine* last = nullptr;
  for (size_t p = 0; p < layout.size(); ++p) {
    CDrawTechKLine* first = nullptr;
    for (const Row& r : layout[p]) {
      if (r.has != 1) continue;
      CExpression* expr = GetZetPublicData()->GetExpress(r.name, r.type);
      // The fourth argument is 0 for the last pane and 1 for those above it, as the constructor
      // does for its MACD pane.
      CDrawTechKLine* f = AddKLine(r.name, m_pMainData, (DWORD)r.id, p + 1 < layout.size() ? 1 : 0, 1, 0, expr);
      if (f == nullptr) continue;
      last = f;
      // The id decides. The name serves only while no K-line has been found, for rows stored under
      // another id.
      if (f->GetID() == kKLineId || (m_pKLine == nullptr && r.name.CompareNoCase("KLINE") == 0)) {
        m_pKLine = f;
        m_pMainData->m_pPKLine = f;
      }
      if (r.name == "净值") f->ShowObject(IsNetValue(), nullptr);
      if (first == nullptr) {
        // The first figure made in a pane is its anchor, and the later ones are arranged into it.
        first = f;
      } else {
        f->SetSingle(true);
        ResetArrange((long)f->GetID(), (long)first->GetID(), 0);
      }
    }
    if (p + 1 == layout.size() && first != nullptr) {
      m_pBottom = first;
      SetActive(first);
    }
  }
  // A layout without a K-line falls back on the last figure made; with no figures at all both
  // pointers stay null.
  if (m_pKLine == nullptr) m_pKLine = last;
  if (m_pBottom == nullptr) m_pBottom = last;
  ResetFirstMarks();
  m_nActive = 0;
  // The view gets the new figures before they are sized and zoomed below.
  if (m_pParentView != nullptr) AddObjToView(m_pParentView, 1);
  ReSize(m_rect, m_pParentView, 0);
  ZoomInOut(0, m_pParentView, 1);
}
