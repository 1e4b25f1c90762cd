// The report pages' quote table: page loading, the server-sorted ranking column, the
// ranking keys and commands, per-market heading titles and the saved column set.
#include "tables/report/GridTableReport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ImageListEx.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/tables/TableBaseWnd.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/QuoteColumns.h"
#include "tables/report/RankingEntries.h"

IMPLEMENT_DYNCREATE(CGridTableReport, CKqGridTable)

BEGIN_MESSAGE_MAP(CGridTableReport, CKqGridTable)
END_MESSAGE_MAP()

namespace {

// Serves both as the fallback name when no set is stored and as the mark for the built-in column
// list.
constexpr const char* kDefaultSet = "缺省";
constexpr int kGridLineSetting = 26188;
constexpr int kSplitPage = 26043;
// The bits of a page's options that say where its stocks come from.
constexpr int kSourceMask = 0x0F00;
constexpr WORD kSequenceColumn = 10073;
constexpr int kSequenceImage = 9;
constexpr UINT kKeyPadStar = 0x6A;
constexpr UINT kKeyPadSlash = 0x6F;
constexpr UINT kSlash = 0xBF;
constexpr UINT kEight = 0x38;

// The columns of a table without a named set, in their order.
constexpr WORD kDefaultColumns[] = {10075, 10058, 10047, 10076, 10048, 10049, 10050, 10051, 10052, 10053,
                                    10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};

// The entry before (0) or after (1) position i of n, wrapping.
int Adjacent(int i, int n, int nNext) { return nNext ? (i + 1) % n : (i + n - 1) % n; }

}  // namespace

CGridTableReport::CGridTableReport() {
  // The table's kind serves as the set name until OnColumnsChanged brings another.
  m_strColumnSet = CKqGridTable::GetTableKind();
  m_nPagingMode = 1;
  SetKqHelpID("[报价分析报表]");
}

// ---- page loading ------------------------------------------------------------------------

BOOL CGridTableReport::SetPage(const PageViewInfo* pPage, int nFlag) {
  m_nPendingPageRow = -1;
  if (pPage) {
    // The same page with rows already loaded is not loaded again, and 3 tells the caller so. Pages
    // from the two sources named here are reloaded even when equal.
    const int source = pPage->m_nOptions & kSourceMask;
    if (source != kSourceList && source != kSourcePerServer && *pPage == m_pageInfo && m_nRows > m_nFixedRows)
      return 3;
  }
  // The page is stored before the frame is looked for, so the table knows its page even when it
  // returns early with no rows loaded.
  SetPageInfo(pPage);
  // Both an entry that is not filled and an entry answering null count as no frame.
  CKqBaseMainFrame* host = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  if (host == nullptr) return 1;

  // The rows of the page before go with its stocks; the list keeps a slot for each heading
  // row, as rows and stocks share their indexes.
  ResetRows(0);
  m_ayStock.RemoveAll();
  m_ayStock.SetSize(m_nFixedRows);
  m_nPendingPageRow = -1;
  LoadColumnTitles(pPage);
  int count = 0;
  // The frame gets a copy, so whatever it writes there does not change the table's own page.
  PageViewInfo page = m_pageInfo;
  // The answer takes one of three forms: a record array with a count, which the table shows
  // directly; no array but a positive count, where the stocks were put into m_ayStock; or nothing
  // usable, which clears the stocks.
  const StockUserInfo* records = host->GetStockUserInfo(&page, count, &m_ayStock, nullptr);
  if (records && count > 0) {
    SetStockRecords(const_cast<StockUserInfo*>(records), count);
  } else if (records || count < 1) {
    ClearStocks();
  } else {
    // Pages of this market also show the stock 000300, added at the end when the stock manager
    // knows it.
    if ((WORD)m_pageInfo.m_nMarket == 0x4501)
      if (const StockUserInfo* extra = CStockManager::GetStockUserInfo("000300", 0, 1, 0))
        m_ayStock.Add(const_cast<StockUserInfo*>(extra));
    // Entries without a market or a code cannot be shown. Null entries stay, since the heading
    // rows' places are null.
    std::vector<INT_PTR> drop;
    for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i) {
      const StockUserInfo* s = m_ayStock[i];
      if (s && (s->m_stockCode.m_marketType == 0 || s->m_stockCode.m_code[0] == 0)) drop.push_back(i);
    }
    // Removal runs from the back because each one shifts the entries behind it: with 3 and 5 to
    // drop, taking 3 first would move 5 to 4.
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) m_ayStock.RemoveAt(*it);
  }
  AfterRecordsLoaded();
  // Comes before the requests below, so that they start from the new page's sort column and not
  // from the sort of the page before.
  ResetTableState();
  // The report window loads most pages without asking, and nothing else asks for a page
  // whose rows came after the window's last size: the rows shown are asked for here.
  if (GetSafeHwnd()) {
    // With the flag set the request goes through this class's RequestData; without it RefreshPage
    // chooses between a sorted and a plain one.
    if (nFlag)
      RequestData(-1, -1, 1, 0);
    else
      RefreshPage(0, 0);
  }
  return 1;
}

