// The interval statistics dialog: its two forms' data, the tick request and its answers.
#include "dialogs/statistics/AreaStatisticsDlg.h"

#include <AnalisysObjData.h>
#include <CutTechAnalysis.h>
#include <KqView.h>
#include <CommunicationDllConnect.h>
#include <DrawTechKLine.h>
#include <FinanceData.h>
#include <KqBase.h>
#include <KqBourseInfo.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <QuoteRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <cstdlib>
#include <cstring>

#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommDispatch.h"

namespace {

// Shows statistics for an interval in one of two forms, chosen by the constructor used. The bar
// form reads the K-line data it was given; the tick form asks the server for ticks and takes them
// in TakeAnswer. Both end in Compute, which gathers the input and stores the result in m_bar or
// m_tick for drawing. SetInterval has to come before DoModal, because OnInitDialog already
// computes. The address id in m_nKey ties an answer to the dialog that asked, and lasts from
// constructor to destructor.
constexpr uint16_t kAskTicks = 0x0601, kTicksMore = 0x0602, kTicksOther = 0x0607;
constexpr size_t kHead = 16, kLongTick = 96;

// Copies the bytes because fields in a packet need not be aligned for their type. The caller
// checks the length first.
template <typename T>
T At(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The vector must already reach past offset plus the size of T; nothing is grown here.
template <typename T>
void Put(std::vector<char>& r, size_t offset, T v) {
  std::memcpy(r.data() + offset, &v, sizeof v);
}

// The clock time as one number: 9:30 gives 930.
int HHMM(const CTime& t) { return t.GetHour() * 100 + t.GetMinute(); }

uint32_t PickerDate(CDateTimeCtrl& picker) {
  CTime t;
  if (picker.GetTime(t) != GDT_VALID) return 0;
  return (uint32_t)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay());
}

// Undoes PickerDate: 20240305 splits into 2024, 3 and 5, at midnight.
CTime DateTime(uint32_t yyyymmdd) {
  return CTime((int)(yyyymmdd / 10000), (int)(yyyymmdd / 100 % 100), (int)(yyyymmdd % 100), 0, 0, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAreaStatisticsDlg, CZetBaseDialog)
  ON_WM_PAINT()
  ON_NOTIFY(DTN_DATETIMECHANGE, CAreaStatisticsDlg::kStartPicker, &CAreaStatisticsDlg::OnStartChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, CAreaStatisticsDlg::kEndPicker, &CAreaStatisticsDlg::OnEndChange)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CAreaStatisticsDlg::OnNotifyMessage)
  ON_BN_CLICKED(CAreaStatisticsDlg::kPhaseRank, &CAreaStatisticsDlg::OnPhaseRank)
END_MESSAGE_MAP()

CAreaStatisticsDlg::CAreaStatisticsDlg(const StockUserInfo* stock, AnalisysObjData* data, int dayBars, CWnd* parent)
    : CZetBaseDialog(kBarTemplate, parent), m_nTemplate(kBarTemplate), m_pData(data), m_bDayBars(dayBars) {
  if (stock) {
    // The dialog owns this copy and deletes it in the destructor. The bar data, by contrast, is
    // borrowed and must outlive the dialog.
    m_pStock = new StockUserInfo;
    m_pStock->Copy(stock);
  }
  m_nKey = DqtAddressToId(this);
  RegisterNotifyWindow(this);
}

// The unnamed pointer is not read; it sets this constructor apart from the one for bars.
CAreaStatisticsDlg::CAreaStatisticsDlg(const StockUserInfo* stock, void*, CWnd* parent)
    : CZetBaseDialog(kTickTemplate, parent), m_nTemplate(kTickTemplate) {
  if (stock) {
    m_pStock = new StockUserInfo;
    m_pStock->Copy(stock);
    const short type = stock->m_stockCode.m_marketType;
    // The class's last minute position counts from 0: one more is its day's trading minutes.
    if (const StockType* kind = CStockManager::GetStockType(type)) m_nTradingMinutes = kind->m_lastPos + 1;
    // Position 0 gives the opening time and the position after the last minute the close, so
    // m_nTradingMinutes has to be set first. When a lookup fails, the member keeps its initial
    // value.
    CTime open, close;
    if (CKqBourseInfo::GetTimer(open, type, 0, 0, 0)) m_nOpenHHMM = HHMM(open);
    if (CKqBourseInfo::GetTimer(close, type, m_nTradingMinutes, 0, 0)) m_nCloseHHMM = HHMM(close);
  }
  // 500 holds unless setting 26177 exists; a setting that is not a number reads as 0.
  m_nThreshold = 500;
  if (CPublicData* data = GetZetPublicData())
    if (ZetSettingProperty* p = data->GetSettingProperty(26177)) m_nThreshold = std::atoi(p->m_strValue);
  m_nKey = DqtAddressToId(this);
  RegisterNotifyWindow(this);
}

// The window is unregistered before anything is freed, so that no answer is delivered to a
// half-destroyed dialog.
CAreaStatisticsDlg::~CAreaStatisticsDlg() {
  UnregisterNotifyWindow(this);
  DqtReleaseAddressId(m_nKey);
  ClearTicks();
  delete m_pStock;
}

void CAreaStatisticsDlg::ClearTicks() {
  // TakeAnswer allocates the items as char arrays, so they must be deleted as such and not as
  // StockTick.
  for (StockTick* t : m_ayTicks) delete[] reinterpret_cast<char*>(t);
  m_ayTicks.clear();
}

// In the tick form the first two reserved fields carry the start and end as HHMM numbers, not
// dates.
void CAreaStatisticsDlg::SetInterval(const InterzoneData& range) {
  if (m_nTemplate == kBarTemplate) {
    m_lStartDate = (uint32_t)range.m_lBeginDate;
    m_lEndDate = (uint32_t)range.m_lEndDate;
  } else {
    m_nStartHHMM = range.m_lReserved[0];
    m_nEndHHMM = range.m_lReserved[1];
  }
}

void CAreaStatisticsDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // The pickers are attached in the bar form alone.
  if (m_nTemplate == kBarTemplate) {
    DDX_Control(pDX, kStartPicker, m_start);
    DDX_Control(pDX, kEndPicker, m_end);
  }
}

