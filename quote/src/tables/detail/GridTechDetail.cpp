// The daily detail: the bar requests paged back, the merge of every answer into the store
// of base bars, the period bars made from it, the rows and the sort.
#include "tables/detail/GridTechDetail.h"

#include <algorithm>

#include <evalcore/records.h>

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "MarketValue.h"
#include "PublicData.h"
#include "settings/TemplateFile.h"
#include "datavault/KqDisk.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "tables/detail/DetailRecords.h"

// Shows one instrument's bars as table rows and fetches older ones as the user pages back.
// SetPageInfo resets the request state and sets the period, which must be done before
// GetRequestData builds an ask from them. An accepted answer runs from OnUpdateData into
// MergeDays, which joins it to the base bars in m_ayDay, has the disk object turn those into
// m_ayShow, and then lays out and positions the pages. FillRow and SortRecords work on m_ayShow
// alone. m_bNeedData decides whether a refresh sends a request, and m_nKeepRow carries the user's
// place across a merge, with -1 meaning the newest page.
IMPLEMENT_DYNCREATE(CGridTechDetail, CGridTableDetailBase)

using kr::quote::detail::ShownBar;

namespace {

constexpr uint16_t kAskBars = 0x0413;
constexpr int kTextOptions = 0x15;
// Mark bit on a later bar that makes MergeBars leave the earlier bar of the same date in place.
constexpr uint16_t kKeepEarlier = 0x800;
const WORD kDefaultColumns[] = {11020, 11021, 11030, 11022, 11023, 11024, 11025, 11031, 11026, 11029, 11032};

}  // namespace

namespace kr::quote::detail {

// Appends the new bars behind the stored ones, sorts by date and folds equal dates in one pass.
// Stored dates 1, 2 and added dates 2, 3 give 1, 2, 3, with the added bar for 2 unless its mark
// forbids it. Dates compare as unsigned because minute dates can pass the signed 32-bit limit:
// year 2024 starts at 34 * 10^8.
std::vector<StockDay> MergeBars(const std::vector<StockDay>& stored, const StockDay* added, int n) {
  std::vector<StockDay> all(stored);
  if (added && n > 0) all.insert(all.end(), added, added + n);
  // Stable, so that of two records of one date the later one in the answers comes last.
  std::stable_sort(all.begin(), all.end(),
                   [](const StockDay& a, const StockDay& b) { return (uint32_t)a.m_lDate < (uint32_t)b.m_lDate; });
  std::vector<StockDay> out;
  out.reserve(all.size());
  for (const StockDay& d : all) {
    // Unusable bars go before the date test, so a later record with a zero price cannot replace a
    // good one of the same date.
    if (d.m_lDate == 0 || d.m_lOpenPrice <= 0 || d.m_lMaxPrice <= 0 || d.m_lMinPrice <= 0 || d.m_lClosePrice <= 0)
      continue;
    if (!out.empty() && out.back().m_lDate == d.m_lDate) {
      if (!(d.m_nMark & kKeepEarlier)) out.back() = d;
      continue;
    }
    out.push_back(d);
  }
  return out;
}

// Each row from the fifth on averages itself and the four before it, so the rows must be in time
// order. Closes 10, 11, 12, 13, 16 give the fifth row 62 / 5 = 12, the fraction being cut off.
void AverageBars(std::vector<ShownBar>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first four rows have no full window and show their own close and volume.
    if (i < 4) {
      rows[i].lAverageClose = rows[i].bar.m_lClosePrice;
      rows[i].lAverageVolume = (int32_t)rows[i].bar.m_lTotal;
      continue;
    }
    // The sums are 64 bits wide because five 32-bit values can overflow 32 bits.
    int64_t close = 0, volume = 0;
    for (size_t k = i - 4; k <= i; ++k) {
      close += rows[k].bar.m_lClosePrice;
      volume += (int32_t)rows[k].bar.m_lTotal;
    }
    rows[i].lAverageClose = (int32_t)(close / 5);
    rows[i].lAverageVolume = (int32_t)(volume / 5);
  }
}

