// CCutStockTrend: the information marks of the day (the tip over a marked minute, the
// information viewer on a double click or Ctrl+Enter), the copy-out of the series as text
// and the interval statistics of a selection.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "MouseTipTextInfo.h"
#include "PublicData.h"
#include "StockManager.h"

#include <evalcore/expression.h>

using namespace trendpage;

namespace {

uint16_t MarketOf(const StockUserInfo* stock) { return stock != nullptr ? (uint16_t)stock->m_stockCode.m_marketType : 0; }

bool IsExchangeIndex(uint16_t type) {
  // All three nibble tests must hold: 0x1100 and 0x110E pass, 0x1000 fails because its second
  // nibble is zero, and 0x1101 fails on its last nibble. A null stock arrives here as 0 and is
  // refused.
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && ((type & 0x000F) == 0 || (type & 0x000F) == 14);
}

CString Title(const InfoIndex* item) {
  // The title may fill its whole array with no terminator, so the length is bounded by the array
  // size.
  CString t(item->m_szTitle, (int)strnlen(item->m_szTitle, sizeof item->m_szTitle));
  t.Trim();
  return t;
}

}  // namespace

// ---- which minute a mark belongs to -------------------------------------------------------

// In multi-day the days are blocks of one width (DayWidth), as they are merged, so the minute
// within a block is the position modulo that width.
int CCutStockTrend::MinuteOfDay(int pos) {
  // Negative positions are turned away first, since the modulo below would give a negative
  // remainder for them.
  if (pos < 0) return -1;
  if (!IsStyle(kMultiDay)) return pos;
  const int w = DayWidth();
  // With a day width of 241, position 500 is minute 18 of the third block. A width of zero leaves
  // the position unchanged instead of dividing by it.
  return w > 0 ? pos % w : pos;
}

int CCutStockTrend::FindMarkedMinute(int pos) {
  if (m_pPrice == nullptr || pos < 0) return -1;
  // The search runs from three points left to two points right and returns the leftmost mark, not
  // the nearest: for position 10 with marks at 8 and 10 it returns 8.
  for (int p = std::max(0, pos - 3); p <= pos + 2 && p < m_nValid; ++p)
    if (m_pPrice[p].m_nFlags & 1) return p;
  return -1;
}

// Each item of the day marks the minute its time falls on; the minute's extra word names
// the item's group by its index in the page's group array.
void CCutStockTrend::AddAllInfoMark(DrawFenShiData* points, int count) {
  if (points == nullptr || count <= 0 || m_pInfoData == nullptr || m_pStock == nullptr) return;
  const short type = m_pStock->m_stockCode.m_marketType;
  for (INT_PTR g = 0; g < m_pInfoData->GetSize(); ++g) {
    InfoIndexSub* group = m_pInfoData->GetAt(g);
    if (group == nullptr) continue;
    for (INT_PTR i = 0; i < group->m_ayData.GetSize(); ++i) {
      const InfoIndex* item = group->m_ayData[i];
      if (item == nullptr) continue;
      // Dropping the last two digits turns a time such as 93015 into 930, the form GetPosByTime is
      // given throughout this code.
      const int hhmm = item->m_lTime / 100;
      const long pos = CKqBourseInfo::GetPosByTime(type, hhmm);
      if (pos < 0 || pos >= count) continue;
      // Times outside the sessions come back as position 0 too: only the opening minute is.
      if (pos == 0) {
        // A zero result from GetTimer counts as failure, and the item is then skipped rather than
        // marked on the opening minute.
        CTime open;
        if (CKqBourseInfo::GetTimer(open, type, 0, 0, 0) == 0 || open.GetHour() * 100 + open.GetMinute() != hhmm) continue;
      }
      // The bit is ORed in so that other flags of the point survive.
      points[pos].m_nFlags = (int16_t)(points[pos].m_nFlags | 1);
      // A point holds one group index only, so when two groups fall on the same minute the later
      // group replaces the earlier one. ItemsAt reads this index back.
      points[pos].m_lExtra = (uint32_t)g;
    }
  }
}

