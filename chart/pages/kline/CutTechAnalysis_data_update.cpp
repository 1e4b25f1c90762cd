// The K-line page's recompute after its bars changed: current bars rebuilt from the base
// bars (ex-rights and marks applied, period bars built), the formula engine fed, figures
// told; and the bar-time conversions of the time strip.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CutTechAnalysis.h"
#include "CutTechAnalysis_data.h"
#include "DrawTechKLine.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "MarketValue.h"
#include "PublicData.h"
#include "StockManager.h"
#include "ZetInfoIndex.h"
#include "datavault/KqDisk.h"
#include "evalcore/expression.h"

namespace kline {
// Set by the tick path when its push appended a base bar (CutTechAnalysis_ticks.cpp).
bool g_tickAppended = false;

// Every id is written on each call, with NAN where there is no figure, so values of an earlier
// instrument cannot linger in the source. An empty record counts as no record.
void FinanceToSource(CKqDataSource* src, const CodeInfo& code) {
  if (src == nullptr) return;
  const auto* record = reinterpret_cast<const CKqFinanceData*>(CStockManager::GetFinaceData(&code, -1));
  if (record != nullptr && record->IsEmpty()) record = nullptr;
  // This is -2 to the power 31, which a double holds exactly, so the equality test below is
  // reliable.
  constexpr double kMissing = -2147483648.0;
  auto value = [](const ZetDrawData& d) { return d.m_dData == kMissing ? NAN : d.m_dData; };
  src->SetCapital(record != nullptr ? value(record->CAPITAL(&code)) : NAN);
  for (int id : {11151, 11152, 11153, 11154, 11155, 11156, 11157, 11158, 11159})
    src->SetFinaceData(id, record != nullptr ? value(record->GetDataByID((unsigned)id)) : NAN);
  for (int id = 11172; id <= 11199; ++id)
    src->SetFinaceData(id, record != nullptr ? value(record->GetDataByID((unsigned)id)) : NAN);
}

// Packs the request into a 40-byte block: type at offset 0, units at 16, param at 20. ReqDayData
// must therefore stay within 20 bytes. The multiple is forced to 1 on a copy, so the grouping is
// left to the caller, whose param keeps its own multiple.
const KqDayDataRet* ReadStoredBars(CKqDisk* disk, const ReqDayData& param) {
  uint8_t ask[40] = {};
  const uint16_t type = 0x0414, units = 3;
  std::memcpy(ask, &type, 2);
  std::memcpy(ask + 16, &units, 2);
  std::memcpy(ask + 20, &param, sizeof param);
  ReqDayData base = param;
  base.m_nMultiple = 1;
  return disk->GetDayData(ask, &base, 1, 0);
}

// Installs a callback that reads another instrument's bars when a formula first asks for its code,
// in the page's period and volume scale. Nothing is read here.
void OtherInstrumentsToSource(CKqDataSource* src, const ReqDayData& request, int period, long volumeDivisor) {
  if (src == nullptr) return;
  ReqDayData base = request;
  short multiple = 1, unit = 0;
  // If the period is not resolved, the multiple and unit of the request stay in force.
  if (GetPeriodType(period, multiple, unit, nullptr)) {
    base.m_nMultiple = multiple;
    base.m_nPeriodUnit = unit;
  }
  if (volumeDivisor <= 0) volumeDivisor = 1;
  // The map is shared so that copies of the callback use one cache. Each call of this function
  // starts a new one, so the bars are read again after the next UpExpressData.
  auto read = std::make_shared<std::map<std::string, std::unique_ptr<kr::eval::Bars>>>();
  src->GetBars().otherInstrument = [read, base, period, volumeDivisor](const std::string& code) -> const kr::eval::Bars* {
    std::unique_ptr<kr::eval::Bars>& slot = (*read)[code];
    if (slot) return slot.get();
    // The empty set is stored before any lookup. An unknown code or a failed read thus yields
    // empty bars, never null, and is not tried again while this cache lives.
    slot = std::make_unique<kr::eval::Bars>();
    // The page's own market first, then any other: a code names one instrument there.
    const StockUserInfo* stock = CStockManager::GetStockUserInfo(code.c_str(), base.m_ciCode.m_marketType, 1, 0);
    if (stock == nullptr) stock = CStockManager::GetStockUserInfoEx(code.c_str(), 0, 1);
    CKqBaseMainFrame* frame = GetMainWnd(nullptr);
    CKqDisk* disk = frame != nullptr ? frame->GetZetDisk() : nullptr;
    if (stock == nullptr || disk == nullptr) return slot.get();
    ReqDayData param = base;
    param.m_ciCode = stock->m_stockCode;
    param.m_lBeginPosition = 0;
    param.m_nDayCount = 0;
    const KqDayDataRet* stored = ReadStoredBars(disk, param);
    if (stored == nullptr || stored->m_nSize <= 0 || stored->m_pData == nullptr) return slot.get();
    // The stored block is copied, not freed, and the grouping works on the copy. The block
    // returned by MakePeriodData is different: it must be released with FreeDayData.
    std::vector<StockDay> bars(stored->m_pData, stored->m_pData + stored->m_nSize);
    if (KqDayDataRet* made = disk->MakePeriodData(bars.data(), (int)bars.size(), &param, 0, 0)) {
      bars.assign(made->m_pData, made->m_pData + std::max(0, (int)made->m_nSize));
      CKqDisk::FreeDayData(made);
    }
    // Prices are whole numbers counted in this unit: 1234 with a unit of 100 becomes 12.34. A unit
    // of zero or less falls back to 1, which avoids a division by zero.
    long unitOfPrice = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    if (unitOfPrice <= 0) unitOfPrice = 1;
    kr::eval::Bars& b = *slot;
    b.period = period;
    b.Resize(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
      const StockDay& d = bars[i];
      b.date[i] = (int)d.m_lDate;
      b.open[i] = (double)d.m_lOpenPrice / unitOfPrice;
      b.high[i] = (double)d.m_lMaxPrice / unitOfPrice;
      b.low[i] = (double)d.m_lMinPrice / unitOfPrice;
      b.close[i] = (double)d.m_lClosePrice / unitOfPrice;
      b.amount[i] = (double)d.m_lMoney;
      b.vol[i] = (double)d.m_lTotal / volumeDivisor;
    }
    return slot.get();
  };
}
}  // namespace kline