BOOL CAreaStatisticsDlg::PreTranslateMessage(MSG* pMsg) {
  // Swallows Escape and Enter, which would otherwise close the dialog through the default cancel
  // and OK handling.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

// Builds the 36-byte request: type at 0, packet index at 2, this dialog's key at 4, the stock's
// private key at 8 and its full code at 20. TakeAnswer looks for the same key at offset 4 of the
// answer. Without a stock both code fields stay zero.
std::vector<char> CAreaStatisticsDlg::BuildTickRequest(unsigned char packetIndex) const {
  std::vector<char> r(36, 0);
  Put<uint16_t>(r, 0, kAskTicks);
  r[2] = (char)packetIndex;
  Put<uint32_t>(r, 4, m_nKey);
  if (m_pStock) {
    KqPrivateKey key;
    key = m_pStock->m_stockCode;
    std::memcpy(r.data() + 8, &key, 8);
    std::memcpy(r.data() + 20, &m_pStock->m_stockCode, 8);
  }
  Put<uint16_t>(r, 16, 0xFFF0);
  Put<uint16_t>(r, 28, 0xFFFF);
  return r;
}

BOOL CAreaStatisticsDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_pStock) {
    // The name field may be filled to its end without a terminator, so its length is bounded by
    // the field's size.
    CString name(m_pStock->m_stockName, (int)strnlen(m_pStock->m_stockName, sizeof m_pStock->m_stockName));
    name.TrimRight();
    SetWindowText(name + " 区间统计");
  }
  // The values are drawn into the statics' places by the dialog itself: the empty statics
  // would paint over them.
  for (int id = kFirstValue; id <= kPie; ++id)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (m_nTemplate == kBarTemplate) {
    m_start.SetFormat("yyyy年MM月dd日");
    m_end.SetFormat("yyyy年MM月dd日");
    // Day bars use the pickers and hide the date texts; other bars do the reverse.
    for (int id : m_bDayBars ? std::vector<int>{kStartText, kEndText} : std::vector<int>{kStartPicker, kEndPicker})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    m_bPickersFilled = 0;
  } else if (m_pStock) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      // The ticks arrive later through the notify window, so the Compute below runs without them
      // and TakeAnswer computes again.
      std::vector<char> r = BuildTickRequest(GetPacketIndex(1));
      frame->SendUnit(r.data(), (int)r.size(), 0, IsMarket(m_pStock->m_stockCode.m_marketType, 0x2000) ? 5 : 1);
    }
  }
  Compute();
  return TRUE;
}