namespace {

// The items of the group of a marked minute whose time maps to that minute.
std::vector<const InfoIndex*> ItemsAt(CCutStockTrend* page, int pos) {
  // The returned pointers are borrowed from the page's information data and must not be deleted or
  // kept beyond it.
  std::vector<const InfoIndex*> out;
  InfoDataRet* info = page->GetInfoData();
  const DrawFenShiData* points = page->GetPricePoints();
  const StockUserInfo* stock = page->GetStock();
  if (info == nullptr || points == nullptr || stock == nullptr || pos < 0 || pos >= page->GetValid()) return out;
  if (!(points[pos].m_nFlags & 1)) return out;
  // The extra word is read as a group index only after the mark bit has been found set, and it is
  // checked against the current array size before use.
  const uint32_t g = points[pos].m_lExtra;
  if (g >= (uint32_t)info->GetSize() || info->GetAt(g) == nullptr) return out;
  InfoIndexSub* group = info->GetAt(g);
  // Item times map to a minute within one day, so a multi-day position has to be reduced before
  // the two can be compared.
  const int minute = page->MinuteOfDay(pos);
  for (INT_PTR i = 0; i < group->m_ayData.GetSize(); ++i) {
    const InfoIndex* item = group->m_ayData[i];
    if (item == nullptr) continue;
    if (CKqBourseInfo::GetPosByTime(stock->m_stockCode.m_marketType, item->m_lTime / 100) == minute) out.push_back(item);
  }
  if (out.empty()) {
    // A group keeps at least its first item for the minute it was marked on.
    if (group->m_ayData.GetSize() > 0 && group->m_ayData[0] != nullptr) out.push_back(group->m_ayData[0]);
  }
  return out;
}

}  // namespace

int CCutStockTrend::UpdateTipText(UINT, CPoint pt, CWnd*, void*) {
  CDrawTechKLine* price = m_pFigures[kPrice];
  if (price == nullptr || m_pPrice == nullptr || m_pParentView == nullptr) return 0;
  CGraphics* g = price->GetLinear();
  if (g == nullptr || !g->GetChartRect().PtInRect(pt)) return 0;
  const int at = price->GetHoriPos(pt, 1);
  // The tip tolerates a near miss: any mark within the search window of the hovered point is
  // shown.
  const int marked = FindMarkedMinute(at);
  if (marked < 0) return 0;
  CString text;
  int n = 0;
  for (const InfoIndex* item : ItemsAt(this, marked)) {
    CString line;
    line.Format("%i、%s", ++n, (const char*)Title(item));
    if (!text.IsEmpty()) text += "\r\n";
    text += line;
  }
  if (text.IsEmpty()) return 0;
  MouseTipTextInfo tip;
  tip.m_strTitle = "个股信息地雷";
  tip.m_strText = text;
  // The address of a local is passed, so the tip is valid only until this call returns.
  return (int)m_pParentView->SendMsg(30003, (LPARAM)&tip);
}

// Returns 2 for Ctrl+Enter whether or not a viewer was opened. For a double click it returns 1
// when one was opened and 0 otherwise, which lets MouseDBDown fall back to the base class.
int CCutStockTrend::OpenInfoAtCursor(CKqView* view, int ctrlEnter) {
  if (view == nullptr) view = m_pParentView;
  if (m_pInfoData == nullptr || m_pPrice == nullptr || m_nCursor < 0) return ctrlEnter ? 2 : 0;
  int pos = m_nCursor;
  // Ctrl+Enter insists on the exact cursor minute; a double click also accepts a marked neighbour
  // when the cursor minute itself has no mark.
  if (!ctrlEnter && !(pos < m_nValid && (m_pPrice[pos].m_nFlags & 1))) pos = FindMarkedMinute(m_nCursor);
  const std::vector<const InfoIndex*> items = pos >= 0 ? ItemsAt(this, pos) : std::vector<const InfoIndex*>{};
  if (items.empty()) return ctrlEnter ? 2 : 0;
  CKqBaseMainFrame* main = GetMainWnd(view);
  CWnd* parent = ctrlEnter && view != nullptr ? view->GetSelfWnd() : (main != nullptr ? main->GetSelfWnd() : nullptr);
  OpenKqinfoDataEx(parent, "%s分时资讯路径", const_cast<InfoIndex*>(items.front()), m_pStock, m_pInfoData, nullptr, "",
                   "", "", "infopath.ini", nullptr, 0, 0, 2);
  return ctrlEnter ? 2 : 1;
}

int CCutStockTrend::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CDrawTechKLine* price = m_pFigures[kPrice];
  // The click point only decides whether the price chart was hit; the minute itself comes from
  // m_nCursor.
  if (price != nullptr && price->GetLinear() != nullptr && price->GetLinear()->GetChartRect().PtInRect(pt)) {
    if (OpenInfoAtCursor(m_pParentView, 0)) return 1;
  }
  return CCutBase::MouseDBDown(flags, pt, msg);
}

// ---- copy-out -----------------------------------------------------------------------------