namespace {

// Period 9 counts as a day period here even when its name says minutes; TimeToLongEx tests for
// that case first.
bool IsDayPeriod(int period) { return period >= 6 && period <= 9; }

CKqDisk* DiskOf(CKqView* view) {
  CKqBaseMainFrame* frame = GetMainWnd(view);
  return frame != nullptr ? frame->GetZetDisk() : nullptr;
}

// Both bits are cleared before one is set, so the source never carries the day and the other style
// together.
void RefreshPeriodStyle(CKqDataSource* src, int period) {
  src->RemoveStyle(1 | 2);
  src->AddStyle(IsDayPeriod(period) ? 1 : 2);
}

}  // namespace

// The source's 0x20000 bit is set by UpExpressData on a full recompute, so after the option
// changes the answer is only right once that has run.
int CCutTechAnalysis::IsLeftExrightDay() {
  CKqDataSource* src = GetJwDataSource();
  return IsDayPeriod(m_nPeriod) && GetZetPublicData()->IsStyle(0x40000 | 0x80000) && src != nullptr &&
                 src->IsStyle(0x20000)
             ? 1
             : 0;
}

// Counterpart of IsLeftExrightDay for the source's 0x40000 bit, which a full recompute chooses
// when the public data carries 0x80000 as well as 0x40000.
int CCutTechAnalysis::IsRightExrightDay() {
  CKqDataSource* src = GetJwDataSource();
  return IsDayPeriod(m_nPeriod) && GetZetPublicData()->IsStyle(0x40000 | 0x80000) && src != nullptr &&
                 src->IsStyle(0x40000)
             ? 1
             : 0;
}