void CGridTableReport::OnRecordsLoaded() {
  // Asks for one heading row and three fixed columns, so the ranking column, put at index
  // m_nFixedCols, stands right behind them.
  DealInitDataParam rows;
  rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
  rows.nRows = 1;
  rows.nCols = 1;
  rows.nFixedRows = 1;
  rows.nFixedCols = 3;
  SetupTable(&rows);
}

// Forgets the requested window and the local sort of the page before. A ranking page starts sorted
// by column 10057, highest first, in the place after the fixed columns; other pages start with no
// sort column.
void CGridTableReport::ResetTableState() {
  m_nWindowCount = 0;
  m_nWindowFirst = 0;
  m_nWindowEnd = 0;
  m_LocalSort.Free();
  m_LocalSort.nCount = 0;
  m_LocalSort.nKept = 0;
  // -1 matches neither direction, so no earlier order is taken as still in force.
  m_LocalSort.nLastAscending = -1;
  if (m_pageInfo.m_nPageType == kRankingPage) {
    m_nSortColumn = m_nFixedCols;
    m_nSortColumnID = 10057;
    m_bSortAscending = 0;
  } else {
    m_nSortColumn = -1;
    m_nSortColumnID = -1;
  }
}

// The pointer must really be a CKqGridTable, as the cast checks nothing. Only the stock pointers
// are copied; both tables then refer to the same records.
void CGridTableReport::CopyStocks(void* pSource, long) {
  auto* other = static_cast<CKqGridTable*>(pSource);
  if (other == nullptr) return;
  m_ayStock.RemoveAll();
  m_ayStock.Append(other->m_ayStock);
}

// ---- requests ----------------------------------------------------------------------------

void CGridTableReport::RequestData(int nValue1, int nValue2, int nValue3, int nValue4) {
  // -1 stands for no sort column; cut to a WORD it is 0xFFFF, which this test turns away.
  const bool sortable = (unsigned)(WORD)m_nSortColumn < 0xFFFF && m_nSortColumn >= 0;
  jwTableColume* column = sortable ? GetColumnObject(m_nSortColumn) : nullptr;
  // When the local sort was made for another column, the sorted request goes out instead of the
  // plain one. The flag lets the nested call through to the base, which ends the recursion.
  if (!m_bSortedRequest && column && m_LocalSort.nColumnID != (int)column->GetColumnID()) {
    // Without a request to build the sorted one falls back to the plain one, which must
    // not come back here.
    m_bSortedRequest = true;
    RequestDataOnly(m_nSortColumn, -1, TRUE);
    m_bSortedRequest = false;
    return;
  }
  CKqGridTable::RequestData(nValue1, nValue2, nValue3, nValue4);
}

// Calls the base's RequestData directly where no sort is wanted, so the detour through the sorted
// request is not taken. On the split page the sort is never asked for from here; elsewhere a stale
// local sort is. The arguments are not used.
void CGridTableReport::RefreshPage(int, int) {
  if (GetSafeHwnd() == nullptr) return;
  CKqChildFrame* frame = GetParentChildFrame();
  if (frame && frame->GetPageId() == kSplitPage) {
    CKqGridTable::RequestData(-1, -1, 1, 0);
  } else if (IsLocalSortStale()) {
    RequestDataOnly(m_nSortColumn, -1, TRUE);
  } else {
    CKqGridTable::RequestData(-1, -1, 1, 0);
  }
}