// Day-based periods read the number as YYYYMMDD, others as minutes with the year left out. The
// minute value 3412311459 loses its 34 * 10^8 and becomes 12/31 14:59.
CString BarDateText(uint32_t date, int period) {
  CString s;
  short multiple = 1, source = kReqUnitDay;
  GetPeriodType(period, multiple, source, nullptr);
  if (source != kReqUnitDay) {
    // Minute bars carry (year - 1990) * 10^8 above their MMDDhhmm.
    const uint32_t d = date % 100000000u;
    s.Format("%02d/%02d %02d:%02d", d / 1000000, d / 10000 % 100, d / 100 % 100, d % 100);
  } else {
    s.Format("%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
  }
  return s;
}

// Asks for three windows of rows over all blocks: 2 blocks, 600 pixels high with rows of 20, give
// 2 * 600 * 3 / 20 = 180. A row height of zero avoids the division and ends at 50.
int FirstAskCount(int columnBlocks, int clientHeight, int rowHeight) {
  const int count = rowHeight > 0 ? columnBlocks * clientHeight * 3 / rowHeight : 0;
  // The test looks at the low 16 bits because the request field holds no more; 65540 would be sent
  // as 4, so it becomes 50 as well.
  return (uint16_t)count < 24 ? 50 : count;
}

}  // namespace kr::quote::detail

BEGIN_MESSAGE_MAP(CGridTechDetail, CGridTableDetailBase)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
  ON_WM_SIZE()
END_MESSAGE_MAP()

CGridTechDetail::CGridTechDetail(void* pHostWnd) {
  m_pHostWnd = pHostWnd;
  if (CKqTools::IsScreenLess800()) {
    m_dwGridFlags |= GVF_AUTOFIT;
    m_nColumnBlocks = 1;
  } else {
    // This is only the wanted count: the base's OnCreate passes it through ChooseColumnBlocks,
    // which may cut it to one.
    m_nColumnBlocks = 2;
  }
  SetKqHelpID("[F1日线成交明细]");
}

CGridTechDetail::~CGridTechDetail() = default;

CString CGridTechDetail::GetTableName() { return CString(); }

BOOL CGridTechDetail::GetTitle(CString& strTitle, CString) {
  strTitle = "日线成交明细";
  return TRUE;
}

// Sends only while m_bNeedData is set. SetPageInfo and the paging keys set it and an accepted
// answer clears it, so ordinary refreshes cost no request.
void CGridTechDetail::RefreshPage(int, int) {
  if (m_bNeedData) RequestData(0, 0, 0, 0);
}

void CGridTechDetail::RequestData(int nValue1, int nValue2, int nValue3, int nValue4) {
  CKqGridTable::RequestData(nValue1, nValue2, nValue3, nValue4);
}

BOOL CGridTechDetail::StartsAtLastRecord(int) { return m_nKeepRow == -1; }

void CGridTechDetail::SetPageInfo(const PageViewInfo* pPage) {
  CGridTableDetailBase::SetPageInfo(pPage);
  // Any position that is not positive makes GetRequestData treat the next request as the first
  // one.
  m_reqDay.m_lBeginPosition = -1;
  m_reqDay.m_nDiskCount = 0;
  m_bNeedData = 1;
  m_nKeepRow = -1;
  // The period code is the low byte of the page options; without a page it is 0.
  m_nPeriod = pPage ? (pPage->m_nOptions & 0xFF) : 0;
}

// Builds an ask header with m_reqDay copied in at byte 20. The buffer comes from new[] and is not
// kept here, so it passes to the caller; without a bound instrument the result is null and the
// length 0.
char* CGridTechDetail::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect, RequestList* pRequests,
                                      LengthList*) {
  if (pLength) *pLength = 0;
  if (m_pStock == nullptr) return nullptr;
  short multiple = 1, kind = 16;
  m_strPeriodName.Empty();
  GetPeriodType(m_nPeriod, multiple, kind, &m_strPeriodName);
  m_reqDay.m_nMultiple = multiple;
  m_reqDay.m_nPeriodUnit = kind;
  // A positive position means bars have already been counted from an answer, so older ones are
  // wanted, as many as the grid has rows. Otherwise the count comes from the window size.
  if (m_reqDay.m_lBeginPosition > 0) {
    m_reqDay.m_nDayCount = (uint16_t)(m_nRows - m_nFixedRows);
  } else {
    m_reqDay.m_lBeginPosition = 0;
    CRect client;
    GetClientRect(&client);
    m_reqDay.m_nDayCount =
        (uint16_t)kr::quote::detail::FirstAskCount(m_nColumnBlocks, client.Height(), GetDefRowHeight(-1));
  }
  // FirstAskCount already keeps this floor; here it covers the request for older bars from a small
  // grid.
  if (m_reqDay.m_nDayCount < 24) m_reqDay.m_nDayCount = 50;
  m_reqDay.m_ciCode = m_pStock->m_stockCode;
  // The parentheses zero the buffer, so header fields not set below go out as 0.
  char* buffer = new char[44]();
  auto* ask = reinterpret_cast<AskData*>(buffer);
  ask->m_type = kAskBars;
  ask->m_index = (uint8_t)cIndex;
  ask->m_key = GetAskKey();
  ask->m_privateKey = m_pStock->m_stockCode;
  ask->m_count = 3;
  std::memcpy(buffer + 20, &m_reqDay, sizeof m_reqDay);
  if (pLength) *pLength = 44;
  // A caller that only gathers the stocks of the page sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  return buffer;
}