// Works only for markets whose top four bits are 1: 0x1100 passes, 0x2100 does not. For others it
// returns before touching the list, the pool or the bars.
void CCutTechAnalysis::AddAllMark(InfoDataRet* items, StockDay* bars, int count) {
  StockUserInfo* stock = GetStock();
  if (stock == nullptr || (stock->m_stockCode.m_marketType & 0xF000) != 0x1000) return;
  if (items != nullptr) m_pInfoData = items;
  // The old pool goes with its chains: every bar is marked afresh below.
  delete m_pMarkPool;
  m_pMarkPool = new StockDayMarkPtrManager;
  for (int i = 0; bars != nullptr && i < count; ++i) {
    // An id from the deleted pool must not be looked up in the new one, so it is cleared before
    // the first Add call.
    bars[i].m_nMarkId = 0;
    AddInfoMark(bars[i]);
    AddChuQuanMark(bars[i]);
    AddMemoInfoMark(bars[i]);
    AddSelectMark(bars[i]);
  }
}

namespace {
// The chain of a bar, taken from the pool when it has none.
StockDayMarkPtr* ChainOf(StockDay& bar, StockDayMarkPtrManager* pool) {
  // Marks of different kinds share one chain per bar, each in its own slot, so an existing chain
  // is reused rather than replaced.
  if (StockDayMarkPtr* c = GetDayMark(bar)) return c;
  if (pool == nullptr) return nullptr;
  bar.m_nMarkId = pool->AddId();
  return GetDayMark(bar);
}
}  // namespace

// Searches the information list for the bar's date. The chain keeps a bare pointer to the item, so
// the bars must be marked again whenever m_pInfoData is replaced.
void CCutTechAnalysis::AddInfoMark(StockDay& bar) {
  if (m_pInfoData == nullptr || m_pMarkPool == nullptr) return;
  for (INT_PTR g = 0; g < m_pInfoData->GetSize(); ++g) {
    InfoIndexSub* group = m_pInfoData->GetAt(g);
    if (group == nullptr) continue;
    for (INT_PTR i = 0; i < group->m_ayData.GetSize(); ++i) {
      InfoIndex* item = group->m_ayData[i];
      if (item == nullptr) continue;
      // The date sits behind the record's three leading bytes, as the index answers lay it.
      const uint32_t date = (uint32_t)item->m_lDate;
      StockDayMarkPtr* chain = GetDayMark(bar);
      if (date == (uint32_t)bar.m_lDate) {
        bar.m_nMark |= 0x2001;
        if ((chain = ChainOf(bar, m_pMarkPool)) != nullptr)
          if (StockDayMarkPtr* slot = chain->Get(0)) slot->m_lValue = reinterpret_cast<intptr_t>(item);
        // The first item of the date wins. Going on would let a later item with another date clear
        // the mark again.
        return;
      }
      // Only the information bit goes. 0x2000 stays, since the memo and select marks set it too.
      bar.m_nMark &= (uint16_t)~1u;
      if (chain != nullptr)
        if (StockDayMarkPtr* slot = chain->Get(0)) slot->m_lValue = 0;
    }
  }
}

// Relies on m_ayChuQuan, which UpExpressData loads on a full recompute; the style bits pass on the
// ex-rights direction held by the source.
void CCutTechAnalysis::AddChuQuanMark(StockDay& bar) {
  StockUserInfo* stock = GetStock();
  CKqDataSource* src = GetJwDataSource();
  if (stock == nullptr || (stock->m_stockCode.m_marketType & 0xF000) != 0x1000) return;
  const long style = src != nullptr ? (long)src->IsStyle(0x60000) : 0;
  CStockManager::CalcChuQuanMark(bar, m_ayChuQuan, style, m_nPriceUnit, m_pMarkPool, 0);
}

void CCutTechAnalysis::AddMemoInfoMark(StockDay& bar) {
  // Cleared before the search, so a bar whose memo was removed loses its mark even when the memo
  // list is now empty.
  bar.m_nMark &= (uint16_t)~0x0400u;
  for (INT_PTR i = 0; i < m_ayMemo.GetSize(); ++i)
    if (m_ayMemo[i] != nullptr && m_ayMemo[i]->m_lDate == (uint32_t)bar.m_lDate) {
      bar.m_nMark |= 0x2400;
      return;
    }
}