void CGridTableReport::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr ||
      pNotify->m_nReceived < 16 || pNotify->m_hHandle == GetAskKey())
    return;
  // The first two bytes name the kind of the answer; the 16-byte minimum above makes them
  // readable.
  uint16_t type = 0;
  std::memcpy(&type, pNotify->m_pData, 2);
  // Only the page switch is handled here, any other kind goes to the base.
  if (type != kReportPageSwitch) return CKqGridTable::OnUpdateData(pNotify);
  // The 16 bytes tested above need not cover the whole notice, so its own size is tested before
  // the copy.
  if (pNotify->m_nReceived < sizeof(ReportPageSwitchNotice)) return;
  ReportPageSwitchNotice notice;
  std::memcpy(&notice, pNotify->m_pData, sizeof notice);
  // The new page goes through the parent window, not straight into this table, so that the window
  // and its table stay on the same page. The rows are asked for again even when the parent is of
  // another class or the notice has no page.
  if (auto* window = dynamic_cast<CTableBaseWnd*>(GetParent()); window && notice.pPage)
    window->SetPageInfo(const_cast<PageViewInfo*>(notice.pPage), 0);
  CKqGridTable::RequestData(-1, -1, 1, 0);
}

// ---- sorting -----------------------------------------------------------------------------

void CGridTableReport::OnHeadingClick(CCellID cell, int nOrder) {
  // A click the base has already dealt with must not sort as well.
  if (HandleHeadingClick(cell)) return;
  CWaitCursor wait;
  if (nOrder == -1) {
    // A second click on the sort column turns the direction round; a click on another column
    // starts ascending.
    if (cell.col == m_nSortColumn) {
      m_bSortAscending = !m_bSortAscending;
    } else {
      m_bSortAscending = 1;
      m_nSortColumn = cell.col;
    }
  } else {
    m_bSortAscending = (BYTE)nOrder;
  }
  Refresh();
  RequestDataOnly(m_nSortColumn, -1, TRUE);
}

BOOL CGridTableReport::CancelSort() { return CKqGridTable::CancelSort(); }

// The sort column's id and place are set first because OnColumnsChanged reads them and inserts the
// ranking column there. Only then does the column exist whose width is fitted and which the
// request sorts by. The direction is left as it is; a caller that wants one sets it beforehand.
void CGridTableReport::SortByRanking(int nColumnID) {
  m_nSortColumnID = nColumnID;
  m_nSortColumn = m_nFixedCols;
  OnColumnsChanged(CString(m_strColumnSet));
  FitColumnToCatalogue((WORD)nColumnID);
  Refresh();
  RequestDataOnly(m_nSortColumn, -1, TRUE);
}

void CGridTableReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Without a ranking column there is nothing to step from, so the keys keep their usual meaning.
  if (m_nSortColumnID == -1) return CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
  // Shift with the 8 key types a star on the main keyboard and is treated like the star of the
  // number pad.
  if (nChar == kEight && GetKeyState(VK_SHIFT) < 0) nChar = kKeyPadStar;
  int next = -1;
  // The star steps to the ranking before the current one, either slash key to the one after.
  if (nChar == kKeyPadStar) next = 0;
  else if (nChar == kKeyPadSlash || nChar == kSlash) next = 1;
  if (next < 0) return CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
  const int column = GetAdjacentRankColumn(next);
  // The current column is in no ranking list, so there is no neighbour and the base gets the key.
  if (column == -1) return CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
  SortByRanking(column);
}

int CGridTableReport::GetAdjacentRankColumn(int nNext) {
  // A ranking page tries the built-in list first; a column missing there is looked for among the
  // configured rankings, as on other pages.
  if (m_pageInfo.m_nPageType == kRankingPage) {
    // Stepping wraps at both ends: in a list of three, before position 0 comes (0 + 3 - 1) % 3 =
    // 2, and after position 2 comes 0.
    const int n = (int)std::size(kBuiltInRanking);
    for (int i = 0; i < n; ++i)
      if (kBuiltInRanking[i] == m_nSortColumnID) return kBuiltInRanking[Adjacent(i, n, nNext)];
  }
  return GetAdjacentMenuRankColumn(nNext);
}