// Checks the length before each read past the head, then replaces the held ticks and recomputes.
// An answer with another key, too few bytes or no records returns 0 and leaves the ticks alone.
LRESULT CAreaStatisticsDlg::TakeAnswer(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < kHead) return 0;
  const BYTE* p = rec->m_pData;
  const size_t length = rec->m_nReceived;
  if (At<uint32_t>(p, 4) != m_nKey) return 0;
  const uint16_t type = At<uint16_t>(p, 0);
  size_t first = 0, size = 0;
  int32_t count = 0;
  if (type == kAskTicks) {
    if (length < 20) return 0;
    count = At<int32_t>(p, 16);
    first = 20;
    size = sizeof(StockTick);
  } else if (type == kTicksMore || type == kTicksOther) {
    if (length < 28) return 0;
    // A non-zero value here drops the held ticks and recomputes with none.
    if (At<int32_t>(p, 20) != 0) {
      ClearTicks();
      Compute();
      Invalidate();
      return 0;
    }
    count = At<int32_t>(p, 24);
    first = 28;
    size = kLongTick;
  } else {
    return 1;
  }
  if (count < 1) return 0;
  // The count the server claims, bounded by the records the answer really holds.
  const size_t held = (length - first) / size;
  // A long-form answer of 220 bytes has room for (220 - 28) / 96 = 2 records, so a claimed 5
  // becomes 2.
  if ((size_t)count > held) count = (int32_t)held;
  // Each accepted answer replaces the ticks before it; they are not added up.
  ClearTicks();
  for (int32_t i = 0; i < count; ++i) {
    char* item = new char[size];
    std::memcpy(item, p + first + (size_t)i * size, size);
    m_ayTicks.push_back(reinterpret_cast<StockTick*>(item));
  }
  Compute();
  if (GetSafeHwnd()) Invalidate();
  return 1;
}

kr::quote::stats::PriceRule CAreaStatisticsDlg::Rule() const {
  kr::quote::stats::PriceRule rule;
  if (!m_pStock) return rule;
  const CodeInfo* code = &m_pStock->m_stockCode;
  rule.unit = CStockManager::GetStockPriceUnit(code);
  rule.decimals = CStockManager::GetStockPriceDecimal(code);
  rule.hand = CStockManager::GetStockHand(code, (short)0);
  // A lot size of zero or less is unusable, so 100 shares stand in.
  if (rule.hand <= 0) rule.hand = 100;
  rule.marketType = code->m_marketType;
  return rule;
}