void CCutTechAnalysis::AddSelectMark(StockDay& bar) {
  // m_pSelectList is an untyped pointer, so whatever is assigned to it must be a vector of
  // KqSelectStockPoint; the compiler cannot check this cast.
  auto* points = static_cast<const std::vector<KqSelectStockPoint>*>(m_pSelectList);
  if (points == nullptr || m_pMarkPool == nullptr) return;
  for (const KqSelectStockPoint& p : *points) {
    StockDayMarkPtr* chain = GetDayMark(bar);
    if (p.m_lDate == bar.m_lDate) {
      // Slot 2 borrows the text buffer of the point's condition, so the mark is valid only while
      // the select list stays unchanged.
      bar.m_nMark |= 0x2100;
      if ((chain = ChainOf(bar, m_pMarkPool)) != nullptr)
        if (StockDayMarkPtr* slot = chain->Get(2))
          slot->m_lValue = reinterpret_cast<intptr_t>(p.m_strCondition.GetString());
      return;
    }
    bar.m_nMark &= (uint16_t)~0x0100u;
    if (chain != nullptr)
      if (StockDayMarkPtr* slot = chain->Get(2)) slot->m_lValue = 0;
  }
}

// Rebuilds the current bars and feeds them to the formula source. Without a tick the whole set is
// remade; with one, only the newest bar is, provided the base bars are held and current bars
// exist. Without recompute the source is just fed again.
void CCutTechAnalysis::UpExpressData(AnalisysObjData* data, CKqView* view, int recompute, int fromDisk, StockDay* tick) {
  (void)fromDisk;
  CKqDataSource* src = GetJwDataSource();
  if (data == nullptr || src == nullptr) return;
  const bool full = recompute && tick == nullptr;
  CPublicData* pub = GetZetPublicData();
  if (full) {
    // Both direction bits go first so that at most one is set. Public 0x40000 alone gives source
    // 0x20000; together with public 0x80000 it gives source 0x40000. The same number means
    // different things on the two sides.
    src->RemoveStyle(0x60000);
    if (pub->IsStyle(0x40000)) src->AddStyle(pub->IsStyle(0x80000) ? 0x40000 : 0x20000);
    src->AddStyle(0x90000);
  }
  ReqDayData* req = GetReqDayData();
  if (recompute) {
    const bool tickOnly = !full && data->m_nDayCount > 0 && data->IsSave();
    if (full) {
      // The ex-rights, memo and select lists have to be loaded before RemakeCurrentBars, which
      // marks the bars from them.
      if (CKqDisk* disk = DiskOf(view)) disk->GetChuQuanData(&data->m_ciCode, m_ayChuQuan);
      CStockManager::GetMemoInfoDataByFile(&data->m_ciCode, m_ayMemo);
      if (src->IsStyle(0x80000)) m_pSelectList = (void*)src->SetSeleckStockData(&data->m_ciCode);
    }
    if (!tickOnly) {
      const int before = data->m_nDayCount;
      RemakeCurrentBars(data, nullptr, view);
      // Keeps the cursor at the same distance from the newest bar: at 90 of 100 bars, a remake to
      // 103 moves it to 93. A cursor of -1 is left alone.
      if (m_nBarsComplete && m_nCursor >= 0 && data->m_nDayCount > 0)
        m_nCursor = std::min(data->m_nDayCount - 1, std::max(0, m_nCursor + data->m_nDayCount - before));
    } else {
      // The tick: only the newest current bar is rebuilt, from the base bars of its group,
      // with the same ex-rights and marks as a full recompute; the others stay as they are.
      const int begin = CKqDisk::GetLastGroupBegin(data->m_pSrcDay, data->m_nSrcCount, req);
      // Works on a copy, so marks never reach the base bars. The group must hold at least one bar,
      // because group.back() is read below.
      std::vector<StockDay> group(data->m_pSrcDay + begin, data->m_pSrcDay + data->m_nSrcCount);
      StockUserInfo* stock = GetStock();
      const bool marks = stock != nullptr && (stock->m_stockCode.m_marketType & 0xF000) == 0x1000;
      for (StockDay& b : group) {
        // AddAllMark is not used here: it would replace the pool and leave the ids of the
        // untouched bars pointing at nothing.
        b.m_nMarkId = 0;
        if (!marks) continue;
        AddInfoMark(b);
        AddChuQuanMark(b);
        AddMemoInfoMark(b);
        AddSelectMark(b);
      }
      StockDay last = group.back();
      // A lone base bar with a multiple of 1 is already the finished bar. Otherwise the group is
      // merged; if that fails, its last base bar stands in.
      if (group.size() > 1 || req->m_nMultiple > 1)
        if (CKqDisk* disk = DiskOf(view))
          if (KqDayDataRet* made = disk->MakePeriodData(group.data(), (int)group.size(), req, 0, 0)) {
            if (made->m_nSize > 0) last = made->m_pData[made->m_nSize - 1];
            CKqDisk::FreeDayData(made);
          }
      // A new base bar adds a current bar only when it opens a group. With the last group
      // beginning at index 10, the 11th base bar appends (10 == 11 - 1), while the 12th replaces
      // the last bar (10 != 11).
      const bool append = kline::g_tickAppended && begin == data->m_nSrcCount - 1;
      if (append) {
        // The bars are saved first, since AllocCur hands out a block that has to be filled again
        // as a whole.
        std::vector<StockDay> keep(data->m_pDay, data->m_pDay + data->m_nDayCount);
        keep.push_back(last);
        if (data->AllocCur((int)keep.size()))
          std::memcpy(data->m_pDay, keep.data(), keep.size() * sizeof(StockDay));
      } else {
        data->m_pDay[data->m_nDayCount - 1] = last;
      }
    }
    src->SetAsk(nullptr, m_nPeriod);
  }
  kline::FinanceToSource(src, data->m_ciCode);
  kline::OtherInstrumentsToSource(src, m_reqDay, m_nPeriod, m_nVolumeDivisor);
  // On a tick the last argument points at the newest current bar; otherwise it is null.
  src->SetDay(data->m_pDay, data->m_nDayCount, m_nVolumeDivisor, 0, 0, m_nPriceUnit, m_nPriceDecimal, 0,
              tick != nullptr && data->m_nDayCount > 0 ? &data->m_pDay[data->m_nDayCount - 1] : nullptr);
  RefreshPeriodStyle(src, m_nPeriod);
}