CString CCutStockTrend::MakeCopyText(int kind) {
  CString out;
  if (m_pStock == nullptr) return out;
  const CString name = m_pStock->GetName();
  const CString code = m_pStock->m_stockCode.GetCode();
  CString line;
  // A nonzero kind puts a tab between each label and its value; kind 0 writes them together but
  // puts two tabs after the time heading.
  if (kind != 0) line.Format("股票名称:\t%s\t股票代码:\t%s\r\n\r\n", (const char*)name, (const char*)code);
  else line.Format("股票名称:%s\t股票代码:%s\r\n\r\n", (const char*)name, (const char*)code);
  out += line;
  out += kind != 0 ? "时间\t" : "时间\t\t";
  out += "最新价\t涨跌幅\t均价\t量\r\n";
  if (m_pPrice == nullptr) return out;
  // The unit is truncated to an integer and kept at 1 or more, so a fractional unit below 1 does
  // not become 0.
  const int unit = std::max(1, (int)m_fPriceUnit);
  // Index volumes are written undivided. For others the integer division drops the remainder:
  // 12345 with a hand of 100 gives 123.
  const int hand = IsExchangeIndex(MarketOf(m_pStock)) ? 1 : std::max(1, m_nHand);
  auto price = [&](int v) {
    char t[64] = {};
    LongToString(v, (int)m_lReference, unit, (short)m_nDecimal, t);
    return CString(t);
  };
  for (int p = 0; p < m_nValid && p < m_nPoints; ++p) {
    CString time;
    GetTimeByPos(p, time, 0);
    const int v = m_pPrice[p].m_lNewPrice;
    // A point without a positive price shows a change of 0 instead of the whole reference price as
    // a fall.
    const int change = v > 0 ? v - (int)m_lReference : 0;
    CString volume;
    volume.Format("%d", (m_pVolume != nullptr ? m_pVolume[p] : 0) / hand);
    out += time + "\t" + price(v) + "\t" + price(change) + "\t" + price(m_pAverage != nullptr ? m_pAverage[p] : 0) +
           "\t" + volume + "\r\n";
  }
  return out;
}

int CCutStockTrend::OutPutToFile(CString path, int mode, CWnd* wnd) {
  // Mode 2 is left entirely to the base class; other modes go on to MakeCopyText as its kind.
  if (mode == 2) return CKqBase::OutPutToFile(path, mode, wnd);
  if (m_pStock == nullptr || GetMainWnd(m_pParentView) == nullptr) {
    ::AfxMessageBox("保存失败", MB_OK);
    return -1;
  }
  const CString text = MakeCopyText(mode);
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
    ::AfxMessageBox("保存失败", MB_OK);
    return -1;
  }
  file.Write((const char*)text, (UINT)text.GetLength());
  file.Close();
  return 1;
}

// ---- interval statistics --------------------------------------------------------------------