int CGridTableReport::GetAdjacentMenuRankColumn(int nNext) {
  // The configured rankings, as records or as text values; values naming no column are
  // passed over.
  const CString profile = kr::quote::RankingProfilePath();
  CStringArray keys;
  kr::quote::ReadRankingKeys(keys, profile);
  std::vector<int> columns;
  CPublicData* data = GetZetPublicData();
  // The list is built anew from the profile at each key press, so a changed configuration takes
  // effect at once. Without the settings object it stays empty and the result is -1.
  for (INT_PTR i = 0; data && i < keys.GetSize(); ++i) {
    CString value;
    data->ReadConfigString(kr::quote::kRankingSection, keys[i], value, profile);
    const int column = kr::quote::RankingColumnOfValue(value);
    if (column != -1) columns.push_back(column);
  }
  const int n = (int)columns.size();
  // A column listed twice is found at its first place, and a list of one entry gives that entry
  // back.
  for (int i = 0; i < n; ++i)
    if (columns[i] == m_nSortColumnID) return columns[Adjacent(i, n, nNext)];
  return -1;
}

void CGridTableReport::OnHostCommand(UINT nCommand) {
  const CString profile = kr::quote::RankingProfilePath();
  for (const RankingMenuEntry& e : kr::quote::ReadRankingEntries(profile)) {
    // Each entry has two commands: the first sorts its column highest first, the second lowest
    // first. The first entry that matches wins, and a command found in no entry changes nothing.
    const bool down = e.nFirstCommand == (int32_t)nCommand, up = e.nSecondCommand == (int32_t)nCommand;
    if (!down && !up) continue;
    m_bSortAscending = up ? 1 : 0;
    SortByRanking(e.nColumnID);
    return;
  }
}

// ---- columns -----------------------------------------------------------------------------

void CGridTableReport::OnColumnsChanged(CString strColumnSet) {
  // Taken before the columns go, so that the ranking column can be put back whichever set is
  // loaded.
  const int sortColumn = m_nSortColumn >= 0 ? m_nSortColumnID : -1;
  RemoveColumns(-1, -1);
  // An empty name means the set saved last, or the default set when none was saved.
  if (strColumnSet.IsEmpty()) GetReportTabTitle(strColumnSet, kDefaultSet);
  m_strColumnSet = strColumnSet;
  TemplateFile::TemplateRecords records;
  // The stored columns are used only for a set with records whose name is not the default one; all
  // else gets the built-in list.
  if (LoadColorSchemeByKind(strColumnSet, 4, &records) >= 1 && strColumnSet != kDefaultSet) {
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
      if (records[i] && records[i]->GetSize() >= 1) AddColumn((WORD)std::atoi(records[i]->GetAt(0)));
  } else {
    // Stores the default name as well, so that the next call with an empty name does not look for
    // the missing set again.
    SaveReportTabTitle(kDefaultSet);
    for (WORD id : kDefaultColumns) AddColumn(id);
  }
  // The records are the caller's to free, on both branches, even when none were used.
  TemplateFile::FreeTemplateRecords(records);
  // Matches m_nSortColumn as SortByRanking and a ranking page set it: the ranking column stands
  // right after the fixed ones, whatever its place in the set.
  if (sortColumn > 0) InsertColumnAt(m_nFixedCols, (WORD)sortColumn);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

void CGridTableReport::OnColumnsMoved() {
  CString name;
  GetReportTabTitle(name, kDefaultSet);
  TemplateFile::TemplateRecords records;
  // Only a set that already has stored records is rewritten; moving columns of one without records
  // saves nothing.
  if (LoadColorSchemeByKind(name, 4, &records) >= 1) {
    // The section is emptied first, as keys of a formerly longer set would otherwise stay behind
    // the new ones and come back at the next load.
    const CString file = TemplateFile::GetTemplateFilePath(4);
    // One section rewrite: the set as it is shown now, keyed by position.
    WritePrivateProfileStringA(name, nullptr, nullptr, file);
    for (int i = 0; i < m_nCols; ++i) {
      jwTableColume* column = GetColumnObject(i);
      if (column == nullptr) continue;
      CString key, value;
      key.Format("%i", i);
      value.Format("%i", (int)column->GetColumnID());
      WritePrivateProfileStringA(name, key, value, file);
    }
    SaveReportTabTitle(name);
  }
  TemplateFile::FreeTemplateRecords(records);
}

// Picks the section with a market's own column titles. 0x2301 has one to itself; any other market
// from 0x2000 to 0x2FFF shares one, so 0x2205 is masked to 0x2000 and gives "2000". Other markets
// get an empty name, meaning no titles of their own.
CString CGridTableReport::ColumnTitleSection(short nMarketType) {
  CString section;
  if ((WORD)nMarketType == 0x2301) {
    section = "2301";
  } else if (((int)nMarketType & ~0xFFF) == 0x2000) {
    section.Format("%0x", (int)nMarketType & ~0xFFF);
    section = section.Right(4);
  }
  section.MakeUpper();
  return section;
}

void CGridTableReport::LoadColumnTitles(const PageViewInfo* pPage) {
  // Cleared before any return, so that titles of the market before do not stay on a page that has
  // none.
  m_mapColumnTitle.RemoveAll();
  if (pPage == nullptr) return;
  const CString section = ColumnTitleSection(pPage->m_nMarket);
  CPublicData* data = GetZetPublicData();
  if (section.IsEmpty() || data == nullptr) return;
  const CString file = CKqFilePath::GetPath(4, 0) + "TableColMap.cfg";
  CStringArray keys;
  data->ReadConfigSectionEntry(section, keys, file);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    const long id = std::atoi(keys[i]);
    CString existing;
    // The first key for a column id wins; a later one with the same number is passed over.
    if (m_mapColumnTitle.Lookup(id, existing)) continue;
    CString title;
    data->ReadConfigString(section, keys[i], title, file);
    m_mapColumnTitle.SetAt(id, title);
  }
}