// Marks go on before the grouping because they match a bar's exact date, and grouping may merge
// several dates into one bar. A null items keeps the information list already held.
void CCutTechAnalysis::RemakeCurrentBars(AnalisysObjData* data, InfoDataRet* items, CKqView* view) {
  data->LoadCur();
  AddAllMark(items, data->m_pDay, data->m_nDayCount);
  // Period 6 shows the base bars as they are. In other periods, without a disk or a result, the
  // marked base bars remain ungrouped.
  if (m_nPeriod != 6 && data->m_nDayCount > 0)
    if (CKqDisk* disk = DiskOf(view))
      if (KqDayDataRet* made = disk->MakePeriodData(data->m_pDay, data->m_nDayCount, GetReqDayData(), 0, 0)) {
        if (data->AllocCur(made->m_nSize))
          std::memcpy(data->m_pDay, made->m_pData, (size_t)made->m_nSize * sizeof(StockDay));
        CKqDisk::FreeDayData(made);
      }
}

// Goes straight from the base bars to the current block, with ex-rights but without marks, and
// does not feed the formula source. UpdateKLine uses it for overlays. Current bars stay unchanged
// when no base bars are held.
void CCutTechAnalysis::ExRightAndMakePeriodData(AnalisysObjData* data, CKqView* view, int fromDisk) {
  (void)fromDisk;
  if (data == nullptr || !data->IsSave()) return;
  CKqDataSource* src = GetJwDataSource();
  CKqDisk* disk = DiskOf(view);
  if (disk == nullptr) return;
  // A copy, because the code and multiple are changed below and the page's own request must keep
  // its values.
  ReqDayData req = *GetReqDayData();
  req.m_ciCode = data->m_ciCode;
  const long style = src != nullptr ? (long)src->IsStyle(0x60000) : 0;
  const bool grouped = m_nPeriod != 6;
  // Period 6 still goes through MakePeriodData, for the ex-rights; a multiple of 1 keeps it
  // ungrouped.
  if (!grouped) req.m_nMultiple = 1;
  if (KqDayDataRet* made = disk->MakePeriodData(data->m_pSrcDay, data->m_nSrcCount, &req, 1, style)) {
    if (data->AllocCur(made->m_nSize)) std::memcpy(data->m_pDay, made->m_pData, (size_t)made->m_nSize * sizeof(StockDay));
    CKqDisk::FreeDayData(made);
  }
}