// Checks the answer before any state changes, then moves the request position on and merges the
// bars.
void CGridTechDetail::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (m_pStock == nullptr || pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr)
    return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  if (received < 24) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  // IsCurrentAnswer lets every push through, so pushes are turned away separately; this table
  // grows only by answers it asked for.
  if (!IsCurrentAnswer(head) || head->IsPush() || !IsMyAnswer(head) || !IsAnswerForStock(head, m_pStock)) return;
  if (head->m_type != 0x0400 && head->m_type != 0x0402 && head->m_type != 0x0413) return;
  // Cleared even when the answer holds no bars, so an empty answer does not make each refresh ask
  // again.
  m_bNeedData = 0;
  const int n = kr::quote::detail::DayAnswerCount(data, received);
  // The bars are copied into an array of their own, so MergeDays does not read them from the raw
  // answer bytes.
  std::vector<StockDay> bars((size_t)n);
  if (n > 0) std::memcpy(bars.data(), data + 24, sizeof(StockDay) * (size_t)n);
  CKqBaseMainFrame* host = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  // Bars from disk are counted apart from the others, which advance the position where the next
  // request starts. With no host frame the bars count as not from disk.
  if (host && host->IsDisk(reinterpret_cast<CNI_General*>(pNotify)))
    m_reqDay.m_nDiskCount = (int16_t)(m_reqDay.m_nDiskCount + n);
  else
    m_reqDay.m_lBeginPosition += n;
  MergeDays(bars.data(), n);
}

// Rebuilds the rows from the enlarged store and then finds the page to show. The page ranges must
// be settled before a row is looked up in them.
void CGridTechDetail::MergeDays(const StockDay* pBars, int nCount) {
  if (nCount < 1) return;
  if (m_ayDay.empty()) {
    m_ayDay.assign(pBars, pBars + nCount);
    m_nKeepRow = -1;
  } else {
    m_ayDay = kr::quote::detail::MergeBars(m_ayDay, pBars, nCount);
  }
  // Taken before the rebuild, since the growth in rows tells how far the kept row has moved.
  const int oldShown = (int)m_ayShow.size();
  CKqBaseMainFrame* host = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  CKqDisk* disk = host ? host->GetZetDisk() : nullptr;
  if (disk) {
    KqDayDataRet* made = disk->MakePeriodData(m_ayDay.data(), (int)m_ayDay.size(), &m_reqDay, 0, 0);
    if (made && made->m_pData && made->m_nSize > 0) {
      m_ayShow.assign((size_t)made->m_nSize, ShownBar{});
      for (int i = 0; i < made->m_nSize; ++i) m_ayShow[(size_t)i].bar = made->m_pData[i];
    }
    // The result is released even when it is empty; the bars were copied into m_ayShow above.
    if (made) CKqDisk::FreeDayData(made);
  }
  // Older bars enter in front, so the kept row moves down by the growth; one less gives the bar
  // just before it. With kept row 1 and growth from 50 to 100 rows, 1 - 50 + 100 - 1 = 50, so the
  // page just older than the one left comes up.
  if (m_nKeepRow != -1) m_nKeepRow = m_nKeepRow - oldShown + (int)m_ayShow.size() - 1;
  kr::quote::detail::AverageBars(m_ayShow);
  DealInitDataParam param;
  param.dwFlags = 0x100000;
  param.nRows = (int)m_ayShow.size();
  param.nCols = 1;
  param.nFixedRows = 1;
  param.nFixedCols = 3;
  SetupTable(&param);
  if (m_nPageCount < 2) return;
  AlignPagesToNewest();
  if (m_nKeepRow == -1) {
    GoToRowPage(m_nDataRows - 1, TRUE);
    return;
  }
  int target = m_nCurPage;
  // A kept row that falls in no page leaves the current page as it is.
  if (m_nKeepRow >= 1) {
    for (int p = 0; p < m_nPageCount; ++p) {
      PAGEINFO* page = GetPage(p);
      if (page && m_nKeepRow >= page->nFirstRow && m_nKeepRow <= page->nLastRow) {
        target = p;
        break;
      }
    }
  }
  m_nCurPage = target;
  ShowPage(GetPage(target));
  SetScrollPos32(SB_VERT, target);
}