// Safe to call without a window: the parts that touch controls test for one. The bar form returns
// before the tick part.
void CAreaStatisticsDlg::Compute() {
  ++m_nComputed;
  if (m_nTemplate == kBarTemplate) {
    kr::quote::stats::BarInput in;
    if (m_pData) {
      in.bars = m_pData->GetDay();
      in.count = m_pData->GetDayCount();
    }
    // For day bars the pickers decide the interval. Other bars keep the dates from SetInterval,
    // since theirs are packed differently.
    if (m_bDayBars && in.count > 0 && GetSafeHwnd() && m_start.GetSafeHwnd()) {
      // Filled once, from SetInterval's dates or else from the first and last bar. Later calls go
      // straight to reading the pickers, so the user's choice is not overwritten.
      if (!m_bPickersFilled) {
        m_bPickersFilled = 1;
        const uint32_t from = m_lStartDate ? m_lStartDate : (uint32_t)in.bars[0].m_lDate;
        const uint32_t to = m_lEndDate ? m_lEndDate : (uint32_t)in.bars[in.count - 1].m_lDate;
        const CTime start = DateTime(from), end = DateTime(to);
        m_start.SetTime(&start);
        m_end.SetTime(&end);
      }
      m_lStartDate = PickerDate(m_start);
      m_lEndDate = PickerDate(m_end);
    }
    in.startDate = m_lStartDate;
    in.endDate = m_lEndDate;
    in.dayBars = m_bDayBars != 0;
    if (m_pStock)
      if (HisFinanceData* held = CStockManager::GetFinaceData(&m_pStock->m_stockCode, -1)) {
        CKqFinanceData finance;
        static_assert(sizeof finance == sizeof *held);
        // The held record is copied byte for byte into the class that offers CAPITAL; the size
        // check above stops the build if the two layouts drift apart in size.
        std::memcpy((void*)&finance, held, sizeof finance);
        in.hasFinance = true;
        in.capital = finance.CAPITAL(&m_pStock->m_stockCode).m_dData;
      }
    m_bar = kr::quote::stats::ComputeBarValues(in, Rule());
    if (GetSafeHwnd())
      if (CWnd* w = GetDlgItem(kBarCount)) w->SetWindowText(m_bar.shown ? m_bar.countText : CString());
    return;
  }
  kr::quote::stats::TickInput in;
  // The calculation takes one contiguous array, while the held items are separate blocks of either
  // record size. Copying takes the StockTick at the start of each.
  std::vector<StockTick> ticks;
  ticks.reserve(m_ayTicks.size());
  for (const StockTick* t : m_ayTicks) ticks.push_back(*t);
  in.ticks = ticks.data();
  in.count = (int)ticks.size();
  in.startHHMM = m_nStartHHMM;
  in.endHHMM = m_nEndHHMM;
  in.openHHMM = m_nOpenHHMM;
  in.closeHHMM = m_nCloseHHMM;
  in.tradingMinutes = m_nTradingMinutes;
  in.threshold = m_nThreshold;
  const CTime now = CTime::GetCurrentTime();
  // The tick input gets today's month and day from the local clock.
  in.month = now.GetMonth();
  in.day = now.GetDay();
  in.hongKong = m_pStock && IsMarket(m_pStock->m_stockCode.m_marketType, 0x2000);
  m_tick = kr::quote::stats::ComputeTickValues(in, Rule());
}

void CAreaStatisticsDlg::OnStartChange(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!m_pData || m_pData->GetDayCount() <= 0) return;
  const StockDay* b = m_pData->GetDay();
  // Keeps the start inside the data and not after the end. With a first bar of 20240102, a start
  // of 20231220 is moved to 20240102. The picker is corrected before Compute, which reads it
  // again.
  const uint32_t from = PickerDate(m_start), to = PickerDate(m_end), first = (uint32_t)b[0].m_lDate;
  if (to < from) { const CTime t = DateTime(to); m_start.SetTime(&t); }
  else if (from < first) { const CTime t = DateTime(first); m_start.SetTime(&t); }
  Compute();
  Invalidate();
}

void CAreaStatisticsDlg::OnEndChange(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!m_pData || m_pData->GetDayCount() <= 0) return;
  const StockDay* b = m_pData->GetDay();
  // The mirror of OnStartChange: an end before the start moves to the start, one after the last
  // bar moves to that bar.
  const uint32_t from = PickerDate(m_start), to = PickerDate(m_end);
  const uint32_t last = (uint32_t)b[m_pData->GetDayCount() - 1].m_lDate;
  if (to < from) { const CTime t = DateTime(from); m_end.SetTime(&t); }
  else if (to > last) { const CTime t = DateTime(last); m_end.SetTime(&t); }
  Compute();
  Invalidate();
}