// Runs in a fixed order: rebuild the bars, align the overlays, invert the rate, then tell the
// figures. Each step changes the bars the next one reads, so the figures must come last.
void CCutTechAnalysis::UpdateKLine(AnalisysObjData* data, CKqView* view, int recompute, int fromDisk, StockDay* tick) {
  if (data == nullptr || view == nullptr) return;
  // The sets rebuilt here come back at the plain prices and in new blocks.
  std::vector<AnalisysObjData*> rebuilt;
  if (recompute) {
    CDrawTechKLine* figure = data->GetPKLine();
    if (figure != nullptr && figure->IsStyle(0x40000))
      ExRightAndMakePeriodData(data, view, fromDisk);
    else
      UpExpressData(data, view, recompute, fromDisk, tick);
    rebuilt.push_back(data);
  }
  if (data != m_pMainData && m_pMainData != nullptr) {
    AlignOverlay(data);
  } else if (m_pMainData != nullptr && m_pMainData->m_nDayCount != m_nAlignedCount) {
    // The overlays stand bar for bar on the main dates: a new main bar moves them. Their
    // own bars are rebuilt from what they hold, not read again.
    for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
      ExRightAndMakePeriodData(m_ayData[i], view, 0);
      AlignOverlay(m_ayData[i]);
      rebuilt.push_back(m_ayData[i]);
    }
  }
  // Only sets rebuilt in this call are inverted; the others already are, and a second pass would
  // invert them again. UpExpressData fed the source with plain prices, so the main bars are sent
  // once more.
  if (m_cInverseRate && !rebuilt.empty()) {
    for (AnalisysObjData* d : rebuilt) InverseBars(d);
    if (std::find(rebuilt.begin(), rebuilt.end(), m_pMainData) != rebuilt.end()) MainBarsToSource();
  }
  // Must be worked out before the next line stores the new count, or the two counts would always
  // match.
  const bool overlaysMoved = data == m_pMainData && m_nAlignedCount != data->m_nDayCount && m_ayData.GetSize() > 1;
  if (m_pMainData != nullptr) m_nAlignedCount = m_pMainData->m_nDayCount;
  OnUpdateRecord update{};
  update.m_nKind = m_nBarsComplete ? 0 : kOnUpdateRealTime;
  update.m_nCount = m_pMainData != nullptr ? m_pMainData->m_nDayCount : 0;
  // A tick changes only the newest bar: with 240 bars the first changed index is 239. The max
  // keeps an empty set at 0.
  update.m_nFirst = tick != nullptr ? std::max(0, update.m_nCount - 1) : 0;
  update.m_pDay = m_pMainData != nullptr ? m_pMainData->m_pDay : nullptr;
  // Every figure that reads a rebuilt block gets the new one, also under the inverse rate:
  // the old block is freed.
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f == nullptr) continue;
    AnalisysObjData* own = f->GetAnalisysData();
    // Skips figures whose own set was not touched. Figures without a set, or on the main one, are
    // always told.
    if (own != nullptr && own != m_pMainData && own != data && !overlaysMoved) continue;
    OnUpdateRecord mine = update;
    // An overlay figure reads its own block from the start, and below it is not flagged as a tick.
    if (own != nullptr && own != m_pMainData) {
      mine.m_nCount = own->m_nDayCount;
      mine.m_pDay = own->m_pDay;
      mine.m_nFirst = 0;
    }
    const bool mainFigure = own == nullptr || own == m_pMainData;
    f->OnUpdate(&mine, view, tick != nullptr && mainFigure ? 1 : 0);
  }
  if (data == m_pMainData) {
    // An active page refreshes its stock box; an inactive one updates the moving cost at the
    // newest bar, if that option is on.
    if (m_nActive) UpdateStockBox();
    else if (GetZetPublicData()->IsStyle(0x400000)) UpdateCostData(data, data->m_nDayCount - 1);
    if (m_nBarsComplete && !m_nActive && data->m_nDayCount > 0) m_nCursor = data->m_nDayCount - 1;
    if (!m_nActive) m_nCursor = -1;
  }
  InvalObject(view);
}