void CGridTechDetail::OnSize(UINT nType, int cx, int cy) {
  CGridTableDetailBase::OnSize(nType, cx, cy);
  const INT_PTR pages = m_arPages.GetSize();
  if (m_nPageCount < 2 || pages < 2 || m_arPages[pages - 1] == nullptr) return;
  const PAGEINFO* last = m_arPages[pages - 1];
  const int capacity = m_nRowsPerBlock * std::max(m_nColumnBlocks, 1);
  // A last page that is not full shows the grid has filled its pages from the oldest bar again.
  if (last->nLastRow - last->nFirstRow + 1 >= capacity) return;  // laid out from the newest already
  // The grid laid the pages out again from the oldest bar.
  const int focus = GetFocusDataRow();
  AlignPagesToNewest();
  GoToRowPage(std::clamp(focus, m_nFixedRows, m_nDataRows - 1), TRUE);
}

// Works from the last page back, each taking a full capacity. With 100 bars, capacity 40 and one
// fixed row, the three pages become 61..100, 21..60 and 1..20.
void CGridTechDetail::AlignPagesToNewest() {
  const int capacity = m_nRowsPerBlock * std::max(m_nColumnBlocks, 1);
  const int pages = (int)m_arPages.GetSize();
  // The bars must need every page: 80 bars over three pages of 40 would leave the oldest page
  // empty.
  if (capacity <= 0 || pages < 2 || m_nDataRows - m_nFixedRows <= (pages - 1) * capacity) return;
  int last = m_nDataRows - 1;
  for (int p = pages - 1; p >= 0; --p) {
    PAGEINFO* page = m_arPages[p];
    if (page == nullptr) return;
    page->nLastRow = last;
    page->nFirstRow = p == 0 ? m_nFixedRows : last - capacity + 1;
    last = page->nFirstRow - 1;
  }
}

void CGridTechDetail::OnPageKey(UINT nChar, UINT, UINT) {
  PAGEINFO* current = GetPage(m_nCurPage);
  // Remembers the first row of the page being left; MergeDays shifts it when older bars arrive.
  m_nKeepRow = current ? current->nFirstRow : -1;
  int page = m_nCurPage;
  switch (nChar) {
    case VK_PRIOR:
      page -= 1;
      // Asks while one older page is still held, so the bars can arrive before the user runs out.
      if (page <= 1) m_bNeedData = 1;
      page = std::max(page, 0);
      break;
    case VK_NEXT: page = std::min(page + 1, std::max(m_nPageCount - 1, 0)); break;
    case VK_END: page = std::max(m_nPageCount - 1, 0); break;
    case VK_HOME:
      m_bNeedData = 1;
      page = 0;
      break;
    default: break;
  }
  m_nCurPage = page;
  ShowPage(GetPage(m_nCurPage));
  SetScrollPos32(SB_VERT, m_nCurPage);
  // The page already held is shown first; this then sends a request only if the key set the flag.
  RefreshPage(0, 0);
}

// Takes the column numbers from the first string of each entry in the named set. The default set's
// name, a failed load or a set without usable entries gives kDefaultColumns.
void CGridTechDetail::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  CArray<CStringArray*, CStringArray*> entries;
  const int n = strColumnSet.IsEmpty() ? 0 : LoadColorSchemeByKind(strColumnSet, 4, &entries);
  bool added = false;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CStringArray* entry = entries[i];
    if (n > 0 && strColumnSet != "缺省" && entry && entry->GetSize() > 0) {
      AddColumn((WORD)std::atoi(entry->GetAt(0)));
      added = true;
    }
    // The entries are owned here once loaded, so each is deleted whether or not its column was
    // added.
    delete entry;
  }
  if (!added)
    for (WORD id : kDefaultColumns) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