// ---- window and painting -----------------------------------------------------------------

int CGridTableReport::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKqGridTable::OnCreate(lpCreateStruct) == -1) return -1;
  // Both bars get the full range and position 0 and are then hidden. Hiding comes last, since
  // setting a range can bring a bar back.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = 2147483647;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, FALSE);
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, FALSE);
  ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
  ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  return 0;
}

BOOL CGridTableReport::OnDrawFixedCellContent(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem,
                                              jwTableColume* pColumn) {
  jwTableColume* column = pColumn ? pColumn : GetColumnObject(nCol);
  // Only the top left cell is special, and only while it heads the sequence column; if another
  // column stands there the base draws it.
  if (nRow != 0 || nCol != 0 || column == nullptr || column->GetColumnID() != kSequenceColumn)
    return CKqGridTable::OnDrawFixedCellContent(pDC, nRow, nCol, rect, pItem, pColumn);
  CPublicData* data = GetZetPublicData();
  CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
  // Centres a 16-pixel image: in a cell 40 wide it starts 12 pixels from the left. If the list is
  // missing or too short the heading stays without a picture, and TRUE still keeps the base from
  // drawing its text.
  if (images && pDC && kSequenceImage < images->GetImageCount())
    images->Draw(pDC, kSequenceImage, CPoint(rect.left + (rect.Width() - 16) / 2, rect.top + (rect.Height() - 16) / 2),
                 ILD_TRANSPARENT);
  return TRUE;
}

int CGridTableReport::GetSettingPropertyId() { return kGridLineSetting; }

CString CGridTableReport::GetTableName() {
  // Six markets have a name of their own; any other page takes the base's name.
  switch ((WORD)m_pageInfo.m_nMarket) {
    case 0x1101: return "上海Ａ股报价表";
    case 0x1102: return "上海Ｂ股报价表";
    case 0x1103: return "上海国债报价表";
    case 0x1201: return "深圳Ａ股报价表";
    case 0x1202: return "深圳Ｂ股报价表";
    case 0x1203: return "深圳国债报价表";
    default: return CKqGridTable::GetTableName();
  }
}