void CAreaStatisticsDlg::OnPhaseRank() {
  if (m_nTemplate != kBarTemplate) return;
  // Lives on this stack; RunPhaseSort copies both times into its dialog before showing it.
  CTime range[2];
  if (m_bDayBars && m_start.GetSafeHwnd()) {
    m_start.GetTime(range[0]);
    m_end.GetTime(range[1]);
  } else {
    auto minuteDate = [](uint32_t v) {
      // Minute bars pack years since 1990, month, day, hour and minute: 3403051030 is 34 years on,
      // so 2024, with 03051030 left for 5 March, 10:30. The time of day is dropped.
      const uint32_t rest = v % 100000000u;
      return CTime(1990 + (int)(v / 100000000u), (int)(rest / 1000000), (int)(rest / 10000 % 100), 0, 0, 0);
    };
    range[0] = minuteDate(m_bar.startDate);
    range[1] = minuteDate(m_bar.endDate);
  }
  // Only marks the dialog as finished; the object lasts until this handler returns. The ranking
  // dialog therefore takes the main window as owner, not this closing one.
  EndDialog(IDCANCEL);
  kr::quote::ShellDialogArgs args;
  args.owner = AfxGetMainWnd();
  args.mode = 2;
  args.data = range;
  kr::quote::RunShellDialog(kr::quote::ShellDialog::PhaseSort, args);
}

int IsDayBarPeriod(int period) {
  // Periods 1 to 5 are not day bars and 6 to 8 are, which decides in the dialog between pickers
  // and date texts.
  if (period >= 1 && period <= 5) return 0;
  if (period >= 6 && period <= 8) return 1;
  return ::GetPrivateProfileIntA("多日线天数", "多周期类型", 0, nullptr) == 0 ? 1 : 0;
}

namespace {

// The K-line page's first bar set when the view shows a K-line page, else null.
AnalisysObjData* KLineData(CView* view, int& period) {
  auto* chart = dynamic_cast<CKqView*>(view);
  if (!chart || !(chart->IsType((CKqView::CutAtTimePageType)4) || chart->IsType((CKqView::CutAtTimePageType)5)))
    return nullptr;
  auto* page = dynamic_cast<CCutTechAnalysis*>(chart->GetPageObj(CKqView::ObjKLine));
  if (!page || page->GetAnalisysDataList()->GetSize() == 0) return nullptr;
  // Set only when data is returned, so the caller starts it at a value of its own.
  period = page->GetPeriod();
  // Still owned by the page, which must stay alive while the modal dialog uses it.
  return page->GetAnalisysDataList()->GetAt(0);
}

// Opens the bar form when the source view has K-line data and the tick form otherwise. The
// interval is set before DoModal in both cases, and without one the dialog starts from its own
// defaults.
int RunAreaStatistics(const kr::quote::ShellDialogArgs& args) {
  const auto* source = static_cast<const kr::quote::AreaStatisticsSource*>(args.data);
  int period = 0;
  AnalisysObjData* data = source ? KLineData(source->view, period) : nullptr;
  if (data) {
    CAreaStatisticsDlg dlg(args.stock, data, IsDayBarPeriod(period), args.owner);
    if (source->range) dlg.SetInterval(*source->range);
    return (int)dlg.DoModal();
  }
  CAreaStatisticsDlg dlg(args.stock, nullptr, args.owner);
  if (source && source->range) dlg.SetInterval(*source->range);
  return (int)dlg.DoModal();
}

// Enters the dialog in the shell's hook table at program start, the same way the phase sort dialog
// is entered.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::AreaStatistics] = &RunAreaStatistics;
  return true;
}();

}  // namespace