int CGridTechDetail::FillRow(int nRow, int nRecord, CKqChildFrame*, long lUnit, int nDecimals, long lPrevClose) {
  // Record numbers start after the heading rows, so with one fixed row record 1 is bar 0.
  const int i = nRecord - m_nFixedRows;
  if (i < 0 || m_ayShow.empty() || i >= (int)m_ayShow.size()) return 0;
  const ShownBar& r = m_ayShow[(size_t)i];
  const StockDay& d = r.bar;
  // Without a previous close the bar's own open is the reference, which also keeps the divisor of
  // the percentage from being zero.
  const long c = lPrevClose == 0 ? d.m_lOpenPrice : lPrevClose;
  char text[CPublicData::kLongToStringMax + 8];
  SetCellText(nRow, 11020, kr::quote::detail::BarDateText((uint32_t)d.m_lDate, m_nPeriod), kTextOptions, nullptr);
  FormatLongText(d.m_lClosePrice - c, 0, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11021, text, kTextOptions, nullptr);
  FormatLongText((d.m_lClosePrice - c) * 100, 0, c, nDecimals, text, 0);
  SetCellText(nRow, 11030, text, kTextOptions, nullptr);
  const std::pair<WORD, int32_t> prices[] = {
      {11022, d.m_lOpenPrice}, {11023, d.m_lMaxPrice}, {11024, d.m_lMinPrice}, {11025, d.m_lClosePrice}};
  for (const auto& [id, value] : prices) {
    FormatLongText(value, c, lUnit, nDecimals, text, 0);
    SetCellText(nRow, id, text, kTextOptions, nullptr);
  }
  FormatUnsignedText(d.m_lTotal, 0, 1, 0, text, 0);
  SetCellText(nRow, 11026, text, kTextOptions, nullptr);
  // The averages go to columns 11027 and 11028, which are not in kDefaultColumns and appear only
  // if a column set names them.
  FormatLongText(r.lAverageClose, 0, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11027, text, kTextOptions, nullptr);
  FormatLongText(r.lAverageVolume, 0, 1, 0, text, 0);
  SetCellText(nRow, 11028, text, kTextOptions, nullptr);
  FormatLongText(d.m_lMoney, 0, 1, 0, text, 0);
  SetCellText(nRow, 11029, text, kTextOptions, nullptr);
  FormatLongText(d.m_lNationalDebtRatio, c, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11031, text, kTextOptions, nullptr);
  FormatLongText((int16_t)d.m_nReserved, 0, 1, 0, text, 0);
  SetCellText(nRow, 11032, text, kTextOptions, nullptr);
  return 1;
}

// Reorders the shown rows themselves and leaves the base bars in m_ayDay alone. A column without a
// case gives every row key 0, and the stable sort then changes nothing.
void CGridTechDetail::SortRecords(WORD nColumnID) {
  if (m_ayShow.empty()) return;
  auto key = [nColumnID](const ShownBar& r) -> double {
    switch (nColumnID) {
      case 11020: return (uint32_t)r.bar.m_lDate;
      // Subtracting as double keeps the difference of two 32-bit prices from overflowing.
      case 11021: return (double)r.bar.m_lClosePrice - r.bar.m_lOpenPrice;
      case 11022: return r.bar.m_lOpenPrice;
      case 11023: return r.bar.m_lMaxPrice;
      case 11024: return r.bar.m_lMinPrice;
      case 11025: return r.bar.m_lClosePrice;
      case 11026: return r.bar.m_lTotal;
      case 11027: return r.lAverageClose;
      case 11028: return r.lAverageVolume;
      default: return 0;
    }
  };
  const bool ascending = m_bSortAscending != 0;
  std::stable_sort(m_ayShow.begin(), m_ayShow.end(), [&](const ShownBar& a, const ShownBar& b) {
    // Descending order uses its own strict comparison; negating the ascending one would call equal
    // rows less than each other, which the sort does not allow.
    return ascending ? key(a) < key(b) : key(a) > key(b);
  });
  // The base version is named outright to show the current page; a plain call would come back
  // here.
  CGridTableDetailBase::SortRecords(nColumnID);
}