int CCutStockTrend::GetInterzoneData(InterzoneData* data) {
  if (data == nullptr || m_pCurrent == nullptr || m_pStock == nullptr || m_pPrice == nullptr) return 0;
  CDrawTechKLine* price = m_pFigures[kPrice];
  // This is an inclusive index, and it is -1 when there are no valid points, which makes the range
  // check below return 0.
  const int lastDrawn = price != nullptr ? std::min(price->GetLastPoint(), m_nValid) - 1 : m_nValid - 1;
  int start, end;
  // Both dates at -1 ask for the current selection; otherwise the dates give the interval.
  if (data->m_lBeginDate == -1 && data->m_lEndDate == -1) {
    // The selection: its width in the first operand, its last position in the second.
    const ZoomInAndOutData* zoom = m_pCurrent->GetZoomInAndOutData();
    const int width = std::min(std::max(0, (int)zoom->m_op1.f), m_nPoints);
    end = std::min((int)std::trunc(zoom->m_op2.f + 2), lastDrawn);
    // The end is clamped before the start is derived, so a selection at the right edge moves left
    // instead of shrinking. A width of 10 and a last position of 50 give 42 to 52, or 40 to 50
    // when the last drawn point is 50.
    start = std::max(0, end - width);
  } else {
    const short type = m_pStock->m_stockCode.m_marketType;
    // The low four digits are the time as hhmm; the digits above them are the day, used only in
    // multi-day.
    start = (int)CKqBourseInfo::GetPosByTime(type, data->m_lBeginDate % 10000);
    end = (int)CKqBourseInfo::GetPosByTime(type, data->m_lEndDate % 10000);
    if (IsStyle(kMultiDay)) {
      auto dayIndex = [&](long date) {
        const long day = date / 10000;
        for (INT_PTR i = 0; i < m_ayDays.GetSize(); ++i)
          if (m_ayDays[i] != nullptr && m_ayDays[i]->m_head.m_lDate == day) return (int)i;
        // An unknown day gives an index one past the list, so an unknown begin day lands beyond
        // the listed blocks, while an unknown end day is pulled back to the last drawn point.
        return (int)m_ayDays.GetSize();
      };
      start += dayIndex(data->m_lBeginDate) * DayWidth();
      end += dayIndex(data->m_lEndDate) * DayWidth();
    }
    end = std::min(end, lastDrawn);
  }
  // Up to here the caller's structure is untouched, so a return of 0 leaves it as it was.
  if (start > lastDrawn || start < 0 || end < start) return 0;
  // The reset wipes the caller's dates and reserved bytes, so they are saved here and put back.
  const InterzoneData keep = *data;
  *data = InterzoneData{};
  data->m_lBeginDate = keep.m_lBeginDate;
  data->m_lEndDate = keep.m_lEndDate;
  std::memcpy(data->m_lReserved, keep.m_lReserved, sizeof data->m_lReserved);
  // Both ends belong to the interval: 42 to 52 counts 11 points.
  data->m_nCount = end - start + 1;
  // The first eight bytes of the stock code are split over two four-byte fields, so this depends
  // on the memory layout of m_stockCode.
  std::memcpy(&data->m_lCode, &m_pStock->m_stockCode, 4);
  std::memcpy(&data->m_lWord, reinterpret_cast<const char*>(&m_pStock->m_stockCode) + 4, 4);
  auto timeOf = [&](int pos) {
    const int64_t t = GetTimeByPos(pos);
    const int date = (int)(t / 10000), hm = (int)(t % 10000);
    // Dates below this bound yield a default CTime instead of being passed to the constructor.
    if (date < 19900101) return CTime();
    return CTime(date / 10000, date / 100 % 100, date % 100, hm / 100, hm % 100, 0);
  };
  const int before = start > 0 ? m_pPrice[start - 1].m_lNewPrice : 0;
  // The previous close is the price just before the interval; at the first point, or when that
  // price is 0, the reference price stands in.
  data->m_lPrevClose = start == 0 || before == 0 ? m_lReference : before;
  data->m_lFirstOpen = m_pPrice[start].m_lNewPrice;
  data->m_tmFirst = timeOf(start);
  // This also catches the -1 of a selection, replacing it with the day of the first point.
  if (IsStyle(kMultiDay) && data->m_lBeginDate < 19900101) data->m_lBeginDate = (int32_t)(GetTimeByPos(start) / 10000);
  int high = INT32_MIN, low = INT32_MAX, highAt = start, lowAt = start;
  double amount = 0, volume = 0, average = 0;
  for (int p = start; p <= end; ++p) {
    const int v = m_pPrice[p].m_lNewPrice;
    // This value must be skipped before the comparisons, or it would win as the high and swell the
    // sums.
    if (v == 0x7FFFFFFF) continue;
    // Strict comparisons keep the first minute at which the high or low was reached.
    if (v > high) high = v, highAt = p;
    if (v < low) low = v, lowAt = p;
    const double vol = m_pVolume != nullptr ? m_pVolume[p] : 0;
    // The product is formed in double because price times volume can exceed 32 bits.
    amount += (double)v * vol / 10000.0;
    volume += vol;
    average += m_pAverage != nullptr ? m_pAverage[p] : 0;
  }
  // When every point was skipped the high and low become 0, and their times stay at the start of
  // the interval.
  data->m_lHigh = high == INT32_MIN ? 0 : high;
  data->m_tmHigh = timeOf(highAt);
  data->m_lLow = low == INT32_MAX ? 0 : low;
  data->m_tmLow = timeOf(lowAt);
  data->m_lLastClose = m_pPrice[end].m_lNewPrice;
  data->m_tmLast = timeOf(end);
  if (IsStyle(kMultiDay) && data->m_lEndDate < 19900101) data->m_lEndDate = (int32_t)(GetTimeByPos(end) / 10000);
  // For markets whose top nibble is 8, amount and volume stay as the reset left them.
  if ((MarketOf(m_pStock) & 0xF000) != 0x8000) {
    data->m_dAmount = amount;
    data->m_dVolume = volume;
  }
  // This field receives the undivided sum of the average-line values, not a closing price.
  data->m_dClose = average;
  if (CPublicData* settings = GetZetPublicData(); settings != nullptr && settings->GetDataSource() != nullptr) {
    const double capital = settings->GetDataSource()->CAPITAL().m_dData;
    // A non-finite capital or KQ_NO_VALUE is stored as 0.
    data->m_dCapital = std::isfinite(capital) && capital != KQ_NO_VALUE ? capital : 0.0;
  }
  return 1;
}