// Minute periods give month, day, hour and minute without the year: 5 March 14:30 becomes 3051430.
// Day periods give 20240305 for 5 March 2024. Any other period gives 0.
long CCutTechAnalysis::TimeToLong(const CTime& t) {
  if ((m_nPeriod >= 1 && m_nPeriod <= 5) || m_nPeriod == 10)
    return (long)t.GetMonth() * 1000000 + t.GetDay() * 10000 + t.GetHour() * 100 + t.GetMinute();
  if (IsDayPeriod(m_nPeriod)) return (long)t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
  return 0;
}

namespace {
// Period 9 has no fixed unit, so the decision rests on the text of its name; renaming the period
// can change the result.
bool IsNMinutes() {
  short multiple = 1, unit = 0;
  CString name;
  return GetPeriodType(9, multiple, unit, &name) && name.Find("分钟") >= 0;
}
}  // namespace

// Differs from TimeToLong by using BarKey for minutes, with the date and the minute of the day
// (14:30 is 870), and by treating a period 9 named in minutes as a minute period.
long CCutTechAnalysis::TimeToLongEx(const CTime& t) {
  const bool minute = (m_nPeriod >= 1 && m_nPeriod <= 5) || m_nPeriod == 10 || (m_nPeriod == 9 && IsNMinutes());
  if (minute)
    return (long)kline::BarKey((uint32_t)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay()),
                               t.GetHour() * 60 + t.GetMinute(), true);
  if (IsDayPeriod(m_nPeriod)) return (long)t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
  return 0;
}

// Finds the first bar, from the given one on, where the axis unit changes, writes its label and
// returns its index. On -1 the text is untouched. To get the next label, a caller passes the
// returned index plus one.
int CCutTechAnalysis::GetNextFirstTime(int bar, CString& text) {
  if (m_pMainData == nullptr || m_pMainData->m_pDay == nullptr) return -1;
  const int n = m_pMainData->m_nDayCount;
  if (bar < 0 || bar >= n) return -1;
  const bool minute = !IsDayPeriod(m_nPeriod);
  // The key's axis unit: the time of day, the month or the year.
  auto unitOf = [&](uint32_t key) -> long {
    // Key 3051430 gives 1430, shown as 14:30. In period 6, 20240305 gives 202403, shown as
    // 2024/03; in the other day periods it gives 2024.
    if (minute) return (long)(key % 10000);
    if (m_nPeriod == 6) return (long)(key / 100);
    return (long)(key / 10000);
  };
  // Bar 0 has no predecessor, so a start value replaces it. 65 would be minute 65 of hour 0, which
  // no time has, so the first dated minute bar always gets a label.
  long prev = bar == 0 ? (minute ? 65 : m_nPeriod == 6 ? 198001 : 1980) : unitOf((uint32_t)m_pMainData->m_pDay[bar - 1].m_lDate);
  for (int i = bar; i < n; ++i) {
    const uint32_t key = (uint32_t)m_pMainData->m_pDay[i].m_lDate;
    // Bars without a date are passed over and leave prev alone, so a gap does not count as a
    // change of unit.
    if (key == 0) continue;
    const long u = unitOf(key);
    if (u != prev) {
      if (minute) text.Format("%02d:%02d", (int)(u / 100), (int)(u % 100));
      else if (m_nPeriod == 6) text.Format("%04d/%02d", (int)(u / 100), (int)(u % 100));
      else text.Format("%04d", (int)u);
      return i;
    }
    prev = u;
  }
  return -1;
}
